#include "app/device_identifier.h"

#include <QFile>
#include <QUuid>
#include <QVariantMap>
#include <QtGlobal>
#include <string>

#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "kit/security.h"
#include "kit/vz_string.h"
#include "platform/device_platform.h"
#include "platform/key_store.h"
#include "platform/plist.h"

namespace {

QString DocumentFile(const char* name) {
  return QString::fromStdString(g_strDocumentPath) + QLatin1Char('/') + QLatin1String(name);
}

QString Md5Hex(const QByteArray& bytes) {
  char hex[kVZMd5HexSize] = {};
  if (!Rx_DigestPacket32(bytes.constData(), static_cast<int>(bytes.size()), hex)) return {};
  return QString::fromLatin1(hex);
}

}  // namespace

QString VZGetUUID() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString VZGetMACU() {
  IVZDevicePlatform* platform = VZGetDevicePlatform();
  const std::string primary = platform->GetPrimaryInterfaceName();
  if (primary.empty()) return {};
  for (const VZNetInterface& i : platform->GetInterfaces()) {
    if (i.name == primary) return QString::fromStdString(i.hardwareAddress).toUpper();
  }
  return {};
}

int VZGetOUDID(CVZString16& out) {
  std::string shared;
  if (!VZGetDevicePlatform()->GetSharedDeviceIdentifier(shared) || shared.empty()) return 0;
  const QString text = QString::fromStdString(shared);
  return CopyNSStringToVZString(text, out);
}

int WriteTolvaUDIDToFile(const QString& text) {
  if (text.isEmpty()) return 0;
  QVariantMap root;
  root.insert(QString::fromLatin1(kVZTolvaUdidKey), text);
  return VZWritePlistFile(DocumentFile(kVZTolvaUdidFile), root);
}

QString VZGetUdid() {
  const QString legacyPath = DocumentFile(kVZLegacyUdidFile);
  const QString tolvaPath = DocumentFile(kVZTolvaUdidFile);
  const bool tolvaExists = QFile::exists(tolvaPath);

  IVZKeyStore* keyStore = VZGetKeyStore();
  std::string secret;
  const QString stored = keyStore->ReadSecret(kVZUdidSecretName, secret)
                             ? QString::fromUtf8(secret.data(), static_cast<int>(secret.size()))
                             : QString();
  if (!stored.isEmpty()) {
    // The key store wins; the file only mirrors it.
    const QString mirrored =
        tolvaExists
            ? VZReadPlistFile(tolvaPath).toMap().value(QString::fromLatin1(kVZTolvaUdidKey)).toString()
            : QString();
    if (!tolvaExists || mirrored != stored) WriteTolvaUDIDToFile(stored);
    return stored.trimmed();
  }

  QString candidate;
  if (QFile::exists(legacyPath)) {
    candidate = VZReadPlistFile(legacyPath).toMap().value(QString::fromLatin1(kVZLegacyUdidKey)).toString();
  }
  if (candidate.isEmpty()) {
    CVZString16 shared;
    if (VZGetOUDID(shared)) {
      const QString address = VZGetMACU();
      if (!address.isEmpty() && address != QLatin1String(kVZPlaceholderHardwareAddress)) {
        candidate = Md5Hex((address + CopyVZStringToNsString(&shared)).toUtf8());
      }
    }
  }
  if (candidate.isEmpty()) candidate = VZGetUUID();

  WriteTolvaUDIDToFile(candidate);
  const QByteArray bytes = candidate.toUtf8();
  keyStore->WriteSecret(kVZUdidSecretName, std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
  return candidate.trimmed();
}
