// The app's one exact decimal for money, prices and ratios: a count of ten-thousandths in 64 bits, so what
// a page compares, sends or shows never passes through a binary float. Its users keep their own places:
// trading refuses a fifth place, the holdings round texts to thousandths, the warnings to hundredths.
// Every rounding here is half away from zero, as "%.Nf" shows an exact decimal.
#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

class VZDecimal {
 public:
  static constexpr int kPlaces = 4;
  static constexpr int64_t kUnit = 10000;
  // A text holds at most this many whole digits: below 10^14 yuan, beyond every amount the app meets; the
  // type holds 9.2 * 10^14 yuan, so sums of amounts fit and a product is checked.
  static constexpr int kMaxWholeDigits = 14;

  constexpr VZDecimal() = default;
  static constexpr VZDecimal FromUnits(int64_t units) { return VZDecimal(units); }
  static constexpr VZDecimal FromFen(int64_t fen) { return VZDecimal(fen * 100); }
  static constexpr VZDecimal FromInt(int64_t whole) { return VZDecimal(whole * kUnit); }

  // "[+-]digits[.digits]" with blanks around it; no value for anything else, for more than four places
  // or more than 14 whole digits.
  static std::optional<VZDecimal> Parse(QStringView text);
  // As Parse, but any number of places is taken and rounded to the given places (0 to 4).
  static std::optional<VZDecimal> ParseRounded(QStringView text, int places);

  // The digits after the point of a typed number (0 without a point).
  static int PlacesOf(QStringView text);

  constexpr int64_t Units() const { return m_units; }
  // The whole part, cut toward zero.
  constexpr int64_t Whole() const { return m_units / kUnit; }
  constexpr bool IsZero() const { return m_units == 0; }
  constexpr bool IsNegative() const { return m_units < 0; }

  constexpr auto operator<=>(const VZDecimal&) const = default;
  constexpr VZDecimal operator+(VZDecimal other) const { return VZDecimal(m_units + other.m_units); }
  constexpr VZDecimal operator-(VZDecimal other) const { return VZDecimal(m_units - other.m_units); }
  constexpr VZDecimal operator-() const { return VZDecimal(-m_units); }
  VZDecimal& operator+=(VZDecimal other) {
    m_units += other.m_units;
    return *this;
  }

  // This value moved by count steps (negative counts step down).
  VZDecimal Stepped(VZDecimal step, int count) const;
  // No value when the product does not fit.
  std::optional<VZDecimal> Times(int64_t factor) const;
  // Whether the value is a whole multiple of the step (a zero step: always).
  bool IsMultipleOf(VZDecimal step) const;
  // The value rounded to the given places (0 to 4).
  VZDecimal Rounded(int places) const;
  // part / whole rounded once to the given places (0 to 4), so a ratio shown with places - 2 places as a
  // percentage is exact; zero for a whole of zero or less.
  static VZDecimal Ratio(VZDecimal part, VZDecimal whole, int places);

  // The value with the given places (0 to 4), rounded; a value that rounds to zero has no sign.
  QString Format(int places) const;
  QString Format2() const { return Format(2); }

 private:
  explicit constexpr VZDecimal(int64_t units) : m_units(units) {}
  int64_t m_units = 0;
};
