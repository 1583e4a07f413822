// The stock quote head over a real app frame: the shared rules of the quote heads (clearing by the
// substring test, the request text, answers of another code), the labels filled from a table answer with
// the server's texts and colours, the tip image and stars, quick orders and the diagnosis entry.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>

#include "app/frame_test_support.h"
#include "comm/answer_structs.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_string.h"
#include "pages/quote/jian_bao_jia.h"
#include "pages/quote/quote_nib_classes.h"
#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/user_defaults.h"
#include "quote_head_fixture.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/test_paths.h"
#include "ui/frame_work.h"
#include "ui/ui_view_plus.h"

namespace {

// Makes a heap string that the caller owns: JianBaoJiaAnswer keeps the code string in a unique_ptr
// and hands the cell texts to a CVZArrayPtr.
CVZString16* Text16(const QString& text) {
  auto* s = new CVZString16();
  // Held in a named local so that the buffer behind c_str() lives through the assignment below;
  // the buffer is gone when the function returns.
  const std::u16string units = text.toStdU16String();
  *s = reinterpret_cast<const unsigned short*>(units.c_str());
  return s;
}

// A table answer with extra string 4 and one row per column: {data id, text, colour or -1 for none}.
struct JianBaoJiaCell {
  int dataId;
  QString text;
  // The mark for "no colour" has to be negative, because 0 is black and a real colour.
  long colour;
};

// Builds the table the way setData reads it: a one-element text array under each data id, a
// parallel colour array just for cells that have a colour, and the stock code as an extra string
// outside the cells. A null code leaves that extra string out, which gives the "no code item"
// answer; pushed sets the real-data flag to 1.
std::unique_ptr<CVZStuffTableStruct> JianBaoJiaAnswer(const QString& code,
                                                      const std::vector<JianBaoJiaCell>& cells,
                                                      bool pushed = false) {
  auto table = std::make_unique<CVZStuffTableStruct>();
  // The test is isNull, not isEmpty: QString() leaves the item out, while an empty but non-null
  // text would still add it.
  if (!code.isNull()) {
    // The code string stays owned here and is deleted at the end of this block, unlike the arrays
    // below, which are passed on without being deleted here.
    std::unique_ptr<CVZString16> c(Text16(code));
    table->AddExStringText(kVZQuoteExCode, c.get());
  }
  bool anyColour = false;
  for (const JianBaoJiaCell& cell : cells) {
    auto* texts = new CVZArrayPtr<CVZString16>();
    texts->Add(Text16(cell.text));
    table->AddBodyText(cell.dataId, texts);
    // Black (0) passes this test and gets a colour column; -1 adds none, and the label then has to
    // keep the colour it had.
    if (cell.colour >= 0) {
      auto* colours = new CVZArray<unsigned long>();
      colours->Add(static_cast<unsigned long>(cell.colour));
      table->AddBodyTextClr(cell.dataId, colours);
      anyColour = true;
    }
  }
  (void)anyColour;
  // Colour arrays do not count as columns: the thirteen cells of kPuFa give 1 row by 13 columns,
  // although just twelve of them carry a colour.
  table->SetRowCol(1, static_cast<int>(cells.size()));
  table->SetRealData(pushed ? 1 : 0);
  return table;
}

// Written as 0xRRGGBB, the layout QColor::fromRgb expects in the checks below: 0xC80000 is red
// 200, 0x006800 is green 104.
constexpr long kJianBaoJiaRed = 0xC80000, kJianBaoJiaGreen = 0x006800, kJianBaoJiaBlack = 0x000000;

// A full answer for 600000. The ids map to the labels as the first answer test lists them: 55
// name, 10 last, 8 high, 9 low, 7 open, 34315 change, 34318 rise percent, 34311 liangBi, 34307
// Money, 34312 huanShou, 34304 yingDong, 13 total. 1110 is the star count and has no colour. The
// code itself is not a cell; it travels as the extra string.
const std::vector<JianBaoJiaCell> kPuFa = {{55, "浦发银行", kJianBaoJiaBlack},
                                           {10, "7.32", kJianBaoJiaRed},
                                           {8, "7.40", kJianBaoJiaRed},
                                           {9, "7.20", kJianBaoJiaGreen},
                                           {7, "7.25", kJianBaoJiaRed},
                                           {34315, "+0.08", kJianBaoJiaRed},
                                           {34318, "+1.10%", kJianBaoJiaRed},
                                           {34311, "1.05", kJianBaoJiaBlack},
                                           {34307, "2148.6亿", kJianBaoJiaBlack},
                                           {34312, "0.12%", kJianBaoJiaBlack},
                                           {34304, "5.21", kJianBaoJiaBlack},
                                           {13, "35.6万", kJianBaoJiaBlack},
                                           {1110, "4", -1}};

// Builds the head by hand instead of loading a nib: outlets and tagged stars first, then
// onFinishInflate, then the code 600000. Each label and image is a child of the head, so deleting
// the head frees them all, and the tests can work through the public outlets without the bundle.
class JianBaoJiaTest : public quotetest::QuoteHeadTest {
 protected:
  void SetUp() override {
    QuoteHeadTest::SetUp();
    m_head = std::make_unique<JianBaoJia>();
    m_head->setPageId(kPageStockQuote);
    // Takes the outlet by reference so that the new label lands in the head's own field. The
    // object name serves the failure messages, which would otherwise not tell which label differs.
    auto label = [&](QPointer<QLabel>& outlet, const char* name) {
      outlet = new QLabel(m_head.get());
      outlet->setObjectName(name);
    };
    label(m_head->stockNameLabel, "stockNameLabel"), label(m_head->stockCodeLabel, "stockCodeLabel");
    label(m_head->stockLastLabel, "stockLastLabel"), label(m_head->stockchangeLabel, "stockchangeLabel");
    label(m_head->stockRaiseLabel, "stockRaiseLabel"), label(m_head->highPriceLabel, "highPriceLabel");
    label(m_head->lowPriceLabel, "lowPriceLabel"), label(m_head->openPriceLabel, "openPriceLabel");
    label(m_head->totalLabel, "totalLabel"), label(m_head->huanShouLabel, "huanShouLabel");
    label(m_head->liangBiLabel, "liangBiLabel"), label(m_head->MoneyLabel, "MoneyLabel");
    label(m_head->yingDongLabel, "yingDongLabel");
    for (int i = 0; i < 5; ++i) {
      m_stars[i] = new VZImageView(m_head.get());
      // The tags run on from the first star's tag, so star i of m_stars is the i-th star from the
      // left end of the tag range; the nib test at the end expects the same run as 21 to 25.
      m_stars[i]->setTag(kVZQuoteFirstStarTag + i);
    }
    m_head->RiseOrFallTip = new VZImageView(m_head.get());
    // Comes after all outlets and stars are in place, so that the head finds them when it finishes
    // its set-up.
    m_head->onFinishInflate();
    setCode("600000");
  }
  void TearDown() override {
    // The head goes first, while everything the base fixture set up still exists.
    m_head.reset();
    QuoteHeadTest::TearDown();
  }
  void setCode(const QString& code) { SetCode(m_head.get(), code); }
  // The thirteen text labels, for tests that compare or clear the whole head. The stars and the
  // tip image are not in it and need their own checks.
  QList<QLabel*> values() const {
    return {m_head->stockNameLabel,  m_head->stockCodeLabel, m_head->stockLastLabel, m_head->stockchangeLabel,
            m_head->stockRaiseLabel, m_head->highPriceLabel, m_head->lowPriceLabel,  m_head->openPriceLabel,
            m_head->totalLabel,      m_head->huanShouLabel,  m_head->liangBiLabel,   m_head->MoneyLabel,
            m_head->yingDongLabel};
  }
  // Counts by the image each star shows, not by the head's star(), because the two can differ: a
  // count of 7 gives star() 7 but five lit stars.
  int litStars() const {
    int n = 0;
    for (VZImageView* star : m_stars) n += VZNamedImage(star) == kVZStarLitImage ? 1 : 0;
    return n;
  }

  std::unique_ptr<JianBaoJia> m_head;
  // Plain pointers into children of m_head; they are dead once TearDown has reset it.
  VZImageView* m_stars[5] = {};
};

// The head is kept just when the last code contains the next one, and the direction matters:
// 600000 to 60000 keeps it, 60000 to 600000 clears it. The same holds for a match at the end,
// 1A0001 to A0001. An empty last code contains no real code, so the first request clears.
TEST(QuoteHeadRules, ClearingFollowsTheSubstringTest) {
  struct Case {
    QString last, next;
    bool clears;
  } cases[] = {{QString(), "600000", true}, {"600000", "600000", false}, {"600000", "60000", false},
               {"600000", "600519", true},  {"60000", "600000", true},   {"1A0001", "A0001", false},
               {"000001", "399001", true}};
  for (const Case& c : cases)
    EXPECT_EQ(VZQuoteHeadMustClear(c.last, c.next), c.clears)
        << c.last.toStdString() << " -> " << c.next.toStdString();
}

// A head label's fitted size and its colour each replace only their own earlier setting: a colour keeps
// a shrunk size, and a text that fits again gets the nib's size back with its colour.
TEST(QuoteHeadRules, AFittedSizeAndAColourKeepEachOther) {
  QLabel label;
  label.setStyleSheet(QStringLiteral("font-size: 16px; color: white;"));
  // Forty pixels are too narrow for the eight characters of 12345.67 at 16px, which forces the
  // shrinking, yet wide enough for 1.2.
  label.resize(40, 20);
  VZSetFittedLabelText(&label, QStringLiteral("12345.67"));
  // The style sheet's size reaches font() when the widget is polished, which otherwise waits until
  // it is shown; without this the pixel size read next could be the default one.
  label.ensurePolished();
  const int shrunk = label.font().pixelSize();
  // The exact shrunk size depends on the font at hand, so it is checked against 16 and then used
  // as the reference for the later steps.
  EXPECT_LT(shrunk, 16);
  VZSetLabelColour(&label, Qt::red);
  EXPECT_EQ(shrunk, label.font().pixelSize());
  VZSetFittedLabelText(&label, QStringLiteral("1.2"));
  EXPECT_EQ(16, label.font().pixelSize());
  EXPECT_EQ(QColor(Qt::red), VZLabelColour(&label));
  EXPECT_TRUE(label.styleSheet().contains(QStringLiteral("color: #ff0000;")))
      << label.styleSheet().toStdString();
  // Shrinking again after the size came back must end at the same value; a size derived from the
  // last shrunk one would drift.
  VZSetFittedLabelText(&label, QStringLiteral("12345.67"));
  EXPECT_EQ(shrunk, label.font().pixelSize());
}

TEST(QuoteHeadRules, RequestTextIsByteForByte) {
  // Instance id in brackets, then request id and code, each line closed by CR LF, the last one
  // too.
  EXPECT_EQ(VZQuoteRequestText(17, 1280, "600000"), QString("[17]\r\nid=1280\r\nstockcode=600000\r\n"));
}

TEST_F(JianBaoJiaTest, AnswerFillsEveryLabelWithItsTextAndColour) {
  // The request precedes the answer because a request for a new code empties the head, so the
  // other order could wipe the labels just filled.
  m_head->requestData(true);
  auto answer = JianBaoJiaAnswer("600000", kPuFa);
  m_head->setData(answer.get());
  // The code label has no cell in kPuFa, yet it must show 600000, and in black.
  struct Want {
    QLabel* label;
    QString text;
    long colour;
  } wants[] = {{m_head->stockNameLabel, "浦发银行", kJianBaoJiaBlack},
               {m_head->stockCodeLabel, "600000", kJianBaoJiaBlack},
               {m_head->stockLastLabel, "7.32", kJianBaoJiaRed},
               {m_head->stockchangeLabel, "+0.08", kJianBaoJiaRed},
               {m_head->stockRaiseLabel, "+1.10%", kJianBaoJiaRed},
               {m_head->highPriceLabel, "7.40", kJianBaoJiaRed},
               {m_head->lowPriceLabel, "7.20", kJianBaoJiaGreen},
               {m_head->openPriceLabel, "7.25", kJianBaoJiaRed},
               {m_head->totalLabel, "35.6万", kJianBaoJiaBlack},
               {m_head->huanShouLabel, "0.12%", kJianBaoJiaBlack},
               {m_head->liangBiLabel, "1.05", kJianBaoJiaBlack},
               {m_head->MoneyLabel, "2148.6亿", kJianBaoJiaBlack},
               {m_head->yingDongLabel, "5.21", kJianBaoJiaBlack}};
  for (const Want& w : wants) {
    EXPECT_EQ(w.label->text(), w.text) << w.label->objectName().toStdString();
    // fromRgb ignores the alpha byte and yields an opaque colour; 0xC80000 has alpha 0 there and
    // would otherwise compare as transparent.
    EXPECT_EQ(VZLabelColour(w.label), QColor::fromRgb(static_cast<QRgb>(w.colour)))
        << w.label->objectName().toStdString();
  }
  // The cell text "4" becomes the number 4 and lights four of the five stars; "+1.10%" is positive
  // and so gives the rise tip.
  EXPECT_EQ(m_head->star(), 4);
  EXPECT_EQ(litStars(), 4);
  EXPECT_EQ(VZNamedImage(m_head->RiseOrFallTip), kVZRiseTipImage);
}

TEST_F(JianBaoJiaTest, MissingColourColumnKeepsTheColourAndOtherCodesChangeNothing) {
  m_head->requestData(true);
  auto first = JianBaoJiaAnswer("600000", kPuFa);
  m_head->setData(first.get());
  // The second answer differs in two cells: the open price gets a new text without a colour, the
  // last price a new text with a new colour. The first must stay red, the second must turn green,
  // which shows that colours are handled label by label.
  std::vector<JianBaoJiaCell> noOpenColour = kPuFa;
  for (JianBaoJiaCell& c : noOpenColour) {
    if (c.dataId == 7) c = {7, "7.26", -1};
    if (c.dataId == 10) c = {10, "7.10", kJianBaoJiaGreen};
  }
  auto second = JianBaoJiaAnswer("600000", noOpenColour, true);
  m_head->setData(second.get());
  EXPECT_EQ(m_head->openPriceLabel->text(), "7.26");
  EXPECT_EQ(VZLabelColour(m_head->openPriceLabel), QColor::fromRgb(kJianBaoJiaRed));
  EXPECT_EQ(VZLabelColour(m_head->stockLastLabel), QColor::fromRgb(kJianBaoJiaGreen));

  // Another code, no code item, or no table: every label as it was.
  QStringList before;
  for (QLabel* l : values()) before << l->text();
  auto other =
      JianBaoJiaAnswer("600519", {{55, "贵州茅台", kJianBaoJiaRed}, {10, "1700.00", kJianBaoJiaRed}}, true);
  // The null QString leaves out the code item, so the X must not reach the name label even though
  // its cell is well formed.
  auto noCode = JianBaoJiaAnswer(QString(), {{55, "X", kJianBaoJiaRed}}, true);
  m_head->setData(other.get());
  m_head->setData(noCode.get());
  // A null answer is a legal call and has to leave the head as it is.
  m_head->setData(nullptr);
  QStringList after;
  for (QLabel* l : values()) after << l->text();
  EXPECT_EQ(after, before);
}

TEST_F(JianBaoJiaTest, CodeChangeEmptiesTheHeadUnlessTheOldCodeHoldsTheNew) {
  m_head->requestData(true);
  auto answer = JianBaoJiaAnswer("600000", kPuFa);
  m_head->setData(answer.get());
  // 600000 contains 60000, so this request keeps the old texts and stars although the code has
  // changed.
  setCode("60000");
  m_head->requestData(true);
  EXPECT_EQ(m_head->stockNameLabel->text(), "浦发银行");
  EXPECT_EQ(litStars(), 4);
  // Neither 600000 nor 60000 contains 600519, so this request must clear, and before any answer
  // has come: labels to black "--", stars unlit, tip image gone.
  setCode("600519");
  m_head->requestData(true);
  for (QLabel* l : values()) {
    EXPECT_EQ(l->text(), "--") << l->objectName().toStdString();
    EXPECT_EQ(VZLabelColour(l), QColor(Qt::black));
  }
  EXPECT_EQ(litStars(), 0);
  EXPECT_TRUE(VZNamedImage(m_head->RiseOrFallTip).isEmpty());
  EXPECT_EQ(m_head->curCodeRequest(), "600519");
}

// The sign is read from the number in the text: a plus is not needed and a trailing percent sign
// does no harm, as "0.5%" shows. Zero and text that is no number give no image. One head serves
// all cases, so "abc" after "+0.5" also proves that an image already showing is taken away.
TEST_F(JianBaoJiaTest, TipImageFollowsTheSignOfTheRisePercent) {
  struct Case {
    QString rise;
    const char* image;
  } cases[] = {{"0.00", nullptr},
               {"-1.2", kVZFallTipImage},
               {"+0.5", kVZRiseTipImage},
               {"abc", nullptr},
               {"0.5%", kVZRiseTipImage}};
  m_head->requestData(true);
  for (const Case& c : cases) {
    auto answer = JianBaoJiaAnswer("600000", {{34318, c.rise, kJianBaoJiaBlack}}, true);
    m_head->setData(answer.get());
    // A null image in the table means that no image may be set, which VZNamedImage reports as an
    // empty name.
    EXPECT_EQ(VZNamedImage(m_head->RiseOrFallTip), QString(c.image ? c.image : "")) << c.rise.toStdString();
  }
}

TEST_F(JianBaoJiaTest, StarsLightUpToTheCountAndAreNotEmptiedByAnAnswer) {
  m_head->requestData(true);
  auto five = JianBaoJiaAnswer("600000", {{1110, "5", -1}}, true);
  m_head->setData(five.get());
  EXPECT_EQ(litStars(), 5);
  auto three = JianBaoJiaAnswer("600000", {{1110, "3", -1}}, true);
  m_head->setData(three.get());
  EXPECT_EQ(m_head->star(), 3);
  // star() has followed the new count to 3, but the five stars stay lit: an answer lights stars
  // and puts none out.
  EXPECT_EQ(litStars(), 5);
  // Without this the five stars lit by the first answer would still be showing, and the check
  // after the count of 7 would prove nothing.
  m_head->clearStarImage();
  auto seven = JianBaoJiaAnswer("600000", {{1110, "7", -1}}, true);
  m_head->setData(seven.get());
  // The count is kept as sent, while the lit stars stop at the five that exist.
  EXPECT_EQ(m_head->star(), 7);
  EXPECT_EQ(litStars(), 5);
}

// The rows pair the two login variables with the call they must lead to. With neither set, buying
// and selling both open page 2602; with XinYongWtLogin alone, a tip is shown and no page is
// opened; with WtLogin set, the order page opens with the stock code as its parameter.
TEST_F(JianBaoJiaTest, QuickOrdersFollowTheTradingLogins) {
  struct Case {
    int wt, xinYong;
    bool buy;
    QString call;
  } cases[] = {{0, 0, true, "GoToPageWithId 2602 {}"},
               {0, 0, false, "GoToPageWithId 2602 {}"},
               {0, 1, true, "ShowTipAutoClose 请先登录普通帐号！"},
               {1, 0, true, "GoToPageWithId 2604 {\"stockCode\":\"600000\"}"},
               {1, 1, false, "GoToPageWithId 2626 {\"stockCode\":\"600000\"}"}};
  for (const Case& c : cases) {
    // Drops the calls of the previous row, so that the last call checked below belongs to this
    // one.
    m_ui.Reset();
    // Both variables are written in each round, since the values of the previous row would
    // otherwise stay in force.
    QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", c.wt, "default");
    QX_Setting_Vars_Proxy::SetVariableValue("XinYongWtLogin", c.xinYong, "default");
    c.buy ? m_head->buyQuickly() : m_head->sellQuickly();
    ASSERT_FALSE(m_ui.calls.isEmpty()) << c.call.toStdString();
    EXPECT_EQ(m_ui.calls.last().trimmed(), c.call.trimmed());
    // Before the login too: its answer continues to the order form for the stock.
    if (c.wt == 1 || c.xinYong != 1) {
      EXPECT_EQ(m_ui.m_publicValues.value("GPCode").toString(), "600000");
      EXPECT_EQ(m_ui.m_publicValues.value("keyPageID").toString(),
                c.buy ? "PAGE_WTXIADAN_BUY_ID" : "PAGE_WTXIADAN_SELL_ID");
    }
  }
}

// The counter stops at 2 however often the entry is used, but the page opens each time. The code
// becomes part of a URL path, so one holding anything like a slash must not open the page.
TEST_F(JianBaoJiaTest, DiagnosisCountsToTwoAndOpensOnlyPlainCodes) {
  auto* guide = new VZImageView(m_head.get());
  m_head->guideImage = guide;
  // No answer is fed in this test, so the last price is put into its label by hand.
  m_head->stockLastLabel->setText("7.32");
  // Three uses expect 1, 2 and 2; the first needs a count that starts at 0.
  for (int want : {1, 2, 2}) {
    m_ui.Reset();
    m_head->DiagnosisTheStock();
    EXPECT_EQ(VZUserDefaults::Standard().IntegerForKey(kVZDiagnosisCountKey), want);
    ASSERT_EQ(m_ui.calls.size(), 1);
    EXPECT_TRUE(m_ui.calls[0].startsWith("GoToPageWithId 2727")) << m_ui.calls[0].toStdString();
    // The server comes from the bundle's URL table.
    EXPECT_TRUE(
        m_ui.calls[0].contains("http://127.0.0.1:17080/diagnosestock/html/600000.html?platform=iphone"));
  }
  m_head->willAppear();
  // Either outcome counts as removed: the image already deleted, which empties the pointer, or
  // just taken out of the head and still waiting for deletion.
  EXPECT_TRUE(m_head->guideImage.isNull() || m_head->guideImage->parentWidget() == nullptr);

  // Put into the path, this code would lead to another page than the one of a stock.
  setCode("60/../0");
  m_ui.Reset();
  m_head->DiagnosisTheStock();
  EXPECT_TRUE(m_ui.calls.filter("2727").isEmpty());
}

}  // namespace

namespace {

// The bundle's page nib holds the head with every outlet and the stars tagged 21 to 25.
TEST(StockQuotePageNib, HeadHasEveryOutlet) {
  // The classes are registered before Load, so that the loader can build the head as a JianBaoJia
  // and Find can return it by that type.
  VZRegisterFrameworkNibClasses();
  VZRegisterQuoteNibClasses();
  const QString path = QDir(QString(vztest::BundleDir())).filePath("StockQuotePage.ui");
  std::unique_ptr<VZNib> nib = VZNib::Load(path);
  ASSERT_NE(nib, nullptr);
  nib->Awake();
  auto* head = nib->Find<JianBaoJia>("head");
  ASSERT_NE(head, nullptr);
  // The list type is spelled out so that outlets held in smart pointers convert to plain QLabel
  // pointers; a deduced list would need one common type.
  for (QLabel* label : std::initializer_list<QLabel*>{head->zjz,
                                                      head->zyl,
                                                      head->high,
                                                      head->low,
                                                      head->open,
                                                      head->zongs,
                                                      head->huans,
                                                      head->liangb,
                                                      head->stockNameLabel,
                                                      head->stockCodeLabel,
                                                      head->stockLastLabel,
                                                      head->stockchangeLabel,
                                                      head->stockRaiseLabel,
                                                      head->highPriceLabel,
                                                      head->lowPriceLabel,
                                                      head->openPriceLabel,
                                                      head->totalLabel,
                                                      head->huanShouLabel,
                                                      head->liangBiLabel,
                                                      head->MoneyLabel,
                                                      head->yingDongLabel,
                                                      head->_warnning.data()})
    EXPECT_NE(label, nullptr);
  EXPECT_TRUE(head->RiseOrFallTip && head->btnAddStock && head->viewRangeBtn && head->_btnWarnning &&
              head->_Imagewarnning);
  // The tags are written as numbers to pin what the nib holds. The cast also fails when a view of
  // another class carries the tag.
  for (int tag = 21; tag <= 25; ++tag)
    EXPECT_NE(qobject_cast<VZImageView*>(UIViewplus::viewWithTagWithoutSelf(head, tag)), nullptr) << tag;
  EXPECT_EQ(head->starView3, qobject_cast<VZImageView*>(UIViewplus::viewWithTagWithoutSelf(head, 23)));
  // The larger area around the add button presses it.
  EXPECT_EQ(head->hitTest(QPointF(260, 36)), head->btnAddStock.data());
  // Same height but at the left end: the enlarged area must not swallow the whole row.
  EXPECT_NE(head->hitTest(QPointF(20, 36)), head->btnAddStock.data());
}

}  // namespace
