// Exact money of the holdings pages: prices and amounts in integer thousandths of a yuan (64-bit), shares
// whole. The pages layer lies below the trading layers, so the trading kit's decimal is out of reach; the
// holdings figures need no more than three places (costs are written "%.3f").
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

using VZMilli = int64_t;

// A decimal text ("10.5", "-0.050", "+3", " 7.86") in thousandths, places past the third rounded half away
// from zero; nothing for a text that is no number or too large.
std::optional<VZMilli> VZParseMilli(const QString& text);
// The whole part of a quantity text ("100", "100.00"); nothing for a text that is no number.
std::optional<int64_t> VZParseShares(const QString& text);
// value / 10^(3 - places) rounded half away from zero, written with that many places (0 to 3); a value
// that rounds to zero has no sign.
QString VZMilliText(VZMilli value, int places);
// a * b / divisor rounded half away from zero (divisor > 0), in 128-bit arithmetic.
VZMilli VZMulDivRound(int64_t a, int64_t b, int64_t divisor);
// The shown profit ratio of a price over a cost, in hundredths of a percent: (price - cost) * 100 / cost;
// 0 for a cost of 0.0001 or less.
int64_t VZRatioHundredths(VZMilli price, VZMilli cost);
