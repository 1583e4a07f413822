/*
 * Keeps one picture and paints it over what the base view paints, fitted to the bounds at each
 * paint; a null picture adds nothing.
 */
#include "platform/ui/image_view.h"

#include <QPainter>

#include "platform/ui/image_plus.h"

VZImageView::VZImageView(QWidget* parent) : VZView(parent) {}

VZImageView::VZImageView(const VZImage& image, QWidget* parent) : VZView(parent), m_image(image) {
  setFrame(QRectF(QPointF(0, 0), image.size()));
}

void VZImageView::setImage(const VZImage& image) {
  m_image = image;
  update();
}

// The name is kept even when no picture is found, and a later setImage does not change it.
void VZImageView::setImageName(const QString& name) {
  m_imageName = name;
  setImage(UIImagePlus::imageNamed(name));
}

void VZImageView::paintEvent(QPaintEvent* event) {
  VZView::paintEvent(event);
  if (m_image.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  m_image.draw(painter, QRectF(rect()));
}
