/*
 * Answers table requests of the simulated market by gathering securities, quoting them at a
 * minute, computing the figure they are ranked by and encoding one page as a table file. Requests
 * for which the DDE or market-list builders answer are handed on, and the rest are split by
 * request id. Short or unsorted lists are quoted and ranked afresh on each request, while the long
 * sorted rankings read an order stored in the market under a text key and quote only the page's
 * rows. Such an order is remade when its minute differs from the asked one, either by the page
 * request itself or beforehand by the keeper function at the end. A request that names its own
 * columns takes a separate path, which builds its fields from that column list.
 */
#include "market/sim_market_tables.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "comm/answer_format.h"
#include "comm/request_ids.h"
#include "market/sim_dde_tables.h"
#include "market/sim_market.h"
#include "market/sim_market_lists.h"
#include "market/sim_market_universe.h"
#include "quote/sim_index_bar.h"
#include "server/sim_behaviour.h"
#include "server/sim_texts.h"
#include "wire_encode/answer_builder.h"

namespace vzsim {

namespace {

// Used when a request gives no readable rowcount.
constexpr int kDefaultRows = 40;

// The picker's markets over the seed list's stocks, by code range.
bool InPickerMarket(const SimSecurity& s, int market) {
  // Indices and sectors are ruled out before the code prefixes are looked at, so they belong to no
  // picker market, not even the ones matched by name.
  if (s.bIndex || s.nMarket == kSimSectorMarket) return false;
  const std::string& c = s.code;
  // Repo, bond and fund codes share prefixes with A shares in other markets: the A shares are by listing.
  const bool aShare = SimIsAShare(s);
  const bool shA = aShare && s.nMarket == 17;
  const bool szA = aShare && s.nMarket == 33;
  // Some markets are unions that must be changed together with their parts: 0 is 1 and 3, 5 is 9
  // and 10, and 6 is 7 and 8. An unknown market id matches nothing, which gives an empty ranking.
  switch (market) {
    case 0:
      return shA || szA;
    case 1:
      return shA;
    case 2:
      return c.starts_with("900");
    case 3:
      return szA;
    case 4:
      return c.starts_with("200");
    case 13:
      return szA && c.starts_with("002");
    case 15:
      return szA && c.starts_with("300");
    case 22:
      // Matched anywhere in the name, so a prefix before the letters, as in "*ST", does not hide
      // them.
      return s.name.find("ST") != std::string::npos;
    case 23:
      return s.name.find("\xE9\x80\x80") != std::string::npos;  // 退
    case 5:
      return c.starts_with("5") || c.starts_with("15") || c.starts_with("16");
    case 9:
      return c.starts_with("5");
    case 10:
      return c.starts_with("15") || c.starts_with("16");
    case 6:
      return c.starts_with("01") || c.starts_with("11") || c.starts_with("12");
    case 7:
      return c.starts_with("01") || c.starts_with("11");
    case 8:
      return c.starts_with("12");
    default:
      return false;
  }
}

// "000001" beside "1A0001" in the Shanghai index market: the same index, listed once by its "1A" code.
bool IsTwinOfListed(const SimMarket& market, const SimSecurity& s) {
  // The prefix test comes first, so substr(2) has at least two characters to skip. A "00" index
  // whose "1A" counterpart the market does not find stays in the list.
  return s.nMarket == kSimMarketShanghaiIndex && s.code.starts_with("00") &&
         market.Find(s.nMarket, "1A" + s.code.substr(2)) != nullptr;
}

// One security's row as the day stands: its quote and the figure it is ranked by.
struct MarketTablesRow {
  // Borrowed, not owned: the row is valid only as long as the security it points to.
  const SimSecurity* security;
  SimQuote quote;
  // Sorting compares this unrounded figure, not keyText, so two rows that show the same text can
  // still have a fixed order between them. Rank and GridCell write the key, its text and its
  // colour together.
  double key = 0;
  std::string keyText;
  uint8_t keyColour = kWhitePageBlack;
};

// The value and text of a criterion for a row.
void Rank(SimMarket& market, int sortId, int minute, MarketTablesRow& row) {
  // Needs row.security and row.quote filled in beforehand. Criteria such as current hand, volume
  // ratio and rise speed also go back to the market for the minute, so the quote alone does not
  // decide them.
  const SimSecurity& s = *row.security;
  const SimQuote& q = row.quote;
  const SimStockFacts facts = SimFactsOf(s.code);
  double v = 0;
  std::string text;
  uint8_t colour = kWhitePageBlack;
  switch (sortId) {
    case kDataIdPrice:
      v = q.dLast;
      text = Fixed(v);
      colour = SimSignColour(q.Change());
      break;
    case kDataIdStarLevel:
      v = facts.nStars;
      text = std::to_string(facts.nStars);
      break;
    case kDataIdListAmplitude:
      v = SimAmplitude(q);
      text = Fixed(v, "%");
      break;
    case kDataIdCurrentHand:
      v = SimCurrentHands(market, s, minute);
      text = std::to_string(std::llround(v));
      break;
    case kDataIdTurnoverRate:
      v = SimTurnover(q, facts);
      text = Fixed(v, "%");
      break;
    case kDataIdVolumeRatio:
      v = SimVolumeRatio(market, s, minute);
      text = Fixed(v);
      break;
    case kDataIdRiseSpeed:
      v = SimRiseSpeed(market, s, minute);
      text = SimSignedText(v, true);
      colour = SimSignColour(v);
      break;
    case kDataIdVolume:
      // Shares become hands of 100, with halves rounded away from zero: 12,350 shares give 124.
      // The rounded figure is also the key, so stocks with equal hands tie and are put in code
      // order.
      v = std::round(q.dVolume / 100);
      text = std::to_string(std::llround(v));
      break;
    case kDataIdAmount:
      v = q.dAmount;
      text = SimAmountText(v);
      break;
    case kDataIdDynamicPE:
      v = SimPriceEarnings(q, facts);
      text = Fixed(v);
      break;
    case kDataIdPriceBookRatio:
      v = SimPriceBook(q, facts);
      text = Fixed(v);
      break;
    case kDataIdFloatMarketValue:
      v = SimFloatValue(q, facts);
      text = SimAmountText(v);
      break;
    case kDataIdTotalMarketValue:
      v = SimTotalValue(q, facts);
      text = SimAmountText(v);
      break;
    // kDataIdRise has no case of its own and is served here, as is an id the switch does not name;
    // an unknown sort id therefore ranks by rise instead of failing.
    default:
      v = q.Rise();
      text = SimSignedText(v, true);
      colour = SimSignColour(v);
      break;
  }
  row.key = v;
  row.keyText = text;
  row.keyColour = colour;
}

// Keeps the order of the given securities, which is the final order for answers that are not
// sorted. The keys are placeholders until Rank or GridCell fills them.
std::vector<MarketTablesRow> RowsOf(SimMarket& market, const std::vector<const SimSecurity*>& securities,
                                    int minute) {
  std::vector<MarketTablesRow> rows;
  for (const SimSecurity* s : securities)
    rows.push_back(MarketTablesRow{s, market.QuoteAt(*s, minute), 0, {}, kWhitePageBlack});
  return rows;
}

// Highest first unless ascending; ties by code so the order is the same on every run.
void SortRows(std::vector<MarketTablesRow>& rows, bool ascending) {
  // The code tie-break runs upwards in both directions, so turning the sort round does not mirror
  // rows with equal keys. Stability matters only for rows equal in key and code, which keep their
  // incoming order.
  std::stable_sort(rows.begin(), rows.end(), [ascending](const MarketTablesRow& a, const MarketTablesRow& b) {
    if (a.key != b.key) return ascending ? a.key < b.key : a.key > b.key;
    return a.security->code < b.security->code;
  });
}

// A slice of the full list, where first + count never exceeds the total, so the builders can index
// the rows without a further check.
struct MarketTablesPage {
  int first = 0;
  int count = 0;
  bool bHuge = false;  // reports kSimHugeFirstRow and kSimHugeTotal
};

// Turns the request's wishes into a slice that fits the list, whatever numbers were sent.
MarketTablesPage MarketTablesPageOf(const SimTableRequest& request, int total) {
  MarketTablesPage page;
  page.first = std::max(0, SimTableInt(request, "startrow", 0));
  int rows = SimTableInt(request, "rowcount", kDefaultRows);
  // A negative count becomes an empty page; the answer still carries the total in its head.
  if (rows < 0) rows = 0;
  rows = std::min(rows, kSimTableMaxRows);
  // A start beyond the end falls back to the last page, aligned to the page size: with 95 rows, 40
  // a page and startrow 200, first is 94 - 94 % 40 = 80 and 15 rows follow. The inner max avoids a
  // division by zero when no rows are asked, and the outer one keeps an empty list at 0.
  if (page.first >= total) page.first = std::max(0, total - 1 - (total - 1) % std::max(1, rows));
  page.count = std::max(0, std::min(rows, total - page.first));
  // Only the presence of the key counts; its value is not read.
  page.bHuge = request.count(kSimHugeRowsKey) > 0;
  return page;
}

// The page's rows with name, code, latest, rise and change, and the ranked column when extraId is not
// one of them.
// The landscape grid's columns of the ranking beside the five base columns and the ranked one.
const int kGridCriteria[] = {kDataIdListAmplitude, kDataIdVolume,    kDataIdAmount,   kDataIdTurnoverRate,
                             kDataIdVolumeRatio,   kDataIdRiseSpeed, kDataIdDynamicPE};

// Expects rows to cover the full list, since the page's positions index into it, but reads only
// the rows on the page. The minute is used only for the grid columns, which are added when
// gridMarket is given.
std::string MarketTablesBuild(const std::vector<MarketTablesRow>& rows, const MarketTablesPage& page,
                              int total, int extraId, const std::vector<std::pair<uint16_t, int32_t>>& extras,
                              SimMarket* gridMarket = nullptr, int minute = 0) {
  CVZTableFileBuilder b(1, 0);
  // The huge figures replace only what the head reports; the rows written below stay those of the
  // real page.
  b.AddHeadInt(kDataIdTotalRows, page.bHuge ? kSimHugeTotal : total);
  b.AddHeadInt(kDataIdStartRow, page.bHuge ? kSimHugeFirstRow : page.first);
  for (const auto& e : extras) b.AddHeadInt(e.first, e.second);
  const int name = b.AddField(kFieldTypeText | kDataIdName, 24);
  const int code = b.AddField(kFieldTypeText | kDataIdCode, 16);
  const int last = b.AddField(kFieldTypeText | kDataIdPrice, 16);
  const int rise = b.AddField(kFieldTypeText | kDataIdRise, 16);
  const int change = b.AddField(kFieldTypeText | kDataIdChange, 16);
  // The latest, rise and change columns are already present, so ranking by one of them adds no
  // second copy. In that case extra is -1 and the cell is skipped in the loop.
  const bool ownColumn =
      extraId > 0 && extraId != kDataIdPrice && extraId != kDataIdRise && extraId != kDataIdChange;
  const int extra = ownColumn ? b.AddField(static_cast<uint16_t>(kFieldTypeText | extraId), 24) : -1;
  std::vector<std::pair<int, int>> grid;  // criterion, field
  // The ranked criterion already has its own column, so it is left out of the grid to avoid the
  // same id appearing twice.
  if (gridMarket)
    for (int id : kGridCriteria)
      if (id != extraId) grid.emplace_back(id, b.AddField(static_cast<uint16_t>(kFieldTypeText | id), 24));
  // Must equal the number of passes of the loop below, which writes one cell per field for each
  // row.
  b.SetRecordCount(static_cast<uint32_t>(page.count));
  for (int i = page.first; i < page.first + page.count; ++i) {
    const MarketTablesRow& r = rows[static_cast<size_t>(i)];
    // Latest, rise and change share the colour of the day's change, while the ranked column keeps
    // the colour Rank gave it.
    const uint8_t colour = SimSignColour(r.quote.Change());
    b.AddTextCell(name, U16(r.security->name), kWhitePageBlack);
    b.AddTextCell(code, U16(r.security->code), kWhitePageBlack);
    b.AddTextCell(last, U16(Fixed(r.quote.dLast)), colour);
    b.AddTextCell(rise, U16(SimSignedText(r.quote.Rise(), true)), colour);
    b.AddTextCell(change, U16(SimSignedText(r.quote.Change(), false)), colour);
    if (extra >= 0) b.AddTextCell(extra, U16(r.keyText), r.keyColour);
    for (const auto& [id, field] : grid) {
      // Rank overwrites key, text and colour, so each grid criterion works on a copy and the row's
      // own ranked figure survives.
      MarketTablesRow cell = r;
      Rank(*gridMarket, id, minute, cell);
      b.AddTextCell(field, U16(cell.keyText), cell.keyColour);
    }
  }
  const std::vector<uint8_t> file = b.Build();
  return std::string(file.begin(), file.end());
}

// Ranks the full list even when it is not sorted, because the ranked column's text comes from Rank
// too. The sort id doubles as the id of that extra column.
std::string PagedAnswer(SimMarket& market, std::vector<MarketTablesRow> rows, const SimTableRequest& request,
                        int minute, int sortId, bool sorted, bool ascending,
                        const std::vector<std::pair<uint16_t, int32_t>>& extras, bool gridColumns = false) {
  for (MarketTablesRow& r : rows) Rank(market, sortId, minute, r);
  if (sorted) SortRows(rows, ascending);
  const int total = static_cast<int>(rows.size());
  return MarketTablesBuild(rows, MarketTablesPageOf(request, total), total, sortId, extras,
                           gridColumns ? &market : nullptr, minute);
}

using Members = std::function<std::vector<const SimSecurity*>()>;

// Ranks and sorts the whole list of a kept order as the day stands at minute.
void MakeKeptOrder(SimMarket& market, SimMarket::KeptOrder& kept, int minute) {
  // The member list is asked for again at each remake, so changes in membership show up from the
  // next minute's order on.
  std::vector<MarketTablesRow> rows = RowsOf(market, kept.members(), minute);
  for (MarketTablesRow& r : rows) Rank(market, kept.nSortId, minute, r);
  SortRows(rows, kept.bAscending);
  // Only the security pointers are kept, not quotes or texts; KeptAnswer fetches those again for
  // the rows it sends.
  kept.order.clear();
  for (const MarketTablesRow& r : rows) kept.order.push_back(r.security);
  kept.nMinute = minute;
  // A new order counts as unread until a page uses it. A ranking read at minute 600 is remade
  // ahead at 601, but if nobody reads it then, SimKeepRankings passes over it at 602 and the next
  // page request makes it.
  kept.bRead = false;
}

// The stored key joins list, sort id and direction, so "rank 0" sorted by id 10 from the highest
// is kept as "rank 0 10 down", apart from its ascending twin.
SimMarket::KeptOrder& KeptOrderOf(SimMarket& market, const std::string& key, Members members, int sortId,
                                  bool ascending) {
  SimMarket::KeptOrder& kept =
      market.KeptRanking(key + " " + std::to_string(sortId) + (ascending ? " up" : " down"));
  // An entry without a member function is new. Later calls find it set and their own function is
  // ignored, so one key must always stand for the same list.
  if (!kept.members) {
    kept.members = std::move(members);
    kept.nSortId = sortId;
    kept.bAscending = ascending;
  }
  return kept;
}

Members MarketRankMembers(SimMarket& market, int marketId) {
  // The function is stored in the market and runs long after this call returns, hence marketId is
  // captured by value. The market is captured by reference and must stay at its address.
  return [&market, marketId] {
    std::vector<const SimSecurity*> inMarket;
    for (const SimSecurity* s : market.Listed())
      if (InPickerMarket(*s, marketId)) inMarket.push_back(s);
    return inMarket;
  };
}

// Shared by the ranking request and SimKeepRankings, so that the order made ahead is the very one
// the page looks up.
std::string MarketRankKey(int marketId) {
  return "rank " + std::to_string(marketId);
}

// A sorted ranking's page from the order kept for it: the whole list is ranked and sorted once a minute
// (ahead of need by SimKeepRankings, else by the first page asked after the prices moved), each page
// reads the kept order and ranks its own rows only. The bytes are those of sorting the list for every page.
std::string KeptAnswer(SimMarket& market, const std::string& key, Members members,
                       const SimTableRequest& request, int minute, int sortId, bool ascending,
                       const std::vector<std::pair<uint16_t, int32_t>>& extras, bool gridColumns = false) {
  SimMarket::KeptOrder& kept = KeptOrderOf(market, key, std::move(members), sortId, ascending);
  // Tests for a different minute, not a later one, so a clock set back also forces a new order.
  if (kept.nMinute != minute) MakeKeptOrder(market, kept, minute);
  // Has to follow MakeKeptOrder, which clears the mark; set earlier, a fresh order would look
  // unread and not be renewed ahead of need.
  kept.bRead = true;
  const int total = static_cast<int>(kept.order.size());
  const MarketTablesPage page = MarketTablesPageOf(request, total);
  std::vector<MarketTablesRow> rows;
  rows.reserve(kept.order.size());
  // Rows off the page get an empty quote and serve only to keep the positions in line with the
  // page's indices. This spares quoting the full list for each page.
  for (const SimSecurity* s : kept.order) rows.push_back(MarketTablesRow{s, {}, 0, {}, kWhitePageBlack});
  for (int i = page.first; i < page.first + page.count; ++i) {
    MarketTablesRow& r = rows[static_cast<size_t>(i)];
    r.quote = market.QuoteAt(*r.security, minute);
    // Does not reorder anything; it restores the text and colour of the ranked column, which the
    // kept order does not hold.
    Rank(market, sortId, minute, r);
  }
  return MarketTablesBuild(rows, page, total, sortId, extras, gridColumns ? &market : nullptr, minute);
}

// Returns null when the request has no stockcode or when that code is not a sector's; both callers
// turn this into a table without rows.
const SimSecurity* SectorOfRequest(SimMarket& market, const SimTableRequest& request) {
  auto code = request.find("stockcode");
  if (code == request.end()) return nullptr;
  for (const SimSecurity* s : SimSectors(market))
    if (s->code == code->second) return s;
  return nullptr;
}

// The value and text of one grid column for a row: the criteria of the rankings, and the name, code,
// change and the day's open, high and low beside them.
void GridCell(SimMarket& market, int id, int minute, MarketTablesRow& row) {
  const SimQuote& q = row.quote;
  switch (id) {
    case kDataIdName:
      // The text columns give each row the key 0, so a sort by them is decided by the tie rule of
      // SortRows alone.
      row.key = 0;
      row.keyText = row.security->name;
      row.keyColour = kWhitePageBlack;
      return;
    case kDataIdCode:
      row.key = 0;
      row.keyText = row.security->code;
      row.keyColour = kWhitePageBlack;
      return;
    // Handled here because Rank has no case for the change and would answer with the rise.
    case kDataIdChange:
      row.key = q.Change();
      row.keyText = SimSignedText(q.Change(), false);
      row.keyColour = SimSignColour(q.Change());
      return;
    case kDataIdOpen:
    case kDataIdHigh:
    case kDataIdLow: {
      const double v = id == kDataIdOpen ? q.dOpen : id == kDataIdHigh ? q.dHigh : q.dLow;
      row.key = v;
      row.keyText = Fixed(v);
      // Coloured against the previous close, so on one row the high can show a rise while the low
      // shows a fall.
      row.keyColour = ColourAgainst(v, q.dPreClose);
      return;
    }
    default:
      Rank(market, id, minute, row);
      return;
  }
}

// The ids of a "columnorder" text ("55|10|4|"); pieces that are no id are left out.
std::vector<int> ColumnIds(const std::string& text) {
  std::vector<int> ids;
  size_t from = 0;
  // The equal sign admits the empty piece after a closing bar: in "55|10|4|" the last pass starts
  // at 8, the text's length, finds no further bar and ends the loop. An empty text likewise makes
  // one pass and yields no ids.
  while (from <= text.size()) {
    const size_t bar = text.find('|', from);
    const std::string piece = text.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
    char* end = nullptr;
    const long id = std::strtol(piece.c_str(), &end, 10);
    // The piece must parse to its last character, so "10x" is dropped and not read as 10. The
    // upper bound keeps the id within the 16 bits it is cast to as a field id. Repeated ids are
    // kept and give repeated columns.
    if (!piece.empty() && end && *end == '\0' && id > 0 && id < 65536) ids.push_back(static_cast<int>(id));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  return ids;
}

// The self-selected grid: the asked columns in their order, sorted by sortid and sortorder (1 ascending)
// or in the user's order for sort id -1.
std::string CodesGridAnswer(SimMarket& market, std::vector<MarketTablesRow> rows,
                            const SimTableRequest& request, int minute) {
  // Throws if the key is absent, so the caller must check for "columnorder" first, as
  // BuildSimCodesTableAnswer does.
  const std::vector<int> ids = ColumnIds(request.at("columnorder"));
  const int sortId = SimTableInt(request, "sortid", -1);
  const int order = SimTableInt(request, "sortorder", 0) == 1 ? 1 : 0;
  if (sortId != -1) {
    // The full list gets its key before the page is cut, since the sort decides which rows fall on
    // the page.
    for (MarketTablesRow& r : rows) GridCell(market, sortId, minute, r);
    SortRows(rows, order == 1);
  }
  const int total = static_cast<int>(rows.size());
  const MarketTablesPage page = MarketTablesPageOf(request, total);
  CVZTableFileBuilder b(1, 0);
  b.AddHeadInt(kDataIdTotalRows, page.bHuge ? kSimHugeTotal : total);
  b.AddHeadInt(kDataIdStartRow, page.bHuge ? kSimHugeFirstRow : page.first);
  // In the user's own order the head names no sort column at all.
  if (sortId != -1) {
    b.AddHeadInt(kDataIdSortColumn, sortId);
    // The answer's order flag is the reverse of the request's: a request for ascending, 1, is
    // reported as 0, and descending as 1. The market ranking reports it the same way.
    b.AddHeadInt(kDataIdSortOrder, 1 - order);
  }
  std::vector<int> fields;
  // fields[c] belongs to ids[c]; the cell loop relies on the two lists staying parallel.
  for (int id : ids) fields.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeText | id), 24));
  b.SetRecordCount(static_cast<uint32_t>(page.count));
  for (int i = page.first; i < page.first + page.count; ++i) {
    for (size_t c = 0; c < ids.size(); ++c) {
      MarketTablesRow cell = rows[static_cast<size_t>(i)];
      GridCell(market, ids[c], minute, cell);
      b.AddTextCell(fields[c], U16(cell.keyText), cell.keyColour);
    }
  }
  const std::vector<uint8_t> file = b.Build();
  return std::string(file.begin(), file.end());
}

}  // namespace

// A missing, empty or partly numeric value such as "12a" gives the fallback, so callers need not
// tell these cases apart. Negative numbers pass through and are for the caller to limit.
int SimTableInt(const SimTableRequest& request, const char* key, int fallback) {
  auto found = request.find(key);
  if (found == request.end() || found->second.empty()) return fallback;
  char* end = nullptr;
  const long value = std::strtol(found->second.c_str(), &end, 10);
  return end && *end == '\0' ? static_cast<int>(value) : fallback;
}

std::string BuildSimCodesTableAnswer(SimMarket& market, const std::vector<std::string>& codes,
                                     const SimTableRequest& request, int minute) {
  std::vector<const SimSecurity*> securities;
  // Stores the address of what the market returns, so Security must hand out a reference to a
  // lasting object. Order and duplicates of the codes carry over into the rows.
  for (const std::string& code : codes) securities.push_back(&market.Security(code));
  if (request.count("columnorder"))
    return CodesGridAnswer(market, RowsOf(market, securities, minute), request, minute);
  // Rise serves as the ranked figure only because it is a base column, so no extra column is
  // added; the codes stay in the order given.
  return PagedAnswer(market, RowsOf(market, securities, minute), request, minute, kDataIdRise, false, false,
                     {});
}

// Has to stay in step with the cases of BuildSimMarketTableAnswer, which returns an empty string
// for an id it does not handle.
bool IsSimMarketTable(long requestId) {
  return IsSimDDETable(requestId) || requestId == kRequestIdIndexList || requestId == kRequestIdMarketRank ||
         requestId == kRequestIdSectorRank || requestId == kRequestIdSectorHead ||
         requestId == kRequestIdSectorStocks || IsSimMarketList(requestId);
}

std::string BuildSimMarketTableAnswer(SimMarket& market, long requestId, const SimTableRequest& request,
                                      int minute) {
  if (IsSimDDETable(requestId)) return BuildSimDDETableAnswer(market, requestId, request, minute);
  switch (requestId) {
    case kRequestIdIndexList: {
      // Indices appear in the market's listing order, less the Shanghai twins.
      std::vector<const SimSecurity*> indices;
      for (const SimSecurity* s : market.Listed())
        if (s->bIndex && !IsTwinOfListed(market, *s)) indices.push_back(s);
      return PagedAnswer(market, RowsOf(market, indices, minute), request, minute, kDataIdRise, false, false,
                         {});
    }
    case kRequestIdMarketRank: {
      const int marketId = SimTableInt(request, "marketid", 0);
      const int sortId = SimTableInt(request, "sortid", kDataIdRise);
      const int order = SimTableInt(request, "sortorder", 0) == 1 ? 1 : 0;
      // Without parameters this is market 0 by rise, highest first, which is the order
      // SimKeepRankings always prepares. It is the one request here that asks for the landscape
      // grid's columns.
      return KeptAnswer(market, MarketRankKey(marketId), MarketRankMembers(market, marketId), request, minute,
                        sortId, order == 1, {{kDataIdSortColumn, sortId}, {kDataIdSortOrder, 1 - order}},
                        true);
    }
    case kRequestIdSectorRank:
      return KeptAnswer(market, "sectors", [&market] { return SimSectors(market); }, request, minute,
                        kDataIdRise, false, {});
    case kRequestIdSectorHead: {
      const SimSecurity* sector = SectorOfRequest(market, request);
      std::vector<const SimSecurity*> one;
      if (sector) one.push_back(sector);
      // An empty request is passed in place of the caller's, so a startrow or rowcount sent along
      // cannot affect the single row; an unknown sector gives a table with no rows, not an empty
      // string.
      return PagedAnswer(market, RowsOf(market, one, minute), SimTableRequest{}, minute, kDataIdRise, false,
                         false, {});
    }
    case kRequestIdSectorStocks: {
      const SimSecurity* sector = SectorOfRequest(market, request);
      // The sector pointer is captured by value because the function is kept beyond this request.
      // A null sector yields an empty list, kept under a key without a code and so apart from the
      // real sectors.
      const auto members = [&market, sector] {
        return sector ? SimSectorMembers(market, *sector) : std::vector<const SimSecurity*>();
      };
      return KeptAnswer(market, "sector " + (sector ? sector->code : std::string()), members, request, minute,
                        kDataIdRise, false, {});
    }
    default:
      return IsSimMarketList(requestId) ? BuildSimMarketListAnswer(market, requestId, request, minute)
                                        : std::string();
  }
}

void SimKeepRankings(SimMarket& market, int minute) {
  // The first order is made every minute whether read or not: under the tests' quickened clock the minute
  // turns between a start and the ranking page's first page.
  KeptOrderOf(market, MarketRankKey(0), MarketRankMembers(market, 0), kDataIdRise, false).bRead = true;
  // Orders already at this minute are skipped, so a repeated call within the minute does no
  // further sorting. Those unread since their last making are left stale until a page asks for
  // them, which limits the work to rankings in use.
  for (auto& [key, kept] : market.KeptRankings())
    if (kept.nMinute != minute && kept.bRead && kept.members) MakeKeptOrder(market, kept, minute);
}

}  // namespace vzsim
