// The text field: typed changes reach the delegate with the range they replace and land only when it
// agrees; Return asks the delegate; editing begins and ends with the delegate's say; the number pads
// type only their keys; a nib can hold the field with its settings.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/ui/nib.h"
#include "platform/ui/text_field.h"
#include "support/qt_gui_app.h"
#include "support/test_paths.h"

namespace {

class RecordingFieldDelegate : public IVZTextFieldDelegate {
 public:
  QStringList calls;
  QString refused;
  bool mayBegin = true;
  bool resignOnReturn = true;

  bool textFieldShouldBeginEditing(VZTextField*) override {
    calls << "shouldBegin";
    return mayBegin;
  }
  void textFieldDidBeginEditing(VZTextField*) override { calls << "didBegin"; }
  void textFieldDidEndEditing(VZTextField*) override { calls << "didEnd"; }
  bool shouldChangeCharactersInRange(VZTextField*, VZTextRange range, const QString& text) override {
    calls << QString("change %1,%2 '%3'").arg(range.location).arg(range.length).arg(text);
    return refused.isEmpty() || !text.contains(refused);
  }
  bool textFieldShouldReturn(VZTextField* field) override {
    calls << "return";
    if (resignOnReturn) field->resignFirstResponder();
    return true;
  }
};

class TextFieldTest : public ::testing::Test {
 protected:
  TextFieldTest() {
    m_field.setDelegate(&m_delegate);
    m_field.resize(200, 31);
  }
  RecordingFieldDelegate m_delegate;
  VZTextField m_field;
};

TEST_F(TextFieldTest, TypedChangesLandOnlyWhenTheDelegateAgrees) {
  m_delegate.refused = "x";
  ASSERT_TRUE(m_field.becomeFirstResponder());
  QTest::keyClicks(&m_field, "abxc");
  EXPECT_EQ(m_field.text(), "abc");
  QTest::keyClick(&m_field, Qt::Key_Backspace);
  m_field.setSelection(0, 1);
  QTest::keyClicks(&m_field, "x");
  QTest::keyClicks(&m_field, "Z");
  m_field.setCursorPosition(0);
  QTest::keyClick(&m_field, Qt::Key_Delete);
  EXPECT_EQ(m_field.text(), "b");
  EXPECT_EQ(m_delegate.calls, (QStringList{"shouldBegin", "didBegin", "change 0,0 'a'", "change 1,0 'b'",
                                           "change 2,0 'x'", "change 2,0 'c'", "change 2,1 ''",
                                           "change 0,1 'x'", "change 0,1 'Z'", "change 0,1 ''"}));
  // The program's own text is no typed change.
  m_delegate.calls.clear();
  m_field.setText("preset");
  EXPECT_TRUE(m_delegate.calls.isEmpty());
}

TEST_F(TextFieldTest, ReturnAsksTheDelegateWhichEndsTheEditing) {
  m_field.becomeFirstResponder();
  QTest::keyClicks(&m_field, "12");
  m_delegate.calls.clear();
  QTest::keyClick(&m_field, Qt::Key_Return);
  EXPECT_EQ(m_delegate.calls, (QStringList{"return", "didEnd"}));
  EXPECT_FALSE(m_field.isFirstResponder());
  EXPECT_EQ(m_field.text(), "12");
}

TEST_F(TextFieldTest, AFieldTheDelegateKeepsFromEditingTakesNoTyping) {
  m_delegate.mayBegin = false;
  EXPECT_FALSE(m_field.becomeFirstResponder());
  QTest::keyClicks(&m_field, "ab");
  EXPECT_EQ(m_field.text(), "");
  EXPECT_FALSE(m_field.isFirstResponder());
  EXPECT_EQ(m_delegate.calls, (QStringList{"shouldBegin", "shouldBegin", "shouldBegin"}));
}

TEST_F(TextFieldTest, NumberPadsTypeOnlyTheirKeys) {
  struct Case {
    int keyboard;
    const char* typed;
    const char* text;
  };
  const Case cases[] = {{VZKeyboardTypeNumberPad, "1a.2", "1.2"},
                        {VZKeyboardTypeDecimalPad, "1a.2", "1.2"},
                        {VZKeyboardTypePhonePad, "+86a1", "+861"},
                        {VZKeyboardTypeDefault, "1a.2", "1a.2"}};
  for (const Case& c : cases) {
    m_field.setText("");
    m_field.setKeyboardType(c.keyboard);
    QTest::keyClicks(&m_field, c.typed);
    EXPECT_EQ(m_field.text(), c.text) << c.keyboard;
  }
}

TEST_F(TextFieldTest, SecureEntryShowsDotsAndKeepsTheText) {
  m_field.setSecureTextEntry(true);
  QTest::keyClicks(&m_field, "pw");
  EXPECT_EQ(m_field.text(), "pw");
  EXPECT_NE(m_field.displayText(), "pw");
  EXPECT_TRUE(m_field.isSecureTextEntry());
}

TEST(TextFieldNibTest, ANibHoldsTextFieldsWithTheirSettings) {
  auto nib = VZNib::Load(QString(vztest::SourceDir()) + "/tests/fixtures/ui/fields.ui");
  ASSERT_TRUE(nib);
  auto* password = nib->Find<VZTextField>("password");
  ASSERT_TRUE(password);
  EXPECT_TRUE(password->isSecureTextEntry());
  EXPECT_EQ(password->keyboardType(), VZKeyboardTypeNumberPad);
  EXPECT_EQ(password->placeholderText(), "交易密码");
  EXPECT_EQ(password->tag(), 2);
  EXPECT_EQ(password->geometry(), QRect(10, 60, 300, 31));
  auto* account = nib->Find<VZTextField>("account");
  ASSERT_TRUE(account);
  EXPECT_FALSE(account->isSecureTextEntry());
}

}  // namespace
