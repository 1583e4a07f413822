// The build customisation, the function switches, the source version and the advertisement switch as the
// frame reads them from the document folder, with a local HTTP server standing in for the switch service.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "app/app_customisation.h"
#include "app/app_frame.h"
#include "app/app_globals.h"
#include "app/local_url_config.h"
#include "frame_test_support.h"
#include "kit/app_paths.h"
#include "kit/vz_string.h"
#include "kit/vz_time.h"
#include "platform/plist.h"
#include "support/qt_gui_app.h"

namespace {

// UTF-16LE with a byte-order mark, as the bundle's key files are.
std::string Utf16Bom(const std::u16string& text) {
  std::string bytes("\xFF\xFE", 2);
  for (char16_t c : text) {
    // The low byte goes first: the letter f, 0x0066, becomes the bytes 66 00.
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

std::string Narrow(const CVZString16& s) {
  CVZString8 out;
  s.GetString8(out);
  // A null Ptr is turned into an empty text here, because building a std::string from a null
  // pointer is undefined.
  return out.Ptr() ? out.Ptr() : "";
}

class CustomisationTest : public testing::Test {
 protected:
  // Files must be written before the frame method that reads them is called. The folder is taken
  // from the global path at the time of the call.
  void Write(const char* name, const std::string& bytes) {
    vztest::WriteWholeFile(g_strDocumentPath + "/" + name, bytes);
  }
  // The flag is global to the process, so a test that sets it to 1 would otherwise change the
  // tests after it.
  void TearDown() override { g_bLocalApp = 0; }

  // Declared before the frame, so the frame is made inside this environment and destroyed while it
  // still stands.
  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame = vztest::MakeFrame(false);
};

// One customisation file and the four values expected from it. The name becomes part of the test's
// name, where googletest takes only letters, digits and underscores.
struct DingzhiCase {
  const char* name;
  std::u16string file;
  const char* edition;
  const char* progId;
  const char* qsId;
  const char* appVersion;
};

class DingzhiParseTest : public CustomisationTest, public testing::WithParamInterface<DingzhiCase> {};

TEST_P(DingzhiParseTest, KeysAreFoundAnywhereAndNeedALineEnd) {
  const DingzhiCase& c = GetParam();
  Write(kVZDingzhiFile, Utf16Bom(c.file));
  m_frame->InitDingzhiInfor();
  DINGZHIINFOR* record = m_frame->GetDingzhiInfor();
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(c.edition, Narrow(record->m_strEdition));
  EXPECT_EQ(c.progId, Narrow(*record->GetProgId()));
  EXPECT_EQ(c.qsId, Narrow(record->m_strQsId));
  EXPECT_EQ(c.appVersion, Narrow(record->m_strAppVersion));
  // The client text is the whole file after its byte-order mark.
  EXPECT_EQ(std::string(c.file.begin(), c.file.end()), Narrow(record->m_strClientText));
}

// A value counts only when a line end follows it, so the unfinished qsid=2001 gives an empty text.
// The first place where a key's text occurs wins, even inside another word: "for=" is found in
// "platfor=early", so the edition is "early" and not "real". An empty value leaves the edition
// empty but does not stop progid=7 from being read.
INSTANTIATE_TEST_SUITE_P(
    Files, DingzhiParseTest,
    testing::Values(DingzhiCase{"AllKeys", u"for=tolva\r\nprogid=1001\r\nqsid=2001\r\nbundleVersion=2.3\r\n",
                                "tolva", "1001", "2001", "2.3"},
                    DingzhiCase{"LastLineWithoutLineEnd", u"for=tolva\r\nprogid=1001\r\nqsid=2001", "tolva",
                                "1001", "", ""},
                    DingzhiCase{"KeyFoundInsideAnotherKey", u"platfor=early\r\nfor=real\r\n", "early", "", "",
                                ""},
                    DingzhiCase{"EmptyValueCountsAsAbsent", u"for=\r\nprogid=7\r\n", "", "7", "", ""}),
    [](const testing::TestParamInfo<DingzhiCase>& info) { return info.param.name; });

TEST_F(CustomisationTest, AppRunningAsItselfTakesTheBundleVersionAndAMissingFileLeavesEverythingEmpty) {
  g_bLocalApp = 1;
  Write(kVZDingzhiFile, Utf16Bom(u"for=x\r\nbundleVersion=9.9\r\n"));
  m_frame->InitDingzhiInfor();
  // The file says 9.9, but with the flag set its version is passed over.
  EXPECT_EQ("1.0.0", Narrow(m_frame->GetDingzhiInfor()->m_strAppVersion));

  std::unique_ptr<CVZAppFrame> other;
  // The first frame is gone before the second one is made, so the two do not exist side by side.
  m_frame.reset();
  QDir(QString::fromStdString(g_strDocumentPath)).remove(QString::fromLatin1(kVZDingzhiFile));
  other = vztest::MakeFrame(false);
  g_strPackagePath = m_env.documents().path();  // a bundle without the file either
  other->InitDingzhiInfor();
  // Without a file there is still a record, and its texts are empty.
  ASSERT_NE(nullptr, other->GetDingzhiInfor());
  EXPECT_EQ("", Narrow(other->GetDingzhiInfor()->m_strEdition));
  EXPECT_EQ("", Narrow(other->GetDingzhiInfor()->m_strClientText));
}

TEST_F(CustomisationTest, ClientIdentityListsOnlyLinksThatWereConnected) {
  Write(kVZDingzhiFile, Utf16Bom(u"for=tolva\r\nbundleVersion=2.3\r\n"));
  m_frame->InitDingzhiInfor();
  DINGZHIINFOR* record = m_frame->GetDingzhiInfor();
  // Replaces the client text, which would otherwise be the whole file, so that the expected
  // strings below stay short and it is plain where this part goes.
  record->m_strClientText = VZU16(u"client");
  CVZString8 text;
  record->GetString8(text);
  EXPECT_STREQ("for=tolva\r\nappVersion=2.3\r\nclient\r\n", text.Ptr());

  record->SetLinkAddress(1, CVZString16(VZU16(u"10.0.0.2:7708"), 13), CVZString16(VZU16(u"WTAddr="), 7));
  record->SetLinkAddress(4, CVZString16(VZU16(u"10.0.0.5:80"), 11), CVZString16(VZU16(u"CBASAddr="), 9));
  // Index 7 adds nothing: neither of its texts appears in the result below.
  record->SetLinkAddress(7, CVZString16(VZU16(u"x"), 1), CVZString16(VZU16(u"y"), 1));
  // GetString8 replaces what the earlier call left in the buffer. The link lines follow the client
  // text with a line end between them but none after the last.
  record->GetString8(text);
  EXPECT_STREQ("for=tolva\r\nappVersion=2.3\r\nclient\r\nWTAddr=10.0.0.2:7708\r\nCBASAddr=10.0.0.5:80",
               text.Ptr());
}

struct FunctionCase {
  const char* name;
  std::u16string file;  // empty: no file
  int push;
  const char* dynamicPwd;
};

class FunctionListTest : public CustomisationTest, public testing::WithParamInterface<FunctionCase> {};

TEST_P(FunctionListTest, PushSwitchAndDynamicPassword) {
  const FunctionCase& c = GetParam();
  // A bundle without the file, so only the document folder's copy counts.
  g_strPackagePath = m_env.documents().path();
  // With an empty text no file is made at all, which is a different case from a file without the
  // key.
  if (!c.file.empty()) Write(kVZFunctionFile, Utf16Bom(c.file));
  FunctionList list;
  // The frame fills the list through this global pointer. The list is local to the test, so the
  // pointer is cleared right after the call and does not outlive it.
  g_pFunctionList = &list;
  m_frame->InitFunctionList();
  g_pFunctionList = nullptr;
  EXPECT_EQ(c.push, list.m_nPush);
  EXPECT_EQ(c.dynamicPwd, Narrow(list.m_strDynamicPWD));
}

// The push switch starts at 1 and changes only when a complete "Push=" line is found. "Push=0"
// with a line end gives 0, but without one it is ignored and 1 remains. The value may be
// hexadecimal, so 0x10 gives 16, and a text that is no number, such as "on", gives 0.
INSTANTIATE_TEST_SUITE_P(Files, FunctionListTest,
                         testing::Values(FunctionCase{"PushOff", u"DynamicPWD=abc\r\nPush=0\r\n", 0, "abc"},
                                         FunctionCase{"NoFileKeepsPushOn", u"", 1, ""},
                                         FunctionCase{"NoKeyKeepsPushOn", u"DynamicPWD=1\r\n", 1, "1"},
                                         FunctionCase{"LastLineWithoutLineEndKeepsPushOn", u"Push=0", 1, ""},
                                         FunctionCase{"HexadecimalValue", u"Push=0x10\r\n", 16, ""},
                                         FunctionCase{"NotANumberIsZero", u"Push=on\r\n", 0, ""}),
                         [](const testing::TestParamInfo<FunctionCase>& info) { return info.param.name; });

TEST_F(CustomisationTest, SourceVersionIsAppendedFromEitherTextForm) {
  g_strPackagePath = m_env.documents().path();
  CVZString16 out;
  m_frame->LoadSVNVer(out);
  EXPECT_EQ("", Narrow(out));
  Write(kVZSvnVerFile, "svnver=1234\r\n");
  // Text put in beforehand shows that the version is appended: "v" and 1234 give "v1234".
  out = VZU16(u"v");
  m_frame->LoadSVNVer(out);
  EXPECT_EQ("v1234", Narrow(out));
  Write(kVZSvnVerFile, Utf16Bom(u"svnver=77\r\n"));
  // Since loading appends, the text has to be emptied first, or the result would be "v123477".
  out.Empty();
  m_frame->LoadSVNVer(out);
  EXPECT_EQ("77", Narrow(out));
  // A version without a line end after it is not taken, so nothing is appended.
  Write(kVZSvnVerFile, "svnver=88");
  out.Empty();
  m_frame->LoadSVNVer(out);
  EXPECT_EQ("", Narrow(out));
}

TEST_F(CustomisationTest, CapabilityTextsReplaceWhatTheyAreGiven) {
  CVZString8 out;
  out = "old";
  m_frame->GetClientAbility(out);
  EXPECT_STREQ("7|0|1", out.Ptr());
  // The buffer still holds the answer of the call before. Appending would give "7|0|101" where
  // "01" is expected.
  m_frame->GetClientFunSupport(out);
  EXPECT_STREQ("01", out.Ptr());
}

// Answers every request on 127.0.0.1 with one fixed body, on a thread of its own, and counts the
// requests; held, it keeps its answers back until released.
class SwitchServer {
 public:
  explicit SwitchServer(std::string body) : m_body(std::move(body)) {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which asks the system for a free one; getsockname below reads back
    // which port was given. Tests running side by side therefore do not compete for a fixed port.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listen, 4);
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // Started last, because the thread uses the listening socket at once.
    m_thread = std::thread([this] { Serve(); });
  }
  // Setting the stop flag and waking the waiter ends even an answer that is still held. The socket
  // is closed only after the join, as the thread may be polling it until then. An idle thread
  // notices the flag when its 20 ms poll runs out.
  ~SwitchServer() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
      m_released.notify_all();
    }
    m_thread.join();
    ::close(m_listen);
  }
  QString Url() const { return QStringLiteral("http://127.0.0.1:%1/ad/switch").arg(m_port); }
  int requests() const { return m_requests; }
  // Call this before the frame starts its fetch, or the answer may already be out.
  void Hold() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bHeld = true;
  }
  void Release() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bHeld = false;
    m_released.notify_all();
  }

 private:
  void Serve() {
    while (!m_stop) {
      pollfd p{m_listen, POLLIN, 0};
      // The short timeout brings the loop back to check the stop flag even when no client
      // connects.
      if (::poll(&p, 1, 20) <= 0) continue;
      const int conn = ::accept(m_listen, nullptr, nullptr);
      if (conn < 0) continue;
      std::string request;
      char chunk[1024];
      // Reads up to the blank line that ends the HTTP header, which may arrive in several pieces.
      // A connection closed early ends the reading too.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(conn, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        request.append(chunk, static_cast<size_t>(n));
      }
      // Counted before the wait below, so a request whose answer is held back is already included.
      ++m_requests;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Waits without holding the mutex, so Release and the destructor can take it. The
        // condition is tested again after each wake-up, which covers wake-ups without cause.
        m_released.wait(lock, [this] { return !m_bHeld || m_stop; });
      }
      // The length is that of the body in bytes. MSG_NOSIGNAL makes sending to a client that has
      // gone an ordinary error; without it the signal could end the whole test process.
      const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(m_body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + m_body;
      ::send(conn, answer.data(), answer.size(), MSG_NOSIGNAL);
      ::close(conn);
    }
  }

  std::string m_body;
  int m_listen = -1;
  int m_port = 0;
  // Atomic because the serving loop reads it without taking the mutex.
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_requests{0};
  std::mutex m_mutex;
  std::condition_variable m_released;
  // Read and written only under m_mutex.
  bool m_bHeld = false;
  std::thread m_thread;
};

class AdvertTest : public CustomisationTest {
 protected:
  // The URL table belongs to a shared object, so the one found here is kept and put back in
  // TearDown.
  void SetUp() override { m_oldTable = LocalURLConfig::sharedInstance()->dicURLConfig(); }
  void TearDown() override {
    LocalURLConfig::sharedInstance()->setDicURLConfig(m_oldTable);
    CustomisationTest::TearDown();
  }
  // Replaces the whole table with the single entry for the switch service. It has to run before
  // InitAdvertSetting so that the request goes to the local server.
  void UseServer(const SwitchServer& server) {
    LocalURLConfig::sharedInstance()->setDicURLConfig(
        {{QString::fromLatin1(kVZAdSwitchUrlKey), server.Url()}});
  }
  QString PlistPath() const {
    return QDir(QString::fromStdString(VZPlatformDocumentsFolder()))
        .filePath(QString::fromLatin1(kVZAdInfoFile));
  }
  // Writes the switch and its end date as two texts, the same two fields that the service sends
  // joined by a comma.
  void Store(const char* adSwitch, const QString& date) {
    VZWritePlistFile(PlistPath(), QVariantMap{{"adSwitch", QString::fromLatin1(adSwitch)}, {"adDate", date}});
  }
  // Local time to the minute: where local time is UTC, kNow + 3600 gives 202106010100. Seconds are
  // cut off, so offsets below a minute could vanish.
  static QString AdDate(int64_t seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString(QStringLiteral("yyyyMMddHHmm"));
  }

  // 2021-06-01 00:00 UTC.
  static constexpr int64_t kNow = 1622505600;
  CVZScopedTestClock m_clock{kNow};
  QMap<QString, QString> m_oldTable;
};

TEST_F(AdvertTest, StoredSwitchStandsWithoutNetworkWhileItsDateHolds) {
  // The service would answer the opposite of what is stored, so a needless fetch would show in the
  // file as well as in the count.
  SwitchServer server("false,209901010000");
  UseServer(server);
  Store("true", AdDate(kNow + 3600));
  m_frame->InitAdvertSetting();
  m_frame->FinishAdvertFetch();
  EXPECT_EQ(1, m_frame->GetAdSwitch());
  EXPECT_EQ(0, server.requests());
}

TEST_F(AdvertTest, ExpiredOrMissingSwitchIsFetchedStoredAndOffForThisRun) {
  SwitchServer server("true,209912312359");
  UseServer(server);
  // One minute before kNow, so the stored switch has run out.
  Store("true", AdDate(kNow - 60));
  m_frame->InitAdvertSetting();
  m_frame->FinishAdvertFetch();
  // The fetched "true" goes to the file only; the run that fetched it keeps the advertisement off.
  EXPECT_EQ(0, m_frame->GetAdSwitch());
  EXPECT_EQ(1, server.requests());
  const QVariantMap stored = VZReadPlistFile(PlistPath()).toMap();
  EXPECT_EQ(QStringLiteral("true"), stored.value("adSwitch").toString());
  EXPECT_EQ(QStringLiteral("209912312359"), stored.value("adDate").toString());

  // The next start shows the advertisement without asking again.
  std::unique_ptr<CVZAppFrame> next;
  m_frame.reset();
  next = vztest::MakeFrame(false);
  next->InitAdvertSetting();
  next->FinishAdvertFetch();
  EXPECT_EQ(1, next->GetAdSwitch());
  // Still the one request of the first frame, since the stored date in 2099 has not passed.
  EXPECT_EQ(1, server.requests());
}

TEST_F(AdvertTest, TheStartGoesOnWhileTheServiceHoldsItsAnswer) {
  SwitchServer server("true,209912312359");
  // Held before the fetch begins, so the checks that follow InitAdvertSetting cannot race with the
  // answer.
  server.Hold();
  UseServer(server);
  Store("true", AdDate(kNow - 60));
  const std::string before = vztest::ReadWholeFile(PlistPath().toStdString());
  m_frame->InitAdvertSetting();
  // The frame is on its way while the answer is still out: this run shows none.
  EXPECT_EQ(0, m_frame->GetAdSwitch());
  EXPECT_EQ(before, vztest::ReadWholeFile(PlistPath().toStdString()));
  // Must come before FinishAdvertFetch, which needs the answer to complete the fetch.
  server.Release();
  m_frame->FinishAdvertFetch();
  EXPECT_EQ(1, server.requests());
  EXPECT_EQ(QStringLiteral("209912312359"), VZReadPlistFile(PlistPath()).toMap().value("adDate").toString());
  EXPECT_EQ(0, m_frame->GetAdSwitch());
}

TEST_F(AdvertTest, AFrameEndedDuringTheFetchStoresNothing) {
  SwitchServer server("true,209912312359");
  server.Hold();
  UseServer(server);
  Store("false", AdDate(kNow - 60));
  const std::string before = vztest::ReadWholeFile(PlistPath().toStdString());
  m_frame->InitAdvertSetting();
  // The frame has to end without the answer, because the server lets it go only afterwards. If the
  // destructor waited for it, the test would hang here.
  m_frame.reset();
  server.Release();
  EXPECT_EQ(before, vztest::ReadWholeFile(PlistPath().toStdString()));
}

TEST_F(AdvertTest, AnswerWithoutCommaLeavesTheStoredFileAndTheSwitchAlone) {
  SwitchServer server("true");
  UseServer(server);
  Store("false", AdDate(kNow - 60));
  // The bytes are compared, so even a rewrite that changed just the date would be noticed.
  const std::string before = vztest::ReadWholeFile(PlistPath().toStdString());
  m_frame->InitAdvertSetting();
  m_frame->FinishAdvertFetch();
  EXPECT_EQ(1, server.requests());
  EXPECT_EQ(0, m_frame->GetAdSwitch());
  EXPECT_EQ(before, vztest::ReadWholeFile(PlistPath().toStdString()));
}

TEST_F(AdvertTest, UnknownSwitchTextIsFetchedAgain) {
  SwitchServer server("false,209912312359");
  UseServer(server);
  // The date still holds for an hour, but "maybe" is neither true nor false, so the stored entry
  // does not count and the service is asked.
  Store("maybe", AdDate(kNow + 3600));
  m_frame->InitAdvertSetting();
  m_frame->FinishAdvertFetch();
  EXPECT_EQ(1, server.requests());
  EXPECT_EQ(QStringLiteral("false"), VZReadPlistFile(PlistPath()).toMap().value("adSwitch").toString());
}

}  // namespace
