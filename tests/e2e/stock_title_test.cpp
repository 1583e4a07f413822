// The scrollable stock title in the real program against vz-sim: the page tool opens the time-sharing
// stock page (2214) for 600000, the page puts its stock into the title list of its stack, and the
// navigation bar shows the stock's name over its code, without arrows for a list of one. The landscape
// K-line reached from the ranking names its stock and steps through the ranking by its arrow, and the
// turn back shows the stock stepped to, by its bars and by its title. A swipe only steps, a tap opens the
// picker; the index pages and a stock the seed list lacks are named too.
// VZ_UI_SHOT_DIR keeps the picture.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "market_journey.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "text_fit.h"

namespace {

// Near-white pixels (the title's text) in the rectangle.
int WhitePixels(const QImage& image, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 220 && c.green() > 220 && c.blue() > 220) ++n;
    }
  return n;
}

TEST(StockTitleTest, AStockPageShowsTheStocksNameOverItsCodeInTheNavigationBar) {
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  QDir().mkpath(QString::fromStdString(dir.File("sim")));
  const std::optional<vztest::SimPorts> ports = vztest::StartSimWithWebFace(sim, vztest::SimConfigWithUser());
  ASSERT_TRUE(ports);
  vztest::ProgramProcess app(dir.path(), ports->quote, ports->http);
  const QString png = QString::fromStdString(dir.File("title.png"));
  ASSERT_TRUE(app.Start({"--quit-after", "60", "--shot", "2214", png, "--shot-code", "600000"}));
  ASSERT_TRUE(app.WaitForEnd(90000));
  ASSERT_TRUE(app.NormalExit());
  ASSERT_EQ(app.ExitCode(), 0) << app.Said().toStdString();
  sim.Stop();

  QImage image(png);
  ASSERT_FALSE(image.isNull());
  const QString keep = qEnvironmentVariable("VZ_UI_SHOT_DIR");
  if (!keep.isEmpty()) image.save(QDir(keep).filePath("e2e_stock_title_2214.png"));
  // The 36-point title stands in the middle of the 44-point bar below the status strip: the name fills
  // its upper half and the code its lower half, both inside the 105-point window in the middle.
  EXPECT_GT(WhitePixels(image, QRect(108, 24, 104, 10)), 20) << "the name's upper part";
  EXPECT_GT(WhitePixels(image, QRect(108, 50, 104, 10)), 20) << "the code's lower part";
  // Where the arrows would stand beside the window (the back button takes the bar's left end, the menu
  // button its right end from x 235).
  EXPECT_EQ(WhitePixels(image, QRect(90, 24, 14, 36)), 0) << "no arrows for a single stock";
  EXPECT_EQ(WhitePixels(image, QRect(216, 24, 16, 36)), 0);
}

// The shown texts whose box lies in the area.
QStringList TextsIn(const std::string& texts, const QRectF& area) {
  QStringList found;
  for (const vztest::Text& t : vztest::ReadTexts(QString::fromStdString(texts)))
    if (vztest::Shown(t) && area.contains(t.box.intersected(t.visible).center())) found << t.text;
  return found;
}

TEST(StockTitleTest, TheTurnedKLineNamesItsStockAndStepsThroughTheList) {
  using namespace vzjourney;
  // The landscape title and its middle page.
  const QRectF landscapeName(275, 0, 105, 40);
  const QRectF landscapeTitle(240, 0, 175, 40);
  Journey j;
  j.extra << "--shot-texts" << QString::fromStdString(j.dir.File("end.txt"));
  j.Step(kMarketTab, "");
  j.Step(kRankSegment, "");
  j.Step(kFirstRow, "");
  j.Step(std::string(kMenuButton) + "settle\n" + kMenuSecondEntry, "kline");
  j.Step("rotate\nfront 2217\n", "turned");
  // The landscape title's right arrow.
  j.Step("tap 391 20\nsettle\n", "next");
  j.Step("rotate\nfront 2216\n", "upright");
  ASSERT_NO_FATAL_FAILURE(j.Go());
  for (const auto& shot : j.shots) ASSERT_FALSE(j.Picture(shot.first).isNull()) << shot.first;
  const auto texts = [&](const char* shot) { return j.shots.at(shot) + ".txt"; };

  // Turned, the title names the stock in its middle page, without the portrait form's codes.
  const QStringList turned = TextsIn(texts("turned"), landscapeTitle);
  const QStringList first = TextsIn(texts("turned"), landscapeName);
  ASSERT_EQ(first.size(), 1) << turned.join(" | ").toStdString();
  EXPECT_FALSE(first.front().contains(QRegularExpression("^[0-9A-Z]{6}$"))) << first.front().toStdString();
  for (const QString& text : turned)
    EXPECT_FALSE(text.contains(QRegularExpression("^[0-9A-Z]{6}$"))) << text.toStdString();
  // The arrow steps to the ranking's next stock, whose bars the landscape page asks for; turned back, the
  // portrait K-line shows that stock's bars.
  const QStringList next = TextsIn(texts("next"), landscapeName);
  ASSERT_EQ(next.size(), 1) << TextsIn(texts("next"), landscapeTitle).join(" | ").toStdString();
  EXPECT_NE(next, first);
  // The portrait title names the stock its bars are of, not the one it showed before the turn.
  const QRectF portraitName(107, 20, 106, 22);
  EXPECT_EQ(TextsIn(texts("upright"), portraitName), next)
      << TextsIn(texts("upright"), QRectF(60, 20, 200, 44)).join(" | ").toStdString();
  const QRect bars(40, 130, 260, 180);
  EXPECT_NE(j.Picture("upright").copy(bars), j.Picture("kline").copy(bars));
  const std::vector<std::string> asked = PageRequests(j.sim.RecordLines(""), 2217);
  const std::string code = vztest::RequestedCode(j.sim, 1280);
  EXPECT_TRUE(std::any_of(asked.begin(), asked.end(),
                          [&](const std::string& line) {
                            return line.find("id=1251\\r\\n") != std::string::npos &&
                                   line.find("stockcode=" + code) == std::string::npos;
                          }))
      << "no landscape K-line for another stock than " << code;
}

// The shown texts of the open picker's wheel (the panel's 取 消 and 确 定 show with it), and the one in
// the middle of the wheel, the row it marks.
struct PickerRows {
  bool open = false;
  QString marked;
};
PickerRows PickerIn(const std::string& texts) {
  PickerRows rows;
  const std::vector<vztest::Text> all = vztest::ReadTexts(QString::fromStdString(texts));
  QRectF wheel;
  for (const vztest::Text& t : all) {
    if (vztest::Shown(t) && (t.text == "取" || t.text == "确")) rows.open = true;
    // The wheel's rows are "name  code": the name's box comes first, in a window 216 points high.
    if (vztest::Shown(t) && t.visible.height() == 216 && t.visible.width() == 320) wheel = t.visible;
  }
  double nearest = 1e9;
  for (const vztest::Text& t : all)
    if (t.visible == wheel && !t.text.trimmed().contains(QRegularExpression("^[0-9A-Z]{6}$")) &&
        std::abs(t.box.center().y() - wheel.center().y()) < nearest) {
      nearest = std::abs(t.box.center().y() - wheel.center().y());
      rows.marked = t.text;
    }
  return rows;
}

// A sideways swipe over the title of a stock opened from the ranking steps to the next stock without
// opening the picker; a tap then opens the picker with the stock stepped to marked.
TEST(StockTitleTest, ASwipeStepsWithoutThePickerAndThePickerMarksTheStockSteppedTo) {
  using namespace vzjourney;
  Journey j;
  j.extra << "--shot-texts" << QString::fromStdString(j.dir.File("end.txt"));
  j.Step(kMarketTab, "");
  j.Step(kRankSegment, "");
  j.Step(kFirstRow, "first");
  j.Step("drag 190 42 70 42 300\n", "swiped");
  j.Step("tap 160 42\n", "picker");
  ASSERT_NO_FATAL_FAILURE(j.Go());
  const auto texts = [&](const char* shot) { return j.shots.at(shot) + ".txt"; };
  const auto title = [&](const char* shot) {
    return vztest::BarTitle(vztest::ReadTexts(QString::fromStdString(texts(shot))), 320);
  };
  const QStringList first = title("first"), swiped = title("swiped");
  ASSERT_EQ(first.size(), 2) << first.join(" | ").toStdString();
  ASSERT_EQ(swiped.size(), 2) << swiped.join(" | ").toStdString();
  EXPECT_NE(swiped, first) << "the swipe stepped to no other stock";
  EXPECT_FALSE(PickerIn(texts("swiped")).open) << "a swipe opened the picker";
  const PickerRows picker = PickerIn(texts("picker"));
  EXPECT_TRUE(picker.open) << "a tap on the title opened no picker";
  EXPECT_EQ(picker.marked, swiped.front()) << "the picker marks " << picker.marked.toStdString();
}

// A stock the seed list does not name, opened from the smart selection's list, takes its name from the
// list, which hands it after the stock page has shown.
TEST(StockTitleTest, AStockOpenedFromTheSmartSelectionIsNamedByTheList) {
  using namespace vzjourney;
  Journey j;
  j.extra << "--shot-texts" << QString::fromStdString(j.dir.File("end.txt"));
  j.Step("open 2236\n", "list");
  // 工业富联's row (601138), wherever the list's pushes have sorted it.
  j.Step("tap-text 工业富联\n", "stock");
  ASSERT_NO_FATAL_FAILURE(j.Go());
  const QStringList title =
      vztest::BarTitle(vztest::ReadTexts(QString::fromStdString(j.shots.at("stock") + ".txt")), 320);
  EXPECT_EQ(title, QStringList({"工业富联", "601138"})) << title.join(" | ").toStdString();
}

// A company the bundle's generator made up (贵州高速, 600280) is one vz-sim lists too: found by its pinyin
// from the 行情 tab's search, its page is named, quoted and filed under its industry's sector.
TEST(StockTitleTest, AMadeUpStockFoundByTheSearchIsNamedAndQuoted) {
  using namespace vzjourney;
  Journey j;
  j.extra << "--shot-texts" << QString::fromStdString(j.dir.File("end.txt"));
  j.Step(kMarketTab, "");
  // 搜索 at the bar's left.
  j.Step(kBarLeft, "");
  j.Step(std::string(kSearchField) + "type GZGS\n", "found");
  j.Step("tap-text 贵州高速\n", "stock");
  ASSERT_NO_FATAL_FAILURE(j.Go());
  const std::vector<vztest::Text> texts =
      vztest::ReadTexts(QString::fromStdString(j.shots.at("stock") + ".txt"));
  EXPECT_EQ(vztest::BarTitle(texts, 320), QStringList({"贵州高速", "600280"}));
  bool sector = false, price = false;
  for (const vztest::Text& t : texts) {
    sector = sector || t.text == QStringLiteral("交通运输");
    // The head's latest price, a figure of two decimals in place of "--".
    price = price || (t.box.top() < 130 &&
                      QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d$")).match(t.text).hasMatch());
  }
  EXPECT_TRUE(sector) << "the sector strip names no sector";
  EXPECT_TRUE(price) << "the head shows no price";
}

// The index pages opened for 上证指数 name it in their title, as the stock pages do.
TEST(StockTitleTest, TheIndexQuoteAndKLinePagesNameTheIndex) {
  for (const char* page : {"2205", "2225"}) {
    vztest::TempDir dir;
    vztest::SimProcess sim(dir.File("sim"));
    const QString png = QString::fromStdString(dir.File("page.png"));
    const QString texts = QString::fromStdString(dir.File("page.txt"));
    QStringList args{"--shot", page, png, "--shot-code", "1A0001", "--shot-texts", texts};
    args << vzjourney::kGuidesSeen;
    ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(dir, sim, vzjourney::SimAnswers(), args));
    sim.Stop();
    EXPECT_EQ(vztest::BarTitle(vztest::ReadTexts(texts), 320), QStringList({"上证指数", "1A0001"})) << page;
  }
}

}  // namespace
