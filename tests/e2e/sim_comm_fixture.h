// Wiring of the tests that drive the comm layer itself against vz-sim: the configuration's one quote
// server on the simulator's port, the trading kit's requests sent through a manager, and the fixture of
// the trading runs over a real manager.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/device_test_support.h"
#include "comm/answer_structs.h"
#include "comm/comm_manager.h"
#include "comm/comm_session.h"
#include "comm/login_test_support.h"
#include "config/config_manager.h"
#include "config/config_test_support.h"
#include "config/setting_variables.h"
#include "config/setting_vars_proxy.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "trade/kit/trade_request.h"
#include "trade/session/trade_login_packet.h"

namespace vztest {

// Loads a configuration whose server 1 is vz-sim on this machine's tcpPort and makes it the one the
// comm layer reads; false when the configuration did not take it.
inline bool UseSimAsServer(CVZConfigManager& config, int tcpPort) {
  const std::string xml = "<config><class name=\"server\" id=\"1\" type=\"0\" addr=\"127.0.0.1\" tcpport=\"" +
                          std::to_string(tcpPort) + "\" timeout=\"5\"/></config>";
  const std::u16string wide(xml.begin(), xml.end());
  if (config.LoadXmlBufToObj(reinterpret_cast<const unsigned short*>(wide.c_str())) != 1) return false;
  VZSetConfigManager(&config);
  return true;
}

// The kit's requests go to the manager (once there is one) as the facade would pass them on.
inline void SendTradeRequestsThrough(const std::unique_ptr<CVZCommunicationManager>& manager) {
  VZSetTradeRequestSink([&manager](const TradeRequest& r) {
    if (!manager) return 0;
    if (!r.data.isEmpty()) {
      QByteArray data = r.data;
      return manager->RequestWithImmediate(VZTradeWireRequestType(r), 0, r.pageId, r.instanceId, nullptr, 0,
                                           data.data(), static_cast<int>(data.size()), 1);
    }
    std::u16string units = r.text.toStdU16String();
    return manager->RequestWithImmediate(VZTradeWireRequestType(r), 0, r.pageId, r.instanceId,
                                         reinterpret_cast<unsigned short*>(units.data()),
                                         static_cast<int>(units.size()), nullptr, 0, 1);
  });
}

// A control page's texts by control id.
using Controls = std::map<int, std::string>;

// The answers handed to one component instance: texts with their id and type, control pages (and each
// control's kind, the type's top four bits), and the row counts of tables.
template <int Instance>
class ComponentAnswers : public LoginAppUpcalls {
 public:
  int SetComptData(unsigned short instance, CVZStuffBaseStruct* answer, int offline) override {
    if (answer && answer->IsTextData() && instance == Instance) {
      auto* text = static_cast<CVZStuffTextStruct*>(answer);
      texts.push_back({text->GetTextId(), text->GetType(),
                       text->GetStrText() ? Utf8(*text->GetStrText()) : std::string()});
    }
    if (answer && answer->IsTableData() && instance == Instance)
      tables.push_back(static_cast<CVZStuffTableStruct*>(answer)->GetRow());
    if (answer && answer->IsCtrlData() && instance == Instance) {
      auto* ctrl = static_cast<CVZStuffCtrlStruct*>(answer);
      Controls page;
      for (int i = 0; ctrl->GetCtrlId() && i < ctrl->GetCtrlId()->GetSize(); ++i) {
        const CVZString16* text = ctrl->GetStrText()->GetAt(i);
        page[ctrl->GetCtrlId()->GetAt(i)] = text ? Utf8(*text) : std::string();
        kinds[ctrl->GetCtrlId()->GetAt(i)] = ctrl->GetType()->GetAt(i) >> 28;
      }
      controls.push_back(page);
    }
    return LoginAppUpcalls::SetComptData(instance, answer, offline);
  }
  struct Text {
    int id;
    unsigned long type;
    std::string text;
  };
  std::vector<Text> texts;
  std::vector<Controls> controls;
  std::vector<int> tables;
  std::map<int, unsigned long> kinds;
};

// The passport user of the runs over a real manager.
inline constexpr char kSimPassportText[] =
    "account=13800000000\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n";

// The trading runs over a real manager against vz-sim: the bundle's public key, the settings and the
// configuration made the comm layer's, the kit's requests sent through the manager; App takes the
// components' answers. TearDown undoes it all.
template <typename App>
class TradeSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteWholeFile(m_folders.bundle().File("pubkey.dat"),
                   ReadWholeFile(std::string(vztest::BundleDir()) + "/pubkey.dat"));
    m_vars.Init();
    VZSetSettingVariablesMgr(&m_vars);
    m_config.InitConfigs();
    g_bHasLoginOnce = 0;
    // The facade forwards to the manager unchanged; here the kit's requests go to it straight.
    SendTradeRequestsThrough(m_manager);
  }

  void TearDown() override {
    VZSetTradeRequestSink(nullptr);
    m_manager.reset();
    VZSetConfigManager(nullptr);
    VZSetSettingVariablesMgr(nullptr);
    m_sim.Stop();
  }

  // vz-sim with the passport user, pushing every pushMs (0: never), and ledger; its port the one
  // server of the configuration and a manager over it, not yet connected.
  void StartSim(const std::string& ledger, int pushMs = 0) {
    const std::string config = "port 0\npush-interval " + std::to_string(pushMs) +
                               "\nsession number 258\nsession passport-text \"" + kSimPassportText + "\"\n" +
                               ledger;
    ASSERT_TRUE(m_sim.Start({}, config));
    const std::vector<int> ports = m_sim.WaitForPorts();
    ASSERT_EQ(ports.size(), 1u);
    ASSERT_TRUE(UseSimAsServer(m_config, ports[0]));
    m_manager = std::make_unique<CVZCommunicationManager>(nullptr);
  }

  // StartSim, then the quote link connected.
  void StartSimAndConnect(const std::string& ledger, int pushMs = 0) {
    ASSERT_NO_FATAL_FAILURE(StartSim(ledger, pushMs));
    ASSERT_EQ(m_manager->ReConnect(kVZLinkQuote), 1);
    ASSERT_TRUE(PumpUntil([&] { return m_manager->IsConnectToServer(kVZLinkQuote) == 1; }));
  }

  // The login page's trading login of 880001 from instance, once vz-sim has read it.
  void LogInAs880001(int instance) {
    const TradeLoginValues values{QStringLiteral("0"),      QStringLiteral("0"), QStringLiteral("880001"),
                                  QStringLiteral("246810"), QString(),           QString()};
    ASSERT_EQ(VZTradeSendPageLogin(2602, instance, values, std::nullopt), 1);
    ASSERT_TRUE(PumpUntil([&] { return !m_sim.RecordLines("trade login ").empty(); }));
    Pump(150);
  }

  ScopedConfigFolders m_folders;
  TempDir m_dir;
  App m_app;
  RecordingLoginUpcalls m_ui;
  MemoryRecordStore m_records;
  ScopedKeyStore m_keys;
  CSettingVariablesMgr m_vars;
  CVZConfigManager m_config;
  SimProcess m_sim{m_dir.path()};
  std::unique_ptr<CVZCommunicationManager> m_manager;
};

}  // namespace vztest
