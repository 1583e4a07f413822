#include "platform/ui/view.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVariant>

namespace {

// Set on a subview code placed (setFrame) while its view still waited for its first resize from the nib's
// size: that resize leaves it where the code put it.
constexpr const char* kPlacedOverNibProperty = "vzPlacedOverNib";

// The tag a view carries while its own tag must not match.
constexpr int kTagWhileSearchingSubviews = -1000000;

// Offset and length of one axis after the superview's length changed by delta; lead, own and trail say
// which of the margin before, the length and the margin after are flexible.
void ResizeAxis(double& pos, double& len, double oldParent, double newParent, bool lead, bool own,
                bool trail) {
  const double delta = newParent - oldParent;
  const int flexible = int(lead) + int(own) + int(trail);
  if (delta == 0 || flexible == 0) return;
  const double trailing = oldParent - pos - len;
  const double total = (lead ? pos : 0) + (own ? len : 0) + (trail ? trailing : 0);
  auto share = [&](bool flex, double value) {
    if (!flex) return 0.0;
    return total > 0 ? delta * value / total : delta / flexible;
  };
  const double leadShare = share(lead, pos);
  const double ownShare = share(own, len);
  pos += leadShare;
  len += ownShare;
}

// Lays the subviews of a view whose size went from old to now out again by their masks.
void AutoresizeSubviews(QWidget* view, const QSize& old, const QSize& now, bool fromNib) {
  if (!old.isValid() || old == now) return;
  for (QWidget* child : VZSubviews(view)) {
    const int mask = child->property(kVZAutoresizingProperty).toInt();
    if (mask == VZAutoresizingNone || (fromNib && child->property(kPlacedOverNibProperty).toBool())) continue;
    const QRectF next = VZAutoresizedFrame(VZFrame(child), mask, QSizeF(old), QSizeF(now));
    if (auto* sub = qobject_cast<VZView*>(child)) {
      sub->setFrame(next);
    } else {
      child->setGeometry(next.toRect());
    }
  }
}

}  // namespace

VZView::VZView(QWidget* parent) : QWidget(parent) {}

VZView::~VZView() {
  // A child some holder still retains lives on without a parent; the holder frees it. A copy of the
  // list: taking a child out changes it.
  const QObjectList kids = children();
  for (QObject* child : kids) {
    auto* view = qobject_cast<VZView*>(child);
    if (view && view->m_bCounted) view->setParent(nullptr);
  }
}

QRectF VZView::frame() const {
  if (m_bPresenting || m_frame.toRect() == geometry()) return m_frame;
  return QRectF(geometry());
}

void VZView::setFrame(const QRectF& frame) {
  // Code that places a subview has taken that subview's layout over from the nib: the view's first
  // resize must not move it a second time (its other subviews still follow).
  if (auto* up = qobject_cast<VZView*>(parentWidget()); up && up->m_nibSize.isValid())
    setProperty(kPlacedOverNibProperty, true);
  m_bPresenting = false;
  m_frame = frame;
  // Qt holds a hidden view's resizes back and sends them as one, without the old size, when it shows:
  // a view laid out before (its first resize delivered) gets each resize now, with the size it leaves.
  const bool laidOutWhileHidden = !isVisible() && !testAttribute(Qt::WA_PendingResizeEvent);
  const QSize old = size();
  setGeometry(frame.toRect());
  if (!laidOutWhileHidden || old == size()) return;
  setAttribute(Qt::WA_PendingResizeEvent, false);
  QResizeEvent resized(size(), old);
  QCoreApplication::sendEvent(this, &resized);
}

void VZView::setPresentedFrame(const QRectF& frame, const QRect& shown) {
  m_frame = frame;
  m_bPresenting = true;
  setGeometry(shown);
}

void VZView::retain() {
  m_bCounted = true;
  ++m_nRetain;
}

void VZView::release() {
  if (m_nRetain <= 0) return;
  if (--m_nRetain == 0) delete this;
}

void VZView::setBackgroundColor(const QColor& color) {
  m_background = color;
  update();
}

void VZView::paintEvent(QPaintEvent*) {
  if (!m_background.isValid() || m_background.alpha() == 0) return;
  QPainter painter(this);
  painter.fillRect(rect(), m_background);
}

bool VZView::touchesBegan(const QPointF&) {
  return false;
}
bool VZView::touchesMoved(const QPointF&) {
  return false;
}
bool VZView::touchesEnded(const QPointF&) {
  return false;
}

void VZView::mousePressEvent(QMouseEvent* event) {
  event->setAccepted(touchesBegan(event->position()));
}

void VZView::mouseMoveEvent(QMouseEvent* event) {
  event->setAccepted(touchesMoved(event->position()));
}

void VZView::mouseReleaseEvent(QMouseEvent* event) {
  event->setAccepted(touchesEnded(event->position()));
}

void VZView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool fromNib = !event->oldSize().isValid();
  const QSize old = fromNib ? m_nibSize : event->oldSize();
  m_nibSize = QSize();
  if (m_bAutoresizesSubviews) AutoresizeSubviews(this, old, event->size(), fromNib);
  for (QWidget* child : VZSubviews(this))
    if (child->dynamicPropertyNames().contains(kPlacedOverNibProperty))
      child->setProperty(kPlacedOverNibProperty, QVariant());
}

QRectF VZAutoresizedFrame(const QRectF& frame, int mask, const QSizeF& oldSize, const QSizeF& newSize) {
  double x = frame.x(), width = frame.width(), y = frame.y(), height = frame.height();
  ResizeAxis(x, width, oldSize.width(), newSize.width(), mask & VZAutoresizingFlexibleLeftMargin,
             mask & VZAutoresizingFlexibleWidth, mask & VZAutoresizingFlexibleRightMargin);
  ResizeAxis(y, height, oldSize.height(), newSize.height(), mask & VZAutoresizingFlexibleTopMargin,
             mask & VZAutoresizingFlexibleHeight, mask & VZAutoresizingFlexibleBottomMargin);
  return QRectF(x, y, width, height);
}

int VZTag(const QWidget* view) {
  return view ? view->property(kVZTagProperty).toInt() : 0;
}

void VZSetTag(QWidget* view, int tag) {
  if (view) view->setProperty(kVZTagProperty, tag);
}

bool VZIsView(const QObject* object) {
  if (!object || !object->isWidgetType()) return false;
  // The mark is a dynamic property: only a widget that holds one is asked, as a property look-up by name
  // searches every declared property first (grids walk hundreds of cells per answer).
  const QList<QByteArray> marks = object->dynamicPropertyNames();
  return !marks.contains(kVZNotAViewProperty) || !object->property(kVZNotAViewProperty).toBool();
}

QList<QWidget*> VZSubviews(const QWidget* view) {
  QList<QWidget*> subviews;
  if (!view) return subviews;
  for (QObject* child : view->children()) {
    if (VZIsView(child)) subviews.append(static_cast<QWidget*>(child));
  }
  return subviews;
}

QWidget* VZViewWithTag(QWidget* view, int tag) {
  if (!VZIsView(view)) return nullptr;
  if (VZTag(view) == tag) return view;
  for (QWidget* child : VZSubviews(view)) {
    if (QWidget* found = VZViewWithTag(child, tag)) return found;
  }
  return nullptr;
}

QWidget* VZViewWithTagWithoutSelf(QWidget* view, int tag) {
  if (!view) return nullptr;
  const int own = VZTag(view);
  VZSetTag(view, kTagWhileSearchingSubviews);
  QWidget* found = VZViewWithTag(view, tag);
  VZSetTag(view, own);
  return found;
}

bool VZIsHidden(const QWidget* view) {
  return view && view->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
         view->testAttribute(Qt::WA_WState_Hidden);
}

void VZSetHidden(QWidget* view, bool hidden) {
  if (view) view->setVisible(!hidden);
}

QRectF VZFrame(const QWidget* view) {
  if (!view) return QRectF();
  if (auto* own = qobject_cast<const VZView*>(view)) return own->frame();
  return QRectF(view->geometry());
}

void VZAddSubview(QWidget* parent, QWidget* view) {
  if (!parent || !view) return;
  const bool hidden = VZIsHidden(view);
  view->setParent(parent);
  view->raise();
  view->setVisible(!hidden);
}

void VZAutorelease(QWidget* widget) {
  if (!widget) return;
  QPointer<QWidget> guard(widget);
  QTimer::singleShot(0, [guard] {
    if (!guard || guard->parentWidget()) return;
    auto* view = qobject_cast<VZView*>(guard.data());
    if (view && view->retainCount() > 0) return;
    delete guard.data();
  });
}
