/*
 * Rounds number texts to thousandths on reading and computes on exact decimals from there.
 * VZHoldingsParse and VZParseShares report a bad text as nothing, while VZHoldingsNumber turns it
 * into 0.
 */
#include "pages/selfstock/holdings/holdings_money.h"

#include "kit/vz_trace.h"

namespace {

constexpr int kHoldingsPlaces = 3;
constexpr int kRatioPlaces = 4;

}  // namespace

std::optional<VZDecimal> VZHoldingsParse(const QString& text) {
  return VZDecimal::ParseRounded(text, kHoldingsPlaces);
}

VZDecimal VZHoldingsNumber(const QString& text) {
  return VZHoldingsParse(text).value_or(VZDecimal());
}

std::optional<int64_t> VZParseShares(const QString& text) {
  const std::optional<VZDecimal> value = VZHoldingsParse(text);
  if (!value) return std::nullopt;
  return value->Whole();
}

VZDecimal VZHoldingsTimes(int64_t shares, VZDecimal amount) {
  const std::optional<VZDecimal> product = amount.Times(shares);
  VZ_ASSERT(product.has_value());
  return product.value_or(VZDecimal());
}

VZDecimal VZHoldingsRatio(VZDecimal profit, VZDecimal cost) {
  return VZDecimal::Ratio(profit, cost, kRatioPlaces);
}

QString VZHoldingsRatioText(VZDecimal ratio) {
  // The ratio already has four places, so a hundredfold needs no second rounding: 0.0523 gives
  // "5.23".
  return VZHoldingsTimes(100, ratio).Format2();
}
