// How the holdings pages read their numbers into the kit's exact decimal: cell and field texts are taken
// to thousandths of a yuan (costs are written "%.3f"), share counts whole, and the profit ratio is rounded
// once, the same way for a row and for the account.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "kit/vz_decimal.h"

// A decimal text ("10.5", "-0.050", "+3", " 7.86") with places past the third rounded half away from zero;
// nothing for a text that is no number or too large.
std::optional<VZDecimal> VZHoldingsParse(const QString& text);
// The number of a cell: 0 for a text that is no number ("--").
VZDecimal VZHoldingsNumber(const QString& text);
// The whole part of a quantity text ("100", "100.00"); nothing for a text that is no number.
std::optional<int64_t> VZParseShares(const QString& text);
// shares × an amount; 0, after an assertion line, when the product does not fit.
VZDecimal VZHoldingsTimes(int64_t shares, VZDecimal amount);
// The profit ratio shown for a profit over a cost: a fraction rounded to four places, which is the
// percentage rounded to two; 0 without a positive cost.
VZDecimal VZHoldingsRatio(VZDecimal profit, VZDecimal cost);
// A ratio as the grid and the summary write it: the percentage with two places, without the "%".
QString VZHoldingsRatioText(VZDecimal ratio);
