#include "platform/push_delivery.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocalSocket>
#include <QRegularExpression>

#include "kit/app_paths.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

using vztest::PumpUntil;

struct Recorder {
  QStringList tokens;
  QStringList failures;
  QList<QVariantMap> payloads;

  VZPushDelivery::Handlers Handlers() {
    return {[this](const QString& t) { tokens << t; }, [this](const QString& e) { failures << e; },
            [this](const QVariantMap& p) { payloads << p; }};
  }
};

TEST(PushDeliveryTest, RegistrationMakesOneTokenAndKeepsIt) {
  vztest::ScopedAppFolders folders;
  Recorder recorder;
  VZPushDelivery delivery;
  delivery.SetHandlers(recorder.Handlers());
  delivery.RegisterForRemoteNotificationTypes(7);
  // The answer comes on a later turn of the event loop.
  EXPECT_TRUE(recorder.tokens.isEmpty());
  ASSERT_TRUE(PumpUntil([&] { return recorder.tokens.size() == 1; }));
  EXPECT_EQ(delivery.EnabledRemoteNotificationTypes(), 7);
  const QRegularExpression form("^<([0-9a-f]{8} ){7}[0-9a-f]{8}>$");
  EXPECT_TRUE(form.match(recorder.tokens.at(0)).hasMatch()) << recorder.tokens.at(0).toStdString();

  VZPushDelivery again;
  again.SetHandlers(recorder.Handlers());
  again.RegisterForRemoteNotificationTypes(kVZNotificationTypeAlert);
  ASSERT_TRUE(PumpUntil([&] { return recorder.tokens.size() == 2; }));
  EXPECT_EQ(recorder.tokens.at(1), recorder.tokens.at(0));

  // A damaged token file gets a new token.
  vztest::WriteWholeFile(folders.documents().File(kVZPushTokenFile), "zz");
  again.RegisterForRemoteNotificationTypes(7);
  ASSERT_TRUE(PumpUntil([&] { return recorder.tokens.size() == 3; }));
  EXPECT_NE(recorder.tokens.at(2), recorder.tokens.at(0));
  EXPECT_TRUE(form.match(recorder.tokens.at(2)).hasMatch());
  EXPECT_TRUE(recorder.failures.isEmpty());
  EXPECT_EQ(VZPushDelivery::DefaultServerName(),
            QString::fromStdString(folders.documents().File(kVZPushSocketFile)));
}

TEST(PushDeliveryTest, RegistrationWithoutADocumentFolderFails) {
  vztest::ScopedAppFolders folders;
  const std::string saved = g_strDocumentPath;
  g_strDocumentPath.clear();
  Recorder recorder;
  VZPushDelivery delivery;
  delivery.SetHandlers(recorder.Handlers());
  delivery.RegisterForRemoteNotificationTypes(7);
  ASSERT_TRUE(PumpUntil([&] { return recorder.failures.size() == 1; }));
  EXPECT_TRUE(recorder.tokens.isEmpty());
  g_strDocumentPath = saved;
}

TEST(PushDeliveryTest, TokenDescriptionGroupsFourBytes) {
  EXPECT_EQ(VZPushDelivery::TokenDescription(QByteArray::fromHex("0a1b2c3d4e5f6a7b01")),
            "<0a1b2c3d 4e5f6a7b 01>");
  EXPECT_EQ(VZPushDelivery::TokenDescription(QByteArray()), "<>");
}

TEST(PushDeliveryTest, PayloadsArriveOnTheLocalSocketOnThisThread) {
  vztest::TempDir dir;
  Recorder recorder;
  VZPushDelivery delivery;
  delivery.SetHandlers(recorder.Handlers());
  // A full path keeps the socket inside the test's folder.
  const QString name = QString::fromStdString(dir.File("push.sock"));
  ASSERT_EQ(delivery.Listen(name), 1);
  EXPECT_EQ(delivery.ServerName(), name);

  QLocalSocket client;
  client.connectToServer(name);
  ASSERT_TRUE(client.waitForConnected(2000));
  client.write("{\"aps\": {\"alert\": \"x\", \"sound\": \"ding.caf\"}, \"stockcode\": \"600000\"}\n");
  client.write("not json\n[1, 2]\n\n");
  // The last payload may end without a line feed.
  client.write("{\"seq\": \"123&x\"}");
  client.flush();
  client.disconnectFromServer();
  ASSERT_TRUE(PumpUntil([&] { return recorder.payloads.size() == 2; }));
  vztest::Pump(20);
  ASSERT_EQ(recorder.payloads.size(), 2);
  EXPECT_EQ(recorder.payloads.at(0).value("stockcode").toString(), "600000");
  EXPECT_EQ(recorder.payloads.at(0).value("aps").toMap().value("alert").toString(), "x");
  EXPECT_EQ(recorder.payloads.at(1).value("seq").toString(), "123&x");
  delivery.StopListening();
  EXPECT_TRUE(delivery.ServerName().isEmpty());
}

TEST(PushDeliveryTest, OversizedPayloadsAreDropped) {
  vztest::TempDir dir;
  Recorder recorder;
  VZPushDelivery delivery;
  delivery.SetHandlers(recorder.Handlers());
  const QString name = QString::fromStdString(dir.File("push.sock"));
  ASSERT_EQ(delivery.Listen(name), 1);
  QLocalSocket client;
  client.connectToServer(name);
  ASSERT_TRUE(client.waitForConnected(2000));
  client.write(QByteArray("{\"a\": \"") + QByteArray(kVZPushMaxPayloadSize + 10, 'x'));
  client.flush();
  ASSERT_TRUE(PumpUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }));
  vztest::Pump(20);
  EXPECT_TRUE(recorder.payloads.isEmpty());
}

TEST(PushDeliveryTest, LaunchPayloadFilesAreRead) {
  vztest::TempDir dir;
  vztest::WriteWholeFile(dir.File("push.json"), "{\"stockcode\": \"000001\", \"id\": 9}");
  vztest::WriteWholeFile(dir.File("bad.json"), "{\"stockcode\": ");
  std::optional<QVariantMap> payload =
      VZPushDelivery::ReadPayloadFile(QString::fromStdString(dir.File("push.json")));
  ASSERT_TRUE(payload.has_value());
  EXPECT_EQ(payload->value("stockcode").toString(), "000001");
  EXPECT_EQ(payload->value("id").toInt(), 9);
  EXPECT_FALSE(VZPushDelivery::ReadPayloadFile(QString::fromStdString(dir.File("bad.json"))).has_value());
  EXPECT_FALSE(VZPushDelivery::ReadPayloadFile(QString::fromStdString(dir.File("none.json"))).has_value());
  EXPECT_FALSE(VZPushDelivery::ParsePayload("[]").has_value());
}

TEST(PushDeliveryTest, BadgeAndSoundsAreRecorded) {
  vztest::TempDir dir;
  vztest::WriteWholeFile(dir.File("ding.caf"), "sound");
  VZPushDelivery delivery;
  delivery.SetApplicationIconBadgeNumber(3);
  EXPECT_EQ(delivery.ApplicationIconBadgeNumber(), 3);
  delivery.SetApplicationIconBadgeNumber(0);
  EXPECT_EQ(delivery.ApplicationIconBadgeNumber(), 0);
  QString error;
  EXPECT_EQ(delivery.PlaySound(QString::fromStdString(dir.File("ding.caf")), &error), 1);
  EXPECT_EQ(delivery.PlaySound(QString::fromStdString(dir.File("none.caf")), &error), 0);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(delivery.PlayedSounds(), QStringList{QString::fromStdString(dir.File("ding.caf"))});
}

}  // namespace
