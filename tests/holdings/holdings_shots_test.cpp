// The holdings components rendered offscreen at 320 points wide with answers decoded for real: the grid
// with a gaining (red) and a losing (blue) row, the summary, the pie with "其他" and the analysis page's
// gauge. VZ_HOLDINGS_SHOTS names a folder to keep the pictures in.
#include <QImage>

#include "holdings/holdings_test_decimal.h"
#include "market/market_test_support.h"
#include "pages/selfstock/holdings/ex_data_grid.h"
#include "pages/selfstock/holdings/hold_store.h"
#include "pages/selfstock/holdings/holdings_charts.h"
#include "pages/selfstock/holdings/holdings_nib_classes.h"
#include "pages/selfstock/holdings/profit_table.h"
#include "support/qt_gui_app.h"
#include "ui/look.h"

namespace {

using markettest::Decoded;

// Loads a component through the market fixture, feeds it figures, grabs the page into an image and
// counts the pixels near an expected colour. The counts are lower bounds, so a test asks for
// enough of a colour in an area and does not compare pictures. The nib classes are registered in
// SetUp because Load needs them to build a page. Shoot works on the last entry of m_pages, so a
// test loads its component and hands over its data before it takes the picture.
class HoldingsShotsTest : public markettest::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    VZRegisterHoldingsNibClasses();
  }
  QImage Shoot(const char* name) {
    VZView* page = m_pages.back().get();
    page->resize(320, 367);
    QImage image = page->grab().toImage();
    // QImage::save reports failure by its return value, which is dropped here, so a folder that
    // does not exist does not fail a test.
    if (const char* keep = getenv("VZ_HOLDINGS_SHOTS")) image.save(QString("%1/%2.png").arg(keep, name));
    return image;
  }
  // Points of a colour within 40 of each component.
  static int Count(const QImage& image, const QColor& colour, const QRect& area = QRect()) {
    // A null rectangle, the default, stands for the whole picture. QRect's right and bottom are
    // the last points inside it, hence the <= in the loops: QRect(110, 160, 80, 20) covers x
    // 110..189 and y 160..179.
    const QRect r = area.isNull() ? image.rect() : area;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
            std::abs(c.blue() - colour.blue()) < 40)
          ++n;
      }
    return n;
  }
};

TEST_F(HoldingsShotsTest, TheGridShowsAGainInRedAndALossInBlue) {
  auto* grid = Load<ExQXDataGridComponent>("HoldingsQuoteGrid", 2254);
  ASSERT_NE(grid, nullptr);
  // Holdings are parted by #, their fields by |. The last number agrees in sign with the quotes
  // below: 9.12 is above 8.500 and 34.80 is below 36.000.
  grid->parserData("浦发银行|600000|1000|8.500#招商银行|600036|300|36.000#中国平安|601318|200|45.000");
  CVZTableFileBuilder b(1, 0);
  const int last = b.AddField(kFieldTypeText | 10, 16);
  const int pre = b.AddField(kFieldTypeText | 6, 16);
  const int rise = b.AddField(kFieldTypeText | 34818, 16);
  const int change = b.AddField(kFieldTypeText | 34821, 16);
  b.SetRecordCount(3);
  // Last price, previous price, rise and change fit together: 9.12 - 9.00 = +0.12, and 0.12 / 9.00
  // = +1.33%.
  const std::u16string rows[3][4] = {{u"9.12", u"9.00", u"+1.33%", u"+0.12"},
                                     {u"34.80", u"35.20", u"-1.14%", u"-0.40"},
                                     {u"46.10", u"45.60", u"+1.10%", u"+0.50"}};
  for (const auto& r : rows) {
    b.AddTextCell(last, r[0], 8);
    b.AddTextCell(pre, r[1], 8);
    b.AddTextCell(rise, r[2], 8);
    b.AddTextCell(change, r[3], 8);
  }
  Decoded quotes(b.Build());
  grid->setData(quotes.answer());
  const QImage image = Shoot("grid");
  EXPECT_GT(Count(image, kVZHoldingsGainColour), 150);
  EXPECT_GT(Count(image, kVZHoldingsLossColour), 80);
}

TEST_F(HoldingsShotsTest, TheSummaryShowsItsSyncRowAndFigures) {
  auto* summary = Load<holdStore>("HoldingsSummary", 2254);
  ASSERT_NE(summary, nullptr);
  summary->onFinishInflate();
  summary->setStrSjtbsj("202612160930");
  // The value texts are total, cash, market value, profit and today's profit, with 20000.00 +
  // 106550.00 = 126550.00. The signs of the last two decide the colours counted below.
  summary->update({"126550.00", "20000.00", "106550.00", "3250.50", "-420.00"}, Dec("0.0314"));
  const QImage image = Shoot("summary");
  EXPECT_GT(Count(image, QColor(255, 0, 0)), 40) << "the total profit in red";
  EXPECT_GT(Count(image, QColor(0, 51, 153)), 20) << "today's loss in blue";
  EXPECT_GT(Count(image, QColor(33, 99, 186)), 200) << "the blue buttons";
}

TEST_F(HoldingsShotsTest, ThePieLumpsTheSmallestAsOther) {
  auto* graph = Load<holdStoreGraph>("HoldingsProportion", 2254);
  ASSERT_NE(graph, nullptr);
  graph->setStockName({"浦发银行", "招商银行", "中国平安", "贵州茅台", "万科A", "格力电器", "美的集团",
                       "比亚迪", "宁德时代", "剩余资金"});
  // These are amounts, matched to the names by position, with a sum of 84980. With 其他 in eighth
  // place, seven entries keep their own slice and 1200 + 900 + 600 = 2700 are merged, about 3% of
  // the pie, so its threshold is low.
  graph->setStockRate({"9120", "10440", "9220", "30000", "2000", "1500", "1200", "900", "600", "20000"});
  const QImage image = Shoot("pie");
  EXPECT_GT(Count(image, QColor(0xFE, 0, 0), QRect(100, 25, 160, 160)), 2000) << "the largest slice";
  EXPECT_GT(Count(image, QColor(0x18, 0x7E, 0x98)), 20) << "the eighth slice, 其他";
}

TEST_F(HoldingsShotsTest, TheAnalysisPageShowsTheGaugeWithItsMarker) {
  auto* panel = Load<profitTable>("ProfitComparePage", 2251);
  ASSERT_NE(panel, nullptr);
  panel->onFinishInflate();
  const QByteArray xml = "<ROOT><YLL>62.5</YLL><TJSTR>3,7,12,26,24,15,9,4</TJSTR></ROOT>";
  CVZStuffXmlStruct answer;
  // The answer takes 16-bit units, so the bytes are packed two to a unit. Adding 2 before halving
  // leaves room for a closing zero byte: 62 bytes give 32 units, the last one zero.
  std::vector<unsigned short> units((xml.size() + 2) / 2, 0);
  std::memcpy(units.data(), xml.data(), static_cast<size_t>(xml.size()));
  answer.SetStrText(units.data(), static_cast<int>(units.size()));
  panel->setData(&answer);
  const QImage image = Shoot("analysis");
  // The gauge lies at (10, 110); its bands at x 100..180 from y 50.
  EXPECT_GT(Count(image, QColor(0xFE, 0, 0), QRect(110, 160, 80, 20)), 800);
  // The page rectangle is the gauge's origin plus the band's place: 10 + 100 = 110 across and 110
  // + 190 = 300 down. 800 is half of its 80 by 20 points.
  EXPECT_GT(Count(image, QColor(0x18, 0x7E, 0x98), QRect(110, 300, 80, 20)), 800);
  EXPECT_GT(Count(image, QColor(220, 30, 30), QRect(180, 160, 80, 160)), 100) << "the marker";
}

}  // namespace
