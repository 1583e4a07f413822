#include "pages/selfstock/holdings/holdings_money.h"

#include <algorithm>

namespace {

constexpr int kPlaces = 3;
constexpr int64_t kMaxWhole = 1000000000000000LL;  // 10^15 yuan

int64_t Pow10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

}  // namespace

std::optional<VZMilli> VZParseMilli(const QString& text) {
  const QString t = text.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  int64_t whole = 0;
  int64_t fraction = 0;
  int places = 0;
  bool digits = false;
  bool roundUp = false;
  for (; i < t.size() && t[i].isDigit(); ++i) {
    whole = whole * 10 + t[i].digitValue();
    if (whole > kMaxWhole) return std::nullopt;
    digits = true;
  }
  if (i < t.size() && t[i] == '.') {
    for (++i; i < t.size() && t[i].isDigit(); ++i) {
      digits = true;
      if (places < kPlaces) {
        fraction = fraction * 10 + t[i].digitValue();
        ++places;
      } else if (places == kPlaces) {
        roundUp = t[i].digitValue() >= 5;
        ++places;
      }
    }
  }
  if (!digits || i != t.size()) return std::nullopt;
  VZMilli value = whole * 1000 + fraction * Pow10(kPlaces - std::min(places, kPlaces)) + (roundUp ? 1 : 0);
  return negative ? -value : value;
}

std::optional<int64_t> VZParseShares(const QString& text) {
  const std::optional<VZMilli> milli = VZParseMilli(text);
  if (!milli) return std::nullopt;
  return *milli / 1000;
}

VZMilli VZMulDivRound(int64_t a, int64_t b, int64_t divisor) {
  if (divisor <= 0) return 0;
  const __int128 product = static_cast<__int128>(a) * b;
  const bool negative = product < 0;
  const __int128 magnitude = negative ? -product : product;
  const __int128 q = (magnitude + divisor / 2) / divisor;
  return static_cast<VZMilli>(negative ? -q : q);
}

QString VZMilliText(VZMilli value, int places) {
  places = std::clamp(places, 0, kPlaces);
  const int64_t unit = Pow10(kPlaces - places);
  const VZMilli rounded = VZMulDivRound(value, 1, unit);
  const bool negative = rounded < 0;
  const uint64_t magnitude = negative ? static_cast<uint64_t>(-rounded) : static_cast<uint64_t>(rounded);
  const uint64_t scale = static_cast<uint64_t>(Pow10(places));
  QString out = QString::number(magnitude / scale);
  if (places > 0) out += '.' + QString::number(magnitude % scale).rightJustified(places, '0');
  return negative ? '-' + out : out;
}

int64_t VZRatioHundredths(VZMilli price, VZMilli cost) {
  // 0.0001 yuan is below a thousandth: any positive cost counts.
  if (cost <= 0) return 0;
  return VZMulDivRound(price - cost, 10000, cost);
}
