// The device identifier's chain of sources: the key store first (mirrored to "TolvaUDID.dat"), then the
// legacy file, then the digest of hardware address and shared identifier, and a fresh UUID last; whatever
// it settles on is stored so the next call finds it at the first step.
#include "app/device_identifier.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QVariantMap>
#include <string>

#include "device_test_support.h"
#include "kit/bridges.h"
#include "platform/plist.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

constexpr char kMac[] = "0A:1B:2C:3D:4E:5F";

class DeviceIdentifierTest : public ::testing::Test {
 protected:
  QString DocFile(const char* name) { return QString::fromStdString(m_folders.documents().File(name)); }

  QString FileValue(const char* file, const char* key) {
    return VZReadPlistFile(DocFile(file)).toMap().value(QString::fromLatin1(key)).toString();
  }

  std::string Secret() {
    std::string value;
    m_keys.store().ReadSecret(kVZUdidSecretName, value);
    return value;
  }

  void WritePlist(const char* file, const char* key, const QString& value) {
    QVariantMap root;
    root.insert(QString::fromLatin1(key), value);
    ASSERT_EQ(VZWritePlistFile(DocFile(file), root), 1);
  }

  vztest::ScopedAppFolders m_folders;
  vztest::ScopedKeyStore m_keys;
  vztest::FakeDevicePlatform m_platform;
};

TEST_F(DeviceIdentifierTest, TheKeyStoreWinsAndAMatchingMirrorIsLeftAlone) {
  m_keys.store().WriteSecret(kVZUdidSecretName, "ABC");
  // Written by hand, so any rewrite would change the bytes.
  const std::string mirror =
      "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>TolvaUDID</key><string>ABC</string></dict>"
      "</plist>\n";
  vztest::WriteWholeFile(m_folders.documents().File(kVZTolvaUdidFile), mirror);
  EXPECT_EQ(VZGetUdid(), "ABC");
  EXPECT_EQ(vztest::ReadWholeFile(m_folders.documents().File(kVZTolvaUdidFile)), mirror);
}

TEST_F(DeviceIdentifierTest, AMissingOrDifferentMirrorIsRewrittenFromTheKeyStore) {
  m_keys.store().WriteSecret(kVZUdidSecretName, "ABC");
  EXPECT_EQ(VZGetUdid(), "ABC");
  EXPECT_EQ(FileValue(kVZTolvaUdidFile, kVZTolvaUdidKey), "ABC");

  WritePlist(kVZTolvaUdidFile, kVZTolvaUdidKey, "OTHER");
  EXPECT_EQ(VZGetUdid(), "ABC");
  EXPECT_EQ(FileValue(kVZTolvaUdidFile, kVZTolvaUdidKey), "ABC");
  EXPECT_EQ(Secret(), "ABC");

  // Only a mirror: it is never a source.
  m_keys.store().WriteSecret(kVZUdidSecretName, "");
  m_platform.SetEthernet(kMac);
  const QString fresh = VZGetUdid();
  EXPECT_NE(fresh, "ABC");
}

TEST_F(DeviceIdentifierTest, TheLegacyFileComesSecondAndIsStoredInBoth) {
  WritePlist(kVZLegacyUdidFile, kVZLegacyUdidKey, "LEGACY-1");
  m_platform.shared = "S";
  m_platform.SetEthernet(kMac);
  EXPECT_EQ(VZGetUdid(), "LEGACY-1");
  EXPECT_EQ(Secret(), "LEGACY-1");
  EXPECT_EQ(FileValue(kVZTolvaUdidFile, kVZTolvaUdidKey), "LEGACY-1");
}

TEST_F(DeviceIdentifierTest, AddressAndSharedIdentifierGiveTheSameDigestEveryTime) {
  m_platform.shared = "shared-77";
  m_platform.SetEthernet(kMac);
  const QString expected = QString::fromLatin1(
      QCryptographicHash::hash(QByteArray(kMac) + "shared-77", QCryptographicHash::Md5).toHex());
  EXPECT_EQ(VZGetUdid(), expected);
  EXPECT_EQ(Secret(), expected.toStdString());

  m_keys.store().WriteSecret(kVZUdidSecretName, "");
  QFile::remove(DocFile(kVZTolvaUdidFile));
  EXPECT_EQ(VZGetUdid(), expected);
}

TEST_F(DeviceIdentifierTest, WithoutAUsableAddressOrSharedIdentifierAFreshUuidIsKept) {
  const QRegularExpression uuid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
  struct Case {
    const char* what;
    const char* mac;
    const char* shared;
  } cases[] = {
      {"placeholder address", kVZPlaceholderHardwareAddress, "S"},
      {"no shared identifier", kMac, ""},
      {"no interface", "", "S"},
  };
  for (const Case& c : cases) {
    m_keys.store().WriteSecret(kVZUdidSecretName, "");
    m_platform.shared = c.shared;
    if (*c.mac) {
      m_platform.SetEthernet(c.mac);
    } else {
      m_platform.interfaces.clear();
      m_platform.primary.clear();
    }
    const QString first = VZGetUdid();
    EXPECT_TRUE(uuid.match(first).hasMatch()) << c.what << ": " << first.toStdString();
    EXPECT_EQ(VZGetUdid(), first) << c.what;
  }
}

TEST_F(DeviceIdentifierTest, BlanksAroundTheStoredIdentifierAreTrimmed) {
  m_keys.store().WriteSecret(kVZUdidSecretName, "  ABC\r\n");
  EXPECT_EQ(VZGetUdid(), "ABC");
}

TEST_F(DeviceIdentifierTest, TheSharedIdentifierAndTheAddressComeFromThePlatform) {
  CVZString16 out;
  out = "kept";
  EXPECT_EQ(VZGetOUDID(out), 0);
  EXPECT_EQ(CopyVZStringToNsString(&out), "kept");
  m_platform.shared = "shared-1";
  EXPECT_EQ(VZGetOUDID(out), 1);
  EXPECT_EQ(CopyVZStringToNsString(&out), "shared-1");

  EXPECT_EQ(VZGetMACU(), "");
  m_platform.SetEthernet("0a:1b:2c:3d:4e:5f");
  EXPECT_EQ(VZGetMACU(), kMac);
  EXPECT_EQ(WriteTolvaUDIDToFile(QString()), 0);
}

}  // namespace
