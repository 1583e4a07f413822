// The five-level order book over a real app frame (instance ids, setting variables, record store, the
// communication manager's queues): its request texts, answers built by the server's encoder and read by
// the client's decoder filling each level's price and volume with the server's texts and colours,
// answers for another code, the tap notification, and the first-use guide with its records.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>

#include "app/frame_test_support.h"
#include "app/main_window.h"
#include "book_answers.h"
#include "comm/comm_manager.h"
#include "config/setting_vars_proxy.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "pages/quote/mai_mai_pan.h"
#include "platform/notification_center.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "support/qt_gui_app.h"

namespace {

using booktest::Cell;

// Returns null when the fixture cannot be loaded, which SetUp turns into a failed assertion. The
// book gets its parent before onFinishInflate, and from then on the parent owns it.
maiMaiPan* MakeBook(QWidget* parent) {
  auto* book = booktest::LoadFixture<maiMaiPan>("maiMaiPan");
  if (!book) return nullptr;
  book->setParent(parent);
  book->onFinishInflate();
  return book;
}

// Every level's price and volume, ask 5 first.
std::vector<Cell> FullBook(uint8_t askColour, uint8_t bidColour) {
  std::vector<Cell> cells;
  for (int i = 0; i < 10; ++i) {
    const bool ask = i < 5;
    // Index 0 to 4 is ask 5 down to ask 1, 10.05 to 10.01; index 5 to 9 is bid 1 to bid 5, 10.00
    // to 9.96. No two levels share a price, so a value in the wrong label shows up.
    const double price = ask ? 10.05 - i * 0.01 : 10.00 - (i - 5) * 0.01;
    cells.push_back({static_cast<uint16_t>(kVZBookLevels[i].priceId),
                     QString::number(price, 'f', 2).toStdU16String(), ask ? askColour : bidColour});
    // Volumes run from 100 to 1000 and are always flat, whatever colours were passed, so a price
    // colour that spills over to a volume label is noticed.
    cells.push_back({static_cast<uint16_t>(kVZBookLevels[i].volumeId),
                     QString::number(100 * (i + 1)).toStdU16String(), booktest::kFlat});
  }
  return cells;
}

// The buffer length is in bytes and the text in 16-bit units, hence the halving. A null buffer
// gives an empty text.
QString OrderBookTextOfBuffer(const CVZSmartBuffer* buffer) {
  if (!buffer) return QString();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer->GetBuffer()),
                            buffer->GetBufferLen() / 2);
}

// Holds a frame, a page and a book, which depend on each other in that order. Tests set a code,
// request, and pass answers through Feed, which takes them through the encoder and decoder rather
// than building the decoded table by hand.
class OrderBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set for each test, because the tall-screen test changes these bounds.
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    // The frame comes before the book, which takes its instance id and sends its requests through
    // it.
    m_frame = vztest::MakeFrame(true);
    m_page.setFrame(QRectF(0, 0, 320, 480));
    m_book = MakeBook(&m_page);
    ASSERT_NE(m_book, nullptr);
  }
  void TearDown() override {
    // The page would delete its child too, but not until the fixture itself is destroyed, after
    // the frame has gone.
    delete m_book.data();
    m_frame.reset();
    // The global must not go on pointing at the frame just destroyed.
    g_pAppFrame = nullptr;
  }

  // A null code builds an answer without the extra string, which differs from an empty code: that
  // one is present but blank.
  void Feed(const std::vector<Cell>& cells, const std::u16string* code) {
    booktest::Decoded decoded(booktest::TableOf(cells, code));
    ASSERT_NE(decoded.answer(), nullptr);
    m_book->setData(decoded.answer());
  }
  // Lets tests pass a literal such as u"600000"; the pointer form is for the cases that need null.
  void Feed(const std::vector<Cell>& cells, const std::u16string& code) { Feed(cells, &code); }

  CVZCommunicationManager* Comm() const { return m_frame->GetCommuniManager(); }

  // Declared first, so it is set up before the frame and outlives it.
  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  VZView m_page;
  // Turns null when the book is deleted, by TearDown or by its parent, so a later check or delete
  // is harmless.
  QPointer<maiMaiPan> m_book;
};

// The data ids do not follow the order of the levels: the asks go from 156 down to 30, while bid 1
// starts at 24 and bid 4 jumps to 150. Code that computed an id from the level's index would be
// wrong, so each pair is pinned here.
TEST(OrderBookLevels, NamesOutletsAndDataIdsOfTheTenLevels) {
  const int ids[10][2] = {{156, 157}, {152, 153}, {34, 35}, {32, 33},   {30, 31},
                          {24, 25},   {26, 27},   {28, 29}, {150, 151}, {154, 155}};
  const char* names[10] = {"卖5", "卖4", "卖3", "卖2", "卖1", "买1", "买2", "买3", "买4", "买5"};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(kVZBookLevels[i].priceId, ids[i][0]) << i;
    EXPECT_EQ(kVZBookLevels[i].volumeId, ids[i][1]) << i;
    EXPECT_STREQ(kVZBookLevels[i].nameKey, names[i]) << i;
  }
  EXPECT_STREQ(kVZBookLevels[0].priceOutlet, "sellLabel5");
  EXPECT_STREQ(kVZBookLevels[9].volumeOutlet, "buyNumLabel5");
  EXPECT_STREQ(kVZBookLevels[5].nameOutlet, "buy1");
}

// Instance, request id and code all come from the arguments, and the leading zeros of 000001 must
// survive because the code is text, not a number.
TEST(OrderBookRequest, TheTextCarriesInstanceRequestIdAndCode) {
  EXPECT_EQ(VZQuoteRequestText(17, 1211, "600000"), "[17]\r\nid=1211\r\nstockcode=600000\r\n");
  EXPECT_EQ(VZQuoteRequestText(3, 1213, "000001"), "[3]\r\nid=1213\r\nstockcode=000001\r\n");
}

TEST_F(OrderBookTest, TheNameLabelsShowTheirKeysAndValuesStartEmpty) {
  for (int i = 0; i < 10; ++i) {
    // An assertion rather than an expectation, because the next line uses the label.
    ASSERT_TRUE(m_book->nameLabel(i) && m_book->priceLabel(i) && m_book->volumeLabel(i)) << i;
    EXPECT_EQ(m_book->nameLabel(i)->text(), QString::fromUtf8(kVZBookLevels[i].nameKey));
  }
}

// Queued requests wait for the page's flush; immediate ones go to the send queue; both under page 2205
// whatever page holds the book, asking for "600000" when no code is set.
TEST_F(OrderBookTest, RequestsQueuedAndImmediate) {
  // Counts are compared with their value at the start, as the frame may have requests of its own
  // waiting.
  const int pending = Comm()->GetPendingRequestCount();
  m_book->willAppear();
  EXPECT_EQ(Comm()->GetPendingRequestCount(), pending + 1);
  EXPECT_EQ(m_book->curCodeRequest(), "600000");

  m_book->setCode("000002");
  const int sent = Comm()->GetRequestCount();
  // False sends at once, true queues for the flush. The code is set by now, so the text must carry
  // 000002 and not the fallback.
  m_book->requestData(false);
  // Has to stop the test on failure, since the old count is the index at which the new request is
  // read next.
  ASSERT_EQ(Comm()->GetRequestCount(), sent + 1);
  VZRequestCell* cell = Comm()->GetRequestAt(sent);
  EXPECT_EQ(cell->m_nPageId, 2205u);
  const QString expected =
      QStringLiteral("[%1]\r\nid=1211\r\nstockcode=000002\r\n").arg(m_book->getInstanceId());
  // Looks for the request within the text part instead of comparing the whole, so other content
  // around it does not matter.
  EXPECT_TRUE(OrderBookTextOfBuffer(cell->m_pTextPart.get()).contains(expected))
      << OrderBookTextOfBuffer(cell->m_pTextPart.get()).toStdString();
  EXPECT_EQ(Comm()->GetPendingRequestCount(), pending + 1) << "an immediate request queues nothing";
}

TEST_F(OrderBookTest, EveryLevelTakesTheServersTextsAndColours) {
  m_book->setCode("600000");
  m_book->requestData(true);
  Feed(FullBook(booktest::kRise, booktest::kFall), u"600000");
  for (int i = 0; i < 10; ++i) {
    const bool ask = i < 5;
    const double price = ask ? 10.05 - i * 0.01 : 10.00 - (i - 5) * 0.01;
    EXPECT_EQ(m_book->priceLabel(i)->text(), QString::number(price, 'f', 2)) << i;
    EXPECT_EQ(m_book->volumeLabel(i)->text(), QString::number(100 * (i + 1))) << i;
    EXPECT_EQ(booktest::TextColour(m_book->priceLabel(i)),
              booktest::ColourAt(ask ? booktest::kRise : booktest::kFall))
        << i;
    EXPECT_EQ(booktest::TextColour(m_book->volumeLabel(i)), booktest::ColourAt(booktest::kFlat)) << i;
  }
  // If both colours came out the same, the colour checks above could not tell asks from bids.
  EXPECT_NE(booktest::ColourAt(booktest::kRise), booktest::ColourAt(booktest::kFall));

  // Saves a picture of the filled book for viewing when the variable names a file; nothing is
  // checked here.
  if (qEnvironmentVariableIsSet("VZ_ORDER_BOOK_PNG")) {
    m_book->setCode("600000");
    m_book->grab().toImage().save(qEnvironmentVariable("VZ_ORDER_BOOK_PNG"));
  }
}

// Only ask 1 and bid 1: those four labels change, the other sixteen keep what they showed.
TEST_F(OrderBookTest, APartialAnswerLeavesTheOtherLevels) {
  m_book->setCode("600000");
  m_book->requestData(true);
  Feed(FullBook(booktest::kRise, booktest::kFall), u"600000");
  // Ids 30 and 31 are ask 1, index 4; 24 and 25 are bid 1, index 5. Their colours are swapped
  // against the full book, so both text and colour have to change.
  Feed({{30, u"10.10", booktest::kFall},
        {31, u"7", booktest::kFall},
        {24, u"10.09", booktest::kRise},
        {25, u"8", booktest::kRise}},
       u"600000");
  EXPECT_EQ(m_book->priceLabel(4)->text(), "10.10");
  EXPECT_EQ(m_book->volumeLabel(4)->text(), "7");
  EXPECT_EQ(m_book->priceLabel(5)->text(), "10.09");
  EXPECT_EQ(booktest::TextColour(m_book->priceLabel(4)), booktest::ColourAt(booktest::kFall));
  EXPECT_EQ(booktest::TextColour(m_book->priceLabel(5)), booktest::ColourAt(booktest::kRise));
  // Ask 2 is index 3, and the full book gave it 10.05 - 0.03 = 10.02.
  EXPECT_EQ(m_book->priceLabel(3)->text(), "10.02") << "ask 2 keeps its text";
  EXPECT_EQ(booktest::TextColour(m_book->priceLabel(3)), booktest::ColourAt(booktest::kRise));
  // Bid 5 is index 9, with a volume of 100 * 10.
  EXPECT_EQ(m_book->volumeLabel(9)->text(), "1000") << "bid 5 keeps its text";
}

// Answers for another code, without the extra string or of another kind change nothing; with no code
// set every answer is dropped.
TEST_F(OrderBookTest, AnswersThatAreNotForTheCodeShownAreDropped) {
  m_book->requestData(true);
  // With no code set, a request asks for 600000, yet an answer for just that code is dropped:
  // answers are compared with the code that was set, not with the fallback.
  Feed(FullBook(booktest::kRise, booktest::kFall), u"600000");
  EXPECT_EQ(m_book->priceLabel(4)->text(), "--") << "no code: nothing equals it";

  m_book->setCode("600000");
  m_book->requestData(true);
  struct Case {
    const char* what;
    const std::u16string* code;
  };
  const std::u16string other = u"000001", empty = u"";
  for (const Case& c :
       {Case{"another code", &other}, Case{"no extra string", nullptr}, Case{"empty code", &empty}}) {
    Feed(FullBook(booktest::kRise, booktest::kFall), c.code);
    EXPECT_EQ(m_book->priceLabel(4)->text(), "--") << c.what;
    // The colour is checked as well as the text, since an answer that was half applied could leave
    // "--" in the rise colour.
    EXPECT_EQ(booktest::TextColour(m_book->priceLabel(4)), booktest::ClearedPen(m_book->priceLabel(4)))
        << c.what;
  }
  // An answer that is no table at all: the book has to tell the kinds apart before it reads any
  // columns.
  CVZStuffTextStruct text;
  m_book->setData(&text);
  m_book->setData(nullptr);
  EXPECT_EQ(m_book->volumeLabel(0)->text(), "--");
}

// Asking for the same code (or one the last code contains) clears nothing; a new code empties the twenty
// value labels to black "--" before the request leaves, the names stay.
TEST_F(OrderBookTest, ANewCodeClearsTheValuesBeforeItsRequest) {
  m_book->setCode("600000");
  m_book->requestData(true);
  Feed(FullBook(booktest::kRise, booktest::kFall), u"600000");
  m_book->requestData(true);
  EXPECT_EQ(m_book->priceLabel(0)->text(), "10.05");
  m_book->setCode("60000");
  m_book->requestData(true);
  EXPECT_EQ(m_book->priceLabel(0)->text(), "10.05") << "a substring of the last code";

  // 60000 does not contain 000001, and neither does 600000, so this request clears. No answer for
  // the new stock is fed, which shows that the clearing comes from the request.
  m_book->setCode("000001");
  m_book->requestData(true);
  EXPECT_EQ(m_book->curCodeRequest(), "000001");
  for (int i = 0; i < 10; ++i) {
    for (QLabel* label : {m_book->priceLabel(i), m_book->volumeLabel(i)}) {
      EXPECT_EQ(label->text(), "--") << i;
      EXPECT_EQ(booktest::TextColour(label), booktest::ClearedPen(label)) << i;
    }
    EXPECT_EQ(m_book->nameLabel(i)->text(), QString::fromUtf8(kVZBookLevels[i].nameKey));
  }
  // A late answer for the previous stock changes nothing.
  Feed(FullBook(booktest::kRise, booktest::kFall), u"600000");
  EXPECT_EQ(m_book->priceLabel(0)->text(), "--");
}

// A tap is a press and a release inside the book with no move between them. Three sequences come
// close to the border: a short move, a press on a child label, and a release outside.
TEST_F(OrderBookTest, ATapThatStaysPutPostsTheNotificationOnce) {
  int taps = 0;
  // Identifies the observer so that it can be removed at the end; the callback refers to the local
  // counter and must not outlive this test.
  QObject owner;
  VZNotificationCenter::Default().AddObserver(kVZOrderBookTapped, &owner,
                                              [&](const QString&, const QVariantMap&) { ++taps; });
  m_page.show();
  QTest::mousePress(m_book, Qt::LeftButton, {}, QPoint(60, 100));
  QTest::mouseRelease(m_book, Qt::LeftButton, {}, QPoint(60, 100));
  EXPECT_EQ(taps, 1);

  QTest::mousePress(m_book, Qt::LeftButton, {}, QPoint(60, 100));
  // Built by hand so that the left button counts as held during the move, and sent straight to the
  // book. Two points across and four down are already enough to spoil the tap.
  QMouseEvent move(QEvent::MouseMove, QPointF(62, 104), QPointF(62, 104),
                   m_book->mapToGlobal(QPointF(62, 104)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(m_book, &move);
  QTest::mouseRelease(m_book, Qt::LeftButton, {}, QPoint(62, 104));
  EXPECT_EQ(taps, 1) << "a touch that moved";

  // A press on a label reaches the book too; a release outside the book does not count.
  QTest::mousePress(m_book->priceLabel(2), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(m_book->priceLabel(2), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(taps, 2);
  QTest::mousePress(m_book, Qt::LeftButton, {}, QPoint(60, 100));
  // The point is in the book's own coordinates and lies to the right of it; the book still gets
  // the release, as the press began there.
  QTest::mouseRelease(m_book, Qt::LeftButton, {}, QPoint(300, 100));
  EXPECT_EQ(taps, 2) << "ended outside";
  VZNotificationCenter::Default().RemoveObservers(&owner);
}

// The guide over the main window.
class OrderBookGuideTest : public OrderBookTest {
 protected:
  // The guide is laid over the main window, so this fixture adds one and makes it known through
  // g_vzWindow before any test shows the book.
  void SetUp() override {
    OrderBookTest::SetUp();
    m_window = std::make_unique<VZUIWindow>(QRect(0, 0, 320, 480));
    g_vzWindow = m_window.get();
    m_window->show();
  }
  void TearDown() override {
    // Takes the guide down while its window still exists. The book can be null here if the base
    // set-up failed.
    if (m_book) m_book->HideTips(false);
    // No event loop runs between tests, so objects waiting for deferred deletion have to be
    // flushed by hand before the window goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g_vzWindow = nullptr;
    m_window.reset();
    OrderBookTest::TearDown();
  }
  std::unique_ptr<VZUIWindow> m_window;
};

TEST_F(OrderBookGuideTest, ShowsOnceOnTheFirstAppearanceAndKeepsItsRecords) {
  // The first appearance finds neither the variable nor the counter, and this is the state in
  // which the guide shows.
  m_book->didAppear();
  FullScreenTipView* tip = m_book->tipView();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->parentWidget(), m_window.get());
  int shown = 0;
  EXPECT_TRUE(QX_Setting_Vars_Proxy::GetVariableValue(kVZOrderBookGuideShown, shown, "default"));
  EXPECT_EQ(shown, 1);
  // The counter read -1 (absent) and keeps that plus one.
  EXPECT_EQ(QX_Middle_Public_Proxy::GetUintOnce(kVZOrderBookGuideCount), 0);

  // The picture at half its size, 27 points in from the right, 208 down.
  auto* picture = tip->findChild<VZImageView*>();
  ASSERT_NE(picture, nullptr);
  ASSERT_FALSE(picture->image().isNull()) << "the bundle's tabClicked.png";
  // The place depends on the halved width: a picture 200 wide would become 100 and start at 320 -
  // 100 - 27 = 193.
  const QSizeF half = picture->image().size() / 2;
  EXPECT_EQ(picture->frame(), QRectF(QPointF(320 - half.width() - 27, 208), half));
  if (qEnvironmentVariableIsSet("VZ_ORDER_BOOK_GUIDE_PNG")) {
    m_page.setParent(m_window.get());
    m_page.show();
    // The page has just been added to the window and would otherwise cover the guide.
    tip->raise();
    m_window->grab().toImage().save(qEnvironmentVariable("VZ_ORDER_BOOK_GUIDE_PNG"));
    // The page is a member of the fixture, not a heap object; left as a child, it would be deleted
    // by the window.
    m_page.setParent(nullptr);
  }

  // A tap on the guide removes it.
  QTest::mouseClick(tip, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(m_book->tipView(), nullptr);

  // Never again while the variable exists; the counter is left alone.
  m_book->didAppear();
  EXPECT_EQ(m_book->tipView(), nullptr);
  EXPECT_EQ(QX_Middle_Public_Proxy::GetUintOnce(kVZOrderBookGuideCount), 0);
}

// The counter is present and the variable is not, as after a loss of the settings. The guide stays
// away, the variable is set all the same, and the counter keeps its 1 instead of going up.
TEST_F(OrderBookGuideTest, TheCounterAloneOrTheVariableAloneKeepsTheGuideAway) {
  QX_Middle_Public_Proxy::SetUintOnce(kVZOrderBookGuideCount, 1);
  m_book->didAppear();
  EXPECT_EQ(m_book->tipView(), nullptr);
  int shown = 0;
  EXPECT_TRUE(QX_Setting_Vars_Proxy::GetVariableValue(kVZOrderBookGuideShown, shown, "default"))
      << "the variable is set before the counter is read";
  EXPECT_EQ(QX_Middle_Public_Proxy::GetUintOnce(kVZOrderBookGuideCount), 1);
}

TEST_F(OrderBookGuideTest, LeavingThePageRemovesTheGuide) {
  m_book->didAppear();
  ASSERT_NE(m_book->tipView(), nullptr);
  // Watches the object itself: the book forgets the guide at once, but the widget lives on until
  // its deferred deletion is delivered.
  QPointer<FullScreenTipView> tip = m_book->tipView();
  m_book->willDisappear();
  EXPECT_EQ(m_book->tipView(), nullptr);
  // Delivers that deletion, which needs an event loop or this explicit call; before it the pointer
  // may still be set.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(tip.isNull());
}

TEST_F(OrderBookGuideTest, TallScreensUseTheirOwnPictureAndPlace) {
  // Just the screen bounds grow; the window keeps its height of 480. The choice of picture and
  // place must therefore follow the screen.
  VZMainScreen::setBounds(QRectF(0, 0, 320, 568));
  // Called directly, so the records that decide about the first appearance play no part here.
  m_book->ShowTips();
  auto* picture = m_book->tipView()->findChild<VZImageView*>();
  ASSERT_NE(picture, nullptr);
  ASSERT_FALSE(picture->image().isNull()) << "the bundle's tabClicked_iPhone5.png";
  const QSizeF half = picture->image().size() / 2;
  // Here the picture sits 29 points in from the right and 197 down, against 27 and 208 on the
  // shorter screen.
  EXPECT_EQ(picture->frame().topLeft(), QPointF(320 - half.width() - 29, 197));
}

}  // namespace
