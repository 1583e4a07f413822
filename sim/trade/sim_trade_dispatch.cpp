/*
 * Routes the component requests of a frame to the trading businesses and collects their answers.
 * BuildTable lets the families register handlers by request id once; SimAnswerTradeText then looks
 * up each asked component, checks the session, runs the handler with a SimTradeAsk and turns its
 * replies into outgoing packets. The ask gives handlers the section's values and the shared ledger
 * and session, and takes back a record line. The SimTrade helpers build the common reply forms.
 */
#include "trade/sim_trade_dispatch.h"

#include <map>
#include <mutex>

#include <algorithm>

#include <cstdlib>

#include "comm/packet_head.h"
#include "comm/trade_text_ids.h"
#include "market/sim_clock.h"
#include "market/sim_market.h"
#include "server/sim_config.h"
#include "server/sim_texts.h"
#include "trade/bank/sim_trade_bank.h"
#include "trade/bank/sim_trade_mutibank.h"
#include "trade/bank/sim_trade_mutibank_history.h"
#include "trade/bank/sim_trade_mutibank_inner.h"
#include "trade/bank/sim_trade_mutibank_records.h"
#include "trade/fund/sim_trade_fund_business.h"
#include "trade/fund/sim_trade_fund_orders.h"
#include "trade/fund/sim_trade_funds.h"
#include "trade/margin/sim_trade_margin.h"
#include "trade/margin/sim_trade_margin_collateral.h"
#include "trade/margin/sim_trade_margin_orders.h"
#include "trade/margin/sim_trade_margin_queries.h"
#include "trade/repo/sim_trade_repo.h"
#include "trade/sim_trade_broker.h"
#include "trade/sim_trade_ledger.h"
#include "trade/sim_trade_lock.h"
#include "trade/sim_trade_login_page.h"
#include "trade/sim_trade_session.h"
#include "trade/sim_trade_settings.h"
#include "trade/stock/sim_trade_new_shares.h"
#include "trade/stock/sim_trade_order_form.h"
#include "trade/stock/sim_trade_orders.h"
#include "trade/stock/sim_trade_queries.h"
#include "trade/transfer/sim_trade_transfer.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

namespace {

constexpr int kShownTextType = 16;

// The components a frame asks for: its request list, or every section when it has none.
std::vector<long> AskedComponents(const SimFrameRequest& frame) {
  // The list's order is kept and sets the order of the answers. It may name a component without a
  // section; SimAnswerTradeText skips those.
  if (!frame.reqPage.empty()) return frame.reqPage;
  std::vector<long> all;
  for (const auto& entry : frame.components) all.push_back(entry.first);
  return all;
}

// The order counts: Add overwrites an existing entry, so when two families register the same id,
// the later one answers it.
SimTradeDispatcher BuildTable() {
  SimTradeDispatcher table;
  AddSimTradeLoginPageBusinesses(table);
  AddSimTradeOrderFormBusinesses(table);
  AddSimTradeSettingsBusinesses(table);
  AddSimTradeOrderBusinesses(table);
  AddSimTradeBankBusinesses(table);
  AddSimTradeMutiBankBusinesses(table);
  AddSimTradeMutiBankRecordBusinesses(table);
  AddSimTradeMutiBankInnerBusinesses(table);
  // After the records: the histories' filters and paging take their lists over.
  AddSimTradeMutiBankHistoryBusinesses(table);
  AddSimTradeFundBusinesses(table);
  AddSimTradeFundBusinessBusinesses(table);
  AddSimTradeFundOrderBusinesses(table);
  AddSimTradeTransferBusinesses(table);
  AddSimTradeBrokerBusinesses(table);
  AddSimTradeLockBusinesses(table);
  AddSimTradeQueryBusinesses(table);
  AddSimTradeNewShareBusinesses(table);
  AddSimTradeMarginBusinesses(table);
  AddSimTradeMarginQueryBusinesses(table);
  AddSimTradeMarginCollateralBusinesses(table);
  AddSimTradeMarginOrderBusinesses(table);
  AddSimTradeRepoBusinesses(table);
  return table;
}

}  // namespace

std::string SimTradeAsk::Value(const std::string& key) const {
  const std::string* value = section.Find(key);
  return value ? *value : std::string();
}

// The whole text has to be a number: "12" gives 12, while "12a", an empty text and a missing key
// give the fallback.
long SimTradeAsk::Number(const std::string& key, long fallback) const {
  const std::string text = Value(key);
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return text.empty() || !end || *end != '\0' ? fallback : value;
}

std::vector<std::pair<long, std::string>> SimTradeAsk::CountedControls(long scanAtLeast) const {
  std::vector<std::pair<long, std::string>> controls = section.Controls();
  const long count = std::max(Number("ctrlcount"), scanAtLeast);
  // With five pairs, ctrlcount 2 and scanAtLeast 3, three pairs stay. A missing ctrlcount counts
  // as 0, so without scanAtLeast no pair is left. The inner max keeps a negative count from
  // turning into a huge size.
  if (count < static_cast<long>(controls.size())) controls.resize(static_cast<size_t>(std::max(count, 0L)));
  return controls;
}

// The first pair with the id wins. An empty result can mean a missing control or an empty value;
// found tells the two apart.
std::string SimTradeAsk::ControlValue(long ctrlId, bool* found, long scanAtLeast) const {
  for (auto& [id, value] : CountedControls(scanAtLeast)) {
    if (id == ctrlId) {
      if (found) *found = true;
      return value;
    }
  }
  if (found) *found = false;
  return std::string();
}

void SimTradeDispatcher::Add(long requestId, bool needsSession,
                             std::function<std::vector<SimTradeReply>(SimTradeAsk&)> answer) {
  m_businesses[requestId] = SimTradeBusiness{needsSession, false, std::move(answer)};
}

void SimTradeDispatcher::AddSealed(long requestId,
                                   std::function<std::vector<SimTradeReply>(SimTradeAsk&)> answer) {
  // A sealed-only business needs a session too, so both flags are set.
  m_businesses[requestId] = SimTradeBusiness{true, true, std::move(answer)};
}

const SimTradeBusiness* SimTradeDispatcher::Find(long requestId) const {
  auto found = m_businesses.find(requestId);
  return found == m_businesses.end() ? nullptr : &found->second;
}

const SimTradeDispatcher& SimTradeBusinesses() {
  // Built at the first call and const afterwards, so the pointers that Find returns into it stay
  // valid.
  static const SimTradeDispatcher table = BuildTable();
  return table;
}

SimTradeReply SimTradeText(const std::string& utf8, std::optional<int32_t> textId) {
  SimTradeReply reply;
  reply.nType = VZTextAnswerType(kShownTextType);
  reply.data = VZEncodeTextPage(std::u16string(), U16(utf8), textId).value_or(std::string());
  return reply;
}

SimTradeReply SimTradePanelText(const std::string& utf8, std::optional<int32_t> textId) {
  SimTradeReply reply;
  reply.nType = VZTextAnswerType(0);
  reply.data = VZEncodeTextPage(std::u16string(), U16(utf8), textId).value_or(std::string());
  return reply;
}

SimTradeReply SimTradeConfirmText(const std::string& utf8, int32_t textId) {
  // A broker's server sends a question in the panel's form only: a shown type would raise a tip of the
  // same question over the panel.
  return SimTradePanelText(utf8, textId);
}

SimTradeReply SimTradeSessionLost() {
  return SimTradeText("交易连接已断开，请重新登录", kTradeTextSessionLost);
}

// Appends to the record, so a business sets its own record text before it refuses; otherwise the
// line would begin with the result.
std::vector<SimTradeReply> SimTradeRefusal(SimTradeAsk& ask, const std::string& why) {
  ask.record += " result=refused why=" + why;
  return {SimTradeText(why, std::nullopt)};
}

VZCtrlRecord SimTradeControl(uint16_t id, uint32_t type, const std::string& text) {
  return SimTradeControl(id, type, kWhitePageBlack, text);
}

VZCtrlRecord SimTradeControl(uint16_t id, uint32_t type, uint8_t colour, const std::string& text) {
  VZCtrlRecord record;
  record.nId = id;
  record.nType = type;
  record.nColourIndex = colour;
  record.text = U16(text);
  return record;
}

SimTradeReply SimTradeControls(const std::vector<VZCtrlRecord>& controls) {
  return SimTradeReply{kAnswerKindCtrl, VZEncodeCtrlPage(controls).value_or(std::string())};
}

// Follows the same whole-text rule as Number, so "100.5" gives the fallback and not 100.
long SimTradeControlNumber(const SimTradeAsk& ask, long ctrlId, long fallback, long scanAtLeast) {
  bool found = false;
  const std::string text = ask.ControlValue(ctrlId, &found, scanAtLeast);
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return !found || text.empty() || !end || *end != '\0' ? fallback : value;
}

int SimTradeMinute(const SimTradeAsk& ask) {
  // A negative nMinute means the session has no minute of its own. The market's point count less
  // one is then the last minute's index: 31 points give 30.
  return ask.session.nMinute >= 0 ? ask.session.nMinute : SimMarketPointsNow() - 1;
}

bool SimAnswerTradeText(const SimConfig& config, SimTradeSession& session, const SimFrameRequest& frame,
                        uint32_t pageId, bool sealed, std::vector<SimOutgoing>& out,
                        std::vector<std::string>& records) {
  const SimTradeDispatcher& table = SimTradeBusinesses();
  bool known = false;
  for (long instance : AskedComponents(frame)) {
    auto section = frame.components.find(instance);
    if (section == frame.components.end()) continue;
    const std::optional<long> askedId = section->second.RequestId();
    if (!askedId) continue;
    const long requestId = *askedId;
    const SimTradeBusiness* business = table.Find(requestId);
    // In a plain text a sealed-only id is treated as unknown, which leaves it to the caller's
    // canned answers.
    if (business && business->bSealedOnly && !sealed) business = nullptr;
    if (!business && !sealed) continue;
    // Set before the outcome is clear: a component that ends with no reply, or whose reply is
    // lost, still counts as known. One such component is enough for the whole frame, and unknown
    // ones beside it in a plain text get nothing here.
    known = true;
    std::vector<SimTradeReply> replies;
    // A known business says; a sealed text the table does not know is a trading request.
    const bool needsSession = business ? business->bNeedsSession : sealed;
    // Checked anew for each component and before the handler runs, so a business that needs a
    // session cannot touch the ledger without one.
    if (needsSession && !session.Open()) {
      records.push_back("trade no-session request=" + std::to_string(requestId));
      replies.push_back(SimTradeSessionLost());
    } else if (business) {
      SimTradeAsk ask{config, SimTradeLedger(config), session, requestId, section->second, std::string()};
      ask.nPageId = pageId;
      replies = business->answer(ask);
      // Read after the call, because the handler fills the record while it works.
      if (!ask.record.empty()) records.push_back(ask.record);
    } else if (const SimAnswer* canned = config.FindAnswer(requestId)) {
      // Reached by sealed texts with an open session and an id outside the table. Without a canned
      // answer there is no reply, yet the component counts as known.
      replies.push_back(SimTradeReply{canned->nType, canned->bytes});
    }
    // Heard and done, but the answer is lost on its way (the client waits in vain) or comes late.
    int delayMs = 0;
    // Taken after the handler has run, so what it changed in the ledger stays changed even when
    // the client gets no answer; a repeated request then meets the new state.
    const SimFaultKind fault = SimTakeFault(config, requestId, &delayMs, &section->second);
    if (fault == SimFaultKind::Unanswered) {
      records.push_back("trade unanswered request=" + std::to_string(requestId));
      continue;
    }
    if (fault == SimFaultKind::Late)
      records.push_back("trade late request=" + std::to_string(requestId) + " ms=" + std::to_string(delayMs));
    for (SimTradeReply& reply : replies) {
      SimOutgoing answer;
      answer.nType = reply.nType;
      answer.nInstanceId = static_cast<uint16_t>(instance);
      answer.nPageId = pageId;
      answer.data = std::move(reply.data);
      // The delay goes on each reply of this component, while answers to the frame's other
      // components keep their own timing.
      if (fault == SimFaultKind::Late) answer.nDelayMs = delayMs;
      out.push_back(std::move(answer));
    }
  }
  return known;
}

}  // namespace vzsim
