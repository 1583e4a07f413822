/*
 * The mark left by the first show lets the destructor subtract only alerts that were counted.
 */
#include "ui/alert_view_ex.h"

int g_nAlertViewCount = 0;

AlertViewEx::~AlertViewEx() {
  if (_bShown == kShownMark) --g_nAlertViewCount;
}

int AlertViewEx::getAlertViewCount() {
  return g_nAlertViewCount;
}

void AlertViewEx::show() {
  if (_bShown != kShownMark) {
    _bShown = kShownMark;
    ++g_nAlertViewCount;
  }
  VZAlertView::show();
}
