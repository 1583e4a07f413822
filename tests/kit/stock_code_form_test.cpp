// The form a security code has: what may enter a request or a stored list as a code.
#include "kit/stock_code_form.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StockCodeForm, LettersAndDigitsUpToTheLimitAreCodes) {
  struct Case {
    const char* code;
    bool form;
  } cases[] = {
      {"600000", true},
      {"1A0001", true},
      {"HK00700", true},
      {"aapl", true},
      {"0123456789ABCDEF", true},
      {"", false},
      {"-inf", false},
      {"60 000", false},
      {"6000.0", false},
      {"0123456789ABCDEFG", false},
      {"600000\r\n", false},
  };
  for (const Case& c : cases) {
    const std::string narrow = c.code;
    const std::u16string wide(narrow.begin(), narrow.end());
    EXPECT_EQ(VZIsStockCodeForm(narrow), c.form) << c.code;
    EXPECT_EQ(VZIsStockCodeForm(wide), c.form) << c.code;
  }
  EXPECT_FALSE(VZIsStockCodeForm(std::u16string(u"\u4E07\u79D1")));
  EXPECT_FALSE(VZIsStockCodeForm(std::u16string(u"60000\uFF10")));
}

}  // namespace
