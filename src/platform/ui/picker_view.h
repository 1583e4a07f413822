// VZPickerView: the wheel picker, one turning column (component) per data-source component. Each row
// shows the delegate's title or view; the row under the centre band is the component's selected row.
// A vertical drag turns a wheel and a fast release spins it on; a mouse-wheel notch turns it by a row, and
// a click on a row turns that row to the band. However it turned, the wheel comes to rest on a row and,
// when that row differs from the one before, tells the delegate didSelectRow.
#pragma once

#include <QList>
#include <QPointer>

#include "platform/ui/glide.h"
#include "platform/ui/view.h"

class VZPickerView;

class IVZPickerViewDataSource {
 public:
  virtual ~IVZPickerViewDataSource() = default;
  virtual int numberOfComponentsInPickerView(VZPickerView* picker) = 0;
  virtual int numberOfRowsInComponent(VZPickerView* picker, int component) = 0;
};

// Negative sizes mean "not answered": the picker's own apply.
class IVZPickerViewDelegate {
 public:
  virtual ~IVZPickerViewDelegate() = default;
  // A null string shows nothing in the row.
  virtual QString titleForRow(VZPickerView*, int /*row*/, int /*component*/) { return QString(); }
  // A view shown in place of the title; the picker takes it and may hand it back as reusing.
  virtual QWidget* viewForRow(VZPickerView*, int /*row*/, int /*component*/, QWidget* /*reusing*/) {
    return nullptr;
  }
  virtual double widthForComponent(VZPickerView*, int) { return -1; }
  virtual double rowHeightForComponent(VZPickerView*, int) { return -1; }
  virtual void didSelectRow(VZPickerView*, int /*row*/, int /*component*/) {}
};

class VZPickerView : public VZView {
  Q_OBJECT

 public:
  explicit VZPickerView(QWidget* parent = nullptr);
  ~VZPickerView() override;

  // Borrowed; owners that go first clear them.
  void setDataSource(IVZPickerViewDataSource* dataSource) { m_dataSource = dataSource; }
  void setDelegate(IVZPickerViewDelegate* delegate) { m_delegate = delegate; }
  IVZPickerViewDataSource* dataSource() const { return m_dataSource; }
  IVZPickerViewDelegate* delegate() const { return m_delegate; }

  int numberOfComponents() const { return m_components.size(); }
  int numberOfRowsInComponent(int component) const;
  void reloadAllComponents();
  void reloadComponent(int component);
  // Turns the wheel to the row (clamped to its rows); tells the delegate nothing.
  void selectRow(int row, int component, bool animated = false);
  // -1 for a component without rows or outside the picker.
  int selectedRowInComponent(int component) const;
  // The view the delegate gave for a row, or null.
  QWidget* viewForRow(int row, int component) const;
  // The wheel's columns in the picker's points.
  QRectF rectForComponent(int component) const;
  double rowHeightForComponent(int component) const;

  // Moves running spins to the clock's time (a timer does so on screen; tests step them).
  void stepAnimation();
  bool isAnimating() const;

 protected:
  bool touchesBegan(const QPointF& point) override;
  bool touchesMoved(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Component {
    int rows = 0;
    double rowHeight = 0;
    double width = 0;
    // How far the wheel has turned, in points: row r is on the band at r * rowHeight.
    double turn = 0;
    int selected = 0;
    QList<QPointer<QWidget>> views;
    VZGlide* glide = nullptr;
  };

  void loadComponent(int component);
  void layoutComponents();
  int componentAt(const QPointF& point) const;
  double bandTop() const;
  void settle(int component, double turn, bool animated, bool tell);
  void arrived(int component, bool tell);
  // The glassy band across the columns over the selected rows.
  QRectF selectionBand() const;
  void paintComponent(QPainter& painter, int component);

  IVZPickerViewDataSource* m_dataSource = nullptr;
  IVZPickerViewDelegate* m_delegate = nullptr;
  QList<Component> m_components;
  QList<bool> m_tellOnArrival;
  int m_dragging = -1;
  QPointF m_dragStart;
  double m_turnAtDragStart = 0;
  double m_velocity = 0;
  double m_lastY = 0;
  qint64 m_lastMoveMs = 0;
  bool m_bMoved = false;
};
