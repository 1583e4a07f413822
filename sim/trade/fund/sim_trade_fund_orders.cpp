/*
 * Runs the open-end fund forms: subscription, purchase, redemption, conversion and the dividend
 * setting. A form's lookup fills its labels, and its submit checks the input and parks one order
 * per session along with its confirmation text. Subscriptions, purchases and conversions into a
 * fund above the account's risk level must first have a question answered; the confirm then takes
 * the parked order out and applies it to the account. The five confirm requests share one handler,
 * which goes by the parked order's kind. Registration wraps the list handler already in the table,
 * so it has to run after that one is added.
 */
#include "trade/fund/sim_trade_fund_orders.h"

#include <algorithm>
#include <map>

#include "comm/answer_format.h"
#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "server/sim_texts.h"
#include "trade/fund/sim_trade_funds.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"
#include "wire_encode/answer_builder.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

namespace {

// Two choices in one control text, separated by a line break.
constexpr char kCharges[] = "前端收费\n后端收费";
constexpr char kRiskQuestion[] = "该基金风险等级高于您的风险承受能力，是否继续？";

// Which fields of a parked order count, and what Apply does with them, depends on this kind.
enum class TradeFundOrdersKind { Subscribe, Purchase, Redeem, Transform, Dividend };

// A submit waiting for its confirm (and first, for a fund above the account's level, for the answer).
struct TradeFundOrdersPending {
  TradeFundOrdersKind kind = TradeFundOrdersKind::Purchase;
  // target is the fund converted into and is set for conversions only.
  std::string code, target;
  // Set for subscriptions and purchases; zero for the other kinds.
  int64_t nAmountFen = 0;
  // Hundredths of a unit, set for redemptions and conversions; for a conversion these are the
  // units leaving the first fund.
  int64_t nUnits = 0;
  // The dividend choice, 0 for cash and 1 for reinvestment, as DividendName reads it.
  int nMode = 0;
  bool bAwaitingAnswer = false;
  // Made at the submit and kept, so that the answer to the risk question can send it without the
  // form's fields.
  std::string confirmText;
};

// One slot per session, and a later submit of any kind here replaces it. It is separate from the
// money and listed funds' map, so a session can have one order waiting in each.
std::map<const SimTradeSession*, TradeFundOrdersPending>& PendingFunds() {
  static std::map<const SimTradeSession*, TradeFundOrdersPending> pending;
  return pending;
}

VZCtrlRecord TradeFundOrdersControl(long id, const std::string& text) {
  return SimTradeControl(uint16_t(id), kVZCtrlTypeDisplay, text);
}

SimTradeAccount* Account(SimTradeAsk& ask) {
  return ask.ledger.Find(ask.session.account);
}

// Accepts a null account, so the result of Account can be passed straight in. The pointer leads
// into fundHoldings and must not be kept across a push_back or an erase there.
SimFundHolding* Holding(SimTradeAccount* account, const std::string& code) {
  if (!account) return nullptr;
  for (SimFundHolding& h : account->fundHoldings)
    if (h.code == code) return &h;
  return nullptr;
}

// Ranks run from 1 to 4, to be compared with the account's level. A risk text outside the list
// counts as the lowest.
int RiskRank(const std::string& risk) {
  static const char* kRanks[] = {"低", "中低", "中高", "高"};
  for (int i = 0; i < 4; ++i)
    if (risk == kRanks[i]) return i + 1;
  return 1;
}

// Hundredths from "12", "12.5" or "12.50"; -1 for anything else (several points included).
int64_t ParseUnits(const std::string& text) {
  const size_t dot = text.find('.');
  // Without a point, dot is npos and substr takes the whole text.
  const std::string whole = text.substr(0, dot);
  std::string part = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  // At most ten digits before the point and two after it make twelve, which always fit into 64
  // bits. The second limit also keeps the padding length below from going negative. ".5" is
  // refused, while "12." passes as 12.00.
  if (whole.empty() || whole.size() > 10 || part.size() > 2) return -1;
  // Refuses signs, blanks and a second point, which would be left in part, as in "1.2.".
  for (char c : whole + part)
    if (c < '0' || c > '9') return -1;
  // Pads to two decimals so that the joined digits are hundredths: "12.5" gives "12" and "50", or
  // 1250, and "12" gives 1200.
  part.append(2 - part.size(), '0');
  return std::stoll(whole + part);
}

// The word goes into the customer's texts, the record line and the booked order's operation, so a
// change here shows in all three.
const char* Word(TradeFundOrdersKind kind) {
  switch (kind) {
    case TradeFundOrdersKind::Subscribe:
      return "认购";
    case TradeFundOrdersKind::Purchase:
      return "申购";
    case TradeFundOrdersKind::Redeem:
      return "赎回";
    case TradeFundOrdersKind::Transform:
      return "转换";
    case TradeFundOrdersKind::Dividend:
      return "分红设置";
  }
  return "";
}

std::string DividendName(int mode) {
  return mode ? "红利再投资" : "现金分红";
}

// The form's labels of a fund: its name, code, minimum, net value, status, type and risk, and the cash.
std::vector<VZCtrlRecord> FundLabels(const SimFund& fund, const SimTradeAccount* account) {
  // The usable control holds cash here, and 0 without an account; RedeemLookup puts the held units
  // into the same control.
  return {TradeFundOrdersControl(kTradeCtrlFundName, fund.name),
          TradeFundOrdersControl(kTradeCtrlFundCode, fund.code),
          TradeFundOrdersControl(kTradeCtrlFundMinimum, SimFenText(fund.nMinimumFen)),
          TradeFundOrdersControl(kTradeCtrlFundUsable, SimFenText(account ? account->nCashFen : 0)),
          TradeFundOrdersControl(kTradeCtrlFundNav, SimNavText(fund.nNav)),
          TradeFundOrdersControl(kTradeCtrlFundStatus, fund.status),
          TradeFundOrdersControl(kTradeCtrlFundType, fund.type),
          TradeFundOrdersControl(kTradeCtrlFundRisk, fund.risk)};
}

// The submit waits for the question's answer when the fund lies above the account's level.
std::vector<SimTradeReply> AskOrConfirm(SimTradeAsk& ask, TradeFundOrdersPending pending,
                                        const SimFund& fund) {
  // The last step of OrderSubmit and TransformSubmit, after their checks. It parks the order in
  // either case and chooses which reply goes out first.
  const SimTradeAccount* account = Account(ask);
  // Without an account the level is 0, below the lowest rank, so the question would be asked for
  // every fund.
  const int level = account ? account->nFundRiskLevel : 0;
  // A fund at the account's own level passes: risk 中高 ranks 3, so level 2 gets the question and
  // level 3 goes straight to the confirmation.
  pending.bAwaitingAnswer = RiskRank(fund.risk) > level;
  // The flag and the text are copied out first, because the move below leaves pending without
  // dependable contents.
  const bool asks = pending.bAwaitingAnswer;
  const std::string text = pending.confirmText;
  PendingFunds()[&ask.session] = std::move(pending);
  ask.record += asks ? " asked" : " confirm";
  // The question comes with the fund's labels, which its control answer fills again: the form keeps
  // showing the fund whatever the answer.
  if (asks) {
    std::vector<VZCtrlRecord> controls = FundLabels(fund, account);
    controls.push_back(TradeFundOrdersControl(kTradeCtrlFundQuestion, kRiskQuestion));
    controls.push_back(TradeFundOrdersControl(kTradeCtrlFundYesNo, "1"));
    return {SimTradeControls(controls)};
  }
  return {SimTradeConfirmText(text, kTradeTextBuyConfirm)};
}

// Lookups.

std::vector<SimTradeReply> OrderLookup(SimTradeAsk& ask, TradeFundOrdersKind kind) {
  // Looks a fund up for the subscription and purchase forms. The fund's status is shown but not
  // judged here; OrderSubmit decides whether the order may go in.
  const std::string code = ask.ControlValue(kTradeCtrlFundCode);
  const SimFund* fund = SimFindFund(code);
  const SimTradeAccount* account = Account(ask);
  ask.record =
      std::string("trade fund-lookup kind=") + Word(kind) + " code=" + code + (fund ? " found" : " none");
  if (!fund) return {SimTradeText("没有该基金", std::nullopt)};
  std::vector<VZCtrlRecord> controls = FundLabels(*fund, account);
  // The charge choices are added for the lookup only; the risk question sends the plain labels
  // again without them.
  controls.push_back(TradeFundOrdersControl(kTradeCtrlFundCharges, kCharges));
  return {SimTradeControls(controls)};
}

std::vector<SimTradeReply> RedeemLookup(SimTradeAsk& ask) {
  const std::string code = ask.ControlValue(kTradeCtrlFundCode);
  const SimFund* fund = SimFindFund(code);
  const SimFundHolding* holding = Holding(Account(ask), code);
  ask.record = "trade fund-lookup kind=赎回 code=" + code + (holding && fund ? " held" : " none");
  // The fund must be both in the catalogue and held, since the answer takes the name and net value
  // from one and the units from the other.
  if (!fund || !holding) return {SimTradeText("没有该基金的持仓", std::nullopt)};
  return {SimTradeControls({TradeFundOrdersControl(kTradeCtrlFundName, fund->name),
                            TradeFundOrdersControl(kTradeCtrlFundCode, fund->code),
                            TradeFundOrdersControl(kTradeCtrlFundUsable, SimUnitsText(holding->nUnits)),
                            TradeFundOrdersControl(kTradeCtrlFundNav, SimNavText(fund->nNav)),
                            TradeFundOrdersControl(kTradeCtrlFundStatus, fund->status)})};
}

// Submits.

std::vector<SimTradeReply> OrderSubmit(SimTradeAsk& ask, TradeFundOrdersKind kind) {
  // Each check returns its own text, and nothing is parked until all have passed. The fund is
  // tested before its status and minimum are read.
  const std::string code = ask.ControlValue(kTradeCtrlFundCode);
  const std::string amountText = ask.ControlValue(kTradeCtrlFundAmount);
  const SimFund* fund = SimFindFund(code);
  const SimTradeAccount* account = Account(ask);
  int64_t fen = 0;
  ask.record =
      std::string("trade fund-submit kind=") + Word(kind) + " code=" + code + " amount=" + amountText;
  if (!fund) return {SimTradeText("没有该基金", std::nullopt)};
  if (!ParseSimFen(amountText, fen) || fen <= 0) return {SimTradeText("金额格式错误", std::nullopt)};
  // A subscription needs a fund in its 认购期 and a purchase one whose status is 正常, so a fund takes
  // one of the two orders at a time, or neither.
  if (kind == TradeFundOrdersKind::Subscribe ? fund->status != "认购期" : fund->status != "正常")
    return {SimTradeText("该基金当前不可" + std::string(Word(kind)), std::nullopt)};
  // An amount under the minimum is refused outright here, where the money and listed funds ask a
  // question instead. The minimum itself is accepted.
  if (fen < fund->nMinimumFen)
    return {SimTradeText(std::string(Word(kind)) + "金额低于最低金额" + SimFenText(fund->nMinimumFen),
                         std::nullopt)};
  // Compares with the account's cash; an amount equal to it passes.
  if (!account || fen > account->nCashFen) return {SimTradeText("可用资金不足", std::nullopt)};
  TradeFundOrdersPending pending;
  pending.kind = kind;
  pending.code = code;
  pending.nAmountFen = fen;
  pending.confirmText =
      "基金代码:" + code + " 基金名称:" + fund->name + " " + Word(kind) + "金额:" + SimFenText(fen);
  // The fund goes along for its risk and for the labels sent with the question.
  return AskOrConfirm(ask, std::move(pending), *fund);
}

std::vector<SimTradeReply> RedeemSubmit(SimTradeAsk& ask) {
  const std::string code = ask.ControlValue(kTradeCtrlFundCode);
  const std::string unitsText = ask.ControlValue(kTradeCtrlFundAmount);
  const bool delay = ask.ControlValue(kTradeCtrlFundDeferred) == "1";
  const SimFund* fund = SimFindFund(code);
  const SimFundHolding* holding = Holding(Account(ask), code);
  // Gives -1 for text it cannot read, which the test for zero or less below turns into the format
  // error.
  const int64_t units = ParseUnits(unitsText);
  ask.record =
      "trade fund-submit kind=赎回 code=" + code + " units=" + unitsText + " delay=" + (delay ? "1" : "0");
  if (!fund || !holding) return {SimTradeText("没有该基金的持仓", std::nullopt)};
  if (units <= 0) return {SimTradeText("份额格式错误", std::nullopt)};
  // Redeeming the whole holding is allowed; Apply then removes the emptied row.
  if (units > holding->nUnits) return {SimTradeText("可用份额不足", std::nullopt)};
  TradeFundOrdersPending pending;
  pending.kind = TradeFundOrdersKind::Redeem;
  pending.code = code;
  pending.nUnits = units;
  pending.confirmText = "基金代码:" + code + " 基金名称:" + fund->name + " 赎回份额:" + SimUnitsText(units) +
                        " 延迟赎回:" + (delay ? "是" : "否");
  // Parked directly and not through AskOrConfirm: a redemption brings no risk question, so
  // bAwaitingAnswer stays false and the next confirm books it. The order is copied, as its text is
  // still needed for the reply.
  PendingFunds()[&ask.session] = pending;
  ask.record += " confirm";
  return {SimTradeConfirmText(pending.confirmText, kTradeTextBuyConfirm)};
}

// Conversion: the targets are the other funds of the fund's company.
std::vector<SimTradeReply> Targets(SimTradeAsk& ask) {
  const std::string code = ask.ControlValue(kTradeCtrlFundCode);
  const SimFund* fund = SimFindFund(code);
  ask.record = "trade fund-targets code=" + code;
  if (!fund) return {SimTradeText("没有该基金", std::nullopt)};
  CVZTableFileBuilder b(1, 0);
  const int name = b.AddField(kFieldTypeText | kTradeFieldFundName, 24);
  const int codes = b.AddField(kFieldTypeText | kTradeFieldFundCode, 24);
  const int charge = b.AddField(kFieldTypeText | kTradeFieldFundCharge, 24);
  const int nav = b.AddField(kFieldTypeText | kTradeFieldFundListNav, 24);
  // The matches are gathered first, so that the number of records can be set before their cells
  // are added.
  std::vector<const SimFund*> shown;
  for (const SimFund& f : SimFundCatalogue())
    if (f.companyCode == fund->companyCode && f.code != fund->code) shown.push_back(&f);
  // For a company with a single fund this is 0 and the answer is a table without rows.
  b.SetRecordCount(uint32_t(shown.size()));
  for (const SimFund* f : shown) {
    b.AddTextCell(name, U16(f->name), kWhitePageBlack);
    b.AddTextCell(codes, U16(f->code), kWhitePageBlack);
    b.AddTextCell(charge, U16("0|" + f->charge + "|0.5%"), kWhitePageBlack);
    b.AddTextCell(nav, U16(SimNavText(f->nNav)), kWhitePageBlack);
  }
  ask.record += " rows=" + std::to_string(shown.size());
  const std::vector<uint8_t> file = b.Build();
  // Built from the iterator pair, so zero bytes inside the binary table are kept.
  return {SimTradeReply{kAnswerKindFile, std::string(file.begin(), file.end())}};
}

std::vector<SimTradeReply> TransformSubmit(SimTradeAsk& ask) {
  const std::string out = ask.ControlValue(kTradeCtrlFundOutCode, nullptr, 6);
  const std::string in = ask.ControlValue(kTradeCtrlFundInCode, nullptr, 6);
  const std::string sharesText = ask.ControlValue(kTradeCtrlFundTransformUnits, nullptr, 6);
  const SimFund* from = SimFindFund(out);
  const SimFund* to = SimFindFund(in);
  const SimFundHolding* holding = Holding(Account(ask), out);
  const int64_t units = ParseUnits(sharesText);
  ask.record = "trade fund-submit kind=转换 out=" + out + " in=" + in + " units=" + sharesText;
  // All three are needed: both funds for their company and name, and the holding for its units.
  if (!from || !to || !holding) return {SimTradeText("没有该基金的持仓", std::nullopt)};
  // Applies the rule by which Targets picks its rows, because the code submitted need not come
  // from that list.
  if (from->companyCode != to->companyCode || from == to)
    return {SimTradeText("不能转换为该基金", std::nullopt)};
  // Text that cannot be read arrives as -1 and gets the same answer as too many units.
  if (units <= 0 || units > holding->nUnits) return {SimTradeText("可转换份额不足", std::nullopt)};
  TradeFundOrdersPending pending;
  pending.kind = TradeFundOrdersKind::Transform;
  pending.code = out;
  pending.target = in;
  pending.nUnits = units;
  pending.confirmText = "转出基金:" + from->name + "(" + out + ")\n转入基金:" + to->name + "(" + in +
                        ")\n转换份额:" + SimUnitsText(units);
  // The risk of the fund converted into decides on the question, since that is the one the account
  // will hold.
  return AskOrConfirm(ask, std::move(pending), *to);
}

// One request id for both steps of the form: reqctrl tells the submit from the lookup, and any
// value other than the submit's counts as a lookup.
std::vector<SimTradeReply> DividendAnswer(SimTradeAsk& ask) {
  const std::string code = ask.ControlValue(kTradeCtrlFundCode);
  const SimFundHolding* holding = Holding(Account(ask), code);
  const SimFund* fund = SimFindFund(code);
  if (ask.Number("reqctrl") != kTradeReqCtrlFundSubmit) {
    ask.record = "trade fund-dividend-lookup code=" + code + (holding ? " held" : " none");
    if (!holding) return {SimTradeText("没有该基金的持仓", std::nullopt)};
    // The choices are listed in the order of their mode numbers, so the "0" or "1" that the submit
    // expects matches the line's position.
    return {SimTradeControls(
        {TradeFundOrdersControl(kTradeCtrlFundDividendSetting,
                                "当前分红方式:" + DividendName(holding->nDividendMode)),
         TradeFundOrdersControl(kTradeCtrlFundDividendModes, DividendName(0) + "\n" + DividendName(1))})};
  }
  const std::string modeText = ask.ControlValue(kTradeCtrlFundDividendModes, nullptr, 3);
  ask.record = "trade fund-submit kind=分红设置 code=" + code + " mode=" + modeText;
  if (!holding || !fund) return {SimTradeText("没有该基金的持仓", std::nullopt)};
  // Only the two listed choices pass, which is why the later tests for "1" can take anything else
  // as 0.
  if (modeText != "0" && modeText != "1") return {SimTradeText("请选择分红方式", std::nullopt)};
  // A choice equal to the present setting is refused, so a parked dividend order really changes
  // something.
  if ((modeText == "1" ? 1 : 0) == holding->nDividendMode)
    return {SimTradeText("该基金的分红方式已是" + DividendName(holding->nDividendMode), std::nullopt)};
  TradeFundOrdersPending pending;
  pending.kind = TradeFundOrdersKind::Dividend;
  pending.code = code;
  pending.nMode = modeText == "1" ? 1 : 0;
  pending.confirmText =
      "基金代码:" + code + " 基金名称:" + fund->name + " 新分红方式:" + DividendName(pending.nMode);
  // The setting moves no money into a fund, so it is parked without the risk question.
  PendingFunds()[&ask.session] = pending;
  return {SimTradeConfirmText(pending.confirmText, kTradeTextBuyConfirm)};
}

// The confirm and the question's answer.

void Apply(SimTradeAsk& ask, SimTradeAccount& account, const TradeFundOrdersPending& p) {
  SimFundOrder order;
  // Drawn from the ledger's counter shared with the other fund orders. A dividend change draws a
  // number as well, though it adds no row to the order list.
  order.nContract = ask.ledger.nNextContract++;
  order.code = p.code;
  order.operation = Word(p.kind);
  order.nDate = SimFundToday();
  switch (p.kind) {
    case TradeFundOrdersKind::Subscribe:
    case TradeFundOrdersKind::Purchase:
      // Only the cash and the order row change here; a purchase adds no units to the holdings.
      account.nCashFen -= p.nAmountFen;
      order.nAmountFen = p.nAmountFen;
      break;
    case TradeFundOrdersKind::Redeem:
      if (SimFundHolding* h = Holding(&account, p.code)) h->nUnits -= p.nUnits;
      order.nUnits = p.nUnits;
      break;
    case TradeFundOrdersKind::Transform: {
      // For example 100.00 units at 1.2000 going into a fund at 1.5000 give 10000 × 12000 / 15000
      // = 8000, or 80.00 units.
      const SimFund* from = SimFindFund(p.code);
      const SimFund* to = SimFindFund(p.target);
      if (SimFundHolding* h = Holding(&account, p.code)) h->nUnits -= p.nUnits;
      // The value moves at both net values, in hundredths of a unit, rounded down.
      const int64_t units = from && to && to->nNav > 0 ? p.nUnits * from->nNav / to->nNav : 0;
      // A fund already held gets the units added to its row and keeps its dividend mode.
      if (SimFundHolding* h = Holding(&account, p.target)) {
        h->nUnits += units;
      } else {
        // A new row starts with the fund's net value and dividend mode 0, which is cash.
        account.fundHoldings.push_back({p.target, units, to ? to->nNav : 0, 0});
      }
      // The order row shows the units that left the first fund, not those that arrived in the
      // second.
      order.nUnits = p.nUnits;
      break;
    }
    case TradeFundOrdersKind::Dividend:
      if (SimFundHolding* h = Holding(&account, p.code)) h->nDividendMode = p.nMode;
      // Returns early: a changed setting leaves no order row, and no units have moved that would
      // need the clean-up below.
      return;
  }
  // Drops rows redeemed or converted down to nothing, and a new row whose converted units rounded
  // down to 0. The lookups take a row's presence as a holding, so an empty one would still be
  // offered. It runs last because erasing invalidates pointers to the rows.
  account.fundHoldings.erase(std::remove_if(account.fundHoldings.begin(), account.fundHoldings.end(),
                                            [](const SimFundHolding& h) { return h.nUnits <= 0; }),
                             account.fundHoldings.end());
  account.fundOrders.push_back(order);
}

// Takes both the answer to the risk question and the confirm, told apart by reqtype. The kind
// comes from the parked order and not from the request id.
std::vector<SimTradeReply> TradeFundOrdersConfirm(SimTradeAsk& ask) {
  auto found = PendingFunds().find(&ask.session);
  const bool answer = ask.Number("reqtype") == kTradeReqTypeValueChanged;
  ask.record =
      std::string("trade fund-") + (answer ? "answer" : "confirm") + " id=" + std::to_string(ask.nRequestId);
  if (found == PendingFunds().end()) return {SimTradeText("没有待确认的委托", std::nullopt)};
  TradeFundOrdersPending& p = found->second;
  if (answer) {
    if (!p.bAwaitingAnswer) return {SimTradeText("没有待回答的问题", std::nullopt)};
    // The order stays parked, and the text made at the submit goes out now; the next confirm books
    // it.
    p.bAwaitingAnswer = false;
    return {SimTradeConfirmText(p.confirmText, kTradeTextBuyConfirm)};
  }
  SimTradeAccount* account = Account(ask);
  if (p.bAwaitingAnswer || !account) return {SimTradeText("请先回答问题", std::nullopt)};
  // p refers into the map, so the order is copied before the erase ends its life.
  const TradeFundOrdersPending done = p;
  // Removed before it is applied, so that a second confirm finds nothing to book.
  PendingFunds().erase(found);
  Apply(ask, *account, done);
  // The cash shown is the balance after the order has been applied.
  ask.record += std::string(" kind=") + Word(done.kind) + " code=" + done.code +
                " cash=" + SimFenText(account->nCashFen);
  return {SimTradeText(std::string(Word(done.kind)) + "委托已提交", kTradeTextBuyAccepted)};
}

std::vector<SimTradeReply> OrderForm(SimTradeAsk& ask, TradeFundOrdersKind kind) {
  // The submit is tested first, so a request that carries both marks is taken as a submit and not
  // as a lookup.
  if (ask.Number("reqctrl") == kTradeReqCtrlFundSubmit) return OrderSubmit(ask, kind);
  if (ask.Number("reqtype") == kTradeReqTypeValueChanged) return OrderLookup(ask, kind);
  // The form's first request: the money available.
  const SimTradeAccount* account = Account(ask);
  const std::string cash = SimFenText(account ? account->nCashFen : 0);
  ask.record = std::string("trade fund-form kind=") + Word(kind) + " cash=" + cash;
  return {SimTradeControls({TradeFundOrdersControl(kTradeCtrlFundUsable, cash)})};
}

}  // namespace

const char* SimFundRiskLevelName(int level) {
  static const char* kNames[] = {"保守型", "稳健型", "积极型", "激进型"};
  // Levels outside 1 to 4 take the nearest name: 0 reads 保守型 and 7 reads 激进型.
  return kNames[std::clamp(level, 1, 4) - 1];
}

void AddSimTradeFundOrderBusinesses(SimTradeDispatcher& table) {
  table.Add(kRequestIdFundSubscribe, true,
            [](SimTradeAsk& ask) { return OrderForm(ask, TradeFundOrdersKind::Subscribe); });
  table.Add(kRequestIdFundPurchase, true,
            [](SimTradeAsk& ask) { return OrderForm(ask, TradeFundOrdersKind::Purchase); });
  // 2027 lists the catalogue and the holdings; the redemption form's lookup and submit come under it too.
  const SimTradeBusiness* lists = table.Find(kRequestIdFundList);
  // The earlier handler is copied before the Add below puts a new one under the same id. If none
  // was registered by then, a plain list request gets an empty answer.
  auto listAnswer = lists ? lists->answer : nullptr;
  // The redemption form's two requests are picked out first; whatever is left goes on to the list
  // handler.
  table.Add(kRequestIdFundList, true, [listAnswer](SimTradeAsk& ask) -> std::vector<SimTradeReply> {
    if (ask.Number("reqctrl") == kTradeReqCtrlFundSubmit) return RedeemSubmit(ask);
    if (ask.Number("reqtype") == kTradeReqTypeValueChanged) return RedeemLookup(ask);
    if (listAnswer) return listAnswer(ask);
    return {};
  });
  // Told apart by reqctrl alone; a value other than the two known ones is recorded and answered
  // with a text.
  table.Add(kRequestIdFundTransform, true, [](SimTradeAsk& ask) -> std::vector<SimTradeReply> {
    if (ask.Number("reqctrl") == kTradeReqCtrlFundSubmit) return TransformSubmit(ask);
    if (ask.Number("reqctrl") == kTradeReqCtrlFundLookup) return Targets(ask);
    ask.record = "trade fund-transform reqctrl=" + ask.Value("reqctrl");
    return {SimTradeText("不支持的操作", std::nullopt)};
  });
  table.Add(kRequestIdFundDividend, true, DividendAnswer);
  // One handler is enough for the five ids, because the parked order says what to book.
  for (long id : {kRequestIdFundSubscribeConfirm, kRequestIdFundPurchaseConfirm, kRequestIdFundRedeemConfirm,
                  kRequestIdFundTransformConfirm, kRequestIdFundDividendConfirm})
    table.Add(id, true, TradeFundOrdersConfirm);
  AddSimTradeFundRiskBusinesses(table);
}

}  // namespace vzsim
