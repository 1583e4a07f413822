// VZView: the base of the app's own views over Qt Widgets. Geometry is kept in points (1 point = 1 pixel
// at the app's scale) as a QRectF frame; a view carries an integer tag found by a pre-order tag search;
// it re-lays its children by their auto-resizing masks when its size changes; mouse presses, moves and
// releases reach it as touches; and it can be held by several holders at once through a reference
// count, never deleted by a Qt parent while a holder keeps it.
//
// Tags, the hidden flag and the auto-resizing mask are properties any widget of a nib may carry
// ("tag", "visible", "autoresizingMask"), so the free functions below work on plain Qt widgets too.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QWidget>

// Auto-resizing mask bits, as nibs write them in "autoresizingMask".
enum VZAutoresizing : int {
  VZAutoresizingNone = 0,
  VZAutoresizingFlexibleLeftMargin = 1,
  VZAutoresizingFlexibleWidth = 2,
  VZAutoresizingFlexibleRightMargin = 4,
  VZAutoresizingFlexibleTopMargin = 8,
  VZAutoresizingFlexibleHeight = 16,
  VZAutoresizingFlexibleBottomMargin = 32,
};

// Property names shared with the nibs.
inline constexpr const char* kVZTagProperty = "tag";
inline constexpr const char* kVZAutoresizingProperty = "autoresizingMask";
// Set on objects of a nib that are not views (navigation items, holders of outlets): tag searches and
// page walks do not enter them.
inline constexpr const char* kVZNotAViewProperty = "vzNotAView";

class VZView : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int tag READ tag WRITE setTag)
  Q_PROPERTY(QRectF frame READ frame WRITE setFrame)
  Q_PROPERTY(int autoresizingMask READ autoresizingMask WRITE setAutoresizingMask)
  Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)

 public:
  explicit VZView(QWidget* parent = nullptr);
  // Children that another holder still retains are taken out first, so they outlive this view.
  ~VZView() override;

  QRectF frame() const;
  void setFrame(const QRectF& frame);
  // The frame's size at the origin.
  QRectF bounds() const { return QRectF(QPointF(0, 0), frame().size()); }
  // Keeps frame as the frame while the screen shows the view at shown (an animation on its way); the
  // next setFrame ends it.
  void setPresentedFrame(const QRectF& frame, const QRect& shown);

  int tag() const { return m_nTag; }
  void setTag(int tag) { m_nTag = tag; }
  int autoresizingMask() const { return m_nAutoresizing; }
  void setAutoresizingMask(int mask) { m_nAutoresizing = mask; }
  void setAutoresizesSubviews(bool on) { m_bAutoresizesSubviews = on; }
  // The nib loader notes the size the nib laid the view's subviews out at. A view sized while hidden gets
  // its first resize event only when shown, without an old size: the subviews then follow from this one,
  // unless code placed one of them (setFrame) in between.
  void keepNibSize() { m_nibSize = size(); }
  // Filled behind the view's own drawing; none (transparent) by default.
  QColor backgroundColor() const { return m_background; }
  void setBackgroundColor(const QColor& color);

  // Reference count. A view made by new starts at 0 and belongs to its Qt parent until retained; once
  // retained, the last release deletes it (at once) and no Qt parent deletes it while the count is above 0.
  void retain();
  void release();
  int retainCount() const { return m_nRetain; }

 protected:
  // Touches. Answer true when the view handled the touch; false hands it on to the superview.
  virtual bool touchesBegan(const QPointF& point);
  virtual bool touchesMoved(const QPointF& point);
  virtual bool touchesEnded(const QPointF& point);

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QRectF m_frame;
  QColor m_background;
  int m_nTag = 0;
  int m_nAutoresizing = VZAutoresizingNone;
  bool m_bAutoresizesSubviews = true;
  QSize m_nibSize;
  int m_nRetain = 0;
  bool m_bCounted = false;
  bool m_bPresenting = false;
};

// Holds one reference of a counted view for its life (null allowed).
template <class T>
class VZRef {
 public:
  VZRef() = default;
  explicit VZRef(T* view) : m_p(view) {
    if (m_p) m_p->retain();
  }
  VZRef(const VZRef& other) : VZRef(other.m_p) {}
  VZRef& operator=(const VZRef& other) {
    VZRef copy(other);
    std::swap(m_p, copy.m_p);
    return *this;
  }
  ~VZRef() {
    if (m_p) m_p->release();
  }
  void reset(T* view = nullptr) { *this = VZRef(view); }
  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  T* m_p = nullptr;
};

// The tag of any widget (0 when it has none).
int VZTag(const QWidget* view);
void VZSetTag(QWidget* view, int tag);
// The first view with the tag in pre-order: the view itself first, then its subviews in order, each
// subtree before the next. Objects marked as not a view are not entered.
QWidget* VZViewWithTag(QWidget* view, int tag);
// The same search that never answers the view itself, even when it carries the tag.
QWidget* VZViewWithTagWithoutSelf(QWidget* view, int tag);
// The platform's hidden flag: set by hiding the view itself, whatever its ancestors show.
bool VZIsHidden(const QWidget* view);
void VZSetHidden(QWidget* view, bool hidden);
// The frame in points of any widget.
QRectF VZFrame(const QWidget* view);
// A view that tag searches and page walks may enter.
bool VZIsView(const QObject* object);
// The direct subviews of a view in order.
QList<QWidget*> VZSubviews(const QWidget* view);
// Adds view as the last (front-most) subview, keeping its hidden flag.
void VZAddSubview(QWidget* parent, QWidget* view);
// The new frame of a child with the mask when its superview goes from oldSize to newSize.
QRectF VZAutoresizedFrame(const QRectF& frame, int mask, const QSizeF& oldSize, const QSizeF& newSize);
// The widget is freed on the next turn of the event loop unless by then it has a parent or is retained.
void VZAutorelease(QWidget* widget);
