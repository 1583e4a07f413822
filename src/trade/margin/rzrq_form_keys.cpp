/*
 * Owns two buttons and moves them on and off the shared on-screen keyboard as the form's fields
 * edit. beginEditing records the field, asks for the number pad, follows the keyboard's showing
 * and places the keys; keyboardWillShow reads that record to decide on the "." key, so the record
 * has to be set first. Removal hangs on the keyboard's own hide notification, not on endEditing.
 */
#include "trade/margin/rzrq_form_keys.h"

#include <QWidget>

#include "platform/notification_center.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/view.h"
#include "trade/kit/trade_order_keypad.h"

namespace {

constexpr const char* kPointKey = "point.png";

}  // namespace

RZRQFormKeys::RZRQFormKeys(QObject* owner) : QObject(owner) {
  btnKeyBorad = new VZButton;
  btnKeyBorad->setObjectName(QStringLiteral("rzrqPointKey"));
  btnKeyBorad->setFrame(kRZRQPointKeyFrame);
  btnKeyBorad->hide();
  connect(btnKeyBorad, &VZButton::clicked, this, &RZRQFormKeys::btnKeyBoardClick);
  btnHideKeyBoard = VZMakeKeyboardHideKey("rzrqHideKey", kRZRQHideKeyFrame);
  connect(btnHideKeyBoard, &VZButton::clicked, this, &RZRQFormKeys::hideKeyBoard);
  // Observed for the object's whole life, unlike the showing, so the keys still come off when the
  // field has ended editing before the keyboard hides.
  VZNotificationCenter::Default().AddObserver(QString::fromLatin1(kVZKeyboardWillHideNotification), this,
                                              [this](const QString&, const QVariantMap&) {
                                                VZTakeKeyBack(btnKeyBorad);
                                                VZTakeKeyBack(btnHideKeyBoard);
                                              });
}

RZRQFormKeys::~RZRQFormKeys() {
  VZNotificationCenter::Default().RemoveObservers(this);
  // The buttons are made without a parent and may sit on the keyboard, so they are deleted here; a
  // QPointer already nulled makes the delete do nothing.
  delete btnKeyBorad.data();
  delete btnHideKeyBoard.data();
}

void RZRQFormKeys::setPointField(VZTextField* shownFor, VZTextField* typesInto) {
  m_pointShownFor = shownFor;
  m_pointTypesInto = typesInto;
}

void RZRQFormKeys::beginEditing(VZTextField* field) {
  if (!field) return;
  if (QWidget* window = field->window(); window && !window->isActiveWindow()) window->activateWindow();
  m_editing = field;
  field->setShowsSoftKeyboard(true);
  field->setKeyboardType(VZKeyboardTypeNumberPad);
  VZSoftKeyboard::shared();
  observeKeyboard(true);
  keyboardWillShow();
}

void RZRQFormKeys::endEditing(VZTextField* field) {
  if (field && field == m_editing) m_editing = nullptr;
  observeKeyboard(false);
}

void RZRQFormKeys::keyboardWillShow() {
  btnKeyBorad->setImageName(QString::fromLatin1(kPointKey));
  VZSoftKeyboardView* keyboard = VZSoftKeyboard::shared().view();
  if (!keyboard) return;
  VZSoftKeyboard::shared().carry(btnHideKeyBoard, kRZRQHideKeyFrame);
  // The null test matters: with no edited field and no point field set, two null pointers would
  // compare equal and the key would show.
  if (m_editing && m_editing == m_pointShownFor) {
    VZAddSubview(keyboard, btnKeyBorad);
    btnKeyBorad->setFrame(kRZRQPointKeyFrame);
    btnKeyBorad->show();
    btnKeyBorad->raise();
  } else {
    VZTakeKeyBack(btnKeyBorad);
  }
}

void RZRQFormKeys::btnKeyBoardClick() {
  if (m_pointTypesInto) m_pointTypesInto->typeText(QStringLiteral("."));
}

void RZRQFormKeys::hideKeyBoard() {
  for (const QPointer<VZTextField>& field : m_fields)
    if (field) field->resignFirstResponder();
}

void RZRQFormKeys::observeKeyboard(bool on) {
  VZFollowKeyboard(m_whileEditing, on, [this] { keyboardWillShow(); });
}
