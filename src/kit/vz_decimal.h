// The exact decimal of trading prices, amounts and values: a count of ten-thousandths, so what a page
// sends, compares or shows never passes through a binary float.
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

  VZDecimal() = default;
  static VZDecimal FromUnits(int64_t units) { return VZDecimal(units); }
  static VZDecimal FromFen(int64_t fen) { return VZDecimal(fen * 100); }
  static VZDecimal FromInt(int64_t whole) { return VZDecimal(whole * kUnit); }

  // "[+-]digits[.digits]" with blanks around it; no value for anything else, for more than four places
  // or more than 14 whole digits.
  static std::optional<VZDecimal> Parse(QStringView text);

  // The digits after the point of a typed number (0 without a point).
  static int PlacesOf(QStringView text);

  int64_t Units() const { return m_units; }
  bool IsZero() const { return m_units == 0; }
  bool IsNegative() const { return m_units < 0; }

  auto operator<=>(const VZDecimal&) const = default;
  VZDecimal operator+(VZDecimal other) const { return VZDecimal(m_units + other.m_units); }
  VZDecimal operator-(VZDecimal other) const { return VZDecimal(m_units - other.m_units); }

  // This value moved by count steps (negative counts step down).
  VZDecimal Stepped(VZDecimal step, int count) const;
  // No value when the product does not fit.
  std::optional<VZDecimal> Times(int64_t factor) const;
  // Whether the value is a whole multiple of the step (a zero step: always).
  bool IsMultipleOf(VZDecimal step) const;

  // The value with the given places (0 to 4), rounded half away from zero as "%.Nf" shows an exact
  // decimal.
  QString Format(int places) const;
  QString Format2() const { return Format(2); }

 private:
  explicit VZDecimal(int64_t units) : m_units(units) {}
  int64_t m_units = 0;
};
