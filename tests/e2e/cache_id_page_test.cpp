// The cache-id web pages of the real program against vz-sim, reached by taps from the home tab: the
// second screen's feedback entry opens 2022, whose page gets the feedback parameters (platform, build,
// device and server) and lists them; the first screen's "我的空间" opens the other edition's wap page in
// 2009 (cache id 0 with "webview_url") under the button's title, not the document's. Leaving blanks the
// page. Every cache id the app opens resolves, through the bundle's tables, to a page of the bundle or an
// address vz-sim serves, with its own content; 2252's 《持仓同步服务协议》 loads cache id 22.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>

#include <optional>
#include <string>

#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "text_fit.h"

namespace {

const std::string kMobileUser =
    "session number 258\nsession passport-text "
    "\"account=13812345678\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n";

struct WebRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QString said;
};

// Runs the page tool on 2790 with steps, the advert switch on (so the screens page).
bool RunHome(WebRun& run, const QString& steps) {
  QDir().mkpath(QString::fromStdString(run.dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(run.sim, vztest::SimConfigWithUser(kMobileUser));
  if (!ports) return false;
  vztest::ProgramProcess app(run.dir.path(), ports->quote, ports->http);
  QDir().mkpath(app.DocumentFolder());
  QFile::copy(QString(vztest::SourceDir()) + "/tests/fixtures/home/switch_on/adInfo.plist",
              app.DocumentFolder() + "/adInfo.plist");
  vztest::WriteSteps(run.dir.File("steps.txt"), steps.toStdString());
  const QString png = QString::fromStdString(run.dir.File("home.png"));
  if (!app.Start({"--quit-after", "60", "--shot", "2790", png, "--shot-steps",
                  QString::fromStdString(run.dir.File("steps.txt")), "--shot-texts",
                  QString::fromStdString(run.dir.File("home.txt"))}))
    return false;
  if (!app.WaitForEnd(90000) || !app.NormalExit() || app.ExitCode() != 0) {
    ADD_FAILURE() << app.Said().toStdString();
    return false;
  }
  run.said = app.Said();
  return true;
}

QImage CacheIdPageKeep(const WebRun& run, const char* file) {
  QImage image(QString::fromStdString(run.dir.File(file)));
  if (const char* keep = getenv("VZ_HOME_SHOTS")) image.save(QString("%1/e2e_%2").arg(keep, file));
  return image;
}

std::string Gets(vztest::SimProcess& sim, const char* part) {
  std::string out;
  for (const std::string& line : sim.RecordLines("http-get", part)) out += line + "\n";
  return out;
}

TEST(CacheIdPageTest, TheSecondScreensFeedbackOpensTheFeedbackPageWithItsParameters) {
  WebRun run;
  // A swipe to the right shows the second screen (the screens cycle past the portal).
  const QString steps =
      QString("drag 40 250 280 250 300\nsettle\ntap 224 240\nsettle\nshot %1\nopen 2790\nsettle\n")
          .arg(QString::fromStdString(run.dir.File("feedback.png")));
  ASSERT_TRUE(RunHome(run, steps));
  run.sim.Stop();
  EXPECT_TRUE(run.said.contains(R"(GoToPageWithId 2022)")) << run.said.toStdString();
  const std::string asked = Gets(run.sim, "/feedback/index.html?platform=iphone&appver=");
  ASSERT_FALSE(asked.empty()) << Gets(run.sim, "/").c_str();
  for (const char* part : {"&for=", "&type=", "&sdkn=", "&serverAddr="})
    EXPECT_NE(asked.find(part), std::string::npos) << part << "\n" << asked;
  const size_t start = asked.find("target=\"") + 8;
  EXPECT_EQ(asked.substr(start, asked.find('"', start) - start).find(' '), std::string::npos) << asked;
  const QImage page = CacheIdPageKeep(run, "feedback.png");
  ASSERT_FALSE(page.isNull());
  // The page's white with its table of parameters under the bar, not the plain page's dark field.
  EXPECT_EQ(page.pixelColor(300, 400), QColor(Qt::white));
}

TEST(CacheIdPageTest, TheFirstScreensMySpaceOpensTheOtherEditionsPage) {
  WebRun run;
  const QString steps =
      QString("settle\ntap 280 352\nsettle\nshot %1\n").arg(QString::fromStdString(run.dir.File("wap.png")));
  ASSERT_TRUE(RunHome(run, steps));
  run.sim.Stop();
  EXPECT_TRUE(run.said.contains("GoToPageWithId 2009")) << run.said.toStdString();
  EXPECT_FALSE(Gets(run.sim, "/wap/account.php").empty()) << Gets(run.sim, "/").c_str();
  const QImage page = CacheIdPageKeep(run, "wap.png");
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(page.pixelColor(300, 400), QColor(Qt::white));
  // The navigation bar's title.
  QStringList barTexts;
  for (const vztest::Text& text : vztest::ReadTexts(QString::fromStdString(run.dir.File("wap.png.txt"))))
    if (text.box.center().y() > 20 && text.box.center().y() < 64 && text.box.center().x() > 100 &&
        text.box.center().x() < 220)
      barTexts << text.text;
  EXPECT_EQ(barTexts, QStringList{"我的空间"});
}

// A bundle file as text: the string table is UTF-16, the others UTF-8.
QString BundleText(const char* name, bool utf16 = false) {
  QFile file(QString(vztest::BundleDir()) + "/" + name);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  const QByteArray bytes = file.readAll();
  return utf16 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2)
               : QString::fromUtf8(bytes);
}

// The address of a cache id the way the cache-id page finds it: ids 1 to 4 the string table's 20001 to
// 20004, the feedback page the URL table's "Suggestion", other ids the web component's address.
QString CacheIdAddress(int cacheId) {
  QRegularExpression line;
  QString text;
  if (cacheId >= 1 && cacheId <= 4) {
    text = BundleText("string.dat", true);
    line.setPattern(QString("(?m)^%1=(\\S+)").arg(20000 + cacheId));
  } else if (cacheId == 2022) {
    text = BundleText("localURL.dat");
    line.setPattern(R"re("Suggestion": \{"URLInfo": "([^"]+)")re");
  } else {
    text = BundleText("idconvertor.dat");
    line.setPattern(QString("(?m)^%1::(\\S+)").arg(cacheId));
  }
  return line.match(text).captured(1);
}

// The body of a GET of address, with its web server moved to vz-sim's port; empty unless the answer is 200.
QString Fetched(const QString& address, int httpPort) {
  const QUrl url(address);
  QTcpSocket socket;
  socket.connectToHost("127.0.0.1", static_cast<quint16>(httpPort));
  if (!socket.waitForConnected(5000)) return QString();
  socket.write("GET " +
               url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded).toUtf8() +
               " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
  QByteArray answer;
  while (socket.waitForReadyRead(5000)) answer += socket.readAll();
  answer += socket.readAll();
  if (!answer.startsWith("HTTP/1.1 200") && !answer.startsWith("HTTP/1.0 200")) return QString();
  return QString::fromUtf8(answer.mid(answer.indexOf("\r\n\r\n") + 4));
}

TEST(CacheIdPageTest, EveryCacheIdTheAppOpensResolvesToItsOwnPage) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser(""));
  ASSERT_TRUE(ports);
  // The openers: 2035's rows (1 …), 2031's 免责条款, 产品介绍 and 客户服务, the settings' 帮助 (10), 2254's
  // 帮助 (21), 2252's agreement (22) and 意见反馈 (2022).
  const struct {
    int cacheId;
    const char* heading;
  } cases[] = {{1, "公司简介"}, {2, "免责条款"}, {3, "产品介绍"},          {7, "客户服务"},
               {10, "帮助"},    {21, "帮助"},    {22, "持仓同步服务协议"}, {2022, "意见反馈"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cacheId);
    const QString heading = QStringLiteral("<h3>") + QString::fromUtf8(c.heading);
    // A web component's page the bundle carries shows first (the server's newer one replaces it).
    QFile local(QString("%1/myCache/article/%2/index.html").arg(vztest::BundleDir()).arg(c.cacheId));
    if (c.cacheId > 4 && c.cacheId != 2022 && local.open(QIODevice::ReadOnly))
      EXPECT_TRUE(QString::fromUtf8(local.readAll()).contains(heading));
    const QString address = CacheIdAddress(c.cacheId);
    ASSERT_FALSE(address.isEmpty()) << "no address";
    ASSERT_TRUE(address.startsWith("http://127.0.0.1:17080/")) << address.toStdString();
    const QString page = Fetched(address, ports->http);
    EXPECT_TRUE(page.contains(heading)) << address.toStdString() << "\n" << page.toStdString();
    // Text of its own, not a placeholder.
    EXPECT_GT(page.size() - page.indexOf(heading), 120) << page.toStdString();
  }
}

TEST(CacheIdPageTest, TheHoldingsAgreementLoadsItsCacheIdsPage) {
  WebRun run;
  // The home screen's 持仓 → 2252 (no account yet), its 《持仓同步服务协议》.
  const QString steps = QString("settle\ntap 280 278\nsettle\ntap 160 303\nsettle\nshot %1\n")
                            .arg(QString::fromStdString(run.dir.File("agreement.png")));
  ASSERT_TRUE(RunHome(run, steps));
  run.sim.Stop();
  EXPECT_TRUE(run.said.contains("GoToPageWithId 2250")) << run.said.toStdString();
  EXPECT_FALSE(Gets(run.sim, "/web/cache/22.html").empty()) << Gets(run.sim, "/").c_str();
  const QImage page = CacheIdPageKeep(run, "agreement.png");
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(page.pixelColor(300, 400), QColor(Qt::white));
  const QString drawn =
      vztest::BarTitle(vztest::ReadTexts(QString::fromStdString(run.dir.File("agreement.png.txt"))), 320)
          .join("");
  EXPECT_TRUE(drawn.contains(QString::fromUtf8("服务协议"))) << drawn.toStdString();
}

}  // namespace
