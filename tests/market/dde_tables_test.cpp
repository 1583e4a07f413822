// The DDE rankings against the real app frame: the request texts with their default sorts (the sector
// text with its empty line byte for byte), the value kinds with whole-id matching, the sort echo taken
// only from direct answers, pushes that leave titles, toggle and notices, paging, taps, and the stock
// page rendered offscreen. VZ_MARKET_SHOTS names a folder to keep the pictures in.
#include <QImage>

#include "config/setting_vars_proxy.h"
#include "grid_answers.h"
#include "market_test_support.h"
#include "pages/market/dde_tables.h"
#include "platform/ui/image_plus.h"
#include "support/qt_gui_app.h"
#include "ui/look.h"

namespace {

using markettest::Decoded;
using markettest::Extras;
using markettest::GridFile;

TEST(DDEValueKinds, WholeIdsOfTheListsChooseTheKind) {
  // The toggle outweighs the id: 10 is in neither list and reads as Plain, but toggled it is
  // Signed, since the column shown is then the change and not the sort value.
  struct Case {
    int sortId;
    bool toggled;
    VZDDEValueKind kind;
  } cases[] = {{34370, false, VZDDEValueKind::Unsigned},
               {3240, false, VZDDEValueKind::Unsigned},
               {34379, false, VZDDEValueKind::Unsigned},
               {34313, false, VZDDEValueKind::Signed},
               {48, false, VZDDEValueKind::Signed},
               {10, false, VZDDEValueKind::Plain},
               // Digits inside a listed id are not that id.
               {343, false, VZDDEValueKind::Plain},
               {4818, false, VZDDEValueKind::Plain},
               {3, false, VZDDEValueKind::Plain},
               {4, false, VZDDEValueKind::Plain},
               {10, true, VZDDEValueKind::Signed}};
  for (const Case& c : cases)
    EXPECT_EQ(c.kind, VZDDEKindOf(c.sortId, c.toggled)) << c.sortId << " " << c.toggled;
}

// Every id of the two lists as they were written out, the signed ones checked first.
TEST(DDEValueKinds, EveryListedIdKeepsItsKind) {
  // All the signed ids also stand in the unsigned list, so the order of the checks decides. If the
  // unsigned list were asked first, an id such as 34818 would never come out as Signed.
  const QString signedIds = "34818,34313,34821,34387,48,35292,35273,35283,35277,35295,35281";
  const QString unsignedIds =
      "34818,34313,34821,34387,34385,34370,34371,34372,3241,3243,3244,34379,3240,34311,34373,34374,34375,48,"
      "35292,35273,35283,35277,35295,35281,35280,35282,35276,35275,35289";
  for (const QString& id : unsignedIds.split(',')) {
    const VZDDEValueKind kind =
        signedIds.split(',').contains(id) ? VZDDEValueKind::Signed : VZDDEValueKind::Unsigned;
    EXPECT_EQ(kind, VZDDEKindOf(id.toInt(), false)) << id.toStdString();
  }
  // Several of these lie right beside listed ids, such as 34819 next to 34818 and 35274 between
  // 35273 and 35275, so a check by range instead of by list would fail here.
  for (int id : {55, 4, 13, 19, 34819, 34312, 35274, 35284})
    EXPECT_EQ(VZDDEValueKind::Plain, VZDDEKindOf(id, false)) << id;
}

TEST(DDEValueKinds, ButtonsByKindAndSign) {
  // The sign is read from the text, percent sign or not. A fall on its own picture loses the
  // minus, because the picture says it already, while a rise keeps a written plus. Zero takes the
  // normal picture even for an unsigned kind.
  struct Case {
    VZDDEValueKind kind;
    const char* value;
    const char* shown;
    const char* picture;
  } cases[] = {
      {VZDDEValueKind::Unsigned, "-12.5", "12.5", "data_fall_bac.png"},
      {VZDDEValueKind::Unsigned, "3.1", "3.1", "data_raise_unsign_bac.png"},
      {VZDDEValueKind::Unsigned, "0.00", "0.00", "data_normal_bac.png"},
      {VZDDEValueKind::Signed, "-2.1%", "2.1%", "data_fall_bac.png"},
      {VZDDEValueKind::Signed, "+2.1%", "+2.1%", "data_raise_bac.png"},
      // A plain loss keeps its minus: its background does not say it fell.
      {VZDDEValueKind::Plain, "-1.5", "-1.5", "data_normal_bac.png"},
      {VZDDEValueKind::Plain, "1.5", "1.5", "data_normal_bac.png"},
  };
  for (const Case& c : cases) {
    const QString value = QString::fromUtf8(c.value);
    const int sign = VZValueSign(value);
    EXPECT_EQ(VZDDEShown(value, c.kind, sign), QString::fromUtf8(c.shown)) << c.value;
    // Compares the characters of the names, not the pointers, which may differ for equal literals.
    EXPECT_STREQ(VZDDEBackground(c.kind, sign), c.picture) << c.value;
  }
}

class DDETablesTest : public markettest::MarketTest {
 protected:
  void Feed(TableBaseView* table, const std::vector<int>& ids, int total, int first, int count,
            std::vector<std::pair<uint16_t, int32_t>> more = {}, bool pushed = false, bool paging = true) {
    Extras extras;
    // 34056 is the total and 34055 the first row. The sort echo comes in through more, with 33283
    // for the id and 33280 for the order, where 1 means falling; the table's own sortOrder() then
    // reads 0.
    if (paging) extras.ints = {{34056, total}, {34055, first}};
    for (auto& m : more) extras.ints.push_back(m);
    Decoded d(GridFile(ids, first, count, extras,
                       [](int id, int row) {
                         // Odd rows fall and even rows rise in both value columns: row 1 gives
                         // "-1.5" and row 2 gives "2.5". The half keeps row 0 from being zero, so
                         // no fed row uses the normal picture by accident.
                         if (id == 34370 || id == 34313)
                           return QString("%1%2.5").arg(row % 2 ? "-" : "").arg(row).toStdU16String();
                         return markettest::NumberedCell(id, row);
                       }),
              pushed);
    ASSERT_NE(d.answer(), nullptr);
    table->setData(d.answer());
  }
  // The button of row r as the table makes it.
  VZButton* ButtonAt(Table_DDE* table, int r) {
    // The cell is asked of the table directly, whether or not the row is in view, and is built
    // with the toggle and sort in force at that moment. Fetch the button again after changing
    // either.
    auto* cell = qobject_cast<TableBaseCellView*>(table->cellForRowAtIndexPath(table->tableView(), {0, r}));
    return cell ? cell->stockChange() : nullptr;
  }
  const std::vector<int> kStockIds = {55, 4, 10, 34370, 34371, 34313};
};

TEST_F(DDETablesTest, RequestTextsWithTheDefaultSorts) {
  auto* sectors = Load<DDETablebk>("DDESectorRankPage", 2247);
  auto* stocks = Load<Table_DDE>("DDEStockRankPage", 2246);
  auto* instant = Load<Table_DDE>("DDEInstantRankPage", 2256);
  ASSERT_TRUE(sectors && stocks && instant);
  // The sector text is its own format: sort lines first, then the empty line, then rowcount ahead
  // of startrow. The stock text puts the paging first, so the two can't share one template.
  EXPECT_EQ(sectors->requestText(),
            QString("[%1]\r\nid=1287\r\nsortid=34385\r\nsortorder=0\r\n\r\nrowcount=40\r\nstartrow=0\r\n")
                .arg(sectors->getInstanceId()));
  EXPECT_EQ(stocks->ddeType(), 2246);
  EXPECT_EQ(stocks->requestText(),
            QString("[%1]\r\nid=1286\r\nstartrow=0\r\nrowcount=40\r\nsortid=34370\r\nsortorder=0\r\n")
                .arg(stocks->getInstanceId()));
  EXPECT_TRUE(instant->requestText().contains(
      "id=1288\r\nstartrow=0\r\nrowcount=40\r\nsortid=3240\r\nsortorder=0\r\n"));

  // The sector list always asks under page 2247, whatever page holds it.
  sectors->setPageId(2999);
  sectors->requestData(false);
  const int n = Comm()->GetRequestCount();
  ASSERT_GT(n, 0);
  EXPECT_TRUE(LastSent().contains("id=1287\r\n"));

  // The stored sort replaces the page's default of 34370 as soon as it is set; the text is built
  // from the variables at each call, so no new answer is needed.
  QX_Setting_Vars_Proxy::SetVariableValue("DDEGGSort", 34372, "default");
  QX_Setting_Vars_Proxy::SetVariableValue("DDEGGSortOrder", 1, "default");
  EXPECT_TRUE(stocks->requestText().contains("sortid=34372\r\nsortorder=1\r\n"));
}

TEST_F(DDETablesTest, TheSectorListTakesTheEchoAfterASortChange) {
  auto* sectors = Load<DDETablebk>("DDESectorRankPage", 2247);
  ASSERT_NE(sectors, nullptr);
  // No answer has come yet: the arrow comes from the default sort by 34385, falling.
  EXPECT_EQ(sectors->titleMid()->text(), "大单净量↓");
  QX_Setting_Vars_Proxy::SetVariableValue("DDEBKSort", 34313, "default");
  sectors->requestData(true);
  // The echo's 1 becomes sort order 0 and a downward arrow. The arrow moves to the title of the
  // echoed column, and the middle title has to lose its own, or two columns would look sorted.
  Feed(sectors, {55, 4, 34385, 34313}, 100, 0, 40, {{33280, 1}, {33283, 34313}});
  EXPECT_EQ(sectors->sortId(), 34313);
  EXPECT_EQ(sectors->sortOrder(), 0);
  EXPECT_EQ(sectors->titleRight()->text(), "涨幅↓");
  EXPECT_EQ(sectors->titleMid()->text(), "大单净量");
  EXPECT_EQ(sectors->pageTurner()->downNotice(), "41-80(共100条)");
  EXPECT_TRUE(sectors->pageTurner()->upNotice().isEmpty());
  ASSERT_EQ(sectors->ddeValues().size(), 40);

  auto* cell = qobject_cast<TableCellDDEbk*>(sectors->cellForRowAtIndexPath(sectors->tableView(), {0, 3}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->stockName()->text(), "股票3");
  EXPECT_EQ(VZViewWithTag(cell, 101), cell->stockLast());
  sectors->didSelectRowAtIndexPath(sectors->tableView(), {0, 3});
  // The tap leaves the sector's code in the public values, the same entry from which the sector
  // stocks grid takes the stockcode line of its request.
  EXPECT_EQ(m_ui.m_publicValues.value("bankuai_code").toString(), "600003");
  ASSERT_GE(m_ui.calls.size(), 2);
  EXPECT_TRUE(m_ui.calls.at(0).contains("2221")) << m_ui.calls.at(0).toStdString();
}

// The figures of every value picture read on it: the bars' white, or black on the light orange of an
// unsigned rise.
TEST_F(DDETablesTest, TheValueFiguresReadOnTheirPictures) {
  auto* stocks = Load<Table_DDE>("DDEStockRankPage", 2246);
  ASSERT_NE(stocks, nullptr);
  stocks->requestData(true);
  Feed(stocks, kStockIds, 100, 0, 40, {{33280, 1}, {33283, 34370}});
  // Averages the colour of a picture over the pixels that are at least half opaque, so that clear
  // corners and edges don't pull the result. A picture with no such pixel gives an invalid colour,
  // which the caller checks before measuring contrast.
  const auto mean = [](const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (const QRgb p = image.pixel(x, y); qAlpha(p) >= 128)
          r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
  };
  struct Case {
    int row;
    bool toggled;
    const char* picture;
  } cases[] = {{2, false, "data_raise_unsign_bac.png"},
               {1, false, "data_fall_bac.png"},
               {2, true, "data_raise_bac.png"},
               {1, true, "data_fall_bac.png"}};
  for (const Case& c : cases) {
    // The button flips the state and can't set it, so it is pressed only when the state differs.
    // It has to come before the cell is made, as the cell takes its picture and colours from the
    // toggle.
    if (stocks->showsChange() != c.toggled) stocks->ButtonChangeTouchUpInside(nullptr);
    VZButton* button = ButtonAt(stocks, c.row);
    ASSERT_NE(button, nullptr);
    const VZImage picture = button->backgroundImage(VZControlState::Normal);
    ASSERT_EQ(picture, UIImagePlus::imageNamed(c.picture)) << c.picture;
    const QColor ground = mean(picture.image());
    ASSERT_TRUE(ground.isValid()) << c.picture;
    EXPECT_GE(VZContrast(button->titleColor(VZControlState::Normal), ground), kVZMinFigureContrast)
        << c.picture << " under " << button->titleColor(VZControlState::Normal).name().toStdString();
  }
  // A reused row without a value still draws its normal picture's figures in white.
  EXPECT_EQ(ButtonAt(stocks, 99)->titleColor(VZControlState::Normal), QColor(Qt::white));
}

TEST_F(DDETablesTest, TheStockListEchoesOnlyFromDirectAnswersAndPushesKeepItsState) {
  auto* stocks = Load<Table_DDE>("DDEStockRankPage", 2246);
  ASSERT_NE(stocks, nullptr);
  stocks->requestData(true);
  Feed(stocks, kStockIds, 100, 0, 40, {{33280, 1}, {33283, 34370}});
  EXPECT_EQ(stocks->titleRight()->text(), "大单净量↓");
  EXPECT_EQ(stocks->pageTurner()->downNotice(), "41-80(共100条)");

  // The value button: the sort column on its unsigned colours.
  EXPECT_EQ(ButtonAt(stocks, 1)->title(VZControlState::Normal), "1.5") << "-1.5 on the fall picture";
  EXPECT_EQ(ButtonAt(stocks, 2)->title(VZControlState::Normal), "2.5");

  stocks->ButtonChangeTouchUpInside(nullptr);
  ASSERT_TRUE(stocks->showsChange());
  EXPECT_EQ(stocks->titleRight()->text(), "涨幅");
  // A push with another echo changes nothing but the rows.
  Feed(stocks, kStockIds, 300, 0, 40, {{33280, 0}, {33283, 34371}}, true);
  EXPECT_EQ(stocks->sortId(), 34370);
  EXPECT_TRUE(stocks->showsChange());
  EXPECT_EQ(stocks->titleRight()->text(), "涨幅");
  EXPECT_EQ(stocks->pageTurner()->downNotice(), "41-80(共100条)");
  EXPECT_EQ(stocks->totalRow(), 100);

  // A direct answer takes the echo and shows the sort column again.
  Feed(stocks, kStockIds, 100, 0, 40, {{33280, 0}, {33283, 34371}});
  EXPECT_EQ(stocks->sortId(), 34371);
  EXPECT_EQ(stocks->sortOrder(), 1);
  EXPECT_FALSE(stocks->showsChange());
  EXPECT_EQ(stocks->titleRight()->text(), "5日↑");

  stocks->didSelectRowAtIndexPath(stocks->tableView(), {0, 2});
  ASSERT_GE(m_ui.calls.size(), 1);
  EXPECT_EQ(m_ui.calls.at(0), "GoToPageWithId 2205 {\"baojiaSelectedIndex\":1,\"stockCode\":\"600002\"}");
}

TEST_F(DDETablesTest, PageTurnsKeepTheirRowAndPlainRequestsStartAtTheTop) {
  auto* stocks = Load<Table_DDE>("DDEStockRankPage", 2246);
  stocks->requestData(true);
  Feed(stocks, kStockIds, 100, 0, 40, {{33280, 1}, {33283, 34370}});
  VZTableView* table = stocks->tableView();
  stocks->scrollViewWillBeginDragging(table);
  // Pulls the table 70 past its end. The max keeps the base at 0 when the content is shorter than
  // the table, where the difference would be negative and the pull too small.
  table->setContentOffset(QPointF(0, std::max(0.0, table->contentSize().height() - table->height()) + 70));
  stocks->scrollViewDidScroll(table);
  stocks->scrollViewDidEndDragging(table, true);
  EXPECT_TRUE(LastSent().contains("id=1286\r\nstartrow=40\r\n")) << LastSent().toStdString();
  Feed(stocks, kStockIds, 100, 40, 40, {{33280, 1}, {33283, 34370}});
  EXPECT_EQ(stocks->startRow(), 40);
  EXPECT_EQ(stocks->pageTurner()->upNotice(), "1-40(共100条)");
  // The table now shows row 40, but only a page turn carries a start row into the request; any
  // text built outside one goes back to 0.
  EXPECT_TRUE(stocks->requestText().contains("startrow=0\r\n")) << "a plain request starts at the top";
}

TEST_F(DDETablesTest, TheStockPagePicture) {
  auto* stocks = Load<Table_DDE>("DDEStockRankPage", 2246);
  stocks->requestData(true);
  Feed(stocks, kStockIds, 100, 0, 40, {{33280, 1}, {33283, 34370}});
  VZView* page = m_pages.back().get();
  // The size fixes where things are drawn, and the pixel count below relies on it: the value
  // buttons are looked for from x 220 to the right edge and below the first 33 lines.
  page->resize(320, 367);
  const QImage image = page->grab().toImage();
  if (const char* keep = getenv("VZ_MARKET_SHOTS")) image.save(QString("%1/dde_2246.png").arg(keep));
  int orange = 0, green = 0;
  for (int y = 33; y < image.height(); ++y)
    for (int x = 220; x < 320; ++x) {
      const QColor c = image.pixelColor(x, y);
      // Even rows rise and odd rows fall, so both colours must appear. Green between 90 and 160
      // tells this orange from a red, which has less green, and from white, which has more. The
      // floor of 300 is small against the 100 by 334 pixels searched, so small changes of layout
      // or font don't matter.
      if (c.red() > 200 && c.green() > 90 && c.green() < 160 && c.blue() < 80) ++orange;
      if (c.green() > 120 && c.red() < 60) ++green;
    }
  EXPECT_GT(orange, 300) << "rising unsigned values";
  EXPECT_GT(green, 300) << "falling values";
}

}  // namespace
