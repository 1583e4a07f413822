/*
 * Moves money between a bound bank and the securities cash in two steps. The form handler shows
 * the chosen bank, answers its balance, or checks a transfer and parks it as pending for the
 * session; the confirm handler takes the pending transfer, checks the funds again and changes the
 * ledger. Both directions share the code and differ by a constant form description. The bank
 * choice and the pending transfer live in a static map keyed by the session's address, so a
 * confirm works only on the session that asked. Banks come from configuration lines, and finished
 * transfers are read back as the history table.
 */
#include "trade/bank/sim_trade_bank.h"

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
#include "server/sim_config.h"
#include "server/sim_texts.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_session.h"
#include "wire_encode/answer_builder.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

namespace {

constexpr char kDone[] = "成功";

// The controls of one form: the list, the passwords, the shown amount and the amount.
struct BankForm {
  long requestId;
  // The out form keeps 0 in the two query controls below; they are read only where the in flag is
  // set.
  uint16_t list, bankPassword, fundPassword, amount, shown;
  // The balance query's controls (bank to securities only).
  uint16_t queryBank, queryFund;
  // True when money enters the securities account. It picks the balance to check, the texts, the
  // reqctrl values and the controls of the form.
  bool in;
};
constexpr BankForm kIn{.requestId = kRequestIdBankToSecurities,
                       .list = kTradeCtrlBankInRow,
                       .bankPassword = kTradeCtrlBankInBankPassword,
                       .fundPassword = kTradeCtrlBankInFundPassword,
                       .amount = kTradeCtrlBankInAmount,
                       .shown = kTradeCtrlBankInBalance,
                       .queryBank = kTradeCtrlBankInQueryBankPassword,
                       .queryFund = kTradeCtrlBankInQueryFundPassword,
                       .in = true};
constexpr BankForm kOut{.requestId = kRequestIdSecuritiesToBank,
                        .list = kTradeCtrlBankOutRow,
                        .bankPassword = kTradeCtrlBankOutBankPassword,
                        .fundPassword = kTradeCtrlBankOutFundPassword,
                        .amount = kTradeCtrlBankOutAmount,
                        .shown = kTradeCtrlBankOutTransferable,
                        .queryBank = 0,
                        .queryFund = 0,
                        .in = false};

// A checked transfer waiting for its confirm. The bank is held as an index into the account's
// banks, so that list must not be reordered or shortened while a transfer is pending.
struct Pending {
  bool bIn = true;
  size_t nBank = 0;
  int64_t nFen = 0;
};

// What one connection's forms chose and left to confirm.
struct BankSessionState {
  // Keyed by the form's request id, so the in and out forms remember their banks separately.
  std::map<long, size_t> chosen;
  // One slot for both directions: a new ask replaces the one before it, whichever way that one
  // went.
  std::optional<Pending> pending;
};

// Looking a session up with [] creates an empty entry at first use, so callers need no setup.
std::map<const SimTradeSession*, BankSessionState>& States() {
  static std::map<const SimTradeSession*, BankSessionState> states;
  return states;
}

// Works on a reference into the map, so a row past the end is put back to 0 for later requests
// too. With no banks it still returns 0, which is then no valid index; AnswerForm turns such
// accounts away before any caller gets here.
size_t ChosenBank(SimTradeAsk& ask, const BankForm& form, const SimTradeAccount& account) {
  size_t& row = States()[&ask.session].chosen[form.requestId];
  if (row >= account.banks.size()) row = 0;
  return row;
}

// The form of the chosen bank; with balance, the balance query's answer.
std::vector<SimTradeReply> FormControls(SimTradeAsk& ask, const BankForm& form,
                                        const SimTradeAccount& account, bool balance) {
  const size_t row = ChosenBank(ask, form, account);
  std::string names;
  for (const SimTradeBank& bank : account.banks) names += bank.name + "\n";
  const SimTradeBank* bank = account.banks.empty() ? nullptr : &account.banks[row];
  // The password control is sent in either case; a bank that asks for none gets it with the hidden
  // flag, so the page can drop the field.
  const uint32_t askPassword = bank && bank->bTransferPassword ? 0 : kVZCtrlTypeHidden;
  // The list control carries the selected row in the low bits of its type, masked so that it
  // cannot spill into the type flags.
  std::vector<VZCtrlRecord> controls = {
      SimTradeControl(form.list, kVZCtrlTypeList | static_cast<uint32_t>(row & kVZCtrlTypeRowMask), names),
      SimTradeControl(form.bankPassword, kVZCtrlTypeValue | askPassword, ""),
      SimTradeControl(form.fundPassword, kVZCtrlTypeValue, ""),
  };
  if (form.in) {
    controls.push_back(SimTradeControl(form.amount, kVZCtrlTypeValue, ""));
    controls.push_back(SimTradeControl(form.queryBank, kVZCtrlTypeValue, ""));
    controls.push_back(SimTradeControl(
        form.queryFund, kVZCtrlTypeValue | (bank && bank->bQueryBankOnly ? kVZCtrlTypeHidden : 0), ""));
    // The text is a title line and a value line. Without a balance query the value is the literal
    // "null", so the balance shows only after Balance has checked the passwords.
    controls.push_back(
        SimTradeControl(form.shown, kVZCtrlTypeValue,
                        balance && bank ? "银行余额\n" + SimFenText(bank->nBalanceFen) + "\n" : "null"));
  } else {
    controls.push_back(
        SimTradeControl(form.shown, kVZCtrlTypeValue, "可转金额\n" + SimFenText(account.nCashFen) + "\n"));
    controls.push_back(SimTradeControl(form.amount, kVZCtrlTypeValue, ""));
  }
  ask.record += " bank=" + std::to_string(row);
  if (!form.in) ask.record += " cash=" + SimFenText(account.nCashFen);
  return {SimTradeControls(controls)};
}

// Reached only for the in form. The bank password is required here even when the bank asks none
// for transfers; the fund password is required unless the bank is set to query=bank.
std::vector<SimTradeReply> Balance(SimTradeAsk& ask, const BankForm& form, SimTradeAccount& account) {
  ask.record = "trade bank-balance";
  const SimTradeBank& bank = account.banks[ChosenBank(ask, form, account)];
  if (ask.ControlValue(form.queryBank) != bank.password) return SimTradeRefusal(ask, "银行密码错误");
  if (!bank.bQueryBankOnly && ask.ControlValue(form.queryFund) != account.tradePassword)
    return SimTradeRefusal(ask, "资金密码错误");
  return FormControls(ask, form, account, true);
}

// Checks run from passwords to amount format to funds, and the first failure answers. No money
// moves here: success only stores the pending transfer and returns the text to confirm.
std::vector<SimTradeReply> Transfer(SimTradeAsk& ask, const BankForm& form, SimTradeAccount& account) {
  ask.record = std::string("trade bank-transfer kind=") + (form.in ? "b2q" : "q2b");
  const size_t row = ChosenBank(ask, form, account);
  const SimTradeBank& bank = account.banks[row];
  // Tells a control that was not sent from one sent empty. The record gets only "sent" or "none",
  // not the password.
  bool found = false;
  ask.ControlValue(form.bankPassword, &found);
  ask.record += " bank=" + std::to_string(row) + " bank-password=" + (found ? "sent" : "none");
  if (bank.bTransferPassword && ask.ControlValue(form.bankPassword) != bank.password)
    return SimTradeRefusal(ask, "银行密码错误");
  if (ask.ControlValue(form.fundPassword) != account.tradePassword)
    return SimTradeRefusal(ask, "资金密码错误");
  int64_t fen = 0;
  const std::string amount = ask.ControlValue(form.amount);
  // Zero and negative amounts are refused even when they parse; a negative one would reverse the
  // move in Confirm.
  if (!ParseSimFen(amount, fen) || fen <= 0) return SimTradeRefusal(ask, "转账金额格式错误");
  ask.record += " amount=" + SimFenText(fen);
  // The whole balance may go: with 5000 fen in the bank, 5000 passes and 5001 is refused.
  if (form.in && fen > bank.nBalanceFen) return SimTradeRefusal(ask, "转账金额超过银行余额");
  if (!form.in && fen > account.nCashFen) return SimTradeRefusal(ask, "转账金额超过可转金额");
  // Stored only after all checks have passed, because Confirm repeats the funds check but not the
  // passwords.
  States()[&ask.session].pending = Pending{form.in, row, fen};
  ask.record += " result=asked";
  const std::string text = form.in
                               ? "您将从" + bank.name + "转入证券账户" + SimFenText(fen) + "元，请确认。"
                               : "您将从证券账户转出" + SimFenText(fen) + "元到" + bank.name + "，请确认。";
  return {SimTradeConfirmText(text, form.in ? kTradeTextBankInConfirm : kTradeTextBankOutConfirm)};
}

// The reqctrl value decides: this form's transfer first, then the balance query (in form only);
// anything else draws the form, after applying a bank change if the request is one.
std::vector<SimTradeReply> AnswerForm(SimTradeAsk& ask, const BankForm& form) {
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  if (!account || account->banks.empty()) {
    ask.record = "trade bank-form no-banks";
    return {SimTradeText("未开通银证转账业务", std::nullopt)};
  }
  const long reqctrl = ask.Number("reqCtrl", 0);
  if (reqctrl == (form.in ? kTradeReqCtrlBankToSecurities : kTradeReqCtrlSecuritiesToBank))
    return Transfer(ask, form, *account);
  if (form.in && reqctrl == kTradeReqCtrlBankBalance) return Balance(ask, form, *account);
  ask.record =
      std::string("trade bank-form page=") + std::to_string(form.in ? kPageBankToSec : kPageSecToBank);
  // A row outside the list is ignored and the earlier choice stays: with three banks, 0 to 2 are
  // taken and 3 changes nothing. Text that is not a number reads as 0, the first bank.
  if (ask.Number("reqtype") == kTradeReqTypeValueChanged) {
    const long row = std::strtol(ask.ControlValue(form.list).c_str(), nullptr, 10);
    if (row >= 0 && static_cast<size_t>(row) < account->banks.size())
      States()[&ask.session].chosen[form.requestId] = static_cast<size_t>(row);
    ask.record += " change";
  }
  return FormControls(ask, form, *account, false);
}

// Needs a pending transfer of the same direction and the matching reqctrl. A request failing that
// test is refused and leaves the pending transfer in place.
std::vector<SimTradeReply> Confirm(SimTradeAsk& ask, bool in) {
  ask.record = std::string("trade bank-confirm kind=") + (in ? "b2q" : "q2b");
  SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  BankSessionState& state = States()[&ask.session];
  if (!account || !state.pending || state.pending->bIn != in ||
      ask.Number("reqctrl") !=
          (in ? kTradeReqCtrlBankToSecuritiesConfirm : kTradeReqCtrlSecuritiesToBankConfirm))
    return SimTradeRefusal(ask, "没有待确认的转账");
  // Copied before the reset, which destroys the stored value. Clearing it ahead of the funds check
  // makes each ask good for one attempt: a repeated confirm cannot move the money twice, and a
  // refused one needs a new ask.
  const Pending p = *state.pending;
  state.pending.reset();
  SimTradeBank& bank = account->banks[p.nBank];
  // Checked again: the balances may have moved since the ask.
  if (in ? p.nFen > bank.nBalanceFen : p.nFen > account->nCashFen) return SimTradeRefusal(ask, "余额不足");
  // Both sides change by the same amount, so their sum stays. Moving 3000 fen in with 10000 at the
  // bank and 2000 in cash leaves 7000 and 5000.
  bank.nBalanceFen += in ? -p.nFen : p.nFen;
  account->nCashFen += in ? p.nFen : -p.nFen;
  account->bankTransfers.push_back(SimTradeBankTransfer{in, p.nFen, bank.name});
  ask.record += " bank=" + std::to_string(p.nBank) + " amount=" + SimFenText(p.nFen) +
                " bank-balance=" + SimFenText(bank.nBalanceFen) + " cash=" + SimFenText(account->nCashFen);
  // The serial number is the history's length after the new row, so the account's first transfer
  // is number 1.
  return {SimTradeText("转账成功，流水号" + std::to_string(account->bankTransfers.size()), std::nullopt)};
}

// All rows go out in one table, so the total equals the row count and the start row is 0. An
// unknown account gets an empty table.
std::vector<SimTradeReply> History(SimTradeAsk& ask) {
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  const std::vector<SimTradeBankTransfer> none;
  const std::vector<SimTradeBankTransfer>& rows = account ? account->bankTransfers : none;
  ask.record = "trade bank-history rows=" + std::to_string(rows.size());
  CVZTableFileBuilder b(1, 0);
  b.AddHeadInt(kDataIdTotalRows, static_cast<int32_t>(rows.size()));
  b.AddHeadInt(kDataIdStartRow, 0);
  // The field type and the column's data id are combined in one value.
  const int kind = b.AddField(kFieldTypeText | kTradeFieldOperation, 20);
  const int amount = b.AddField(kFieldTypeText | kTradeFieldMoneyMoved, 24);
  const int state = b.AddField(kFieldTypeText | kTradeFieldState, 12);
  b.SetColumnTitle(kind, u"类型");
  b.SetColumnTitle(amount, u"转账金额");
  b.SetColumnTitle(state, u"状态");
  b.SetRecordCount(static_cast<uint32_t>(rows.size()));
  for (const SimTradeBankTransfer& t : rows) {
    // Money into the securities account is red, money out green.
    const uint8_t colour = t.bIn ? kWhitePageRed : kWhitePageGreen;
    b.AddTextCell(kind, t.bIn ? u"银行转证券" : u"证券转银行", colour);
    b.AddTextCell(amount, U16(SimFenText(t.nFen)), colour);
    // The state is fixed because a row is added only once its money has moved.
    b.AddTextCell(state, U16(kDone), kWhitePageBlack);
  }
  const std::vector<uint8_t> file = b.Build();
  return {SimTradeReply{kAnswerKindFile, std::string(file.begin(), file.end())}};
}

// False means an unknown key or an unusable value. The bank may be half changed by then, which is
// harmless as the caller drops it.
bool ApplyBankField(const std::string& key, const std::string& value, SimTradeBank& bank) {
  if (key == "password") {
    bank.password = value;
    return !value.empty();
  }
  if (key == "balance") return ParseSimFen(value, bank.nBalanceFen) && bank.nBalanceFen >= 0;
  if (key == "transfer-password" && (value == "0" || value == "1")) {
    bank.bTransferPassword = value == "1";
    return true;
  }
  if (key == "query" && (value == "both" || value == "bank")) {
    bank.bQueryBankOnly = value == "bank";
    return true;
  }
  return false;
}

}  // namespace

// Fills a local bank and adds it only at the end, so a bad line leaves the account as it was.
int ParseSimTradeBankLine(const std::string& rest, SimTradeBook& book, std::string& error) {
  std::istringstream in(rest);
  std::string owner;
  SimTradeBank bank;
  in >> owner >> bank.name;
  SimTradeAccount* account = book.Find(owner);
  if (!account || bank.name.empty()) {
    error = "trade-bank needs an account given before it and a bank name";
    return 0;
  }
  for (std::string field; in >> field;) {
    // Splits at the first equals sign, so the value may hold more of them: password=a=b gives
    // "a=b".
    const size_t equals = field.find('=');
    if (equals == std::string::npos ||
        !ApplyBankField(field.substr(0, equals), field.substr(equals + 1), bank)) {
      // Quotes only the part before the equals sign, which keeps a password value out of the
      // message.
      error = "bad bank field " + field.substr(0, equals);
      return 0;
    }
  }
  // Catches a line without the field; an empty password= has already failed above.
  if (bank.password.empty()) {
    error = "a bank needs password=";
    return 0;
  }
  account->banks.push_back(bank);
  return 1;
}

// Each form and each confirm has its own request id, bound here to its direction.
void AddSimTradeBankBusinesses(SimTradeDispatcher& table) {
  table.Add(kRequestIdBankToSecurities, true, [](SimTradeAsk& ask) { return AnswerForm(ask, kIn); });
  table.Add(kRequestIdSecuritiesToBank, true, [](SimTradeAsk& ask) { return AnswerForm(ask, kOut); });
  table.Add(kRequestIdBankConfirmIn, true, [](SimTradeAsk& ask) { return Confirm(ask, true); });
  table.Add(kRequestIdBankConfirmOut, true, [](SimTradeAsk& ask) { return Confirm(ask, false); });
  table.Add(kRequestIdBankHistory, true, History);
}

}  // namespace vzsim
