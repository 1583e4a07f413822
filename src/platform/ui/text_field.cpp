#include "platform/ui/text_field.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include "platform/ui/alert_view.h"
#include "platform/ui/look.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/view.h"

namespace {

// What the keys of each pad type. The number pad takes the point too: the app lays its own point key over
// the pad's empty key, and a point dropped from the keyboard or a paste would turn 1000.50 into 100050. A
// field that takes no decimals refuses the point in its own checks, with a word.
bool PadHasKey(int keyboardType, QChar c) {
  switch (keyboardType) {
    case VZKeyboardTypeNumberPad:
    case VZKeyboardTypeDecimalPad:
      return c.isDigit() || c == '.';
    case VZKeyboardTypePhonePad:
      return c.isDigit() || QStringLiteral("+*#,;").contains(c);
    default:
      return true;
  }
}

// The span by which before and after differ, and what stands there in after.
VZTextRange DiffRange(const QString& before, const QString& after, QString* replacement) {
  int prefix = 0;
  const int shorter = std::min(before.size(), after.size());
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  int suffix = 0;
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  *replacement = after.mid(prefix, after.size() - prefix - suffix);
  return {prefix, int(before.size()) - prefix - suffix};
}

}  // namespace

VZTextField::VZTextField(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  setFont(vzlook::Font(vzlook::kFieldFontSize));
  QPalette palette = this->palette();
  palette.setColor(QPalette::PlaceholderText, vzlook::kPlaceholder);
  setPalette(palette);
  setTextMargins(6, 0, 6, 0);
}

int VZTextField::tag() const {
  return VZTag(this);
}

void VZTextField::setTag(int tag) {
  VZSetTag(this, tag);
}

void VZTextField::setSecureTextEntry(bool secure) {
  setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void VZTextField::setShowsSoftKeyboard(bool shows) {
  const bool changed = m_bShowsSoftKeyboard != shows;
  m_bShowsSoftKeyboard = shows;
  // The keyboard follows the focus from its first use on.
  if (shows) VZSoftKeyboard::shared();
  if (changed && hasFocus()) VZSoftKeyboard::shared().follow(this);
}

bool VZTextField::becomeFirstResponder() {
  // A field the code hands the keyboard lies in the key window on the phone; here a pop-up window may
  // have taken the activation, and the keys follow the application's focus.
  if (QWidget* window = this->window(); window && window->isVisible() && !window->isActiveWindow())
    window->activateWindow();
  if (m_bEditing) {
    // Still editing from before its window lost the keys, while another field took the focus meanwhile:
    // the keys come back here.
    if (!hasFocus() && isVisible()) setFocus(Qt::OtherFocusReason);
    return true;
  }
  QPointer<VZTextField> alive(this);
  if (m_delegate && !m_delegate->textFieldShouldBeginEditing(this)) return false;
  if (!alive) return false;
  m_bEditing = true;
  setFocus(Qt::OtherFocusReason);
  if (m_delegate) m_delegate->textFieldDidBeginEditing(this);
  if (!alive) return false;
  // The delegate may have set the keyboard type or asked for the keyboard only now.
  if (m_bShowsSoftKeyboard) VZSoftKeyboard::shared().follow(this);
  return m_bEditing;
}

bool VZTextField::resignFirstResponder() {
  if (!m_bEditing) return true;
  QPointer<VZTextField> alive(this);
  if (m_delegate && !m_delegate->textFieldShouldEndEditing(this)) return false;
  if (!alive) return true;
  endEditing();
  if (alive && hasFocus()) clearFocus();
  return true;
}

QString VZTextField::settle() {
  const QString settled = VZFieldKindSettled(m_kind, text().trimmed());
  // A number field shows its number alone; other kinds keep what was typed, blanks too.
  const bool number =
      m_kind == VZFieldKind::Shares || m_kind == VZFieldKind::Amount || m_kind == VZFieldKind::Price;
  if (number && settled != text()) setText(settled);
  return text().trimmed();
}

QString VZSettledText(QLineEdit* field) {
  if (auto* typed = qobject_cast<VZTextField*>(field)) return typed->settle();
  return field ? field->text().trimmed() : QString("");
}

void VZTextField::endEditing() {
  if (!m_bEditing) return;
  m_bEditing = false;
  settle();
  if (m_delegate) m_delegate->textFieldDidEndEditing(this);
}

void VZTextField::focusInEvent(QFocusEvent* event) {
  // The phone moves no focus along a chain: a field gets it by a tap or by the code that asks for it, never
  // because the widget that held it (an alert's button, a row that scrolled off) went away.
  if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
    clearFocus();
    return;
  }
  QLineEdit::focusInEvent(event);
  if (!m_bEditing && !becomeFirstResponder()) clearFocus();
}

void VZTextField::focusOutEvent(QFocusEvent* event) {
  const bool ends = event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
  // The form's edit-end steps read the number as it will be shown and sent.
  if (ends && m_bEditing) settle();
  QLineEdit::focusOutEvent(event);
  // The window lost the keyboard: the field stops editing whatever the delegate would answer.
  if (ends) endEditing();
}

void VZTextField::mousePressEvent(QMouseEvent* event) {
  if (!m_bEditing && !becomeFirstResponder()) {
    event->accept();
    return;
  }
  QLineEdit::mousePressEvent(event);
}

bool VZTextField::padTypes(const QString& text) const {
  return std::all_of(text.begin(), text.end(), [this](QChar c) { return PadHasKey(m_keyboardType, c); });
}

void VZTextField::setFieldKind(VZFieldKind kind) {
  m_kind = kind;
  if (kind != VZFieldKind::Unset && kind != VZFieldKind::Text) setKeyboardType(VZFieldKindKeyboardType(kind));
}

bool VZTextField::acceptsText(const QString& text, QString* refusal) const {
  QString word = VZFieldKindRefusal(m_kind, m_nPlaces, text);
  if (word.isEmpty() && limit() > 0 && text.size() > limit()) word = VZFieldKindLengthWord(m_kind, limit());
  if (refusal) *refusal = word;
  return word.isEmpty();
}

bool VZTextField::takesKeys() const {
  // A field on an alert itself (a binding alert's number) takes them.
  return !VZButtonPanel::coversKeysOf(this);
}

void VZTextField::refuse(const QString& word) {
  emit refused(word);
  // One word at a time: the keys typed meanwhile go nowhere.
  if (VZButtonPanel::coversKeysOf(this)) return;
  // The window layer keeps the shown alert and frees it once dismissed.
  auto* alert = new VZAlertView(QString(), word, nullptr, QStringLiteral("确定"));
  alert->setKeepsKeys(true);
  alert->show();
}

bool VZTextField::allowsChange(VZTextRange range, const QString& replacement, const QString& before) {
  if (!replacement.isEmpty()) {
    const int from = std::clamp(range.location, 0, int(before.size()));
    const int length = std::clamp(range.length, 0, int(before.size()) - from);
    QString word;
    if (!acceptsText(QString(before).replace(from, length, replacement), &word)) {
      refuse(word);
      return false;
    }
  }
  if (!padTypes(replacement)) return false;
  return !m_delegate || m_delegate->shouldChangeCharactersInRange(this, range, replacement);
}

bool VZTextField::typeText(const QString& typed) {
  if (typed.isEmpty() || isReadOnly() || !takesKeys()) return false;
  const VZTextRange range{int(text().size()), 0};
  if (!allowsChange(range, typed)) return false;
  setText(text() + typed);
  emit textEdited(text());
  return true;
}

VZTextRange VZTextField::rangeToReplace(bool backward) const {
  if (hasSelectedText()) return {selectionStart(), int(selectedText().size())};
  const int cursor = cursorPosition();
  if (backward) return cursor > 0 ? VZTextRange{cursor - 1, 1} : VZTextRange{0, 0};
  return {cursor, 0};
}

void VZTextField::keyPressEvent(QKeyEvent* event) {
  if (!takesKeys()) {
    event->accept();
    return;
  }
  if (!m_bEditing && !becomeFirstResponder()) return;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (m_delegate) m_delegate->textFieldShouldReturn(this);
    event->accept();
    return;
  }
  const bool plainTyping = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (plainTyping) {
    if (isReadOnly() || allowsChange(rangeToReplace(false), event->text())) QLineEdit::keyPressEvent(event);
    return;
  }
  if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier) {
    const VZTextRange range = rangeToReplace(true);
    if (range.length == 0 || allowsChange(range, QString())) QLineEdit::keyPressEvent(event);
    return;
  }
  // Anything else that edits (delete, paste, cut, undo): let it run, and take it back when vetoed.
  const QString before = text();
  const int cursor = cursorPosition();
  QLineEdit::keyPressEvent(event);
  if (text() == before) return;
  QString replacement;
  const VZTextRange range = DiffRange(before, text(), &replacement);
  if (!allowsChange(range, replacement, before)) {
    setText(before);
    setCursorPosition(cursor);
  }
}

void VZTextField::inputMethodEvent(QInputMethodEvent* event) {
  if (!takesKeys()) {
    event->accept();
    return;
  }
  if (!event->commitString().isEmpty() && !allowsChange(rangeToReplace(false), event->commitString())) {
    event->setCommitString(QString());
  }
  QLineEdit::inputMethodEvent(event);
}

void VZTextField::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (hasFrame()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(vzlook::kFieldBorder, 1));
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
}
