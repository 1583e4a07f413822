// The counting alert: an alert with an integer id the caller gives it, and a count, for the whole app, of
// the counting alerts shown and not yet freed. The user messages tell their alerts apart by the id and
// look at the count before they show another.
#pragma once

#include <atomic>

#include "platform/ui/alert_view.h"

// The counting alerts shown and not yet freed; 0 at start.
extern int g_nAlertViewCount;

class AlertViewEx : public VZAlertView {
  Q_OBJECT

 public:
  using VZAlertView::VZAlertView;
  // A shown alert takes itself off the count.
  ~AlertViewEx() override;

  static int getAlertViewCount();
  // Marks the alert as shown and counts it (once, however often it is shown), then shows it.
  void show() override;

  int alertId() const { return _alertId.load(); }
  void setAlertId(int alertId) { _alertId.store(alertId); }

 private:
  // The mark of a shown alert.
  static constexpr int kShownMark = 100;

  int _bShown = 0;
  std::atomic<int> _alertId{0};
};
