#include "platform/ui/button.h"

#include <QPainter>

#include "platform/ui/image_plus.h"

namespace {
const QColor kDefaultTitleColor(Qt::white);
}

VZButton::VZButton(QWidget* parent) : VZView(parent) {}

void VZButton::setTitle(const QString& title, VZControlState state) {
  look(state).title = title;
  look(state).hasTitle = true;
  update();
}

QString VZButton::title(VZControlState state) const {
  if (look(state).hasTitle) return look(state).title;
  return look(VZControlState::Normal).title;
}

void VZButton::setTitleColor(const QColor& color, VZControlState state) {
  look(state).color = color;
  update();
}

QColor VZButton::titleColor(VZControlState state) const {
  if (look(state).color.isValid()) return look(state).color;
  const QColor normal = look(VZControlState::Normal).color;
  return normal.isValid() ? normal : kDefaultTitleColor;
}

void VZButton::setBackgroundImage(const VZImage& image, VZControlState state) {
  look(state).background = image;
  update();
}

VZImage VZButton::backgroundImage(VZControlState state) const {
  if (!look(state).background.isNull()) return look(state).background;
  return look(VZControlState::Normal).background;
}

void VZButton::setImageName(const QString& name) {
  m_imageNames[0] = name;
  setBackgroundImage(UIImagePlus::stretchableImageNamed(name), VZControlState::Normal);
}

void VZButton::setHighlightedImageName(const QString& name) {
  m_imageNames[1] = name;
  setBackgroundImage(UIImagePlus::stretchableImageNamed(name), VZControlState::Highlighted);
}

void VZButton::setTitleFont(const QFont& font) {
  m_font = font;
  update();
}

void VZButton::setHighlighted(bool on) {
  if (m_bHighlighted == on) return;
  m_bHighlighted = on;
  update();
}

bool VZButton::touchesBegan(const QPointF&) {
  m_bTracking = true;
  setHighlighted(true);
  return true;
}

bool VZButton::touchesMoved(const QPointF& point) {
  if (!m_bTracking) return false;
  setHighlighted(rect().contains(point.toPoint()));
  return true;
}

bool VZButton::touchesEnded(const QPointF& point) {
  if (!m_bTracking) return false;
  m_bTracking = false;
  setHighlighted(false);
  if (rect().contains(point.toPoint())) emit clicked();
  return true;
}

void VZButton::paintEvent(QPaintEvent* event) {
  VZView::paintEvent(event);
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  backgroundImage(state()).draw(painter, QRectF(rect()));
  const QString text = currentTitle();
  if (text.isEmpty()) return;
  painter.setFont(m_font);
  painter.setPen(titleColor(state()));
  painter.drawText(QRectF(rect()) - m_titleInsets, int(m_titleAlignment), text);
}

void VZButton::setTitleAlignment(Qt::Alignment alignment) {
  m_titleAlignment = alignment;
  update();
}

void VZButton::setTitleEdgeInsets(const QMarginsF& insets) {
  m_titleInsets = insets;
  update();
}
