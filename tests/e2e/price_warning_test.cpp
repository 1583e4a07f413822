// The price warnings of the real program against vz-sim's warning service, by taps: the home page's 预警
// opens the list 2105; 添加预警 → the warning search → 600000 → the add page 2104, where a value on the
// number pad and 程序预警 store the warning, and the list opens with it; the opened row changes the
// threshold and deletes the warning; the history tab shows the warning that fired. The quote head's
// warning button and the stock menu's 股价预警 open the add page for the stock shown.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <string>
#include <vector>

#include "market_journey.h"
#include "page_checks.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "text_fit.h"

namespace {

// A registered account (a mobile number) and the warning service's operations.
const std::string kWarningUser =
    "session number 258\n"
    "session passport-text \"account=13800000000\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n"
    "answer 1313 xml warnings\nanswer 1311 xml warnings\nanswer 1280 file stock-head\n";

// Points of the 320 x 480 window (status bar 20, navigation bar to 64).
const char kHomeWarning[] = "tap 120 282\n";  // 预警, third row, second column of the first screen
const char kAddWarning[] = "tap 160 406\n";   // 添加预警 under the list
// The warning search's code pad: a whole code opens the add page by itself.
const char kPadSix[] = "tap 223 348\n";
const char kPadZero[] = "tap 158 453\n";
const char kRowAValue[] = "tap 216 182\n";            // the add page's first condition's field
const char kPriceWarningHideKey[] = "tap 287 251\n";  // above the number pad's top right corner
const char kPriceWarningPointKey[] = "tap 50 450\n";  // the pad's bottom-left key
const char kProgramWarning[] = "tap 237 368\n";       // 程序预警
const char kPriceWarningFirstRow[] = "tap 160 130\n";
const char kModifyField[] = "tap 56 195\n";  // the opened row's panel
const char kModifyButton[] = "tap 141 194\n";
const char kDeleteButton[] = "tap 282 194\n";
const char kAlertSecond[] = "tap 228 275\n";  // 删除 of the delete alert
const char kHistoryTab[] = "tap 240 84\n";
const char kPriceWarningBack[] = "tap 45 42\n";  // the bar's 返回
// The first row's stock name.
const QRect kFirstRowName(10, 108, 150, 24);

struct WarningRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  QString said;
  // The program's trace file.
  QString log;
};

QString PriceWarningShot(const WarningRun& run, const char* name) {
  return QString::fromStdString(run.dir.File(std::string(name) + ".png"));
}

void RunWarnings(WarningRun& run, const std::string& config, const char* page, const char* code,
                 const std::string& steps, const QStringList& more = {}) {
  QDir().mkpath(QString::fromStdString(run.dir.File("sim")));
  const std::optional<vztest::SimPorts> ports =
      vztest::StartSimWithWebFace(run.sim, vztest::SimConfigWithUser(config));
  ASSERT_TRUE(ports);
  vztest::WriteSteps(run.dir.File("steps.txt"), steps);
  vztest::ProgramProcess app(run.dir.path(), ports->quote, ports->http);
  QStringList args = {"--quit-after",
                      "150",
                      "--shot",
                      page,
                      PriceWarningShot(run, "end"),
                      "--shot-steps",
                      QString::fromStdString(run.dir.File("steps.txt"))};
  if (code) args << "--shot-code" << code;
  args << vzjourney::kGuidesSeen << more;
  ASSERT_TRUE(app.Start(args));
  ASSERT_TRUE(app.WaitForEnd(180000));
  ASSERT_TRUE(app.NormalExit());
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
  run.said = app.Said();
  run.log = QString::fromStdString(vztest::ReadWholeFile(app.DocumentFile("crashlog.txt")));
  if (const char* keep = getenv("VZ_WARNING_SHOTS"))
    for (const QString& png : QDir(run.dir.path().c_str()).entryList({"*.png"}))
      QFile::copy(QString::fromStdString(run.dir.File(png.toStdString())), QString(keep) + "/" + png);
}

bool Asked(const WarningRun& run, const std::string& part) {
  return !run.sim.RecordLines("recv", part).empty();
}

int PriceWarningDarkPixels(const QString& png, const QRect& area) {
  return vztest::CountPixelsWhere(QImage(png), area, [](const QColor& c) { return c.lightness() < 80; });
}

int GreyPixels(const QString& png, const QRect& area) {
  return vztest::CountPixelsWhere(QImage(png), area, [](const QColor& c) {
    return c.lightness() > 120 && c.lightness() < 200 && std::abs(c.red() - c.blue()) < 12;
  });
}

TEST(PriceWarningTest, AWarningAddedFromTheHomePageIsListedChangedAndDeleted) {
  WarningRun run;
  auto shot = [&run](const char* name) { return "shot " + PriceWarningShot(run, name).toStdString() + "\n"; };
  std::string steps = std::string("settle\n") + kHomeWarning + "settle\n" + shot("empty") + kAddWarning +
                      "settle\n" + kPadSix + kPadZero + kPadZero + kPadZero + kPadZero + kPadZero +
                      "settle\n" + kRowAValue + "settle\ntype 99\n" + kPriceWarningPointKey + "type 5\n" +
                      kPriceWarningHideKey + "settle\n" + kProgramWarning + "settle\n" + shot("listed") +
                      kPriceWarningFirstRow + "settle\n" + kModifyField + "settle\n";
  steps += "key End\n";
  for (int i = 0; i < 8; ++i) steps += "key Backspace\n";
  // Typed on the keyboard, the point included.
  // The pad's hide key takes the pad away and keeps the typed value for 修改.
  steps += "type 20.5\n" + shot("typed") + kPriceWarningHideKey + "settle\n" + shot("pad_hidden") +
           kModifyButton + "settle\n" + kPriceWarningFirstRow + "settle\n" + kDeleteButton + "settle\n" +
           kAlertSecond + "settle\n" + shot("deleted") + kHistoryTab + "settle\n" + shot("history");
  ASSERT_NO_FATAL_FAILURE(RunWarnings(run, kWarningUser + "push-interval 1000\n", "2790", nullptr, steps));

  EXPECT_TRUE(run.said.contains("GoToPageWithId 2105 {\"WarningState\":1}")) << run.said.toStdString();
  EXPECT_TRUE(run.said.contains(
      "GoToPageWithId 2800 {\"KeyBoardType\":\"StockWarning\",\"SearchModel\":\"chicang\"}"))
      << run.said.toStdString();
  EXPECT_TRUE(run.said.contains("GoToPageWithId 2104 {\"stockCode\":\"600000\"}"));
  EXPECT_TRUE(Asked(run, "id=1280\\r\\nstockcode=600000\\r\\n"));
  EXPECT_TRUE(Asked(run, "reqtype=gettemplates&account=13800000000&userid=10001&platform=iphone"));
  EXPECT_TRUE(Asked(run,
                    "reqtype=addalarm&arr0=a,99.50&stockcode=600000&stockname=%E6%B5%A6%E5%8F%91%E9%93%B6"
                    "%E8%A1%8C&pushwarning=1&smswarning=0&account=13800000000&userid=10001&platform=iphone"));
  EXPECT_TRUE(Asked(run, "&value=20.50&account=13800000000&userid=10001&platform=iphone"));
  EXPECT_TRUE(Asked(run, "reqtype=deletealarm&id="));
  EXPECT_TRUE(Asked(run, "reqtype=selectalarm&state=3&account=13800000000&platform=iphone"));
  run.sim.Stop();
  // Both pages read every answer of the walk, and the pushes of a second's ticks, without an assertion.
  EXPECT_EQ(run.log.count("assertion failed"), 0)
      << run.log.mid(run.log.indexOf("assertion failed"), 400).toStdString();

  // The list before the add shows its hint, after it the stock; the deleted warning leaves it empty, and
  // the history tab shows the warning that fired, in grey.
  EXPECT_LT(PriceWarningDarkPixels(PriceWarningShot(run, "empty"), kFirstRowName), 20);
  EXPECT_GT(PriceWarningDarkPixels(PriceWarningShot(run, "listed"), kFirstRowName), 60);
  EXPECT_LT(PriceWarningDarkPixels(PriceWarningShot(run, "deleted"), kFirstRowName), 20);
  EXPECT_GT(GreyPixels(PriceWarningShot(run, "history"), kFirstRowName), 60);
  // The row's pad covers 添加预警 until its hide key takes it away.
  auto redPoints = [](const QString& png) {
    return vztest::CountPixelsWhere(QImage(png), QRect(40, 396, 240, 20), [](const QColor& c) {
      return c.red() > 150 && c.green() < 100 && c.blue() < 100;
    });
  };
  EXPECT_LT(redPoints(PriceWarningShot(run, "typed")), 100) << "the pad shows while the value is typed";
  EXPECT_GT(redPoints(PriceWarningShot(run, "pad_hidden")), 2000) << "the hide key took the pad away";
}

// A second point, from the pad's point key, is refused with a word; the key after it goes nowhere, and the
// save sends the condition the field shows instead of emptying the form.
TEST(PriceWarningTest, ASecondPointIsRefusedAndTheShownConditionIsSaved) {
  WarningRun run;
  auto shot = [&run](const char* name) { return "shot " + PriceWarningShot(run, name).toStdString() + "\n"; };
  const std::string steps = std::string("settle\n") + kHomeWarning + "settle\n" + kAddWarning + "settle\n" +
                            kPadSix + kPadZero + kPadZero + kPadZero + kPadZero + kPadZero + "settle\n" +
                            kRowAValue + "settle\ntype 88.5\n" + kPriceWarningPointKey + "type 5\nsettle\n" +
                            shot("refused") + "tap-text 确定\nsettle\n" + kPriceWarningHideKey + "settle\n" +
                            kProgramWarning + "settle\n";
  ASSERT_NO_FATAL_FAILURE(RunWarnings(run, kWarningUser, "2790", nullptr, steps));
  EXPECT_TRUE(Asked(run, "reqtype=addalarm&arr0=a,88.50&stockcode=600000")) << run.said.toStdString();
  run.sim.Stop();
  const QImage refused(PriceWarningShot(run, "refused"));
  ASSERT_FALSE(refused.isNull());
  EXPECT_GT(vztest::CountPixelsWhere(refused, QRect(60, 200, 200, 40),
                                     [](const QColor& c) { return c.blue() > c.red() + 30; }),
            1000)
      << "the refusal's alert";
}

// The add page's rows by taps: what each row shows after a save and the list's 返回, or after the page
// was left and opened again without a save, and what the next save sends.
TEST(PriceWarningTest, RowsShownAgainHoldWhatTheirRowHolds) {
  // The value fields of the four rows (上涨, 下跌, 日涨幅, 日跌幅), 44 points apart.
  const int rowY[] = {182, 226, 270, 314};
  const auto typeInto = [&rowY](int row, const char* whole, const char* places) {
    std::string steps = "tap 216 " + std::to_string(rowY[row]) + "\nsettle\ntype " + whole + "\n";
    if (*places) steps += std::string(kPriceWarningPointKey) + "type " + places + "\n";
    return steps + kPriceWarningHideKey + "settle\n";
  };
  const struct {
    const char* name;
    bool saved;
    std::vector<std::string> shownBack;  // the rows' values drawn after 返回, top to bottom
    const char* secondSent;
  } cases[] = {
      {"saved", true, {}, "reqtype=addalarm&arr0=c,5.00&stockcode=600000"},
      {"left", false, {"8.5", "3"}, "reqtype=addalarm&arr0=a,8.50|c,5.00|d,3.00&stockcode=600000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WarningRun run;
    const std::string back = PriceWarningShot(run, "back").toStdString();
    std::string steps = std::string("settle\n") + kHomeWarning + "settle\n" + kAddWarning + "settle\n" +
                        kPadSix + kPadZero + kPadZero + kPadZero + kPadZero + kPadZero + "settle\n" +
                        typeInto(0, "8", "5") + typeInto(3, "3", "");
    // Saved, the list opens above the page by itself and its 返回 shows the page again; left, 返回 goes
    // down to the list, whose 添加预警 and the same code open the page again.
    if (c.saved)
      steps += std::string(kProgramWarning) + "settle\nfront 2105\n" + kPriceWarningBack + "settle\n";
    else
      steps += std::string(kPriceWarningBack) + "settle\nfront 2105\n" + kAddWarning + "settle\n" + kPadSix +
               kPadZero + kPadZero + kPadZero + kPadZero + kPadZero + "settle\n";
    steps +=
        "front 2104\nshot " + back + "\n" + typeInto(2, "5", "") + kProgramWarning + "settle\nfront 2105\n";
    ASSERT_NO_FATAL_FAILURE(RunWarnings(run, kWarningUser, "2790", nullptr, steps,
                                        {"--shot-texts", PriceWarningShot(run, "end") + ".txt"}));
    if (c.saved) EXPECT_TRUE(Asked(run, "reqtype=addalarm&arr0=a,8.50|d,3.00&stockcode=600000"));
    EXPECT_TRUE(Asked(run, c.secondSent)) << run.said.toStdString();
    EXPECT_EQ(run.sim.RecordLines("recv", "reqtype=addalarm").size(), c.saved ? 2u : 1u);
    run.sim.Stop();
    std::vector<std::string> shown;
    for (const vztest::Text& t : vztest::ReadTexts(QString::fromStdString(back + ".txt")))
      if (t.box.left() > 150 && t.box.right() < 270 && t.box.top() >= 160 && t.box.bottom() <= 336)
        shown.push_back(t.text.trimmed().toStdString());
    EXPECT_EQ(shown, c.shownBack);
  }
}

TEST(PriceWarningTest, TheQuoteHeadAndTheStockMenuOpenTheAddPage) {
  WarningRun run;
  const std::string steps = "settle\ntap 161 185\nsettle\nopen 2205 600000\nsettle\n" +
                            std::string(vzjourney::kMenuButton) + "settle\ntap 278 138\nsettle\n";
  ASSERT_NO_FATAL_FAILURE(RunWarnings(run, vzjourney::SimAnswers() + kWarningUser, "2205", "600000", steps));
  EXPECT_EQ(run.said.count("GoToPageWithId 2104 {\"stockCode\":\"600000\"}"), 2) << run.said.toStdString();
  run.sim.Stop();
}

// A registered user without a bound mobile: 短信预警 asks to bind it, and 绑定 opens 2051 with the account
// service's binding form, on the page's own white, not a dark page.
TEST(PriceWarningTest, TheSmsWarningsBindingOpensTheBindingForm) {
  WarningRun run;
  const std::string steps = std::string("settle\n") + kHomeWarning + "settle\n" + kAddWarning + "settle\n" +
                            kPadSix + kPadZero + kPadZero + kPadZero + kPadZero + kPadZero +
                            "settle\ntap 82 368\nsettle\n" + kAlertSecond + "settle\nshot " +
                            PriceWarningShot(run, "bind").toStdString() + "\n";
  ASSERT_NO_FATAL_FAILURE(
      RunWarnings(run, kWarningUser + "answer 2016 xml account-query\n", "2790", nullptr, steps));
  EXPECT_TRUE(run.said.contains("GoToPageWithId 2051")) << run.said.toStdString();
  EXPECT_EQ(run.sim.RecordLines("http-get", "/mobile/bindPhone.php?platform=iphone").size(), 1u);
  run.sim.Stop();
  const QImage bind(PriceWarningShot(run, "bind"));
  ASSERT_FALSE(bind.isNull());
  // The page under the bar: white with the form's dark text, not a dark field.
  const QRect page(0, 64, 320, 367);
  const int light = vztest::CountPixelsWhere(bind, page, [](const QColor& c) { return c.lightness() > 230; });
  EXPECT_GT(light, page.width() * page.height() * 3 / 4);
  EXPECT_GT(PriceWarningDarkPixels(PriceWarningShot(run, "bind"), QRect(0, 64, 320, 60)), 60)
      << "the heading";
}

}  // namespace
