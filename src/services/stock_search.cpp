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

QString LoweredText(const CVZString16& typed) {
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(typed.Ptr()), typed.GetLength()).toLower();
}

}  // namespace

VZStockSearchPlan VZPlanStockSearch(const CVZString16& typed, VZStockSearchForm form, bool codesAreDigits) {
  using Match = VZStockSearchPlan::Match;
  VZStockSearchPlan plan;
  if (typed.GetLength() == 0) {
    plan.match = form == VZStockSearchForm::kSearchPage ? Match::kHistory : Match::kNone;
    return plan;
  }
  const QString text = LoweredText(typed);
  CVZString16 lowered;
  CopyNSStringToVZString(text, lowered);
  plan.lowered = text.toStdString();
  plan.literal = !text.contains(QLatin1Char('%')) && !text.contains(QLatin1Char('_')) &&
                 QString::fromStdString(plan.lowered) == text;
  plan.share = form == VZStockSearchForm::kShareTransfer;
  const unsigned short first = lowered.GetAt(0);
  if (first >= kFirstWideUnit) {
    plan.match = Match::kName;
  } else if (IsDigit(first)) {
    plan.match = form == VZStockSearchForm::kSearchPage ? Match::kCode : Match::kCodeOrPinyin;
  } else {
    plan.match = codesAreDigits && !DigitsCanContain(lowered) ? Match::kPinyin : Match::kPinyinOrCodeContains;
  }
  return plan;
}

int VZBuildStockSearch(const CVZString16& typed, VZStockSearchForm form, bool codesAreDigits,
                       VZStockSearchQuery& query) {
  using Match = VZStockSearchPlan::Match;
  query.m_aValues.DestroyAll();
  query.m_strSql.Empty();
  query.m_strTyped = typed;
  query.m_eForm = form;
  query.m_bCodesAreDigits = codesAreDigits;
  const VZStockSearchPlan plan = VZPlanStockSearch(typed, form, codesAreDigits);
  if (plan.match == Match::kNone) return 0;
  std::string sql = kColumns;
  const char* order = plan.ByPinyin() ? kOrderByPinyin : kOrderByMarket;
  // Not from plan.lowered: a text that is not valid UTF-16 goes in as typed.
  const QString text = LoweredText(typed);
  if (plan.match == Match::kHistory) {
    sql += kHistory;
    order = kOrderByFrequency;
  } else {
    AddValue(query, text + QLatin1Char('%'));
    if (plan.share) sql += kShareTransferCodes;
  }
  const bool share = plan.share;
  switch (plan.match) {
    case Match::kName:
      sql += "name LIKE ?1";
      break;
    case Match::kCode:
      sql += "code LIKE ?1";
      break;
    case Match::kCodeOrPinyin:
      sql += share ? "(code LIKE ?1 or pinyin LIKE ?1)" : "code LIKE ?1 or pinyin LIKE ?1";
      break;
    case Match::kPinyin:
      sql += "pinyin LIKE ?1";
      break;
    case Match::kPinyinOrCodeContains:
      AddValue(query, QLatin1Char('%') + text + QLatin1Char('%'));
      sql += share ? "(pinyin LIKE ?1 or code LIKE ?2)" : "pinyin LIKE ?1 or code LIKE ?2";
      break;
    case Match::kNone:
    case Match::kHistory:
      break;
  }
  sql += kGroup;
  sql += order;
  sql += " limit " + std::to_string(kStockSearchRows) + ";";
  query.m_strSql = sql.c_str();
  return 1;
}
