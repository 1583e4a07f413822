#include "services/stock_search_index.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <string_view>

#include "kit/vz_database.h"
#include "services/sql_query_data.h"

namespace {

using Match = VZStockSearchPlan::Match;

constexpr char kRowsSql[] =
    "select rowid, code, name, pinyin, market, frequency, market_order, name is null, pinyin is null, "
    "market is null from stocklist;";
// Values whose order or matching in SQL differs from comparing their texts and numbers here.
constexpr char kOtherTypesSql[] =
    "select count(*) from stocklist where typeof(code) != 'text' or typeof(frequency) != 'integer' or "
    "typeof(market_order) != 'integer' or typeof(name) not in ('text', 'null') or "
    "typeof(pinyin) not in ('text', 'null') or typeof(market) not in ('text', 'null');";
constexpr char kShareTransferPrefix[] = "43";
// A walk in rank order reads about rows x codes / matches codes; ranking the matches reads them all.
constexpr int64_t kRankWalkFactor = kStockSearchRows;

std::string Lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string Text8(CVZStatement& statement, int col) {
  CVZString8 text;
  if (!statement.GetRecordContextOnCol(col, text) || !text.Ptr()) return std::string();
  return std::string(text.Ptr(), static_cast<size_t>(text.GetLength()));
}

int64_t Int64(CVZStatement& statement, int col) {
  int64_t value = 0;
  statement.GetRecordInt64ValueOnCol(col, value);
  return value;
}

// The first of the sorted keys that starts with prefix; the matches follow it.
template <class Key>
std::vector<int>::const_iterator FirstWithPrefix(const std::vector<int>& sorted, const std::string& prefix,
                                                 Key key) {
  return std::lower_bound(sorted.begin(), sorted.end(), prefix,
                          [&key](int item, const std::string& p) { return key(item) < p; });
}

}  // namespace

// The ten best groups so far, by rank; each group offered once.
class VZStockSearchIndex::TopRows {
 public:
  void Offer(uint32_t rank, int row) {
    if (m_count == kStockSearchRows && rank >= m_items[m_count - 1].rank) return;
    int at = m_count < kStockSearchRows ? m_count++ : m_count - 1;
    while (at > 0 && m_items[at - 1].rank > rank) {
      m_items[at] = m_items[at - 1];
      --at;
    }
    m_items[at] = {rank, row};
  }
  int Count() const { return m_count; }
  int Row(int i) const { return m_items[i].row; }
  // No rank at or above this can enter any more.
  uint32_t Bar() const { return m_count == kStockSearchRows ? m_items[m_count - 1].rank : UINT32_MAX; }

 private:
  struct Item {
    uint32_t rank;
    int row;
  };
  std::array<Item, kStockSearchRows> m_items{};
  int m_count = 0;
};

std::unique_ptr<VZStockSearchIndex> VZStockSearchIndex::Build(CVZDatabase& db) {
  CVZStatement check;
  check.InitWithDatabase(&db);
  int64_t others = 1;
  if (!check.Query(kOtherTypesSql) || check.NextResult() != kVZSqlRow ||
      !check.GetRecordInt64ValueOnCol(0, others) || others != 0)
    return nullptr;
  CVZStatement statement;
  statement.InitWithDatabase(&db);
  if (!statement.Query(kRowsSql)) return nullptr;
  auto index = std::unique_ptr<VZStockSearchIndex>(new VZStockSearchIndex);
  std::vector<std::string> codes, markets, pinyins;
  std::vector<bool> marketNull;
  std::vector<int64_t> frequency, marketOrder;
  while (statement.NextResult() == kVZSqlRow) {
    Row row;
    row.rowid = Int64(statement, 0);
    codes.push_back(Text8(statement, 1));
    row.name = Lowered(Text8(statement, 2));
    pinyins.push_back(Text8(statement, 3));
    row.pinyin = Lowered(pinyins.back());
    markets.push_back(Text8(statement, 4));
    frequency.push_back(Int64(statement, 5));
    marketOrder.push_back(Int64(statement, 6));
    row.nameNull = Int64(statement, 7) != 0;
    row.pinyinNull = Int64(statement, 8) != 0;
    marketNull.push_back(Int64(statement, 9) != 0);
    statement.GetRecordContextOnCol(1, row.shownCode);
    statement.GetRecordContextOnCol(2, row.shownName);  // NULL stays an empty cell
    statement.GetRecordContextOnCol(3, row.shownPinyin);
    const CVZString16* shown[] = {&row.shownName, &row.shownCode, &row.shownPinyin};
    for (int c = 0; c < 3; ++c) row.shownLengths[c] = shown[c]->Ptr() ? shown[c]->GetLength() : 0;
    index->m_rows.push_back(std::move(row));
  }
  // Rows by rowid, so the first row of a group is its lowest rowid.
  std::vector<int> order(index->m_rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (codes[a] != codes[b]) return codes[a] < codes[b];
    return index->m_rows[a].rowid < index->m_rows[b].rowid;
  });
  std::vector<Row> rows;
  auto permute = [&order](auto& values) {
    std::remove_reference_t<decltype(values)> sorted;
    for (int i : order) sorted.push_back(std::move(values[i]));
    values = std::move(sorted);
  };
  permute(index->m_rows);
  permute(codes);
  permute(markets);
  permute(marketNull);
  permute(frequency);
  permute(marketOrder);
  permute(pinyins);
  for (size_t r = 0; r < index->m_rows.size(); ++r) {
    if (index->m_groups.empty() || index->m_groups.back().code != codes[r]) {
      Group group;
      group.code = codes[r];
      group.lowered = Lowered(codes[r]);
      group.firstRow = static_cast<int>(r);
      group.share = StartsWith(group.lowered, kShareTransferPrefix);
      index->m_groups.push_back(std::move(group));
    }
    index->m_rows[r].group = static_cast<int>(index->m_groups.size()) - 1;
    index->m_groups.back().endRow = static_cast<int>(r) + 1;
  }
  index->Rank(markets, marketNull, frequency, marketOrder, pinyins);
  index->SortKeys();
  return index;
}

// Ranks follow the query's ORDER BY; equal keys fall back to the code, as the grouped rows come out by
// code and SQLite's sort with a limit keeps equal rows in the order they came.
void VZStockSearchIndex::Rank(const std::vector<std::string>& markets, const std::vector<bool>& marketNull,
                              const std::vector<int64_t>& frequency, const std::vector<int64_t>& marketOrder,
                              const std::vector<std::string>& pinyins) {
  std::vector<int> order(m_rows.size());
  std::iota(order.begin(), order.end(), 0);
  // Rows are in code order already, so a stable sort keeps the code as the last key.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (frequency[a] != frequency[b]) return frequency[a] > frequency[b];
    if (marketOrder[a] != marketOrder[b]) return marketOrder[a] > marketOrder[b];
    if (marketNull[a] != marketNull[b]) return static_cast<bool>(marketNull[a]);  // NULL first
    return markets[a] < markets[b];
  });
  for (size_t i = 0; i < order.size(); ++i) m_rows[order[i]].marketRank = static_cast<uint32_t>(i);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (frequency[a] != frequency[b]) return frequency[a] > frequency[b];
    if (m_rows[a].pinyinNull != m_rows[b].pinyinNull) return m_rows[a].pinyinNull;
    return pinyins[a] < pinyins[b];
  });
  for (size_t i = 0; i < order.size(); ++i) m_rows[order[i]].pinyinRank = static_cast<uint32_t>(i);
  m_rowsByMarketRank.resize(m_rows.size());
  m_rowsByPinyinRank.resize(m_rows.size());
  for (size_t r = 0; r < m_rows.size(); ++r) {
    m_rowsByMarketRank[m_rows[r].marketRank] = static_cast<int>(r);
    m_rowsByPinyinRank[m_rows[r].pinyinRank] = static_cast<int>(r);
  }
}

void VZStockSearchIndex::SortKeys() {
  // Codes by the rank of the row a code match shows (its lowest rowid).
  m_byMarketRank.resize(m_groups.size());
  std::iota(m_byMarketRank.begin(), m_byMarketRank.end(), 0);
  std::sort(m_byMarketRank.begin(), m_byMarketRank.end(), [this](int a, int b) {
    return m_rows[m_groups[a].firstRow].marketRank < m_rows[m_groups[b].firstRow].marketRank;
  });
  m_byLoweredCode.resize(m_groups.size());
  std::iota(m_byLoweredCode.begin(), m_byLoweredCode.end(), 0);
  std::stable_sort(m_byLoweredCode.begin(), m_byLoweredCode.end(),
                   [this](int a, int b) { return m_groups[a].lowered < m_groups[b].lowered; });
  // NULL never matches LIKE; the rest as the NOCASE index reads them: lowered text, then rowid.
  auto byText = [this](std::vector<int>& out, auto text, auto isNull) {
    for (size_t r = 0; r < m_rows.size(); ++r) {
      if (!isNull(m_rows[r])) out.push_back(static_cast<int>(r));
    }
    std::sort(out.begin(), out.end(), [&](int a, int b) {
      const int c = text(m_rows[a]).compare(text(m_rows[b]));
      return c != 0 ? c < 0 : m_rows[a].rowid < m_rows[b].rowid;
    });
  };
  byText(
      m_byPinyin, [](const Row& r) -> const std::string& { return r.pinyin; },
      [](const Row& r) { return r.pinyinNull; });
  byText(
      m_byName, [](const Row& r) -> const std::string& { return r.name; },
      [](const Row& r) { return r.nameNull; });
}

bool VZStockSearchIndex::GroupMatches(const VZStockSearchPlan& plan, const Group& group,
                                      const std::string& typed) const {
  if (plan.share && !group.share) return false;
  switch (plan.match) {
    case Match::kCode:
    case Match::kCodeOrPinyin:
      return StartsWith(group.lowered, typed);
    case Match::kPinyinOrCodeContains:
      return group.lowered.find(typed) != std::string::npos;
    default:
      return false;
  }
}

// Codes that match: every row of the code does, and the lowest rowid is read first.
void VZStockSearchIndex::OfferGroupMatches(const VZStockSearchPlan& plan, const std::string& typed,
                                           TopRows& top) const {
  auto offer = [&](const Group& group) {
    const Row& row = m_rows[group.firstRow];
    top.Offer(plan.ByPinyin() ? row.pinyinRank : row.marketRank, group.firstRow);
  };
  if (plan.match == Match::kPinyinOrCodeContains) {
    for (const Group& group : m_groups) {
      if (GroupMatches(plan, group, typed)) offer(group);
    }
    return;
  }
  if (plan.match != Match::kCode && plan.match != Match::kCodeOrPinyin) return;
  auto key = [this](int g) -> const std::string& { return m_groups[g].lowered; };
  const auto first = FirstWithPrefix(m_byLoweredCode, typed, key);
  const auto end =
      std::upper_bound(first, m_byLoweredCode.cend(), typed, [this, &typed](const std::string&, int g) {
        return m_groups[g].lowered.compare(0, typed.size(), typed) > 0;
      });
  const int64_t matched = end - first;
  // Many codes match (a short prefix): the best codes are found sooner walking all codes best first and
  // stopping at the tenth match than by ranking every match.
  if (matched * matched > kRankWalkFactor * static_cast<int64_t>(m_groups.size())) {
    int found = 0;
    for (auto it = m_byMarketRank.cbegin(); it != m_byMarketRank.cend() && found < kStockSearchRows; ++it) {
      const Group& group = m_groups[*it];
      if (StartsWith(group.lowered, typed) && (!plan.share || group.share)) {
        offer(group);
        ++found;
      }
    }
    return;
  }
  for (auto it = first; it != end; ++it) {
    const Group& group = m_groups[*it];
    if (!plan.share || group.share) offer(group);
  }
}

// Rows that match by pinyin or name, for codes not matched as a whole. The row shown for a code is the first
// the plan's index gives, or the lowest rowid where the plan reads the code index.
void VZStockSearchIndex::OfferRowMatches(const VZStockSearchPlan& plan, const std::string& typed,
                                         TopRows& top) const {
  const bool byName = plan.match == Match::kName;
  if (!byName && plan.match != Match::kPinyin && plan.match != Match::kCodeOrPinyin &&
      plan.match != Match::kPinyinOrCodeContains)
    return;
  const bool lowestRowid = plan.match == Match::kPinyinOrCodeContains ||
                           (plan.share && !byName && plan.match == Match::kCodeOrPinyin);
  // Per thread, so searches on several threads share nothing; a stamp marks this search's entries.
  thread_local std::vector<uint32_t> seen;
  thread_local std::vector<int> best;
  thread_local std::vector<int> touched;
  thread_local uint32_t stamp = 0;
  if (seen.size() < m_groups.size() || ++stamp == 0) {
    seen.assign(std::max(seen.size(), m_groups.size()), 0);
    best.resize(seen.size());
    stamp = 1;
  }
  touched.clear();
  const std::vector<int>& sorted = byName ? m_byName : m_byPinyin;
  auto key = [this, byName](int r) -> const std::string& {
    return byName ? m_rows[r].name : m_rows[r].pinyin;
  };
  const auto firstMatch = FirstWithPrefix(sorted, typed, key);
  const auto endMatch = std::upper_bound(firstMatch, sorted.cend(), typed, [&](const std::string&, int r) {
    return key(r).compare(0, typed.size(), typed) > 0;
  });
  const int64_t matched = endMatch - firstMatch;
  // Ordered by pinyin, the ranks follow the pinyin range itself: the walk would pass every row before it.
  if (!plan.ByPinyin() && matched * matched > kRankWalkFactor * static_cast<int64_t>(m_rows.size())) {
    WalkRowsByRank(plan, typed, lowestRowid, seen, stamp, top);
    return;
  }
  for (auto it = firstMatch; it != endMatch; ++it) {
    const Row& row = m_rows[*it];
    const Group& group = m_groups[row.group];
    if ((plan.share && !group.share) || GroupMatches(plan, group, typed)) continue;
    if (seen[row.group] != stamp) {
      seen[row.group] = stamp;
      best[row.group] = *it;
      touched.push_back(row.group);
    } else if (lowestRowid && row.rowid < m_rows[best[row.group]].rowid) {
      best[row.group] = *it;
    }
  }
  for (int g : touched) {
    const Row& row = m_rows[best[g]];
    top.Offer(plan.ByPinyin() ? row.pinyinRank : row.marketRank, best[g]);
  }
}

bool VZStockSearchIndex::RowMatches(const Row& row, bool byName, const std::string& typed) const {
  if (byName) return !row.nameNull && StartsWith(row.name, typed);
  return !row.pinyinNull && StartsWith(row.pinyin, typed);
}

// The row the query shows for a code matched by pinyin or name: the first matching row of the plan's index
// (lowered text, then rowid), or the one of lowest rowid.
int VZStockSearchIndex::Representative(const Group& group, bool byName, bool lowestRowid,
                                       const std::string& typed) const {
  int best = -1;
  for (int r = group.firstRow; r < group.endRow; ++r) {
    const Row& row = m_rows[r];
    if (!RowMatches(row, byName, typed)) continue;
    if (best < 0) {
      best = r;
      continue;
    }
    const Row& kept = m_rows[best];
    const int c = lowestRowid ? 0 : (byName ? row.name.compare(kept.name) : row.pinyin.compare(kept.pinyin));
    if (c < 0 || (c == 0 && row.rowid < kept.rowid)) best = r;
  }
  return best;
}

// Many rows match (a short text): rows best first, each code's shown row offered at its first match, until
// no later row could enter (a code's shown row ranks no better than its best matching row).
void VZStockSearchIndex::WalkRowsByRank(const VZStockSearchPlan& plan, const std::string& typed,
                                        bool lowestRowid, std::vector<uint32_t>& seen, uint32_t stamp,
                                        TopRows& top) const {
  const bool byName = plan.match == Match::kName;
  const std::vector<int>& byRank = plan.ByPinyin() ? m_rowsByPinyinRank : m_rowsByMarketRank;
  for (size_t rank = 0; rank < byRank.size() && rank < top.Bar(); ++rank) {
    const Row& row = m_rows[byRank[rank]];
    if (!RowMatches(row, byName, typed) || seen[row.group] == stamp) continue;
    seen[row.group] = stamp;
    const Group& group = m_groups[row.group];
    if ((plan.share && !group.share) || GroupMatches(plan, group, typed)) continue;
    const int shown = Representative(group, byName, lowestRowid, typed);
    const Row& chosen = m_rows[shown];
    top.Offer(plan.ByPinyin() ? chosen.pinyinRank : chosen.marketRank, shown);
  }
}

void VZStockSearchIndex::Fill(const TopRows& top, CSqlQueryData& result) const {
  result.RemoveAll();
  if (top.Count() == 0) return;
  static const CVZString16 names[] = {CVZString16(VZU16(u"name"), 4), CVZString16(VZU16(u"code"), 4),
                                      CVZString16(VZU16(u"pinyin"), 6)};
  constexpr int kNameUnits = 4 + 4 + 6;
  result.ReserveNames(3, kNameUnits);
  for (const CVZString16& name : names) result.AddFieldName(&name);
  // Room for names, codes and pinyin of ordinary lengths; a longer row grows the buffer once.
  constexpr int kUnitsPerRow = 24;
  result.Reserve(top.Count(), 3 * top.Count(), kUnitsPerRow * top.Count());
  for (int i = 0; i < top.Count(); ++i) {
    const Row& row = m_rows[top.Row(i)];
    const unsigned short* cells[] = {row.shownName.Ptr(), row.shownCode.Ptr(), row.shownPinyin.Ptr()};
    result.AddQueryDataOne(cells, row.shownLengths, 3);
  }
}

int VZStockSearchIndex::Search(const VZStockSearchPlan& plan, CSqlQueryData& result, int& rows) const {
  if (!plan.literal || plan.match == Match::kNone || plan.match == Match::kHistory) return 0;
  TopRows top;
  OfferGroupMatches(plan, plan.lowered, top);
  OfferRowMatches(plan, plan.lowered, top);
  Fill(top, result);
  rows = top.Count();
  return 1;
}
