// The stock search answered from memory: the rows of "stocklist" read once, kept sorted by lowered code,
// pinyin and name, so a typed text finds its candidates by binary search instead of SQLite reading the
// list, grouping and sorting it for every key. It gives exactly the rows of the search's query
// (stock_search.h): the row SQLite shows for a code is the first matching row in the order of the index its
// plan reads (lowest rowid for a code match, else by lowered pinyin or name, then rowid), and ties of the
// order fall back to the code, the order in which the grouped rows come out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/vz_string.h"
#include "services/stock_search.h"

class CSqlQueryData;
class CVZDatabase;

class VZStockSearchIndex {
 public:
  // Reads the list from db; null when it cannot be read or holds values whose SQL order this index does
  // not copy (a frequency or market order that is not an integer, a text column that is not text).
  static std::unique_ptr<VZStockSearchIndex> Build(CVZDatabase& db);

  // Fills result as the search's query would for plan; 0 when the plan is not one this index answers
  // (the search history, wildcards typed), result untouched.
  int Search(const VZStockSearchPlan& plan, CSqlQueryData& result, int& rows) const;

  int RowCount() const { return static_cast<int>(m_rows.size()); }

 private:
  struct Row {
    int64_t rowid = 0;
    int group = 0;
    uint32_t marketRank = 0;  // place in "frequency DESC, market_order DESC, market ASC, code"
    uint32_t pinyinRank = 0;  // place in "frequency DESC, pinyin ASC, code"
    std::string name;         // lowered A-Z, UTF-8
    std::string pinyin;
    bool nameNull = false;
    bool pinyinNull = false;
    CVZString16 shownName;  // the cells as the query gives them
    CVZString16 shownCode;
    CVZString16 shownPinyin;
    int shownLengths[3] = {};  // of name, code and pinyin, measured once
  };
  struct Group {
    std::string code;     // as stored
    std::string lowered;  // lowered A-Z
    int firstRow = 0;     // the lowest rowid
    int endRow = 0;       // one past the code's last row
    bool share = false;   // "43..."
  };
  class TopRows;

  void Rank(const std::vector<std::string>& markets, const std::vector<bool>& marketNull,
            const std::vector<int64_t>& frequency, const std::vector<int64_t>& marketOrder,
            const std::vector<std::string>& pinyins);
  void SortKeys();
  void OfferGroupMatches(const VZStockSearchPlan& plan, const std::string& typed, TopRows& top) const;
  void OfferRowMatches(const VZStockSearchPlan& plan, const std::string& typed, TopRows& top) const;
  bool GroupMatches(const VZStockSearchPlan& plan, const Group& group, const std::string& typed) const;
  bool RowMatches(const Row& row, bool byName, const std::string& typed) const;
  int Representative(const Group& group, bool byName, bool lowestRowid, const std::string& typed) const;
  void WalkRowsByRank(const VZStockSearchPlan& plan, const std::string& typed, bool lowestRowid,
                      std::vector<uint32_t>& seen, uint32_t stamp, TopRows& top) const;
  void Fill(const TopRows& top, CSqlQueryData& result) const;

  std::vector<Row> m_rows;              // by rowid
  std::vector<Group> m_groups;          // by code as stored (SQLite's binary order)
  std::vector<int> m_byLoweredCode;     // group numbers
  std::vector<int> m_byMarketRank;      // group numbers by their first row's market rank
  std::vector<int> m_rowsByMarketRank;  // row numbers by market rank
  std::vector<int> m_rowsByPinyinRank;  // row numbers by pinyin rank
  std::vector<int> m_byPinyin;          // row numbers by lowered pinyin, then rowid (the NOCASE index)
  std::vector<int> m_byName;            // row numbers by lowered name, then rowid
};
