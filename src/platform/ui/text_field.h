// VZTextField: a one-line text entry typed with the desktop keyboard in place of the phone's. Before any
// typed change lands the delegate may veto it (shouldChangeCharactersInRange, with the range replaced and
// the replacement); Return asks shouldReturn; becoming and leaving the first responder ask and tell the
// delegate. The keyboard type is a hint as on the phone, except that the number, decimal and phone pads
// only type what their keys hold (the number pad's with the point the app's key lays over it). Secure entry
// shows dots. A field may ask for the on-screen keyboard (soft_keyboard.h).
#pragma once

#include <QLineEdit>
#include <QString>

class VZTextField;

enum VZKeyboardType : int {
  VZKeyboardTypeDefault = 0,
  VZKeyboardTypeASCIICapable = 1,
  VZKeyboardTypeNumbersAndPunctuation = 2,
  VZKeyboardTypeURL = 3,
  VZKeyboardTypeNumberPad = 4,
  VZKeyboardTypePhonePad = 5,
  VZKeyboardTypeNamePhonePad = 6,
  VZKeyboardTypeEmailAddress = 7,
  VZKeyboardTypeDecimalPad = 8,
};

// The span of the text a change replaces, in UTF-16 units as the platform counts them.
struct VZTextRange {
  int location = 0;
  int length = 0;
};

// Every call has the platform's default answer.
class IVZTextFieldDelegate {
 public:
  virtual ~IVZTextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(VZTextField*) { return true; }
  virtual void textFieldDidBeginEditing(VZTextField*) {}
  virtual bool textFieldShouldEndEditing(VZTextField*) { return true; }
  virtual void textFieldDidEndEditing(VZTextField*) {}
  virtual bool shouldChangeCharactersInRange(VZTextField*, VZTextRange, const QString& /*replacement*/) {
    return true;
  }
  virtual bool textFieldShouldReturn(VZTextField*) { return true; }
};

class VZTextField : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(QString placeholder READ placeholderText WRITE setPlaceholderText)
  Q_PROPERTY(bool secureTextEntry READ isSecureTextEntry WRITE setSecureTextEntry)
  Q_PROPERTY(int keyboardType READ keyboardType WRITE setKeyboardType)
  Q_PROPERTY(bool showsSoftKeyboard READ showsSoftKeyboard WRITE setShowsSoftKeyboard)

 public:
  explicit VZTextField(QWidget* parent = nullptr);

  // The "tag" property any nib widget may carry.
  int tag() const;
  void setTag(int tag);
  // Borrowed; the delegate clears it before it goes.
  void setDelegate(IVZTextFieldDelegate* delegate) { m_delegate = delegate; }
  IVZTextFieldDelegate* delegate() const { return m_delegate; }
  bool isSecureTextEntry() const { return echoMode() == QLineEdit::Password; }
  void setSecureTextEntry(bool secure);
  int keyboardType() const { return m_keyboardType; }
  void setKeyboardType(int type) { m_keyboardType = type; }
  // Whether the on-screen keyboard comes up while the field has the focus; its layout follows the
  // keyboard type (the number pad for VZKeyboardTypeNumberPad, else the letters).
  bool showsSoftKeyboard() const { return m_bShowsSoftKeyboard; }
  void setShowsSoftKeyboard(bool shows);

  // Starts editing unless the delegate declines; true when the field is editing afterwards.
  virtual bool becomeFirstResponder();
  // Ends editing unless the delegate declines; true when the field is not editing afterwards.
  virtual bool resignFirstResponder();
  bool isFirstResponder() const { return m_bEditing; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Whether the pad of the keyboard type has keys for all of text.
  bool padTypes(const QString& text) const;
  bool allowsChange(VZTextRange range, const QString& replacement);
  VZTextRange rangeToReplace(bool backward) const;
  void endEditing();

  IVZTextFieldDelegate* m_delegate = nullptr;
  int m_keyboardType = VZKeyboardTypeDefault;
  bool m_bEditing = false;
  bool m_bShowsSoftKeyboard = false;
};
