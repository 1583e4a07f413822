// Feeds arbitrary bytes to the XML answers the services read and to "lastip.dat": the update answer, the
// user-data and branch answers of the broker list (after a user-data query, and as the server's bytes
// after a branch request), the indicator-settings answer with the settings it carries, the saved address,
// and the same bytes as the user's stored broker list and indicator settings. What a decoder stores must
// read back the same after a restart, and an address read is a dotted IPv4 address or none.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QVariantMap>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "comm/domain_resolver.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "fuzz_scratch.h"
#include "kit/app_paths.h"
#include "kit/vz_string.h"
#include "services/app_update_module.h"
#include "services/broker_manager.h"
#include "services/curve_setting_manager.h"

namespace {

CVZString16 Text16(const char16_t* text) {
  CVZString16 s;
  s = VZU16(text);
  return s;
}

// A registered user and document folders of the run's own, so the stores write their files.
class Setting {
 public:
  Setting() {
    static int argc = 1;
    static char name[] = "services_xml_fuzz";
    static char* argv[] = {name, nullptr};
    m_app = new QCoreApplication(argc, argv);
    m_root = VZFuzzScratchFolder("vz_services_xml_fuzz");
    std::filesystem::create_directories(m_root / "platform" / "documents");
    std::filesystem::create_directories(m_root / "bundle");
    g_strDocumentPath = (m_root / "platform" / "documents").string();
    g_strPackagePath = (m_root / "bundle").string();
    m_config.InitConfigs();
    VZSetConfigManager(&m_config);
    VZGetIDConvertor()->SetUserId(Text16(u"20001234"));
    VZGetIDConvertor()->SetUserAccount(Text16(u"13800000000"));
    VZSetCurveSettingUpcalls(&m_curve);
  }

  void ClearFiles() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(g_strDocumentPath, error))
      std::filesystem::remove_all(entry.path(), error);
  }

  // Applies an indicator-settings answer as the facade does.
  class CurveUpcalls : public IVZCurveSettingUpcalls {
   public:
    void SetCurveCustomData(const QVariantMap& form) override {
      CurveSettingManager store;
      store.setNetData(form);
      store.saveLocalCache();
      CurveSettingManager restarted;
      restarted.loadLocalCache();
      if (restarted.getCustomDict() != store.getCustomDict()) __builtin_trap();
      store.getGroupArrayPlus(true);
      store.getGroupArrayPlus(false);
      for (int type = 0; type < 20; ++type) store.getParams(type), store.isShown(type);
    }
  };

 private:
  QCoreApplication* m_app;
  std::filesystem::path m_root;
  CVZConfigManager m_config;
  CurveUpcalls m_curve;
};

void Broker(const QByteArray& answer, bool branchRequest) {
  BrokerManager broker;
  broker.initBrokerInfo();
  if (branchRequest) {
    broker.getUserAllBrokerSetting();
    // As it comes from the server: GB18030, read on the XML worker (inline here), applied on the main loop.
    broker.setNewData(answer.constData(), static_cast<int>(answer.size()));
    QCoreApplication::processEvents();
  } else {
    broker.requestUData();
    broker.parseXMLWithNsData(answer);
  }
  broker.cleanUnvalidBrokerInfo();
  const QString content = broker.getContent();
  const std::optional<QList<BrokerEntry>> entries = broker.getBrokerArrayData();
  broker.getSelectIndex();
  // The list is written when the user's data is put away.
  broker.clearData();
  BrokerManager restarted;
  restarted.initBrokerInfo();
  if (restarted.getContent() != content || restarted.getBrokerArrayData() != entries) __builtin_trap();
}

void LastIp(const QByteArray& bytes) {
  const QString path = QString::fromStdString(VZLastIpFilePath());
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
    file.write(bytes);
  }
  const QString ip = VZReadLastIp();
  if (ip.isEmpty()) return;
  // Only what could have come from a lookup is taken, and it survives being written again.
  for (QChar c : ip)
    if (c != QLatin1Char('.') && !c.isDigit()) __builtin_trap();
  if (!VZWriteLastIp(ip.toStdString()) || VZReadLastIp() != ip) __builtin_trap();
}

// The user's stored broker list and indicator settings found damaged or foreign: they load or are left
// alone, and what loaded is saved and read back the same.
void StoredFiles(const QByteArray& bytes) {
  for (const QString& path : {BrokerManager::GetListFilePath(), CurveSettingManager::GetLocalCachePath()}) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
    file.write(bytes);
  }
  BrokerManager broker;
  broker.initBrokerInfo();
  const QString content = broker.getContent();
  broker.clearData();
  BrokerManager restarted;
  restarted.initBrokerInfo();
  if (restarted.getContent() != content) __builtin_trap();

  CurveSettingManager store;
  if (store.loadLocalCache()) {
    store.getGroupArrayPlus(true);
    store.getNetData();
    store.saveLocalCache();
    CurveSettingManager reloaded;
    if (!reloaded.loadLocalCache() || reloaded.getCustomDict() != store.getCustomDict()) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setting setting;
  if (size > (1u << 18)) return 0;
  setting.ClearFiles();
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  UpdateFileParser update;
  update.startParse(bytes, nullptr);

  Broker(bytes, false);
  Broker(bytes, true);

  XMLParserForAC settings;
  settings.parseXMLWithNsData(bytes);
  // The parsed settings reach the store on the main loop's next turn.
  QCoreApplication::processEvents();

  LastIp(bytes);
  setting.ClearFiles();
  StoredFiles(bytes);
  return 0;
}
