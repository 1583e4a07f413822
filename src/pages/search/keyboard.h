// Keyboard: the code key pad of the stock search page: ten digits, a point, delete, clear, and three
// command keys (hide, system keyboard, OK), with a short list of code prefixes on its left that a tap
// appends behind the typed text. It keeps the text itself and reports every assignment of it to its
// delegate, which may refuse it (the old text comes back unreported); the command keys reach the
// delegate as operation codes. It sends no requests. The owner places it in its nib, hides it, calls
// initKeyboard once and then setKeyboardDelegate.
#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "ui/comp_view.h"

// The command keys' operation codes.
constexpr int kVZKeyboardOperateHide = 1;
constexpr int kVZKeyboardOperateSystemKeyboard = 2;
constexpr int kVZKeyboardOperateOk = 4;

inline constexpr const char* kVZKeyboardDescription = "tolvakeyboard";
inline constexpr const char* kVZKeyboardKeyPicture = "keyboard_num_two.png";
inline constexpr const char* kVZKeyboardKeyPressedPicture = "keyboard_num_one.png";
inline constexpr const char* kVZKeyboardSplitLinePicture = "keyboard_splitline.png";
inline constexpr const char* kVZKeyboardPrefixCellId = "CellIdentify";
constexpr double kVZKeyboardPrefixRowHeight = 39.0;

// Both calls are optional: a delegate that does not override one keeps every change and drops the code.
class KeyboardDelegate {
 public:
  virtual ~KeyboardDelegate() = default;
  // False makes the key pad restore the text it had before.
  virtual bool setSearchTextByKeyboard(const QString& /*text*/) { return true; }
  virtual void setOperateByKeyboard(int /*operation*/) {}
};

class Keyboard : public CompView,
                 public IVZNibAwaking,
                 public IVZTableViewDataSource,
                 public IVZTableViewDelegate {
  Q_OBJECT
 public:
  explicit Keyboard(QWidget* parent = nullptr);
  Keyboard(VZNibDecoding, QWidget* parent);
  ~Keyboard() override;

  // Takes the keys and the prefix list by their object names and wires every key to pressButton.
  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;

  // One-time set-up: empty text, bottom of the screen, the prefixes, the two keys' pictures, OK disabled.
  Keyboard* initKeyboard();
  // Borrowed. Reports a text that is not empty once (its answer ignored).
  void setKeyboardDelegate(KeyboardDelegate* delegate);
  KeyboardDelegate* keyboardDelegate() const { return _delegate; }
  void setKeyboardHide(bool hide);

  void addText(const QString& text);
  void delText();
  // Replaces the text without reporting it.
  void setTextNoObserver(const QString& text);
  void setOperate(int operation);
  // The action of every key; a sender that is no key is logged and ignored.
  void pressButton(QObject* sender);

  const QString& _keyboardText() const { return m_text; }
  // Every assignment is reported, also one of an equal text.
  void set_keyboardText(const QString& text);
  int _keyboardOperate() const { return m_operate; }
  void set_keyboardOperate(int operate) { m_operate = operate; }
  QString description() const { return kVZKeyboardDescription; }

  VZButton* digitButton(int digit) const {
    return digit >= 0 && digit < 10 ? _button_digits[digit] : nullptr;
  }
  VZButton* _button_point() const { return m_point; }
  VZButton* _button_cancal() const { return m_delete; }
  VZButton* _button_help() const { return m_clear; }
  VZButton* _button_hide() const { return m_hide; }
  VZButton* _button_systemkey() const { return m_systemKey; }
  VZButton* _button_ok() const { return m_ok; }
  void setDigitButton(int digit, VZButton* button);
  void set_button_point(VZButton* button) { m_point = button; }
  void set_button_cancal(VZButton* button) { m_delete = button; }
  void set_button_help(VZButton* button) { m_clear = button; }
  void set_button_hide(VZButton* button) { m_hide = button; }
  void set_button_systemkey(VZButton* button) { m_systemKey = button; }
  void set_button_ok(VZButton* button) { m_ok = button; }
  VZTableView* leftTable() const { return m_leftTable; }
  void setLeftTable(VZTableView* table);
  const QStringList& tableData() const { return m_tableData; }
  void setTableData(const QStringList& data) { m_tableData = data; }
  bool isObserving() const { return _isInit; }
  // The pad's size in its nib, for which its keys are laid out; at another size (the turned window's
  // wide and low pad) every key keeps its share of the pad.
  QSize nibSize() const { return m_nibSize; }

  // The prefix list.
  int numberOfRowsInSection(VZTableView*, int) override { return m_tableData.size(); }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override {
    return kVZKeyboardPrefixRowHeight;
  }
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Wire(VZButton* button);
  void TextAssigned(const QString& oldText, const QString& newText);

  QPointer<VZButton> _button_digits[10];
  QPointer<VZButton> m_point;
  QPointer<VZButton> m_delete;
  QPointer<VZButton> m_clear;
  QPointer<VZButton> m_hide;
  QPointer<VZButton> m_systemKey;
  QPointer<VZButton> m_ok;
  QPointer<VZTableView> m_leftTable;
  QStringList m_tableData;
  // The keys and the prefix list where the nib put them.
  QList<QPair<QPointer<QWidget>, QRect>> m_nibFrames;
  QSize m_nibSize;
  QString m_text;
  KeyboardDelegate* _delegate = nullptr;
  int m_operate = 0;
  bool _isInit = false;
};
