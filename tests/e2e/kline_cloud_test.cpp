// The K-line page (2216) of the real program on the MACD cloud indicator against vz-sim: the page tool sets
// the stock indicator setting "TechForKLineGG" to MACD_CLOUD (14) before it opens the page for 600000, as
// the feature menus do; the session hands out a "webkey"; the chart fetches 600000's cloud file from the
// simulator's web face once, deciphers it under that key, stores the fitted parameters in the user's
// indicator settings file, and draws buy and sell arrows on the file's dates, which the picture shows one
// bar width apart for every bar between them.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "chart/kline_cloud.h"
#include "market/sim_clock.h"
#include "market/sim_market.h"
#include "platform/plist.h"
#include "quote/sim_kline.h"
#include "services/curve_setting_manager.h"

#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"

namespace {

constexpr char kWebKey[] = "e2eWebKey-longer";
const QColor kBuy(255, 20, 20);
const QColor kSell(50, 180, 50);
// The page's bar width.
constexpr int kBarWidth = 4;

bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 12;
}

struct Blob {
  double centreX;
  int pixels;
};

// The centres of the patches of a colour, left to right (patches of fewer than 4 pixels are noise).
std::vector<Blob> Blobs(const QImage& image, QColor colour) {
  const int w = image.width(), h = image.height();
  std::vector<char> seen(static_cast<size_t>(w * h), 0);
  std::vector<Blob> blobs;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (seen[static_cast<size_t>(y * w + x)] || !Near(image.pixelColor(x, y), colour)) continue;
      std::vector<QPoint> todo{{x, y}};
      seen[static_cast<size_t>(y * w + x)] = 1;
      long sumX = 0;
      int n = 0;
      while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        sumX += p.x();
        ++n;
        for (QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
          const QPoint q = p + d;
          if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h) continue;
          char& mark = seen[static_cast<size_t>(q.y() * w + q.x())];
          if (mark || !Near(image.pixelColor(q), colour)) continue;
          mark = 1;
          todo.push_back(q);
        }
      }
      if (n >= 4) blobs.push_back({static_cast<double>(sumX) / n, n});
    }
  }
  std::sort(blobs.begin(), blobs.end(), [](const Blob& a, const Blob& b) { return a.centreX < b.centreX; });
  return blobs;
}

std::optional<QString> FindFile(const QString& folder, const QString& pattern) {
  QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
  if (!it.hasNext()) return std::nullopt;
  return it.next();
}

TEST(KLineCloudTest, TheMacdCloudPageFetchesTheFileOnceStoresItsParametersAndDrawsItsSignals) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  // A user with a nickname and a level: only a full passport makes a registered account, whose indicator
  // settings go to a file of their own.
  const std::string answers =
      std::string("push-interval 300\nfenshi-minutes 242\nanswer 1251 file kline\n") +
      "session passport-text \"account=simuser\\r\\nuserid=10001\\r\\nnickname=sim\\r\\n"
      "level=1\\r\\n\"\n" +
      "login flag-sequence 0x80\nlogin cookie \"webkey=" + kWebKey + "\"\n";
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser(answers));
  ASSERT_TRUE(ports);
  const QString png = QString::fromStdString(dir.File("cloud.png"));
  {
    vztest::ProgramProcess app(dir.path(), ports->quote, ports->http);
    ASSERT_TRUE(app.Start(QStringList{"--quit-after", "60", "--shot", "2216", png, "--shot-code", "600000",
                                      "--shot-setting", "TechForKLineGG=14"} +
                          vztest::kKLineGuideSeen));
    ASSERT_TRUE(app.WaitForEnd(90000));
    ASSERT_TRUE(app.NormalExit());
    ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
  }

  // One download, while the chart calculated several times (answer, pushes, the file itself).
  const std::vector<std::string> gets = sim.RecordLines("http-get", "/macd/data/");
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_NE(gets[0].find("target=\"/macd/data/600/000/600000.txt\" status=200"), std::string::npos)
      << gets[0];

  // The files as served: 600000's gzip-compressed under the session's key, 600036's plain, none for an
  // index.
  const QString web = QStringLiteral("http://127.0.0.1:%1/macd/data/").arg(ports->http);
  const std::optional<QByteArray> served = klinecloud::Fetch(web + "600/000/600000.txt");
  ASSERT_TRUE(served);
  EXPECT_TRUE(served->startsWith("\x1f\x8b\x08"));
  const QByteArray key = QByteArray(kWebKey).left(8);
  EXPECT_FALSE(klinecloud::ReadFile(*served, "vzCloudK"));
  const std::optional<QVariantMap> file = klinecloud::ReadFile(*served, key);
  ASSERT_TRUE(file);
  const std::optional<QByteArray> plain = klinecloud::Fetch(web + "600/036/600036.txt");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->startsWith("\x1f\x8b"));
  EXPECT_TRUE(klinecloud::ReadFile(*plain, key));
  EXPECT_FALSE(klinecloud::Fetch(web + "1A0/001/1A0001.txt"));
  sim.Stop();

  const QVariantMap macd = file->value("macd").toMap();
  // The arrows: every buy and sell patch of the picture sits on a signal of the file, kBarWidth points per
  // bar from the others, and no signal between the outermost arrows is missing.
  QImage image(png);
  ASSERT_FALSE(image.isNull());
  if (const char* keep = getenv("VZ_CHART_SHOTS")) image.save(QString("%1/e2e_2216_cloud.png").arg(keep));
  // The day vz-sim shows, pinned as the harness pins it.
  vzsim::SimPinClock("today", vzsim::kSimDayMinutes);
  const std::vector<vzsim::SimDailyBar> days = vzsim::TheSimMarket().DailyHistory(
      vzsim::TheSimMarket().Security("600000"), vzsim::kSimKLineHistoryDays, vzsim::kSimDayMinutes - 1);
  std::map<int, int> barOfDate;
  for (size_t i = 0; i < days.size(); ++i) barOfDate[days[i].nDate] = static_cast<int>(i);
  std::map<int, int> signalAt;  // bar → 1 buy, -1 sell
  for (const QVariant& item : macd.value("items").toList()) {
    const QVariantMap fieldsOf = item.toMap();
    const auto bar = barOfDate.find(fieldsOf.value("date").toString().toInt());
    ASSERT_NE(bar, barOfDate.end()) << "a signal off the history";
    signalAt[bar->second] = fieldsOf.value("type").toInt() == 16 ? 1 : -1;
  }
  std::vector<std::pair<double, int>> arrows;
  for (const Blob& b : Blobs(image, kBuy)) arrows.push_back({b.centreX, 1});
  for (const Blob& b : Blobs(image, kSell)) arrows.push_back({b.centreX, -1});
  std::sort(arrows.begin(), arrows.end());
  ASSERT_GE(arrows.size(), 2u) << "no arrows on the picture";
  // The newest arrow is the newest signal the chart shows: the newest of the file when it is among the
  // shown bars, which the simulator makes sure of (its signals lie on the newest 120 bars).
  const int newestBar = signalAt.rbegin()->first;
  const double newestX = arrows.back().first;
  std::vector<std::pair<int, int>> expected;
  for (auto it = signalAt.rbegin(); it != signalAt.rend(); ++it) {
    const double x = newestX - kBarWidth * (newestBar - it->first);
    if (x < arrows.front().first - 1) break;
    expected.push_back({static_cast<int>(x + 0.5), it->second});
  }
  std::reverse(expected.begin(), expected.end());
  ASSERT_EQ(arrows.size(), expected.size());
  for (size_t i = 0; i < arrows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(arrows[i].first, expected[i].first, 1.5);
    EXPECT_EQ(arrows[i].second, expected[i].second);
  }

  // The fitted parameters are in the user's indicator settings file: MACD's three, WR's one.
  const std::optional<QString> settingsFile =
      FindFile(QString::fromStdString(dir.path()) + "/documents", QString("*_") + kCurveSettingFileName);
  ASSERT_TRUE(settingsFile);
  const QVariantMap settings = VZReadPlistFile(*settingsFile).toMap().value(kCurveFileKeyDict).toMap();
  auto storedOf = [&](const char* key) {
    const QVariantMap shown = settings.value(kCurveKeyShow).toMap().value(key).toMap();
    return shown.isEmpty() ? settings.value(kCurveKeyHide).toMap().value(key).toMap() : shown;
  };
  const QVariantMap storedMacd = storedOf("MACD_CLOUD");
  const char* fields[] = {"DIF_S", "DIF_L", "M"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(fields[i]);
    EXPECT_EQ(storedMacd.value(CurveSettingManager::convertIndexToKey(14, i)).toInt(),
              macd.value(fields[i]).toInt());
  }
  const QVariantMap storedWr = storedOf("WR_CLOUD");
  EXPECT_EQ(storedWr.size(), 1);
  EXPECT_EQ(storedWr.value(CurveSettingManager::convertIndexToKey(17, 0)).toInt(),
            file->value("wr").toMap().value("DIF_S").toInt());
}

// The other A shares have files of their own: the cloud pane of 600519 reads out its lines and carries
// the file's arrows, and 300317's and 000001's files are served too.
TEST(KLineCloudTest, EveryListedAShareHasAFileItsCloudPaneDraws) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::string answers = std::string("push-interval 300\nfenshi-minutes 242\nanswer 1251 file kline\n") +
                              "login flag-sequence 0x80\nlogin cookie \"webkey=" + kWebKey + "\"\n";
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser(answers));
  ASSERT_TRUE(ports);
  const QString png = QString::fromStdString(dir.File("cloud.png"));
  const QString texts = QString::fromStdString(dir.File("cloud.txt"));
  {
    vztest::ProgramProcess app(dir.path(), ports->quote, ports->http);
    ASSERT_TRUE(app.Start(QStringList{"--quit-after", "60", "--shot", "2216", png, "--shot-code", "600519",
                                      "--shot-setting", "TechForKLineGG=14", "--shot-texts", texts} +
                          vztest::kKLineGuideSeen));
    ASSERT_TRUE(app.WaitForEnd(90000));
    ASSERT_TRUE(app.NormalExit());
    ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
  }
  const std::vector<std::string> gets = sim.RecordLines("http-get", "/macd/data/");
  ASSERT_EQ(gets.size(), 1u) << gets[0] << "\n" << gets.back();
  EXPECT_NE(gets[0].find("target=\"/macd/data/600/519/600519.txt\" status=200"), std::string::npos)
      << gets[0];
  QFile drawn(texts);
  ASSERT_TRUE(drawn.open(QIODevice::ReadOnly));
  const QString said = QString::fromUtf8(drawn.readAll());
  EXPECT_TRUE(said.contains("MACD:")) << said.toStdString();
  EXPECT_TRUE(said.contains("DIFF:")) << said.toStdString();
  QImage image(png);
  ASSERT_FALSE(image.isNull());
  if (const char* keep = getenv("VZ_CHART_SHOTS"))
    image.save(QString("%1/e2e_2216_cloud_600519.png").arg(keep));
  EXPECT_FALSE(Blobs(image, kBuy).empty() && Blobs(image, kSell).empty()) << "no arrows on the picture";

  const QString web = QStringLiteral("http://127.0.0.1:%1/macd/data/").arg(ports->http);
  const QByteArray key = QByteArray(kWebKey).left(8);
  for (const char* path : {"300/317/300317.txt", "000/001/000001.txt"}) {
    SCOPED_TRACE(path);
    const std::optional<QByteArray> served = klinecloud::Fetch(web + path);
    ASSERT_TRUE(served);
    const std::optional<QVariantMap> file = klinecloud::ReadFile(*served, key);
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->value("macd").toMap().value("items").toList().isEmpty());
  }
  sim.Stop();
}

}  // namespace
