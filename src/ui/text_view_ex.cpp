#include "ui/text_view_ex.h"

#include <QMouseEvent>
#include <QScrollBar>

UITextViewEx::UITextViewEx(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setFocusPolicy(Qt::NoFocus);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setContextMenuPolicy(Qt::NoContextMenu);
  viewport()->setCursor(Qt::ArrowCursor);
  setFrameShape(QFrame::NoFrame);
}

void UITextViewEx::mousePressEvent(QMouseEvent* event) {
  m_bDragging = true;
  m_lastY = event->position().y();
  event->accept();
}

void UITextViewEx::mouseMoveEvent(QMouseEvent* event) {
  if (!m_bDragging) return;
  const double y = event->position().y();
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(bar->value() + static_cast<int>(m_lastY - y));
  m_lastY = y;
  event->accept();
}

void UITextViewEx::mouseReleaseEvent(QMouseEvent* event) {
  m_bDragging = false;
  event->accept();
}
