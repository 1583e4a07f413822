/*
 * Turns a typed text into a query on "stocklist" in two steps. VZPlanStockSearch lowers the text
 * and picks, from its first unit, the form and the kind of codes, which columns are tested.
 * VZBuildStockSearch records its inputs in the query, asks for that plan and writes it as SQL,
 * adding the bound values in the order of their "?" numbers. The plan touches no database, so it
 * can also be used without the SQL.
 */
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
// CJK Unified Ideographs Extension A through the Unified Ideographs block.
constexpr unsigned short kFirstIdeograph = 0x3400;
constexpr unsigned short kLastIdeograph = 0x9FFF;

bool IsDigit(unsigned short unit) {
  return unit >= '0' && unit <= '9';
}

// Whether a code of digits (or an index code "1A" and digits) can contain the lowered text: only digits,
// the "a" of those index codes and LIKE's wildcards match one.
bool DigitsCanContain(const std::u16string& text) {
  // After lowering, "1a0" passes and "60b" fails at "b"; an empty text passes.
  for (const char16_t unit : text) {
    if (!IsDigit(unit) && unit != 'a' && unit != '%' && unit != '_') return false;
  }
  return true;
}

void AddValue(VZStockSearchQuery& query, const QString& value) {
  query.m_aValues.Add(CopyNSStringToNewVZString(value));
}

// ASCII, and the CJK ideographs, which have no case: what lowering does to them is known here.
bool LowersItself(const unsigned short* units, int length) {
  for (int i = 0; i < length; ++i) {
    const unsigned short unit = units[i];
    // Other units, such as full-width letters and surrogates, go through Qt. Refusing surrogates
    // here also keeps AppendUtf8 within the units it can encode.
    if (unit >= 0x80 && (unit < kFirstIdeograph || unit > kLastIdeograph)) return false;
  }
  return true;
}

unsigned short LoweredUnit(unsigned short unit) {
  return unit >= 'A' && unit <= 'Z' ? static_cast<unsigned short>(unit - 'A' + 'a') : unit;
}

// One unit of the basic plane, not a surrogate.
void AppendUtf8(std::string& out, unsigned short unit) {
  if (unit < 0x80) {
    out += static_cast<char>(unit);
  } else if (unit < 0x800) {
    out += static_cast<char>(0xC0 | (unit >> 6));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    // U+4E2D gives E4 B8 AD: the top 4 bits, the middle 6 and the low 6.
    out += static_cast<char>(0xE0 | (unit >> 12));
    out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  }
}

QString LoweredText(const CVZString16& typed) {
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(typed.Ptr()), typed.GetLength()).toLower();
}

}  // namespace

VZStockSearchPlan VZPlanStockSearch(const CVZString16& typed, VZStockSearchForm form, bool codesAreDigits) {
  using Match = VZStockSearchPlan::Match;
  VZStockSearchPlan plan;
  const int length = typed.GetLength();
  if (length == 0) {
    plan.match = form == VZStockSearchForm::kSearchPage ? Match::kHistory : Match::kNone;
    return plan;
  }
  // Typing runs a plan for every key: ASCII and the caseless ideographs are lowered here, without the
  // platform's strings.
  std::u16string lowered;
  if (LowersItself(typed.Ptr(), length)) {
    // A unit takes at most three bytes in UTF-8, so the loop never regrows the string.
    plan.lowered.reserve(static_cast<size_t>(3 * length));
    bool wildcard = false;
    for (int i = 0; i < length; ++i) {
      const unsigned short unit = LoweredUnit(typed.Ptr()[i]);
      wildcard = wildcard || unit == '%' || unit == '_';
      AppendUtf8(plan.lowered, unit);
    }
    plan.literal = !wildcard;
    lowered.resize(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) lowered[static_cast<size_t>(i)] = LoweredUnit(typed.Ptr()[i]);
  } else {
    const QString text = LoweredText(typed);
    lowered = text.toStdU16String();
    plan.lowered = text.toStdString();
    // An unpaired surrogate does not survive the trip to UTF-8 and back, so the comparison fails
    // and the text is not literal.
    plan.literal = !text.contains(QLatin1Char('%')) && !text.contains(QLatin1Char('_')) &&
                   QString::fromStdString(plan.lowered) == text;
  }
  plan.share = form == VZStockSearchForm::kShareTransfer;
  const unsigned short first = lowered.empty() ? 0 : lowered[0];
  // Only the first unit decides: a text that starts with an ideograph and goes on with digits
  // still searches names.
  if (first >= kFirstWideUnit) {
    plan.match = Match::kName;
  } else if (IsDigit(first)) {
    plan.match = form == VZStockSearchForm::kSearchPage ? Match::kCode : Match::kCodeOrPinyin;
  } else {
    // With digit codes, "pa" tests pinyin alone, while "a0" keeps the code test because "1A0001"
    // contains it.
    plan.match = codesAreDigits && !DigitsCanContain(lowered) ? Match::kPinyin : Match::kPinyinOrCodeContains;
  }
  return plan;
}

int VZBuildStockSearch(const CVZString16& typed, VZStockSearchForm form, bool codesAreDigits,
                       VZStockSearchQuery& query) {
  using Match = VZStockSearchPlan::Match;
  // A query object can be reused: old values and SQL go first, so a return of 0 leaves neither
  // behind.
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
    // Must be added first, as it is ?1 in each condition below. A typed "%" or "_" keeps its
    // wildcard meaning.
    AddValue(query, text + QLatin1Char('%'));
    // This text ends in "and", so a condition has to follow; each match that gets here adds one in
    // the switch.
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
      // AND binds tighter than OR: without the parentheses, a pinyin match outside the "43" codes
      // would get through.
      sql += share ? "(code LIKE ?1 or pinyin LIKE ?1)" : "code LIKE ?1 or pinyin LIKE ?1";
      break;
    case Match::kPinyin:
      sql += "pinyin LIKE ?1";
      break;
    case Match::kPinyinOrCodeContains:
      // Becomes ?2: for "a0" the values are "a0%" and "%a0%".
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
