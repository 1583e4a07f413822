// The order form's book and its two tables, as the buy page's nib places them over a real app frame: the
// price pick bands, drags and lifts inside and outside the book, a level without a price, the request
// and its clearing rule, answers for another code, and the book table text.
#include <QCoreApplication>
#include <QMouseEvent>

#include "../quote/book_answers.h"
#include "config/page_ids.h"
#include "order_form_fixture.h"
#include "platform/notification_center.h"
#include "support/qt_gui_app.h"
#include "trade/order_form/table_mai_mai_pan.h"
#include "trade/order_form/wei_tuo_mai_mai_pan.h"

namespace {

using ordertest::OrderFormTest;

// The button that caused the event and the buttons still held differ by type, as Qt reports them:
// a move names no button but holds the left one, a release names the left one and holds none. The
// default x of 60 falls inside the book. sendEvent delivers before it returns, so the stack event
// is enough and callers can check the result on the next line.
void Touch(QWidget* view, QEvent::Type type, double y, double x = 60) {
  const QPointF at(x, y);
  QMouseEvent event(type, at, view->mapToGlobal(at),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view, &event);
}

// Returned as a double so that callers can go half a point above a label.
double TopOf(const QLabel* label) {
  return label->geometry().top();
}

class OrderBookTest : public OrderFormTest {
 protected:
  void SetUp() override {
    OrderFormTest::SetUp();
    m_form = Open("TradeBuyPage", kPageTradeBuy);
    ASSERT_NE(m_form, nullptr);
    m_book = m_form->book();
    ASSERT_NE(m_book, nullptr);
    ASSERT_NE(m_book->textCodePrice(), nullptr);
    m_book->willAppear();
    // The ten prices run from 1000 to 1009, so a picked price names its level: "1005" can only
    // come from label 5.
    for (int i = 0; i < 10; ++i) m_book->priceLabel(i)->setText(QString::number(1000 + i));
    m_posts = 0;
    // The handler counts posts through this, so a test can tell one post from several and from
    // none.
    VZNotificationCenter::Default().AddObserver(QString::fromLatin1(kTradeDisplayMoney), &m_owner,
                                                [this](const QString&, const QVariantMap&) { ++m_posts; });
  }

  // Form and book belong to the page, which the base fixture releases in TearDown, so neither is
  // deleted here.
  TradeAction* m_form = nullptr;
  WeiTuoMaiMaiPan* m_book = nullptr;
  QObject m_owner;
  int m_posts = 0;
};

TEST_F(OrderBookTest, TheTouchAreaIsTheBookShiftedByItsPlaceInTheForm) {
  EXPECT_EQ(m_book->rectSelf(), QRectF(187 - kTradeBookRectShift, 0, 126, 195));
  // isNull is stricter than the comparison with "" used further down, which a null QString passes
  // too.
  EXPECT_TRUE(m_book->priceCode().isNull());
  EXPECT_EQ(m_book->imageViewTeXiao()->frame().size(), QSizeF(126, 18));
}

// A band runs from its label's top to the next label's top, so half a point above label 1 still
// picks level 0. The first band reaches up to 0 and the last one includes the bottom edge of its
// label.
TEST_F(OrderBookTest, BandsPickTheLabelUnderTheTouch) {
  const QLabel* sell4 = m_book->priceLabel(1);
  const QLabel* buy5 = m_book->priceLabel(9);
  // Top plus height gives the true lower edge; QRect::bottom() would be one less.
  const double bottom = buy5->geometry().top() + buy5->geometry().height();
  struct Case {
    double y;
    int level;  // -1: nothing
  } cases[] = {
      {0, 0},
      {TopOf(sell4) - 0.5, 0},
      {TopOf(sell4), 1},
      {TopOf(m_book->priceLabel(5)), 5},
      {TopOf(buy5), 9},
      {bottom, 9},
      {bottom + 1, -1},
      {-1, -1},
  };
  // The order of the cases matters: the first miss comes right after a hit on level 9, so a null
  // priceCode shows that a miss clears the earlier pick "1009" and does not just leave it.
  for (const Case& c : cases) {
    const QRectF rect = m_book->getRect(QPointF(10, c.y));
    if (c.level < 0) {
      EXPECT_TRUE(rect.isNull()) << c.y;
      EXPECT_TRUE(m_book->priceCode().isNull()) << c.y;
    } else {
      // The rectangle spans the book's width from 0 although the touch is at x = 10; only its top
      // depends on the level.
      EXPECT_EQ(rect, QRectF(0, TopOf(m_book->priceLabel(c.level)), 126, 18)) << c.y;
      EXPECT_EQ(m_book->priceCode(), QString::number(1000 + c.level)) << c.y;
    }
  }
}

TEST_F(OrderBookTest, ADragLiftedInsideWritesTheLastBandOnceAndOutsideNothing) {
  QLineEdit* price = m_book->textCodePrice();
  price->setText("9.99");
  // The press only previews: it shows the highlight and enlarges the price font to 20. The text is
  // written at the release, which also puts the font back to 15.
  Touch(m_book, QEvent::MouseButtonPress, TopOf(m_book->priceLabel(3)) + 2);
  // isVisibleTo asks about the highlight relative to the book, so the answer doesn't depend on the
  // window being on screen.
  EXPECT_TRUE(m_book->imageViewTeXiao()->isVisibleTo(m_book));
  EXPECT_EQ(price->font().pixelSize(), 20);
  Touch(m_book, QEvent::MouseMove, TopOf(m_book->priceLabel(5)) + 2);
  EXPECT_EQ(m_book->imageViewTeXiao()->frame().top(), TopOf(m_book->priceLabel(5)));
  Touch(m_book, QEvent::MouseButtonRelease, TopOf(m_book->priceLabel(5)) + 2);
  EXPECT_EQ(price->text(), "1005");
  EXPECT_EQ(m_book->priceCode(), "1005");
  EXPECT_EQ(m_posts, 1);
  EXPECT_FALSE(m_book->imageViewTeXiao()->isVisibleTo(m_book));
  EXPECT_EQ(price->font().pixelSize(), 15);

  // Lifted right of the touch area: nothing written, nothing posted.
  Touch(m_book, QEvent::MouseButtonPress, TopOf(m_book->priceLabel(2)) + 2);
  // The height is still that of level 2, so x = 130 alone makes this lift fall outside.
  Touch(m_book, QEvent::MouseButtonRelease, TopOf(m_book->priceLabel(2)) + 2, 130);
  EXPECT_EQ(price->text(), "1005");
  EXPECT_EQ(m_book->priceCode(), "");
  // Slid off the bottom: the last move cleared the pick.
  Touch(m_book, QEvent::MouseButtonPress, TopOf(m_book->priceLabel(8)) + 2);
  // 194 is within the area's height of 195 but below the last label, so the area test alone would
  // not stop the write. Without the clearing, the "1008" picked by the press would reach the price
  // field.
  Touch(m_book, QEvent::MouseMove, 194);
  Touch(m_book, QEvent::MouseButtonRelease, 194);
  EXPECT_EQ(price->text(), "1005");
  EXPECT_EQ(m_posts, 1);
}

TEST_F(OrderBookTest, ALevelWithoutPriceWritesNothing) {
  QLineEdit* price = m_book->textCodePrice();
  price->setText("10.00");
  // "--" stands for a missing price. The lift is inside the book and on a band, so the label's
  // text is the one thing that holds back the write and the post.
  m_book->priceLabel(4)->setText("--");
  Touch(m_book, QEvent::MouseButtonPress, TopOf(m_book->priceLabel(4)) + 1);
  Touch(m_book, QEvent::MouseButtonRelease, TopOf(m_book->priceLabel(4)) + 1);
  EXPECT_EQ(price->text(), "10.00");
  EXPECT_EQ(m_book->priceCode(), "");
  EXPECT_EQ(m_posts, 0);
}

TEST_F(OrderBookTest, RequestsUnderTheQuotePageAndClearsOnlyForANewCode) {
  m_book->setCurCode("");
  // With an empty code no request goes out, yet the prices set in SetUp are still wiped to "--".
  m_book->requestData(true);
  EXPECT_TRUE(m_sent.empty());
  EXPECT_EQ(m_book->priceLabel(0)->text(), "--");

  m_book->setCurCode("600000");
  m_book->requestData(true);
  ASSERT_EQ(m_sent.size(), 1u);
  // A reference into the vector: a later request may reallocate m_sent, so r must not be used
  // after the next requestData call.
  const TradeRequest& r = m_sent[0];
  EXPECT_EQ(r.requestType, 0);
  // The request carries the quote page's id, not the kPageTradeBuy the form was opened with.
  EXPECT_EQ(r.pageId, 2205);
  EXPECT_FALSE(r.queue);
  const QString head = QString("[%1]\r\nid=1211\r\nstockcode=600000\r\n").arg(m_book->getInstanceId());
  EXPECT_TRUE(r.text.startsWith(head)) << r.text.toStdString();

  // A marker price: it survives a repeated request for 600000 and gives way to "--" once the code
  // becomes 000001.
  m_book->priceLabel(0)->setText("10.05");
  m_book->requestData(false);
  EXPECT_EQ(m_book->priceLabel(0)->text(), "10.05");
  m_book->setCurCode("000001");
  m_book->requestData(false);
  EXPECT_EQ(m_book->priceLabel(0)->text(), "--");
  EXPECT_EQ(m_book->curCodeRequest(), "000001");
}

TEST_F(OrderBookTest, AnswersFillTheShownCodeOnlyAndClearingEmptiesTheCode) {
  std::vector<booktest::Cell> cells;
  // Prices 20 to 29 can't be confused with the 1000 to 1009 of SetUp, so a label's text shows
  // which source filled it.
  for (int i = 0; i < 10; ++i) {
    cells.push_back(
        {uint16_t(kVZBookLevels[i].priceId), QString::number(20 + i).toStdU16String(), booktest::kRise});
    cells.push_back({uint16_t(kVZBookLevels[i].volumeId), u"300", booktest::kFlat});
  }
  m_book->setCurCode("000001");
  // The book is on 000001, so this answer for 600000 must leave label 0 at "1000".
  const std::u16string other = u"600000";
  booktest::Decoded stale(booktest::TableOf(cells, &other));
  m_book->setData(stale.answer());
  EXPECT_EQ(m_book->priceLabel(0)->text(), "1000");

  const std::u16string mine = u"000001";
  booktest::Decoded fresh(booktest::TableOf(cells, &mine));
  m_book->setData(fresh.answer());
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(m_book->priceLabel(i)->text(), QString::number(20 + i)) << i;
    EXPECT_EQ(m_book->volumeLabel(i)->text(), "300") << i;
    EXPECT_EQ(booktest::TextColour(m_book->priceLabel(i)), booktest::ColourAt(booktest::kRise)) << i;
  }
  // Clearing drops the current code along with the texts, so a code has to be set again before the
  // next request.
  m_book->clearAllLabelDate();
  EXPECT_EQ(m_book->curCode(), "");
  EXPECT_EQ(m_book->priceLabel(3)->text(), "--");
}

// The border picture lies over the book's dark ground: the cleared "--" and a black figure of an answer
// still read on that ground, in the readable pen, not the black they are given.
TEST_F(OrderBookTest, TheBooksDashesAndDarkFiguresReadOnItsDarkGround) {
  const QColor ground = m_book->backgroundColor();
  // A precondition: if black already read on this ground, the checks below would pass without any
  // colour being corrected.
  ASSERT_LT(VZContrast(Qt::black, ground), 3.0);
  auto readable = [&](const char* when) {
    for (int i = 0; i < 10; ++i) {
      for (const QLabel* label : {m_book->priceLabel(i), m_book->volumeLabel(i)})
        EXPECT_GE(VZContrast(booktest::TextColour(label), ground), 3.0) << when << " " << i;
    }
  };
  m_book->setCurCode("000001");
  m_book->requestData(true);
  EXPECT_EQ(m_book->volumeLabel(9)->text(), "--");
  readable("asked");
  // A colour of the palette that does not read on the book.
  uint8_t dark = 0;
  while (dark < 64 && VZContrast(booktest::ColourAt(dark), ground) >= 3.0) ++dark;
  // The search stops at 64 when no colour qualifies, and the volumes below would then carry an
  // index outside the range searched.
  ASSERT_LT(dark, 64);
  std::vector<booktest::Cell> cells;
  for (int i = 0; i < 10; ++i) {
    cells.push_back({uint16_t(kVZBookLevels[i].priceId), u"10.00", booktest::kRise});
    cells.push_back({uint16_t(kVZBookLevels[i].volumeId), u"300", dark});
  }
  const std::u16string mine = u"000001";
  booktest::Decoded answer(booktest::TableOf(cells, &mine));
  m_book->setData(answer.answer());
  readable("answered");
  m_book->clearAllLabelDate();
  readable("cleared");
}

// ---- The book tables

class BookTableTest : public OrderFormTest {
 protected:
  void SetUp() override {
    OrderFormTest::SetUp();
    TradeAction* form = Open("TradeBuyPage", kPageTradeBuy);
    ASSERT_NE(form, nullptr);
    m_table = form->leftTable();
    ASSERT_NE(m_table, nullptr);
    ASSERT_NE(m_table->tableView(), nullptr);
    m_table->onFinishInflate();
  }
  // Asks the table for the cell directly, without the view. The cast gives null for another cell
  // class, so callers check first. Asking for a row past the data also hides the table.
  TableCellMaiMaiPan* Cell(int row) {
    return qobject_cast<TableCellMaiMaiPan*>(m_table->cellForRowAtIndexPath(m_table->tableView(), {0, row}));
  }
  TableMaiMaiPan* m_table = nullptr;
};

TEST_F(BookTableTest, TheTextGivesRowsCellsAndColoursAndTheTableHidesPastItsRows) {
  // The text is a row count, a column count, then cells of value, newline, colour code and tab.
  // Here "5.00" has code 1 and "300" has code ff. The value "null" becomes an empty string, and ff
  // gives black.
  m_table->setAryData(QString("2\n3\n10.00\n0\t5.00\n1\tnull\n2\t10.10\n0\t5.01\n1\t300\nff\t"));
  ASSERT_EQ(m_table->dataRows().size(), 2);
  EXPECT_EQ(m_table->dataRows()[0], QStringList({"10.00", "5.00", ""}));
  EXPECT_EQ(m_table->dataRows()[1], QStringList({"10.10", "5.01", "300"}));
  EXPECT_EQ(m_table->colourRows()[1][2], QColor(Qt::black));
  EXPECT_EQ(m_table->colourRows()[0][1], VZTradeBookColour(1));
  // The table asked for its five rows at once: fewer rows hide it until the next text.
  EXPECT_TRUE(m_table->isHidden());
  // Shown again by hand, so that the hiding caused by Cell(2) can be told from the one setAryData
  // caused. Row 1 is the last of two and leaves the table visible.
  m_table->show();
  TableCellMaiMaiPan* second = Cell(1);
  ASSERT_TRUE(second && second->LabelIndex && second->LabelPrice && second->LabelAmount);
  EXPECT_EQ(second->LabelAmount->text(), "300");
  EXPECT_EQ(second->tableCellDelegate(), m_table);
  EXPECT_FALSE(m_table->isHidden());
  Cell(2);
  EXPECT_TRUE(m_table->isHidden());
}

TEST_F(BookTableTest, TwoColumnsShowADashAndMissingCountsLeaveItEmpty) {
  // One row of two columns: "100" is the second cell and goes to the price label, and the amount,
  // having no third cell, shows "-".
  m_table->setAryData(QString("1\n2\n9.50\n0\t100\n0\t"));
  TableCellMaiMaiPan* cell = Cell(0);
  ASSERT_TRUE(cell && cell->LabelAmount);
  EXPECT_EQ(cell->LabelPrice->text(), "100");
  EXPECT_EQ(cell->LabelAmount->text(), "-");
  // In turn: no text at all, an empty row count, zero rows, zero columns. The first also shows
  // that the earlier row is dropped.
  for (const char* text : {"", "\n3\nx\n0\t", "0\n3\n", "2\n0\n"}) {
    m_table->setAryData(QString(text));
    EXPECT_TRUE(m_table->dataRows().isEmpty()) << text;
  }
  // The cast chooses the pointer overload.
  m_table->setAryData(static_cast<const CVZString16*>(nullptr));
  EXPECT_TRUE(m_table->dataRows().isEmpty());
  // No text leaves the table shown, whereas the short text of the test above hid it.
  EXPECT_FALSE(m_table->isHidden());
}

}  // namespace
