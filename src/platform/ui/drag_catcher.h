// VZPagingDragCatcher: lets a sideways paging scroll view take a drag that begins on one of its subviews,
// as the phone's scroll views do. Widgets that accept a press (pages, buttons, tables) keep it while the
// finger stays put or moves mostly up and down; once it has moved sideways by more than the slop, the
// scroll view gets the touch from its start, the widget sees a release far outside it (so no button
// fires) and the rest of the touch goes to the scroll view only.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class VZScrollView;
class QWidget;

class VZPagingDragCatcher : public QObject {
  Q_OBJECT

 public:
  // Sideways travel, in points, after which the drag belongs to the scroll view.
  static constexpr double kSideSlop = 10;

  // Watches the touches of the scroll view's subviews for the scroll view's life.
  explicit VZPagingDragCatcher(VZScrollView* scroller);
  ~VZPagingDragCatcher() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Touch { None, Watching, Handed, Left };
  // A subview of the scroller that no inner sideways scroll view claims first.
  bool isCatchable(QWidget* widget) const;
  void handOver(QWidget* from, const QPointF& globalNow);
  void sendToScroller(int type, const QPointF& global);

  QPointer<VZScrollView> m_scroller;
  QPointer<QWidget> m_touched;
  QPointF m_startGlobal;
  Touch m_touch = Touch::None;
  bool m_bForwarding = false;
};
