// The code key pad: key sequences give the text and the reports its delegate sees, a refusal restores the
// old text unreported, prefixes go behind the typed text, the silent replacement, the command keys, and
// the set-up that disables OK whatever the nib said.
#include "pages/search/keyboard.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "kit/vz_trace.h"
#include "platform/ui/button.h"
#include "platform/ui/screen.h"
#include "support/qt_gui_app.h"

namespace {

class RecordingDelegate : public KeyboardDelegate {
 public:
  bool setSearchTextByKeyboard(const QString& text) override {
    reports << text;
    return refuseAfter < 0 || reports.size() <= refuseAfter;
  }
  void setOperateByKeyboard(int operation) override { operations.push_back(operation); }
  QStringList reports;
  std::vector<int> operations;
  int refuseAfter = -1;  // reports after this many are refused
};

// A pad made in code with every key, as its nib gives it.
class KeyPad {
 public:
  KeyPad() {
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    pad.setFrame(QRectF(0, 100, 320, 216));
    for (int digit = 0; digit < 10; ++digit) pad.setDigitButton(digit, new VZButton(&pad));
    pad.set_button_point(new VZButton(&pad));
    pad.set_button_cancal(new VZButton(&pad));
    pad.set_button_help(new VZButton(&pad));
    pad.set_button_hide(new VZButton(&pad));
    pad.set_button_systemkey(new VZButton(&pad));
    pad.set_button_ok(new VZButton(&pad));
    pad.setLeftTable(new VZTableView(&pad));
    pad.onFinishInflate();
    pad.setKeyboardHide(true);
    pad.initKeyboard();
  }
  // One character per key: digits, '.', '<' delete, 'C' clear, 'a'..'d' the prefix rows.
  void Type(const std::string& keys) {
    for (char key : keys) {
      if (key >= '0' && key <= '9') pad.pressButton(pad.digitButton(key - '0'));
      if (key == '.') pad.pressButton(pad._button_point());
      if (key == '<') pad.pressButton(pad._button_cancal());
      if (key == 'C') pad.pressButton(pad._button_help());
      if (key >= 'a' && key <= 'd') pad.didSelectRowAtIndexPath(pad.leftTable(), VZIndexPath{0, key - 'a'});
    }
  }
  Keyboard pad;
};

struct KeyCase {
  const char* name;
  std::string keys;
  QString text;
  QStringList reports;
  int refuseAfter = -1;
};

TEST(Keyboard, KeySequencesGiveTextAndReports) {
  const KeyCase cases[] = {
      {"digits then prefix go behind", "12a", "12600", {"1", "12", "12600"}},
      {"every prefix in order", "abcd", "60000002300", {"600", "60000", "60000002", "60000002300"}},
      {"point", "6.", "6.", {"6", "6."}},
      {"delete to empty and once more", "7<<", "", {"7", ""}},
      {"clear on empty reports again", "C", "", {""}},
      {"clear after digits", "60C", "", {"6", "60", ""}},
      {"refused after the second digit", "123", "1", {"1", "12", "13"}, 1},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeyPad keys;
    RecordingDelegate delegate;
    delegate.refuseAfter = c.refuseAfter;
    keys.pad.setKeyboardDelegate(&delegate);
    keys.Type(c.keys);
    EXPECT_EQ(keys.pad._keyboardText(), c.text);
    EXPECT_EQ(delegate.reports, c.reports);
    EXPECT_TRUE(delegate.operations.empty());
  }
}

TEST(Keyboard, DelegateSetWhileTextIsThereHearsItOnce) {
  KeyPad keys;
  RecordingDelegate first;
  keys.pad.setKeyboardDelegate(&first);
  EXPECT_TRUE(first.reports.isEmpty());  // empty text: no call
  keys.Type("a");
  RecordingDelegate second;
  keys.pad.setKeyboardDelegate(&second);
  EXPECT_EQ(second.reports, QStringList{"600"});
}

TEST(Keyboard, SilentReplacementThenAKey) {
  KeyPad keys;
  RecordingDelegate delegate;
  keys.pad.setKeyboardDelegate(&delegate);
  keys.pad.setTextNoObserver(QStringLiteral("pa"));
  EXPECT_EQ(keys.pad._keyboardText(), "pa");
  EXPECT_TRUE(delegate.reports.isEmpty());
  keys.Type("1");
  EXPECT_EQ(delegate.reports, QStringList{"pa1"});
}

TEST(Keyboard, CommandKeysReachTheDelegateAsCodes) {
  KeyPad keys;
  RecordingDelegate delegate;
  keys.pad.setKeyboardDelegate(&delegate);
  keys.pad.pressButton(keys.pad._button_hide());
  keys.pad.pressButton(keys.pad._button_systemkey());
  keys.pad.pressButton(keys.pad._button_ok());
  EXPECT_EQ(delegate.operations, (std::vector<int>{1, 2, 4}));
  EXPECT_TRUE(delegate.reports.isEmpty());
  // A stranger is logged and ignored.
  const int logged = VZTraceAssertionCount();
  VZButton stranger;
  keys.pad.pressButton(&stranger);
  EXPECT_EQ(VZTraceAssertionCount(), logged + 1);
  EXPECT_EQ(keys.pad._keyboardText(), "");
  // A delegate without the calls keeps every change.
  KeyboardDelegate silent;
  keys.pad.setKeyboardDelegate(&silent);
  keys.Type("60");
  EXPECT_EQ(keys.pad._keyboardText(), "60");
}

TEST(Keyboard, SetUpDisablesOkAndSitsAtTheBottom) {
  KeyPad keys;
  EXPECT_FALSE(keys.pad._button_ok()->isEnabled());
  keys.pad._button_ok()->setEnabled(true);
  keys.pad.initKeyboard();
  EXPECT_FALSE(keys.pad._button_ok()->isEnabled());
  EXPECT_EQ(keys.pad.frame(), QRectF(0, 480 - 216, 320, 216));
  EXPECT_EQ(keys.pad.tableData(), (QStringList{"600", "00", "002", "300"}));
  EXPECT_EQ(keys.pad.numberOfRowsInSection(keys.pad.leftTable(), 0), 4);
  EXPECT_EQ(keys.pad.description(), "tolvakeyboard");
  // A tap outside the list appends nothing.
  keys.pad.didSelectRowAtIndexPath(keys.pad.leftTable(), VZIndexPath{0, 4});
  EXPECT_EQ(keys.pad._keyboardText(), "");
}

}  // namespace
