// The holdings pages of the real program against vz-sim, driven by taps: the home screen's 持仓 opens the
// add page 2252 (no account yet), which creates a
// virtual account on the edit page 2253 (a stock added through the search page 2499, its cost and the cash
// typed on the decimal pad), done hands it to 2266, which saves it (vz-sim keeps it and answers "1"),
// prices the row from vz-sim's quotes and fills the summary; 删除资产 deletes it and goes back to 2252. The
// synchronised page 2254 without a trading login asks the back office (account, positions) and saves
// what it got; after a trading login 2252's 开始同步 shows the trading account's positions on 2254, at the
// figures of the trading panel. On 2253 with four stocks every row's fields take the focus, with the pad
// under them and the field's row above it.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

#include <map>
#include <string>

#include "page_checks.h"
#include "page_run.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "text_fit.h"
#include "trade_logins.h"

namespace {

// A registered account (a mobile number): the holdings records are kept under its user id.
const std::string kHoldingsPagesAnswers =
    "session number 258\n"
    "session passport-text \"account=13800000000\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n"
    "push-interval 500\nanswer 1310 xml holdings-relay\nanswer 1307 file holdings-quotes\n";

// Window points: status strip 20 and navigation bar 44 above the page.
const char kVirtualFlow[] =
    "settle\ntap 280 278\nsettle\n"      // the home screen's 持仓 → 2252 (no account yet)
    "tap 221 110\nsettle\n"              // 创建新持仓账户
    "tap 160 257\nsettle\n"              // 开始创建 → 2253
    "tap 85 406\nsettle\n"               // 添加股票 → 2499
    "tap 160 85\ntype 600000\nsettle\n"  // its find list
    "tap 293 128\nsettle\n"              // the find → back on 2253
    "tap 234 182\ntype 10.5\nsettle\n"   // the cost (the quantity keeps 100)
    "shot KEYBOARD\n"
    "tap 196 112\ntype 5000\nkey Return\nsettle\n"  // the cash
    "tap 235 406\nsettle\n"                         // 完成 → 2266
    "shot SAVED\n"
    "tap 247 42\nsettle\n"    // 删除资产
    "tap 228 276\nsettle\n";  // 确定 → 2252

struct HoldingsRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
};

void HoldingsPagesRunSteps(HoldingsRun& run, std::string steps, const char* page) {
  for (const char* name : {"KEYBOARD", "SAVED"}) {
    const size_t at = steps.find(name);
    if (at != std::string::npos)
      steps.replace(at, std::string(name).size(), run.dir.File(std::string(name) + ".png"));
  }
  vztest::WriteSteps(run.dir.File("steps.txt"), steps);
  const QString png = QString::fromStdString(run.dir.File("end.png"));
  // The program ends once its steps are done: the bound is for a busy machine, where each of the flow's
  // dozen settles may take its longest.
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(
      run.dir, run.sim, kHoldingsPagesAnswers,
      {"--shot", page, png, "--shot-steps", QString::fromStdString(run.dir.File("steps.txt"))}, 150));
}

QImage Picture(const HoldingsRun& run, const char* name, const char* keep) {
  QImage image(QString::fromStdString(run.dir.File(name)));
  if (const char* dir = std::getenv("VZTEST_SCREENSHOT_DIR"); dir && !image.isNull())
    image.save(QString(dir) + "/" + keep);
  return image;
}

bool IsRiseRed(const QColor& c) {
  return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}
bool IsLossBlue(const QColor& c) {
  return c.red() < 30 && c.green() > 30 && c.green() < 80 && c.blue() > 120;
}

TEST(HoldingsPagesE2ETest, AVirtualAccountIsCreatedByTapsSavedPricedAndDeleted) {
  HoldingsRun run;
  ASSERT_NO_FATAL_FAILURE(HoldingsPagesRunSteps(run, kVirtualFlow, "2790"));
  // The save of the account as the edit page wrote it, escaped, under the user and "-1".
  const std::vector<std::string> saves = run.sim.RecordLines(
      "recv",
      "host=mammon\\r\\nurl=usrid=10001&zjzh=-1&hblx=0&wtid=0&zjye=5000.00&zhname=&zhlx=3&khrq=&sjtbsj=");
  ASSERT_EQ(saves.size(), 1u) << "one save of the new account";
  EXPECT_NE(
      saves[0].find("&stocklist=%E6%B5%A6%E5%8F%91%E9%93%B6%E8%A1%8C%7C600000%7C100%7C10.500%0D%0A\\r\\n"
                    "flag=post\\r\\n"),
      std::string::npos)
      << saves[0];
  // The grid asked vz-sim for the row's quote.
  EXPECT_FALSE(run.sim.RecordLines("recv", "id=1307\\r\\nstocklist=600000\\r\\nrowcount=1\\r\\n").empty());
  // The delete of the same account.
  EXPECT_EQ(run.sim.RecordLines("recv", "host=mammon\\r\\nurl=?usrid=10001&zjzh=-1&delete=1\\r\\n").size(),
            1u);
  run.sim.Stop();

  // The decimal pad under the edit page: a key face in its lower-left cell (the number pad leaves it empty).
  const QImage keyboard = Picture(run, "KEYBOARD.png", "holdings_2253_keyboard.png");
  ASSERT_FALSE(keyboard.isNull());
  EXPECT_GT(vztest::CountPixelsWhere(keyboard, QRect(5, 432, 95, 40),
                                     [](const QColor& c) { return c.lightness() > 245; }),
            2500)
      << "the point key";
  // 2266: the row priced (loss blue or rise red in its profit cell), the summary's total assets above.
  const QImage saved = Picture(run, "SAVED.png", "holdings_2266.png");
  ASSERT_FALSE(saved.isNull());
  const int coloured = vztest::CountPixelsWhere(
      saved, QRect(80, 268, 80, 28), [](const QColor& c) { return IsRiseRed(c) || IsLossBlue(c); });
  EXPECT_GT(coloured, 20) << "the profit cell of the priced row";
  // After the delete the add page is back: its orange start button.
  const QImage end = Picture(run, "end.png", "holdings_2252_after_delete.png");
  ASSERT_FALSE(end.isNull());
  EXPECT_GT(vztest::CountPixelsWhere(end, QRect(40, 236, 240, 40),
                                     [](const QColor& c) {
                                       return c.red() > 200 && c.green() > 80 && c.green() < 170 &&
                                              c.blue() < 80;
                                     }),
            2000)
      << "the add page's start button";
}

// The quantity is whole shares: "10.5" typed is refused at its point with a word (the key after it goes
// nowhere while the word shows), and 完成 stores the quantity the field shows, never 105.
TEST(HoldingsPagesE2ETest, TheQuantityRefusesAFractionAndStoresWhatItShows) {
  HoldingsRun run;
  const std::string steps =
      "settle\ntap 280 278\nsettle\ntap 221 110\nsettle\ntap 160 257\nsettle\n"
      "tap 85 406\nsettle\ntap 160 85\ntype 600000\nsettle\ntap 293 128\nsettle\n"
      "tap 158 182\nkey End\nkey Backspace\nkey Backspace\nkey Backspace\ntype 10.5\nsettle\n"
      "shot KEYBOARD\n"
      "tap-text 确定\nsettle\n"
      "tap 234 182\ntype 7.87\nsettle\n"
      "tap 196 112\ntype 5000\nkey Return\nsettle\n"
      "tap 235 406\nsettle\n";
  ASSERT_NO_FATAL_FAILURE(HoldingsPagesRunSteps(run, steps, "2790"));
  const std::vector<std::string> saves =
      run.sim.RecordLines("recv", "host=mammon\\r\\nurl=usrid=10001&zjzh=-1");
  ASSERT_EQ(saves.size(), 1u) << "one save of the new account";
  EXPECT_NE(saves[0].find("%7C600000%7C10%7C7.870"), std::string::npos) << saves[0];
  EXPECT_EQ(saves[0].find("%7C105%7C"), std::string::npos) << saves[0];
  run.sim.Stop();
  // The word over the page: the alert's dark panel in the middle of the window.
  const QImage refused = Picture(run, "KEYBOARD.png", "holdings_2253_refused.png");
  ASSERT_FALSE(refused.isNull());
  EXPECT_GT(vztest::CountPixelsWhere(refused, QRect(60, 200, 200, 40),
                                     [](const QColor& c) { return c.blue() > c.red() + 30; }),
            1000)
      << "the refusal's alert";
}

TEST(HoldingsPagesE2ETest, TheSynchronisedPageWithoutTradingLoginSyncsFromTheBackOffice) {
  HoldingsRun run;
  ASSERT_NO_FATAL_FAILURE(HoldingsPagesRunSteps(run, "settle\nopen 2254\nsettle\n", "2790"));
  const std::vector<std::string> account =
      run.sim.RecordLines("recv", "host=zhgl\\r\\nurl=xdate=20090807&param=");
  const std::vector<std::string> positions =
      run.sim.RecordLines("recv", "host=get_chichang\\r\\nurl=?xdate=20090807");
  ASSERT_EQ(account.size(), 1u);
  ASSERT_EQ(positions.size(), 1u);
  // One save of what the back office gave, with the account it named.
  const std::vector<std::string> saves =
      run.sim.RecordLines("recv", "host=mammon\\r\\nurl=usrid=10001&zjzh=88");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_NE(saves[0].find("flag=post"), std::string::npos);
  EXPECT_NE(saves[0].find("&stocklist=%E"), std::string::npos);
  run.sim.Stop();
  const QImage end = Picture(run, "end.png", "holdings_2254.png");
  ASSERT_FALSE(end.isNull());
  // The grid's rows under the summary are priced: rise red or loss blue in the profit column.
  const int coloured = vztest::CountPixelsWhere(
      end, QRect(80, 268, 80, 140), [](const QColor& c) { return IsRiseRed(c) || IsLossBlue(c); });
  EXPECT_GT(coloured, 60);
}

// A position as vz-sim's trading record gives it: "CODE=SHARES@LAST:PROFIT".
struct HeldStock {
  QString name;
  int64_t shares = 0;
  int64_t lastFen = 0;
  QString cost;
  QString profit;
};

int64_t FenOf(const QString& text) {
  const QStringList parts = text.split('.');
  const int64_t whole = parts[0].toLongLong();
  const int64_t fen = parts.size() > 1 ? parts[1].left(2).leftJustified(2, '0').toLongLong() : 0;
  return text.startsWith('-') ? whole * 100 - fen : whole * 100 + fen;
}

QString FenText(int64_t fen) {
  const int64_t a = fen < 0 ? -fen : fen;
  return QStringLiteral("%1%2.%3").arg(fen < 0 ? "-" : "").arg(a / 100).arg(a % 100, 2, 10, QChar('0'));
}

// The texts of one row of a picture (same line as the name), left to right.
QStringList RowTexts(const std::vector<vztest::Text>& texts, const QString& name) {
  double y = -1;
  for (const vztest::Text& t : texts)
    if (t.text == name && vztest::Shown(t)) y = t.visible.y();
  std::vector<const vztest::Text*> row;
  for (const vztest::Text& t : texts)
    if (y >= 0 && vztest::Shown(t) && std::abs(t.visible.y() - y) < 1 && t.text != name) row.push_back(&t);
  std::sort(row.begin(), row.end(), [](auto* a, auto* b) { return a->box.x() < b->box.x(); });
  QStringList out;
  for (const vztest::Text* t : row) out << t->text;
  return out;
}

// The text right of a caption on the same line.
QString Beside(const std::vector<vztest::Text>& texts, const QString& caption) {
  for (const vztest::Text& t : texts)
    if (t.text == caption)
      for (const vztest::Text& v : texts)
        if (&v != &t && std::abs(v.box.center().y() - t.box.center().y()) < 4 && v.box.x() > t.box.right())
          return v.text;
  return QString();
}

TEST(HoldingsPagesE2ETest, TheTradingAccountSyncsAtThePanelsFigures) {
  vztest::StepsRun run("holdings_sync");
  // The prices stay at the minute of the start: the panel and the synchronised page price alike.
  const std::string answers =
      vztest::TradeLedger("position=600000:1000:9.85 position=000001:500:11.20") +
      "push-interval 0\nanswer 1310 xml holdings-relay\nanswer 1307 file holdings-quotes\n";
  std::string steps = vztest::kTradeLogin + "settle\n" + run.Shot("panel");
  steps +=
      "tap 32 455\nsettle\n"     // 首页
      "tap 280 278\nsettle\n"    // 持仓 → 2252 (no account yet)
      "tap 160 257\nsettle\n" +  // 开始同步 → 2254
      run.Shot("synced") +
      "drag 300 290 60 290\nsettle\n" + run.Shot("columns");
  ASSERT_NO_FATAL_FAILURE(run.Go(answers, steps, 150, run.Texts()));
  const std::vector<std::string> held = run.sim.RecordLines("trade positions rows=2");
  ASSERT_FALSE(held.empty());
  std::map<std::string, HeldStock> stocks = {{"600000", {QString::fromUtf8("浦发银行"), 0, 0, "9.85", {}}},
                                             {"000001", {QString::fromUtf8("平安银行"), 0, 0, "11.20", {}}}};
  int64_t valueFen = 0;
  for (auto& [code, stock] : stocks) {
    const QRegularExpression at(QString::fromStdString(code) + R"(=(\d+)@([0-9.]+):(-?[0-9.]+))");
    const QRegularExpressionMatch m = at.match(QString::fromStdString(held.back()));
    ASSERT_TRUE(m.hasMatch()) << held.back();
    stock.shares = m.captured(1).toLongLong();
    stock.lastFen = FenOf(m.captured(2));
    stock.profit = m.captured(3);
    EXPECT_EQ(FenOf(stock.profit), (stock.lastFen - FenOf(stock.cost)) * stock.shares) << code;
    valueFen += stock.lastFen * stock.shares;
  }
  const auto texts = [&run](const char* shot) {
    return vztest::ReadTexts(QString::fromStdString(run.dir.File(std::string(shot) + ".png.txt")));
  };
  const std::vector<vztest::Text> panel = texts("panel"), synced = texts("synced"),
                                  columns = texts("columns");
  EXPECT_EQ(Beside(panel, QString::fromUtf8("股票市值")), FenText(valueFen));
  EXPECT_EQ(Beside(synced, QString::fromUtf8("总市值")), FenText(valueFen));
  for (const auto& [code, stock] : stocks) {
    // The panel: 盈亏, 股份余额, 成本价 on the name's line.
    const QStringList shown = RowTexts(panel, stock.name);
    ASSERT_EQ(shown.size(), 3) << code << ": " << shown.join(" ").toStdString();
    EXPECT_EQ(shown[0], stock.profit) << code;
    EXPECT_EQ(shown[1], QString::number(stock.shares)) << code;
    EXPECT_EQ(shown[2], stock.cost) << code;
    // 2254: 盈亏 first, then (scrolled) 成本价, 持仓 and 市值.
    const QStringList first = RowTexts(synced, stock.name);
    ASSERT_FALSE(first.isEmpty()) << code;
    EXPECT_EQ(first[0], stock.profit) << code;
    const QStringList last = RowTexts(columns, stock.name);
    ASSERT_EQ(last.size(), 3) << code << ": " << last.join(" ").toStdString();
    EXPECT_EQ(last[0], stock.cost) << code;
    EXPECT_EQ(last[1], QString::number(stock.shares)) << code;
    EXPECT_EQ(last[2], FenText(stock.lastFen * stock.shares)) << code;
  }
  EXPECT_TRUE(vztest::CutTexts(synced).isEmpty()) << vztest::CutTexts(synced).join("\n").toStdString();
}

TEST(HoldingsPagesE2ETest, TheSynchronisedDaysProfitIsTheGridsChangeTimesItsShares) {
  vztest::StepsRun run("holdings_day");
  // The quotes move with every push: the summary and the grid shown together are priced alike.
  const std::string answers =
      vztest::TradeLedger("position=600000:1000:9.85 position=000001:500:11.20") +
      "push-interval 0\nanswer 1310 xml holdings-relay\nanswer 1307 file holdings-quotes\n";
  const std::string steps = vztest::kTradeLogin + "settle\n" +
                            "tap 32 455\nsettle\n"              // 首页
                            "tap 280 278\nsettle\n"             // 持仓 → 2252
                            "tap 160 257\nsettle\n"             // 开始同步 → 2254
                            "drag 300 290 140 290\nsettle\n" +  // 现价, 涨跌, 成本价
                            run.Shot("middle");
  ASSERT_NO_FATAL_FAILURE(run.Go(answers, steps, 150, run.Texts()));
  const std::vector<vztest::Text> middle =
      vztest::ReadTexts(QString::fromStdString(run.dir.File("middle.png.txt")));
  const struct {
    const char* name;
    int64_t shares;
  } held[] = {{"浦发银行", 1000}, {"平安银行", 500}};
  // The 涨跌 column: the cells under its title.
  double column = -1;
  for (const vztest::Text& t : middle)
    if (t.text == QString::fromUtf8("涨跌") && vztest::Shown(t)) column = t.box.center().x();
  ASSERT_GE(column, 0) << "the drag shows the 涨跌 column";
  int64_t dayMilli = 0;
  for (const auto& h : held) {
    double y = -1;
    for (const vztest::Text& t : middle)
      if (t.text == QString::fromUtf8(h.name) && vztest::Shown(t)) y = t.visible.y();
    QString change;
    for (const vztest::Text& t : middle)
      if (vztest::Shown(t) && y >= 0 && std::abs(t.visible.y() - y) < 1 &&
          std::abs(t.box.center().x() - column) < 30)
        change = t.text;
    // 涨跌 with three places: thousandths of a yuan.
    const QStringList parts = change.split('.');
    ASSERT_EQ(parts.size(), 2) << h.name << ": " << change.toStdString();
    const int64_t thousandths = std::abs(parts[0].toLongLong()) * 1000 + parts[1].toLongLong();
    dayMilli += (change.startsWith('-') ? -thousandths : thousandths) * h.shares;
  }
  EXPECT_NE(dayMilli, 0) << "the sim's prices moved today";
  EXPECT_EQ(Beside(middle, QString::fromUtf8("当日盈亏")), FenText(dayMilli / 10));
}

TEST(HoldingsPagesE2ETest, EveryRowsFieldsOfFourHoldingsTakeTheFocusAboveThePad) {
  vztest::StepsRun run("holdings_edit");
  // The home screen's 持仓 → 2252, 创建新持仓账户, 开始创建 → 2253; four stocks through the search page.
  std::string steps = "settle\ntap 280 278\nsettle\ntap 221 110\nsettle\ntap 160 257\nsettle\n";
  const char* const codes[] = {"600000", "600036", "600519", "000002"};
  for (const char* code : codes)
    steps += std::string("tap 85 406\nsettle\ntap 160 85\ntype ") + code + "\nsettle\ntap 293 128\nsettle\n";
  steps += run.Shot("rows");
  // Each row's 持仓 and 成本价 (rows 44 points apart under the cash row and the captions), Return after each.
  std::vector<std::pair<std::string, int>> shots;
  for (int row = 0; row < 4; ++row)
    for (const int x : {157, 234}) {
      const std::string name = "row" + std::to_string(row) + "_" + std::to_string(x);
      steps += "tap " + std::to_string(x) + " " + std::to_string(181 + 44 * row) + "\nsettle\n" +
               run.Shot(name) + "key Return\nsettle\n";
      shots.push_back({name, row});
    }
  // The last row's delete control, then its 删除 over the grip's place.
  steps += "tap 18 313\nsettle\n" + run.Shot("confirm") + "tap 290 313\nsettle\n" + run.Shot("deleted");
  ASSERT_NO_FATAL_FAILURE(run.Go(kHoldingsPagesAnswers, steps, 200, run.Texts()));
  // The button lies above the fields and the grip: its red at the grip's place; the tap there deleted.
  const QImage confirm = run.Picture("confirm");
  ASSERT_FALSE(confirm.isNull());
  EXPECT_GT(vztest::CountPixelsWhere(confirm, QRect(280, 303, 20, 20),
                                     [](const QColor& c) { return c.red() > 180 && c.green() < 80; }),
            200);
  const std::vector<vztest::Text> deleted =
      vztest::ReadTexts(QString::fromStdString(run.dir.File("deleted.png.txt")));
  EXPECT_FALSE(
      std::any_of(deleted.begin(), deleted.end(), [](const vztest::Text& t) { return t.text == "000002"; }));
  EXPECT_TRUE(
      std::any_of(deleted.begin(), deleted.end(), [](const vztest::Text& t) { return t.text == "600519"; }));
  const std::vector<vztest::Text> rows =
      vztest::ReadTexts(QString::fromStdString(run.dir.File("rows.png.txt")));
  for (const char* code : codes)
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const vztest::Text& t) { return t.text == code; }))
        << code << " not listed";
  for (const auto& [name, row] : shots) {
    SCOPED_TRACE(name);
    const std::string file = run.dir.File(name + ".png");
    const QString field = QString::fromStdString(name).endsWith("157") ? "stockMount" : "stockCost";
    EXPECT_TRUE(run.said.contains(QString::fromStdString("focus at " + file + ": VZTextField ") + field))
        << run.said.toStdString();
    const std::vector<vztest::Text> texts = vztest::ReadTexts(QString::fromStdString(file + ".txt"));
    // The pad: its keys' area begins at its top.
    double padTop = -1;
    for (const vztest::Text& t : texts)
      if (t.text == "0" && t.visible.height() > 150) padTop = t.visible.top();
    ASSERT_GT(padTop, 200) << "no pad";
    // The row of the field (its code under the name) lies between the bar and the pad.
    const QString stock = QString::fromLatin1(codes[row]);
    bool seen = false;
    for (const vztest::Text& t : texts)
      if (t.text == stock && vztest::Shown(t)) {
        seen = true;
        EXPECT_GE(t.visible.top(), 64);
        EXPECT_LE(t.visible.bottom(), padTop);
      }
    EXPECT_TRUE(seen) << stock.toStdString() << " not shown";
  }
}

}  // namespace
