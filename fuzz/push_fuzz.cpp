// Feeds arbitrary bytes to the push path: as a payload's JSON from the local socket or the launch file,
// handed to the push manager as a message received in the background and in front; and as
// the manager's stored state ("pushInfo.plist"). Both payload readers agree, the manager keeps what it
// was given until it is answered, and its alerts can be answered.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QVariantMap>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "fuzz_scratch.h"
#include "platform/push_delivery.h"
#include "services/push_manager.h"
#include "services/ui_services.h"

namespace {

class Upcalls : public CNoPushUpcalls {
 public:
  std::optional<QString> GetLocalURLString(const QString& key) override {
    if (key == QLatin1String(kPushZixunDetailKey)) return QStringLiteral("http://127.0.0.1:9/detail?seq=%@");
    return std::nullopt;
  }
};

struct Setting {
  Setting() {
    static int argc = 1;
    static char name[] = "push_fuzz";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    VZSetPushUpcalls(&upcalls);
  }
  Upcalls upcalls;
  QString folder = QString::fromStdString(VZFuzzScratchFolder("vz_push_fuzz"));
};

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
  file.write(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setting setting;
  if (size > (1u << 17)) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString payloadFile = QDir(setting.folder).filePath(QStringLiteral("payload.json"));
  const QString stateFile = QDir(setting.folder).filePath(QStringLiteral("pushInfo.plist"));
  Write(payloadFile, bytes);
  Write(stateFile, bytes);

  const std::optional<QVariantMap> payload = VZPushDelivery::ParsePayload(bytes);
  if (VZPushDelivery::ReadPayloadFile(payloadFile) != payload) __builtin_trap();
  if (size > static_cast<size_t>(kVZPushMaxPayloadSize) && payload) __builtin_trap();

  VZGetRecordingUiServices()->Reset();
  {
    VZPushManager manager(stateFile);
    manager.getDeviceToken();
    manager.Environment();
    if (payload) {
      QVariantMap inFront = *payload;
      inFront.insert(QStringLiteral("isActive"), 1);
      for (const QVariantMap& message : {*payload, inFront}) {
        // One received in front waits for its alert's answer; any other is answered at once.
        const bool waits = message.contains(QStringLiteral("isActive")) &&
                           !message.contains(QStringLiteral("isAppStartFromPush"));
        const qsizetype before = manager.PendingPayloads().size();
        manager.didReceiveRemoteNotification(message);
        if (manager.PendingPayloads().size() != before + (waits ? 1 : 0)) __builtin_trap();
      }
      while (VZGetRecordingUiServices()->PressAlertButton(1)) {
      }
      manager.alertView(0);
    }
  }
  VZGetRecordingUiServices()->Reset();
  return 0;
}
