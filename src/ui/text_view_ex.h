// UITextViewEx: a text view that never becomes the first responder: it shows a text and scrolls it (by
// dragging or the wheel) but offers no keyboard focus, cursor, selection or editing.
#pragma once

#include <QTextEdit>

class UITextViewEx : public QTextEdit {
  Q_OBJECT

 public:
  explicit UITextViewEx(QWidget* parent = nullptr);

  bool canBecomeFirstResponder() const { return false; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool m_bDragging = false;
  double m_lastY = 0;
};
