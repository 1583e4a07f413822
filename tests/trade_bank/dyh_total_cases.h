// The texts of one amount column and the total both multi-bank totals rows show for them, with the
// assertions the cells without a number log.
#pragma once

#include <QStringList>

namespace dyhtest {

struct DYHTotalCase {
  QStringList texts;
  const char* total;
  int nAssertions;
};

inline const DYHTotalCase kDYHTotalCases[] = {
    {{"100000000000000.00"}, "100000000000000.000", 0},
    {{"100000000000000.00", "-0.01", "123456789012.345"}, "100123456789012.335", 0},
    {{"0.00025", "0.00025"}, "0.001", 0},
    {{"0.0004", "0.0004"}, "0.001", 0},
    {{"0.0001", "0.0001", "0.0002"}, "0.000", 0},
    {{"-0.0015", "0.001"}, "-0.001", 0},
    {{"-0.0004"}, "0.000", 0},
    {{"-12.5", "2.25", "+0.25"}, "-10.000", 0},
    {{"1.5", "", "2"}, "3.500", 1},
    {{"无", "7", "--3", ".", "12.3元"}, "19.300", 3},
    {{"999999999999999999999", "1"}, "1.000", 1},
};

}  // namespace dyhtest
