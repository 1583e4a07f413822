// vz-sim's news are dated by its own clock and the trading calendar: an item has one time in every list and
// in its article, the lists run newest first, and at night, on weekends and holidays the newest item is of
// the news desk's last hour (22:00 of the last trading day), not a few minutes old.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTcpSocket>

#include <map>
#include <optional>
#include <string>

#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

QString Get(const QString& path, int port) {
  QTcpSocket socket;
  socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
  if (!socket.waitForConnected(5000)) return QString();
  socket.write("GET " + path.toUtf8() + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
  QByteArray answer;
  while (socket.waitForReadyRead(5000)) answer += socket.readAll();
  answer += socket.readAll();
  return QString::fromUtf8(answer.mid(answer.indexOf("\r\n\r\n") + 4));
}

struct Moment {
  const char* clock;
  const char* newest;  // no item is later (the desk's last moment)
  const char* since;   // the top item is later than this
};

class SimNewsTimesTest : public testing::TestWithParam<Moment> {};

TEST_P(SimNewsTimesTest, AnItemHasOneTimeEverywhereAndNoneAfterTheDesksLastMoment) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports = vztest::StartSimWithWebFace(
      sim, vztest::SimConfigWithUser(std::string("clock ") + GetParam().clock + "\n"));
  ASSERT_TRUE(ports);
  const QRegularExpression item(
      R"(<ctime>(?:<!\[CDATA\[)?([0-9-]+ [0-9:]+)(?:\]\]>)?</ctime>[\s\S]*?<seq>(\d+)</seq>)");
  std::map<QString, QString> timeOf;  // seq → its time, to the minute
  for (const char* list : {"/headline_mlist/1_0_1_1/", "/news_mlist/jingxuan/1_0_1_1/",
                           "/stock_mlist/600000,600519,000001/1_0_1_1/"}) {
    SCOPED_TRACE(list);
    const QString feed = Get(list, ports->http);
    QString before = QStringLiteral("9999");
    int items = 0;
    for (auto m = item.globalMatch(feed); m.hasNext();) {
      const auto match = m.next();
      const QString time = match.captured(1).left(16), seq = match.captured(2);
      ++items;
      EXPECT_LE(time, before) << "newest first";
      EXPECT_LE(time, QString::fromLatin1(GetParam().newest));
      before = time;
      auto [known, fresh] = timeOf.emplace(seq, time);
      if (!fresh) EXPECT_EQ(known->second, time) << "seq " << seq.toStdString();
    }
    ASSERT_GT(items, 3) << feed.toStdString();
  }
  QString top;
  for (const auto& [seq, time] : timeOf) top = std::max(top, time);
  EXPECT_GT(top, QString::fromLatin1(GetParam().since));
  // The article of each listed item is dated as its rows.
  int read = 0;
  for (const auto& [seq, time] : timeOf) {
    if (read++ == 6) break;
    const QString article = Get("/zixun/detail.html?seq=" + seq, ports->http);
    EXPECT_TRUE(article.contains(time)) << seq.toStdString() << " " << time.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, SimNewsTimesTest,
                         testing::Values(Moment{"20261227 21:02:00", "2026-12-25 22:00", "2026-12-25 18:00"},
                                         Moment{"20261228 10:00:00", "2026-12-28 10:00",
                                                "2026-12-28 06:00"}));

}  // namespace
