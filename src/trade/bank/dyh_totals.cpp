#include "trade/bank/dyh_totals.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <vector>

#include "kit/vz_trace.h"

namespace {

constexpr int kDYHTotalPlaces = 3;
// The places a sum keeps before its one rounding: a place past these is dropped, far below what any
// amount of money carries.
constexpr int kDYHExactPlaces = 18;

// A number a cell's text starts with, its places kept as typed.
struct DYHLeadingNumber {
  bool negative = false;
  qlonglong whole = 0;
  QString places;
};

std::optional<DYHLeadingNumber> ReadLeadingNumber(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^\\s*([+-]?)([0-9]*)(?:\\.([0-9]*))?"));
  const QRegularExpressionMatch match = number.match(text);
  DYHLeadingNumber read;
  const QString whole = match.captured(2);
  read.places = match.captured(3);
  if (whole.isEmpty() && read.places.isEmpty()) return std::nullopt;
  bool wholeFits = true;
  read.whole = whole.isEmpty() ? 0 : whole.toLongLong(&wholeFits);
  // The decimal must hold the whole part; its places are read apart from it.
  if (!wholeFits || !VZDecimal::FromInt(1).Times(read.whole)) return std::nullopt;
  read.negative = match.captured(1) == QLatin1String("-");
  read.places.truncate(kDYHExactPlaces);
  return read;
}

__int128 PowerOfTen(int exponent) {
  __int128 power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

// The number as a count of 10^-places, exactly (its places are at most that many).
__int128 ScaledUnits(const DYHLeadingNumber& n, int places) {
  __int128 units = __int128(n.whole) * PowerOfTen(places);
  if (!n.places.isEmpty())
    units += __int128(n.places.toLongLong()) * PowerOfTen(places - int(n.places.size()));
  return n.negative ? -units : units;
}

// Half away from zero, from a count of 10^-from to one of 10^-to (to <= from).
__int128 RoundedScale(__int128 units, int from, int to) {
  if (from <= to) return units * PowerOfTen(to - from);
  const __int128 divisor = PowerOfTen(from - to);
  const __int128 magnitude = units < 0 ? -units : units;
  const __int128 rounded = (magnitude + divisor / 2) / divisor;
  return units < 0 ? -rounded : rounded;
}

}  // namespace

std::optional<VZDecimal> VZDYHLeadingAmount(const QString& text) {
  const std::optional<DYHLeadingNumber> read = ReadLeadingNumber(text);
  if (!read) return std::nullopt;
  const int places = std::max(VZDecimal::kPlaces, int(read->places.size()));
  const __int128 units = RoundedScale(ScaledUnits(*read, places), places, VZDecimal::kPlaces);
  if (units > std::numeric_limits<int64_t>::max() || units < std::numeric_limits<int64_t>::min())
    return std::nullopt;
  return VZDecimal::FromUnits(int64_t(units));
}

// Each cell is read with all its places and the sum is rounded once: a lone 0.00049 totals 0.000, not the
// 0.001 that rounding it to the decimal's 0.0005 first would give.
QString VZDYHTotalText(const QStringList& texts) {
  std::vector<std::optional<DYHLeadingNumber>> read;
  int places = VZDecimal::kPlaces;
  for (const QString& text : texts) {
    read.push_back(ReadLeadingNumber(text));
    if (read.back()) places = std::max(places, int(read.back()->places.size()));
  }
  // What a VZDecimal holds, in the sum's scale, short of the last thousandth so the rounding still fits.
  const __int128 limit =
      __int128(std::numeric_limits<int64_t>::max() - 10) * PowerOfTen(places - VZDecimal::kPlaces);
  __int128 sum = 0;
  for (const std::optional<DYHLeadingNumber>& n : read) {
    const __int128 next = n ? sum + ScaledUnits(*n, places) : 0;
    const bool totalsCellCounts = n && next <= limit && next >= -limit;
    VZ_ASSERT(totalsCellCounts);
    if (totalsCellCounts) sum = next;
  }
  const __int128 thousandths = RoundedScale(sum, places, kDYHTotalPlaces);
  return VZDecimal::FromUnits(int64_t(thousandths * 10)).Format(kDYHTotalPlaces);
}
