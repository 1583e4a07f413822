/*
 * Runs a picker panel: a wheel above a bar with OK and Cancel, laid over the application's main
 * view. show() finds the host, sizes the panel to it and slides the wheel up; OK, Cancel or a tap
 * off the bar goes through close(), which slides the wheel down, and tellLater(), which answers
 * the delegate after a pause. A close notice or the loss of the data's owner closes without an
 * answer. The panel's life is counted: the end of the slide gives up one hold, while a pending
 * answer keeps another until it has been delivered.
 */
#include "ui/custom_picker_view.h"

#include <QTimer>

#include "app/ui_public_proxy.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/glide.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/look.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window_layers.h"
#include "ui/look.h"

namespace {

constexpr const char* kShowAnimation = "show";
constexpr const char* kPopInputAnimation = "pop input";
constexpr const char* kHideAnimation = "vz_uiscrollable_pickview_hide";
constexpr const char* kOkTitle = "确 定";
constexpr const char* kCancelTitle = "取 消";

// Places in the panel as made, which layoutBottomBar() and the masks work from. They join up: the
// wheel ends at 37 + 216 = 253, where the bar begins, and the bar ends at 253 + 67 = 320, the
// panel's height.
const QRectF kCreatedFrame(0, 0, 240, 320);
const QRectF kWheelFrame(0, 37, 240, 216);
const QRectF kBarFrame(0, 253, 240, 67);
const QRectF kOkFrame(143, 265, 75, 42);
const QRectF kCancelFrame(22, 265, 75, 42);
// The two masks mirror each other: OK keeps its 22 to the right edge (240 - 143 - 75), Cancel its
// 22 to the left.
constexpr int kOkMask =
    VZAutoresizingFlexibleLeftMargin | VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleTopMargin;
constexpr int kCancelMask =
    VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleRightMargin | VZAutoresizingFlexibleTopMargin;
constexpr double kButtonFontSize = 20;

// The wheel's own size: as wide as the screen it shows on, the platform's wheel height.
QSizeF WheelFittingSize(double screenWidth) {
  return QSizeF(screenWidth, vzlook::kPickerHeight);
}

// Where the panel goes and the frame it takes there: the window's pop-up layer over the application
// frame, else the main view's own bounds.
QWidget* PanelHost(QRectF& frame) {
  // Without a main view the result is null and the frame is left untouched, so callers must check
  // the host before using the frame.
  auto* mainView = qobject_cast<QWidget*>(QX_UI_Public_Proxy::GetMainView());
  if (!mainView) return nullptr;
  if (VZWindowLayers* layers = VZWindowLayers::of(mainView)) {
    frame = layers->applicationFrame();
    return layers->layer(VZWindowLevel::PopUp);
  }
  frame = QRectF(QPointF(0, 0), QSizeF(mainView->size()));
  return mainView;
}

bool HasRows(VZPickerView* wheel) {
  for (int c = 0; c < wheel->numberOfComponents(); ++c) {
    if (wheel->numberOfRowsInComponent(c) > 0) return true;
  }
  return false;
}

}  // namespace

CustomPickerView::CustomPickerView(IVZPickerViewDataSource* dataSource, IVZPickerViewDelegate* delegate) {
  setFrame(kCreatedFrame);
  setBackgroundColor(kVZPickerDim);
  setTag(kTagPanel);
  setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);

  // Made in the order they lie, later on top: the bar, Cancel, OK, the wheel.
  _imageview = new VZImageView(UIImagePlus::imageNamed(kPickerBarBackImage), this);
  _imageview->setTag(kTagBar);
  _imageview->setAttribute(Qt::WA_TransparentForMouseEvents);
  _imageview->setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleTopMargin);

  _cancelBtn = new VZButton(this);
  _cancelBtn->setTag(kTagCancel);
  _cancelBtn->setAutoresizingMask(kCancelMask);
  connect(_cancelBtn, &VZButton::clicked, this, &CustomPickerView::pickCancel);
  _okBtn = new VZButton(this);
  _okBtn->setTag(kTagOk);
  _okBtn->setAutoresizingMask(kOkMask);
  connect(_okBtn, &VZButton::clicked, this, &CustomPickerView::pickDone);

  _pPickView = new VZPickerView(this);
  _pPickView->setFrame(kWheelFrame);
  _pPickView->setTag(kTagWheel);
  _pPickView->setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleTopMargin);
  _pPickView->setDataSource(dataSource);
  _pPickView->setDelegate(delegate);
  // Only an owner that is also a QObject can report its end; any other must outlive the panel. One
  // object in both roles is connected twice, which does no harm, as a second ownerGone() finds the
  // wheel detached and close() already under way.
  for (QObject* owner : {dynamic_cast<QObject*>(dataSource), dynamic_cast<QObject*>(delegate)}) {
    if (owner) connect(owner, &QObject::destroyed, this, &CustomPickerView::ownerGone);
  }

  layoutBottomBar();
  initOkAndCancelBtnStyle();
  // Row 0 of component 0 is the default choice until a caller records another.
  _selectRow.insert(0, 0);
}

CustomPickerView::~CustomPickerView() {
  // The wheel is a child and outlives this body, so it is cut off from its data source and
  // delegate before it is destroyed.
  _pPickView->setDataSource(nullptr);
  _pPickView->setDelegate(nullptr);
}

void CustomPickerView::initOkAndCancelBtnStyle() {
  const QFont font = [] {
    QFont bold;
    bold.setPixelSize(int(kButtonFontSize));
    bold.setBold(true);
    return bold;
  }();
  struct Style {
    VZButton* button;
    const char* normal;
    const char* pressed;
    const char* title;
  };
  for (const Style& style :
       {Style{_okBtn, kPickerOkImage, kPickerOkPressedImage, kOkTitle},
        Style{_cancelBtn, kPickerCancelImage, kPickerCancelPressedImage, kCancelTitle}}) {
    // Stretchable pictures, because layoutBottomBar() widens the buttons with the panel.
    style.button->setBackgroundImage(UIImagePlus::stretchableImageNamed(style.normal),
                                     VZControlState::Normal);
    style.button->setBackgroundImage(UIImagePlus::stretchableImageNamed(style.pressed),
                                     VZControlState::Highlighted);
    style.button->setTitleFont(font);
    style.button->setTitle(QString::fromUtf8(style.title), VZControlState::Normal);
    style.button->setTitleColor(Qt::white, VZControlState::Normal);
    style.button->setTitleColor(Qt::black, VZControlState::Highlighted);
  }
}

void CustomPickerView::layoutBottomBar() {
  // Where the masks take the parts from their places in the panel as made: the bar and the buttons keep
  // to the bottom edge and widen with the panel.
  const QSizeF made = kCreatedFrame.size(), now = frame().size();
  const int barMask = VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleTopMargin;
  // Worked out from the made size each time, not from the last frame, so repeated calls do not add
  // up. In a 320 by 480 panel the bar goes to y = 253 + 160 = 413, 320 wide and still 67 high.
  _imageview->setFrame(VZAutoresizedFrame(kBarFrame, barMask, made, now));
  _cancelBtn->setFrame(VZAutoresizedFrame(kCancelFrame, kCancelMask, made, now));
  _okBtn->setFrame(VZAutoresizedFrame(kOkFrame, kOkMask, made, now));
}

// Only records the row; the wheel takes it when show() calls loadSelectRow(). selectRow() moves
// the wheel directly.
void CustomPickerView::setSelcetRow(int row, int component) {
  _selectRow.insert(component, row);
}

void CustomPickerView::show() {
  if (m_bShown || m_bClosing) return;
  QRectF screen;
  QWidget* host = PanelHost(screen);
  if (!host) {
    Fun_Vz_Trace_ToFile("CustomPickerView: no main view, the picker is not shown");
    // A panel that cannot be shown gives up the same hold that animationDidStop() gives up after a
    // close.
    VZAutorelease(this);
    return;
  }
  setParent(host);
  // The host's resize events reach eventFilter(), which refits the panel.
  host->installEventFilter(this);
  setFrame(screen);
  layoutBottomBar();
  // Hidden outside the block and shown inside it, so that the appearance is what the block
  // animates.
  VZSetHidden(this, true);
  VZViewAnimation::beginAnimations(kShowAnimation);
  VZSetHidden(this, false);
  VZViewAnimation::commitAnimations();
  raise();

  // The wheel stands right above the bar and slides up into place.
  const QSizeF s = WheelFittingSize(frame().width());
  const QRectF rest(0, frame().height() - kBarHeight - s.height(), s.width(), s.height());
  // Placed one wheel height too low before the block begins, which gives the slide its starting
  // point.
  _pPickView->setFrame(rest.translated(0, s.height()));
  VZViewAnimation::beginAnimations(kPopInputAnimation);
  VZSetFrame(_pPickView, rest);
  VZViewAnimation::commitAnimations();

  // The wheel asks its owner for the rows before the recorded ones can be checked against them.
  _pPickView->reloadAllComponents();
  loadSelectRow();
  if (!HasRows(_pPickView)) Fun_Vz_Trace_ToFile("CustomPickerView: shown without any row to pick");
  // Set last: until here eventFilter() passes over resizes and ownerGone() does not call close().
  m_bShown = true;
  m_closeNotice.observe(kVZNoticeClosePicker, [this](const QString&, const QVariantMap&) { close(); });
}

bool CustomPickerView::eventFilter(QObject* watched, QEvent* event) {
  // Once closing, the wheel's slide down is left alone. The parent check also ignores a former
  // host that still has the filter installed.
  if (event->type() != QEvent::Resize || !m_bShown || m_bClosing || watched != parentWidget())
    return VZView::eventFilter(watched, event);
  QRectF screen;
  if (PanelHost(screen) == parentWidget()) {
    // The slide up aims at the old size, so it is dropped and the wheel put straight at its
    // resting place for the new one.
    VZViewAnimation::cancelAnimations(_pPickView);
    setFrame(screen);
    layoutBottomBar();
    const QSizeF s = WheelFittingSize(frame().width());
    _pPickView->setFrame(QRectF(0, frame().height() - kBarHeight - s.height(), s.width(), s.height()));
  }
  return VZView::eventFilter(watched, event);
}

void CustomPickerView::loadSelectRow() {
  for (auto it = _selectRow.cbegin(); it != _selectRow.cend(); ++it) {
    const int component = it.key(), row = it.value();
    // A recorded row that is not on the wheel is skipped, not moved to the nearest one, so that
    // component keeps the selection it has.
    if (component < 0 || component >= _pPickView->numberOfComponents() || row < 0 ||
        row >= _pPickView->numberOfRowsInComponent(component)) {
      // Row 0 of component 0 is only the default: an empty wheel has nothing to say about it.
      if (component != 0 || row != 0)
        Fun_Vz_Trace_ToFile("CustomPickerView: row %d of component %d is not on the wheel", row, component);
      continue;
    }
    _pPickView->selectRow(row, component, false);
  }
}

void CustomPickerView::close() {
  if (m_bClosing) return;
  // Set before anything else, so that further taps, notices or an ownerGone() during the slide
  // cannot start a second close.
  m_bClosing = true;
  m_closeNotice.clear();
  VZViewAnimation::beginAnimations(kHideAnimation);
  VZViewAnimation::setAnimationDidStop(
      this, [this](const QString& id, bool finished, void*) { animationDidStop(id, finished); });
  // The reverse of the slide in show(): down by the wheel's own height.
  VZSetFrame(_pPickView, _pPickView->frame().translated(0, _pPickView->frame().height()));
  VZViewAnimation::commitAnimations();
}

void CustomPickerView::animationDidStop(const QString& animationId, bool) {
  // The finished flag is ignored, so an interrupted slide takes the panel down in the same way.
  if (animationId != kHideAnimation) return;
  VZSetHidden(this, true);
  m_bShown = false;
  // Detached from the host, which would otherwise delete the panel as its child while an answer
  // may still hold it.
  setParent(nullptr);
  // Off the screen nobody holds the panel but a pending OK or Cancel.
  VZAutorelease(this);
}

// Once the panel slides away it answers nothing more: one answer per opening, none after a close-all.
void CustomPickerView::pickDone() {
  if (m_bClosing) return;
  // close() comes first because it sets m_bClosing, which turns away a second tap before another
  // answer can be queued.
  close();
  tellLater(true);
}

void CustomPickerView::pickCancel() {
  if (m_bClosing) return;
  close();
  tellLater(false);
}

void CustomPickerView::tellLater(bool done) {
  // The pending answer holds the panel; the pause runs on the views' clock.
  retain();
  m_bTellDone = done;
  // The glide serves as a timer only: its movement callback is empty and its end delivers the
  // answer.
  m_pAnswerDelay = new VZGlide([](const QPointF&) {}, [this] { answerDelayEnded(); }, this);
  m_pAnswerDelay->start(QPointF(0, 0), QPointF(1, 0), kDelegateDelayMs);
}

void CustomPickerView::answerDelayEnded() {
  if (m_bTellDone)
    doneEvent();
  else
    cancelEvent();
  // Not from inside the pause's own call, which the release may free.
  QTimer::singleShot(0, this, [this] { release(); });
}

void CustomPickerView::stepAnimation() {
  // Moves the pause on by hand; before the first answer there is none to move.
  if (m_pAnswerDelay) m_pAnswerDelay->advance();
}

bool CustomPickerView::isAnswerPending() const {
  return m_pAnswerDelay && m_pAnswerDelay->isRunning();
}

void CustomPickerView::doneEvent() {
  // The delegate is looked up when the pause ends, not at the tap, and a null one gets no answer.
  // The wheel is still there to be read, since the pending answer holds the panel.
  if (CustomPickerViewDelegate* delegate = m_delegate.get()) delegate->pickDone(_pPickView);
}

void CustomPickerView::cancelEvent() {
  if (CustomPickerViewDelegate* delegate = m_delegate.get()) delegate->pickCancel(_pPickView);
}

void CustomPickerView::reloadPicker() {
  _pPickView->reloadAllComponents();
}

void CustomPickerView::reloadPickerComponent(int component) {
  _pPickView->reloadComponent(component);
}

void CustomPickerView::selectRow(int row, int component, bool animated) {
  _pPickView->selectRow(row, component, animated);
}

void CustomPickerView::ownerGone() {
  // Both roles are cleared even if only one owner went. The reload then drops rows that came from
  // it, and the panel closes without an answer.
  _pPickView->setDataSource(nullptr);
  _pPickView->setDelegate(nullptr);
  _pPickView->reloadAllComponents();
  if (m_bShown) close();
}

bool CustomPickerView::touchesBegan(const QPointF& point) {
  if (!_imageview->frame().contains(point)) _ptDown = point;
  return true;
}

bool CustomPickerView::touchesEnded(const QPointF& point) {
  if (_imageview->frame().contains(point)) return true;
  // Counts as Cancel only if press and release both lie inside the panel, off the bar. The reset
  // to (-1, -1) below is outside the bounds, so a later release with no press recorded does
  // nothing.
  if (bounds().contains(_ptDown) && bounds().contains(point)) pickCancel();
  _ptDown = QPointF(-1, -1);
  return true;
}
