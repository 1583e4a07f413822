// The daily update of the login page's files against a local web server: a fresh file is not fetched, one a
// day and a second old or without a date is; a page without a charset is stored with UTF-8 meta tags; a
// redirected answer or a failed one leaves the file and its date as they were.
#include "pages/account/login_page_update.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <QDir>
#include <QFile>
#include <atomic>

#include "platform/plist.h"
#include "services/web_test_server.h"
#include "support/qt_gui_app.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace {

using vztest::WebTestRequest;
using vztest::WebTestResponse;

class LoginPageUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir().mkpath(Bundle());
    Write(Bundle() + "/m_login.html", "<html>shipped</html>");
    Write(Bundle() + "/login.js", "var shipped;");
    m_server.SetHandler([this](const WebTestRequest& r) {
      WebTestResponse answer;
      if (r.Path() == "/account/m_login.html") {
        answer.body = "<html><head><meta><title>新</title></head></html>";
      } else if (r.Path() == "/account/login.js") {
        answer.status = m_redirect ? 302 : 200;
        if (m_redirect) answer.headers.append({"Location", m_server.Url("/elsewhere/login.js").toLatin1()});
        answer.body = "var fetched;";
      } else {
        answer.status = 404;
      }
      return answer;
    });
    m_updater = std::make_shared<VZLoginPageUpdater>(Bundle(), Cache(), m_server.Url("/account"));
    m_updater->setClock([this] { return m_now; });
  }
  QString Bundle() const { return QString::fromStdString(m_dir.File("bundle/myCache/localLogin")); }
  QString Cache() const { return QString::fromStdString(m_dir.File("docs/myCache/localLogin")); }
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void Pass() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_updater->startThreadToUpdatePage([done] { *done = true; });
    ASSERT_TRUE(vztest::PumpUntil([&] { return done->load(); }, 20000));
  }
  int Asked(const QString& path) const {
    int n = 0;
    for (const WebTestRequest& r : m_server.requests) n += r.Path() == path ? 1 : 0;
    return n;
  }

  vztest::TempDir m_dir;
  vztest::WebTestServer m_server;
  std::shared_ptr<VZLoginPageUpdater> m_updater;
  QDateTime m_now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
  bool m_redirect = false;
};

TEST_F(LoginPageUpdateTest, FetchesUndatedFilesStoresUtf8MetaAndSkipsARedirect) {
  m_redirect = true;
  Pass();
  EXPECT_EQ(Read(Cache() + "/m_login.html"),
            "<html><head><meta charset=\"UTF-8\"><title>新</title></head></html>");
  EXPECT_EQ(m_updater->getPageInfo("m_login.html"), m_now);
  // The redirected answer was not stored and keeps its name due.
  EXPECT_FALSE(QFile::exists(Cache() + "/login.js"));
  EXPECT_EQ(m_updater->getPageInfo("login.js"), std::nullopt);
  EXPECT_EQ(m_updater->dueNames(), QStringList{"login.js"});
  EXPECT_EQ(Asked("/elsewhere/login.js"), 0);
}

TEST_F(LoginPageUpdateTest, AFileADayOldIsKeptAndOneASecondOlderIsFetchedAgain) {
  Pass();
  ASSERT_EQ(Asked("/account/m_login.html"), 1);
  m_now = m_now.addSecs(86400);
  Pass();
  EXPECT_EQ(Asked("/account/m_login.html"), 1) << "fresh for a whole day";
  m_now = m_now.addSecs(1);
  Pass();
  EXPECT_EQ(Asked("/account/m_login.html"), 2);
  EXPECT_EQ(Asked("/account/login.js"), 2);
  // The dates file lies beside the files and is never fetched itself.
  EXPECT_TRUE(QFile::exists(Cache() + "/WebPageInfo.plist"));
  EXPECT_EQ(Asked("/account/WebPageInfo.plist"), 0);
}

TEST_F(LoginPageUpdateTest, AFailedDownloadKeepsTheOldFileAndItsDate) {
  Pass();
  const QByteArray stored = Read(Cache() + "/m_login.html");
  const std::optional<QDateTime> date = m_updater->getPageInfo("m_login.html");
  m_updater->setFetcher([](const QString&) { return std::nullopt; });
  m_now = m_now.addSecs(90000);
  Pass();
  EXPECT_EQ(Read(Cache() + "/m_login.html"), stored);
  EXPECT_EQ(m_updater->getPageInfo("m_login.html"), date);
  EXPECT_TRUE(m_updater->dueNames().contains("m_login.html"));
}

}  // namespace
