// The totals row of the multi-bank lists and grids: the exact sum of a column's amount texts, shown with
// three places, as the account funds list and the account funds grid both show it.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "kit/vz_decimal.h"

// The number a text starts with ("[+-]digits[.digits]" after blanks), exact to the decimal's four places (a
// fifth place onward rounded half away from zero); no value for a text without one or one the decimal
// cannot hold.
std::optional<VZDecimal> VZDYHLeadingAmount(const QString& text);

// The exact sum of the numbers the texts start with, every place a text carries counted (up to 18), shown
// with three places, rounded once, half away from zero: 0.00049 totals 0.000. A text without a number, or
// one that takes the sum beyond what the decimal holds, logs an assertion and counts 0; the other texts
// still make the total.
QString VZDYHTotalText(const QStringList& texts);
