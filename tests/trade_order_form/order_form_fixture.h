// The order form pages of the bundle over a real app frame: the page nib loaded by name, the form and its
// book taken from it, requests caught at the trading request sink, and control answers written by the
// server side's encoder and read back by the client's decoder.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_test_support.h"
#include "app/main_window.h"
#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "pages/quote/quote_nib_classes.h"
#include "platform/ui/screen.h"
#include "trade/kit/trade_request.h"
#include "trade/order_form/trade_action.h"
#include "trade/stock/trade_stock_nib_classes.h"
#include "ui/frame_work.h"
#include "wire_encode/page_answers.h"

namespace ordertest {

class OrderFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    m_frame = vztest::MakeFrame(true);
    VZRegisterQuoteNibClasses();
    VZRegisterTradeStockNibClasses();
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      m_sent.push_back(r);
      return 1;
    });
  }
  void TearDown() override {
    VZSetTradeRequestSink(nullptr);
    if (m_page) m_page->release();
    m_frame.reset();
    g_pAppFrame = nullptr;
  }

  // The form of the page nib (TradeBuyPage or TradeSellPage), set up as its page does.
  TradeAction* Open(const char* nib, int pageId) {
    m_page = QXUIFrameWork::createPageFromXibFile(QString::fromLatin1(nib));
    if (!m_page) return nullptr;
    m_page->setFrame(QRectF(0, 0, 320, 367));
    auto* form = m_page->findChild<TradeAction*>();
    if (!form) return nullptr;
    form->setPageId(pageId);
    form->onFinishInflate();
    if (form->book()) form->book()->setPageId(pageId);
    return form;
  }

  // Control answer bytes, decoded as the communication layer hands them over.
  static std::unique_ptr<CVZStuffCtrlStruct> Controls(const std::vector<VZCtrlRecord>& records) {
    const std::optional<std::string> page = VZEncodeCtrlPage(records);
    auto out = std::make_unique<CVZStuffCtrlStruct>();
    if (!page || CVZMobileDbFile::StuffCtrlPage(page->data(), static_cast<int>(page->size()), *out) != 1)
      return nullptr;
    return out;
  }

  std::vector<TradeRequest> m_sent;
  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  VZView* m_page = nullptr;
};

}  // namespace ordertest
