// The quote heads' tests: a real app frame over a defaults file of their own and recorded UI services.
// The test's SetUp makes the head after these; its TearDown lets the head go before them.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

#include "app/frame_test_support.h"
#include "platform/user_defaults.h"
#include "services/ui_services.h"
#include "ui/comp_view.h"

namespace quotetest {

class QuoteHeadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZUserDefaults::SetStoreFile(QDir(m_dir.path()).filePath("defaults.ini"));
    m_frame = vztest::MakeFrame(true);
    m_oldUi = VZSetUiServices(&m_ui);
  }
  void TearDown() override {
    VZSetUiServices(m_oldUi);
    m_frame.reset();
    g_pAppFrame = nullptr;
    VZUserDefaults::SetStoreFile(QString());
  }
  static void SetCode(CompView* head, const QString& code) {
    head->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", code}}));
  }

  QTemporaryDir m_dir;
  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  CVZRecordingUiServices m_ui;
  IVZUiServices* m_oldUi = nullptr;
};

}  // namespace quotetest
