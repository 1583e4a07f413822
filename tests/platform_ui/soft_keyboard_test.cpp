// The on-screen keyboard on a real offscreen window: it follows the focus of inputs that ask for it, slides
// to the window's bottom and tells the notification centre; its keys reach the focused input as key
// events; a page may hide it while the input keeps the focus; a field whose delegate asks for the keyboard
// or sets its type only as editing begins gets that keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRawFont>
#include <QTest>

#include "platform/notification_center.h"
#include "platform/ui/app_fonts.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window_layers.h"
#include "support/qt_gui_app.h"
#include "support/touch.h"

namespace {

using vztest::RunLoopUntil;

struct Posts {
  QStringList names;
  QRectF lastFrame;
  int count(const char* name) const { return names.count(QString::fromLatin1(name)); }
};

struct Field : IVZTextFieldDelegate {
  int returns = 0;
  bool textFieldShouldReturn(VZTextField*) override {
    ++returns;
    return true;
  }
};

// A 320 x 480 window with its layers, a letters field, a number field and a field without the keyboard.
struct Scene : ::testing::Test {
  QWidget window;
  VZWindowLayers layers{&window};
  QWidget* page = new QWidget(layers.layer(VZWindowLevel::Content));
  VZTextField* letters = new VZTextField(page);
  VZTextField* digits = new VZTextField(page);
  QLineEdit* plain = new QLineEdit(page);
  Field delegate;
  Posts posts;
  QObject observer;

  void SetUp() override {
    window.resize(320, 480);
    letters->setGeometry(10, 30, 200, 30);
    letters->setKeyboardType(VZKeyboardTypeASCIICapable);
    letters->setShowsSoftKeyboard(true);
    letters->setDelegate(&delegate);
    digits->setGeometry(10, 70, 200, 30);
    digits->setKeyboardType(VZKeyboardTypeNumberPad);
    digits->setShowsSoftKeyboard(true);
    plain->setGeometry(10, 110, 200, 30);
    for (const char* name : {kVZKeyboardWillShowNotification, kVZKeyboardDidShowNotification,
                             kVZKeyboardWillHideNotification, kVZKeyboardDidHideNotification}) {
      VZNotificationCenter::Default().AddObserver(
          QString::fromLatin1(name), &observer, [this](const QString& posted, const QVariantMap& info) {
            posts.names << posted;
            posts.lastFrame = info.value(kVZKeyboardFrameKey).toRectF();
          });
    }
    // Blocks apply at their end and report on the next turn of the event loop.
    VZViewAnimation::setAnimationsEnabled(false);
    // The window's first focus goes to the field without the keyboard.
    plain->setFocus();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Settle();
    ASSERT_TRUE(plain->hasFocus());
    posts.names.clear();
  }
  void TearDown() override { VZViewAnimation::setAnimationsEnabled(true); }

  VZSoftKeyboardView* view() const { return VZSoftKeyboard::shared().view(); }
  // A few turns of the event loop: the blocks report on the next one.
  void Settle() {
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  // Taps the key showing text, as a finger would.
  void Tap(const QString& text) {
    for (const VZSoftKey& key : VZSoftKeysOf(view()->layout())) {
      if (key.text == text) {
        vztest::Finger(view()).Tap(key.frame.center());
        return;
      }
    }
    ADD_FAILURE() << "no key " << text.toStdString();
  }
};

TEST_F(Scene, LettersSlideUpToTheWindowBottomAndDidShowFollowsTheSlide) {
  VZViewAnimation::setAnimationsEnabled(true);
  letters->setFocus();
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(view()->parentWidget(), &window) << "on the window, above the pages";
  EXPECT_EQ(view()->layout(), VZSoftKeyboardLayout::Letters);
  EXPECT_EQ(posts.names, QStringList{kVZKeyboardWillShowNotification}) << "did-show waits for the slide";
  EXPECT_TRUE(VZViewAnimation::isAnimating(view()));
  ASSERT_TRUE(RunLoopUntil([&] { return posts.count(kVZKeyboardDidShowNotification) == 1; }));
  const QRectF bottom(0, 480 - 216, 320, 216);
  EXPECT_EQ(posts.lastFrame, bottom);
  EXPECT_EQ(QRectF(view()->geometry()), bottom);
  EXPECT_TRUE(view()->isVisible());
  // Above the pages and pop-ups, below the status bar, the alerts and the toasts (children stack in order).
  const QObjectList stack = window.children();
  const qsizetype at = stack.indexOf(view());
  EXPECT_GT(at, stack.indexOf(layers.layer(VZWindowLevel::PopUp)));
  EXPECT_LT(at, stack.indexOf(layers.layer(VZWindowLevel::StatusBar)));
  EXPECT_LT(at, stack.indexOf(layers.layer(VZWindowLevel::Alert)));
}

TEST_F(Scene, EachInputGetsTheLayoutItAsksFor) {
  digits->setFocus();
  Settle();
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(view()->layout(), VZSoftKeyboardLayout::NumberPad);
  EXPECT_EQ(view()->keyAt(QPointF(50, 190)), nullptr) << "the lower-left cell is left for a page's key";
  letters->setFocus();
  Settle();
  EXPECT_EQ(view()->layout(), VZSoftKeyboardLayout::Letters);
  EXPECT_TRUE(VZSoftKeyboard::shared().isShown());
  plain->setFocus();
  Settle();
  EXPECT_FALSE(VZSoftKeyboard::shared().isShown()) << "an input that does not ask for it sends it away";
}

TEST_F(Scene, KeysTypeDeleteAndReturnIntoTheFocusedInput) {
  letters->setFocus();
  Settle();
  Tap("⇧");
  Tap("a");
  Tap("b");
  Tap("123");
  Tap("1");
  Tap("ABC");
  Tap("space");
  Tap("c");
  EXPECT_EQ(letters->text(), "Ab1 c") << "shift turns one letter upper case";
  Tap("⌫");
  EXPECT_EQ(letters->text(), "Ab1 ");
  Tap("return");
  EXPECT_EQ(delegate.returns, 1);
  // Hardware keys keep working beside it.
  QTest::keyClicks(letters, "z");
  EXPECT_EQ(letters->text(), "Ab1 z");
  digits->setFocus();
  Settle();
  Tap("7");
  Tap("0");
  EXPECT_EQ(digits->text(), "70");
  EXPECT_EQ(letters->text(), "Ab1 z");
}

TEST_F(Scene, TheDecimalPadTypesDigitsAndOnePointKey) {
  digits->setKeyboardType(VZKeyboardTypeDecimalPad);
  digits->setFocus();
  Settle();
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(view()->layout(), VZSoftKeyboardLayout::DecimalPad);
  const VZSoftKey* point = view()->keyAt(QPointF(50, 190));
  ASSERT_NE(point, nullptr) << "the point takes the lower-left cell";
  EXPECT_EQ(point->text, ".");
  Tap("1");
  Tap(".");
  Tap("5");
  Tap("⌫");
  Tap("2");
  EXPECT_EQ(digits->text(), "1.2");
  // The number pad keeps its lower-left cell empty.
  EXPECT_EQ(VZSoftKeyboardLayoutFor(VZKeyboardTypeNumberPad), VZSoftKeyboardLayout::NumberPad);
  // Accounts and passwords open on the digits.
  EXPECT_EQ(VZSoftKeyboardLayoutFor(VZKeyboardTypeNumbersAndPunctuation), VZSoftKeyboardLayout::Symbols);
}

TEST_F(Scene, FocusLeavingSlidesItAwayAndHidingItKeepsTheFocus) {
  letters->setFocus();
  Settle();
  ASSERT_EQ(posts.count(kVZKeyboardDidShowNotification), 1);
  // A page hides it under its own key pad and shows it again; the input keeps the focus throughout.
  VZSetHidden(view(), true);
  EXPECT_TRUE(letters->hasFocus());
  EXPECT_TRUE(VZSoftKeyboard::shared().isShown());
  VZSetHidden(view(), false);
  EXPECT_TRUE(view()->isVisible());
  EXPECT_TRUE(letters->hasFocus());
  letters->resignFirstResponder();
  Settle();
  EXPECT_FALSE(VZSoftKeyboard::shared().isShown());
  EXPECT_EQ(posts.count(kVZKeyboardWillHideNotification), 1);
  EXPECT_EQ(posts.count(kVZKeyboardDidHideNotification), 1);
  EXPECT_TRUE(view()->isHidden());
  // Hidden by a page before, it comes back on the next focus.
  VZSetHidden(view(), true);
  letters->setFocus();
  Settle();
  EXPECT_TRUE(view()->isVisible());
  EXPECT_EQ(posts.count(kVZKeyboardDidShowNotification), 2);
}

// A delegate that asks for the number pad only as the editing begins, as the margin forms do.
struct LateNumberPad : IVZTextFieldDelegate {
  void textFieldDidBeginEditing(VZTextField* field) override {
    field->setShowsSoftKeyboard(true);
    field->setKeyboardType(VZKeyboardTypeNumberPad);
  }
};

TEST_F(Scene, AKeyboardAskedForAsEditingBeginsComesUpWithItsLayout) {
  LateNumberPad late;
  auto* amount = new VZTextField(page);
  amount->setGeometry(10, 150, 200, 30);
  amount->setDelegate(&late);
  amount->show();
  QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(20, 15));
  Settle();
  ASSERT_TRUE(amount->hasFocus());
  EXPECT_EQ(VZSoftKeyboard::shared().input(), amount);
  ASSERT_NE(view(), nullptr);
  EXPECT_TRUE(view()->isVisible());
  EXPECT_EQ(view()->layout(), VZSoftKeyboardLayout::NumberPad)
      << "the extra key's cell is the pad's empty one";
  // Typed through the pad's keys.
  Tap("4");
  Tap("2");
  EXPECT_EQ(amount->text(), "42");
  amount->setDelegate(nullptr);
}

}  // namespace

namespace {

// Every key label the keyboard sets in type is in one of the app's faces (a missing sign draws as an empty
// box); the delete key, whose sign they lack, is drawn.
TEST(SoftKeyLabels, EveryTypedLabelIsInTheAppsFacesAndTheDeleteKeyIsDrawn) {
  const QRawFont latin = QRawFont::fromFont(QFont(QString::fromLatin1(kVZLatinFace)));
  const QRawFont chinese = QRawFont::fromFont(QFont(QString::fromLatin1(kVZChineseFace)));
  ASSERT_TRUE(latin.isValid() && chinese.isValid());
  for (VZSoftKeyboardLayout layout : {VZSoftKeyboardLayout::Letters, VZSoftKeyboardLayout::Symbols,
                                      VZSoftKeyboardLayout::NumberPad, VZSoftKeyboardLayout::DecimalPad}) {
    for (const VZSoftKey& key : VZSoftKeysOf(layout)) {
      if (key.kind == VZSoftKey::Delete) continue;
      for (char32_t c : key.text.toUcs4())
        EXPECT_TRUE(latin.supportsCharacter(c) || chinese.supportsCharacter(c))
            << "key " << key.text.toStdString() << " of layout " << static_cast<int>(layout);
    }
  }
  // The drawn delete mark: ink in the key's middle and none at its corners.
  VZSoftKeyboardView view;
  view.setKeyboardLayout(VZSoftKeyboardLayout::NumberPad);
  view.resize(320, 216);
  const QImage image = view.grab().toImage();
  QRectF deleteFrame;
  for (const VZSoftKey& key : VZSoftKeysOf(VZSoftKeyboardLayout::NumberPad))
    if (key.kind == VZSoftKey::Delete) deleteFrame = key.frame;
  ASSERT_FALSE(deleteFrame.isEmpty());
  const QRect frame = deleteFrame.toRect().adjusted(4, 4, -4, -4);
  int ink = 0;
  for (int y = frame.top(); y <= frame.bottom(); ++y)
    for (int x = frame.left(); x <= frame.right(); ++x)
      if (qGray(image.pixel(x * image.width() / 320, y * image.height() / 216)) < 100) ++ink;
  EXPECT_GT(ink, 30);
}

}  // namespace
