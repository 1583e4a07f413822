/*
 * Shows a view or page as a pop-up, either in a container on one shared background or inside a
 * CustomAlertView, and closes it again. The static open calls make a PopDialog, which stays in
 * g_aryDlgs while open and deletes itself after closing. An animated one walks through _state:
 * each step ends in DidStopAnimations, which picks the next until the view is fully open or the
 * hide is finished. Opening and closing on the background are queued to the event loop, so a close
 * may arrive before the opening has begun.
 */
#include "ui/pop_dialog.h"

#include <QCoreApplication>
#include <QThread>
#include <utility>

#include "app/ui_public_proxy.h"
#include "kit/vz_trace.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window_layers.h"
#include "ui/frame_work.h"
#include "ui/page_view.h"
#include "ui/ui_view_plus.h"

namespace {

constexpr double kRequestedSide = 20;
const QColor kBackground = QColor::fromRgbF(0.3f, 0.3f, 0.3f, 0.5f);
const QColor kTipsBackground = QColor::fromRgbF(0, 0, 0, 0.6f);
constexpr int kPopDialogFillMask = VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight;

// Open pop-ups in opening order; pop-ups whose hide runs.
QList<PopDialog*> g_aryDlgs;
QList<PopDialog*> g_aryDlgsClosing;
// One background for all pop-ups; it lives on the pop-up layer and dies with its window.
QPointer<VZView> g_backViewMode;

QXUIFrameWork* PopDialogFrame() {
  return QXUIFrameWork::shareingUIFramework();
}

// Null when neither the frame's main view nor the main window has layers; the background then
// becomes a window of its own.
QWidget* PopUpLayer() {
  QXUIFrameWork* frame = PopDialogFrame();
  VZWindowLayers* layers = frame ? VZWindowLayers::of(frame->getMainView()) : nullptr;
  if (!layers) layers = VZWindowLayers::main();
  return layers ? layers->layer(VZWindowLevel::PopUp) : nullptr;
}

// The key is removed as it is read, so a tips colour holds for one showing and the next pop-up
// gets the default again. It is read when the queued opening runs, not when the pop-up is asked
// for.
QColor BackgroundForThisShowing() {
  const QString key = QString::fromLatin1(kVZPublicTipsBackgroundKey);
  const bool tips = QX_UI_Public_Proxy::GetPublicValue(key).toString() == kVZPublicTipsBackgroundValue;
  QX_UI_Public_Proxy::RemovePublicValue(key);
  return tips ? kTipsBackground : kBackground;
}

// The shared background on the pop-up layer (a window of its own without one), coloured for this showing.
VZView* PutUpBackground() {
  QWidget* layer = PopUpLayer();
  if (!g_backViewMode) {
    g_backViewMode = new VZView;
    g_backViewMode->setObjectName(QStringLiteral("popDialogBackground"));
    g_backViewMode->setAutoresizingMask(kPopDialogFillMask);
  }
  VZView* background = g_backViewMode;
  if (layer && background->parentWidget() != layer) {
    VZAddSubview(layer, background);
  } else if (!layer && !background->parentWidget()) {
    Fun_Vz_Trace_ToFile("pop-up without the main window's layers shows as a window of its own");
  }
  background->setFrame(layer ? QRectF(layer->rect()) : VZMainScreen::bounds());
  background->setBackgroundColor(BackgroundForThisShowing());
  background->show();
  background->raise();
  return background;
}

// Only when no other pop-up still shows on it.
void TakeDownBackground(const PopDialog* leaving) {
  // The leaving pop-up is still in a list here, so it is skipped by pointer. Closing pop-ups count
  // too: their containers stay on the background until their last step ends.
  if (!g_backViewMode) return;
  for (const QList<PopDialog*>* list : {&g_aryDlgs, &g_aryDlgsClosing}) {
    for (PopDialog* other : *list) {
      QWidget* container = other == leaving ? nullptr : other->containerView();
      if (container && container->parentWidget() == g_backViewMode.data()) return;
    }
  }
  g_backViewMode->hide();
  // A background of its own window is not kept for a window that may never come.
  if (!g_backViewMode->parentWidget()) std::exchange(g_backViewMode, nullptr)->deleteLater();
}

QSizeF Scaled(const QSizeF& size, double factor) {
  return QSizeF(size.width() * factor, size.height() * factor);
}

}  // namespace

PopDialog* PopDialog::openDlgWithView(QWidget* view, bool animate) {
  if (!view) {
    VZ_ASSERT_FAIL();
    return nullptr;
  }
  // The caller gets a pointer it doesn't own: the pop-up deletes itself through leaveLists once it
  // is closed.
  auto* dialog = new PopDialog(view);
  dialog->show(animate);
  g_aryDlgs.append(dialog);
  return dialog;
}

PopDialog* PopDialog::openSystemDlgWithView(QWidget* view) {
  if (!view) {
    VZ_ASSERT_FAIL();
    return nullptr;
  }
  auto* dialog = new PopDialog(view);
  dialog->showSystemDialog();
  g_aryDlgs.append(dialog);
  return dialog;
}

PopDialog* PopDialog::openDlgWithPageId(int pageId, bool animate) {
  QXUIFrameWork* frame = PopDialogFrame();
  // Without a frame the view is null, which openDlgWithView answers with an assertion and a null
  // result.
  return openDlgWithView(frame ? frame->getPageWithId(pageId, kVZPopDialogGroup) : nullptr, animate);
}

PopDialog* PopDialog::openSystemDlgWithPageId(int pageId) {
  QXUIFrameWork* frame = PopDialogFrame();
  return openSystemDlgWithView(frame ? frame->getPageWithId(pageId, kVZPopDialogGroup) : nullptr);
}

void PopDialog::openDlgWithXib(const QString& nib, bool animate) {
  VZView* view = QXUIFrameWork::createPageFromXibFile(nib);
  if (!view) Fun_Vz_Trace_ToFile("pop-up nib %s not shown", nib.toUtf8().constData());
  openDlgWithView(view, animate);
  // The pop-up took its own reference in its constructor, so giving up this one leaves the view
  // alive for as long as the pop-up holds it.
  if (view) view->release();
}

int PopDialog::closeLastDlgAnimate(bool animate) {
  if (g_aryDlgs.isEmpty()) return 0;
  closeDlg(g_aryDlgs.last(), animate);
  // Counts what is left: closeDlg takes the pop-up out of g_aryDlgs at once, even while its hide
  // still runs. With three open, this gives 2.
  return int(g_aryDlgs.size());
}

void PopDialog::closeDlgs() {
  while (!g_aryDlgs.isEmpty()) g_aryDlgs.first()->closeDlg(false);
}

void PopDialog::closeDlg(PopDialog* dialog, bool animate) {
  if (dialog) dialog->closeDlg(animate);
}

int PopDialog::getShowingCount() {
  return int(g_aryDlgs.size());
}

QList<PopDialog*> PopDialog::openDialogs() {
  return g_aryDlgs;
}

QWidget* PopDialog::backgroundView() {
  // The background is kept hidden between pop-ups, so its existence alone doesn't mean that one is
  // showing.
  return g_backViewMode && !g_backViewMode->isHidden() ? g_backViewMode.data() : nullptr;
}

PopDialog::PopDialog(QWidget* view) : m_showView(view) {
  if (!view) return;
  // Only a VZView is reference counted; m_bRetained tells the destructor whether it has a
  // reference to give back.
  if (auto* counted = qobject_cast<VZView*>(view)) {
    counted->retain();
    m_bRetained = true;
  }
  // The size taken here is the full size for every animation step; getShowPosition doesn't read
  // the view's later size.
  _showViewRect = VZFrame(view);
  connect(view, &QObject::destroyed, this, [this] { onShownViewFreed(); });
}

PopDialog::~PopDialog() {
  g_aryDlgs.removeAll(this);
  g_aryDlgsClosing.removeAll(this);
  ++m_nStepSerial;
  QWidget* shown = m_showView;
  // Disconnected first, so that letting go of the view below can't call onShownViewFreed on a
  // half-destroyed pop-up.
  if (shown) disconnect(shown, nullptr, this, nullptr);
  if (shown && (shown->parentWidget() == _contextBackView.data() ||
                (_customAlert && shown->parentWidget() == _customAlert->view()))) {
    // A Qt parent deletes its children, so the view must leave the container or alert before these
    // are deleted.
    shown->setParent(nullptr);
  }
  delete _contextBackView.data();
  delete _customAlert.data();
  if (!shown) return;
  if (m_bRetained) {
    static_cast<VZView*>(shown)->release();
  } else if (!shown->parentWidget()) {
    VZAutorelease(shown);
  }
}

bool PopDialog::isPage() const {
  return qobject_cast<PageView*>(m_showView.data()) != nullptr;
}

void PopDialog::show(bool animate) {
  if (_hasShown) return;
  _hasShown = true;
  _close = false;
  _needAnimate = animate;
  _state = kShowRequested;
  coverTabPage();
  // The tab page is already told it is covered, but the view goes up in a later turn of the event
  // loop; startShowAnimate gives up if the pop-up was closed by then.
  QMetaObject::invokeMethod(
      this, [this] { startShowAnimate(); }, Qt::QueuedConnection);
}

void PopDialog::showSystemDialog() {
  if (_hasShown) return;
  _hasShown = true;
  _close = false;
  _state = kShowRequested;
  coverTabPage();
  _customAlert = new CustomAlertView;
  _customAlert->setDelegate(this);
  _customAlert->setView(m_showView);
  m_showView->show();
  _customAlert->show();
  appearShownView();
}

void PopDialog::closeDlg(bool) {
  if (_close) return;
  _close = true;
  // An alert, or a pop-up never shown, has no steps to run and closes within this call. The others
  // close in a later turn.
  if (_customAlert || !_hasShown) {
    disappearShownView();
    if (_customAlert) _customAlert->dismiss();
    _state = kClosed;
    uncoverTabPage();
    leaveLists();
    return;
  }
  // Moving to the closing list now lowers the showing count at once, while TakeDownBackground can
  // still find this pop-up's container.
  if (!g_aryDlgsClosing.contains(this)) g_aryDlgsClosing.append(this);
  g_aryDlgs.removeAll(this);
  _state = kClosed;
  // A running opening step must not go on once the close is asked for.
  ++m_nStepSerial;
  QMetaObject::invokeMethod(
      this, [this] { startHideAnimate(); }, Qt::QueuedConnection);
}

// Gives the container's frame for a state, centred on the background. A 300 by 240 view in
// kOpeningSecond gets 200 by 160; in an area of 400 by 800 that starts at (100, 320).
QRectF PopDialog::getShowPosition(int state) const {
  QSizeF size;
  const QSizeF full = _showViewRect.size();
  switch (state) {
    case kShowRequested:
      size = QSizeF(kRequestedSide, kRequestedSide);
      break;
    case kOpeningFirst:
    case kClosingThird:
      size = Scaled(full, 1.0 / 3);
      break;
    case kOpeningSecond:
    case kClosingSecond:
      size = Scaled(full, 2.0 / 3);
      break;
    case kOpen:
    case kClosingFirst:
      size = full;
      break;
    case kClosed:
      size = QSizeF(0, 0);
      break;
    default:
      return QRectF();
  }
  QRectF area = g_backViewMode ? g_backViewMode->bounds() : QRectF();
  // Before the background exists or has a size, the layer or else the screen stands in for it.
  if (area.isEmpty()) {
    QWidget* layer = PopUpLayer();
    area = layer ? QRectF(layer->rect()) : VZMainScreen::bounds();
  }
  return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

// Opening and closing are two separate runs of states. kOpen ends the first and kClosed the
// second; both give kMade, meaning that no step follows.
int PopDialog::getNextState(int state) {
  if (state >= kMade && state < kOpen) return state + 1;
  if (state >= kClosingFirst && state < kClosed) return state + 1;
  return kMade;
}

void PopDialog::startShowAnimate() {
  if (_close || !m_showView) return;
  if (!_contextBackView) {
    _contextBackView = new VZView;
    _contextBackView->setObjectName(QStringLiteral("popDialogContainer"));
    _contextBackView->setBackgroundColor(Qt::transparent);
  }
  VZView* background = PutUpBackground();
  // Lets eventFilter centre the pop-up again when the background changes size.
  background->installEventFilter(this);
  VZAddSubview(_contextBackView, m_showView);
  m_showView->show();
  _state = _needAnimate ? getNextState(_state) : int(kOpen);
  // Placed before it goes on the background, so it never shows at another size.
  placeInContainer(getShowPosition(_state));
  VZAddSubview(background, _contextBackView);
  _contextBackView->show();
  if (!_needAnimate) {
    // Without animation the view is fully open here. With it, the appearance calls wait until
    // DidStopAnimations finds kOpen finished.
    appearShownView();
  } else if (!_close) {
    switchAnimateToState(_state);
  }
}

bool PopDialog::eventFilter(QObject* watched, QEvent* event) {
  // Only a pop-up at rest is moved here; during the steps each new step works out its frame from
  // the background's current bounds.
  if (event->type() == QEvent::Resize && watched == backgroundView() && _state == kOpen && !_bAnimateDoing &&
      _contextBackView)
    placeInContainer(getShowPosition(kOpen));
  return QObject::eventFilter(watched, event);
}

// The view keeps its own size and is only centred, so the steps grow the container and not the
// content. A 300 by 240 view in a 100 by 80 container sits at (-100, -80).
void PopDialog::placeInContainer(const QRectF& containerFrame) {
  VZSetFrame(_contextBackView, containerFrame);
  if (!m_showView) return;
  const QSizeF size = VZFrame(m_showView).size();
  const QPointF centre(containerFrame.width() / 2, containerFrame.height() / 2);
  VZSetFrame(m_showView, QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size));
}

void PopDialog::switchAnimateToState(int state) {
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
    VZ_ASSERT_FAIL();
    return;
  }
  if (!_contextBackView) return;
  // Each step takes a new number, and its stop handler acts only while that number is current. A
  // close raises it, so the end of an interrupted step can't start another.
  const int serial = ++m_nStepSerial;
  VZViewAnimation::beginAnimations(QString::fromLatin1(kVZPopDialogAnimationId), this);
  VZViewAnimation::setAnimationDuration(kVZPopDialogStepDuration);
  VZViewAnimation::setAnimationDidStop(this, [this, serial](const QString&, bool, void*) {
    if (serial == m_nStepSerial) DidStopAnimations();
  });
  placeInContainer(getShowPosition(state));
  _bAnimateDoing = true;
  VZViewAnimation::commitAnimations();
}

// Opening goes a third, two thirds, full, and then the view appears. Closing goes full, two
// thirds, a third; the next state is then kClosed, which hides the pop-up without animating to
// nothing.
void PopDialog::DidStopAnimations() {
  _bAnimateDoing = false;
  const int next = getNextState(_state);
  if (next == kMade && _state == kOpen) {
    appearShownView();
  } else if (next == kClosed) {
    finishHide();
  } else if (next != kMade) {
    _state = next;
    switchAnimateToState(next);
  }
}

void PopDialog::startHideAnimate() {
  _state = kClosingFirst;
  // One closed before it was fully open goes at once rather than growing back first.
  if (!_needAnimate || !m_bShownViewAppeared || !_contextBackView || !m_showView) {
    finishHide();
    return;
  }
  placeInContainer(getShowPosition(_state));
  switchAnimateToState(_state);
}

void PopDialog::finishHide() {
  ++m_nStepSerial;
  _bAnimateDoing = false;
  // The view hears that it disappears while still in its container. It is then taken out, since
  // deleting the container would delete it too, and only after that may the background go and the
  // tab page reappear.
  disappearShownView();
  if (m_showView && m_showView->parentWidget() == _contextBackView.data()) {
    m_showView->setParent(nullptr);
  }
  delete _contextBackView.data();
  _state = kClosed;
  TakeDownBackground(this);
  uncoverTabPage();
  leaveLists();
}

void PopDialog::appearShownView() {
  if (m_bShownViewAppeared || !m_showView) return;
  // Set before the calls, so a nested call doesn't send them twice. The view is tested again after
  // willAppear because that call may free it.
  m_bShownViewAppeared = true;
  UIViewplus::willAppear(m_showView);
  if (m_showView) UIViewplus::didAppear(m_showView);
}

void PopDialog::disappearShownView() {
  // A pop-up closed before it was fully open never appeared, so its view gets no disappearance
  // calls either.
  if (!m_bShownViewAppeared) return;
  m_bShownViewAppeared = false;
  if (m_showView) UIViewplus::willDisappear(m_showView);
  if (m_showView) UIViewplus::didDisappear(m_showView);
}

void PopDialog::coverTabPage() {
  QXUIFrameWork* frame = PopDialogFrame();
  // Only a PageView covers the tab page; a pop-up with a plain view leaves that page appeared.
  if (!isPage() || !frame) return;
  QWidget* page = frame->getCurPageInTabBar();
  if (!page || page == m_showView) return;
  m_coveredPage = page;
  m_bCovering = true;
  UIViewplus::willDisappear(page);
  if (m_coveredPage) UIViewplus::didDisappear(m_coveredPage);
}

void PopDialog::uncoverTabPage() {
  // The flag makes the page reappear once per covering, and the guarded pointer skips a page
  // destroyed meanwhile.
  if (!m_bCovering) return;
  m_bCovering = false;
  if (m_coveredPage) UIViewplus::willAppear(m_coveredPage);
  if (m_coveredPage) UIViewplus::didAppear(m_coveredPage);
}

void PopDialog::onShownViewFreed() {
  // The view is gone: nothing more reaches it. The rest of the close waits for the next turn, when the
  // destruction that took the view (perhaps with its container) is over.
  m_showView = nullptr;
  m_bShownViewAppeared = false;
  m_bRetained = false;
  _close = true;
  ++m_nStepSerial;
  g_aryDlgs.removeAll(this);
  if (!g_aryDlgsClosing.contains(this)) g_aryDlgsClosing.append(this);
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (_customAlert) _customAlert->dismiss();
        finishHide();
      },
      Qt::QueuedConnection);
}

void PopDialog::leaveLists() {
  g_aryDlgs.removeAll(this);
  g_aryDlgsClosing.removeAll(this);
  // Deferred because this runs inside the pop-up's own methods, some of them called from an
  // animation's stop handler.
  deleteLater();
}

void PopDialog::CustomAlertViewDismiss(CustomAlertView* alert) {
  if (alert != _customAlert) return;
  // The alert may still be running the call that led here, so it is deleted later; clearing the
  // pointer keeps the destructor from deleting it again.
  _customAlert->deleteLater();
  _customAlert = nullptr;
}
