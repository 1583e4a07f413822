// The hidden debug menus: which event each button posts to the frame (the cancel button too) after the
// notification, what some items do at once, the server panel's picker and its refusal of malformed
// hosts and ports, the access word of the bundle, and the speed menu with its scrubbed report mail.
#include "app/debug_menu.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "app/app_frame.h"
#include "app/os_info.h"
#include "app/public_proxy.h"
#include "comm/comm_session.h"
#include "config/affair_analyzer.h"
#include "config/config_manager.h"
#include "config/config_objects.h"
#include "config/config_test_support.h"
#include "frame_test_support.h"
#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "kit/vz_event.h"
#include "kit/vz_string.h"
#include "platform/notification_center.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"

namespace {

// The index of a menu item's button: the destructive and cancel buttons come first.
constexpr int kFirstItem = 2;

// A missing file reads the same as an empty one, so tests for which the difference matters also
// ask whether the file exists. Latin-1 keeps each byte as one character.
QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// Standard error as it was before the test, whatever the menus redirect.
class ScopedStandardError {
 public:
  ScopedStandardError() : m_fd(::dup(STDERR_FILENO)) {}
  ~ScopedStandardError() {
    // Flushed before the descriptor is put back, so that text still in the buffer goes where the
    // menu had sent it.
    std::fflush(stderr);
    ::dup2(m_fd, STDERR_FILENO);
    ::close(m_fd);
  }

 private:
  int m_fd;
};

// A document folder one level inside a temporary folder, so files of the platform's documents folder (its
// parent) stay inside the temporary folder too.
class ScopedNestedDocuments {
 public:
  ScopedNestedDocuments() : m_old(g_strDocumentPath) {
    QDir(QString::fromStdString(m_root.path())).mkdir("Documents");
    // The path must not end in a slash, as Document adds one.
    g_strDocumentPath = m_root.File("Documents");
  }
  ~ScopedNestedDocuments() { g_strDocumentPath = m_old; }
  std::string Document(const std::string& name) const { return g_strDocumentPath + "/" + name; }
  QString ConsoleLog() const { return QString::fromStdString(m_root.File("console_log.txt")); }

 private:
  vztest::TempDir m_root;
  std::string m_old;
};

// Presses buttons of the real menu and looks at the traces: the notification seen by the observer,
// the event left in the frame's queue and the calls the recording services noted. The event loop
// does not run by itself between a press and the checks, so a test sees the event before the frame
// handles it.
class DebugMenuTest : public testing::Test {
 protected:
  DebugMenuTest() {
    // The recorder is shared by the tests in the process. Without this, calls from an earlier test
    // would be found among the alerts.
    VZGetRecordingUiServices()->Reset();
    m_window.resize(320, 480);
    m_nToken = VZNotificationCenter::Default().AddObserver(
        kVZDebugMenuSelectedServer, nullptr, [this](const QString&, const QVariantMap&) {
          // The item's action has not run yet: its event is still unposted. An earlier press's event
          // the loop has not handled yet is taken off here.
          std::unique_ptr<CVZEvent> earlier(m_pFrame->PopEvent());
          // True means that the queue was empty when the notification arrived, so the notification
          // came before the event.
          notices.push_back(earlier == nullptr);
        });
  }
  ~DebugMenuTest() override {
    // The observer holds a pointer to this fixture and must be gone before the fixture is.
    VZNotificationCenter::Default().RemoveObserver(m_nToken);
    VZGetRecordingUiServices()->Reset();
  }

  // Takes the index of a button, not of an item: item n is button kFirstItem + n. A failed
  // assertion in here leaves only this helper, and the calling test goes on.
  void Press(int index) {
    m_menu.openMenuInView(&m_window);
    ASSERT_NE(m_menu.sheet(), nullptr);
    m_menu.sheet()->clickButton(index);
  }
  // The event the press posted, taken off the frame's queue before the loop handles it.
  std::unique_ptr<CVZEvent> PostedEvent() { return std::unique_ptr<CVZEvent>(m_pFrame->PopEvent()); }
  QStringList Alerts() const { return VZGetRecordingUiServices()->calls.filter("ShowAlert"); }
  static std::string Document(const std::string& name) { return g_strDocumentPath + "/" + name; }

  // Members are destroyed from the last to the first: the menu goes before the window it opens in,
  // the frame after both, and the environment last.
  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_pFrame = vztest::MakeFrame(true);
  QWidget m_window;
  DebugMenu m_menu;
  std::vector<bool> notices;
  int m_nToken = 0;
};

struct DispatchCase {
  int button;
  int eventId;
};

class DebugMenuDispatchTest : public DebugMenuTest, public testing::WithParamInterface<DispatchCase> {};

TEST_P(DebugMenuDispatchTest, EveryButtonPostsTheNotificationThenItsEvent) {
  Press(GetParam().button);
  // Exactly one notification, sent while the queue was still empty.
  EXPECT_EQ(notices, std::vector<bool>{true});
  std::unique_ptr<CVZEvent> e = PostedEvent();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetEventType(), kVZEventTypePosted);
  EXPECT_EQ(e->GetEventId(), GetParam().eventId);
  // A second event would still be in the queue here, so this shows that a press posts just one.
  EXPECT_EQ(PostedEvent(), nullptr);
}

// The event id does not follow the item's position: item 0 posts 8 and item 6 posts 11. Buttons
// without an event id of their own still post an event, with id 0.
INSTANTIATE_TEST_SUITE_P(Items, DebugMenuDispatchTest,
                         testing::Values(DispatchCase{0, 0},                  // destructive
                                         DispatchCase{1, 0},                  // cancel
                                         DispatchCase{kFirstItem + 0, 8},     // app information
                                         DispatchCase{kFirstItem + 1, 0},     // does nothing
                                         DispatchCase{kFirstItem + 2, 9},     // network state
                                         DispatchCase{kFirstItem + 3, 12},    // delete passport
                                         DispatchCase{kFirstItem + 4, 13},    // open log
                                         DispatchCase{kFirstItem + 5, 14},    // close log
                                         DispatchCase{kFirstItem + 6, 11},    // show log
                                         DispatchCase{kFirstItem + 7, 0},     // delete log file
                                         DispatchCase{kFirstItem + 25, 0}));  // nobody

TEST_F(DebugMenuTest, SheetListsTheItemsBetweenItsTwoButtons) {
  m_menu.openMenuInView(&m_window);
  VZActionSheet* sheet = m_menu.sheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->title(), "调试菜单");
  // 2 + 26 makes 28 buttons, so the last item is button 27, which is kFirstItem + 25 in the table
  // above.
  EXPECT_EQ(sheet->numberOfButtons(), kFirstItem + 26);
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "返回");
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->destructiveButtonIndex()), "  ^_^  ");
  EXPECT_EQ(sheet->buttonTitleAtIndex(kFirstItem + 10), "切换服务器");
  EXPECT_EQ(sheet->buttonTitleAtIndex(kFirstItem + 23), "获得OpenUDID");
  EXPECT_EQ(sheet->parentWidget(), &m_window);
  // A null view shows nothing.
  DebugMenu other;
  other.openMenuInView(nullptr);
  EXPECT_EQ(other.sheet(), nullptr);
}

TEST_F(DebugMenuTest, CancelEventChangesNothingWhenTheFrameHandlesIt) {
  const int openLog = static_cast<int>(m_pFrame->GetAffairAnalyzer()->GetOpenLog());
  Press(1);
  // The press only queues its event. Running the loop lets the sheet go away and gives the frame
  // its turn.
  ASSERT_TRUE(vztest::RunLoopUntil([&] { return m_menu.sheet() == nullptr; }));
  vztest::RunLoopFor(20);
  EXPECT_EQ(PostedEvent(), nullptr) << "the frame handled it";
  EXPECT_TRUE(VZGetRecordingUiServices()->calls.isEmpty());
  EXPECT_EQ(static_cast<int>(m_pFrame->GetAffairAnalyzer()->GetOpenLog()), openLog);
}

TEST_F(DebugMenuTest, ShowLogWritesTheBufferedLinesBeforeTheViewerIsAsked) {
  const std::string log = Document(kVZAffairLogName);
  // No log exists yet, so whatever is in the file later was written by the press.
  ASSERT_FALSE(QFile::exists(QString::fromStdString(log)));
  Press(kFirstItem + 6);
  // Checked while the event is still queued: the lines are on disk before the frame can open the
  // viewer.
  EXPECT_FALSE(vztest::ReadWholeFile(log).empty());
  EXPECT_EQ(PostedEvent()->GetEventId(), 11);
}

TEST_F(DebugMenuTest, ItemsWithAnAlertShowTheirTexts) {
  Press(kFirstItem + 8);
  Press(kFirstItem + 16);
  // Each recorded alert is one text made of the call's name, the title, the message and the
  // button. The version code is taken from the app and follows it, but the id 4 is written out
  // here and has to change together with the message.
  EXPECT_EQ(
      Alerts(),
      (QStringList{"ShowAlert Get STR_AppletVersion STR_AppletVersion=" +
                       QString::fromUtf8(VZGetClientVersionCode()) + " cancel",
                   "ShowAlert 更新版本id 打在此应用内的更新版本id为4，如果这是最新发布的包，请确定服务端控制"
                   "更新的版本与此同步 cancel"}));
}

TEST_F(DebugMenuTest, DeleteStockListRemovesTheDatabaseAndLoginItemOpensTheLoginPage) {
  const std::string db = Document("tolva.db");
  vztest::WriteWholeFile(db, "db");
  Press(kFirstItem + 9);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(db)));
  Press(kFirstItem + 9);  // a missing database is no error
  Press(kFirstItem + 15);
  // Counts the recorded calls that contain 2001, so the login page must be asked for exactly once.
  EXPECT_EQ(VZGetRecordingUiServices()->calls.filter("2001").size(), 1);
}

TEST_F(DebugMenuTest, TransportSwitchFlipsTheConnectionFlagAndWapItemAnswersOnlyOverHttp) {
  OsInfo info;
  OsInfo* old = g_osInfo;
  // The global points at a local object until the last line restores it. The body therefore uses
  // only EXPECT checks, because a failed ASSERT would return early and leave the pointer dangling.
  g_osInfo = &info;
  // Read before the press, since the item changes the transport: if HTTP was in use, the flag must
  // end at 0, otherwise at 1.
  const int http = QX_Middle_Public_Proxy::IsHttpRequest();
  Press(kFirstItem + 22);
  EXPECT_EQ(info.isWap(), http ? 0 : 1);
  // The forced reconnect may have changed the transport.
  const int httpNow = QX_Middle_Public_Proxy::IsHttpRequest();
  Press(kFirstItem + 24);
  // Counts the alerts of both presses, so it also shows that the transport item raised none.
  EXPECT_EQ(Alerts().size(), httpNow ? 1 : 0);
  g_osInfo = old;
}

TEST_F(DebugMenuTest, SpeedItemOpensTheSpeedMenuOnce) {
  Press(kFirstItem + 21);
  SpeedDebug* speed = m_menu.speedDebug();
  ASSERT_NE(speed, nullptr);
  ASSERT_NE(speed->sheet(), nullptr);
  EXPECT_EQ(speed->sheet()->title(), "性能速度调测菜单");
  EXPECT_EQ(speed->sheet()->numberOfButtons(), kFirstItem + 15);
  EXPECT_EQ(speed->sheet()->parentWidget(), &m_window);
  Press(kFirstItem + 21);
  // The same pointer as before: a second press opens the speed menu again without making a new
  // object.
  EXPECT_EQ(m_menu.speedDebug(), speed);
}

TEST_F(DebugMenuTest, PickerChoiceRenamesTheReplaceButton) {
  Press(kFirstItem + 10);
  ASSERT_NE(m_menu.picker(), nullptr);
  EXPECT_EQ(m_menu.panelTextView()->parentWidget(), &m_window);
  EXPECT_EQ(m_menu.replaceButton()->text(), "替换服务器");
  EXPECT_EQ(m_menu.picker()->numberOfRowsInComponent(0), 2);
  EXPECT_EQ(m_menu.picker()->numberOfRowsInComponent(1), 3);
  m_menu.picker()->selectRow(1, 0);
  EXPECT_EQ(m_menu.replaceButton()->text(), "替换服务器-localhost:9530");
  // The title is built afresh for each choice: 9530 is replaced by 9528 and not followed by it.
  m_menu.picker()->selectRow(1, 1);
  EXPECT_EQ(m_menu.replaceButton()->text(), "替换服务器-localhost:9528");
}

// An address and a port to be refused, and whether the user is told. An empty field is refused
// silently, a malformed one with an alert.
struct RefusedCase {
  const char* address;
  const char* port;
  bool alert;
};

class ServerPanelRefusalTest : public DebugMenuTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(ServerPanelRefusalTest, KeepsTheServerAndClosesThePanel) {
  CVZServer* server = m_pFrame->GetConfigManager()->GetServerVector()->GetServer(0, 0);
  ASSERT_NE(server, nullptr);
  // Address and port are copied before the press, because the server object itself is what a
  // successful change would alter.
  const QString address = CopyVZStringToNsString(server->GetServerAddr());
  const int port = server->GetTcpPort();
  Press(kFirstItem + 10);
  m_menu.addressField()->setText(GetParam().address);
  m_menu.portField()->setText(GetParam().port);
  m_menu.connectButton()->click();
  // The panel closes even though the input was refused.
  EXPECT_EQ(m_menu.picker(), nullptr);
  EXPECT_EQ(m_menu.panelTextView(), nullptr);
  EXPECT_EQ(CopyVZStringToNsString(server->GetServerAddr()), address);
  EXPECT_EQ(server->GetTcpPort(), port);
  EXPECT_EQ(Alerts().size(), GetParam().alert ? 1 : 0);
}

// The first two rows leave a field empty. In the others one field is malformed: 70000 is above the
// highest port 65535, 999 is above 255, "a..b" has an empty part between its dots and "-a.example"
// starts a part with a hyphen.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ServerPanelRefusalTest,
    testing::Values(RefusedCase{"", "9528", false}, RefusedCase{"10.0.0.1", "", false},
                    RefusedCase{"10.0.0.1", "abc", true}, RefusedCase{"10.0.0.1", "0", true},
                    RefusedCase{"10.0.0.1", "70000", true}, RefusedCase{"10.0.0.1", "95 28", true},
                    RefusedCase{"1.2.3.999", "9528", true}, RefusedCase{"bad host", "9528", true},
                    RefusedCase{"a..b", "9528", true}, RefusedCase{"-a.example", "9528", true},
                    RefusedCase{"a/../b", "9528", true}));

TEST(ServerFormTest, HostsAndPortsOfValidForm) {
  for (const char* host : {"127.0.0.1", "255.255.255.255", "localhost", "quote-1.example.com", "a"})
    EXPECT_TRUE(VZIsValidServerHost(host)) << host;
  for (const char* host : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "host_name", "x.", "::1", "a b"})
    EXPECT_FALSE(VZIsValidServerHost(host)) << host;
  // A single part of 254 letters is over both DNS limits, 63 for a part and 253 for the whole
  // name.
  EXPECT_FALSE(VZIsValidServerHost(QString(254, 'a')));
  EXPECT_EQ(VZParseServerPort("9528"), 9528);
  EXPECT_EQ(VZParseServerPort("65535"), 65535);
  // Refusal is reported as 0, so 0 can never be a valid port. A sign is refused even when the
  // number would fit, as "+80" shows.
  EXPECT_EQ(VZParseServerPort("65536"), 0);
  EXPECT_EQ(VZParseServerPort("-1"), 0);
  EXPECT_EQ(VZParseServerPort("+80"), 0);
}

TEST(DebugAccessWordTest, OnlyTheWordTheBundleSetsOpensTheMenu) {
  vztest::ScopedAppFolders folders;
  EXPECT_FALSE(VZIsDebugAccessWord(""));
  EXPECT_FALSE(VZIsDebugAccessWord("quarb"));
  vztest::WriteWholeFile(folders.bundle().File(kVZDebugConfigFile),
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                         "<key>debugAccessWord</key><string></string></dict></plist>");
  // An empty word in the file does not let empty input open the menu.
  EXPECT_FALSE(VZIsDebugAccessWord(""));
  // The file is replaced between checks with no call to reload it, so the function must see the
  // bundle as it is at that moment.
  vztest::WriteWholeFile(folders.bundle().File(kVZDebugConfigFile),
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                         "<key>debugAccessWord</key><string>quarb</string></dict></plist>");
  EXPECT_TRUE(VZIsDebugAccessWord("quarb"));
  EXPECT_FALSE(VZIsDebugAccessWord("Quarb"));
  EXPECT_FALSE(VZIsDebugAccessWord("quarb "));
  // A copy in the document folder does not count: the word is the bundle's.
  vztest::WriteWholeFile(folders.bundle().File(kVZDebugConfigFile), "");
  vztest::WriteWholeFile(folders.documents().File(kVZDebugConfigFile),
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                         "<key>debugAccessWord</key><string>quarb</string></dict></plist>");
  EXPECT_FALSE(VZIsDebugAccessWord("quarb"));
}

TEST(MailScrubTest, SecretsAndKeyedValuesAreMaskedAndTheRestKept) {
  const QByteArray secret = "C0FFEE-1234-UDID";
  // Covers the forms a secret can take: after a key with = or :, on its own, as hexadecimal
  // digits, and as a hardware address. Times and frame numbers stand among them as text that must
  // survive.
  const QByteArray text = "13:05:22 -->start\r\nudid=" + secret +
                          "\r\nOpenUdid=abcdef0123\r\nOUDID: shared-id-77\r\n" +
                          "passwd_MD5=5f933566e6a228758725650790720349&x=1\r\nTRADEPWD=123456\r\n" + "raw " +
                          secret + " hex " + secret.toHex() + "\r\nmac 0A:1B:2C:3D:4E:5F\r\n" +
                          "deviceToken = 00ff00ff\r\nFrameid(2216) nProtocalId(3) 12:30:45\r\n";
  const QByteArray scrubbed = VZScrubMailedText(text, {secret, "ab"});
  // A masked value ends where the next field starts, so "&x=1" is kept. The times 13:05:22 and
  // 12:30:45 stay as well: they have three pairs of digits, where the hardware address has six.
  EXPECT_EQ(scrubbed,
            QByteArray("13:05:22 -->start\r\nudid=***\r\nOpenUdid=***\r\nOUDID: ***\r\npasswd_MD5=***&x=1\r\n"
                       "TRADEPWD=***\r\nraw *** hex ***\r\nmac ***\r\ndeviceToken = ***\r\n"
                       "Frameid(2216) nProtocalId(3) 12:30:45\r\n"));
}

// Runs the speed menu without a frame, on a configuration and an analyzer of its own that are
// installed as the global ones. Documents, key store and outgoing mail are all kept in temporary
// folders.
class SpeedDebugTest : public testing::Test {
 protected:
  SpeedDebugTest() {
    // The analyzer's log lives in the configuration's named logs.
    VZSetConfigManager(m_config.get());
    m_pOld = VZSetAffairAnalyzer(m_analyzer.get());
    m_window.resize(320, 480);
    // Reports are written to this folder, where lastMailFolder lets the tests read them back.
    m_speed.setOutboxFolder(QString::fromStdString(m_outbox.path()));
  }
  // The globals are reset before the members they point to are destroyed. The draw test flag is
  // global too and would otherwise stay on for later tests.
  ~SpeedDebugTest() override {
    VZSetAffairAnalyzer(m_pOld);
    VZSetConfigManager(nullptr);
    g_bDrawTestOpen = false;
  }
  void Press(int item) {
    m_speed.showDebugMenu(&m_window);
    ASSERT_NE(m_speed.sheet(), nullptr);
    m_speed.sheet()->clickButton(kFirstItem + item);
  }
  QString Attachment(const char* name) const {
    return ReadText(m_speed.lastMailFolder() + "/attachments/" + QLatin1String(name));
  }

  // The first member is destroyed last, so standard error is put back after the menu that may have
  // redirected it is gone.
  ScopedStandardError m_stderr;
  // A private key store: the scrub reads the device identifier, which may be made and stored on first use.
  vztest::ScopedConfigFolders m_folders;
  // Comes before the configuration and the analyzer, so both are made with the document path
  // already inside the temporary folder.
  ScopedNestedDocuments m_documents;
  vztest::TempDir m_outbox;
  std::unique_ptr<CVZConfigManager> m_config = std::make_unique<CVZConfigManager>();
  std::unique_ptr<CVZAffairAnalyzer> m_analyzer = std::make_unique<CVZAffairAnalyzer>();
  CVZAffairAnalyzer* m_pOld = nullptr;
  QWidget m_window;
  SpeedDebug m_speed;
};

TEST_F(SpeedDebugTest, OpenAndCloseAllSwitchTheSpeedBitsTheDrawTestAndTheConsoleLog) {
  m_analyzer->SetOpenLog(1, 1);
  Press(1);
  // Opening adds the bits 16 and 32 to the 1 set above, which gives 49. Closing takes just those
  // two away again, so 1 is left.
  EXPECT_EQ(m_analyzer->GetOpenLog(), 1u | 16u | 32u);
  EXPECT_TRUE(g_bDrawTestOpen);
  std::fputs("to the console log\n", stderr);
  std::fflush(stderr);
  // The whole content is compared, so the redirected file holds this line and nothing else.
  EXPECT_EQ(ReadText(m_documents.ConsoleLog()), "to the console log\n");
  Press(2);
  EXPECT_EQ(m_analyzer->GetOpenLog(), 1u);
  EXPECT_FALSE(g_bDrawTestOpen);
}

TEST_F(SpeedDebugTest, DeleteItemsRemoveTheirFiles) {
  for (const char* name : {kVZAffairLogName, kVZActionLogFile, kVZActionLogZipFile, kVZNetworkLogFile})
    vztest::WriteWholeFile(m_documents.Document(name), "x");
  auto exists = [&](const char* name) {
    return QFile::exists(QString::fromStdString(m_documents.Document(name)));
  };
  Press(7);  // closing the action log touches nothing
  EXPECT_TRUE(exists(kVZActionLogFile));
  // Each delete item removes only its own files: 4 the affair log, 6 the action log with its zip
  // file, 11 the network log.
  Press(4);
  EXPECT_FALSE(exists(kVZAffairLogName));
  Press(6);
  EXPECT_FALSE(exists(kVZActionLogFile));
  EXPECT_FALSE(exists(kVZActionLogZipFile));
  EXPECT_TRUE(exists(kVZNetworkLogFile));
  Press(11);
  EXPECT_FALSE(exists(kVZNetworkLogFile));
}

TEST_F(SpeedDebugTest, ReportMailsTheLogWithoutItsFirstTenBytesAndTheConsoleLogScrubbed) {
  // The first ten bytes, "0123456789", are cut off, so the attachment has to begin with the udid
  // line, whose value is then masked.
  vztest::WriteWholeFile(m_documents.Document(kVZAffairLogName), "0123456789udid=ABCDEF-SECRET\r\n");
  QFile console(m_documents.ConsoleLog());
  ASSERT_TRUE(console.open(QIODevice::WriteOnly));
  console.write("OUDID: shared-77\npassword=hunter2\nplain line\n");
  console.close();

  Press(3);
  ASSERT_FALSE(m_speed.lastMailFolder().isEmpty());
  const QString speed = Attachment("speed.log");
  EXPECT_TRUE(speed.startsWith("udid=***\r\n")) << speed.left(40).toStdString();
  // The test did not write this text, so the report itself added it to the log before mailing.
  EXPECT_TRUE(speed.contains("Speed Level !!!"));
  EXPECT_FALSE(speed.contains("SECRET"));
  EXPECT_EQ(Attachment("console.log"), "OUDID: ***\npassword=***\nplain line\n");
  const QString mime = ReadText(m_speed.lastMailFolder() + "/message.eml");
  EXPECT_TRUE(mime.contains("Content-Type: text/html"));
  // The body is base64 in the message file, so the plain sentence has to be encoded before it is
  // searched for.
  EXPECT_TRUE(mime.contains(QByteArray("This is a speed log!").toBase64()));
  // The console log starts afresh, and standard error goes there.
  EXPECT_TRUE(QFile::exists(m_documents.ConsoleLog()));
  EXPECT_TRUE(ReadText(m_documents.ConsoleLog()).isEmpty());
}

TEST_F(SpeedDebugTest, ReportOfAShortLogIsAnEmptySpeedLogAndNoConsoleLogMeansOneAttachment) {
  // Passed in directly, as this input is shorter than the ten bytes that are cut. The result is an
  // attachment of size 0, not a missing one.
  m_speed.mailIt(QByteArray());
  ASSERT_FALSE(m_speed.lastMailFolder().isEmpty());
  const QDir attachments(m_speed.lastMailFolder() + "/attachments");
  EXPECT_EQ(attachments.entryList(QDir::Files), QStringList{"speed.log"});
  EXPECT_EQ(QFileInfo(attachments.filePath("speed.log")).size(), 0);
  // Mailing this way does not create a console log where there was none.
  EXPECT_FALSE(QFile::exists(m_documents.ConsoleLog()));
}

TEST_F(SpeedDebugTest, ReportWithoutAnAnalyzerMailsNothing) {
  // The destructor sets the former analyzer again in any case, so the test need not restore it.
  VZSetAffairAnalyzer(nullptr);
  Press(3);
  EXPECT_TRUE(m_speed.lastMailFolder().isEmpty());
}

}  // namespace
