// The market-index strip of page 2201 over a real app frame, taken from the page's nib: its index request,
// the line filled from the answer's row of the chosen index, the slide types of a touch (taps on and off
// the line, quick and slow pulls, the half rule), the chart's delayed request on quick index switches,
// opening over the dimmed list and closing when the page goes, and the arrow's shimmer band.
#include <QFontMetrics>
#include <QLabel>

#include "app/local_url_config.h"
#include "market/market_test_support.h"
#include "pages/quote/quote_nib_classes.h"
#include "pages/quote/zi_xuan_curve_fenshi.h"
#include "pages/selfstock/selfstock_nib_classes.h"
#include "pages/selfstock/table_zi_xuan.h"
#include "pages/selfstock/zi_xuan_markey_info.h"
#include "platform/ui/glide.h"
#include "platform/ui/view_animation.h"
#include "support/qt_gui_app.h"
#include "ui/tooles.h"

namespace {

using markettest::Decoded;

// Positive dy is downward travel in points and ms is how long the touch lasted. The slide field is
// the type expected for them.
struct SlideCase {
  double dy;
  qint64 ms;
  bool onLine;
  VZStripSlide slide;
};

class StripSlideTest : public ::testing::TestWithParam<SlideCase> {};

// Each case goes straight to the pure function, so the limits are checked without a strip, a clock
// or a page.
TEST_P(StripSlideTest, ClassifiesTheTouch) {
  const SlideCase& c = GetParam();
  EXPECT_EQ(VZStripSlideOf(c.dy, c.ms, c.onLine), c.slide) << c.dy << " " << c.ms << " " << c.onLine;
}

// Travel of 0 or 15 points counts as a tap, while 20 is already a pull. For taps onLine picks the
// type. For pulls speed decides: 100 points in 200 ms (0.5 per ms) is quick, but 100 in 300 ms
// (about 0.33) is slow. The last case has a duration of 0 ms and must come out as slow, so a speed
// can't simply be taken by dividing by the time.
INSTANTIATE_TEST_SUITE_P(
    Touches, StripSlideTest,
    ::testing::Values(SlideCase{15, 100, true, kStripTapLine}, SlideCase{-15, 100, false, kStripTapOff},
                      SlideCase{0, 0, true, kStripTapLine}, SlideCase{100, 200, false, kStripQuickDown},
                      SlideCase{100, 1000, true, kStripSlowDown}, SlideCase{-100, 200, false, kStripQuickUp},
                      SlideCase{-100, 300, false, kStripSlowUp}, SlideCase{20, 0, false, kStripSlowDown}));

// Holds a loaded list page and the strip found beside the list. Time passes only when a test moves
// m_now, so touch lengths and request delays are exact.
class IndexStripTest : public markettest::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    VZRegisterQuoteNibClasses();
    VZRegisterSelfStockNibClasses();
    // With animations off, a frame read right after a touch is already the final one. The switch
    // is global, so TearDown has to turn it back on for later tests.
    VZViewAnimation::setAnimationsEnabled(false);
    // The clock function captures this fixture, so it must be taken out in TearDown before the
    // fixture is destroyed.
    VZSetUiClockForTesting([this] { return m_now; });
    m_list = Load<TableZiXuan>("SelfStockListPage", 2201);
    ASSERT_NE(m_list, nullptr);
    // The strip isn't inside the list: both sit under the same page view, so the search starts
    // from the list's parent.
    m_strip = m_list->parentWidget()->findChild<ZiXuanMarkeyInfo*>();
    ASSERT_NE(m_strip, nullptr);
    m_strip->setPageId(2201);
    ASSERT_NE(m_strip->chart(), nullptr);
  }
  void TearDown() override {
    VZSetUiClockForTesting(nullptr);
    VZViewAnimation::setAnimationsEnabled(true);
    MarketTest::TearDown();
  }
  // The strip's top edge in its parent. It is negative while part of the strip lies above the
  // page.
  double Y() const { return m_strip->frame().y(); }
  QString ChartCode() const { return m_strip->chart()->getStockCode(); }
  // A touch in the page's coordinates: down at from, moved to to, up there, taking ms.
  void Touch(QPointF from, QPointF to, qint64 ms) {
    m_strip->touchBegan(from);
    // A touch that ends where it began sends no move, so a still tap is covered as well as a short
    // drag.
    if (from != to) m_strip->touchMoved(to);
    // The clock moves between the start and the end of the touch, so the strip measures exactly
    // ms.
    m_now += ms;
    m_strip->touchEnded(to);
  }

  qint64 m_now = 100000;
  TableZiXuan* m_list = nullptr;
  ZiXuanMarkeyInfo* m_strip = nullptr;
};

TEST_F(IndexStripTest, AsksForTheIndexLineAtOnceAndShowsTheChosenIndexsRow) {
  EXPECT_DOUBLE_EQ(Y(), m_strip->closedY());
  // Closed, the strip hangs above the page with only its lowest 34 points showing. A strip 200
  // high would rest at -166.
  EXPECT_DOUBLE_EQ(m_strip->closedY(), 34 - m_strip->frame().height());
  m_strip->willAppear();
  // The section header is the strip's own instance id, so the text is built from it rather than
  // written out.
  const QString text = QStringLiteral("[%1]\r\nid=1201\r\n").arg(m_strip->getInstanceId());
  EXPECT_TRUE(LastSent().contains(text)) << LastSent().toStdString();
  // The index request goes out under page 9001, although the strip itself was told it belongs to
  // page 2201.
  EXPECT_EQ(Comm()->GetRequestAt(Comm()->GetRequestCount() - 1)->m_nPageId, 9001u);

  CVZTableFileBuilder b(1, 0);
  // The low part of each field id names the column: 55 is read as the name and 10 as the latest
  // value.
  const int name = b.AddField(kFieldTypeText | 55, 16);
  const int latest = b.AddField(kFieldTypeText | 10, 16);
  const int rise = b.AddField(kFieldTypeText | 34818, 16);
  b.SetRecordCount(3);
  const std::u16string names[] = {u"上证", u"深证", u"创业"};
  const std::u16string values[] = {u"3000.00", u"10000.00", u"2000.00"};
  // Row i is one index, in the order Shanghai, Shenzhen, ChiNext. The middle one falls and is
  // green, the others rise and are red, so a line filled from the wrong row would show.
  for (int i = 0; i < 3; ++i) {
    b.AddTextCell(name, names[i], 3);
    b.AddTextCell(latest, values[i], i == 1 ? markettest::kGreen : markettest::kRed);
    b.AddTextCell(rise, i == 1 ? u"-0.50%" : u"+0.50%", i == 1 ? markettest::kGreen : markettest::kRed);
  }
  Decoded d(b.Build());
  // No index has been picked yet, so the line must show row 0.
  m_strip->setData(d.answer());
  EXPECT_EQ(m_strip->nameLabel()->text(), "上证");
  EXPECT_EQ(m_strip->latestLabel()->text(), "3000.00");
  // Tag 5 stands for row 1. No new answer is fed here, so the strip has to fill the line from the
  // answer it already holds.
  m_strip->onChangeMarketInfoWithTag(5);
  EXPECT_EQ(m_strip->nameLabel()->text(), "深证") << "the line follows the switch at once";
  EXPECT_EQ(m_strip->latestLabel()->text(), "10000.00");
  m_strip->onChangeMarketInfoWithTag(9);
  EXPECT_EQ(m_strip->curSelectedIndex(), 0) << "a tag outside the three picks Shanghai";

  // A name too long for the 20-point label even at the smallest size ends in "…", never cut in a glyph.
  CVZTableFileBuilder longer(1, 0);
  // This file has a name column and a single row. Tag 9 above left index 0 chosen, so that row is
  // the one shown.
  const int longName = longer.AddField(kFieldTypeText | 55, 16);
  longer.SetRecordCount(1);
  longer.AddTextCell(longName, u"上证指数", 3);
  Decoded l(longer.Build());
  m_strip->setData(l.answer());
  const QLabel* label = m_strip->nameLabel();
  EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
  // The width is measured in the label's present font, because the strip may have made the font
  // smaller before cutting the text.
  EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width());
}

TEST_F(IndexStripTest, QuickSwitchesAskForTheChartAtTheFirstAndHalfASecondAfterTheLast) {
  m_strip->onChangeMarketInfoWithTag(5);
  EXPECT_EQ(ChartCode(), "399001") << "the first of a burst asks at once";
  EXPECT_TRUE(LastSent().contains("stockcode=399001")) << LastSent().toStdString();
  // The clock now stands 200 ms after the first switch, inside the half second, so tag 6 may only
  // leave a request pending.
  m_now += 200;
  m_strip->onChangeMarketInfoWithTag(6);
  EXPECT_TRUE(m_strip->hasPendingChartRequest());
  m_now += 200;
  // The third switch replaces the second one's pending choice: 399006 is never asked for in this
  // burst.
  m_strip->onChangeMarketInfoWithTag(4);
  EXPECT_EQ(ChartCode(), "399001") << "nothing asked within the burst";
  EXPECT_TRUE(m_strip->hasPendingChartRequest());
  // The timer's handler is called by hand, so the test needs no real half second.
  m_strip->requestDataTimer();  // the half second after the third is up
  EXPECT_EQ(ChartCode(), "1A0001");
  EXPECT_TRUE(LastSent().contains("stockcode=1A0001")) << LastSent().toStdString();

  // The last switch was at 400 ms and this one comes at 1000 ms. The gap of 600 ms is over the
  // half second, so no delay applies.
  m_now += 600;
  m_strip->onChangeMarketInfoWithTag(6);
  EXPECT_FALSE(m_strip->hasPendingChartRequest()) << "0.6 s later: at once";
  EXPECT_EQ(ChartCode(), "399006");
}

TEST_F(IndexStripTest, TapsAndPullsOpenAndCloseByTheirSlideType) {
  // This frame is in the strip's own coordinates. Adding Y() turns it into the page coordinates
  // that Touch expects.
  const QRectF line = m_strip->findChild<VZView*>("_viewIndex")->frame();
  const QPointF onLine(100, Y() + line.center().y());
  // A 15-point drag on the line is a tap: it opens, and again closes.
  Touch(onLine, onLine + QPointF(0, 15), 100);
  EXPECT_TRUE(m_strip->isOpen());
  // Open, the strip still keeps its top 8 points above the page's edge.
  EXPECT_DOUBLE_EQ(Y(), -8);
  ASSERT_NE(m_strip->dimmingView(), nullptr);
  EXPECT_EQ(m_strip->dimmingView()->parentWidget(), m_list->parentWidget());
  EXPECT_TRUE(m_list->testAttribute(Qt::WA_TransparentForMouseEvents)) << "the list takes no touches";
  EXPECT_FALSE(m_strip->isShimmering());
  EXPECT_TRUE(LastSent().contains("stockcode=1A0001")) << "the chart asks as it opens";
  // The line moved down with the strip, so the touch point has to be worked out again. The closed
  // point onLine serves again once the strip is shut.
  const QPointF onOpenLine(100, Y() + line.center().y());
  Touch(onOpenLine, onOpenLine, 100);
  EXPECT_FALSE(m_strip->isOpen());
  EXPECT_DOUBLE_EQ(Y(), m_strip->closedY());
  EXPECT_FALSE(m_list->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(m_ui.calls.contains("RunCurPageHook didAppear"))
      << "a touch that ends closed refreshes the page";

  // A quick pull of 100 points opens; a quick push closes.
  Touch(onLine, onLine + QPointF(0, 100), 200);
  EXPECT_TRUE(m_strip->isOpen());
  Touch(QPointF(100, 100), QPointF(100, 0), 200);
  EXPECT_FALSE(m_strip->isOpen());

  // Slow pulls settle by the half rule: the strip's middle below its parent's top edge opens it.
  const double h = m_strip->frame().height();
  // Closed, the middle is at 34 - h/2. Pulled down by h/2 + 10 it reaches 44, below the top edge,
  // so the strip opens. One second keeps the pull slow.
  Touch(onLine, onLine + QPointF(0, h / 2 + 10), 1000);
  EXPECT_TRUE(m_strip->isOpen()) << "middle below the top";
  // Open, the middle is at h/2 - 8. Pushed up by h/2 + 10 it ends at -18, so the strip closes.
  Touch(QPointF(100, 150), QPointF(100, 150 - h / 2 - 10), 1000);
  EXPECT_FALSE(m_strip->isOpen());
  // From 34 - h/2 a pull of h/2 - 40 leaves the middle at -6. The strip must then go back to its
  // closed place, not stay where the finger left it.
  Touch(onLine, onLine + QPointF(0, h / 2 - 40), 1000);
  EXPECT_FALSE(m_strip->isOpen()) << "middle still above the top";
  EXPECT_DOUBLE_EQ(Y(), m_strip->closedY());
}

TEST_F(IndexStripTest, LeavingWhileOpenClosesWithoutAnimationAndTheListTakesTouchesAgain) {
  // Opens the strip directly with the slide type of a tap on the line, without going through
  // touches.
  m_strip->resetFrameWithHeight(0, kStripTapLine);
  ASSERT_TRUE(m_strip->isOpen());
  m_strip->willDisappear();
  EXPECT_FALSE(m_strip->isOpen());
  EXPECT_DOUBLE_EQ(Y(), m_strip->closedY());
  EXPECT_FALSE(m_list->testAttribute(Qt::WA_TransparentForMouseEvents));
  // The dimming layer is detached from the page but the object lives on, which is why it can still
  // be asked for its parent.
  EXPECT_EQ(m_strip->dimmingView()->parentWidget(), nullptr) << "the dimming layer is taken out";
  // isVisibleTo asks whether the chart area itself was hidden, whatever the state of the window
  // around it.
  EXPECT_FALSE(m_strip->findChild<VZView*>("_viewFenShi")->isVisibleTo(m_strip));
}

TEST_F(IndexStripTest, TheShimmerBandMovesUpTheArrowThenRests) {
  m_strip->didAppear();
  EXPECT_TRUE(m_strip->isShimmering());
  // The arrow is one even grey, so a pixel that differs afterwards can only come from the band.
  QImage arrow(16, 12, QImage::Format_ARGB32_Premultiplied);
  arrow.fill(QColor(90, 90, 90));
  const QImage band = m_strip->colorizeImage(arrow, QColor(211, 211, 211), 3);
  int changed = 0;
  for (int y = 0; y < band.height(); ++y)
    if (band.pixelColor(8, y) != QColor(90, 90, 90)) ++changed;
  EXPECT_LE(changed, 3) << "a band at most three points high";
  // The steps are driven by hand in place of the timer. Fourteen of them carry the band beyond the
  // top of the arrow.
  for (int i = 0; i < 14; ++i) m_strip->setArrowMask();
  EXPECT_FALSE(m_strip->isShimmering()) << "past the top the band rests";
  m_strip->startArrowAnimations();
  EXPECT_TRUE(m_strip->isShimmering());
}

TEST_F(IndexStripTest, TheSiblingAppOpensByItsSchemesElseItsStorePage) {
  LocalURLConfig* urls = LocalURLConfig::sharedInstance();
  ASSERT_NE(urls, nullptr);
  // The address table belongs to a shared object, so its contents are kept here and put back at
  // the end for other tests.
  const QMap<QString, QString> kept = urls->dicURLConfig();
  QMap<QString, QString> table = kept;
  table.insert("SPJPScheme", "vzspjp://");
  table.insert("SPJPProScheme", "vzspjppro://");
  // The store id takes the place of %@, which gives the address ending in id42.
  table.insert("SPJPStoreLink", "https://store.example/app/id%@");
  table.insert("SPJPStoreId", "42");
  urls->setDicURLConfig(table);
  QStringList opened;
  // The opener records addresses instead of opening them. It holds a reference to the local list
  // opened, so it must be removed before the test returns.
  tooles::SetUrlOpener([&](const QUrl& url) {
    opened << url.toString();
    return true;
  });
  m_strip->onClickSPJP();
  tooles::SetUrlOpener(nullptr);
  urls->setDicURLConfig(kept);
  // Addresses of other apps' schemes are not handed on; the store page is.
  EXPECT_EQ(opened, QStringList{"https://store.example/app/id42"});
}

}  // namespace
