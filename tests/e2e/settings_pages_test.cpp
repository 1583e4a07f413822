// The settings pages of the real program against vz-sim, reached by taps from the home tab: the home
// page's settings button opens 2030, whose cache clearing shows its tip and whose rotation switch stores
// "0"; its rows lead to the about page, the recommended apps (vz-sim's lists), the broker about page and
// the indicator list. The server choice against two quote servers of vz-sim connects link 0 to the
// second when it is chosen, and the home page's avatar opens the personal centre, whose row opens the
// login.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <optional>
#include <string>

#include "config/setting_manager.h"
#include "kit/app_paths.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "page_checks.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

const std::string kSettingsPagesMobileUser =
    "session number 258\nsession passport-text "
    "\"account=13812345678\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n";

// From the home page to the settings page with its table at the top (it opens scrolled to the end).
const char kToSettingsTop[] =
    "settle\ntap 261 42\nsettle\n"
    "drag 160 120 160 420 200\nsettle\ndrag 160 120 160 420 200\nsettle\n";
const char kBackToTop[] =
    "tap 44 42\nsettle\n"
    "drag 160 120 160 420 200\nsettle\ndrag 160 120 160 420 200\nsettle\n";

struct SettingsRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QString said;
  std::string documents;

  std::string File(const char* name) const { return dir.File(name); }
  QString Shot(const char* name) const { return QString::fromStdString(dir.File(name)); }
};

// Runs the page tool on 2790 with steps against the running simulator.
bool SettingsPagesRunHome(SettingsRun& run, int quotePort, int httpPort, const QString& steps,
                          const QString& commu = QString()) {
  vztest::ProgramProcess app(run.dir.path(), quotePort, httpPort);
  if (!commu.isEmpty()) app.AddToBundle(commu);
  vztest::WriteSteps(run.File("steps.txt"), steps.toStdString());
  if (!app.Start({"--quit-after", "160", "--shot", "2790", run.Shot("end.png"), "--shot-steps",
                  QString::fromStdString(run.File("steps.txt"))}))
    return false;
  if (!app.WaitForEnd(200000) || !app.NormalExit() || app.ExitCode() != 0) {
    ADD_FAILURE() << app.Said().toStdString();
    return false;
  }
  run.said = app.Said();
  run.documents = app.DocumentFolder().toStdString();
  return true;
}

QImage SettingsPagesKeep(const SettingsRun& run, const char* file) {
  QImage image(run.Shot(file));
  if (const char* keep = getenv("VZ_SETTINGS_SHOTS")) image.save(QString("%1/e2e_%2").arg(keep, file));
  return image;
}

// The program's recordset, read from a copy of its record store.
std::optional<QString> StoredRecord(const std::string& documents, const char* name) {
  const std::string bytes = vztest::ReadWholeFile(documents + "/vzsettingfile.dat");
  if (bytes.empty()) return std::nullopt;
  vztest::TempDir copy;
  vztest::WriteWholeFile(copy.File("vzsettingfile.dat"), bytes);
  const std::string saved = g_strDocumentPath;
  g_strDocumentPath = copy.path();
  std::optional<QString> value;
  {
    CVZSettingManager store;
    CVZString16 key;
    key = name;
    CVZSmartBuffer out;
    if (store.GetRecordset(key, out))
      value = QString::fromUtf16(reinterpret_cast<const char16_t*>(out.GetBuffer()), out.GetBufferLen() / 2);
  }
  g_strDocumentPath = saved;
  return value;
}

// The order in which the run said its page switches and tips.
QStringList PageSwitches(const QString& said) {
  QStringList out;
  for (const QString& line : said.split('\n')) {
    const int at = line.indexOf("ui: ");
    if (at < 0) continue;
    const QString call = line.mid(at + 4);
    if (call.startsWith("GoToPageWithId") || call.startsWith("ShowTipAutoClose"))
      out << call.section(' ', 0, 1);
  }
  return out;
}

TEST(SettingsPagesE2ETest, TheSettingsButtonOpensTheSettingsWhoseRowsLeadToTheirPages) {
  SettingsRun run;
  QDir().mkpath(QString::fromStdString(run.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(run.sim, vztest::SimConfigWithUser(kSettingsPagesMobileUser));
  ASSERT_TRUE(ports);
  const QString steps = QString(kToSettingsTop) +
                        // 清除缓存, then the rotation switch off.
                        "tap 160 176\nsettle\n"
                        "drag 160 400 160 300 1500\nsettle\ntap 240 331\nsettle\nshot " +
                        run.Shot("switch.png") +
                        "\n"
                        // 版本信息 opens the about page: the list is dragged until the row is in view, then
                        // tapped by its title.
                        "seek-text 160 400 160 300 版本信息\ntap-text 版本信息\nsettle\nfront 2031\nshot " +
                        run.Shot("about.png") + "\n" + kBackToTop +
                        // 推荐应用 opens the recommended apps.
                        "tap 160 132\nsettle\nshot " + run.Shot("hot.png") + "\n" + kBackToTop +
                        // 关于券商 opens the broker about page.
                        "tap 160 264\nsettle\nshot " + run.Shot("broker.png") + "\n" + kBackToTop +
                        // 指标设置 opens the indicator list.
                        "tap 160 364\nsettle\n";
  ASSERT_TRUE(SettingsPagesRunHome(run, ports->quote, ports->http, steps));
  run.sim.Stop();
  const QStringList switches = PageSwitches(run.said);
  const QStringList wanted = {"GoToPageWithId 2030", "ShowTipAutoClose",    "GoToPageWithId 2031",
                              "GoToPageWithId 2033", "GoToPageWithId 2035", "GoToPageWithId 6000"};
  int at = 0;
  for (const QString& call : switches)
    if (at < wanted.size() && call == wanted[at]) ++at;
  EXPECT_EQ(at, wanted.size()) << switches.join("\n").toStdString();
  EXPECT_EQ(StoredRecord(run.documents, "bSettingLandscape"), QString("0"));
  EXPECT_FALSE(run.sim.RecordLines("http-get", "productuse/iphone_own").empty());
  EXPECT_FALSE(run.sim.RecordLines("http-get", "productuse/iphone_other_1").empty());
  EXPECT_FALSE(run.sim.RecordLines("http-get", "productuse/icon_").empty());

  // The rotation switch shows off: no green track left of its knob.
  const QImage switched = SettingsPagesKeep(run, "switch.png");
  ASSERT_FALSE(switched.isNull());
  EXPECT_NE(switched.pixelColor(226, 331), QColor(0x4C, 0xD9, 0x64));
  EXPECT_EQ(switched.pixelColor(226, 287), QColor(0x4C, 0xD9, 0x64));
  for (const char* shot : {"about.png", "hot.png", "broker.png"})
    EXPECT_FALSE(SettingsPagesKeep(run, shot).isNull()) << shot;
}

// 帮助 far down the settings, and back: the settings show the row where the user left it, so it is tapped
// again without a drag; opened anew from the home page, the settings are at their top again.
TEST(SettingsPagesE2ETest, BackFromARowsPageShowsTheSettingsWhereTheyWereLeft) {
  SettingsRun run;
  QDir().mkpath(QString::fromStdString(run.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(run.sim, vztest::SimConfigWithUser(kSettingsPagesMobileUser));
  ASSERT_TRUE(ports);
  const QString steps = QString(kToSettingsTop) +
                        "seek-text 160 400 160 300 帮助\ntap-text 帮助\nsettle\nfront 2008\n"
                        "tap 44 42\nsettle\nfront 2030\n"
                        "tap-text 帮助\nsettle\nfront 2008\n"
                        "tap 44 42\nsettle\nfront 2030\ntap 44 42\nsettle\nfront 2790\n"
                        "tap 261 42\nsettle\nfront 2030\nshot " +
                        run.Shot("anew.png") + "\ntap-text 推荐应用\nsettle\nfront 2033\n";
  ASSERT_TRUE(SettingsPagesRunHome(run, ports->quote, ports->http, steps));
  run.sim.Stop();
  EXPECT_FALSE(SettingsPagesKeep(run, "anew.png").isNull());
}

// 指标设置's pop-up, its list edited (设置, then 完成, the left item of the editing): its left item is 关闭
// again and closes it; the settings show in the home tab where the user left them, so 指标设置 is tapped
// again without a drag.
TEST(SettingsPagesE2ETest, TheIndicatorsCloseItemShowsTheSettingsAgainAfterAnEditing) {
  SettingsRun run;
  QDir().mkpath(QString::fromStdString(run.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(run.sim, vztest::SimConfigWithUser(kSettingsPagesMobileUser));
  ASSERT_TRUE(ports);
  const QString steps = QString(kToSettingsTop) +
                        "tap-text 指标设置\nsettle\nfront 6000\ntap 277 42\nsettle\nshot " +
                        run.Shot("editing.png") +
                        "\ntap 44 42\nsettle\nfront 6000\ntap 44 42\nsettle\nfront 2030 tab=0\n"
                        "tap-text 指标设置\nsettle\nfront 6000\ntap 44 42\nsettle\nfront 2030 tab=0\n";
  ASSERT_TRUE(SettingsPagesRunHome(run, ports->quote, ports->http, steps));
  run.sim.Stop();
  EXPECT_FALSE(SettingsPagesKeep(run, "editing.png").isNull());
}

TEST(SettingsPagesE2ETest, ChoosingTheSecondServerConnectsTheQuoteLinkThere) {
  SettingsRun run;
  QDir().mkpath(QString::fromStdString(run.File("sim")));
  ASSERT_TRUE(run.sim.Start({"--http-port", "0", "--server", "0:ok"},
                            vztest::SimConfigWithUser(kSettingsPagesMobileUser)));
  const std::vector<int> quote = run.sim.WaitForPorts(2, "listening ");
  const std::vector<int> http = run.sim.WaitForPorts(1, "http listening ");
  ASSERT_EQ(quote.size(), 2u);
  ASSERT_EQ(http.size(), 1u);
  // Servers one and three on the first simulator port, two on the second.
  QFile bundled(QString(vztest::BundleDir()) + "/commu.dat");
  ASSERT_TRUE(bundled.open(QIODevice::ReadOnly));
  const QByteArray bytes = bundled.readAll();
  QString commu = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
  commu.replace(QRegularExpression("(tcpport|httpport)=\"\\d+\""), QString("\\1=\"%1\"").arg(quote[0]));
  commu.replace(QRegularExpression("(servername=\"行情主站二\".*tcpport=)\"\\d+\""),
                QString("\\1\"%1\"").arg(quote[1]));
  const QString commuFile = QString::fromStdString(run.File("commu.dat"));
  QFile local(commuFile);
  ASSERT_TRUE(local.open(QIODevice::WriteOnly | QIODevice::Truncate));
  local.write(reinterpret_cast<const char*>(commu.utf16()), commu.size() * 2);
  local.close();

  const QString steps = QString(kToSettingsTop) + "tap 160 220\nsettle\ntap 160 160\nsettle\n" +
                        "settle\nshot " + run.Shot("servers.png") + "\n";
  ASSERT_TRUE(SettingsPagesRunHome(run, quote[0], http[0], steps, commuFile));
  run.sim.Stop();
  EXPECT_TRUE(PageSwitches(run.said).contains("GoToPageWithId 2034")) << run.said.toStdString();
  int second = 0;
  for (const std::string& line : run.sim.RecordLines("accept "))
    second += line.find(" port=" + std::to_string(quote[1])) != std::string::npos;
  EXPECT_GE(second, 1) << run.said.toStdString();
  const QImage servers = SettingsPagesKeep(run, "servers.png");
  ASSERT_FALSE(servers.isNull());
  // The tick stands in the second row only.
  const auto dark = [](const QColor& c) { return c.lightness() < 120; };
  EXPECT_GT(vztest::CountPixelsWhere(servers, QRect(258, 140, 40, 40), dark), 5);
  EXPECT_EQ(vztest::CountPixelsWhere(servers, QRect(258, 76, 40, 40), dark), 0);
}

TEST(SettingsPagesE2ETest, TheAvatarOpensThePersonalCentreWhoseRowOpensTheLogin) {
  SettingsRun run;
  QDir().mkpath(QString::fromStdString(run.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(run.sim, vztest::SimConfigWithUser(kSettingsPagesMobileUser));
  ASSERT_TRUE(ports);
  const QString steps =
      QString("settle\ntap 30 41\nsettle\nshot ") + run.Shot("zone.png") + "\ntap 160 96\nsettle\n";
  ASSERT_TRUE(SettingsPagesRunHome(run, ports->quote, ports->http, steps));
  run.sim.Stop();
  const QStringList switches = PageSwitches(run.said);
  const int zone = switches.indexOf("GoToPageWithId 2050");
  ASSERT_GE(zone, 0) << switches.join("\n").toStdString();
  EXPECT_GT(switches.indexOf("GoToPageWithId 2001", zone), zone) << switches.join("\n").toStdString();
  EXPECT_FALSE(SettingsPagesKeep(run, "zone.png").isNull());
}

}  // namespace
