// The keeper of the forms around the keyboard on a real offscreen window: a form scrolled for its field
// scrolls back when the keyboard goes; a tap beside the fields ends the edit, a tap on a button or another
// field does not; the number pad gets a hide key, the letters none; a field under the keyboard is scrolled
// above it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "platform/ui/button.h"
#include "platform/ui/keyboard_scroll_keeper.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window_layers.h"
#include "support/qt_gui_app.h"
#include "support/touch.h"

namespace {

// A 320 x 480 window: a form scrolling 800 points of content, with a number field near its top, a
// letters field low in it and a button; a field without the keyboard outside it.
struct KeeperScene : ::testing::Test {
  QWidget window;
  VZWindowLayers layers{&window};
  QWidget* page = new QWidget(layers.layer(VZWindowLevel::Content));
  VZScrollView* form = new VZScrollView(page);
  VZTextField* digits = new VZTextField(form);
  VZTextField* letters = new VZTextField(form);
  VZButton* button = new VZButton(form);
  QLineEdit* plain = new QLineEdit(page);

  void SetUp() override {
    window.resize(320, 480);
    page->setGeometry(0, 0, 320, 480);
    form->setGeometry(0, 0, 320, 440);
    form->setContentSize(QSizeF(320, 800));
    digits->setGeometry(10, 40, 200, 30);
    digits->setKeyboardType(VZKeyboardTypeNumberPad);
    digits->setShowsSoftKeyboard(true);
    letters->setGeometry(10, 380, 200, 30);
    letters->setKeyboardType(VZKeyboardTypeASCIICapable);
    letters->setShowsSoftKeyboard(true);
    button->setFrame(QRectF(220, 40, 80, 30));
    plain->setGeometry(10, 445, 200, 30);
    VZViewAnimation::setAnimationsEnabled(false);
    plain->setFocus();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Settle();
  }
  void TearDown() override {
    plain->setFocus();
    Settle();
    VZViewAnimation::setAnimationsEnabled(true);
  }
  void Settle() {
    for (int turn = 0; turn < 6; ++turn) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  double KeyboardTop() const { return VZSoftKeyboard::shared().shownFrame().top(); }
};

TEST_F(KeeperScene, AFormScrolledForItsFieldScrollsBackWhenTheKeyboardGoes) {
  form->setContentOffset(QPointF(0, 30));
  digits->setFocus();
  Settle();
  ASSERT_TRUE(VZSoftKeyboard::shared().isShown());
  // The form scrolls on its own while typing; moving to another of its fields keeps the first note.
  form->setContentOffset(QPointF(0, 200));
  letters->setFocus();
  Settle();
  plain->setFocus();
  Settle();
  EXPECT_FALSE(VZSoftKeyboard::shared().isShown());
  EXPECT_EQ(form->contentOffset(), QPointF(0, 30));
  EXPECT_EQ(form->contentSize(), QSizeF(320, 800));
}

TEST_F(KeeperScene, ATapBesideTheFieldsEndsTheEditAndATapOnAButtonOrAFieldDoesNot) {
  digits->setFocus();
  Settle();
  vztest::Finger(button).Tap(QPointF(10, 10));
  Settle();
  EXPECT_TRUE(digits->hasFocus()) << "a button acts by itself";
  vztest::Finger(form).Drag(QPointF(150, 200), QPointF(150, 120));
  Settle();
  EXPECT_TRUE(digits->hasFocus()) << "a drag is no tap";
  vztest::Finger(form).Tap(QPointF(150, 150));
  Settle();
  EXPECT_FALSE(digits->hasFocus());
  EXPECT_FALSE(VZSoftKeyboard::shared().isShown());
}

TEST_F(KeeperScene, TheNumberPadGetsAHideKeyThatEndsTheEditAndTheLettersNone) {
  digits->setFocus();
  Settle();
  QWidget* key = VZKeyboardScrollKeeper::shared().hideKey();
  ASSERT_TRUE(key);
  EXPECT_TRUE(key->isVisible());
  EXPECT_LE(key->geometry().bottom(), KeyboardTop());
  vztest::Finger(key).Tap(QPointF(5, 5));
  Settle();
  EXPECT_FALSE(digits->hasFocus());
  EXPECT_FALSE(key->isVisible());

  letters->setFocus();
  Settle();
  EXPECT_FALSE(key->isVisible()) << "the letters have their return key";
}

TEST_F(KeeperScene, AFieldUnderTheKeyboardIsScrolledAboveIt) {
  letters->setFocus();
  Settle();
  ASSERT_TRUE(VZSoftKeyboard::shared().isShown());
  EXPECT_LE(letters->mapTo(&window, QPoint(0, letters->height())).y(), KeyboardTop() - 25);
  plain->setFocus();
  Settle();
  EXPECT_EQ(form->contentOffset(), QPointF(0, 0));
}

}  // namespace
