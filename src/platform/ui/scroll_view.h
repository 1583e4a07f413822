// VZScrollView: a scroll view that holds its content views directly as its children (pages walk them so);
// the content offset moves them. A drag scrolls with an overshoot past the edges of half the distance
// dragged; on release the view snaps back inside its content, to the nearest page when paging is on, and
// a fast release glides on (deceleration) before it snaps.
#pragma once

#include <QElapsedTimer>
#include <QPointF>
#include <QPointer>
#include <QSizeF>

#include <functional>

#include "platform/ui/view.h"

class QVariantAnimation;

class VZScrollView : public VZView {
  Q_OBJECT
  Q_PROPERTY(QSizeF contentSize READ contentSize WRITE setContentSize)
  Q_PROPERTY(bool pagingEnabled READ pagingEnabled WRITE setPagingEnabled)
  Q_PROPERTY(bool scrollEnabled READ scrollEnabled WRITE setScrollEnabled)

 public:
  explicit VZScrollView(QWidget* parent = nullptr);
  ~VZScrollView() override;

  QSizeF contentSize() const { return m_contentSize; }
  void setContentSize(const QSizeF& size) { m_contentSize = size; }
  QPointF contentOffset() const { return m_offset; }
  // Moves the content views; animated glides there.
  void setContentOffset(const QPointF& offset, bool animated = false);
  bool pagingEnabled() const { return m_bPaging; }
  void setPagingEnabled(bool on) { m_bPaging = on; }
  bool scrollEnabled() const { return m_bScrollEnabled; }
  void setScrollEnabled(bool on) { m_bScrollEnabled = on; }
  // The page the offset shows (paging along x).
  int currentPage() const;

  // Called after every change of the offset, and once a drag or glide has come to rest.
  std::function<void()> didScroll;
  std::function<void()> didEndDecelerating;

  // The offset a release at offset with velocity (points per second) comes to rest at.
  QPointF restingOffset(const QPointF& offset, const QPointF& velocity) const;

 protected:
  bool touchesBegan(const QPointF& point) override;
  bool touchesMoved(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;

 private:
  QPointF maxOffset() const;
  QPointF clampedWithOvershoot(const QPointF& offset) const;
  void moveContent(const QPointF& offset);

  QSizeF m_contentSize;
  QPointF m_offset;
  bool m_bPaging = false;
  bool m_bScrollEnabled = true;
  bool m_bDragging = false;
  QPointF m_dragStart;
  QPointF m_offsetAtDragStart;
  QPointF m_lastPoint;
  QPointF m_velocity;
  QElapsedTimer m_lastMove;
  QPointer<QVariantAnimation> m_animation;
};
