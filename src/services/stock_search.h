// The local stock search: the query a search page runs on "stocklist" for a typed text, with the typed text
// bound as a parameter (never written into the SQL). A Chinese text matches names by prefix, digits match
// codes (and, in the trading forms, pinyin) by prefix, anything else matches pinyin by prefix or codes that
// contain it; one row per code, at most 10. A text that no code can contain skips that "contains" test,
// which SQLite can only answer by reading every row.
#pragma once

#include <string>

#include "kit/vz_containers.h"
#include "kit/vz_string.h"

constexpr int kStockSearchRows = 10;

enum class VZStockSearchForm {
  kSearchPage,     // the stock search page: digits match codes only
  kTrading,        // the trading code lookups: digits match codes or pinyin
  kShareTransfer,  // as trading, among the codes that start with "43"
};

struct VZStockSearchQuery {
  CVZString8 m_strSql;                 // "?1"... stand for the values, in order
  CVZArrayPtr<CVZString16> m_aValues;  // owned
  // What it was built from, so that the search index can answer it (CDataBaseService::RunStockSearch).
  CVZString16 m_strTyped;
  VZStockSearchForm m_eForm = VZStockSearchForm::kSearchPage;
  bool m_bCodesAreDigits = false;
  ~VZStockSearchQuery() { m_aValues.DestroyAll(); }
};

// What the query for a typed text tests, as VZBuildStockSearch writes it.
struct VZStockSearchPlan {
  enum class Match {
    kNone,                  // no query (an empty text outside the search page)
    kHistory,               // frequency > 0
    kName,                  // name LIKE text%
    kCode,                  // code LIKE text%
    kCodeOrPinyin,          // code LIKE text% or pinyin LIKE text%
    kPinyin,                // pinyin LIKE text%
    kPinyinOrCodeContains,  // pinyin LIKE text% or code LIKE %text%
  };
  Match match = Match::kNone;
  bool share = false;    // and code LIKE '43%'
  std::string lowered;   // the lowered text, UTF-8
  bool literal = false;  // no LIKE wildcard and valid UTF-16: LIKE compares it byte for byte
  // Ordered by pinyin (frequency DESC, pinyin ASC) rather than by market.
  bool ByPinyin() const { return match == Match::kPinyin || match == Match::kPinyinOrCodeContains; }
};

VZStockSearchPlan VZPlanStockSearch(const CVZString16& typed, VZStockSearchForm form, bool codesAreDigits);

// The query for typed (the search history for an empty text on the search page); 0 and no query for an
// empty text in the other forms. codesAreDigits: every code of the list is made of digits only,
// or is an index code "1A" and four digits.
int VZBuildStockSearch(const CVZString16& typed, VZStockSearchForm form, bool codesAreDigits,
                       VZStockSearchQuery& query);
