#include "services/stock_search.h"

#include <QString>

#include <string>

#include "kit/bridges.h"

namespace {

constexpr char kColumns[] = "SELECT name,code,pinyin FROM stocklist WHERE ";
constexpr char kGroup[] = " GROUP BY code ORDER BY ";
constexpr char kOrderByMarket[] = "frequency DESC , market_order DESC, market ASC";
constexpr char kOrderByPinyin[] = "frequency DESC , pinyin ASC ";
constexpr char kHistory[] = "frequency > 0";
constexpr char kOrderByFrequency[] = "frequency DESC";
constexpr char kShareTransferCodes[] = "code LIKE '43%' and ";
constexpr unsigned short kFirstWideUnit = 0x100;

bool IsDigit(unsigned short unit) {
  return unit >= '0' && unit <= '9';
}

// Whether a code of digits (or an index code "1A" and digits) can contain the lowered text: only digits,
// the "a" of those index codes and LIKE's wildcards match one.
bool DigitsCanContain(const CVZString16& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    const unsigned short unit = text.GetAt(i);
    if (!IsDigit(unit) && unit != 'a' && unit != '%' && unit != '_') return false;
  }
  return true;
}

void AddValue(VZStockSearchQuery& query, const QString& value) {
  query.m_aValues.Add(CopyNSStringToNewVZString(value));
}

}  // namespace

int VZBuildStockSearch(const CVZString16& typed, VZStockSearchForm form, bool codesAreDigits,
                       VZStockSearchQuery& query) {
  query.m_aValues.DestroyAll();
  query.m_strSql.Empty();
  std::string sql = kColumns;
  const char* order = kOrderByMarket;
  if (typed.GetLength() == 0) {
    if (form != VZStockSearchForm::kSearchPage) return 0;
    sql += kHistory;
    order = kOrderByFrequency;
  } else {
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(typed.Ptr()), typed.GetLength()).toLower();
    CVZString16 lowered;
    CopyNSStringToVZString(text, lowered);
    const unsigned short first = lowered.GetAt(0);
    AddValue(query, text + QLatin1Char('%'));
    const bool share = form == VZStockSearchForm::kShareTransfer;
    if (share) sql += kShareTransferCodes;
    if (first >= kFirstWideUnit) {
      sql += "name LIKE ?1";
    } else if (IsDigit(first)) {
      if (form == VZStockSearchForm::kSearchPage) {
        sql += "code LIKE ?1";
      } else {
        sql += share ? "(code LIKE ?1 or pinyin LIKE ?1)" : "code LIKE ?1 or pinyin LIKE ?1";
      }
    } else {
      order = kOrderByPinyin;
      if (codesAreDigits && !DigitsCanContain(lowered)) {
        sql += "pinyin LIKE ?1";
      } else {
        AddValue(query, QLatin1Char('%') + text + QLatin1Char('%'));
        sql += share ? "(pinyin LIKE ?1 or code LIKE ?2)" : "pinyin LIKE ?1 or code LIKE ?2";
      }
    }
  }
  sql += kGroup;
  sql += order;
  sql += " limit " + std::to_string(kStockSearchRows) + ";";
  query.m_strSql = sql.c_str();
  return 1;
}
