/*
 * Keeps a button's picture and its checked flag moving together on a tap, then runs the owner's
 * function.
 */
#include "pages/account/check_box.h"

#include "platform/ui/image_plus.h"

checkBox::checkBox(QWidget* parent) : VZButton(parent) {
  showPicture(kEmptyPicture);
  connect(this, &VZButton::clicked, this, &checkBox::checkBoxClick);
}

checkBox::checkBox(const QRectF& frame, QWidget* parent) : checkBox(parent) {
  setFrame(frame);
}

checkBox::~checkBox() {
  m_target = nullptr;
  m_function = nullptr;
}

void checkBox::setTarget(QObject* target, std::function<void()> function) {
  m_target = target;
  m_function = std::move(function);
}

void checkBox::showPicture(const char* name) {
  m_picture = QString::fromLatin1(name);
  setBackgroundImage(UIImagePlus::imageNamed(m_picture), VZControlState::Normal);
}

void checkBox::checkBoxClick() {
  // The flag turns before the function runs, so an owner that asks isCheck() there gets the new
  // state.
  m_bCheck = !m_bCheck;
  showPicture(m_bCheck ? kTickedPicture : kEmptyPicture);
  // m_target is tested only as a sign of life; the call itself goes through m_function.
  if (m_target && m_function) m_function();
}
