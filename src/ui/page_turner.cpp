/*
 * Turns the scroll offset of a list into one of five pull states and, on each change to a pull,
 * builds a strip just outside the list's content with an arrow and two labels, or a bare spinner.
 * The state picked by newState decides where the strip lies, what it shows and whether a release
 * asks the delegate to load. After a release in a loading state, scrolling is ignored until
 * stopRequestingState or the next dragBegin, so the strip stays put. PageTurnerEx reuses this
 * tracking with smaller sizes and leaves the loading to its owner.
 */
#include "ui/page_turner.h"

#include <QEvent>
#include <QFont>

#include <algorithm>
#include <cmath>

#include "kit/vz_trace.h"
#include "platform/strings_table.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"

namespace {

// The pull distance at which a pull state becomes a release state: 2 to 59 points is a pull, 60 or
// more a release. PageTurnerEx switches at 20.
constexpr int kTurnerThreshold = 60;
constexpr double kTurnerStripHeight = 60;
constexpr int kTurnerExThreshold = 20;
constexpr double kTurnerExStripHeight = 30;
// A pull of this many points or fewer shows nothing.
constexpr int kTurnerDeadZone = 1;
constexpr double kArrowMargin = 10;
constexpr double kLabelGap = 20;
constexpr double kLabelHeight = 30;
constexpr double kSecondLineY = 25;
constexpr double kSecondLineRightInset = 10;
constexpr double kLoadingLabelGap = 42;
constexpr int kLabelFontPoints = 12;
constexpr QRectF kTurnerExSpinnerFrame(42, 5, 20, 20);

QLabel* MakeLabel() {
  auto* label = new QLabel;
  QFont font = label->font();
  font.setPixelSize(kLabelFontPoints);
  label->setFont(font);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setAttribute(Qt::WA_TranslucentBackground);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  return label;
}

bool IsLoadState(int state) {
  return state == kTurnerTopRelease || state == kTurnerBottomRelease;
}

bool IsTopState(int state) {
  return state == kTurnerTopPull || state == kTurnerTopRelease;
}

// Detaches without deleting, so a view that is used again outlives the strip it was in. Null or
// parentless views are left alone.
void TakeOut(QWidget* view) {
  if (view && view->parentWidget()) view->setParent(nullptr);
}

}  // namespace

PageTurner::PageTurner()
    : m_pImageView(new VZImageView(UIImagePlus::imageNamed(kTurnerArrowUp))),
      m_pLabelNoticeAction(MakeLabel()),
      m_pLabelNoticeContext(MakeLabel()),
      m_pActivityIndicatorView(new VZActivityIndicator) {}

// The reused views leave the strip first, because a widget deletes its children when it dies.
// QPointer owns nothing, so the labels are deleted by hand; one that is already gone reads as null
// and the delete does nothing.
PageTurner::~PageTurner() {
  takeViewsOutOfStrip();
  removeStrip();
  delete m_pLabelNoticeAction.data();
  delete m_pLabelNoticeContext.data();
}

int PageTurner::threshold() const {
  return kTurnerThreshold;
}

double PageTurner::stripHeight() const {
  return kTurnerStripHeight;
}

void PageTurner::setTurnAbleUp(bool up, bool down, const QString& upNotice, const QString& downNotice) {
  m_bTurnUpAble = up;
  m_bTurnDownAble = down;
  m_pNstrUpNotice = up && !upNotice.isEmpty() ? upNotice : QString();
  m_pNstrDownNotice = down && !downNotice.isEmpty() ? downNotice : QString();
}

// Distances are cut to whole points before they are judged. Offset -45 is a top pull and -60 a top
// release. With 1000 points of content in a 400-point frame the list rests at 600 at its end, so
// offset 650 is a bottom pull of 50 and 660 a bottom release. The top is tested first, so while
// upward loading is enabled an offset of 0 or less is not judged as a bottom pull.
int PageTurner::newState(VZScrollView* view) const {
  const double oy = view->contentOffset().y();
  const double contentHeight = view->contentSize().height();
  const double frameHeight = view->height();
  auto byDistance = [this](int d, int pull, int release) {
    if (d <= kTurnerDeadZone) return int(kTurnerIdle);
    return d < threshold() ? pull : release;
  };
  if (oy <= 0 && m_bTurnUpAble) {
    return byDistance(static_cast<int>(std::trunc(-oy)), kTurnerTopPull, kTurnerTopRelease);
  }
  // With 200 points of content in a 400-point frame the difference is -200; measured from there, a
  // pull of 30 would count as 230 and be a release at once.
  if (oy > contentHeight - frameHeight && m_bTurnDownAble) {
    // A list shorter than its frame counts from its top.
    const double d = contentHeight >= frameHeight ? oy - (contentHeight - frameHeight) : oy;
    return byDistance(static_cast<int>(std::trunc(d)), kTurnerBottomPull, kTurnerBottomRelease);
  }
  return kTurnerIdle;
}

// Work is done only when the state changes, so the strip is not rebuilt on every scroll event. The
// state is stored first because getRect, setImage and setLabelNotice read it, and setImage goes
// before setLabelNotice because the labels are placed from the arrow's right edge.
void PageTurner::detectedDidScrolling(VZScrollView* view) {
  if (m_bStayCurShowing || !view) return;
  const int previous = m_sScrollOffsetState;
  const int state = newState(view);
  if (state == previous) return;
  m_sScrollOffsetState = state;
  if (state == kTurnerIdle) {
    TakeOut(m_pBackView.get());
    return;
  }
  setBackView(view);
  setImage(view, previous);
  setLabelNotice(view);
  // Reaching a loading state here acts like letting go. If the delegate accepts, m_bLoading keeps
  // the real release from asking again; the one-time flag is cleared even if it declines.
  if (m_bRequestNow && IsLoadState(state)) {
    dragEnd(view);
    if (m_bRequestNowOnce) m_bRequestNow = false;
  }
}

void PageTurner::dragBegin(VZScrollView*) {
  m_bStayCurShowing = false;
}

// A top strip spans y -60 to 0 and so touches the content's start. A bottom strip begins at the
// content's end, or at the frame's height when the list is shorter. Every state but the two top
// ones takes the bottom place.
QRectF PageTurner::getRect(VZScrollView* view) const {
  const double ox = view->contentOffset().x();
  const double w = view->width();
  const double h = stripHeight();
  if (IsTopState(m_sScrollOffsetState)) return QRectF(ox, -h, w, h);
  return QRectF(ox, std::max<double>(view->contentSize().height(), view->height()), w, h);
}

void PageTurner::takeViewsOutOfStrip() {
  TakeOut(m_pImageView.get());
  TakeOut(m_pLabelNoticeAction);
  TakeOut(m_pLabelNoticeContext);
  TakeOut(m_pActivityIndicatorView.get());
}

void PageTurner::removeStrip() {
  TakeOut(m_pBackView.get());
  m_pBackView.reset();
}

// The arrow, labels and spinner are taken out before the old strip is dropped, since the new one
// uses them again. At offset -45 a top strip is placed at -60 + 45 = -15, so its lower 45 points
// show.
void PageTurner::setBackView(VZScrollView* view) {
  takeViewsOutOfStrip();
  removeStrip();
  auto* strip = new VZView;
  m_pBackView.reset(strip);
  // The scroll view holds its content views at content position minus the offset.
  strip->setFrame(getRect(view).translated(-view->contentOffset()));
  prepareStrip(strip);
  VZAddSubview(view, strip);
}

double PageTurner::arrowRight() const {
  const QRectF arrow = m_pImageView->frame();
  return arrow.x() + arrow.width();
}

// The arrow keeps 10 points from the list at either edge: in a 60-point strip a 40-point arrow
// gets y 60 - 40 - 10 = 10 at the top, while at the bottom y is 10 for any arrow height.
void PageTurner::setImage(VZScrollView*, int) {
  VZView* strip = m_pBackView.get();
  if (!strip) return;
  const QRectF b = strip->bounds();
  const QRectF arrow = m_pImageView->frame();
  const double x = b.x() + b.width() / 4;
  const double y = IsTopState(m_sScrollOffsetState) ? b.y() + b.height() - arrow.height() - kArrowMargin
                                                    : b.y() + kArrowMargin;
  m_pImageView->setFrame(QRectF(x, y, arrow.width(), arrow.height()));
  // Pulling down shows the arrow pointing down until letting go would load; pulling up the reverse.
  const bool upArrow = m_sScrollOffsetState == kTurnerTopRelease || m_sScrollOffsetState == kTurnerBottomPull;
  m_pImageView->setImage(getArrowImage(upArrow ? 0 : 1));
  VZAddSubview(strip, m_pImageView.get());
}

void PageTurner::setLabelNotice(VZScrollView*) {
  VZView* strip = m_pBackView.get();
  if (!strip || !m_pLabelNoticeAction || !m_pLabelNoticeContext) return;
  const QRectF b = strip->bounds();
  const double m = arrowRight();
  VZAddSubview(strip, m_pLabelNoticeAction);
  VZAddSubview(strip, m_pLabelNoticeContext);
  m_pLabelNoticeAction->setGeometry(
      QRectF(b.x() + m + kLabelGap, b.y() + kArrowMargin, b.width() - m - kLabelGap, kLabelHeight).toRect());
  m_pLabelNoticeContext->setGeometry(
      QRectF(b.x() + m + kLabelGap, b.y() + kSecondLineY, b.width() - m - kSecondLineRightInset, kLabelHeight)
          .toRect());
  const char* action = kTurnerReleaseText;
  if (m_sScrollOffsetState == kTurnerTopPull) action = kTurnerPullDownText;
  if (m_sScrollOffsetState == kTurnerBottomPull) action = kTurnerPullUpText;
  m_pLabelNoticeAction->setText(VZNormalName(action));
  m_pLabelNoticeContext->setText(IsTopState(m_sScrollOffsetState) ? m_pNstrUpNotice : m_pNstrDownNotice);
}

VZImage PageTurner::getArrowImage(int which) const {
  if (which == 0) return UIImagePlus::imageNamed(kTurnerArrowUp);
  if (which == 1) return UIImagePlus::imageNamed(kTurnerArrowDown);
  return VZImage();
}

// Tracking stops before the delegate is asked. If it declines, the strip stays until the next
// dragBegin lets scrolling count again; if it accepts, m_bLoading blocks further requests until
// stopRequestingState.
void PageTurner::dragEnd(VZScrollView*) {
  if (!IsLoadState(m_sScrollOffsetState)) return;
  // One load at a time: a release while the owner still loads asks nothing.
  if (m_bLoading) return;
  if (!m_pDelegate) VZ_ASSERT_FAIL();
  m_bStayCurShowing = true;
  if (!m_pDelegate ||
      !m_pDelegate->dragToEndShouldRequest(m_pBackView.get(), m_sScrollOffsetState == kTurnerTopRelease))
    return;
  m_bLoading = true;
  VZView* strip = m_pBackView.get();
  if (!strip) return;
  const double m = arrowRight();
  if (m_pLabelNoticeAction) {
    m_pLabelNoticeAction->setText(QString::fromUtf8(kTurnerLoadingText));
    QRect frame = m_pLabelNoticeAction->geometry();
    frame.moveLeft(static_cast<int>(strip->bounds().x() + m + kLoadingLabelGap));
    m_pLabelNoticeAction->setGeometry(frame);
  }
  VZActivityIndicator* spinner = m_pActivityIndicatorView.get();
  spinner->stopAnimating();
  TakeOut(spinner);
  const QRectF spin = spinner->frame();
  // The spinner takes over the arrow's left edge. One 20 points high gets y 20 / 2 + 10 = 20, the
  // middle of a 60-point strip.
  spinner->setFrame(
      QRectF(m_pImageView->frame().x(), spin.height() / 2 + kArrowMargin, spin.width(), spin.height()));
  TakeOut(m_pImageView.get());
  VZAddSubview(strip, spinner);
  spinner->startAnimating();
}

void PageTurner::stopRequestingState() {
  TakeOut(m_pLabelNoticeAction);
  TakeOut(m_pLabelNoticeContext);
  TakeOut(m_pImageView.get());
  m_bStayCurShowing = false;
  m_bLoading = false;
  // Back at idle, a list that is still pulled counts as a change at its next scroll event and gets
  // a new strip.
  resetStateAfterLoad();
  m_pActivityIndicatorView->stopAnimating();
  TakeOut(m_pActivityIndicatorView.get());
  // The strip stays the turner's until the next one replaces it.
  TakeOut(m_pBackView.get());
}

void PageTurner::setRequestNow(bool now, bool once) {
  m_bRequestNow = now;
  m_bRequestNowOnce = once;
}

// Each call wraps the current didScroll once more, and a didScroll assigned later drops the hook.
// Both pointers are tested after the earlier handler has run, since that handler may delete either
// object.
void PageTurner::followScrollView(VZScrollView* view) {
  if (!view) return;
  QPointer<VZScrollView> guard(view);
  QPointer<PageTurner> self(this);
  std::function<void()> previous = view->didScroll;
  // The turner may go before the view: the hook then only runs what the view did before.
  view->didScroll = [self, guard, previous] {
    if (previous) previous();
    if (self && guard) self->detectedDidScrolling(guard);
  };
  view->installEventFilter(this);
}

// A filter sees the event before the view does, so a release is judged by the state at that
// moment. Returning false lets the view handle the event as usual.
bool PageTurner::eventFilter(QObject* watched, QEvent* event) {
  auto* view = qobject_cast<VZScrollView*>(watched);
  if (view && event->type() == QEvent::MouseButtonPress) dragBegin(view);
  if (view && event->type() == QEvent::MouseButtonRelease) dragEnd(view);
  return false;
}

PageTurnerEx::PageTurnerEx() {
  m_pActivityIndicatorView->setFrame(kTurnerExSpinnerFrame);
}

int PageTurnerEx::threshold() const {
  return kTurnerExThreshold;
}

double PageTurnerEx::stripHeight() const {
  return kTurnerExStripHeight;
}

void PageTurnerEx::setTurnAbleUp(bool up, bool down, const QString&, const QString&) {
  m_bTurnUpAble = up;
  m_bTurnDownAble = down;
}

// The spinner keeps the frame set in the constructor: y 5 and height 20 centre it in the 30-point
// strip.
void PageTurnerEx::prepareStrip(VZView* strip) {
  VZAddSubview(strip, m_pActivityIndicatorView.get());
}

void PageTurnerEx::setImage(VZScrollView*, int) {
  m_pActivityIndicatorView->startAnimating();
}

void PageTurnerEx::dragEnd(VZScrollView*) {
  if (!IsLoadState(m_sScrollOffsetState)) return;
  if (!m_pDelegate) VZ_ASSERT_FAIL();
  m_bStayCurShowing = true;
}
