#include "pages/news/ui_view_ex.h"

bool UIViewEx::touchesBegan(const QPointF&) {
  // Taken, so that its end comes back here.
  return true;
}

bool UIViewEx::touchesEnded(const QPointF&) {
  VZSetHidden(this, true);
  return true;
}
