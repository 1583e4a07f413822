// A test over a real app frame against vz-sim's web face: vz-sim started on free ports with every quote
// request ignored, the frame made with recording UI services, the network flag up, and the URL table and the
// flag given back at the end. Derived fixtures add their URL-table entries with SetUrls.
#pragma once

#include <gtest/gtest.h>

#include <QMap>
#include <QString>

#include <memory>
#include <vector>

#include "app/app_globals.h"
#include "app/frame_test_support.h"
#include "app/local_url_config.h"
#include "services/ui_services.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "ui/frame_work.h"

namespace vztest {

class WebFaceFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_sim.Start({"--http-port", "0"}, "port 0\npush-interval 0\nanswer * ignored \"\"\n"));
    m_sim.WaitForPorts(1, "listening ");
    const std::vector<int> http = m_sim.WaitForPorts(1, "http listening ");
    ASSERT_EQ(http.size(), 1u);
    m_origin = QStringLiteral("http://127.0.0.1:%1").arg(http[0]);
    m_frame = vztest::MakeFrame(true);
    m_oldUi = VZSetUiServices(&m_ui);
    m_oldTable = LocalURLConfig::sharedInstance()->dicURLConfig();
    m_oldNetwork = g_bIsHasNetWork;
    g_bIsHasNetWork = 1;
    VZRegisterFrameworkNibClasses();
  }
  void TearDown() override {
    g_bIsHasNetWork = m_oldNetwork;
    LocalURLConfig::sharedInstance()->setDicURLConfig(m_oldTable);
    VZSetUiServices(m_oldUi);
    m_frame.reset();
    g_pAppFrame = nullptr;
    m_sim.Stop();
  }
  // The table as it was at the start with these entries over it.
  void SetUrls(const QMap<QString, QString>& entries) {
    QMap<QString, QString> table = m_oldTable;
    for (auto it = entries.begin(); it != entries.end(); ++it) table.insert(it.key(), it.value());
    LocalURLConfig::sharedInstance()->setDicURLConfig(table);
  }

  vztest::TempDir m_folder;
  vztest::SimProcess m_sim{m_folder.path()};
  QString m_origin;
  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  CVZRecordingUiServices m_ui;
  IVZUiServices* m_oldUi = nullptr;
  QMap<QString, QString> m_oldTable;
  int m_oldNetwork = 0;
};

}  // namespace vztest
