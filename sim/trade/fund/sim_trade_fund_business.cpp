/*
 * Answers the lookup, list, submit and confirm requests for money funds and listed funds, and
 * builds both fund catalogues. A submit checks the form and parks one order per session; a
 * purchase under the fund's minimum must first have its question answered, and the confirm then
 * takes the order out and books it on the ledger's account. The kind of order picks the catalogue,
 * the holdings list and the unit of the value, so the six kinds share one submit and one confirm.
 * Purchases add pending units, redemptions pay cash and conversions move units between two funds.
 */
#include "trade/fund/sim_trade_fund_business.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>

#include "comm/answer_format.h"
#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "config/page_ids.h"
#include "server/sim_texts.h"
#include "trade/fund/sim_trade_fund_table.h"
#include "trade/fund/sim_trade_funds.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"
#include "trade/stock/sim_trade_orders.h"
#include "wire_encode/answer_builder.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

namespace {

// The money-fund list's seven-day yield comes in the usable amount's column.
constexpr int kFieldYield = kTradeCtrlFundUsable;
// Sent by Submit for a purchase under the fund's minimum; the order is already parked when the
// question goes out.
constexpr const char* kQuestion = "申购金额低于最低申购金额，是否继续？";

enum class Kind { MoneyBuy, MoneySell, LOFSubscribe, LOFBuy, LOFSell, LOFTransform };

// An order between its submit and its confirm. Its numbers have passed Submit's checks, but
// neither cash nor units have moved yet.
struct TradeFundBusinessPending {
  Kind kind = Kind::MoneyBuy;
  std::string code;
  // The fund converted into; stays empty for the other kinds, and Submit's record line relies on
  // that.
  std::string inCode;
  // Fen for purchases, hundredths of a unit for redemptions and conversions.
  int64_t nValue = 0;
  // True while the question is open. The confirm refuses to book until the answer clears it.
  bool bQuestioned = false;
};

// One slot per session, keyed by the session's address: a new submit overwrites the order before
// it, whatever its kind. The function-local static is built on first use.
std::map<const SimTradeSession*, TradeFundBusinessPending>& PendingOrders() {
  static std::map<const SimTradeSession*, TradeFundBusinessPending> orders;
  return orders;
}

VZCtrlRecord Control(uint16_t id, const std::string& text) {
  return SimTradeControl(id, kVZCtrlTypeDisplay, text);
}

// The pointer leads into the vector passed in. Callers pass the two static catalogues, which never
// change once built, so it stays good after the call.
const SimListedFund* FindIn(const std::vector<SimListedFund>& funds, const std::string& code) {
  for (const SimListedFund& fund : funds)
    if (fund.code == code) return &fund;
  return nullptr;
}

// Picks both the catalogue and the holdings list. The two choices must agree, or a code would be
// searched for among the wrong funds.
bool IsMoney(Kind kind) {
  return kind == Kind::MoneyBuy || kind == Kind::MoneySell;
}

// Tells how to read an order's nValue: fen when true, hundredths of a unit when false. It also
// selects the amount control that Submit reads.
bool IsPurchase(Kind kind) {
  return kind == Kind::MoneyBuy || kind == Kind::LOFSubscribe || kind == Kind::LOFBuy;
}

// Names for the record line only; the customer sees the words from Operation.
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::MoneyBuy:
      return "money-buy";
    case Kind::MoneySell:
      return "money-sell";
    case Kind::LOFSubscribe:
      return "lof-subscribe";
    case Kind::LOFBuy:
      return "lof-buy";
    case Kind::LOFSell:
      return "lof-sell";
    case Kind::LOFTransform:
      return "lof-transform";
  }
  return "";
}

// The default covers the two plain purchases, MoneyBuy and LOFBuy. A kind added later would read
// as a purchase until it gets its own case.
const char* Operation(Kind kind) {
  switch (kind) {
    case Kind::LOFSubscribe:
      return "认购";
    case Kind::MoneySell:
    case Kind::LOFSell:
      return "赎回";
    case Kind::LOFTransform:
      return "转换";
    default:
      return "申购";
  }
}

std::vector<SimFundHolding>& Holdings(SimTradeAccount& account, Kind kind) {
  return IsMoney(kind) ? account.moneyFundHoldings : account.lofHoldings;
}

// The pointer leads into the account's vector, so a push_back there can invalidate it; take it
// again after adding a holding.
SimFundHolding* Held(std::vector<SimFundHolding>& holdings, const std::string& code) {
  for (SimFundHolding& h : holdings)
    if (h.code == code) return &h;
  return nullptr;
}

// Takes a null account and gives 0 for it, as for a fund that is not held, so callers need no
// check of their own. Pending units are left out: only nUnits can be redeemed.
int64_t HeldUnits(const SimTradeAccount* account, bool money, const std::string& code) {
  if (!account) return 0;
  const auto& holdings = money ? account->moneyFundHoldings : account->lofHoldings;
  for (const SimFundHolding& h : holdings)
    if (h.code == code) return h.nUnits;
  return 0;
}

// ---- money funds

std::vector<SimTradeReply> MoneyList(SimTradeAsk& ask) {
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  // The redemption side lists what the account holds.
  const bool heldOnly = ask.nPageId == kPageMoneyFundRedeem;
  // The filter drops funds without redeemable units on the redemption page. The total is counted
  // after it, so paging runs over the filtered list.
  const std::vector<const SimListedFund*> shown = SimFundsAsked(
      ask, SimMoneyFunds(),
      [&](const SimListedFund& f) { return !heldOnly || HeldUnits(account, true, f.code) > 0; });
  const int total = int(shown.size());
  const SimFundPage page = SimFundPageAsked(ask, total);
  const int first = page.first, rows = page.rows;
  std::vector<SimFundColumn> columns = {
      {kTradeFieldFundCode, u"基金代码", {}},    {kTradeFieldFundName, u"基金名称", {}},
      {kTradeCtrlFundNav, u"基金净值", {}},      {kFieldYield, u"七日年化", {}},
      {kTradeCtrlFundMinimum, u"最低申购", {}},  {kTradeCtrlFundStatus, u"基金状态", {}},
      {kTradeCtrlFundType, u"基金类型", {}},     {kTradeFieldFundCompany, u"基金公司", {}},
      {kTradeCtrlOrderSellAble, u"可用份额", {}}};
  // Stops at the end of the list when the page reaches past it: with 10 funds, first = 8 and rows
  // = 5, only rows 8 and 9 are added.
  for (int i = first; i < std::min(total, first + rows); ++i) {
    const SimListedFund& f = *shown[size_t(i)];
    // The cells must stand in the same order as the columns above, since they are matched by
    // position.
    SimAddFundRow(columns, {f.code, f.name, SimNavText(f.nNav), f.yield, SimFenText(f.nMinimumFen), f.status,
                            f.type, f.companyName, SimUnitsText(HeldUnits(account, true, f.code))});
  }
  // The record gives the rows really sent, not those asked for: first = 8 and rows = 5 of 10 gives
  // 2, and a first row past the end gives 0.
  ask.record = "trade money-fund-list code=" + ask.ControlValue(kTradeCtrlFundCode) +
               " company=" + ask.ControlValue(kTradeCtrlFundCompany) + " first=" + std::to_string(first) +
               " rows=" + std::to_string(std::max(0, std::min(rows, total - first))) +
               " total=" + std::to_string(total);
  // The total is that of the whole filtered list, not of this page, and goes with the first row so
  // that the client can place the page.
  return {SimFundTable(columns, std::make_pair(total, first))};
}

// Serves both forms: sell changes only the record and what the usable field holds. An unknown code
// gets a text answer and no controls.
std::vector<SimTradeReply> MoneyLookup(SimTradeAsk& ask, bool sell) {
  const std::string code = ask.ControlValue(kTradeFieldCode);
  const SimListedFund* fund = FindIn(SimMoneyFunds(), code);
  ask.record = std::string("trade money-fund-lookup side=") + (sell ? "sell" : "buy") + " code=" + code +
               (fund ? " found" : " none");
  if (!fund) return {SimTradeText("没有该货币基金：" + code, std::nullopt)};
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  // The redemption side shows what can be redeemed where the purchase side shows the cash.
  const std::string usable = sell ? SimUnitsText(HeldUnits(account, true, code))
                                  : SimFenText(account ? SimTradeFreeCash(*account) : 0);
  return {SimTradeControls(
      {Control(kTradeFieldName, fund->name), Control(kTradeFieldUsableCash, usable),
       Control(kTradeCtrlFundMinimum, SimFenText(fund->nMinimumFen)),
       Control(kTradeCtrlFundNav, SimNavText(fund->nNav)), Control(kTradeCtrlFundStatus, fund->status),
       Control(kTradeCtrlFundType, fund->type), Control(kTradeCtrlFundCharges, "前端收费\n后端收费")})};
}

// ---- listed funds

std::vector<SimTradeReply> LOFOpening(SimTradeAsk& ask) {
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  ask.record = "trade lof-opening id=" + std::to_string(ask.nRequestId);
  return {SimTradeControls(
      {Control(kTradeFieldUsableCash, SimFenText(account ? SimTradeFreeCash(*account) : 0))})};
}

// Sends free cash and redeemable units together, so the one answer serves the buying, selling and
// subscribing forms alike.
std::vector<SimTradeReply> LOFLookup(SimTradeAsk& ask) {
  const std::string code = ask.ControlValue(kTradeFieldCode);
  const SimListedFund* fund = FindIn(SimLOFs(), code);
  ask.record = "trade lof-lookup code=" + code + (fund ? " found" : " none");
  if (!fund) return {SimTradeText("没有该场内基金：" + code, std::nullopt)};
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  return {
      SimTradeControls({Control(kTradeFieldName, fund->name),
                        Control(kTradeFieldUsableCash, SimFenText(account ? SimTradeFreeCash(*account) : 0)),
                        Control(kTradeCtrlOrderSellAble, SimUnitsText(HeldUnits(account, false, code)))})};
}

std::vector<SimTradeReply> LOFHoldingsList(SimTradeAsk& ask) {
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  std::vector<SimFundColumn> columns = {
      {kTradeFieldCode, u"基金代码", {}},         {kTradeFieldName, u"基金名称", {}},
      {kTradeCtrlOrderSellAble, u"可用份额", {}}, {kTradeFieldFundListNav, u"净值", {}},
      {kTradeFieldFundNav, u"市值", {}},          {kTradeFieldFundCompany, u"基金公司", {}}};
  int rows = 0;
  std::string units;
  // Without an account the loop runs over an empty temporary, so the answer is a table with its
  // columns and no rows.
  for (const SimFundHolding& h : account ? account->lofHoldings : std::vector<SimFundHolding>()) {
    const SimListedFund* fund = FindIn(SimLOFs(), h.code);
    // Skips holdings redeemed down to zero and those with pending units only, such as a fund
    // bought for the first time through the confirm below.
    if (!fund || h.nUnits <= 0) continue;
    units += " " + h.code + ":" + SimUnitsText(h.nUnits);
    SimAddFundRow(columns, {h.code, fund->name, SimUnitsText(h.nUnits), SimNavText(fund->nNav),
                            SimFenText(SimFundValueFen(h.nUnits, fund->nNav)), fund->companyName});
    ++rows;
  }
  ask.record = "trade lof-holdings account=" + ask.session.account + " rows=" + std::to_string(rows) + units;
  // The list is not paged: the total equals the rows sent and the first row is 0.
  return {SimFundTable(columns, std::make_pair(rows, 0))};
}

// ---- orders

// The confirmation text: label:value pieces separated by blanks.
SimTradeReply ConfirmText(const TradeFundBusinessPending& order) {
  // The fund is looked up again because the parked order keeps codes only; a code that is not
  // found leaves the name blank.
  const std::vector<SimListedFund>& funds = IsMoney(order.kind) ? SimMoneyFunds() : SimLOFs();
  const SimListedFund* fund = FindIn(funds, order.code);
  std::string text = "基金代码:" + order.code + " 基金名称:" + (fund ? fund->name : std::string());
  if (order.kind == Kind::LOFTransform) {
    const SimListedFund* in = FindIn(funds, order.inCode);
    text += " 转入代码:" + order.inCode + " 转入名称:" + (in ? in->name : std::string()) +
            " 转换份额:" + SimUnitsText(order.nValue);
  } else if (IsPurchase(order.kind)) {
    // The word in front of the amount follows the kind, so a subscription reads 认购金额 and a
    // purchase 申购金额.
    text += std::string(" ") + Operation(order.kind) + "金额:" + SimFenText(order.nValue);
  } else {
    text += " 赎回份额:" + SimUnitsText(order.nValue);
  }
  return SimTradeConfirmText(text, kTradeTextBuyConfirm);
}

// Checks the form and parks the order without touching the account. Free cash is not looked at
// here; the confirm does that just before it books.
std::vector<SimTradeReply> Submit(SimTradeAsk& ask, Kind kind) {
  TradeFundBusinessPending order;
  order.kind = kind;
  const bool money = IsMoney(kind);
  const std::vector<SimListedFund>& funds = money ? SimMoneyFunds() : SimLOFs();
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  std::optional<int64_t> value;
  if (kind == Kind::LOFTransform) {
    order.code = ask.ControlValue(kTradeCtrlFundOutCode);
    order.inCode = ask.ControlValue(kTradeCtrlFundInCode);
    // Read with two decimals, so the value is in hundredths, the scale nValue keeps for units and,
    // as fen, for money.
    value = SimFundFixed(ask.ControlValue(kTradeCtrlFundTransformUnits), 2);
  } else {
    order.code = ask.ControlValue(kTradeFieldCode);
    value = SimFundFixed(ask.ControlValue(IsPurchase(kind) ? kTradeCtrlBuyAmount : kTradeCtrlSellAmount), 2);
  }
  // Written before the checks, so that a refused submit leaves its kind and codes in the record
  // too.
  ask.record = std::string("trade fund-business-submit kind=") + KindName(kind) + " code=" + order.code +
               (order.inCode.empty() ? "" : " in=" + order.inCode);
  const SimListedFund* fund = FindIn(funds, order.code);
  if (!fund) return {SimTradeText("没有该基金：" + order.code, std::nullopt)};
  // Unreadable text and amounts of zero or less end here, so a parked order has a positive value.
  if (!value || *value <= 0)
    return {SimTradeText(IsPurchase(kind) ? "申购金额不正确" : "份额不正确", std::nullopt)};
  order.nValue = *value;
  ask.record += " value=" + std::to_string(order.nValue);
  if (kind == Kind::LOFTransform) {
    const SimListedFund* in = FindIn(funds, order.inCode);
    if (!in) return {SimTradeText("没有该基金：" + order.inCode, std::nullopt)};
    // A conversion stays within one company and needs two different funds. In the listed catalogue
    // that leaves one target for each fund, the one six places away.
    if (in->companyCode != fund->companyCode || in->code == fund->code)
      return {SimTradeText("只能转换为同一基金公司的其他基金", std::nullopt)};
  }
  // As the value is positive and HeldUnits gives 0 without an account, this also refuses a missing
  // account and a fund that is not held.
  if (!IsPurchase(kind) && HeldUnits(account, money, order.code) < order.nValue)
    return {SimTradeText("可用份额不足", std::nullopt)};
  // Parked before the minimum is tested, because the answer to the question must find the order
  // here.
  PendingOrders()[&ask.session] = order;
  // The minimum itself passes: for 519501, with 10000 fen, 99.99 yuan (9999 fen) brings the
  // question and 100.00 does not.
  if (IsPurchase(kind) && order.nValue < fund->nMinimumFen) {
    PendingOrders()[&ask.session].bQuestioned = true;
    ask.record += " question";
    return {
        SimTradeControls({Control(kTradeCtrlFundQuestion, kQuestion), Control(kTradeCtrlFundYesNo, "1")})};
  }
  return {ConfirmText(order)};
}

// Takes two messages under one request id: the answer to the question, told by the changed-value
// reqtype, and the confirm proper. The answer must come first if a question was asked.
std::vector<SimTradeReply> TradeFundBusinessConfirm(SimTradeAsk& ask, Kind kind) {
  ask.record = std::string("trade fund-business-confirm kind=") + KindName(kind);
  auto found = PendingOrders().find(&ask.session);
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  // The kind must match the request id, so an order of one kind is not booked through another
  // kind's confirm. A mismatch leaves the parked order in place.
  if (found == PendingOrders().end() || found->second.kind != kind || !account)
    return {SimTradeText("没有待确认的委托", std::nullopt)};
  // The answer to the question: the order stands, its confirmation follows.
  if (ask.Number("reqtype") == kTradeReqTypeValueChanged) {
    if (!found->second.bQuestioned) return {SimTradeText("没有待回答的问题", std::nullopt)};
    // Only the flag is cleared; the order stays parked for the confirm that follows.
    found->second.bQuestioned = false;
    ask.record += " answered";
    return {ConfirmText(found->second)};
  }
  if (found->second.bQuestioned) return {SimTradeText("请先回答提示", std::nullopt)};
  // Copied because the erase below destroys the map's entry, while the booking still needs its
  // values.
  const TradeFundBusinessPending order = found->second;
  // Taken out before booking, so a repeated confirm cannot book twice. If a check below refuses,
  // the order has to be submitted again.
  PendingOrders().erase(found);
  const bool money = IsMoney(kind);
  const std::vector<SimListedFund>& funds = money ? SimMoneyFunds() : SimLOFs();
  const SimListedFund* fund = FindIn(funds, order.code);
  std::vector<SimFundHolding>& holdings = Holdings(*account, kind);
  SimFundHolding* held = Held(holdings, order.code);
  if (!fund) return {SimTradeText("没有该基金", std::nullopt)};
  if (IsPurchase(kind)) {
    // Cash is compared at booking time, so other orders placed since the submit count.
    if (SimTradeFreeCash(*account) < order.nValue) return {SimTradeText("可用资金不足", 3005)};
    account->nCashFen -= order.nValue;
    // Fen × 10000 / net value = hundredths of a unit.
    const int64_t units = (order.nValue * 10000 + fund->nNav / 2) / fund->nNav;
    if (!held) {
      // A first purchase opens the holding with 0 redeemable units. The pointer is taken from
      // back(), as the push may have moved the vector.
      holdings.push_back(SimFundHolding{order.code, 0, fund->nNav, 0});
      held = &holdings.back();
    }
    // Bought units go to the pending count, which HeldUnits does not read, so they cannot be
    // redeemed or converted while they are pending.
    held->nPendingUnits += units;
  } else {
    // Checked again, since an order booked after the submit may have used up the units.
    if (!held || held->nUnits < order.nValue) return {SimTradeText("可用份额不足", std::nullopt)};
    held->nUnits -= order.nValue;
    if (kind == Kind::LOFTransform) {
      const SimListedFund* in = FindIn(funds, order.inCode);
      if (!in) return {SimTradeText("没有该基金", std::nullopt)};
      // Keeps the value the same at both net values, rounded to the nearest hundredth. From 501001
      // at 0.9000 into 501007 at 1.0398, 100.00 units give 10000 × 9000 / 10398 = 8655.5, booked
      // as 8656, or 86.56 units.
      const int64_t units = (order.nValue * fund->nNav + in->nNav / 2) / in->nNav;
      SimFundHolding* target = Held(holdings, order.inCode);
      if (!target) {
        // The push may move the vector, so held must not be used from here on.
        holdings.push_back(SimFundHolding{order.inCode, 0, in->nNav, 0});
        target = &holdings.back();
      }
      // Converted units are redeemable at once, unlike purchased ones.
      target->nUnits += units;
    } else {
      account->nCashFen += SimFundValueFen(order.nValue, fund->nNav);
    }
  }
  // Numbers come from the ledger's one counter, which the open-end fund orders draw on too. It is
  // reached only once the order is booked, so refusals use up no number.
  const int contract = ask.ledger.nNextContract++;
  ask.record += " code=" + order.code + " value=" + std::to_string(order.nValue) +
                " contract=" + std::to_string(contract);
  return {SimTradeText(std::string(Operation(kind)) + "委托已提交，合同号：" + std::to_string(contract),
                       kTradeTextBuyAccepted)};
}

// Reads one holdings line for either catalogue, which money selects. The account must already
// exist in the book; a line that names an account without holdings is accepted.
int ParseHoldings(const std::string& rest, SimTradeBook& book, std::string& error, bool money) {
  std::istringstream in(rest);
  std::string owner;
  in >> owner;
  SimTradeAccount* account = book.Find(owner);
  if (!account) {
    error = "fund holdings need an account given before them";
    return 0;
  }
  const std::vector<SimListedFund>& funds = money ? SimMoneyFunds() : SimLOFs();
  for (std::string field; in >> field;) {
    const size_t colon = field.find(':');
    const std::optional<int64_t> units =
        colon == std::string::npos ? std::nullopt : SimFundFixed(field.substr(colon + 1), 2);
    // The code lies between the eight characters of "holding=" and the colon: in
    // holding=519501:100.00 the colon is at 14, so six characters are taken. Any other shape
    // leaves the code empty, and no fund matches that.
    const std::string code = field.rfind("holding=", 0) == 0 && colon != std::string::npos
                                 ? field.substr(8, colon - 8)
                                 : std::string();
    const SimListedFund* fund = FindIn(funds, code);
    if (!fund || !units) {
      error = "bad fund holding " + field;
      return 0;
    }
    (money ? account->moneyFundHoldings : account->lofHoldings)
        .push_back(SimFundHolding{code, *units, fund->nNav, 0});
  }
  return 1;
}

// Starts over after six companies: i = 0 and i = 6 both read entry 0 and i = 7 reads entry 5. The
// catalogue must have at least 26 entries, as i = 5 reads entry 25.
const SimFund& CompanyOf(size_t i) {
  // The companies of the open-end catalogue, each listed five times there in code order.
  return SimFundCatalogue()[(i % 6) * 5];
}

}  // namespace

// Built once, on the first call, and constant afterwards, so pointers into it may be kept.
const std::vector<SimListedFund>& SimMoneyFunds() {
  static const std::vector<SimListedFund> kFunds = [] {
    std::vector<SimListedFund> funds;
    const char* suffixes[] = {"现金宝", "货币B"};
    for (size_t i = 0; i < 10; ++i) {
      const SimFund& company = CompanyOf(i);
      SimListedFund f;
      // Pads the number to two digits, giving 519501 to 519510.
      f.code = "5195" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1);
      f.companyCode = company.companyCode;
      f.companyName = company.companyName;
      // The cut is counted in bytes, and six bytes are two Chinese characters in UTF-8. i / 6
      // gives the first six funds one suffix and the last four the other, so a company's two funds
      // differ in name.
      f.name = company.companyName.substr(0, company.companyName.size() - 6) + suffixes[i / 6];
      f.nNav = 10000;
      // Minimums alternate between 100 yuan for even i and 1000 yuan for odd i.
      f.nMinimumFen = i % 2 ? 100000 : 10000;
      const int yield = 2101 + int(i) * 137 % 900;
      // The yield is in thousandths of a percent; adding 1000 and dropping the first digit keeps
      // three decimals. For i = 7, 2101 + 959 % 900 = 2160 becomes 2.160%.
      f.yield = std::to_string(yield / 1000) + "." + std::to_string(yield % 1000 + 1000).substr(1) + "%";
      f.status = "正常";
      f.type = "货币型";
      funds.push_back(f);
    }
    return funds;
  }();
  return kFunds;
}

// Twelve funds over six companies, so i and i + 6 share a company. Both are even or both odd,
// which keeps a conversion pair in one market.
const std::vector<SimListedFund>& SimLOFs() {
  static const std::vector<SimListedFund> kFunds = [] {
    std::vector<SimListedFund> funds;
    const char* kinds[] = {"LOF", "优选LOF"};
    for (size_t i = 0; i < 12; ++i) {
      const SimFund& company = CompanyOf(i % 6);
      const bool shanghai = i % 2 == 0;
      SimListedFund f;
      char code[8];
      // Even i gives Shanghai codes, odd i Shenzhen ones: 501001, 160102, 501003 and so on. Six
      // digits and the terminator fit the buffer.
      std::snprintf(code, sizeof code, shanghai ? "5010%02d" : "1601%02d", int(i + 1));
      f.code = code;
      f.companyCode = company.companyCode;
      f.companyName = company.companyName;
      f.name = company.companyName.substr(0, company.companyName.size() - 6) + kinds[i / 6];
      // Spreads the net values from 0.9000 up to below 1.8000: i = 6 gives 9000 + 10398 % 9000 =
      // 10398, or 1.0398. They are never zero, which the divisions in the confirm depend on.
      f.nNav = 9000 + int64_t(i) * 1733 % 9000;
      f.nMinimumFen = 100000;
      f.status = "正常";
      f.type = shanghai ? "上海LOF" : "深圳LOF";
      funds.push_back(f);
    }
    return funds;
  }();
  return kFunds;
}

int ParseSimTradeMoneyFundLine(const std::string& rest, SimTradeBook& book, std::string& error) {
  return ParseHoldings(rest, book, error, true);
}

int ParseSimTradeLOFLine(const std::string& rest, SimTradeBook& book, std::string& error) {
  return ParseHoldings(rest, book, error, false);
}

void AddSimTradeFundBusinessBusinesses(SimTradeDispatcher& table) {
  table.Add(kRequestIdMoneyFundList, true, MoneyList);
  table.Add(kRequestIdMoneyFundBuyLookup, true, [](SimTradeAsk& ask) { return MoneyLookup(ask, false); });
  table.Add(kRequestIdMoneyFundSellLookup, true, [](SimTradeAsk& ask) { return MoneyLookup(ask, true); });
  table.Add(kRequestIdLOFOpening, true, LOFOpening);
  table.Add(kRequestIdLOFLookup, true, LOFLookup);
  table.Add(kRequestIdLOFHoldings, true, LOFHoldingsList);
  // Each kind stands once here and once among the confirms. The two must pair up, because a
  // confirm only accepts an order parked under its own kind.
  const std::pair<long, Kind> submits[] = {
      {kRequestIdMoneyFundBuy, Kind::MoneyBuy},     {kRequestIdMoneyFundSell, Kind::MoneySell},
      {kRequestIdLOFSubscribe, Kind::LOFSubscribe}, {kRequestIdLOFBuy, Kind::LOFBuy},
      {kRequestIdLOFSell, Kind::LOFSell},           {kRequestIdLOFTransform, Kind::LOFTransform}};
  const std::pair<long, Kind> confirms[] = {{kRequestIdMoneyFundBuyConfirm, Kind::MoneyBuy},
                                            {kRequestIdMoneyFundSellConfirm, Kind::MoneySell},
                                            {kRequestIdLOFSubscribeConfirm, Kind::LOFSubscribe},
                                            {kRequestIdLOFBuyConfirm, Kind::LOFBuy},
                                            {kRequestIdLOFSellConfirm, Kind::LOFSell},
                                            {kRequestIdLOFTransformConfirm, Kind::LOFTransform}};
  // The init-capture copies the kind into the handler, which outlives the loop; C++17 does not
  // allow capturing a structured binding by its bare name.
  for (const auto& [id, kind] : submits)
    table.Add(id, true, [kind = kind](SimTradeAsk& ask) { return Submit(ask, kind); });
  for (const auto& [id, kind] : confirms)
    table.Add(id, true, [kind = kind](SimTradeAsk& ask) { return TradeFundBusinessConfirm(ask, kind); });
}

}  // namespace vzsim
