/*
 * Takes fund subscriptions, purchases, redemptions, conversions and dividend settings from lookup
 * through submit to confirm. A submit checks its input against the fund catalogue and the ledger,
 * then stores a Pending under its session; the ledger stays unchanged until Confirm hands that
 * entry to Apply. For orders that go through AskOrConfirm, a fund above the account's risk level
 * puts a question in between, which must be answered before the confirm is accepted. A session has
 * one pending order at most, so a later submit replaces an earlier one.
 */
#include "sim_trade_fund_orders.h"

#include <algorithm>
#include <map>

#include "comm/answer_format.h"
#include "comm/packet_head.h"
#include "sim_texts.h"
#include "sim_trade_dispatch.h"
#include "sim_trade_funds.h"
#include "sim_trade_ledger.h"
#include "sim_trade_session.h"
#include "wire_encode/answer_builder.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

namespace {

constexpr long kSubscribe = 2021, kSubscribeConfirm = 2022, kPurchase = 2024, kPurchaseConfirm = 2025;
constexpr long kRedeemConfirm = 2028, kTransform = 2029, kTransformConfirm = 2030;
constexpr long kDividend = 2034, kDividendConfirm = 2035;
// The first is compared with "reqtype", the other two with "reqctrl".
constexpr long kReqTypeLookup = 262144, kSubmit = 2026, kTargets = 2027;
constexpr long kCtrlCode = 36676, kCtrlAmount = 36677, kCtrlDelay = 36687;
constexpr long kCtrlOutCode = 36688, kCtrlInCode = 36690, kCtrlShares = 36692, kCtrlMode = 36693;
constexpr int32_t kTextConfirm = 3016, kTextAccepted = 3004;
constexpr char kCharges[] = "前端收费\n后端收费";
constexpr char kRiskQuestion[] = "该基金风险等级高于您的风险承受能力,是否继续?";

enum class Kind { Subscribe, Purchase, Redeem, Transform, Dividend };

// A submit waiting for its confirm (and first, for a fund above the account's level, for the answer).
struct Pending {
  // The kind decides which fields count: nAmountFen for subscribe and purchase, nUnits for redeem
  // and transform, target for transform alone, nMode for dividend.
  Kind kind = Kind::Purchase;
  std::string code, target;
  int64_t nAmountFen = 0;
  // Hundredths of a unit, as ParseUnits returns them: 12.50 units are 1250.
  int64_t nUnits = 0;
  int nMode = 0;
  bool bAwaitingAnswer = false;
  // Kept because the confirm text may be sent only after the question has been answered, by which
  // time the submit's own data is gone.
  std::string confirmText;
};

// Keyed by the session's address, so the confirm has to arrive in the same session as the submit.
std::map<const SimTradeSession*, Pending>& PendingFunds() {
  static std::map<const SimTradeSession*, Pending> pending;
  return pending;
}

VZCtrlRecord Control(long id, const std::string& text) {
  return SimTradeControl(uint16_t(id), kVZCtrlTypeDisplay, text);
}

SimTradeReply Controls(const std::vector<VZCtrlRecord>& controls) {
  // A page that fails to encode goes out with an empty body.
  return SimTradeReply{kAnswerKindCtrl, VZEncodeCtrlPage(controls).value_or(std::string())};
}

SimTradeAccount* Account(SimTradeAsk& ask) {
  // Callers treat a null account as one with no cash, no holdings and risk level 0.
  return ask.ledger.Find(ask.session.account);
}

// The pointer refers into fundHoldings and holds only until that vector grows or shrinks. A null
// account is accepted and gives null.
SimFundHolding* Holding(SimTradeAccount* account, const std::string& code) {
  if (!account) return nullptr;
  for (SimFundHolding& h : account->fundHoldings)
    if (h.code == code) return &h;
  return nullptr;
}

// Ranks run from 1 to 4, the same scale as the account's level, so the two can be compared
// directly. An unknown word counts as the lowest rank.
int RiskRank(const std::string& risk) {
  static const char* kRanks[] = {"低", "中低", "中高", "高"};
  for (int i = 0; i < 4; ++i)
    if (risk == kRanks[i]) return i + 1;
  return 1;
}

// Hundredths from "12", "12.5" or "12.50"; -1 for anything else (several points included).
int64_t ParseUnits(const std::string& text) {
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  std::string part = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  // Ten digits and two decimals make twelve digits at most, which int64_t holds with room to
  // spare.
  if (whole.empty() || whole.size() > 10 || part.size() > 2) return -1;
  for (char c : whole + part)
    if (c < '0' || c > '9') return -1;
  // Padding to two decimals lets the digits be read as one integer: "12.5" becomes "1250", "12"
  // becomes "1200".
  part.append(2 - part.size(), '0');
  return std::stoll(whole + part);
}

// The word goes into the replies, the records and the operation of the ledger's order.
const char* Word(Kind kind) {
  switch (kind) {
    case Kind::Subscribe:
      return "认购";
    case Kind::Purchase:
      return "申购";
    case Kind::Redeem:
      return "赎回";
    case Kind::Transform:
      return "转换";
    case Kind::Dividend:
      return "分红设置";
  }
  return "";
}

std::string DividendName(int mode) {
  return mode ? "红利再投资" : "现金分红";
}

// The submit waits for the question's answer when the fund lies above the account's level.
std::vector<SimTradeReply> AskOrConfirm(SimTradeAsk& ask, Pending pending, const SimFund& fund) {
  const SimTradeAccount* account = Account(ask);
  const int level = account ? account->nFundRiskLevel : 0;
  // A fund of rank 3 asks an account of level 2 but not one of level 3. Level 0, which also stands
  // for a missing account, is asked about every fund.
  pending.bAwaitingAnswer = RiskRank(fund.risk) > level;
  // The flag and the text are copied first, because the next step moves pending into the map.
  const bool asks = pending.bAwaitingAnswer;
  const std::string text = pending.confirmText;
  PendingFunds()[&ask.session] = std::move(pending);
  ask.record += asks ? " asked" : " confirm";
  // The confirm text is held back here; Confirm sends it once the answer arrives.
  if (asks) return {Controls({Control(36713, kRiskQuestion), Control(36712, "1")})};
  return {SimTradeConfirmText(text, kTextConfirm)};
}

// Lookups.

std::vector<SimTradeReply> OrderLookup(SimTradeAsk& ask, Kind kind) {
  const std::string code = ask.ControlValue(kCtrlCode);
  const SimFund* fund = SimFindFund(code);
  const SimTradeAccount* account = Account(ask);
  // Set before the fund is checked, so a lookup that finds nothing is recorded too.
  ask.record =
      std::string("trade fund-lookup kind=") + Word(kind) + " code=" + code + (fund ? " found" : " none");
  if (!fund) return {SimTradeText("没有该基金", std::nullopt)};
  return {Controls({Control(36686, fund->name), Control(36676, fund->code),
                    Control(36678, SimFenText(fund->nMinimumFen)),
                    Control(36679, SimFenText(account ? account->nCashFen : 0)),
                    Control(36680, SimNavText(fund->nNav)), Control(36681, fund->status),
                    Control(36682, fund->type), Control(36683, fund->risk), Control(36684, kCharges)})};
}

std::vector<SimTradeReply> RedeemLookup(SimTradeAsk& ask) {
  const std::string code = ask.ControlValue(kCtrlCode);
  const SimFund* fund = SimFindFund(code);
  // Redeeming needs a holding as well as a catalogue entry; either one missing gives the same
  // refusal.
  const SimFundHolding* holding = Holding(Account(ask), code);
  ask.record = "trade fund-lookup kind=赎回 code=" + code + (holding && fund ? " held" : " none");
  if (!fund || !holding) return {SimTradeText("没有该基金的持仓", std::nullopt)};
  // Control 36679 carries the units held here, whereas OrderLookup puts the available cash in it.
  return {Controls({Control(36686, fund->name), Control(36676, fund->code),
                    Control(36679, SimUnitsText(holding->nUnits)), Control(36680, SimNavText(fund->nNav)),
                    Control(36681, fund->status)})};
}

// Submits.

std::vector<SimTradeReply> OrderSubmit(SimTradeAsk& ask, Kind kind) {
  const std::string code = ask.ControlValue(kCtrlCode);
  const std::string amountText = ask.ControlValue(kCtrlAmount);
  const SimFund* fund = SimFindFund(code);
  const SimTradeAccount* account = Account(ask);
  int64_t fen = 0;
  // Written ahead of the checks, so the record keeps the code and amount of a refused submit as
  // well.
  ask.record =
      std::string("trade fund-submit kind=") + Word(kind) + " code=" + code + " amount=" + amountText;
  if (!fund) return {SimTradeText("没有该基金", std::nullopt)};
  // ParseSimFen takes negative amounts and zero, so the sign needs its own test.
  if (!ParseSimFen(amountText, fen) || fen <= 0) return {SimTradeText("金额格式错误", std::nullopt)};
  // Each kind needs its own fund status: a subscription the subscription period, a purchase the
  // normal state.
  if (kind == Kind::Subscribe ? fund->status != "认购期" : fund->status != "正常")
    return {SimTradeText("该基金当前不可" + std::string(Word(kind)), std::nullopt)};
  // An amount equal to all the cash still passes.
  if (!account || fen > account->nCashFen) return {SimTradeText("可用资金不足", std::nullopt)};
  Pending pending;
  pending.kind = kind;
  pending.code = code;
  pending.nAmountFen = fen;
  pending.confirmText =
      "基金代码:" + code + " 基金名称:" + fund->name + " " + Word(kind) + "金额:" + SimFenText(fen);
  return AskOrConfirm(ask, std::move(pending), *fund);
}

std::vector<SimTradeReply> RedeemSubmit(SimTradeAsk& ask) {
  const std::string code = ask.ControlValue(kCtrlCode);
  // The control that holds money in OrderSubmit holds units here, so it is read with ParseUnits
  // rather than ParseSimFen.
  const std::string unitsText = ask.ControlValue(kCtrlAmount);
  const bool delay = ask.ControlValue(kCtrlDelay) == "1";
  const SimFund* fund = SimFindFund(code);
  const SimFundHolding* holding = Holding(Account(ask), code);
  const int64_t units = ParseUnits(unitsText);
  ask.record =
      "trade fund-submit kind=赎回 code=" + code + " units=" + unitsText + " delay=" + (delay ? "1" : "0");
  if (!fund || !holding) return {SimTradeText("没有该基金的持仓", std::nullopt)};
  // Covers zero and the -1 that ParseUnits returns for malformed text.
  if (units <= 0) return {SimTradeText("份额格式错误", std::nullopt)};
  if (units > holding->nUnits) return {SimTradeText("可用份额不足", std::nullopt)};
  Pending pending;
  pending.kind = Kind::Redeem;
  pending.code = code;
  pending.nUnits = units;
  pending.confirmText = "基金代码:" + code + " 基金名称:" + fund->name + " 赎回份额:" + SimUnitsText(units) +
                        " 延迟赎回:" + (delay ? "是" : "否");
  // A redemption skips the risk question: bAwaitingAnswer stays false and the confirm text goes
  // out at once. The entry is copied, not moved, since its text is still read below.
  PendingFunds()[&ask.session] = pending;
  ask.record += " confirm";
  return {SimTradeConfirmText(pending.confirmText, kTextConfirm)};
}

// Conversion: the targets are the other funds of the fund's company.
std::vector<SimTradeReply> Targets(SimTradeAsk& ask) {
  const std::string code = ask.ControlValue(kCtrlCode);
  const SimFund* fund = SimFindFund(code);
  ask.record = "trade fund-targets code=" + code;
  if (!fund) return {SimTradeText("没有该基金", std::nullopt)};
  CVZTableFileBuilder b(1, 0);
  // AddField's results are kept because each cell below names its column by them.
  const int name = b.AddField(kFieldTypeText | 2607, 24);
  const int codes = b.AddField(kFieldTypeText | 2606, 24);
  const int charge = b.AddField(kFieldTypeText | 2632, 24);
  const int nav = b.AddField(kFieldTypeText | 2615, 24);
  std::vector<const SimFund*> shown;
  for (const SimFund& f : SimFundCatalogue())
    if (f.companyCode == fund->companyCode && f.code != fund->code) shown.push_back(&f);
  // The rows are collected first because the record count is set before the cells are added.
  b.SetRecordCount(uint32_t(shown.size()));
  for (const SimFund* f : shown) {
    b.AddTextCell(name, U16(f->name), kWhitePageBlack);
    b.AddTextCell(codes, U16(f->code), kWhitePageBlack);
    b.AddTextCell(charge, U16("0|" + f->charge + "|0.5%"), kWhitePageBlack);
    b.AddTextCell(nav, U16(SimNavText(f->nNav)), kWhitePageBlack);
  }
  ask.record += " rows=" + std::to_string(shown.size());
  const std::vector<uint8_t> file = b.Build();
  return {SimTradeReply{kAnswerKindFile, std::string(file.begin(), file.end())}};
}

std::vector<SimTradeReply> TransformSubmit(SimTradeAsk& ask) {
  const std::string out = ask.ControlValue(kCtrlOutCode, nullptr, 6);
  const std::string in = ask.ControlValue(kCtrlInCode, nullptr, 6);
  const std::string sharesText = ask.ControlValue(kCtrlShares, nullptr, 6);
  const SimFund* from = SimFindFund(out);
  const SimFund* to = SimFindFund(in);
  const SimFundHolding* holding = Holding(Account(ask), out);
  const int64_t units = ParseUnits(sharesText);
  ask.record = "trade fund-submit kind=转换 out=" + out + " in=" + in + " units=" + sharesText;
  if (!from || !to || !holding) return {SimTradeText("没有该基金的持仓", std::nullopt)};
  // The rule matches the list that Targets offers: the same company, but not the fund itself.
  if (from->companyCode != to->companyCode || from == to)
    return {SimTradeText("不能转换为该基金", std::nullopt)};
  // Malformed text arrives as -1 and gets the same reply as zero or too many units.
  if (units <= 0 || units > holding->nUnits) return {SimTradeText("可转换份额不足", std::nullopt)};
  Pending pending;
  pending.kind = Kind::Transform;
  pending.code = out;
  pending.target = in;
  pending.nUnits = units;
  pending.confirmText = "转出基金:" + from->name + "(" + out + ")\n转入基金:" + to->name + "(" + in +
                        ")\n转换份额:" + SimUnitsText(units);
  // The risk question looks at the target fund, since that is the one the account will hold
  // afterwards.
  return AskOrConfirm(ask, std::move(pending), *to);
}

std::vector<SimTradeReply> DividendAnswer(SimTradeAsk& ask) {
  const std::string code = ask.ControlValue(kCtrlCode);
  const SimFundHolding* holding = Holding(Account(ask), code);
  const SimFund* fund = SimFindFund(code);
  // One handler serves both steps: anything that is not a submit is answered as a lookup of the
  // current mode.
  if (ask.Number("reqctrl") != kSubmit) {
    ask.record = "trade fund-dividend-lookup code=" + code + (holding ? " held" : " none");
    if (!holding) return {SimTradeText("没有该基金的持仓", std::nullopt)};
    // The two names stand in mode order, 0 then 1, which are the values the submit accepts.
    return {Controls({Control(36711, "当前分红方式:" + DividendName(holding->nDividendMode)),
                      Control(kCtrlMode, DividendName(0) + "\n" + DividendName(1))})};
  }
  const std::string modeText = ask.ControlValue(kCtrlMode, nullptr, 3);
  ask.record = "trade fund-submit kind=分红设置 code=" + code + " mode=" + modeText;
  if (!holding || !fund) return {SimTradeText("没有该基金的持仓", std::nullopt)};
  // Checked as text, so an empty value or "01" is refused and not read as a number.
  if (modeText != "0" && modeText != "1") return {SimTradeText("请选择分红方式", std::nullopt)};
  Pending pending;
  pending.kind = Kind::Dividend;
  pending.code = code;
  pending.nMode = modeText == "1" ? 1 : 0;
  pending.confirmText =
      "基金代码:" + code + " 基金名称:" + fund->name + " 新分红方式:" + DividendName(pending.nMode);
  PendingFunds()[&ask.session] = pending;
  return {SimTradeConfirmText(pending.confirmText, kTextConfirm)};
}

// The confirm and the question's answer.

void Apply(SimTradeAsk& ask, SimTradeAccount& account, const Pending& p) {
  // Carries out a confirmed order on the account. The submit did the checking, so this only moves
  // cash or units and appends the order to the account's list.
  SimFundOrder order;
  // Drawn before the kind is looked at, so a dividend setting uses up a number too, although it
  // adds no order.
  order.nContract = ask.ledger.nNextContract++;
  order.code = p.code;
  order.operation = Word(p.kind);
  order.nDate = SimFundToday();
  switch (p.kind) {
    case Kind::Subscribe:
    case Kind::Purchase:
      account.nCashFen -= p.nAmountFen;
      order.nAmountFen = p.nAmountFen;
      break;
    case Kind::Redeem:
      // A holding that reaches zero stays in the vector for now and is removed after the switch.
      if (SimFundHolding* h = Holding(&account, p.code)) h->nUnits -= p.nUnits;
      order.nUnits = p.nUnits;
      break;
    // The product comes before the division to keep precision: 10000 hundredths at a net value of
    // 12000 into a fund at 15000 give 10000 * 12000 / 15000 = 8000, or 80.00 units. A missing fund
    // or a target net value of zero gives 0 units.
    case Kind::Transform: {
      const SimFund* from = SimFindFund(p.code);
      const SimFund* to = SimFindFund(p.target);
      if (SimFundHolding* h = Holding(&account, p.code)) h->nUnits -= p.nUnits;
      // The value moves at both net values, in hundredths of a unit, rounded down.
      const int64_t units = from && to && to->nNav > 0 ? p.nUnits * from->nNav / to->nNav : 0;
      if (SimFundHolding* h = Holding(&account, p.target)) {
        h->nUnits += units;
      } else {
        // Comes after the source holding was reduced, because push_back may move the vector and
        // make earlier pointers from Holding invalid.
        account.fundHoldings.push_back({p.target, units, to ? to->nNav : 0, 0});
      }
      // The order records the units that left the source fund, not those that arrived in the
      // target.
      order.nUnits = p.nUnits;
      break;
    }
    case Kind::Dividend:
      if (SimFundHolding* h = Holding(&account, p.code)) h->nDividendMode = p.nMode;
      // Returns early: a dividend setting changes no units and is not listed as an order.
      return;
  }
  // Removes each holding without units left, which includes a new conversion target whose units
  // rounded down to 0.
  account.fundHoldings.erase(std::remove_if(account.fundHoldings.begin(), account.fundHoldings.end(),
                                            [](const SimFundHolding& h) { return h.nUnits <= 0; }),
                             account.fundHoldings.end());
  account.fundOrders.push_back(order);
}

// Serves all five confirm ids and the question's answer. What gets carried out depends on the
// session's pending entry, not on the id of the request.
std::vector<SimTradeReply> Confirm(SimTradeAsk& ask) {
  auto found = PendingFunds().find(&ask.session);
  const bool answer = ask.Number("reqtype") == kReqTypeLookup;
  ask.record =
      std::string("trade fund-") + (answer ? "answer" : "confirm") + " id=" + std::to_string(ask.nRequestId);
  if (found == PendingFunds().end()) return {SimTradeText("没有待确认的委托", std::nullopt)};
  Pending& p = found->second;
  if (answer) {
    if (!p.bAwaitingAnswer) return {SimTradeText("没有待回答的问题", std::nullopt)};
    // The entry stays in the map with its flag cleared; the ledger changes only with the confirm
    // that follows.
    p.bAwaitingAnswer = false;
    return {SimTradeConfirmText(p.confirmText, kTextConfirm)};
  }
  SimTradeAccount* account = Account(ask);
  // A confirm sent before the answer is refused but keeps the entry, so the question can still be
  // answered.
  if (p.bAwaitingAnswer || !account) return {SimTradeText("请先回答问题", std::nullopt)};
  // Copied because p refers into the map and would dangle after the erase. With the entry gone, a
  // repeated confirm finds nothing and cannot apply the order twice.
  const Pending done = p;
  PendingFunds().erase(found);
  Apply(ask, *account, done);
  // Added after Apply, so the cash shown is what remains once the order is carried out.
  ask.record += std::string(" kind=") + Word(done.kind) + " code=" + done.code +
                " cash=" + SimFenText(account->nCashFen);
  return {SimTradeText(std::string(Word(done.kind)) + "委托已提交", kTextAccepted)};
}

std::vector<SimTradeReply> OrderForm(SimTradeAsk& ask, Kind kind) {
  // The submit is tested first, so a request carrying both marks counts as a submit.
  if (ask.Number("reqctrl") == kSubmit) return OrderSubmit(ask, kind);
  if (ask.Number("reqtype") == kReqTypeLookup) return OrderLookup(ask, kind);
  // The form's first request: the money available.
  const SimTradeAccount* account = Account(ask);
  ask.record = std::string("trade fund-form kind=") + Word(kind);
  return {Controls({Control(36679, SimFenText(account ? account->nCashFen : 0))})};
}

}  // namespace

const char* SimFundRiskLevelName(int level) {
  static const char* kNames[] = {"保守型", "稳健型", "积极型", "激进型"};
  // The clamp keeps the index in range: level 0, an account not yet tested, reads as the lowest
  // name, and anything above 4 as the highest.
  return kNames[std::clamp(level, 1, 4) - 1];
}

// The fund list's own handler must already be in the table when this runs, as it is looked up here
// and wrapped.
void AddSimTradeFundOrderBusinesses(SimTradeDispatcher& table) {
  table.Add(kSubscribe, true, [](SimTradeAsk& ask) { return OrderForm(ask, Kind::Subscribe); });
  table.Add(kPurchase, true, [](SimTradeAsk& ask) { return OrderForm(ask, Kind::Purchase); });
  // 2027 lists the catalogue and the holdings; the redemption form's lookup and submit come under it too.
  const SimTradeBusiness* lists = table.Find(kSimFundList);
  // Taken out before the next Add registers the same id. Requests that are neither submit nor
  // lookup go on to this handler, or get no reply when there was none.
  auto listAnswer = lists ? lists->answer : nullptr;
  table.Add(kSimFundList, true, [listAnswer](SimTradeAsk& ask) -> std::vector<SimTradeReply> {
    if (ask.Number("reqctrl") == kSubmit) return RedeemSubmit(ask);
    if (ask.Number("reqtype") == kReqTypeLookup) return RedeemLookup(ask);
    if (listAnswer) return listAnswer(ask);
    return {};
  });
  // A conversion has no first form request here; a reqctrl other than submit or targets is
  // recorded and refused with a text.
  table.Add(kTransform, true, [](SimTradeAsk& ask) -> std::vector<SimTradeReply> {
    if (ask.Number("reqctrl") == kSubmit) return TransformSubmit(ask);
    if (ask.Number("reqctrl") == kTargets) return Targets(ask);
    ask.record = "trade fund-transform reqctrl=" + ask.Value("reqctrl");
    return {SimTradeText("不支持的操作", std::nullopt)};
  });
  table.Add(kDividend, true, DividendAnswer);
  // The ids can share one handler because the pending entry already knows its kind.
  for (long id : {kSubscribeConfirm, kPurchaseConfirm, kRedeemConfirm, kTransformConfirm, kDividendConfirm})
    table.Add(id, true, Confirm);
  AddSimTradeFundRiskBusinesses(table);
}

}  // namespace vzsim
