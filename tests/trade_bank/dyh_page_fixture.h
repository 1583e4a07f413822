// The bank page tests' frame: the trading page fixture with the bank pages' nib classes registered.
#pragma once

#include "trade/bank/bank_nib_classes.h"
#include "trade_kit/trade_page_fixture.h"

namespace dyhtest {

using tradetest::S;

class DYHPageTest : public tradetest::TradePageTest {
 protected:
  void SetUp() override {
    TradePageTest::SetUp();
    VZRegisterTradeBankNibClasses();
  }
};

}  // namespace dyhtest
