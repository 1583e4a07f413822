/*
 * Lays a check picture over a button's left edge and flips it on each click. The setter and the
 * click both end in showState, which picks the picture and asks for a repaint.
 */
#include "ui/check_box.h"

#include <QPainter>

#include <algorithm>

#include "platform/ui/image_plus.h"

namespace {

// The picture's side and the gap before the title.
constexpr double kPictureSide = 20;
constexpr double kTitleGap = 4;

}  // namespace

checkBox::checkBox(QWidget* parent) : checkBox(QRectF(), parent) {}

checkBox::checkBox(const QRectF& frame, QWidget* parent) : VZButton(parent) {
  if (!frame.isNull()) setFrame(frame);
  setTitleEdgeInsets(QMarginsF(kPictureSide + kTitleGap, 0, 0, 0));
  showState();
  connect(this, &VZButton::clicked, this, &checkBox::checkBoxClick);
}

void checkBox::setCurrentStatus(bool checked) {
  m_bIsCheck = checked;
  showState();
}

void checkBox::checkBoxClick() {
  m_bIsCheck = !m_bIsCheck;
  showState();
  // Called after the flip, so the callback finds the new state; setCurrentStatus does not call it.
  if (m_function) m_function();
}

void checkBox::showState() {
  m_picture = UIImagePlus::imageNamed(QLatin1String(m_bIsCheck ? kCheckBoxCheckedImage : kCheckBoxImage));
  update();
}

void checkBox::paintEvent(QPaintEvent* event) {
  VZButton::paintEvent(event);
  if (m_picture.isNull()) return;
  QPainter painter(this);
  // A button 30 high draws it 20 wide at y 5; one 16 high shrinks it to 16.
  const double side = std::min<double>(kPictureSide, height());
  m_picture.draw(painter, QRectF(0, (height() - side) / 2, side, side));
}
