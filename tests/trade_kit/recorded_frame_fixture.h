// Trading component tests over a real app frame and recorded UI services, the trading requests kept in
// sent; the tests' own SetUp adds what their components need.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/frame_test_support.h"
#include "services/ui_services.h"
#include "trade/kit/trade_request.h"

namespace tradetest {

class RecordedFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_oldUi = VZSetUiServices(&ui);
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      sent.push_back(r);
      return 1;
    });
  }
  void TearDown() override {
    VZSetTradeRequestSink(nullptr);
    VZSetUiServices(m_oldUi);
  }

  vztest::ScopedFrameEnvironment env;
  std::unique_ptr<CVZAppFrame> frame = vztest::MakeFrame(true);
  CVZRecordingUiServices ui;
  IVZUiServices* m_oldUi = nullptr;
  std::vector<TradeRequest> sent;
};

}  // namespace tradetest
