// The simulator's configuration: listening port, push interval, the session reply it gives and the canned
// answers by request id, read from a small line-oriented text file (see answers.conf).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "home/sim_account.h"
#include "server/login.h"
#include "server/sim_behaviour.h"
#include "server/sim_payload_handlers.h"
#include "trade/sim_trade_ledger.h"

namespace vzsim {

// What an answer's data is: the bytes its line gives, or an answer made from the market model (or a
// service's state) for each request.
enum class SimPayload {
  Bytes,
  // The requested code's trading day so far (sim_fenshi.h).
  FenShiDay,
  // The main indices of the market model as the day stands (sim_index_bar.h).
  IndexBar,
  // The requested code's five-level book, its sector and its quote head row (sim_quote_book.h,
  // sim_stock_head.h), pushed anew.
  OrderBook,
  Sector,
  StockHead,
  // The requested code's K-line bars of the asked period and window, or its server indicator values
  // (sim_kline.h); pushes bring the newest bar again.
  KLine,
  // The side panel's answers for the requested code (sim_trade_details.h); trade details push the newest
  // trades.
  TradeDetails,
  TenLevel,
  OrderQueue,
  VolumeStatistics,
  // The stocks matching the request's "Pinyin=" text (sim_stock_search.h).
  CloudSearch,
  // The account service's answer for the request's "account=" (the mobile number of the "mx_" accounts it
  // knows, sim_home_services.h).
  AccountQuery,
  // The price-warning service's answer for the request's "url=" (sim_warnings.h).
  Warnings,
  // The paged market table of the request (sim_market_tables.h), its last page pushed anew.
  MarketTable,
  // The requested code's index quote head row and its detailed index or stock quote row
  // (sim_index_quote.h), pushed anew.
  IndexHead,
  IndexDetail,
  StockDetail,
  // For an add control request the add's text reply, for a list request the codes the connection added
  // (sim_self_stocks.h).
  SelfStocks,
  // The user's self-selected stocks as quote rows, paged (request 1202), the page pushed anew as the
  // prices move.
  SelfList,
  // Request 1101: the desktop client's self-stock columns of the session's user ("desktop-columns"), for
  // the column query; the no-data answer for any other query or user.
  UserData,
  // The holdings services a 1310 names by its "host=" line, and the quotes of a 1307's "stocklist=" codes,
  // pushed anew (sim_holdings.h).
  HoldingsRelay,
  HoldingsQuotes,
};

// A payload as an answer line names it, whether it is made for the request's "stockcode=", and its
// handlers (sim_payload_handlers.h).
struct SimPayloadKind {
  const char* name;
  SimPayload payload;
  bool bForCode;
  SimPayloadHandler handler;
};

namespace sim_payload_rows {
using H = SimPayloadHandlers;
// Every payload: the one table the configuration's parser and both faces go by. The first row, the bytes
// of the line, has no name of its own and answers for a payload without a row.
inline constexpr SimPayloadKind kSimPayloadKinds[] = {
    {"", SimPayload::Bytes, false, {&H::AnswerBytes, &H::PushBytes, &H::PollBytes}},
    {"fenshi-day", SimPayload::FenShiDay, false, {&H::AnswerFenShiDay, &H::PushFenShiDay, &H::PollFenShiDay}},
    {"index-bar", SimPayload::IndexBar, false, {&H::AnswerIndexBar, &H::PushIndexBar, &H::PollIndexBar}},
    {"order-book", SimPayload::OrderBook, true, {&H::AnswerForCode, &H::PushForCode, &H::PollForCode}},
    {"sector", SimPayload::Sector, true, {&H::AnswerForCode, &H::PushForCode, &H::PollForCode}},
    {"stock-head", SimPayload::StockHead, true, {&H::AnswerForCode, &H::PushForCode, &H::PollForCode}},
    {"kline", SimPayload::KLine, false, {&H::AnswerKLine, &H::PushKLine, &H::PollKLine}},
    {"trade-details",
     SimPayload::TradeDetails,
     true,
     {&H::AnswerForCode, &H::PushForCode, &H::PollTradeDetails}},
    {"ten-level", SimPayload::TenLevel, true, {&H::AnswerForCode, &H::PushForCode, &H::PollForCode}},
    {"order-queue", SimPayload::OrderQueue, true, {&H::AnswerForCode, &H::PushForCode, &H::PollForCode}},
    {"volume-statistics",
     SimPayload::VolumeStatistics,
     true,
     {&H::AnswerForCode, &H::PushForCode, &H::PollForCode}},
    {"cloud-search", SimPayload::CloudSearch, false, {&H::AnswerCloudSearch, &H::PushBytes, &H::PollBytes}},
    {"account-query",
     SimPayload::AccountQuery,
     false,
     {&H::AnswerAccountQuery, &H::PushBytes, &H::PollAccountQuery}},
    {"warnings", SimPayload::Warnings, false, {&H::AnswerWarnings, &H::PushNothing, &H::PollBytes}},
    {"market-table",
     SimPayload::MarketTable,
     false,
     {&H::AnswerMarketTable, &H::PushMarketTable, &H::PollBytes}},
    {"index-head", SimPayload::IndexHead, true, {&H::AnswerForCode, &H::PushForCode, &H::PollForCode}},
    {"index-detail", SimPayload::IndexDetail, true, {&H::AnswerForCode, &H::PushForCode, &H::PollForCode}},
    {"stock-detail", SimPayload::StockDetail, true, {&H::AnswerForCode, &H::PushForCode, &H::PollForCode}},
    {"self-stocks", SimPayload::SelfStocks, false, {&H::AnswerSelfStocks, &H::PushNothing, &H::PollBytes}},
    {"self-list", SimPayload::SelfList, false, {&H::AnswerSelfList, &H::PushSelfList, &H::PollBytes}},
    {"user-data", SimPayload::UserData, false, {&H::AnswerUserData, &H::PushBytes, &H::PollBytes}},
    {"holdings-relay",
     SimPayload::HoldingsRelay,
     false,
     {&H::AnswerHoldingsRelay, &H::PushNothing, &H::PollBytes}},
    {"holdings-quotes",
     SimPayload::HoldingsQuotes,
     false,
     {&H::AnswerHoldingsQuotes, &H::PushHoldingsQuotes, &H::PollBytes}},
};
}  // namespace sim_payload_rows
using sim_payload_rows::kSimPayloadKinds;

// The row of a payload (the bytes row for none).
const SimPayloadKind& SimPayloadKindOf(SimPayload payload);

// The made payload an answer line names, else null (its payload is then bytes).
const SimPayloadKind* SimPayloadKindNamed(const std::string& name);

// One canned answer: the whole answer type word and its data, given as bytes or made per request.
struct SimAnswer {
  uint32_t nType = 0;
  std::string bytes;
  SimPayload payload = SimPayload::Bytes;

  bool Is(SimPayload kind) const { return payload == kind; }
  // A payload built from the market model for the requested code.
  bool ForCode() const;
};

// Request id of the entry that answers every request id without an entry of its own.
constexpr long kAnyRequestId = -1;

struct SimConfig {
  int nPort = 0;
  int nPushIntervalMs = 1000;
  // "letters-signal <ticks>": the push tick, after the app's personal-mail registration, that brings the
  // timed "9902," text to an account with letters (0: never).
  int nLettersSignalTicks = 0;
  // Minutes of the trading day gone when a pinned clock without a time starts (market/sim_clock.h).
  int nFenShiMinutesAtStart = 90;
  // "clock <today|yyyymmdd> [hh:mm:ss]": the session clock's pin; empty, the wall clock.
  std::string clock;
  // "news-moved-picture": one headline picture per page answers with a redirect to its new address, as a
  // picture server that moved it would (the app takes no redirected picture).
  bool bNewsMovedPicture = false;
  // Session reply.
  uint8_t nSessionFlags = 0;
  uint16_t nSessionNumber = 1;
  std::string sessionPassport;
  std::string sessionTip;  // UTF-16LE code units
  std::map<long, SimAnswer> answers;
  std::map<long, SimAnswer> pushes;
  // The answers that go wrong, by request id (sim_behaviour.h).
  std::map<long, SimFault> faults;
  // Each user's self-selected codes before any change ("self-stocks <user id> <code> ...").
  std::map<std::string, std::vector<std::string>> selfStockSeeds;
  // Each user's desktop column text ("desktop-columns <user id> <payload>", e.g. gb"199112:涨幅|10:最新").
  std::map<std::string, std::string> desktopColumns;
  // How this server treats its clients (command line only), and the delay of a late one.
  SimBehaviour behaviour = SimBehaviour::Ok;
  int nAnswerDelayMs = 0;
  // The quote login's extra reply fields and the trading login (login.h).
  SimLoginConfig login;
  // The account service's accounts before any registration (sim_account.h).
  std::vector<SimAccount> accounts;
  // The broker's branches, account types and test accounts before any change (sim_trade_ledger.h).
  SimTradeBook tradeBook;

  // The answer for a request id, falling back to the "*" entry; null when there is none.
  const SimAnswer* FindAnswer(long requestId) const;
  // The pushed answer for a request id: its push entry, else the "*" push entry, else its own answer (never
  // the "*" answer).
  const SimAnswer* FindPush(long requestId) const;
};

// Reads path into config (keeping what the file does not set). 1, or 0 with a message naming the line.
int LoadSimConfig(const std::string& path, SimConfig& config, std::string& error);
// Parses one configuration text; the same rules as the file.
int ParseSimConfig(const std::string& text, SimConfig& config, std::string& error);

// A payload as the file writes it: "quoted text" with \r \n \t \0 \\ \" \xHH escapes (its UTF-8 bytes),
// u16"…" (UTF-16LE), gb"…" (GB18030) or hex:0a0b…. 1, or 0 for a malformed one.
int ParsePayload(const std::string& written, std::string& bytes);

}  // namespace vzsim
