#include "app/main_window.h"

#include "platform/network_access.h"
#include "platform/ui/screen.h"
#include "platform/ui/window_layers.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QResizeEvent>
#include <QSet>
#include <QTimer>
#include <QTouchEvent>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "app/app_frame.h"
#include "app/app_globals.h"
#include "app/application_calls.h"
#include "app/local_url_config.h"
#include "app/os_info.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/comm_manager.h"
#include "config/config_upcalls.h"
#include "config/node_manager.h"
#include "config/node_model.h"
#include "config/page_ids.h"
#include "config/page_speed.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/smart_buffer.h"
#include "kit/vz_event.h"
#include "kit/vz_string.h"
#include "kit/vz_thread.h"
#include "kit/vz_time.h"
#include "platform/notification_center.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/text_field.h"
#include "platform/user_defaults.h"
#include "services/collect_user_behavior.h"
#include "services/ui_services.h"

VZUIWindow* g_vzWindow = nullptr;

const char kVZNotifyDidBecomeActive[] = "VZApplicationDidBecomeActive";
const char kVZNotifyWillResignActive[] = "VZApplicationWillResignActive";
const char kVZNotifyOrientationDidChange[] = "VZDeviceOrientationDidChange";
const char kVZNotifyMemoryWarning[] = "VZApplicationDidReceiveMemoryWarning";

namespace {

constexpr int kWindowWidth = 320;
constexpr int kWindowHeight = 480;
// A swipe: more than 100 points across, less than 10 down, within 0.2 s of the touch-down.
constexpr int kSwipeMinDx = 100;
constexpr int kSwipeMaxHalfDy = 5;
constexpr int64_t kSwipeMaxMicros = 200000;
// Rotations: at most one per second, none within a second of becoming active.
constexpr int64_t kRotationQuietMicros = 1000000;
constexpr int kRecheckLongMs = 1000;
constexpr int kRecheckShortMs = 500;
// The no-network tip comes this long after an activity without network.
constexpr int kMainWindowNetWorkTipDelayMs = 3000;
// The advert switch is fetched at most this often.
constexpr qint64 kAdvertSwitchEverySeconds = 1800;
constexpr int kAdvertSwitchTimeoutMs = 30000;

constexpr int kMainWindowEventTypeAppState = 1;
constexpr int kEventIdResigned = 2;
constexpr int kEventIdActive = 3;
constexpr int kStringNoNetwork = 240;
constexpr int kBehaviorRotation = 6;

constexpr char kMainWindowKeyFirstUseApp[] = "FirstUseApp";
constexpr char kKeyMarkedUpdateDate[] = "markedUpdateDate";
constexpr char kKeyAdmobState[] = "admobState";
constexpr char kKeyModalViewFocus[] = "ModalViewFocus";
constexpr char kRecordLandscape[] = "bSettingLandscape";
constexpr char kKeyPlatformAdSwitch[] = "PlatformAdSwitch";

// The window that receives notices; guarded so a post from a worker never meets a window being destroyed.
std::mutex g_postMutex;
VZUIWindow* g_postTarget = nullptr;

void PostToWindow() {
  std::lock_guard<std::mutex> lock(g_postMutex);
  if (g_postTarget) g_postTarget->appSelfEventPost();
}

int64_t NowMicros() {
  const VZTimeNow now = VZClockNow();
  return now.m_nSeconds * 1000000 + now.m_nMicroseconds;
}

tagPoint ToPoint(const QPointF& p) {
  tagPoint point;
  point.x = static_cast<int32_t>(p.x());
  point.y = static_cast<int32_t>(p.y());
  return point;
}

CVZString16 ToString16(const QString& text) {
  CVZString16 out;
  CopyNSStringToVZString(text, out);
  return out;
}

// The start event and the resign event go straight to the frame, built here and dropped after.
void HandAppStateEvent(int id) {
  CVZAppFrame* frame = VZGetAppFrame();
  if (!frame) return;
  CVZEvent event;
  event.SetEventType(kMainWindowEventTypeAppState);
  event.SetEventId(id);
  frame->HandleEvent(&event);
}

CCollectUserBehavior* ActiveCollector() {
  CVZAppFrame* frame = VZGetAppFrame();
  CCollectUserBehavior* collector = frame ? frame->GetCollectUserBehavior() : nullptr;
  return collector && collector->GetOnOff() ? collector : nullptr;
}

bool IsHasNetWork() {
  return QX_Middle_Public_Proxy::IsHasNetWork() != 0;
}

bool IsLaunchedByApplicationCalls() {
  return ApplicationCallsManager::sharedInstance()->isLaunchedByApplicationCalls();
}

QString AdvertSwitchUrlText() {
  return LocalURLConfig::sharedInstance()->getLocalURLStringByKey(kKeyPlatformAdSwitch).value_or(QString());
}

}  // namespace

bool VZReadsAsTrue(const QString& text) {
  int i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  while (i < text.size() && text[i] == '0') ++i;
  if (i >= text.size()) return false;
  const QChar c = text[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

void QX_GESTURE::ReInit() {
  m_direction = 0;
  m_state = 0;
  m_ptDown = {-1, -1};
  m_ptMove = {-1, -1};
  m_ptUp = {-1, -1};
  m_bFinish = 0;
  m_pointCount = 0;
}

QRect VZUIWindow::FrameForScreenHeight(double screenHeight) {
  if (std::fabs(screenHeight - kVZTallScreenHeight) < DBL_EPSILON)
    return QRect(0, 0, kWindowWidth, static_cast<int>(kVZTallScreenHeight));
  return QRect(0, 0, kWindowWidth, kWindowHeight);
}

VZUIWindow::VZUIWindow(const QRect& frame) : QWidget(nullptr) {
  setGeometry(frame);
  m_pLayers = new VZWindowLayers(this);
  m_recheck = [this](int ms, std::function<void()> recheck) {
    QTimer::singleShot(ms, this, std::move(recheck));
  };
}

VZUIWindow::~VZUIWindow() {
  {
    std::lock_guard<std::mutex> lock(g_postMutex);
    if (g_postTarget == this) {
      g_postTarget = nullptr;
      VZSetNoticePostHook(nullptr);
    }
  }
  if (m_bFilterInstalled && QCoreApplication::instance())
    QCoreApplication::instance()->removeEventFilter(this);
}

void VZUIWindow::initVZWindow() {
  m_bTransitioning = false;
  m_gesture = QX_GESTURE();
  m_nGestureStartMicros = 0;
  m_nActiveMicros = 0;
  m_nOrientationMicros = 0;
  m_bAnimating = 0;
  if (!m_memoryWarning.isObserving(kVZNotifyMemoryWarning)) {
    m_memoryWarning.observe(kVZNotifyMemoryWarning, [this](const QString&, const QVariantMap&) {
      applicationDidReceiveMemoryWarning();
    });
  }
  if (!m_bFilterInstalled && QCoreApplication::instance()) {
    QCoreApplication::instance()->installEventFilter(this);
    m_bFilterInstalled = true;
  }
  std::lock_guard<std::mutex> lock(g_postMutex);
  g_postTarget = this;
  VZSetNoticePostHook(&PostToWindow);
}

void VZUIWindow::signNotify(bool on) {
  m_appNotices.clear();
  if (!on) return;
  m_appNotices.observe(kVZNotifyOrientationDidChange, [this](const QString&, const QVariantMap& info) {
    orientationDidChange(info.value("orientation").toInt());
  });
  m_appNotices.observe(kVZNotifyDidBecomeActive,
                       [this](const QString&, const QVariantMap&) { applicationBecomActive(); });
  m_appNotices.observe(kVZNotifyWillResignActive,
                       [this](const QString&, const QVariantMap&) { applicationWillResign(); });
}

void VZUIWindow::applicationDidReceiveMemoryWarning() {
  QX_UI_Public_Proxy::DoSomethingForMemoryWarning();
}

// ---- Event hand-off

void VZUIWindow::appSelfEventPost() {
  // Queued even on the main thread, so an event is never handled inside the code that posted it.
  QMetaObject::invokeMethod(
      this, [this] { appSelfEventInvoke(); }, Qt::QueuedConnection);
}

void VZUIWindow::appSelfEventInvoke() {
  if (CVZAppFrame* frame = VZGetAppFrame()) frame->ReceiveUserMsg();
}

// ---- Event dispatch

bool VZUIWindow::eventFilter(QObject* watched, QEvent* event) {
  // Input reaches the window's platform window once, before it is spread over the views.
  QWindow* handle = windowHandle();
  if (!handle || watched != handle) return false;
  std::vector<VZTouch> touches;
  bool input = false;
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
      input = true;
      auto* touch = static_cast<QTouchEvent*>(event);
      for (const QEventPoint& point : touch->points()) {
        VZTouch t;
        t.location = ToPoint(point.scenePosition());
        switch (point.state()) {
          case QEventPoint::Pressed:
            t.phase = VZTouch::Began;
            break;
          case QEventPoint::Updated:
            t.phase = VZTouch::Moved;
            break;
          case QEventPoint::Released:
            t.phase = event->type() == QEvent::TouchCancel ? VZTouch::Cancelled : VZTouch::Ended;
            break;
          default:
            t.phase = event->type() == QEvent::TouchCancel ? VZTouch::Cancelled : VZTouch::Stationary;
            break;
        }
        if (t.phase == VZTouch::Began) m_touchViews[point.id()] = HitTest(t.location);
        t.view = m_touchViews[point.id()].data();
        if (t.phase == VZTouch::Ended || t.phase == VZTouch::Cancelled) m_touchViews.erase(point.id());
        touches.push_back(t);
      }
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
      input = true;
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Touches the platform turned into mouse events were seen as touches already.
      if (mouse->source() != Qt::MouseEventNotSynthesized) break;
      const bool left = mouse->button() == Qt::LeftButton || (mouse->buttons() & Qt::LeftButton);
      if (!left) break;
      constexpr int kMouseTouchId = -1;
      VZTouch t;
      t.location = ToPoint(mouse->scenePosition());
      if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        t.phase = VZTouch::Began;
        t.tapCount = event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
        m_touchViews[kMouseTouchId] = HitTest(t.location);
      } else if (event->type() == QEvent::MouseMove) {
        t.phase = VZTouch::Moved;
      } else {
        t.phase = VZTouch::Ended;
      }
      t.view = m_touchViews[kMouseTouchId].data();
      if (t.phase == VZTouch::Ended) m_touchViews.erase(kMouseTouchId);
      touches.push_back(t);
      break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
      input = true;
      break;
    default:
      break;
  }
  if (!input) return false;
  if (IsTurnKey(event)) {
    if (event->type() == QEvent::KeyPress) turnDevice();
    return true;
  }
  // The page action starts with the user's input unless a page switch stamped it already.
  if (g_hasGotopage == 0) g_actionTime = CVZTime().GetCurrentLocalTime();
  if (!touches.empty()) sendTouches(touches);
  return false;
}

bool VZUIWindow::IsTurnKey(QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  return key->key() == Qt::Key_R && (key->modifiers() & Qt::ControlModifier);
}

void VZUIWindow::turnDevice() {
  // The desktop stands in for the hand that turns the phone; a page that may not turn keeps the
  // interface upright while the device is held wide, and the next page that may turns it.
  if (width() > height()) {
    m_bHeldWide = false;
    resize(height(), width());
    return;
  }
  m_bHeldWide = !m_bHeldWide;
  if (!m_bHeldWide) return;
  const int front = VZGetUiServices()->GetCurPageId();
  if (!PageMayTurn(front)) {
    Fun_Vz_Trace_ToFile("page %d stays upright: it has no landscape form", front);
    return;
  }
  resize(height(), width());
}

void VZUIWindow::turnWindow() {
  resize(height(), width());
  m_bHeldWide = width() > height();
  // The page the window turned under keeps the wide shape until another page comes to the front.
  m_nLastFrontPage = VZGetUiServices()->GetCurPageId();
}

namespace {

// The pages of the trading tab's list: forms and lists laid out for the upright window.
bool IsTradingTabPage(int pageId) {
  CVZNodeManager* nodes = VZGetNodeManager();
  auto* bar = nodes ? dynamic_cast<CVZMenuNode*>(nodes->GetToolBarNode()) : nullptr;
  if (!bar) return false;
  for (int i = 0; i < bar->GetMenuItemCount(); ++i) {
    CVZMenuItemNode* item = bar->GetMenuItemNode(i);
    if (item && item->GetLinkID() == kPageTradeLogin)
      return nodes->IsNodeBelongPagelistId(item->GetPageListId(), static_cast<unsigned short>(pageId)) != 0;
  }
  return false;
}

// Whether the page holds an input field of a form (a search bar's field widens with its bar).
bool HoldsFormField(const QObject* page) {
  if (!page) return false;
  // A wheel of the page's own is as tall as the turned window's room for the page.
  if (!page->findChildren<VZPickerView*>().isEmpty()) return true;
  const QList<VZTextField*> fields = page->findChildren<VZTextField*>();
  return std::any_of(fields.begin(), fields.end(), [](const VZTextField* field) {
    for (const QObject* up = field->parent(); up; up = up->parent())
      if (qobject_cast<const VZSearchBar*>(up)) return false;
    return true;
  });
}

// Views shorter than this are rules and borders, and a cut this small is a border's shadow.
constexpr int kCutViewMinHeight = 8;
constexpr int kCutSlack = 2;

// A list, a scroll view or a web view: what runs past the page's bottom scrolls into sight.
bool InsideScroller(const QWidget* widget, const QWidget* page) {
  for (const QWidget* up = widget; up && up != page; up = up->parentWidget())
    if (qobject_cast<const VZScrollView*>(up) || qobject_cast<const QAbstractScrollArea*>(up) ||
        up->inherits("QQuickWidget"))
      return true;
  return false;
}

bool HasVisibleChild(const QWidget* widget) {
  const QList<QWidget*> children = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  return std::any_of(children.begin(), children.end(), [](const QWidget* w) { return w->isVisible(); });
}

// Whether the page's fixed content (a view outside every list and scroll view, which the user cannot
// scroll into sight) runs across the page's visible bottom, its own or the tab bar's top over it: a layout
// of pictures and buttons made for the upright window, cut in the wide one.
bool LeavesFixedContentCut(const QWidget* page) {
  if (!page || !page->isVisible()) return false;
  int limit = page->mapToGlobal(QPoint(0, page->height())).y();
  for (const VZTabBar* bar : page->window()->findChildren<VZTabBar*>())
    if (bar->isVisible()) limit = std::min(limit, bar->mapToGlobal(QPoint(0, 0)).y());
  const QList<QWidget*> views = page->findChildren<QWidget*>();
  return std::any_of(views.begin(), views.end(), [page, limit](const QWidget* view) {
    // A spinner only says that something is on its way.
    if (!view->isVisible() || view->height() < kCutViewMinHeight ||
        qobject_cast<const VZActivityIndicator*>(view))
      return false;
    if (HasVisibleChild(view) || InsideScroller(view, page)) return false;
    const int top = view->mapToGlobal(QPoint(0, 0)).y();
    return top < limit - kCutSlack && top + view->height() > limit + kCutSlack;
  });
}

// The pages found cut in the wide window: they stand upright from then on.
QSet<int>& PagesCutWhenWide() {
  static QSet<int> pages;
  return pages;
}

// Whether the page holds a widget laid out for both shapes of the window.
bool HoldsTurningWidget(const QObject* page) {
  if (!page) return false;
  const QList<QWidget*> widgets = page->findChildren<QWidget*>();
  return std::any_of(widgets.begin(), widgets.end(),
                     [](const QWidget* w) { return w->property(kVZTurnsWithWindowProperty).toBool(); });
}

}  // namespace

bool VZUIWindow::PageMayTurn(int pageId) {
  // The pages lay themselves out for the wide window, the pop-ups over them too, but the home screens, a
  // fixed 320-point layout of pictures and buttons taller than the turned window, the trading pages and
  // the forms, laid out in rows down the upright window, which stand upright as the platform keeps a
  // portrait-only page (never a page cut or blank in the wide window), unless they were made for both.
  if (pageId < 0 || pageId == kPageHome || PagesCutWhenWide().contains(pageId)) return false;
  IVZUiServices* ui = VZGetUiServices();
  const QObject* page = ui && ui->GetCurPageId() == pageId ? ui->GetCurPage() : nullptr;
  if (HoldsTurningWidget(page)) return true;
  return !IsTradingTabPage(pageId) && !HoldsFormField(page);
}

bool VZUIWindow::HasWideForm(int pageId) {
  CSettingVariablesMgr* vars = g_pAppFrame ? g_pAppFrame->GetSettingVarMgr() : nullptr;
  const int wide = vars && pageId > 0 ? vars->GetLandscapePageIdFromPortrait(pageId) : -1;
  return wide > 0 && wide != pageId;
}

void VZUIWindow::checkWideFit() {
  if (m_bFitCheckQueued) return;
  m_bFitCheckQueued = true;
  // After the wide layout, and after the page in front has been settled.
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_bFitCheckQueued = false;
        if (width() <= height()) return;
        const int front = VZGetUiServices()->GetCurPageId();
        const auto* page = qobject_cast<const QWidget*>(VZGetUiServices()->GetCurPage());
        if (front < 0 || HasWideForm(front) || HoldsTurningWidget(page) || !LeavesFixedContentCut(page))
          return;
        PagesCutWhenWide().insert(front);
        Fun_Vz_Trace_ToFile("page %d stays upright: its layout is cut in the wide window", front);
        // The device is still held wide: the next page that may turn turns the window again.
        m_bHeldWide = true;
        m_nLastFrontPage = front;
        resize(height(), width());
      },
      Qt::QueuedConnection);
}

void VZUIWindow::frontPageChanged(bool anyPage) {
  if (anyPage) m_nLastFrontPage = -1;
  if (m_bFrontCheckQueued) return;
  m_bFrontCheckQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_bFrontCheckQueued = false;
        // Only a page coming to the front: the page the window turned under keeps its shape.
        const int front = VZGetUiServices()->GetCurPageId();
        if (front == std::exchange(m_nLastFrontPage, front)) return;
        const bool wide = width() > height();
        // The upright form of a page that has a wide one comes back (返回 on the wide form): the user
        // left the wide view, so the window stands upright for it.
        if (wide && HasWideForm(front)) {
          m_bHeldWide = false;
          resize(height(), width());
          return;
        }
        if (wide ? !PageMayTurn(front) : m_bHeldWide && PageMayTurn(front)) resize(height(), width());
        if (width() > height()) checkWideFit();
      },
      Qt::QueuedConnection);
}

void VZUIWindow::sendTouches(const std::vector<VZTouch>& touches) {
  collectUserBehavior(touches, VZGetUiServices()->GetCurPageId());
  LockPageScrollForKLine(touches);
  for (const VZTouch& touch : touches) {
    switch (touch.phase) {
      case VZTouch::Ended:
      case VZTouch::Cancelled:
        GestureTouchEnded();
        break;
      case VZTouch::Moved:
        GestureTouchMoved(touch.location);
        break;
      case VZTouch::Began:
        GestureTouchBegan(touch.location);
        break;
      case VZTouch::Stationary:
        break;
    }
  }
}

void VZUIWindow::LockPageScrollForKLine(const std::vector<VZTouch>& touches) {
  QWidget* hit = m_hitView.data();
  if (!hit || !hit->inherits("CurveKline")) return;
  int onChart = 0;
  for (const VZTouch& touch : touches)
    if (touch.view == hit) ++onChart;
  if (onChart >= 2) QX_UI_Public_Proxy::LockPageScrollAble();
}

void VZUIWindow::collectUserBehavior(const std::vector<VZTouch>& touches, int curPageid) {
  CCollectUserBehavior* collector = ActiveCollector();
  if (!collector) return;
  collector->SetCurPageId(curPageid);
  bool several = touches.size() > 1;
  bool ended = false;
  bool firstBegan = true;
  for (const VZTouch& touch : touches) {
    const tagPoint p = touch.location;
    switch (touch.phase) {
      case VZTouch::Ended:
      case VZTouch::Cancelled:
        if (several) {
          collector->SetSecondEndPoint(p.x, p.y);
          several = false;
        }
        collector->AddSubActionObj(static_cast<QObject*>(touch.view));
        collector->SetFirstEndPoint(p.x, p.y);
        collector->SetActionType();
        collector->SetActionPoint();
        ended = true;
        break;
      case VZTouch::Began:
        if (firstBegan) {
          collector->CheckHasActionData();
          firstBegan = false;
        }
        collector->SetActionTime();
        collector->SetTouchCount(touch.tapCount);
        collector->SetFirstDownPoint(p.x, p.y);
        collector->SetHasData(1);
        collector->SetView(touch.view);
        if (several) {
          collector->SetSecondDownPoint(p.x, p.y);
          several = false;
        }
        break;
      case VZTouch::Moved:
      case VZTouch::Stationary:
        break;
    }
  }
  if (ended) {
    collector->AddUserBehavior();
    collector->IsAllowReSetData();
  } else if (touches.empty() && collector->GetHasData() == 1) {
    collector->AddSubActionObj(collector->GetView());
    collector->SetActionType();
    collector->SetActionPoint();
    collector->AddUserBehavior();
    collector->IsAllowReSetData();
  }
}

QWidget* VZUIWindow::HitTest(tagPoint location) {
  QWidget* hit = childAt(location.x, location.y);
  m_hitView = hit ? hit : this;
  return m_hitView.data();
}

void VZUIWindow::GestureTouchBegan(tagPoint location) {
  m_gesture.m_ptDown = location;
  m_gesture.m_state = 1;
  m_nGestureStartMicros = NowMicros();
}

void VZUIWindow::GestureTouchMoved(tagPoint location) {
  m_gesture.m_ptMove = location;
  if (m_gesture.m_state != 1) return;
  const int code = getGestureByPoint(m_gesture);
  if (code == kVZGestureNone) return;
  if (NowMicros() - m_nGestureStartMicros >= kSwipeMaxMicros) return;
  VZGetUiServices()->SendGesture(code, location.x, location.y);
  // One touch reports at most one swipe.
  m_gesture.m_state = 0;
}

void VZUIWindow::GestureTouchEnded() {
  m_gesture.ReInit();
}

int VZUIWindow::getGestureByPoint(const QX_GESTURE& gesture) {
  const int dx = gesture.m_ptMove.x - gesture.m_ptDown.x;
  const int dy = gesture.m_ptMove.y - gesture.m_ptDown.y;
  if (std::abs(dy) / 2 >= kSwipeMaxHalfDy) return kVZGestureNone;
  if (dx > kSwipeMinDx) return kVZGestureSwipeRight;
  if (dx < -kSwipeMinDx) return kVZGestureSwipeLeft;
  return kVZGestureNone;
}

// ---- Activity

void VZUIWindow::applicationWillResign() {
  g_bAppActiove = 0;
  g_bIsHasNetWork = 0;
  if (g_osInfo) g_osInfo->setEdgeStateChanged(0);
  HandAppStateEvent(kEventIdResigned);
}

void VZUIWindow::applicationBecomActive() {
  g_bAppActiove = 1;
  g_showTipOnce = 0;
  if (g_osInfo) g_osInfo->resetWaitForEdgeCounter();
  m_nActiveMicros = NowMicros();

  // Before the first start after installing or updating nothing connects, unless another app called.
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  if (defaults.HasKey(kMainWindowKeyFirstUseApp) || IsLaunchedByApplicationCalls()) {
    if (g_osInfo) {
      g_osInfo->setEdgeStateChanged(0);
      g_osInfo->checkNet();
    }
    if (IsHasNetWork()) {
      HandAppStateEvent(kEventIdActive);
    } else if (g_osInfo) {
      g_osInfo->openEDGE();
      if (!g_osInfo->isReachable())
        QTimer::singleShot(kMainWindowNetWorkTipDelayMs, this, [this] { showNetWorkTip(); });
    }
  }

  const QVariant marked = defaults.ObjectForKey(kKeyMarkedUpdateDate);
  const qint64 now = VZClockNow().m_nSeconds;
  const bool due =
      !marked.isValid() || now - marked.toDateTime().toSecsSinceEpoch() > kAdvertSwitchEverySeconds;
  if (due && g_ThreadManager) {
    if (std::shared_ptr<ExThread> worker = g_ThreadManager->getThread(VZThreadKind_RequestXmlUrl))
      worker->Perform([] { requestMarked(); });
  }
}

void VZUIWindow::showNetWorkTip() {
  if (!g_osInfo || g_osInfo->isReachable() || g_showTipOnce) return;
  g_showTipOnce = 1;
  if (CVZAppFrame* frame = VZGetAppFrame()) {
    if (CVZCommunicationManager* comm = frame->GetCommuniManager()) comm->EndAllConnect();
  }
  if (CVZString16* tip = VZGetStringWithId(kStringNoNetwork)) {
    if (!tip->IsEmpty()) QX_UI_Public_Proxy::ShowTipAutoClose(*tip);
  }
  const QByteArray object =
      QString::asprintf("%d.%d", QX_UI_Public_Proxy::GetCurPageIdInTabBar(), 2).toLatin1();
  QX_Middle_Public_Proxy::AddActionRecord(object.constData(), BehaviorType_NetFailure);
}

void VZUIWindow::activeEdge() {
  if (!g_osInfo) return;
  g_osInfo->checkNet();
  g_osInfo->openEDGE();
}

void VZUIWindow::requestMarked() {
  const QString text = AdvertSwitchUrlText();
  const QUrl url = QUrl(text, QUrl::TolerantMode);
  if (text.isEmpty() || !url.isValid()) return;
  // Stamped before the download, so a failed one also waits its 30 minutes.
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  defaults.SetObject(kKeyMarkedUpdateDate, QDateTime::fromSecsSinceEpoch(VZClockNow().m_nSeconds, Qt::UTC));
  defaults.Synchronize();

  VZNetworkAccess network;
  QNetworkRequest request(url);
  request.setTransferTimeout(kAdvertSwitchTimeoutMs);
  QNetworkReply* reply = network.get(request);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) loop.exec();
  const QByteArray answer = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
  reply->deleteLater();
  if (answer.isEmpty()) return;
  StoreAdvertSwitch(answer);
}

void VZUIWindow::StoreAdvertSwitch(const QByteArray& answer) {
  const QJsonDocument json = QJsonDocument::fromJson(QString::fromUtf8(answer).toUtf8());
  if (!json.isObject() || !json.object().contains("admob")) return;
  const QJsonValue admob = json.object().value("admob");
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  if (admob.isObject() && admob.toObject().contains("admobcon"))
    defaults.SetObject(kKeyAdmobState, admob.toObject().value("admobcon").toVariant());
  else
    defaults.RemoveObject(kKeyAdmobState);
  defaults.Synchronize();
}

// ---- Rotation

void VZUIWindow::SetRecheckScheduler(RecheckScheduler scheduler) {
  m_recheck = std::move(scheduler);
}

void VZUIWindow::ScheduleRecheck(int ms, int orientation) {
  if (m_recheck) m_recheck(ms, [this, orientation] { orientationDidChange(orientation); });
}

void VZUIWindow::orientationDidChange(int orientation) {
  // A modal view keeps its orientation; the change is not retried.
  if (QX_UI_Public_Proxy::GetPublicValue(kKeyModalViewFocus).toString() == "YES") return;
  const int64_t now = NowMicros();
  if (m_nActiveMicros && m_nActiveMicros + kRotationQuietMicros > now) {
    ScheduleRecheck(kRecheckLongMs, orientation);
    return;
  }
  if (m_bAnimating) {
    ScheduleRecheck(kRecheckLongMs, orientation);
    return;
  }
  if (m_nOrientationMicros && m_nOrientationMicros + kRotationQuietMicros > now) {
    ScheduleRecheck(kRecheckShortMs, orientation);
    return;
  }
  m_nOrientationMicros = now;
  QMetaObject::invokeMethod(
      this, [this] { DoOrientationChange(); }, Qt::QueuedConnection);
}

void VZUIWindow::DoOrientationChange() {
  const int orientation = m_nDeviceOrientation;
  bool counted = false;
  if (orientation == VZDeviceOrientationPortrait || orientation == VZDeviceOrientationPortraitUpsideDown) {
    setStatusBarHidden(false);
    QX_UI_Public_Proxy::ChangePagesOrientation(orientation);
    QX_UI_Public_Proxy::ChangeToLandscapeShow(0);
    counted = true;
  } else if (orientation == VZDeviceOrientationLandscapeLeft ||
             orientation == VZDeviceOrientationLandscapeRight) {
    const CVZString16 name = ToString16(kRecordLandscape);
    CVZSmartBuffer setting;
    bool allowed = true;
    if (VZGetRecordset(name, setting)) {
      const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(setting.GetBuffer()),
                                              setting.GetBufferLen() / 2);
      allowed = VZReadsAsTrue(text);
    } else {
      const char16_t on[] = u"1";
      CVZSmartBuffer value;
      value.Append(reinterpret_cast<const char*>(on), 2);
      VZSetRecordset(name, value);
    }
    if (allowed) {
      QX_UI_Public_Proxy::ChangePagesOrientation(orientation);
      QX_UI_Public_Proxy::ChangeToLandscapeShow(1);
      counted = true;
    }
  }
  if (!counted) return;
  if (CCollectUserBehavior* collector = ActiveCollector()) {
    collector->ClearObject();
    collector->SetActionTime();
    collector->AddSubActionObj(VZGetUiServices()->GetCurPageId());
    collector->SetActionType(static_cast<BehaviorType>(kBehaviorRotation));
    collector->AddUserBehavior();
    collector->ReSetData();
  }
}

void VZUIWindow::setRootView(QWidget* view) {
  m_rootView = view;
  m_pLayers->setRootView(view);
}

bool VZUIWindow::isStatusBarHidden() const {
  return m_pLayers->isStatusBarHidden();
}

void VZUIWindow::setStatusBarHidden(bool hidden) {
  m_pLayers->setStatusBarHidden(hidden);
}

void VZUIWindow::resizeEvent(QResizeEvent* event) {
  // The layers follow the size by themselves.
  QWidget::resizeEvent(event);
  // On the desktop the window's shape stands for the way the device is held.
  const QSize size = event->size();
  const int orientation =
      size.width() > size.height() ? VZDeviceOrientationLandscapeLeft : VZDeviceOrientationPortrait;
  if (size.width() > size.height()) checkWideFit();
  if (orientation == m_nDeviceOrientation) return;
  m_nDeviceOrientation = orientation;
  VZNotificationCenter::Default().Post(kVZNotifyOrientationDidChange, {{"orientation", orientation}});
}
