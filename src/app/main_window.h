// The app's one window. Besides holding the views it hands queued app events to the main thread, sees
// every input event first (page-action time stamp, usage statistics, fast horizontal swipes, the K-line
// pinch lock), debounces rotations into landscape and portrait pages, reacts to the app becoming active or
// resigning, and fetches the platform advert switch at most every 30 minutes.
#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/notification_center.h"

class QByteArray;
class QEvent;
class VZWindowLayers;

// A point in window points, fractions cut off.
struct tagPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// One touch of an input event as the window sees it.
struct VZTouch {
  enum Phase { Began, Moved, Stationary, Ended, Cancelled };
  Phase phase = Began;
  tagPoint location;
  // The view the touch went down on.
  QWidget* view = nullptr;
  int tapCount = 1;
};

// The one gesture record of the window.
struct QX_GESTURE {
  int32_t m_direction = 0;
  int32_t m_state = 0;  // 0 idle, 1 tracking a touch that went down
  tagPoint m_ptDown;
  tagPoint m_ptMove;
  tagPoint m_ptUp;
  int32_t m_bFinish = 0;
  int32_t m_pointCount = 0;

  void ReInit();
};

// Gesture codes handed to the UI framework.
constexpr int kVZGestureNone = 0;
constexpr int kVZGestureSwipeLeft = 3;
constexpr int kVZGestureSwipeRight = 4;

// Device orientations, as the pages know them.
enum VZDeviceOrientation : int {
  VZDeviceOrientationUnknown = 0,
  VZDeviceOrientationPortrait = 1,
  VZDeviceOrientationPortraitUpsideDown = 2,
  VZDeviceOrientationLandscapeLeft = 3,
  VZDeviceOrientationLandscapeRight = 4,
  VZDeviceOrientationFaceUp = 5,
  VZDeviceOrientationFaceDown = 6,
};

// A text read as a yes/no the way the platform reads one: after blanks, a sign and zeros, it starts with
// Y, y, T, t or a digit 1 to 9.
bool VZReadsAsTrue(const QString& text);

// Names of the app-wide notifications the window observes (posted by the application delegate and by
// the window's own resize handling).
extern const char kVZNotifyDidBecomeActive[];
extern const char kVZNotifyWillResignActive[];
extern const char kVZNotifyOrientationDidChange[];
extern const char kVZNotifyMemoryWarning[];

// Set true on a widget that lays itself out for the turned window (a search bar's field, a form or list
// made for both shapes): a page holding one may turn, trading page or form.
inline constexpr const char* kVZTurnsWithWindowProperty = "vzTurnsWithWindow";

class VZUIWindow : public QWidget {
 public:
  // The window's frame for a main screen of that height: 320 by 568 points on tall screens, else 320 by
  // 480.
  static QRect FrameForScreenHeight(double screenHeight);

  explicit VZUIWindow(const QRect& frame);
  ~VZUIWindow() override;

  // Fields to their initial values; starts observing memory warnings.
  void initVZWindow();
  // On: observe orientation changes, becoming active and resigning; off: stop observing them.
  void signNotify(bool on);
  void applicationDidReceiveMemoryWarning();

  // Any thread: has the main thread run appSelfEventInvoke later, never waiting.
  void appSelfEventPost();
  // Main thread: the application frame handles and deletes every queued event.
  void appSelfEventInvoke();

  // Every input event of the application passes here (an event filter on the application).
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The touches of one input event in this window, in the order the event lists them: the usage
  // statistics, the K-line pinch lock and the swipe steps (touch events, and the left mouse button as one
  // finger).
  void sendTouches(const std::vector<VZTouch>& touches);

  // The gesture steps of one touch, in window points (also used by tests).
  void GestureTouchBegan(tagPoint location);
  void GestureTouchMoved(tagPoint location);
  void GestureTouchEnded();
  const QX_GESTURE& gesture() const { return m_gesture; }
  // 4 for a fast swipe to the right, 3 to the left, else 0.
  static int getGestureByPoint(const QX_GESTURE& gesture);

  void applicationBecomActive();
  void applicationWillResign();
  void showNetWorkTip();
  void activeEdge();
  // Worker thread: fetches the platform advert switch into the user defaults. Touches no window state.
  static void requestMarked();
  // Stores what the advert-switch answer says under "admobState"; nothing for an answer that is not a
  // JSON object with "admob".
  static void StoreAdvertSwitch(const QByteArray& answer);

  // Turns the device (Ctrl+R in the window does it too). The window stands for the screen as the
  // interface uses it: it swaps its width and height unless the page in front is upright and may not
  // turn (the home screens), which the platform keeps upright until a page that may comes to the
  // front; the resize hands the turn on as an orientation change.
  void turnDevice();
  // The window turns whatever the page in front (the page tool's landscape start, before its page).
  void turnWindow();
  // A page came to the front: a wide window under a page that may not turn stands upright again, and an
  // upright one turns wide for a page that may while the device is held wide. The page the window turned
  // under is let be, unless anyPage (the page tool's page, opened in the turn).
  void frontPageChanged(bool anyPage = false);
  // The wide window under a page whose fixed layout it cuts stands upright again, for good for that page.
  void checkWideFit();
  // Whether the page may be shown in the wide window: not the home screens, nor the trading pages and the
  // forms in front (laid down the upright window) unless they hold a widget that turns with the window.
  static bool PageMayTurn(int pageId);
  // Whether the page is the upright form of a page with a wide form of its own (2205 of 2215).
  static bool HasWideForm(int pageId);
  // Ctrl+R, the turn key.
  static bool IsTurnKey(QEvent* event);

  // The device turned (here: the window changed between upright and wide).
  void orientationDidChange(int orientation);
  void DoOrientationChange();
  // The orientation the window's shape gives.
  int deviceOrientation() const { return m_nDeviceOrientation; }
  void setDeviceOrientation(int orientation) { m_nDeviceOrientation = orientation; }
  void setAnimating(int animating) { m_bAnimating = animating; }

  // Where the debounce schedules its re-checks (a one-shot timer on the main loop unless a test replaces
  // it).
  using RecheckScheduler = std::function<void(int ms, std::function<void()> recheck)>;
  void SetRecheckScheduler(RecheckScheduler scheduler);

  // The root view controller's view: it fills the window below the 20-point status bar strip.
  void setRootView(QWidget* view);
  QWidget* rootView() const { return m_rootView.data(); }
  // The window's layers: content, modal views, pop-ups, the status bar strip, alerts and toasts.
  VZWindowLayers* layers() const { return m_pLayers; }
  bool isStatusBarHidden() const;
  void setStatusBarHidden(bool hidden);

  // The view the last hit test found.
  QWidget* hitView() const { return m_hitView.data(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void collectUserBehavior(const std::vector<VZTouch>& touches, int curPageid);
  void LockPageScrollForKLine(const std::vector<VZTouch>& touches);
  QWidget* HitTest(tagPoint location);
  void ScheduleRecheck(int ms, int orientation);

  bool m_bTransitioning = false;
  QX_GESTURE m_gesture;
  // Seconds of the kit's clock, microseconds kept; 0 until the first touch.
  int64_t m_nGestureStartMicros = 0;
  // Kit-clock microseconds when the app last became active / the last rotation was handed on; 0 none.
  int64_t m_nActiveMicros = 0;
  int64_t m_nOrientationMicros = 0;
  int m_bAnimating = 0;
  QPointer<QWidget> m_hitView;
  QPointer<QWidget> m_rootView;
  VZWindowLayers* m_pLayers = nullptr;
  int m_nDeviceOrientation = VZDeviceOrientationPortrait;
  bool m_bFrontCheckQueued = false;
  bool m_bFitCheckQueued = false;
  // The device is held wide (the turn key's last turn), whatever the interface's shape.
  bool m_bHeldWide = false;
  int m_nLastFrontPage = -1;
  bool m_bFilterInstalled = false;
  RecheckScheduler m_recheck;
  // The view each touch went down on, by touch id.
  std::map<int, QPointer<QWidget>> m_touchViews;
  // For the window's whole life, from initVZWindow.
  VZObservations m_memoryWarning{this};
  // Rotation and becoming active or inactive, while signNotify has them on.
  VZObservations m_appNotices{this};
};

// The main window, made and released by the entry object; null outside that time.
extern VZUIWindow* g_vzWindow;
