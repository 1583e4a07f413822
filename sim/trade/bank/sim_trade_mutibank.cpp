/*
 * Runs multi-bank transfers with separate request ids for opening a form, changing the bank,
 * asking for a transfer and confirming it. An ask is checked against the ledger and left pending
 * for the session, and the confirm checks the funds again before moving them. Transfers and
 * balance queries name their bank row in the request; the remembered choice serves only to draw
 * the form. Finished transfers join the same account list as the single-bank ones, so history and
 * serial numbers run across both. Fund account lines from the configuration are parsed here too.
 */
#include "trade/bank/sim_trade_mutibank.h"

#include <map>
#include <optional>
#include <sstream>

#include "comm/answer_format.h"
#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "server/sim_config.h"
#include "server/sim_texts.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

namespace {

// The two forms: their request ids and the controls that differ.
struct MutiForm {
  // The request ids of the steps in the order a customer goes through them; change may come any
  // number of times before transfer.
  long start, change, transfer, confirm;
  bool in;
};
constexpr MutiForm kTradeMutibankIn{kRequestIdMultiBankToSecurities, kRequestIdMultiBankToSecuritiesChange,
                                    kRequestIdMultiBankToSecuritiesMove,
                                    kRequestIdMultiBankToSecuritiesConfirm, true};
constexpr MutiForm kTradeMutibankOut{kRequestIdMultiBankToBank, kRequestIdMultiBankToBankChange,
                                     kRequestIdMultiBankToBankMove, kRequestIdMultiBankToBankConfirm, false};

// A checked transfer waiting for its confirm, with the bank as an index into the account's banks.
struct TradeMutibankPending {
  bool bIn = true;
  size_t nBank = 0;
  int64_t nFen = 0;
};

// What one connection's forms chose and left to confirm.
struct MutiState {
  // Keyed by direction, true for money in, so each form keeps its own bank.
  std::map<bool, size_t> chosen;
  // Shared by both directions: the latest accepted ask replaces an earlier one.
  std::optional<TradeMutibankPending> pending;
};

// Kept apart from the single-bank forms' state, so a transfer asked there cannot be confirmed
// here, or the other way round.
std::map<const SimTradeSession*, MutiState>& TradeMutibankStates() {
  static std::map<const SimTradeSession*, MutiState> states;
  return states;
}

// The cash a transfer out may take: what resting buys do not hold.
int64_t Transferable(const SimTradeAccount& account) {
  // With 100000 fen in cash and 30000 frozen, 70000 may leave.
  return account.nCashFen - account.nFrozenFen;
}

// The bank row a request names, when it names a bound bank.
std::optional<size_t> RowOf(const SimTradeAsk& ask, const SimTradeAccount& account) {
  // The row must be a whole number inside the list: with two banks "1" is taken, while "2", "1x"
  // and "-1" give nothing. The empty text needs its own test because strtol reads it as 0 and
  // stops at the terminator, which would pass for the first bank.
  bool found = false;
  const std::string text = ask.ControlValue(kTradeCtrlAccountRow, &found);
  char* end = nullptr;
  const long row = std::strtol(text.c_str(), &end, 10);
  if (!found || text.empty() || *end != '\0' || row < 0 || static_cast<size_t>(row) >= account.banks.size())
    return std::nullopt;
  return static_cast<size_t>(row);
}

// The row must already be valid and the bank list not empty, as the bank is taken without a check;
// Start sees to both.
std::vector<SimTradeReply> TradeMutibankFormControls(SimTradeAsk& ask, const MutiForm& form,
                                                     const SimTradeAccount& account, size_t row) {
  std::string names;
  for (const SimTradeBank& bank : account.banks) names += bank.name + "\n";
  const SimTradeBank& bank = account.banks[row];
  // A bank that asks for no transfer password still gets the control, marked hidden.
  const uint32_t askPassword = bank.bTransferPassword ? 0 : kVZCtrlTypeHidden;
  std::vector<VZCtrlRecord> controls = {
      SimTradeControl(kTradeCtrlAccountList,
                      kVZCtrlTypeList | static_cast<uint32_t>(row & kVZCtrlTypeRowMask), names),
      SimTradeControl(kTradeCtrlBankPasswordFlag, kVZCtrlTypeValue | askPassword, ""),
      SimTradeControl(kTradeCtrlFundPasswordFlag, kVZCtrlTypeValue, ""),
  };
  if (form.in) {
    controls.push_back(SimTradeControl(kTradeCtrlMutiBankAmount, kVZCtrlTypeValue, ""));
    controls.push_back(SimTradeControl(kTradeCtrlQueryBankPasswordFlag, kVZCtrlTypeValue, ""));
    controls.push_back(SimTradeControl(kTradeCtrlQueryFundPasswordFlag,
                                       kVZCtrlTypeValue | (bank.bQueryBankOnly ? kVZCtrlTypeHidden : 0), ""));
    // A placeholder: the balance is sent only by TradeMutibankBalance, once the passwords match.
    controls.push_back(SimTradeControl(kTradeCtrlBankBalance, kVZCtrlTypeValue, "null"));
  } else {
    // Shows the same figure the transfer check uses, so the page does not offer money that the
    // check would refuse.
    controls.push_back(SimTradeControl(kTradeFieldMoneyMoved, kVZCtrlTypeValue,
                                       "可转资金\n" + SimFenText(Transferable(account)) + "\n"));
    controls.push_back(SimTradeControl(kTradeCtrlBankOutAmount, kVZCtrlTypeValue, ""));
  }
  ask.record += " bank=" + std::to_string(row);
  return {SimTradeControls(controls)};
}

// Null both for an unknown account and for one without banks, so callers have one case to handle
// and may then index the list.
SimTradeAccount* AccountWithBanks(SimTradeAsk& ask) {
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  return account && !account->banks.empty() ? account : nullptr;
}

// Appends to the record, so the caller must have set it first.
std::vector<SimTradeReply> NoBanks(SimTradeAsk& ask) {
  ask.record += " no-banks";
  return {SimTradeText("未开通多银行业务", std::nullopt)};
}

// Opening draws the bank last chosen for this direction, at first row 0. A change must name a
// valid row, else it is refused and the old choice stays.
std::vector<SimTradeReply> Start(SimTradeAsk& ask, const MutiForm& form, bool change) {
  ask.record = "trade mutibank-form id=" + std::to_string(change ? form.change : form.start);
  SimTradeAccount* account = AccountWithBanks(ask);
  if (!account) return NoBanks(ask);
  // A reference into the session's state, so the assignments below are what the next opening of
  // the form sees.
  size_t& row = TradeMutibankStates()[&ask.session].chosen[form.in];
  if (change) {
    const std::optional<size_t> asked = RowOf(ask, *account);
    if (!asked) return SimTradeRefusal(ask, "银行选择错误");
    row = *asked;
  }
  if (row >= account->banks.size()) row = 0;
  return TradeMutibankFormControls(ask, form, *account, row);
}

// Takes the bank from the request, not from the remembered choice, so the row sent with the amount
// decides. Nothing in the ledger changes until the confirm.
std::vector<SimTradeReply> TradeMutibankTransfer(SimTradeAsk& ask, const MutiForm& form) {
  ask.record = std::string("trade mutibank-transfer kind=") + (form.in ? "bts" : "stb");
  SimTradeAccount* account = AccountWithBanks(ask);
  if (!account) return NoBanks(ask);
  const std::optional<size_t> row = RowOf(ask, *account);
  if (!row) return SimTradeRefusal(ask, "银行选择错误");
  const SimTradeBank& bank = account->banks[*row];
  // Lets the record tell whether a bank password came, without writing the password itself.
  bool sent = false;
  const std::string bankPassword = ask.ControlValue(kTradeCtrlBankPassword, &sent);
  ask.record += " bank=" + std::to_string(*row) + " bank-password=" + (sent ? "sent" : "none");
  // The bank password counts only for banks that ask for it; the fund password below is always
  // required.
  if (bank.bTransferPassword && bankPassword != bank.password) return SimTradeRefusal(ask, "银行密码错误");
  if (ask.ControlValue(kTradeCtrlFundPassword) != account->tradePassword)
    return SimTradeRefusal(ask, "资金密码错误");
  int64_t fen = 0;
  // The two directions send the amount in different controls.
  const std::string amount = ask.ControlValue(form.in ? kTradeCtrlMutiBankAmount : kTradeFieldFundOrderMoney);
  // A parsed amount must still be above zero, since the confirm adds and subtracts it as it
  // stands.
  if (!ParseSimFen(amount, fen) || fen <= 0) return SimTradeRefusal(ask, "转账金额格式错误");
  ask.record += " amount=" + SimFenText(fen);
  if (form.in && fen > bank.nBalanceFen) return SimTradeRefusal(ask, "转账金额超过银行余额");
  if (!form.in && fen > Transferable(*account)) return SimTradeRefusal(ask, "转账金额超过可转资金");
  // Reached only when passwords, amount and funds are all accepted; the confirm does not ask for
  // the passwords again.
  TradeMutibankStates()[&ask.session].pending = TradeMutibankPending{form.in, *row, fen};
  ask.record += " result=asked";
  const std::string text =
      form.in ? "您将从" + bank.name + "转入资金账户" + SimFenText(fen) + "元(人民币)，请确认。"
              : "您将从资金账户转出" + SimFenText(fen) + "元(人民币)到" + bank.name + "，请确认。";
  return {SimTradeConfirmText(text, form.in ? kTradeTextMultiBankInConfirm : kTradeTextMultiBankOutConfirm)};
}

// The direction, the pending transfer and reqctrl must all fit before anything is touched. A
// mismatch is refused and keeps the pending transfer.
std::vector<SimTradeReply> TradeMutibankConfirm(SimTradeAsk& ask, const MutiForm& form) {
  ask.record = std::string("trade mutibank-confirm kind=") + (form.in ? "bts" : "stb");
  SimTradeAccount* account = AccountWithBanks(ask);
  MutiState& state = TradeMutibankStates()[&ask.session];
  if (!account || !state.pending || state.pending->bIn != form.in ||
      ask.Number("reqctrl", 0) != kTradeReqCtrlConfirm)
    return SimTradeRefusal(ask, "没有待确认的转账");
  // Copied out and cleared before the funds check, so an ask can be tried once, whether it
  // succeeds or not. Say 70000 fen was asked with 100000 in cash and 30000 frozen: if 40000 is
  // frozen by now, only 60000 is free, so it is refused and must be asked anew.
  const TradeMutibankPending p = *state.pending;
  state.pending.reset();
  SimTradeBank& bank = account->banks[p.nBank];
  // Checked again: the balances may have moved since the ask.
  if (form.in ? p.nFen > bank.nBalanceFen : p.nFen > Transferable(*account))
    return SimTradeRefusal(ask, "余额不足");
  // The two lines mirror each other, so bank balance and cash together keep their sum.
  bank.nBalanceFen += form.in ? -p.nFen : p.nFen;
  account->nCashFen += form.in ? p.nFen : -p.nFen;
  // The row is added before the answer is built, because the serial number is the list's new
  // length.
  account->bankTransfers.push_back(SimTradeBankTransfer{form.in, p.nFen, bank.name});
  ask.record += " bank=" + std::to_string(p.nBank) + " amount=" + SimFenText(p.nFen) +
                " bank-balance=" + SimFenText(bank.nBalanceFen) + " cash=" + SimFenText(account->nCashFen);
  return {SimTradeText("转账已受理，流水号" + std::to_string(account->bankTransfers.size()),
                       kTradeTextBuyAccepted)};
}

// Serves both passwords' checks without touching the session's state, so a balance query leaves a
// pending transfer alone.
std::vector<SimTradeReply> TradeMutibankBalance(SimTradeAsk& ask) {
  ask.record = "trade mutibank-balance";
  SimTradeAccount* account = AccountWithBanks(ask);
  if (!account) return NoBanks(ask);
  if (ask.Number("reqCtrl", 0) != kTradeReqCtrlBankBalance) return SimTradeRefusal(ask, "请求错误");
  const std::optional<size_t> row = RowOf(ask, *account);
  if (!row) return SimTradeRefusal(ask, "银行选择错误");
  const SimTradeBank& bank = account->banks[*row];
  ask.record += " bank=" + std::to_string(*row);
  // Checked whether or not the bank wants a password for transfers; the fund password is skipped
  // for banks set to query=bank.
  if (ask.ControlValue(kTradeCtrlBankPassword) != bank.password) return SimTradeRefusal(ask, "银行密码错误");
  if (!bank.bQueryBankOnly && ask.ControlValue(kTradeCtrlFundPassword) != account->tradePassword)
    return SimTradeRefusal(ask, "资金密码错误");
  ask.record += " balance=" + SimFenText(bank.nBalanceFen);
  // The balance between blanks and line breaks, as brokers' servers send it.
  const std::vector<VZCtrlRecord> controls = {SimTradeControl(kTradeCtrlBankBalanceText, kVZCtrlTypeValue,
                                                              " " + SimFenText(bank.nBalanceFen) + "\r\n")};
  return {SimTradeControls(controls)};
}

// False for an unknown key or a bad value, and the caller then rejects the whole line. Amounts may
// be zero but not negative.
bool TradeMutibankApplyFundField(const std::string& key, const std::string& value,
                                 SimTradeFundAccount& fund) {
  if (key == "balance") return ParseSimFen(value, fund.nBalanceFen) && fund.nBalanceFen >= 0;
  if (key == "available") return ParseSimFen(value, fund.nAvailableFen) && fund.nAvailableFen >= 0;
  // Assigns first and then tests the stored value, so an empty bank= fails.
  if (key == "bank") return !(fund.bank = value).empty();
  if (key == "fund-password" && (value == "0" || value == "1")) {
    // The flag is the reverse of the setting: fund-password=0 sets it to true.
    fund.bNoPassword = value == "0";
    return true;
  }
  return false;
}

}  // namespace

// Owner, number and currency come first in that order; the fields after them may come in any
// order. The fund account is added only when the whole line holds.
int ParseSimTradeFundAccountLine(const std::string& rest, SimTradeBook& book, std::string& error) {
  std::istringstream in(rest);
  std::string owner;
  SimTradeFundAccount fund;
  in >> owner >> fund.number >> fund.currency;
  SimTradeAccount* account = book.Find(owner);
  if (!account || fund.number.empty() || fund.currency.empty()) {
    error = "trade-fund-account needs an account given before it, a number and a currency";
    return 0;
  }
  for (std::string field; in >> field;) {
    // The one field without a value, so it is taken before the search for an equals sign.
    if (field == "main") {
      fund.bMain = true;
      continue;
    }
    const size_t equals = field.find('=');
    if (equals == std::string::npos ||
        !TradeMutibankApplyFundField(field.substr(0, equals), field.substr(equals + 1), fund)) {
      error = "bad fund account field " + field.substr(0, equals);
      return 0;
    }
  }
  // Tested after the loop because "main" may stand anywhere among the fields.
  if (fund.bMain && fund.currency != "人民币") {
    error = "the main fund account is in 人民币";
    return 0;
  }
  // Without bank= the account's first bank is used. Only banks already read count, so their lines
  // must come earlier for this to work; with none the name stays empty.
  if (fund.bank.empty() && !account->banks.empty()) fund.bank = account->banks.front().name;
  account->fundAccounts.push_back(fund);
  return 1;
}

void AddSimTradeMutiBankBusinesses(SimTradeDispatcher& table) {
  for (const MutiForm* form : {&kTradeMutibankIn, &kTradeMutibankOut}) {
    // Refers to the constant itself, which lives as long as the program. The handlers run long
    // after this loop, so they must not capture the loop variable by reference.
    const MutiForm& f = *form;
    table.Add(f.start, true, [&f](SimTradeAsk& ask) { return Start(ask, f, false); });
    table.Add(f.change, true, [&f](SimTradeAsk& ask) { return Start(ask, f, true); });
    table.Add(f.transfer, true, [&f](SimTradeAsk& ask) { return TradeMutibankTransfer(ask, f); });
    table.Add(f.confirm, true, [&f](SimTradeAsk& ask) { return TradeMutibankConfirm(ask, f); });
  }
  // One balance request, not tied to a direction, so it stands outside the loop.
  table.Add(kRequestIdMultiBankBalance, true, TradeMutibankBalance);
}

}  // namespace vzsim
