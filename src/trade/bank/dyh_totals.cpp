#include "trade/bank/dyh_totals.h"

#include <QRegularExpression>

#include "kit/vz_trace.h"

namespace {

constexpr int kDYHTotalPlaces = 3;

}  // namespace

// The whole part is read apart from the places, so an amount of 15 whole digits (10^14 and more) still
// counts while it fits.
std::optional<VZDecimal> VZDYHLeadingAmount(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^\\s*([+-]?)([0-9]*)(?:\\.([0-9]*))?"));
  const QRegularExpressionMatch match = number.match(text);
  const QString whole = match.captured(2);
  const QString places = match.captured(3);
  if (whole.isEmpty() && places.isEmpty()) return std::nullopt;
  bool wholeFits = true;
  const qlonglong wholeValue = whole.isEmpty() ? 0 : whole.toLongLong(&wholeFits);
  if (!wholeFits) return std::nullopt;
  const std::optional<VZDecimal> wholeAmount = VZDecimal::FromInt(1).Times(wholeValue);
  const std::optional<VZDecimal> fraction =
      VZDecimal::ParseRounded(QStringLiteral("0.") + places, VZDecimal::kPlaces);
  if (!wholeAmount || !fraction) return std::nullopt;
  int64_t units = 0;
  if (__builtin_add_overflow(wholeAmount->Units(), fraction->Units(), &units)) return std::nullopt;
  return VZDecimal::FromUnits(match.captured(1) == QLatin1String("-") ? -units : units);
}

QString VZDYHTotalText(const QStringList& texts) {
  int64_t sum = 0;
  for (const QString& text : texts) {
    const std::optional<VZDecimal> amount = VZDYHLeadingAmount(text);
    int64_t next = 0;
    const bool totalsCellCounts = amount && !__builtin_add_overflow(sum, amount->Units(), &next);
    VZ_ASSERT(totalsCellCounts);
    if (totalsCellCounts) sum = next;
  }
  return VZDecimal::FromUnits(sum).Format(kDYHTotalPlaces);
}
