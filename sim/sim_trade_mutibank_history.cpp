/*
 * Answers three lookup requests with one handler, which finds the session's account in the ledger
 * and turns its fund accounts into a single list control. The ledger is only read, and the three
 * ids get the same reply.
 */
#include "sim_trade_mutibank_history.h"

#include <string>
#include <vector>

#include "comm/answer_format.h"
#include "sim_texts.h"
#include "sim_trade_dispatch.h"
#include "sim_trade_ledger.h"
#include "sim_trade_session.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

namespace {

constexpr uint16_t kAccountList = 36714;
constexpr long kLookups[] = {20014, 20016, 20018};

std::vector<SimTradeReply> AccountList(SimTradeAsk& ask) {
  ask.record = "trade mutibank-accounts id=" + std::to_string(ask.nRequestId);
  const SimTradeAccount* account = ask.ledger.Find(ask.session.account);
  std::string lines;
  // An account the ledger does not know gives an empty list and accounts=0 in the record, not a
  // refusal.
  if (account)
    for (const SimTradeFundAccount& fund : account->fundAccounts) lines += fund.number + " " + fund.currency + "\n";
  ask.record += " accounts=" + std::to_string(account ? account->fundAccounts.size() : 0);
  VZCtrlRecord list;
  list.nId = kAccountList;
  list.nType = kVZCtrlTypeList;
  list.nColourIndex = kWhitePageBlack;
  list.text = U16(lines);
  // If encoding fails, the reply still goes out with an empty body.
  return {SimTradeReply{kAnswerKindCtrl, VZEncodeCtrlPage({list}).value_or(std::string())}};
}

}  // namespace

void AddSimTradeMutiBankHistoryBusinesses(SimTradeDispatcher& table) {
  for (long id : kLookups) table.Add(id, true, AccountList);
}

}  // namespace vzsim
