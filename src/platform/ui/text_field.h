// VZTextField: a one-line text entry typed with the desktop keyboard in place of the phone's. Before any
// typed change lands the delegate may veto it (shouldChangeCharactersInRange, with the range replaced and
// the replacement); Return asks shouldReturn; becoming and leaving the first responder ask and tell the
// delegate. The keyboard type is a hint as on the phone, except that the number, decimal and phone pads
// only type what their keys hold (the number pad's with the point the app's key lays over it). Secure entry
// shows dots. A field may ask for the on-screen keyboard (soft_keyboard.h).
//
// Its kind (field_kind.h) filters every change before the delegate sees it, from the keyboard, a paste or a
// page's pad key (typeText): a refused change leaves the text as it was and the field says why, once, in an
// alert. While any alert shows, keys go to no field behind it.
#pragma once

#include <QLineEdit>
#include <QString>

#include "platform/ui/field_kind.h"

class QLineEdit;
class VZTextField;

// What a form sends of a field: a VZTextField's settled text, any other line's trimmed text, "" for none.
QString VZSettledText(QLineEdit* field);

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
  Q_PROPERTY(QString fieldKind READ fieldKindName WRITE setFieldKindName)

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

  // The kind sets the keyboard type of its pad (a text field keeps the one it has).
  VZFieldKind fieldKind() const { return m_kind; }
  void setFieldKind(VZFieldKind kind);
  QString fieldKindName() const { return VZFieldKindName(m_kind); }
  void setFieldKindName(const QString& name) { setFieldKind(VZFieldKindNamed(name)); }
  // A price field's places (its market's tick: three for funds and bonds).
  int places() const { return m_nPlaces; }
  void setPlaces(int places) { m_nPlaces = places; }
  // The characters the field takes at most: its kind's, unless the form keeps it to fewer (0: the kind's).
  int limit() const { return m_nLimit > 0 ? m_nLimit : VZFieldKindLength(m_kind); }
  void setLimit(int characters) { m_nLimit = characters; }
  // Whether the kind takes the text as the field's whole text (else the word is said in an alert).
  bool acceptsText(const QString& text, QString* refusal = nullptr) const;
  // A page's pad key: appends text as typing would (the kind and the delegate may refuse it, the field
  // says why); true when it went in.
  bool typeText(const QString& text);
  // The field's text as the number its kind reads, put in the field so that what it shows is what the form
  // sends (VZFieldKindSettled), trimmed. Editing's end settles it too.
  QString settle();
  // Whether keys reach the field now: not while an alert shows that the field is not in.
  bool takesKeys() const;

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
  // Whether the change of before (the text as it was) may land.
  bool allowsChange(VZTextRange range, const QString& replacement, const QString& before);
  bool allowsChange(VZTextRange range, const QString& replacement) {
    return allowsChange(range, replacement, text());
  }
  VZTextRange rangeToReplace(bool backward) const;
  void endEditing();
  void refuse(const QString& word);

  IVZTextFieldDelegate* m_delegate = nullptr;
  int m_keyboardType = VZKeyboardTypeDefault;
  bool m_bEditing = false;
  bool m_bShowsSoftKeyboard = false;
  VZFieldKind m_kind = VZFieldKind::Unset;
  int m_nPlaces = kVZPricePlaces;
  int m_nLimit = 0;

 signals:
  // The field refused a change and says why.
  void refused(const QString& word);
};
