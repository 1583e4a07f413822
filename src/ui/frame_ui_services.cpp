/*
 * Carries the program's UI calls over to the running frame work and its current page. Most methods
 * look the frame up anew and forward to it, and without one they fall back to the recording base
 * class, which then answers instead. Page switches, dialogs and tips are recorded as well as
 * carried out. Alerts and the self-closing tips may be called from any thread and move themselves
 * to the main one, while a component's answer must already arrive on the frame's thread.
 * VZInstallUiFramework ties it together: it registers the frame type, hands out the services and
 * the alert sink, and sets the steps that build and delete the frame.
 */
#include "ui/frame_ui_services.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "app/entry.h"
#include "app/ui_public_proxy.h"
#include "comm/awaited_answers.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "platform/ui/navigation_item.h"
#include "ui/alert_view_business.h"
#include "ui/alert_view_ex.h"
#include "ui/frame_work.h"
#include "ui/page_grouper.h"
#include "ui/page_switch_clock.h"
#include "ui/page_view.h"
#include "ui/paint_hold.h"
#include "ui/pop_dialog.h"
#include "ui/tab_frame.h"

namespace {

// The key under which the tab frame's maker is registered and by which the build step asks for it,
// so both uses must name the same type.
constexpr int kFrameTypeTab = 0;

// Gives the page a map of its own: what the caller later does to its params does not reach the
// page, and the shared pointer keeps the data alive after the call returns.
VZPageData NewPageData(const QVariantMap& params) {
  return std::make_shared<QVariantMap>(params);
}

// Hands the pressed button's index to the caller's handler; lives as the alert's child.
class AlertButtonHandler : public QObject, public VZAlertViewDelegate {
 public:
  AlertButtonHandler(std::function<void(int)> onButton, QObject* alert)
      : QObject(alert), m_onButton(std::move(onButton)) {}
  void clickedButtonAtIndex(VZAlertView*, int buttonIndex) override {
    // A caller may pass no handler, and calling an empty std::function would throw.
    if (m_onButton) m_onButton(buttonIndex);
  }

 private:
  std::function<void(int)> m_onButton;
};

// Off the main thread: queues the call there and answers true.
bool HopToMainThread(std::function<void()> call) {
  QCoreApplication* app = QCoreApplication::instance();
  // False means "go on right here": either this is the main thread already or there is no
  // application to queue to. A caller returns at once on true, and the queued call enters the same
  // method again, this time on the main thread, where it gets false and does the work.
  if (!app || QThread::currentThread() == app->thread()) return false;
  // The call runs after the caller has returned, so it must hold its arguments by value. With the
  // application as its context, it is dropped if the application goes first.
  QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
  return true;
}

// The kit's alerts and tips, from any thread: tips through the user messages, alerts as counting
// alerts without a delegate, built on the main thread.
class UserMessageAlertSink : public IVZAlertSink {
 public:
  void ShowAlert(const QString& title, const QString& message, const QString& cancelTitle) override {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // Queued even when the caller is on the main thread, so the alert is never up yet when
    // ShowAlert returns. That differs from HopToMainThread, which lets a main thread caller go on
    // directly.
    QMetaObject::invokeMethod(
        app, [=] { (new AlertViewEx(title, message, nullptr, cancelTitle))->show(); }, Qt::QueuedConnection);
  }
  void ShowTip(const QString& text) override { AlertViewBusiness::showTip(text); }
  void ShowTip(const QString& title, const QString& text, int flag) override {
    // Flag 1 marks a tip that gives way: it is dropped, not postponed, while the alert count is
    // above zero. With another flag the tip is shown over an alert too.
    if (flag == 1 && AlertViewEx::getAlertViewCount() != 0) return;
    // The text comes first here and the title second, the reverse of this method's own order. An
    // empty title is passed on as a null string, so both forms look the same to showTip.
    AlertViewBusiness::showTip(text, title.isEmpty() ? QString() : title);
  }
};

}  // namespace

// Asked for at each call and not kept, because this object is static and outlives the frame, which
// can be deleted and built again. Null means that no frame stands, and callers must check for it.
QXUIFrameWork* QXUIFrameServices::Frame() {
  return QXUIFrameWork::shareingUIFramework();
}

// Null has two meanings: no frame, or a current page that is not a PageView. Methods that must
// tell them apart ask Frame() as well.
PageView* QXUIFrameServices::CurPage() {
  QXUIFrameWork* frame = Frame();
  return frame ? qobject_cast<PageView*>(frame->getCurPage()) : nullptr;
}

void QXUIFrameServices::GogoPageWithId(int pageId, const QString& stockCode) {
  QVariantMap params;
  // Without a code the key is left out altogether, so the page finds no entry and not an empty
  // one.
  if (!stockCode.isEmpty()) params.insert(kVZPageParamStockCode, stockCode);
  GoToPageWithId(pageId, params);
}

int QXUIFrameServices::GetCurPageId() {
  PageView* page = CurPage();
  // Three outcomes: the page's own id, 0 when a frame stands but shows no PageView, and the
  // recorded id when there is no frame.
  return page ? page->getPageId() : (Frame() ? 0 : CVZRecordingUiServices::GetCurPageId());
}

void QXUIFrameServices::ReloadCurPage(const QVariantMap& pageData) {
  PageView* page = CurPage();
  // Here a frame without a PageView also falls back to the recording, unlike RunCurPageHook or
  // SetCurPageNeedRequest, which then do nothing.
  if (!page) return CVZRecordingUiServices::ReloadCurPage(pageData);
  // The data must be in place before the hooks run, since they are what makes the page take it up.
  // The disappear hooks are not run, so the page sees two appearances in a row.
  page->setPageData(NewPageData(pageData));
  page->willAppear();
  page->didAppear();
}

void QXUIFrameServices::ChangePagesOrientation(int orientation) {
  if (QXUIFrameWork* frame = Frame()) return frame->changePagesOrientation(orientation);
  CVZRecordingUiServices::ChangePagesOrientation(orientation);
}

void QXUIFrameServices::ChangeToLandscapeShow(int landscape) {
  if (QXUIFrameWork* frame = Frame()) return frame->changeToLandscapeShow(landscape != 0);
  CVZRecordingUiServices::ChangeToLandscapeShow(landscape);
}

void QXUIFrameServices::DoSomethingForMemoryWarning() {
  if (QXUIFrameWork* frame = Frame()) return frame->doSomethingForMemoryWarning();
  CVZRecordingUiServices::DoSomethingForMemoryWarning();
}

void QXUIFrameServices::LockPageScrollAble() {
  if (QXUIFrameWork* frame = Frame()) return frame->setLockPageScroll(true);
  CVZRecordingUiServices::LockPageScrollAble();
}

void QXUIFrameServices::UnLockPageScrollAble() {
  if (QXUIFrameWork* frame = Frame()) return frame->setLockPageScroll(false);
  CVZRecordingUiServices::UnLockPageScrollAble();
}

void QXUIFrameServices::SendGesture(int code, int x, int y) {
  if (QXUIFrameWork* frame = Frame()) return frame->sendGesture(code, QPointF(x, y));
  CVZRecordingUiServices::SendGesture(code, x, y);
}

QString QXUIFrameServices::GetPublicValue(const QString& key) {
  // Goes through GetPublicObject, so the choice between frame and recording is made there. A value
  // that has no string form comes back as an empty string.
  return GetPublicObject(key).toString();
}

int QXUIFrameServices::GoToPageWithId(int pageId, const QVariantMap& params) {
  // Every switch stays in the recording too: the program says them (the router changes nothing there).
  const int recorded = CVZRecordingUiServices::GoToPageWithId(pageId, params);
  // Started before the frame is looked up, so the time includes the whole switch, and a switch
  // that is refused has started the clock too.
  VZPageSwitchClock::Start(pageId);
  QXUIFrameWork* frame = Frame();
  if (!frame) return recorded;
  // Taken before the switch, because the page sends its requests during it. If the count goes from
  // 7 to 9, the new page has asked for something and the paint is held; if it stays at 7, there is
  // nothing to wait for and no hold is placed.
  const int asked = VZAwaitedAnswers::AskedCount();
  // A refused switch answers 0 and leaves before the hold, so the old page's window goes on
  // painting. The recorded result is returned only when there is no frame.
  if (!frame->goToPageWithId(pageId, NewPageData(params))) return 0;
  // A page that asked for its figures is first drawn with them, when they come within the hold.
  QWidget* page = frame->getCurPage();
  if (page && VZAwaitedAnswers::AskedCount() != asked) VZPaintHold::HoldForAnswer(page->window());
  return 1;
}

void QXUIFrameServices::GoBack() {
  if (QXUIFrameWork* frame = Frame()) return frame->goBack();
  CVZRecordingUiServices::GoBack();
}

void QXUIFrameServices::ClosePopPages() {
  if (QXUIFrameWork* frame = Frame()) return frame->closePopPages();
  CVZRecordingUiServices::ClosePopPages();
}

void QXUIFrameServices::CloseMenu() {
  if (QXUIFrameWork* frame = Frame()) return frame->closeMenu();
  CVZRecordingUiServices::CloseMenu();
}

QObject* QXUIFrameServices::GetCurPage() {
  // Asks for getCurPageView, whereas CurPage() uses getCurPage, so the two need not name the same
  // object. A view that is not a PageView is answered as null.
  if (QXUIFrameWork* frame = Frame()) return qobject_cast<PageView*>(frame->getCurPageView());
  return CVZRecordingUiServices::GetCurPage();
}

QVariantMap QXUIFrameServices::GetCurPageData() {
  if (!Frame()) return CVZRecordingUiServices::GetCurPageData();
  PageView* page = CurPage();
  // The caller gets a copy, so changing it leaves the page's data as it was; ReloadCurPage is the
  // way to give the page new data.
  return page ? *page->getPageData() : QVariantMap();
}

void QXUIFrameServices::RunCurPageHook(VZPageHook hook) {
  if (!Frame()) return CVZRecordingUiServices::RunCurPageHook(hook);
  PageView* page = CurPage();
  if (!page) return;
  // Runs just the one hook asked for; pairing "will" with "did" and keeping their order is up to
  // the caller.
  switch (hook) {
    case VZPageHook::WillDisappear:
      return page->willDisappear();
    case VZPageHook::WillAppear:
      return page->willAppear();
    case VZPageHook::DidDisappear:
      return page->didDisappear();
    case VZPageHook::DidAppear:
      return page->didAppear();
  }
}

void QXUIFrameServices::SetCurPageNeedRequest() {
  if (!Frame()) return CVZRecordingUiServices::SetCurPageNeedRequest();
  if (PageView* page = CurPage()) page->setNeedRequest();
}

void QXUIFrameServices::RefreshIndexCurPage() {
  if (QXUIFrameWork* frame = Frame()) return frame->refreshIndexPage();
  CVZRecordingUiServices::RefreshIndexCurPage();
}

QObject* QXUIFrameServices::GetMainView() {
  if (QXUIFrameWork* frame = Frame()) return frame->getMainView();
  return CVZRecordingUiServices::GetMainView();
}

void QXUIFrameServices::ShowHqDlg(int pageId, const QString& code) {
  if (QXUIFrameWork* frame = Frame()) return frame->showHqDlg(pageId, code);
  CVZRecordingUiServices::ShowHqDlg(pageId, code);
}

void QXUIFrameServices::ShowDlg(QObject* view, const QString& code) {
  if (QXUIFrameWork* frame = Frame()) return frame->showDlg(qobject_cast<QWidget*>(view), code);
  CVZRecordingUiServices::ShowDlg(view, code);
}

void QXUIFrameServices::CloseHqDlg() {
  if (QXUIFrameWork* frame = Frame()) return frame->CloseHqDlg();
  CVZRecordingUiServices::CloseHqDlg();
}

void QXUIFrameServices::UpdateCurPageTitle() {
  QXUIFrameWork* frame = Frame();
  if (!frame) return CVZRecordingUiServices::UpdateCurPageTitle();
  QPointer<QXUIFrameWork> guard(frame);
  // Put off to a later turn of the event loop, so the title is worked out after the current call
  // has finished its changes. The frame may be deleted in between, hence the guarded pointer.
  QTimer::singleShot(0, QCoreApplication::instance(), [guard] {
    if (guard) guard->updateCurPageTitle();
  });
}

void QXUIFrameServices::SetScrollableTitlesWithFocus(int focus, const QStringList& titles,
                                                     const QStringList& codes) {
  if (QXUIFrameWork* frame = Frame()) return frame->setScrollableTitlesWithFocus(focus, titles, codes);
  CVZRecordingUiServices::SetScrollableTitlesWithFocus(focus, titles, codes);
}

void QXUIFrameServices::SetCurTitle(const QString& title, const QString& subTitle) {
  if (QXUIFrameWork* frame = Frame()) return frame->setCurTitle(title, subTitle);
  CVZRecordingUiServices::SetCurTitle(title, subTitle);
}

void QXUIFrameServices::SetCurNaviLeftBtn(QObject* item) {
  if (QXUIFrameWork* frame = Frame()) return frame->setCurNaviLeftBtn(qobject_cast<VZBarButtonItem*>(item));
  CVZRecordingUiServices::SetCurNaviLeftBtn(item);
}

void QXUIFrameServices::SetCurNaviRightBtn(QObject* item) {
  if (QXUIFrameWork* frame = Frame()) return frame->setCurNaviRightBtn(qobject_cast<VZBarButtonItem*>(item));
  CVZRecordingUiServices::SetCurNaviRightBtn(item);
}

void QXUIFrameServices::SetCurNaviTitleView(QObject* view) {
  if (QXUIFrameWork* frame = Frame()) return frame->setCurNaviTitleView(qobject_cast<QWidget*>(view));
  CVZRecordingUiServices::SetCurNaviTitleView(view);
}

int QXUIFrameServices::GetPagesOrientation() {
  QXUIFrameWork* frame = Frame();
  return frame ? frame->getPagesOrientation() : CVZRecordingUiServices::GetPagesOrientation();
}

QVariant QXUIFrameServices::GetPublicObject(const QString& key) {
  QXUIFrameWork* frame = Frame();
  return frame ? frame->getPublicValue(key) : CVZRecordingUiServices::GetPublicObject(key);
}

void QXUIFrameServices::SetPublicValue(const QString& key, const QVariant& value) {
  if (QXUIFrameWork* frame = Frame()) return frame->setPublicValue(key, value);
  CVZRecordingUiServices::SetPublicValue(key, value);
}

void QXUIFrameServices::RemovePublicValue(const QString& key) {
  if (QXUIFrameWork* frame = Frame()) return frame->removePublicValue(key);
  CVZRecordingUiServices::RemovePublicValue(key);
}

int QXUIFrameServices::SetComptData(unsigned short instanceId, CVZStuffBaseStruct* answer, int isOffline) {
  QXUIFrameWork* frame = Frame();
  if (!frame) return CVZRecordingUiServices::SetComptData(instanceId, answer, isOffline);
  // Unlike the tips, an answer is not moved to the right thread: from a wrong one it is refused
  // with 0. The check needs a frame to compare with, so it does not apply to the recording.
  if (QThread::currentThread() != frame->thread()) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  return frame->setComptData(instanceId, answer, isOffline) ? 1 : 0;
}

void QXUIFrameServices::SetCurPageRequestWaitView(int show) {
  if (!Frame()) return CVZRecordingUiServices::SetCurPageRequestWaitView(show);
  if (PageView* page = CurPage()) page->setRequestWaitView(show != 0);
}

void QXUIFrameServices::GotoDefaultPageInTabBar(int tab) {
  if (QXUIFrameWork* frame = Frame()) return frame->gotoDefPageInNavIndex(tab);
  CVZRecordingUiServices::GotoDefaultPageInTabBar(tab);
}

int QXUIFrameServices::GetCurPageIdInTabBar() {
  QXUIFrameWork* frame = Frame();
  if (!frame) return CVZRecordingUiServices::GetCurPageIdInTabBar();
  auto* page = qobject_cast<PageView*>(frame->getCurPageInTabBar());
  // No PageView in the tab bar gives -1, whereas GetCurPageId gives 0 in the like case.
  return page ? page->getPageId() : -1;
}

QObject* QXUIFrameServices::GetCurPageInTabBar() {
  if (QXUIFrameWork* frame = Frame()) return frame->getCurPageInTabBar();
  return CVZRecordingUiServices::GetCurPageInTabBar();
}

int QXUIFrameServices::GetCurSelectedTabIndex() {
  if (QXUIFrameWork* frame = Frame()) return frame->getCurSelectedTabIndex();
  return CVZRecordingUiServices::GetCurSelectedTabIndex();
}

void QXUIFrameServices::ShowAddSelfStockTipOnTabBar() {
  if (QXUIFrameWork* frame = Frame()) return frame->ShowAddSelfStockTipOnTabBar();
  CVZRecordingUiServices::ShowAddSelfStockTipOnTabBar();
}

void QXUIFrameServices::ClearTipOnTabBar() {
  if (QXUIFrameWork* frame = Frame()) return frame->ClearTipOnTabBar();
  CVZRecordingUiServices::ClearTipOnTabBar();
}

void QXUIFrameServices::HideTabBar(int hide, int animated) {
  if (QXUIFrameWork* frame = Frame()) return frame->HideTabBar(hide != 0, animated != 0);
  CVZRecordingUiServices::HideTabBar(hide, animated);
}

void VZInstallUiFramework() {
  // Static because only their addresses are handed over below: they must stay valid after this
  // function returns. A second call hands over the same two objects.
  static QXUIFrameServices services;
  static UserMessageAlertSink alertSink;
  VZRegisterFrameworkNibClasses();
  VZInstallPageGrouper();
  // Must be registered before the build step first runs, since that step creates the frame by this
  // type.
  QXUIFrameWork::registerFrameType(kFrameTypeTab, [] { return new QXUITabFm; });
  VZSetUiServices(&services);
  VZSetAlertSink(&alertSink);
  VZSetUiStep(
      [] {
        // Builds the frame on the first run and reuses it on later ones. If none could be made,
        // the step answers null and the next run tries again.
        if (!g_uiframeWork) g_uiframeWork = QXUIFrameWork::createFrameWorkWithType(kFrameTypeTab);
        return g_uiframeWork ? g_uiframeWork->rootView() : nullptr;
      },
      [] {
        delete g_uiframeWork;
        // Cleared so that the build step makes a new frame instead of returning the deleted one.
        g_uiframeWork = nullptr;
      });
}

void QXUIFrameServices::ShowAlert(const QString& title, const QString& message, const QStringList& buttons,
                                  std::function<void(int)> onButton) {
  if (HopToMainThread([=, this] { ShowAlert(title, message, buttons, onButton); })) return;
  // Comes after the hop, so a call from another thread is logged once, on the main thread, when
  // the alert is really built.
  calls << QStringLiteral("ShowAlert %1 %2 %3").arg(title, message, buttons.join(QLatin1Char('|')));
  // The first button becomes the cancel button and the rest follow it: "No", "Yes", "Later" gives
  // "No" as cancel and "Yes", "Later" as the others. An empty list is allowed and gives an empty
  // cancel title and no others.
  auto* alert = new AlertViewEx(title, message, nullptr, buttons.value(0), buttons.mid(1));
  // The handler needs the alert as its parent, so it is made second, and it is set before show()
  // so that no tap can come without it.
  alert->setDelegate(new AlertButtonHandler(std::move(onButton), alert));
  alert->show();
}

void QXUIFrameServices::OpenDlgWithXib(const QString& nib, int animated) {
  CVZRecordingUiServices::OpenDlgWithXib(nib, animated);
  PopDialog::openDlgWithXib(nib, animated != 0);
}

void QXUIFrameServices::CloseDlgs() {
  CVZRecordingUiServices::CloseDlgs();
  PopDialog::closeDlgs();
}

int QXUIFrameServices::GetAlertViewCount() {
  return AlertViewEx::getAlertViewCount();
}

void QXUIFrameServices::ShowTip(const QString& title, const QString& text, int closeAfter) {
  CVZRecordingUiServices::ShowTip(title, text, closeAfter);
  AlertViewBusiness::showTip(text, title.isEmpty() ? QString() : title);
}

void QXUIFrameServices::ShowTipAutoClose(const QString& text) {
  // Hops before recording, so the tip is recorded once and the shared alert is fetched on the main
  // thread.
  if (HopToMainThread([=, this] { ShowTipAutoClose(text); })) return;
  CVZRecordingUiServices::ShowTipAutoClose(text);
  AlertViewBusiness::getAlert()->ShowTipAutoClose(text);
}

void QXUIFrameServices::ShowTipAutoCloseAtHeight(const QString& text, int y) {
  if (HopToMainThread([=, this] { ShowTipAutoCloseAtHeight(text, y); })) return;
  CVZRecordingUiServices::ShowTipAutoCloseAtHeight(text, y);
  AlertViewBusiness::getAlert()->ShowTipAutoCloseAtHeight(text, y);
}

void QXUIFrameServices::ShowRotateTipAutoClose() {
  if (HopToMainThread([this] { ShowRotateTipAutoClose(); })) return;
  CVZRecordingUiServices::ShowRotateTipAutoClose();
  AlertViewBusiness::getAlert()->showRotateTipAutoClose();
}

void QXUIFrameServices::TipClose() {
  // A close sent from another thread queues behind the self-closing tips that thread sent earlier,
  // so it cannot overtake them. One made on the main thread runs at once, ahead of tips still
  // queued.
  if (HopToMainThread([this] { TipClose(); })) return;
  CVZRecordingUiServices::TipClose();
  AlertViewBusiness::getAlert()->tipClose();
}
