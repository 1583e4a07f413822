// The holdings charts and the analysis panel: the gauge's marker bands and bounds, the pie's slices and
// legend, the analysis document applied at its end, and page 2251's panel asking for the account of its
// page data (nothing without one); the pie fits its page above the pager's dots.
#include "pages/selfstock/holdings/holdings_charts.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

#include "market/market_test_support.h"
#include "pages/selfstock/holdings/holdings_nib_classes.h"
#include "pages/selfstock/holdings/profit_table.h"
#include "support/qt_gui_app.h"

namespace {

// Bounds run 30, 20, 10, 0, -10, -20, -30, so seven bounds part eight bands: band 0 lies at and
// above 30, band 7 at and below -30. A rate that sits on an inner bound belongs to the band
// beneath it: 0 gives band 4 (0 down to -10) and -20 gives band 6. The top bound is the exception,
// as 30 itself counts as band 0, while 29.9 is already band 1.
TEST(HoldingsGaugeTest, TheMarkerFindsItsBandAndTheBoundsStepByTen) {
  const struct {
    float rate;
    int band;
  } cases[] = {{25, 1}, {0, 4}, {30, 0}, {45, 0}, {-30, 7}, {-31, 7}, {29.9f, 1}, {-20, 6}};
  for (const auto& c : cases) EXPECT_EQ(VZLevelMarkerBand(c.rate, 30, -30, 8), c.band) << c.rate;
  QList<int> bounds;
  for (int i = 0; i < 7; ++i) bounds << VZLevelBound(i, 30, -30, 8);
  EXPECT_EQ(bounds, (QList<int>{30, 20, 10, 0, -10, -20, -30}));
}

QStringList Repeat(const char* value, int n) {
  return QStringList(n, QString::fromLatin1(value));
}

TEST(HoldingsPieTest, SlicesGoLargestFirstAndTheRestIsOther) {
  using S = QList<VZPieSlice>;
  // Angles are shares of 360 laid end to end from 0: 300 of 400 is 270 degrees, and 100 fills the
  // rest. The last member is the place after sorting, not the place in the input, so "小" gets 1
  // although it came first.
  EXPECT_EQ(VZPieSlices({"小", "大"}, {"100", "300"}), (S{{0, 270, "大", 0}, {270, 360, "小", 1}}));
  EXPECT_EQ(VZPieSlices({"一"}, {"5.00"}), (S{{0, 360, "一", 0}}));
  // A lone value of 0.1 would be the whole circle by share, yet it gives no slice, unlike the lone
  // 5.00 above.
  EXPECT_TRUE(VZPieSlices({"零"}, {"0.1"}).isEmpty());
  // Text that is no number adds nothing to the total, and a list made up of such text gives an
  // empty pie.
  EXPECT_TRUE(VZPieSlices({"x", "y"}, {"abc", "--"}).isEmpty());

  QStringList ten;
  for (int i = 0; i < 10; ++i) ten << QString("S%1").arg(i);
  // Each of the ten is worth 36 degrees. Seven keep their own slice and end at 252; the last three
  // are merged into the eighth, which takes the remaining 108.
  const S tenSlices = VZPieSlices(ten, Repeat("10", 10));
  ASSERT_EQ(tenSlices.size(), 8);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(tenSlices[i].to - tenSlices[i].from, 36) << i;
  EXPECT_EQ(tenSlices[7], (VZPieSlice{252, 360, "其他", 7}));

  // The share of "a" is 345.6 degrees, cut to 345. The two small values are merged although there
  // are only three in all, and the merged slice ends at exactly 360, so it absorbs what the cut
  // left over.
  const S big = VZPieSlices({"a", "b", "c"}, {"96", "2", "2"});
  ASSERT_EQ(big.size(), 2);
  EXPECT_EQ(big[0], (VZPieSlice{0, 345, "a", 0}));
  EXPECT_EQ(big[1], (VZPieSlice{345, 360, "其他", 1}));

  // Eight values end with the eighth's own name.
  const S eight = VZPieSlices(ten.mid(0, 8), Repeat("1", 8));
  EXPECT_EQ(eight.last().legend, "S7");
  EXPECT_EQ(eight.last().to, 360);
}

// The pie lies whole above the pager's dots on a page shorter than its 160 points at y 25, and keeps its
// full size where the page has room.
TEST(HoldingsPieTest, ThePieFitsItsPageAboveThePagersDots) {
  // A full pie ends at 25 + 160 = 185. At height 176 only the rows down to 160 are free, so the
  // pie has to shrink; at 240 the limit is 224 and nothing needs to change.
  for (const int height : {176, 240}) {
    SCOPED_TRACE(height);
    holdStoreGraph graph;
    graph.resize(320, height);
    graph.setStockName({"浦发银行", "剩余资金"});
    graph.setStockRate({"100", "300"});
    QImage image(320, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    graph.PaintComponent(&painter);
    painter.end();
    // The scan starts from an inverted range, so an empty picture leaves top at the height and the
    // check of the top edge catches it. The bottom check alone would accept -1.
    int top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 90; x < 320; ++x)
        if (image.pixelColor(x, y) != QColor(Qt::white)) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    EXPECT_NEAR(top, 25, 1);
    EXPECT_LE(bottom, height - 16);
    if (height == 240) EXPECT_GE(bottom, 25 + 158) << "the full 160 points";
  }
}

TEST(HoldingsAnalysisTest, TheDocumentIsReadWholeBeforeTheGaugeTakesIt) {
  // The list has nine pieces between its commas, one of them empty. The empty one is dropped,
  // leaving the eight values that match the gauge's eight bands.
  const std::optional<VZProfitAnalysis> a =
      VZReadProfitAnalysis("<ROOT><TJSTR>5,10,,20,30,20,10,5</TJSTR><YLL>62.5</YLL></ROOT>");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->yll, "62.5");
  EXPECT_EQ(a->tjstr, (QStringList{"5", "10", "20", "30", "20", "10", "5"}));
  // The YLL element is complete here, but ROOT is not closed. Nothing read so far may be handed
  // out, or the panel would show half a reply.
  EXPECT_FALSE(VZReadProfitAnalysis("<ROOT><YLL>1</YLL>"));
  // A document that declares its own entity is refused as a whole, even though it is well formed.
  EXPECT_FALSE(VZReadProfitAnalysis("<!DOCTYPE r [<!ENTITY e \"x\">]><ROOT><YLL>&e;</YLL></ROOT>"));
  // 50 itself already picks the "up" sentence. Text that is no number falls to the "down" one.
  EXPECT_STREQ(VZProfitSentenceKey("50"), "chicangrateUp");
  EXPECT_STREQ(VZProfitSentenceKey("49.9"), "chicangrateDown");
  EXPECT_STREQ(VZProfitSentenceKey("--"), "chicangrateDown");
}

TEST(HoldingsAnalysisTest, TheRequestCarriesThePagesAccountOrNothing) {
  EXPECT_EQ(VZProfitRequestText(9, "10001", "88001234", "0", "0"),
            "[9]\r\nid=1310\r\nhost=ylfx_mobile\r\nurl=?param='%20',10001,'88001234','0',0\r\n");
  // User and account are both required; an empty one gives no text at all, not a request with a
  // gap in it.
  EXPECT_FALSE(VZProfitRequestText(9, "", "88001234", "0", "0"));
  EXPECT_FALSE(VZProfitRequestText(9, "10001", "", "0", "0"));
}

class HoldingsProfitPageTest : public markettest::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    // Registration comes before Load, which has to build a profitTable from the nib.
    VZRegisterHoldingsNibClasses();
    m_panel = Load<profitTable>("ProfitComparePage", 2251);
    ASSERT_NE(m_panel, nullptr);
    m_panel->onFinishInflate();
  }
  // An XML answer of the document's bytes, as the comm layer hands it over.
  static std::unique_ptr<CVZStuffXmlStruct> Xml(const QByteArray& bytes) {
    auto answer = std::make_unique<CVZStuffXmlStruct>();
    // Rounding up from size + 2 leaves at least one zero byte behind the text for odd and even
    // lengths alike: 4 bytes and 5 bytes both get 3 units. The bytes are copied as they are, two
    // to a unit, without widening.
    std::vector<unsigned short> units((bytes.size() + 2) / 2, 0);
    std::memcpy(units.data(), bytes.data(), static_cast<size_t>(bytes.size()));
    answer->SetStrText(units.data(), static_cast<int>(units.size()));
    return answer;
  }
  profitTable* m_panel = nullptr;
};

TEST_F(HoldingsProfitPageTest, TheGaugeStartsAtEightEmptyBandsAndTakesTheReply) {
  ASSERT_NE(m_panel->gauge(), nullptr);
  EXPECT_EQ(m_panel->gauge()->array(), QStringList(8, "0"));
  EXPECT_EQ(m_panel->gauge()->nMax(), 30);
  EXPECT_EQ(m_panel->gauge()->nMin(), -30);

  const int before = Comm()->GetRequestCount();
  m_panel->requestData(false);
  EXPECT_EQ(Comm()->GetRequestCount(), before) << "no account in the page data";
  auto data = std::make_shared<QVariantMap>(
      QVariantMap{{"usrid", "10001"}, {"zjzh", "88001234"}, {"hblx", "0"}, {"wtid", "3"}});
  m_panel->setPageData(data);
  m_panel->requestData(false);
  EXPECT_TRUE(LastSent().contains("host=ylfx_mobile\r\nurl=?param='%20',10001,'88001234','0',3\r\n"))
      << LastSent().toStdString();

  // The answer is a temporary that dies at the end of this statement, so the panel has to take
  // what it needs inside setData.
  m_panel->setData(Xml("<ROOT><TJSTR>3,7,12,26,24,15,9,4</TJSTR><YLL>25</YLL></ROOT>").get());
  EXPECT_FLOAT_EQ(m_panel->gauge()->rate(), 25) << "the reply's own value, not the one before it";
  EXPECT_EQ(m_panel->gauge()->array().size(), 8);
  EXPECT_TRUE(m_panel->profitLabel()->text().contains("25")) << m_panel->profitLabel()->text().toStdString();
  EXPECT_TRUE(m_panel->profitLabel()->text().contains("提升空间"));
  m_panel->setData(Xml("<ROOT><YLL>50</YLL></ROOT>").get());
  EXPECT_TRUE(m_panel->profitLabel()->text().contains("继续保持"));
  EXPECT_EQ(m_panel->gauge()->array().first(), "3") << "a reply without TJSTR keeps the gauge";
}

}  // namespace
