#include "pagetool/page_shot.h"

#include <QAbstractAnimation>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPixmap>

#include <cstdio>
#include <utility>

#include "app/app_frame.h"
#include "app/main_window.h"
#include "app/ui_public_proxy.h"
#include "comm/awaited_answers.h"
#include "comm/comm_manager.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/background_work.h"
#include "pagetool/page_sweep.h"
#include "pagetool/page_texts.h"
#include "platform/ui/glide.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_animation.h"
#include "platform/web/web_view.h"
#include "ui/frame_work.h"
#include "ui/look.h"
#include "ui/page_view.h"
#include "ui/single_page_frame.h"
#include "ui/tab_frame.h"
#include "ui/tip_views.h"

namespace {

constexpr int kStepMs = 100;
// Answers are in once none came and none was awaited for this many steps after the first one.
constexpr int kQuietSteps = 5;
// A page that asked nothing is shown once the app has been idle this many steps: a tap that opens a page
// from a timer asks within them.
constexpr int kIdleSteps = 10;
// The whole wait for the page's answers, and for a first answer of a page that may ask for none.
constexpr int kAnswerWaitSteps = 80;
constexpr int kNoAnswerWaitSteps = 30;
// How often a page or tab is opened again when something else came in front during the wait.
constexpr int kMaxReopens = 3;
// The window debounces turns (none within a second of the last one or of becoming active).
constexpr int kTurnWaitSteps = 60;

bool PagesFollowWindow() {
  if (!g_vzWindow) return false;
  const bool wide = g_vzWindow->width() > g_vzWindow->height();
  const int pages = QX_UI_Public_Proxy::GetPagesOrientation();
  return wide == VZIsLandscapeOrientation(pages);
}

// Whether a web view of the window is loading a page.
bool AnyWebViewLoading() {
  if (!g_vzWindow) return false;
  for (VZWebView* view : g_vzWindow->findChildren<VZWebView*>()) {
    if (view->IsLoading() && view->isVisible()) return true;
  }
  return false;
}

// Whether something on screen still moves: a list gliding or bouncing back (a tap would only stop it),
// a view's animation (a push or pop, a pop-up coming or going, a fade).
bool AnyViewMoving() {
  if (!g_vzWindow) return false;
  // A glide moves a list, a wheel or a sliding row, whoever owns it.
  if (VZGlide::runningCount() > 0) return true;
  for (QWidget* widget : g_vzWindow->findChildren<QWidget*>()) {
    if (!widget->isVisible()) continue;
    if (VZViewAnimation::isAnimating(widget)) return true;
    const auto* scroll = qobject_cast<VZScrollView*>(widget);
    if (scroll && (scroll->isAnimating() || scroll->isDecelerating() || scroll->isDragging())) return true;
  }
  // Qt's own animations of the window's views; one that loops for ever (a spinner) never ends.
  for (const QAbstractAnimation* animation : g_vzWindow->findChildren<QAbstractAnimation*>()) {
    if (animation->state() == QAbstractAnimation::Running && animation->loopCount() >= 0) return true;
  }
  return false;
}

// Whether a tip that closes by itself (the toast, the rotate tip) shows and waits for its time: what the
// picture after a settle shows should not depend on how far that time has gone.
bool AnyTipTiming() {
  if (!g_vzWindow) return false;
  for (ViewShortMessage* toast : g_vzWindow->findChildren<ViewShortMessage*>())
    if (toast->isVisible() && toast->hideTimer()->isActive()) return true;
  for (RotateTipView* tip : g_vzWindow->findChildren<RotateTipView*>())
    if (tip->isVisible() && tip->hideTimer()->isActive()) return true;
  return false;
}

// A one-shot timer of the window's views that fires soon: a page's hand-over (a typed code handed to
// its form after a pause), a delayed close. Repeating timers (a page's refresh) never end and do not count.
bool AnyShortTimerPending() {
  constexpr int kShortTimerMs = 3000;
  if (!g_vzWindow) return false;
  for (const QTimer* timer : g_vzWindow->findChildren<QTimer*>()) {
    if (timer->isActive() && timer->isSingleShot() && timer->interval() <= kShortTimerMs) return true;
  }
  return false;
}

// Requests sent, worker items handed over and HTTP fetches made since the start: work begun and ended
// between two looks still shows.
int WorkBegunCount() {
  return VZAwaitedAnswers::SentCount() + VZBackgroundWork::BegunCount();
}

// Whether the app has requests queued, or sent and awaiting their answers, worker items not yet done or
// HTTP fetches under way; the usage records' uploads, which go up in the background, do not count.
bool AnyRequestInFlight() {
  if (VZAwaitedAnswers::Count() > 0 || VZBackgroundWork::Count() > 0) return true;
  const CVZCommunicationManager* comm = VZGetCommuniManager();
  for (int i = 0; comm && i < comm->GetRequestCount(); ++i)
    if (comm->GetRequestAt(i)->m_nLink != kVZLinkCBAS) return true;
  return false;
}

// The page in front; a plain page is one whose nib holds no more than its title and the label "pageId"
// with its number.
VZFrontPage FrontPage() {
  VZFrontPage front;
  auto* page = g_uiframeWork ? qobject_cast<PageView*>(g_uiframeWork->getCurPage()) : nullptr;
  if (!page) return front;
  front.pageId = page->getPageId();
  const auto* number = page->findChild<QLabel*>(QStringLiteral("pageId"));
  front.plain = number && number->text() == QString::number(front.pageId);
  if (QXUITabFm* tabs = VZTabFrame()) front.tab = tabs->getCurSelectedTabIndex();
  return front;
}

}  // namespace

VZPageShot::VZPageShot(int pageId, QString file, std::function<bool()> loggedIn,
                       std::function<void(bool)> done)
    : m_nPageId(pageId), m_file(std::move(file)), m_loggedIn(std::move(loggedIn)), m_done(std::move(done)) {
  m_timer.setInterval(kStepMs);
  connect(&m_timer, &QTimer::timeout, this, [this] { Step(); });
  m_turnTimer.setInterval(kStepMs);
  connect(&m_turnTimer, &QTimer::timeout, this, [this] {
    const bool followed = PagesFollowWindow();
    if (!followed && ++m_nTurnSteps < VZPageToolScaled(kTurnWaitSteps)) return;
    m_turnTimer.stop();
    if (!followed) std::fprintf(stderr, "vztolva: the pages did not follow the turn\n");
    if (m_afterTurn) std::exchange(m_afterTurn, nullptr)(followed);
  });
}

void VZPageShot::WaitTurned(std::function<void(bool)> then) {
  m_nTurnSteps = 0;
  m_afterTurn = [this, then = std::move(then)](bool ok) {
    if (!ok) return then(false);
    Settle([then] { then(true); });
  };
  m_turnTimer.start();
}

std::unique_ptr<VZPageShot> VZPageShot::EveryTab(QString folder, std::function<bool()> loggedIn,
                                                 std::function<void(bool)> done) {
  auto shot = std::make_unique<VZPageShot>(0, std::move(folder), std::move(loggedIn), std::move(done));
  shot->m_bEveryTab = true;
  return shot;
}

void VZPageShot::UseSinglePageFrame() {
  QXUIFrameWork::registerFrameType(0, [] { return new QXUISinglePageFm; });
}

void VZPageShot::Start() {
  m_timer.start();
  if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance())
    connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, [this] { OpenOnceReady(); });
}

void VZPageShot::OpenOnceReady() {
  // Only the run's first open waits on the login; later opens and reopens keep their steps.
  const bool first = !m_bOpened && m_nReopens == 0 && m_nTab == 0 && !m_runner && !m_afterWait;
  if (!first || m_bOpenQueued || !m_timer.isActive() || !g_uiframeWork || !m_loggedIn()) return;
  m_bOpenQueued = true;
  // Out of the loop's own signal: the open posts events the loop must see before it sleeps.
  QTimer::singleShot(0, this, [this] {
    m_bOpenQueued = false;
    if (m_bOpened || !m_timer.isActive()) return;
    // The wait's steps count from the open.
    m_timer.start();
    Step();
  });
}

size_t VZPageShot::Progress() const {
  const size_t steps = (m_runner ? m_runner->StepsBegun() : 0) + (m_sweep ? m_sweep->Taps() : 0);
  return steps + static_cast<size_t>(m_nTab) + (m_bOpened ? 1 : 0);
}

bool VZPageShot::InFront() const {
  if (!m_bEveryTab) {
    auto* page = qobject_cast<PageView*>(g_uiframeWork->getCurPage());
    if (!page) return false;
    // The router may show another page for the id: a landscape twin, a market's variant, a member.
    auto* tabs = dynamic_cast<QXUITabFm*>(g_uiframeWork);
    const int shown = tabs ? tabs->routedPageId(m_nPageId, m_code) : m_nPageId;
    return page->getPageId() == m_nPageId || page->getPageId() == shown;
  }
  auto* frame = dynamic_cast<QXUITabFm*>(g_uiframeWork);
  NavigationControllEx* stack = frame ? frame->getCurStackController() : nullptr;
  return stack && !frame->popIsShow() && frame->getCurSelectedTabIndex() == m_nTab &&
         stack->viewControllers().size() == 1;
}

bool VZPageShot::OpenNext() {
  if (!m_bEveryTab) {
    // The router takes any page; one it cannot show leaves another page in front.
    QVariantMap params = m_params;
    if (!m_code.isEmpty()) params.insert(kVZPageParamStockCode, m_code);
    for (auto it = m_settings.cbegin(); it != m_settings.cend(); ++it) {
      QX_Setting_Vars_Proxy::SetVariableValue(it.key().toLatin1().constData(),
                                              it.value().toString().toUtf8().constData(), "default");
    }
    // A quote dialog opens as its quote page's detail button opens it: over that page, with its code.
    if (m_nPageId == kPageStockDetailQuoteDialog || m_nPageId == kPageIndexDetailQuoteDialog) {
      const int quotePage = m_nPageId == kPageStockDetailQuoteDialog ? kPageStockQuote : kPageIndexTrend;
      if (!QX_UI_Public_Proxy::GogoPageWithIdAndParams(quotePage, params)) return false;
      QX_UI_Public_Proxy::ShowHqDlg(m_nPageId, m_code);
      return InFront();
    }
    return QX_UI_Public_Proxy::GogoPageWithIdAndParams(m_nPageId, params) && InFront();
  }
  auto* frame = dynamic_cast<QXUITabFm*>(g_uiframeWork);
  if (!frame || !frame->mainTabBar()) return false;
  // A tap on the chosen tab brings its stack back to the root.
  frame->mainTabBar()->tapItem(m_nTab);
  return frame->getCurSelectedTabIndex() == m_nTab;
}

void VZPageShot::Step() {
  if (!m_bOpened) {
    if (!g_uiframeWork || !m_loggedIn()) return;
    if (m_bLandscape && !m_bTurned && g_vzWindow) {
      m_bTurned = true;
      if (g_vzWindow->width() < g_vzWindow->height()) g_vzWindow->turnWindow();
      m_timer.stop();
      m_nTurnSteps = 0;
      m_afterTurn = [this](bool) { m_timer.start(); };
      m_turnTimer.start();
      return;
    }
    m_bOpened = true;
    const bool opened = OpenNext();
    // The page opened in the turned window stands upright when it has no landscape form.
    if (opened && m_bLandscape && g_vzWindow) g_vzWindow->frontPageChanged(true);
    if (!opened) {
      if (m_bEveryTab) {
        std::fprintf(stderr, "vztolva: tab %d could not be chosen\n", m_nTab);
      } else {
        std::fprintf(stderr, "vztolva: page %d could not be opened\n", m_nPageId);
      }
      m_timer.stop();
      if (m_afterWait) return std::exchange(m_afterWait, nullptr)(false);
      m_done(false);
      return;
    }
    m_nAnswersAtOpen = m_nLastAnswers = QXUIFrameWork::answerCount();
    ResetWait();
    return;
  }
  const int answers = QXUIFrameWork::answerCount();
  const int pushes = QXUIFrameWork::pushCount();
  // Pages that load web content have arrived once their web views are done, answers or none.
  const bool webLoading = AnyWebViewLoading();
  const int sent = WorkBegunCount();
  const bool asking = AnyRequestInFlight() || sent != m_nLastSent;
  const bool moving = AnyViewMoving();
  // A settle also outwaits the tips that close by themselves and the pages' short timers.
  const bool tipTiming = m_bSettling && m_bOutwaitTimers && AnyTipTiming();
  const bool timing = m_bSettling && m_bOutwaitTimers && AnyShortTimerPending();
  m_bSawWebLoad = m_bSawWebLoad || webLoading;
  m_bSawRequest = m_bSawRequest || asking;
  // Pushes come on the server's clock and never stop: a settle's quiet does not wait for them to stop, and
  // while they come the first one after the last answer completes what the answers began. The wait for a
  // page the tool opens takes them as answers, as its pictures always showed a page some pushes on.
  if (pushes != m_nLastPushes) m_bSawPush = m_bPushSinceAnswer = true;
  if (answers != m_nLastAnswers) m_bPushSinceAnswer = false;
  const bool news = answers != m_nLastAnswers || (!m_bSettling && pushes != m_nLastPushes);
  m_nQuietSteps = !news && !webLoading && !asking && !moving && !tipTiming && !timing ? m_nQuietSteps + 1 : 0;
  m_nLastAnswers = answers;
  m_nLastPushes = pushes;
  m_nLastSent = sent;
  // A page that asked is in once its answers stopped coming; one that asked nothing once the app is idle.
  // A page opened by the tool that asks nothing is given the old while: the app's own pages of its start
  // (the login page of an unregistered user) come in front within it, and the tool opens its page again.
  const bool answered = answers > m_nAnswersAtOpen || m_bSawPush || m_bSawWebLoad;
  const int idleSteps = !m_bSettling ? kNoAnswerWaitSteps : m_bSawRequest ? kQuietSteps : kIdleSteps;
  const bool arrived = m_nQuietSteps >= VZPageToolScaled(answered ? kQuietSteps : idleSteps) &&
                       (!m_bSettling || !m_bSawPush || m_bPushSinceAnswer);
  const bool busy = answered || asking || moving || tipTiming || timing;
  const int limit = VZPageToolScaled(busy ? kAnswerWaitSteps : kNoAnswerWaitSteps);
  if (!arrived && ++m_nSteps < limit) return;
  // The app itself may have opened another page meanwhile (the login page of an unregistered user).
  if (!m_bSettling && !InFront() && m_nReopens < kMaxReopens) {
    ++m_nReopens;
    m_bOpened = false;
    return;
  }
  if (!arrived && m_bSettling)
    std::fprintf(
        stderr,
        "vztolva: settle ended at its limit:%s%s%s%s%s (%d answers awaited, %d worker items, %d fetches)\n",
        asking ? " requests in flight" : "", moving ? " views moving" : "",
        webLoading ? " a web view loading" : "", tipTiming ? " a tip showing" : "",
        timing ? " a short timer pending" : "", VZAwaitedAnswers::Count(),
        VZBackgroundWork::Count(VZBackgroundWork::kWorkerItem),
        VZBackgroundWork::Count(VZBackgroundWork::kHttpFetch));
  if ((!arrived || !answered) && !m_bEveryTab && !m_bSettling)
    std::fprintf(stderr, "vztolva: no answers for page %d, the page is shown as it is\n", m_nPageId);
  if (!m_bEveryTab) {
    m_timer.stop();
    WaitOver();
    return;
  }
  auto* frame = dynamic_cast<QXUITabFm*>(g_uiframeWork);
  const bool written = Write(QString("%1/tab%2.png").arg(m_file).arg(m_nTab));
  const int tabs = frame && frame->mainTabBar() ? int(frame->mainTabBar()->viewControllers().size()) : 0;
  if (!written || ++m_nTab >= tabs) {
    m_timer.stop();
    m_done(written);
    return;
  }
  m_bOpened = false;
  m_nReopens = 0;
}

void VZPageShot::ResetWait() {
  m_nQuietSteps = m_nSteps = 0;
  m_bSawWebLoad = m_bSawRequest = m_bSawPush = m_bPushSinceAnswer = false;
  m_nLastSent = WorkBegunCount();
  m_nLastPushes = QXUIFrameWork::pushCount();
}

void VZPageShot::WaitOver() {
  m_bSettling = false;
  if (m_afterWait) return std::exchange(m_afterWait, nullptr)(true);
  if (!m_steps.empty() && !m_runner) return RunSteps();
  m_done(Write(m_file));
}

void VZPageShot::RunSteps() {
  VZPageStepRunner::Hooks hooks;
  hooks.settle = [this](std::function<void()> then) { Settle(std::move(then)); };
  hooks.answered = [this](std::function<void()> then) { Settle(std::move(then), false); };
  hooks.open = [this](int pageId, const QString& code, const QVariantMap& params,
                      std::function<void(bool)> then) { OpenPage(pageId, code, params, std::move(then)); };
  // A step's picture gets its own texts beside it (FILE.txt), so a run can read the texts of each.
  hooks.shot = [this](const QString& file) {
    // Which widget holds the keys (its class and name, no texts), so a run can tell where typing goes.
    const QWidget* focus = QApplication::focusWidget();
    std::fprintf(stderr, "vztolva: focus at %s: %s\n", qPrintable(file),
                 focus ? qPrintable(QStringLiteral("%1 %2").arg(
                             QString::fromLatin1(focus->metaObject()->className()), focus->objectName()))
                       : "none");
    return Write(file, m_textsFile.isEmpty() ? QString() : file + ".txt");
  };
  hooks.turned = [this](std::function<void(bool)> then) { WaitTurned(std::move(then)); };
  hooks.front = [] { return FrontPage(); };
  hooks.moving = [] { return AnyViewMoving(); };
  QWindow* window = g_vzWindow ? g_vzWindow->windowHandle() : nullptr;
  hooks.sweep = [this, window](const VZPageStep& step, std::function<void(bool)> then) {
    VZSweepOptions options;
    options.folder = step.text;
    options.depth = step.params.value(QStringLiteral("depth"), options.depth).toInt();
    options.rows = step.params.value(QStringLiteral("rows"), options.rows).toInt();
    options.targets = step.params.value(QStringLiteral("targets"), options.targets).toInt();
    options.turn = step.params.value(QStringLiteral("turn"), options.turn ? 1 : 0).toInt() != 0;
    options.budgetSeconds = step.params.value(QStringLiteral("budget"), options.budgetSeconds).toInt();
    for (const QVariant& id : step.params.value(QStringLiteral("skip")).toList())
      options.skip.insert(id.toInt());
    VZPageSweep::Hooks sweepHooks;
    sweepHooks.settle = [this](std::function<void()> next) { Settle(std::move(next)); };
    sweepHooks.turned = [this](std::function<void(bool)> next) { WaitTurned(std::move(next)); };
    sweepHooks.tap = [window](QPointF at) { VZPageToolTap(window, at); };
    m_sweep = std::make_unique<VZPageSweep>(std::move(options), std::move(sweepHooks));
    m_sweep->Run(std::move(then));
  };
  m_runner = std::make_unique<VZPageStepRunner>(window, m_steps, std::move(hooks));
  m_runner->Run([this](bool ok) { m_done(ok && Write(m_file)); });
}

void VZPageShot::Settle(std::function<void()> then, bool outwaitTimers) {
  m_bSettling = true;
  m_bOutwaitTimers = outwaitTimers;
  m_afterWait = [then = std::move(then)](bool) { then(); };
  m_nAnswersAtOpen = m_nLastAnswers = QXUIFrameWork::answerCount();
  ResetWait();
  m_timer.start();
}

void VZPageShot::OpenPage(int pageId, const QString& code, const QVariantMap& params,
                          std::function<void(bool)> then) {
  m_nPageId = pageId;
  m_code = code;
  m_params = params;
  m_bOpened = false;
  m_nReopens = 0;
  m_afterWait = std::move(then);
  m_timer.start();
}

bool VZPageShot::Write(const QString& file) {
  return Write(file, m_textsFile);
}

bool VZPageShot::Write(const QString& file, const QString& textsFile) {
  if (!g_vzWindow) return false;
  bool ok = g_vzWindow->grab().save(file, "PNG");
  if (ok && !textsFile.isEmpty()) {
    QFile texts(textsFile);
    ok = texts.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         texts.write(VZFormatDrawnTexts(VZCollectDrawnTexts(g_vzWindow)).toUtf8()) >= 0;
    // Beside the texts, where the lists end (FILE.lists).
    QFile lists(textsFile + QStringLiteral(".lists"));
    ok = ok && lists.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         lists.write(VZFormatListBottoms(g_vzWindow).toUtf8()) >= 0;
  }
  if (m_bEveryTab) {
    std::fprintf(stderr, ok ? "vztolva: tab %d written to %s\n" : "vztolva: tab %d not written to %s\n",
                 m_nTab, qPrintable(file));
  } else {
    std::fprintf(stderr, ok ? "vztolva: page %d written to %s\n" : "vztolva: page %d not written to %s\n",
                 m_nPageId, qPrintable(file));
  }
  return ok;
}
