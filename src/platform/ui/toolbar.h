// VZToolbar and VZSegmentedControl: the platform's bar along a view's top edge and the segmented control
// a bar item carries as its custom view. The bar only draws its face; the controls sitting in it are
// its subviews. A tap on another segment selects it and says valueChanged; selecting from code says
// nothing, as on the phone.
#pragma once

#include <QStringList>

#include "platform/ui/view.h"

class VZToolbar : public VZView {
  Q_OBJECT
 public:
  explicit VZToolbar(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class VZSegmentedControl : public VZView {
  Q_OBJECT
  Q_PROPERTY(QStringList titles READ titles WRITE setTitles)
  Q_PROPERTY(int selectedSegmentIndex READ selectedSegmentIndex WRITE setSelectedSegmentIndex)

 public:
  // No segment selected.
  static constexpr int kNoSegment = -1;

  explicit VZSegmentedControl(QWidget* parent = nullptr);

  QStringList titles() const { return m_titles; }
  // Keeps the selection when it is still a segment, else none.
  void setTitles(const QStringList& titles);
  int numberOfSegments() const { return int(m_titles.size()); }
  int selectedSegmentIndex() const { return m_nSelected; }
  // An index outside the segments selects none; never says valueChanged.
  void setSelectedSegmentIndex(int index);
  // The segment under a point of the control, or kNoSegment.
  int segmentAt(const QPointF& point) const;

 signals:
  // The user chose another segment; sender is the control.
  void valueChanged(QObject* sender);

 protected:
  bool touchesBegan(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QStringList m_titles;
  int m_nSelected = kNoSegment;
};
