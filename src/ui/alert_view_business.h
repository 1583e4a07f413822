// The user messages that are not part of a page: tip alerts, the login prompt, the network-failure alert
// with a retry, the auto-closing toast and the rotate-the-device tip. One object for the run, the delegate
// of the alerts it makes, which also carries out what their buttons mean and records their dismissal as
// usage. showTip may be called from any thread (the alert is built on the main thread, later); the rest
// is main thread only.
#pragma once

#include <QObject>
#include <QRectF>
#include <QVariantMap>
#include <optional>

#include "platform/ui/alert_view.h"
#include "ui/tip_views.h"

// Alert ids whose buttons mean something.
inline constexpr int kVZAlertIdLoginPrompt = 101;
inline constexpr int kVZAlertIdNetworkFail = 103;
// Keys of a tip request.
inline constexpr const char* kVZTipKeyTitle = "title";
inline constexpr const char* kVZTipKeyText = "tipString";

class AlertViewBusiness : public QObject, public VZAlertViewDelegate {
  Q_OBJECT

 public:
  static constexpr int kLabelFontSize = ViewShortMessage::kLabelFontSize;
  // The toast sits this far down the application frame.
  static constexpr double kToastHeightRatio = 0.382;
  static constexpr double kToastExtraHeight = 60;
  static constexpr double kToastTextMargin = 10;
  static constexpr double kTimedToastSeconds = 1.5;

  // The shared object, made on first use (main thread).
  static AlertViewBusiness* getAlert();

  static void showTip(const QString& text);
  // A null title shows no title. A null text logs an assertion and shows nothing.
  static void showTip(const QString& text, const QString& title);
  static void popLoginSign();
  // Nothing for a null title or text; with a counting alert already on screen it reconnects at once.
  static void VZAlertNetWorkFail(const QString& title, const QString& text);

  // Null logs an assertion and shows nothing.
  void showTipArray(const QVariantMap* tip);
  void willPresentAlertView(VZAlertView* alertView) override;
  void didDismissWithButtonIndex(VZAlertView* alertView, int buttonIndex) override;
  void loginBusiness(int buttonIndex);
  void netWorkFail(int buttonIndex, VZAlertView* alertView);

  void ShowTipAutoClose(const QString& text);
  void ShowTipAutoCloseAtHeight(const QString& text, int y);
  void showRotateTipAutoClose();
  void tipClose();

  ViewShortMessage* viewShortMessage() const { return _viewShortMessage.get(); }
  RotateTipView* viewRotateTip() const { return _viewRotateTip.get(); }
  // The toast's frame for the text on a screen whose application frame is appFrame, its top at top or
  // at the standard place without one: centred, 5 points wider than the text each side.
  static QRectF toastFrame(const QRectF& appFrame, const QString& text, std::optional<double> top);

 private:
  // The application frame, turned for landscape pages on a landscape device; null without a current page.
  static QRectF screenRect();
  // The toast layer of the current page's window (the page itself without one); null without a page.
  static QWidget* tipHost();
  ViewShortMessage* toastFor(const QRectF& frame, const QString& text);
  void recordDismissal(int alertId, int buttonIndex);

  VZRef<ViewShortMessage> _viewShortMessage;
  VZRef<RotateTipView> _viewRotateTip;
  bool bTitle = true;
};
