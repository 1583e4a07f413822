// The order form's keypad on screen: the extra key over the number pad's bottom-left key per field, the
// buy and sell amount's zeros, the code field's letters switch, the length limits and the hide button.
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "config/page_ids.h"
#include "order_form_fixture.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/view_animation.h"
#include "support/qt_gui_app.h"
#include "support/touch.h"

namespace {

using ordertest::OrderFormTest;

TEST(TradeOrderKeypadRules, TheExtraKeysZerosKeepTheBuyAmountToEightDigits) {
  struct Case {
    const char *amount, *buy, *sell;
  } cases[] = {{"", "000", "000"},
               {"1", "1000", "1000"},
               {"12345", "12345000", "12345000"},
               {"123456", "12345600", "123456000"},
               {"1234567", "12345670", "1234567000"},
               {"12345678", "12345678", "12345678000"},
               {"123456789", "123456789", "123456789000"}};
  for (const Case& c : cases) {
    EXPECT_EQ(TradeOrderKeypad::amountWithZeros(c.amount, true), c.buy) << c.amount;
    EXPECT_EQ(TradeOrderKeypad::amountWithZeros(c.amount, false), c.sell) << c.amount;
  }
}

class OrderKeypadTest : public OrderFormTest {
 protected:
  void SetUp() override {
    OrderFormTest::SetUp();
    VZViewAnimation::setAnimationsEnabled(false);
  }
  void TearDown() override {
    VZViewAnimation::setAnimationsEnabled(true);
    if (m_page) m_page->setParent(nullptr);
    m_window.reset();
    OrderFormTest::TearDown();
  }
  TradeAction* Show(const char* nib, int pageId) {
    TradeAction* form = Open(nib, pageId);
    if (!form) return nullptr;
    m_window = std::make_unique<QWidget>();
    m_window->resize(320, 480);
    m_page->setParent(m_window.get());
    m_page->move(0, 99);
    m_window->show();
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window.get())) return nullptr;
    return form;
  }
  static void Settle() {
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  static void Edit(VZTextField* field) {
    field->becomeFirstResponder();
    Settle();
  }
  std::unique_ptr<QWidget> m_window;
};

TEST_F(OrderKeypadTest, EachFieldGetsItsKeyOverThePadsBottomLeftKey) {
  TradeAction* form = Show("TradeBuyPage", kPageTradeBuy);
  ASSERT_NE(form, nullptr);
  TradeOrderKeypad* keypad = form->keypad();
  ASSERT_NE(keypad, nullptr);
  struct Case {
    VZTextField* field;
    int type;
    const char* image;
  } cases[] = {{form->priceField(), 0, "point.png"},
               {form->amountField(), 1, "ThreeZero.png"},
               {form->stockCodeField(), 2, "ABC.png"}};
  for (const Case& c : cases) {
    Edit(c.field);
    ASSERT_TRUE(VZSoftKeyboard::shared().isShown()) << c.type;
    EXPECT_EQ(VZSoftKeyboard::shared().view()->layout(), VZSoftKeyboardLayout::NumberPad);
    EXPECT_EQ(keypad->fieldType(), c.type);
    EXPECT_TRUE(keypad->isKeyShown());
    ASSERT_EQ(keypad->keyButton()->parentWidget(), VZSoftKeyboard::shared().view());
    EXPECT_EQ(VZFrame(keypad->keyButton()), kTradeKeyFrame);
    EXPECT_EQ(keypad->keyButton()->imageName(), c.image);
    EXPECT_FALSE(keypad->keyButton()->isHidden());
    // The hide button above the keyboard's top-right corner.
    const QRectF keyboard = VZFrame(VZSoftKeyboard::shared().view());
    EXPECT_EQ(VZFrame(keypad->hideButton()), kTradeHideKeyFrame.translated(keyboard.topLeft()));
  }

  // The price's key appends a point as the keyboard's would; a second one the price refuses, saying so.
  form->priceField()->setText("7");
  Edit(form->priceField());
  QStringList refused;
  QObject::connect(form->priceField(), &VZTextField::refused, form,
                   [&](const QString& word) { refused << word; });
  vztest::Finger(keypad->keyButton()).Tap(QPointF(50, 25));
  vztest::Finger(keypad->keyButton()).Tap(QPointF(50, 25));
  EXPECT_EQ(form->priceField()->text(), "7.");
  EXPECT_EQ(refused, QStringList{"只能有一个小数点"});
  // The amount's key fills the buy amount up to 8 digits and shows the order value.
  form->priceField()->setText("10.00");
  form->amountField()->setText("12345");
  Edit(form->amountField());
  vztest::Finger(keypad->keyButton()).Tap(QPointF(50, 25));
  EXPECT_EQ(form->amountField()->text(), "12345000");
  EXPECT_FALSE(form->needMoneyButton()->isHidden());

  // The code field switches to the letters ("123" at 2, 173) and back.
  Edit(form->stockCodeField());
  vztest::Finger(keypad->keyButton()).Tap(QPointF(50, 25));
  Settle();
  EXPECT_TRUE(keypad->isChangeKeyBoard());
  EXPECT_EQ(VZSoftKeyboard::shared().view()->layout(), VZSoftKeyboardLayout::Letters);
  EXPECT_EQ(keypad->keyButton()->title(VZControlState::Normal), "123");
  EXPECT_EQ(VZFrame(keypad->keyButton()), kTradeLetterKeyFrame);
  vztest::Finger(keypad->keyButton()).Tap(QPointF(30, 20));
  Settle();
  EXPECT_FALSE(keypad->isChangeKeyBoard());
  EXPECT_EQ(VZSoftKeyboard::shared().view()->layout(), VZSoftKeyboardLayout::NumberPad);
  EXPECT_EQ(keypad->keyButton()->imageName(), "ABC.png");

  // The hide button ends every edit.
  vztest::Finger(keypad->hideButton()).Tap(QPointF(30, 12));
  Settle();
  EXPECT_FALSE(form->stockCodeField()->isFirstResponder());
  EXPECT_FALSE(VZSoftKeyboard::shared().isShown());
  EXPECT_FALSE(keypad->isKeyShown());
}

// The number pad's fields never drop a point, whichever way it comes: the keyboard, the pad's own keys
// with the point key laid over them, or a paste.
TEST_F(OrderKeypadTest, ThePriceTakesThePointFromTheKeyboardThePadAndAPaste) {
  TradeAction* form = Show("TradeBuyPage", kPageTradeBuy);
  ASSERT_NE(form, nullptr);
  VZTextField* price = form->priceField();
  Edit(price);
  price->setText("");
  QTest::keyClicks(price, "1000.50");
  EXPECT_EQ(price->text(), "1000.50") << "the keyboard";
  price->setText("");
  for (const char* digit : {"1", "0", "0", "0"}) {
    for (const VZSoftKey& key : VZSoftKeysOf(VZSoftKeyboardLayout::NumberPad))
      if (key.text == digit) {
        vztest::Finger(VZSoftKeyboard::shared().view()).Tap(key.frame.center());
        break;
      }
  }
  vztest::Finger(form->keypad()->keyButton()).Tap(QPointF(50, 25));
  QTest::keyClicks(price, "50");
  EXPECT_EQ(price->text(), "1000.50") << "the pad and its point key";
  QGuiApplication::clipboard()->setText("1000.50");
  price->setText("");
  QTest::keyClick(price, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(price->text(), "1000.50") << "a paste";
}

// The price's step buttons step it without bringing up the pad, which would lie over them.
TEST_F(OrderKeypadTest, ThePriceStepsBringUpNoPad) {
  TradeAction* form = Show("TradeBuyPage", kPageTradeBuy);
  ASSERT_NE(form, nullptr);
  form->priceField()->setText("7.07");
  vztest::Finger(form->addPriceButton()).Tap(QPointF(15, 15));
  Settle();
  EXPECT_EQ(form->priceField()->text(), "7.08");
  EXPECT_FALSE(form->priceField()->isFirstResponder());
  EXPECT_NE(VZSoftKeyboard::shared().input(), form->priceField());
}

TEST_F(OrderKeypadTest, LengthLimitsOfTheCodeAndTheBuyAmount) {
  TradeAction* form = Show("TradeBuyPage", kPageTradeBuy);
  ASSERT_NE(form, nullptr);
  VZTextField* code = form->stockCodeField();
  Edit(code);
  code->setText("60000");
  form->stockNameLabel()->setText("浦发银行");
  form->upperCaption()->setText("涨停");
  QTest::keyClicks(code, "07");
  EXPECT_EQ(code->text(), "600000");
  // The change from five characters reset the name and the captions.
  EXPECT_EQ(form->stockNameLabel()->text(), "");
  EXPECT_EQ(form->upperCaption()->text(), "--");
  // A deletion at the sixth is allowed.
  QTest::keyClick(code, Qt::Key_Backspace);
  EXPECT_EQ(code->text(), "60000");

  VZTextField* amount = form->amountField();
  Edit(amount);
  amount->setText("1234567");
  QTest::keyClicks(amount, "89");
  EXPECT_EQ(amount->text(), "12345678");
  m_page->setParent(nullptr);
  m_page->release();
  m_page = nullptr;
  m_window.reset();

  TradeAction* sell = Show("TradeSellPage", kPageTradeSell);
  ASSERT_NE(sell, nullptr);
  Edit(sell->amountField());
  sell->amountField()->setText("12345678");
  QTest::keyClicks(sell->amountField(), "9");
  EXPECT_EQ(sell->amountField()->text(), "123456789");
  vztest::Finger(sell->keypad()->keyButton()).Tap(QPointF(50, 25));
  EXPECT_EQ(sell->amountField()->text(), "123456789000");
}

}  // namespace
