/*
 * Reads decimal text into counts of ten-thousandths, formats them back, and does the arithmetic
 * that needs rounding or an overflow check. Both parsers share one digit reader and differ in what
 * surplus places do; rounding, ratios and formatting share one divider, whose 128-bit operands
 * leave room for scaling. Place counts from callers are clamped to 0 to 4 before they pick a power
 * of ten.
 */
#include "kit/vz_decimal.h"

#include <algorithm>

namespace {

int64_t PowerOfTen(int n) {
  int64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// n / d rounded half away from zero (d > 0).
__int128 DivideRounded(__int128 n, __int128 d) {
  // Working on the magnitude makes both signs round alike: -25 over 10 becomes (25 + 5) / 10 = 3,
  // then -3.
  const __int128 magnitude = n < 0 ? -n : n;
  const __int128 q = (magnitude + d / 2) / d;
  return n < 0 ? -q : q;
}

// The value of a "[+-]digits[.digits]" text in units; digits past the kept places are rounded away (kept
// places 0 to 4) or, with refuseMore, make the text no number.
std::optional<int64_t> ParseUnits(QStringView text, int keep, bool refuseMore) {
  text = text.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  int64_t whole = 0;
  int wholeDigits = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++wholeDigits) {
    // Leading zeros use up the limit too. With at most 14 digits, the scaled whole part stays
    // below 10^18 and fits in 64 bits.
    if (wholeDigits >= VZDecimal::kMaxWholeDigits) return std::nullopt;
    whole = whole * 10 + (text[i].unicode() - u'0');
  }
  int64_t fraction = 0;
  int places = 0;
  bool roundUp = false;
  if (i < text.size() && text[i] == u'.') {
    for (++i; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++places) {
      const int digit = text[i].unicode() - u'0';
      if (places < keep)
        fraction = fraction * 10 + digit;
      else if (refuseMore)
        return std::nullopt;
      else if (places == keep)
        roundUp = digit >= 5;
    }
  }
  // Leftover characters or no digit at all make it no number: "5." and ".5" pass, "." and "+" do
  // not.
  if (i != text.size() || wholeDigits + places == 0) return std::nullopt;
  const int kept = std::min(places, keep);
  // A round-up may carry into the whole part: "1.999" at two places gives 10000 + (99 + 1) * 100 =
  // 20000.
  const int64_t units =
      whole * VZDecimal::kUnit + (fraction + (roundUp ? 1 : 0)) * PowerOfTen(VZDecimal::kPlaces - kept);
  return negative ? -units : units;
}

}  // namespace

int VZDecimal::PlacesOf(QStringView text) {
  text = text.trimmed();
  const qsizetype point = text.indexOf(u'.');
  return point < 0 ? 0 : int(text.size() - point - 1);
}

std::optional<VZDecimal> VZDecimal::Parse(QStringView text) {
  const std::optional<int64_t> units = ParseUnits(text, kPlaces, true);
  if (!units) return std::nullopt;
  return VZDecimal(*units);
}

std::optional<VZDecimal> VZDecimal::ParseRounded(QStringView text, int places) {
  const std::optional<int64_t> units = ParseUnits(text, std::clamp(places, 0, kPlaces), false);
  if (!units) return std::nullopt;
  return VZDecimal(*units);
}

VZDecimal VZDecimal::Stepped(VZDecimal step, int count) const {
  return VZDecimal(m_units + step.m_units * count);
}

std::optional<VZDecimal> VZDecimal::Times(int64_t factor) const {
  int64_t out = 0;
  if (__builtin_mul_overflow(m_units, factor, &out)) return std::nullopt;
  return VZDecimal(out);
}

bool VZDecimal::IsMultipleOf(VZDecimal step) const {
  // The zero test comes first because a remainder by zero is undefined.
  return step.m_units == 0 || m_units % step.m_units == 0;
}

VZDecimal VZDecimal::Rounded(int places) const {
  const int64_t drop = PowerOfTen(kPlaces - std::clamp(places, 0, kPlaces));
  return VZDecimal(static_cast<int64_t>(DivideRounded(m_units, drop)) * drop);
}

VZDecimal VZDecimal::Ratio(VZDecimal part, VZDecimal whole, int places) {
  if (whole.m_units <= 0) return VZDecimal();
  places = std::clamp(places, 0, kPlaces);
  // Scaling before the division keeps it to one rounding: 1 over 3 at two places is 10000 * 100 /
  // 30000, rounded to 33, then 3300 units.
  const __int128 q = DivideRounded(static_cast<__int128>(part.m_units) * PowerOfTen(places), whole.m_units);
  // A ratio too large for the type (a part 10^14 times its whole) is cut to the largest value.
  const __int128 units = q * PowerOfTen(kPlaces - places);
  const __int128 largest = INT64_MAX;
  return VZDecimal(static_cast<int64_t>(std::clamp(units, -largest, largest)));
}

QString VZDecimal::Format(int places) const {
  places = std::clamp(places, 0, kPlaces);
  const int64_t drop = PowerOfTen(kPlaces - places);
  const __int128 rounded = DivideRounded(m_units, drop);
  const uint64_t magnitude = static_cast<uint64_t>(rounded < 0 ? -rounded : rounded);
  const uint64_t scale = static_cast<uint64_t>(PowerOfTen(places));
  QString out = rounded < 0 ? QStringLiteral("-") : QString();
  out += QString::number(magnitude / scale);
  if (places > 0) {
    out += u'.';
    // Padding keeps inner zeros: 105 hundredths split into 1 and 5, shown as 1.05.
    out += QString::number(magnitude % scale).rightJustified(places, u'0');
  }
  return out;
}
