/*
 * Checks amounts as they are typed and keeps two extra keys in step with the field being edited. A
 * form reports the starting field to beginEditing, which records it with its role, picks the
 * keyboard type and places the keys through keyboardWillShow. The role and _bChangeKeyBoard
 * together decide the extra key's picture and what its tap does. Leaving the field, closing the
 * keyboard or showing the page again resets this state.
 */
#include "trade/bank/dyh_transfer_keys.h"

#include <QTimer>
#include <QWidget>

#include "platform/notification_center.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/view.h"
#include "trade/kit/trade_order_keypad.h"

namespace {

constexpr const char* kPointKey = "point.png";
constexpr const char* kLettersKey = "ABC.png";
constexpr double kFieldTop = 100;
constexpr double kContentGrowth = 100;
constexpr double kContentNeed = 200;

}  // namespace

// A trailing point passes, so "12." can stand while its decimals are still to come; ".5" and
// "1.2.3" are refused. Comparing with '0' to '9' also refuses signs, spaces and digits of other
// scripts.
bool VZDYHCheckFormat(const QString& text) {
  bool point = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('.')) {
      if (i == 0 || point) return false;
      point = true;
    } else if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
      return false;
    }
  }
  return true;
}

// Judges the text as it would stand with the replacement put in at the range's location. A "."
// typed into "123456789012" at 10 gives "1234567890.12", 13 characters with two decimals, and
// passes; at 9 it gives "123456789.012" and fails on three decimals.
bool VZDYHAmountChangeAllowed(const QString& current, VZTextRange range, const QString& replacement) {
  if (range.length == 1) return true;
  const int at = std::clamp(range.location, 0, int(current.size()));
  const QString candidate = current.left(at) + replacement + current.mid(at);
  const qsizetype point = candidate.indexOf(QLatin1Char('.'));
  if (candidate.size() > (point >= 0 ? kDYHAmountMaxWithPoint : kDYHAmountMaxDigits)) return false;
  if (!VZDYHCheckFormat(candidate)) return false;
  return point < 0 || candidate.size() - point - 1 <= kDYHAmountDecimals;
}

void VZDYHScrollToField(VZScrollView* form, QWidget* field) {
  // Only a field the form shows (a row not laid in the table has no place to scroll to).
  if (!form || !field || !form->isAncestorOf(field)) return;
  // mapTo gives the place within the visible form; adding the scrolled distance makes it a place
  // in the content. Seen at 250 with an offset of 80, y is 330: content 480 high falls short of
  // 530 and grows to 580, and the form scrolls to 230.
  const double y = field->mapTo(form, QPoint(0, 0)).y() + form->contentOffset().y();
  QSizeF content = form->contentSize();
  if (content.height() < y + kContentNeed) {
    content.setHeight(content.height() + kContentGrowth);
    form->setContentSize(content);
  }
  // A field near the top stays where it is: the content never moves down past its top.
  form->setContentOffset(QPointF(0, std::max(0.0, y - kFieldTop)), true);
}

DYHTransferKeys::DYHTransferKeys(QObject* owner) : QObject(owner) {
  // The key starts without a parent and is later laid on the keyboard's view. Should it be deleted
  // there, the QPointer turns null and the destructor deletes nothing.
  _btnKeyBorad = new VZButton;
  _btnKeyBorad->setObjectName(QStringLiteral("dyhKeypadKey"));
  _btnKeyBorad->setFrame(kDYHKeyFrame);
  _btnKeyBorad->hide();
  connect(_btnKeyBorad, &VZButton::clicked, this, &DYHTransferKeys::btnKeyBoardClick);
  _btnHideKeyBoard = VZMakeKeyboardHideKey("dyhKeypadHide", kDYHHideKeyFrame);
  connect(_btnHideKeyBoard, &VZButton::clicked, this, &DYHTransferKeys::closeKeyboard);
  // The keyboard going takes the keys with it; the next edit places them again.
  m_nWillHide = VZNotificationCenter::Default().AddObserver(
      QString::fromLatin1(kVZKeyboardWillHideNotification), this, [this](const QString&, const QVariantMap&) {
        _isKeyShown = false;
        takeButtonsBack();
      });
}

DYHTransferKeys::~DYHTransferKeys() {
  // The observer's lambda uses this object, so it is removed before the keys go.
  VZNotificationCenter::Default().RemoveObservers(this);
  delete _btnKeyBorad.data();
  delete _btnHideKeyBoard.data();
}

QString DYHTransferKeys::keyPicture() const {
  if (m_role == TransferKeyRole::Amount) return QString::fromLatin1(kPointKey);
  if (m_role == TransferKeyRole::FundPassword && !_bChangeKeyBoard) return QString::fromLatin1(kLettersKey);
  return QString();
}

void DYHTransferKeys::beginEditing(VZTextField* field, TransferKeyRole role, int cellType) {
  if (!field) return;
  // The tapped field lies in the key window on the phone; here a pop-up may have left it inactive.
  if (QWidget* window = field->window(); window && !window->isActiveWindow()) window->activateWindow();
  m_editing = field;
  m_role = role;
  _cellType = cellType;
  field->setShowsSoftKeyboard(true);
  field->setKeyboardType(VZKeyboardTypeNumberPad);
  if (role == TransferKeyRole::FundPassword) {
    field->setKeyboardType(_bChangeKeyBoard ? VZKeyboardTypeDefault : VZKeyboardTypeNumberPad);
  } else {
    // Editing another kind of field ends the choice of letters, so the fund password opens on the
    // number pad next time.
    _bChangeKeyBoard = false;
  }
  VZSoftKeyboard::shared();
  if (!_isKeyShown) observeKeyboard(true);
  // Called directly as well as by the observer, because the picture and the placing depend on the
  // role just set, even when the keyboard is already up.
  keyboardWillShow();
  _btnKeyBorad->setImageName(_isKeyShown ? keyPicture() : QString());
  if (_btnKeyBorad->parentWidget()) {
    _btnKeyBorad->show();
    _btnKeyBorad->raise();
  }
}

void DYHTransferKeys::keyboardWillShow() {
  _btnKeyBorad->setImageName(keyPicture());
  VZSoftKeyboardView* keyboard = VZSoftKeyboard::shared().view();
  if (!keyboard) return;
  const bool letters = m_role == TransferKeyRole::FundPassword && _bChangeKeyBoard;
  if (!letters) {
    VZAddSubview(keyboard, _btnKeyBorad);
    _btnKeyBorad->setFrame(kDYHKeyFrame);
    _btnKeyBorad->show();
    _btnKeyBorad->raise();
  }
  _isKeyShown = true;
  VZSoftKeyboard::shared().carry(_btnHideKeyBoard, kDYHHideKeyFrame);
}

void DYHTransferKeys::btnKeyBoardClick() {
  VZTextField* field = m_editing;
  if (!field) return;
  if (m_role == TransferKeyRole::Amount) {
    // Typed as the customer would type it, through the amount rules.
    const VZTextRange range{
        field->hasSelectedText() ? int(field->selectionStart()) : int(field->cursorPosition()),
        int(field->selectedText().size())};
    const QString point(QLatin1Char('.'));
    if (!m_rule || m_rule(field, range, point)) field->insert(point);
    return;
  }
  if (m_role != TransferKeyRole::FundPassword) return;
  // Set before editing restarts, so a beginEditing call made on the way back in picks the full
  // keyboard rather than the number pad.
  _bChangeKeyBoard = true;
  _isKeyShown = false;
  // Its own tap is what asks: the key leaves the keyboard after the tap has ended.
  QTimer::singleShot(0, this, [this] {
    if (_btnKeyBorad) {
      _btnKeyBorad->hide();
      _btnKeyBorad->setParent(nullptr);
    }
  });
  field->resignFirstResponder();
  field->setKeyboardType(VZKeyboardTypeDefault);
  field->becomeFirstResponder();
}

void DYHTransferKeys::closeKeyboard() {
  if (m_fields)
    for (VZTextField* field : m_fields())
      if (field) field->resignFirstResponder();
  _bChangeKeyBoard = false;
  _isKeyShown = false;
}

void DYHTransferKeys::resetForAppearance() {
  _isKeyShown = false;
  _bChangeKeyBoard = false;
}

void DYHTransferKeys::observeKeyboard(bool on) {
  VZFollowKeyboard(m_whileEditing, on, [this] { keyboardWillShow(); });
}

void DYHTransferKeys::takeButtonsBack() {
  for (VZButton* button : {_btnKeyBorad.data(), _btnHideKeyBoard.data()}) VZTakeKeyBack(button);
}
