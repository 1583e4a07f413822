// PopDialog shows a page or a component as a pop-up over the whole window: centred on a dimmed background
// on the main window's pop-up layer, grown open and shrunk closed in steps of 0.8 s, or at once, or inside
// a CustomAlertView (the system style). It keeps the process-wide list of open pop-ups, gives the shown
// view its appearance calls, and tells the tab bar's page a shown page covers that it disappeared and, at
// the close, once, that it is shown again.
//
// A dialog lives while it is open or its hide runs; it is freed on the next turn after that, so holders
// keep it as a QPointer. A dialog closed before or during its opening, or whose shown view is freed while
// shown, closes cleanly: calls stay balanced, and nothing touches the freed view. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

#include "ui/custom_alert_view.h"

class VZView;

inline constexpr const char* kVZPopDialogAnimationId = "pop_dlg_animation";
// Seconds of each step of an animated opening or closing.
inline constexpr double kVZPopDialogStepDuration = 0.8;
// The page cache's group of the pages pop-ups show.
inline constexpr int kVZPopDialogGroup = 1000;
// The warm-tips view asks for the dark background of its own showing through this public value.
inline constexpr const char* kVZPublicTipsBackgroundKey = "wenxinTipsBackgroundKey";
inline constexpr const char* kVZPublicTipsBackgroundValue = "wenxinTipsBackgroundValue";

class PopDialog : public QObject, public CustomizedAlertViewDelegate {
  Q_OBJECT
 public:
  // The show/hide states.
  enum State {
    kMade = 0,
    kShowRequested = 1,
    kOpeningFirst = 2,
    kOpeningSecond = 3,
    kOpen = 4,
    kClosingFirst = 5,
    kClosingSecond = 6,
    kClosingThird = 7,
    kClosed = 8,
  };

  // Each opener answers the new dialog (owned by the list of open pop-ups), or null.
  static PopDialog* openDlgWithView(QWidget* view, bool animate);
  static PopDialog* openSystemDlgWithView(QWidget* view);
  // The page of the frame's page cache under the pop-up group.
  static PopDialog* openDlgWithPageId(int pageId, bool animate);
  static PopDialog* openSystemDlgWithPageId(int pageId);
  // The nib's view lives only as long as its dialog.
  static void openDlgWithXib(const QString& nib, bool animate);
  // Closes the last opened pop-up; the number left open, 0 when none was open.
  static int closeLastDlgAnimate(bool animate);
  // Closes every open pop-up, the first opened first.
  static void closeDlgs();
  static void closeDlg(PopDialog* dialog, bool animate);
  static int getShowingCount();
  // The open pop-ups, first opened first.
  static QList<PopDialog*> openDialogs();
  // The shared background while it is on the window, else null.
  static QWidget* backgroundView();

  explicit PopDialog(QWidget* view);
  ~PopDialog() override;

  // Only the first show of a dialog does anything.
  void show(bool animate);
  void showSystemDialog();
  // A pop-up closes the way it was opened, whatever the flag says.
  void closeDlg(bool animate);

  QWidget* getShowingView() const { return m_showView; }
  bool isAnimating() const { return _bAnimateDoing; }
  int state() const { return _state; }
  void setState(int state) { _state = state; }
  // The container's frame in the state, centred in the background.
  QRectF getShowPosition(int state) const;
  static int getNextState(int state);
  CustomAlertView* customAlert() const { return _customAlert; }
  // The clipping container that holds the shown view while it is on the background.
  QWidget* containerView() const { return _contextBackView; }

  void CustomAlertViewDismiss(CustomAlertView* alert) override;

 protected:
  // The background's resizes (the window turned): an open pop-up stands centred in it again.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void startShowAnimate();
  void startHideAnimate();
  void switchAnimateToState(int state);
  void DidStopAnimations();
  void placeInContainer(const QRectF& containerFrame);
  // The end of every close: the view, the container and the background off the window, the covered page
  // shown again, the dialog out of the lists.
  void finishHide();
  void appearShownView();
  void disappearShownView();
  void coverTabPage();
  void uncoverTabPage();
  void onShownViewFreed();
  void leaveLists();
  bool isPage() const;

  QPointer<QWidget> m_showView;
  // Holds the reference the dialog took on a counted view.
  bool m_bRetained = false;
  QPointer<VZView> _contextBackView;
  QRectF _showViewRect;
  int _state = kMade;
  bool _needAnimate = false;
  bool _bAnimateDoing = false;
  bool _close = false;
  bool _hasShown = false;
  QPointer<CustomAlertView> _customAlert;
  // Stop calls of steps a later step or the close replaced are dropped.
  int m_nStepSerial = 0;
  bool m_bShownViewAppeared = false;
  QPointer<QWidget> m_coveredPage;
  bool m_bCovering = false;
};
