// VZScrollView: a scroll view that holds its content views directly as its children (pages walk them so);
// the content offset moves them. A drag scrolls; past the content's edges it moves the content by half the
// way dragged (the rubber band) unless bouncing is off. On release the view glides on by the release's
// speed (deceleration) and comes to rest inside its content, on the nearest page when paging is on. The
// delegate hears the drag, the scrolling and the rest in the platform's order.
#pragma once

#include <QMarginsF>

#include <QPointF>
#include <QPointer>
#include <QSizeF>

#include <functional>

#include "platform/ui/glide.h"
#include "platform/ui/view.h"

class VZScrollView;

// Set on a view that scrolls its content by moving it in step with a scroll view (a grid's title strip):
// the page tool's text read-out counts its content as scrolled, which may be cut at its edges.
inline constexpr const char* kVZScrollsContentProperty = "vzScrollsContent";

// Every call has a default that does nothing, as a delegate may answer any of them.
class IVZScrollViewDelegate {
 public:
  virtual ~IVZScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(VZScrollView*) {}
  virtual void scrollViewWillBeginDragging(VZScrollView*) {}
  // willDecelerate: the view glides on (or bounces back) after the release.
  virtual void scrollViewDidEndDragging(VZScrollView*, bool /*willDecelerate*/) {}
  virtual void scrollViewDidEndDecelerating(VZScrollView*) {}
  // After an animated setContentOffset arrived.
  virtual void scrollViewDidEndScrollingAnimation(VZScrollView*) {}
};

class VZScrollView : public VZView {
  Q_OBJECT
  Q_PROPERTY(QSizeF contentSize READ contentSize WRITE setContentSize)
  Q_PROPERTY(bool pagingEnabled READ pagingEnabled WRITE setPagingEnabled)
  Q_PROPERTY(bool scrollEnabled READ scrollEnabled WRITE setScrollEnabled)
  Q_PROPERTY(bool bounces READ bounces WRITE setBounces)

 public:
  explicit VZScrollView(QWidget* parent = nullptr);
  ~VZScrollView() override;

  // Borrowed; the delegate clears it before it goes.
  void setDelegate(IVZScrollViewDelegate* delegate) { m_delegate = delegate; }
  IVZScrollViewDelegate* delegate() const { return m_delegate; }

  QSizeF contentSize() const { return m_contentSize; }
  void setContentSize(const QSizeF& size) { m_contentSize = size; }
  // Room around the content the view scrolls over as well (the platform's content inset).
  QMarginsF contentInset() const { return m_inset; }
  void setContentInset(const QMarginsF& inset) { m_inset = inset; }
  QPointF contentOffset() const { return m_offset; }
  // Moves the content views; animated glides there and then tells didEndScrollingAnimation.
  void setContentOffset(const QPointF& offset, bool animated = false);
  bool pagingEnabled() const { return m_bPaging; }
  void setPagingEnabled(bool on) { m_bPaging = on; }
  bool scrollEnabled() const { return m_bScrollEnabled; }
  void setScrollEnabled(bool on) { m_bScrollEnabled = on; }
  bool bounces() const { return m_bBounces; }
  void setBounces(bool on) { m_bBounces = on; }
  // Drags up and down (and bounce) even when the content is not taller than the view, as lists do.
  void setAlwaysBounceVertical(bool on) { m_bAlwaysBounceVertical = on; }
  bool isDragging() const { return m_bDragging; }
  bool isDecelerating() const { return m_bDecelerating; }
  // The page the offset shows (paging along x).
  int currentPage() const;

  // Shortcuts for owners that want one call rather than a delegate; called after the delegate's.
  std::function<void()> didScroll;
  std::function<void()> didEndDecelerating;

  // The offset a release at offset with velocity (points per second) comes to rest at.
  QPointF restingOffset(const QPointF& offset, const QPointF& velocity) const;
  // Moves a running glide to the clock's time (the timer does so on screen; tests step it).
  void stepAnimation() { m_glide.advance(); }
  bool isAnimating() const { return m_glide.isRunning(); }

 protected:
  bool touchesBegan(const QPointF& point) override;
  bool touchesMoved(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // After every change of the offset, before the delegate hears of it; subclasses lay out here.
  virtual void contentOffsetChanged() {}
  QPointF maxOffset() const;

 private:
  QPointF withOvershoot(const QPointF& offset) const;
  bool scrollsVertically() const;
  void moveContent(const QPointF& offset);
  void glideEnded();

  IVZScrollViewDelegate* m_delegate = nullptr;
  QSizeF m_contentSize;
  QMarginsF m_inset;
  QPointF m_offset;
  bool m_bPaging = false;
  bool m_bScrollEnabled = true;
  bool m_bBounces = true;
  bool m_bAlwaysBounceVertical = false;
  bool m_bTracking = false;
  bool m_bDragging = false;
  bool m_bDecelerating = false;
  QPointF m_dragStart;
  QPointF m_offsetAtDragStart;
  QPointF m_lastPoint;
  QPointF m_velocity;
  qint64 m_lastMoveMs = 0;
  VZGlide m_glide;
  // The widget the finger came down on while it is down, when that is not the view itself.
  QPointer<QWidget> m_touchOrigin;
};
