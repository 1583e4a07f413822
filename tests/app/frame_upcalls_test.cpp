// What the frame answers the lower layers: installed with InitFrame and gone with the frame, the avatar
// fetch over a real socket on a worker thread, the user-default and property-list stores, the bundle's
// name table and the read-mark store.
#include <gtest/gtest.h>

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <thread>

#include "app/app_frame.h"
#include "app/app_globals.h"
#include "app/os_info.h"
#include "comm/comm_login_upcalls.h"
#include "comm/comm_upcalls.h"
#include "comm/connect_upcalls.h"
#include "comm/service_upcalls.h"
#include "comm/timed_upcalls.h"
#include "frame_test_support.h"
#include "kit/app_paths.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "services/news_flag_manager.h"
#include "services/push_manager.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"

namespace {

class FrameUpcallsTest : public testing::Test {
 protected:
  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_pFrame = vztest::MakeFrame(true);
};

TEST_F(FrameUpcallsTest, FrameAnswersWhileItLivesAndTheDefaultsAfterwards) {
  OsInfo info;
  g_osInfo = &info;
  g_bIsHasNetWork = 1;
  EXPECT_EQ(1, VZGetCommAppUpcalls()->IsHasNetWork());
  EXPECT_EQ(1, VZGetCommConnectUpcalls()->HasDeviceInfo());
  EXPECT_EQ(1, VZGetCommLoginUpcalls()->IsNet());
  EXPECT_EQ(1, VZGetNetStateUpcalls()->HasFrame());
  CVZString8 ability;
  EXPECT_EQ(1, VZGetCommLoginUpcalls()->GetClientAbility(ability));
  EXPECT_STREQ("7|0|1", ability.Ptr());

  m_pFrame.reset();
  EXPECT_EQ(0, VZGetCommAppUpcalls()->IsHasNetWork());
  EXPECT_EQ(0, VZGetCommConnectUpcalls()->HasDeviceInfo());
  EXPECT_EQ(0, VZGetCommLoginUpcalls()->IsNet());
  EXPECT_EQ(0, VZGetNetStateUpcalls()->HasFrame());
  EXPECT_EQ(0, VZGetCommLoginUpcalls()->GetClientAbility(ability));
  g_bIsHasNetWork = 0;
  g_osInfo = nullptr;
}

TEST_F(FrameUpcallsTest, ReadMarksAreKeptInTheFramesRecordStore) {
  CVZString16 name;
  name = "newsflag";
  VZGetZiXunDataStore()->SaveZiXunData(name, "1,2,3", 5);
  CVZSmartBuffer out;
  ASSERT_EQ(1, VZGetZiXunDataStore()->ReadZiXunData(name, out));
  EXPECT_EQ(std::string("1,2,3"), std::string(out.GetBuffer(), out.GetBufferLen()));
}

TEST_F(FrameUpcallsTest, AvatarDefaultsRoundTripAndGoTogether) {
  IVZCommServiceUpcalls* services = VZGetCommServiceUpcalls();
  EXPECT_EQ(0, services->GetAvatarUpdateTime());
  CVZSmartBuffer picture;
  picture.Append("\x89PNG", 4);
  services->StoreAvatar(picture, 1700000000);
  EXPECT_EQ(1700000000, services->GetAvatarUpdateTime());
  EXPECT_EQ(QByteArray("\x89PNG", 4),
            VZUserDefaults::Standard().ObjectForKey(QStringLiteral("avatarData")).toByteArray());
  VZGetCommTimedUpcalls()->RemoveAvatarDefaults();
  EXPECT_EQ(0, services->GetAvatarUpdateTime());
  EXPECT_FALSE(VZUserDefaults::Standard().HasKey(QStringLiteral("avatarData")));
}

TEST_F(FrameUpcallsTest, PlistDatesRoundTripInTheDocumentFolder) {
  IVZCommLoginUpcalls* login = VZGetCommLoginUpcalls();
  double seconds = -1;
  EXPECT_EQ(0, login->ReadPlistDate("dates.plist", "lastLogin", seconds));
  // Property-list dates keep whole seconds.
  login->WritePlistDate("dates.plist", "lastLogin", 1700000000.0);
  login->WritePlistDate("dates.plist", "other", 5);
  ASSERT_EQ(1, login->ReadPlistDate("dates.plist", "lastLogin", seconds));
  EXPECT_DOUBLE_EQ(1700000000.0, seconds);
}

TEST_F(FrameUpcallsTest, NormalNamesComeFromTheBundlesStringsTableOrStayKeys) {
  vztest::TempDir bundle;
  vztest::WriteWholeFile(
      bundle.File("NormalNames.strings"),
      "/* update texts */\n\"update\" = \"\xE5\x8D\x87\xE7\xBA\xA7\";\n\"say \\\"hi\\\"\" = \"x\";\n");
  const std::string package = g_strPackagePath;
  g_strPackagePath = bundle.path();
  IVZPushUpcalls* upcalls = VZGetPushUpcalls();
  EXPECT_EQ(QStringLiteral("升级"), upcalls->GetNormalName(QStringLiteral("update")));
  EXPECT_EQ(QStringLiteral("x"), upcalls->GetNormalName(QStringLiteral("say \\\"hi\\\"")));
  EXPECT_EQ(QStringLiteral("cancle"), upcalls->GetNormalName(QStringLiteral("cancle")));
  g_strPackagePath = package;
}

// A one-shot HTTP server on 127.0.0.1 answering every request with status and body.
class TinyHttpServer {
 public:
  TinyHttpServer(int status, QByteArray body) : m_status(status), m_body(std::move(body)) {
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
      QTcpSocket* socket = m_server.nextPendingConnection();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        if (!socket->readAll().contains("\r\n\r\n")) return;
        const QByteArray head = "HTTP/1.1 " + QByteArray::number(m_status) +
                                " X\r\nContent-Length: " + QByteArray::number(m_body.size()) +
                                "\r\nConnection: close\r\n\r\n";
        socket->write(head + m_body);
        socket->disconnectFromHost();
      });
    });
  }
  std::string Url(const char* path) const {
    return "http://127.0.0.1:" + std::to_string(m_server.serverPort()) + path;
  }

 private:
  QTcpServer m_server;
  int m_status;
  QByteArray m_body;
};

int FetchOnWorker(const std::string& url, CVZSmartBuffer& out) {
  std::atomic<int> result{-1};
  std::thread worker([&] {
    CVZString8 address;
    address = url.c_str();
    result = VZGetCommServiceUpcalls()->FetchUrl(address, out);
  });
  vztest::PumpUntil([&] { return result.load() != -1; }, 5000);
  worker.join();
  return result;
}

TEST_F(FrameUpcallsTest, FetchUrlReadsABodyOnTheWorkerThread) {
  TinyHttpServer server(200, "picture-bytes");
  CVZSmartBuffer out;
  out.Append("old", 3);
  ASSERT_EQ(1, FetchOnWorker(server.Url("/mobile/sendUserPic.php?account=a"), out));
  EXPECT_EQ(std::string("picture-bytes"), std::string(out.GetBuffer(), out.GetBufferLen()));
}

TEST_F(FrameUpcallsTest, FetchUrlFailsForErrorsAndOtherSchemes) {
  TinyHttpServer server(404, "missing");
  CVZSmartBuffer out;
  EXPECT_EQ(0, FetchOnWorker(server.Url("/none"), out));
  EXPECT_EQ(0, FetchOnWorker("file:///etc/passwd", out));
  EXPECT_EQ(0, FetchOnWorker("not a url", out));
  EXPECT_EQ(0, out.GetBufferLen());
}

}  // namespace
