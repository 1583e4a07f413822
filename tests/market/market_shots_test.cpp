// Pages 2203 and 2221 rendered offscreen at 320x480 with answers decoded for real: the title strip, the
// rows with their rise buttons on the sign's background, the sector header. VZ_MARKET_SHOTS names a folder
// to keep the pictures in.
#include <QImage>

#include "market_test_support.h"
#include "pages/market/sector_page.h"
#include "pages/market/table_hypm.h"
#include "pages/market/table_pming.h"
#include "support/qt_gui_app.h"

namespace {

using markettest::Decoded;
using markettest::NumberedRows;
using markettest::TableFile;

class MarketShotsTest : public markettest::MarketTest {
 protected:
  // Draws the page loaded last, so a test must load and feed its page before calling this. The
  // picture is returned in any case and written to disk only when the variable is set.
  QImage Shoot(const char* name) {
    VZView* page = m_pages.back().get();
    page->resize(320, 367);
    QImage image = page->grab().toImage();
    if (const char* keep = getenv("VZ_MARKET_SHOTS")) image.save(QString("%1/%2.png").arg(keep, name));
    return image;
  }
  static int Count(const QImage& image, bool red) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        // Both tests ask for one strong channel and weak others, so white, grey and black count as
        // neither: white has red 255 but fails on green 255.
        if (red ? (c.red() > 180 && c.green() < 80 && c.blue() < 80) : (c.green() > 120 && c.red() < 60)) ++n;
      }
    return n;
  }
};

TEST_F(MarketShotsTest, TheRankingShowsRowsOnTheSignsBackgrounds) {
  auto* rank = Load<TablePming>("MarketRankPage", 2203);
  ASSERT_NE(rank, nullptr);
  rank->requestData(true);
  // Even rows rise in red and odd rows fall in green, so a full page must show plenty of both. The
  // limits below are lower bounds and do not depend on exact glyph shapes.
  Decoded d(TableFile(NumberedRows(0, 40), {{{34056, 120}, {34055, 0}, {33283, 34818}, {33280, 1}}}));
  rank->setData(d.answer());
  const QImage image = Shoot("2203");
  EXPECT_GT(Count(image, true), 500);
  EXPECT_GT(Count(image, false), 500);
  EXPECT_EQ(rank->titleRight()->text(), "涨幅↓");
}

TEST_F(MarketShotsTest, TheSectorPageShowsItsHeaderAndStocks) {
  auto* head = Load<Tablebkt>("SectorPage", 2221);
  auto* list = m_pages.back()->findChild<Tablebk*>();
  ASSERT_TRUE(head && list);
  m_ui.m_publicValues.insert("bankuai_code", "880301");
  // The appearance comes before the answers, since it sets the header back to its placeholders and
  // would wipe a name already shown.
  head->willAppear();
  list->willAppear();
  std::vector<markettest::Row> sector = {
      {u"银行板块", u"880301", u"10.00", u"+1.25%", u"+0.12", markettest::kRed}};
  Decoded h(TableFile(sector, markettest::Paging(1, 0)));
  head->setData(h.answer());
  Decoded d(TableFile(NumberedRows(0, 12), markettest::Paging(12, 0)));
  list->setData(d.answer());
  const QImage image = Shoot("2221");
  EXPECT_GT(Count(image, true), 300);
  EXPECT_EQ(head->stockName()->text(), "银行板块");
}

TEST_F(MarketShotsTest, TheSectorRankingShowsNamesAndRisesOnItsRowPicture) {
  auto* sectors = Load<Table_hypm>("SectorListPage", 2204);
  ASSERT_NE(sectors, nullptr);
  sectors->willAppear();
  std::vector<markettest::Row> rows = NumberedRows(0, 8);
  // A twelve-character name puts a long text into the first row of the picture, next to its
  // coloured rise.
  rows[0].name = u"半导体及元件板块名称很长";
  Decoded d(TableFile(rows, markettest::Paging(30, 0)));
  sectors->setData(d.answer());
  const QImage image = Shoot("2204");
  EXPECT_GT(Count(image, true), 100);
  EXPECT_GT(Count(image, false), 100);
}

}  // namespace
