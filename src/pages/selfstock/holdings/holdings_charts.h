// The holdings charts: levelView, the position-level gauge (bands of percentages with a marker at the
// user's band), and holdStoreGraph, the holding-proportion pie with its legend (the smallest holdings
// lumped as "其他"). Both draw with CurveDrawTool in their paint pass and keep the values last given.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/ui/view.h"
#include "ui/comp_view.h"

// The band of the marker: the last for a value below the range, the first from twice the top, else
// (n - 1) - (rate - nMin) / 10.
int VZLevelMarkerBand(float rate, int nMax, int nMin, int bands);
// The bound written under band i: nMax - i * ((nMax - nMin) / (bands - 2)).
int VZLevelBound(int i, int nMax, int nMin, int bands);

struct VZPieSlice {
  int from = 0;
  int to = 0;
  QString legend;
  int colourIndex = 0;
  bool operator==(const VZPieSlice&) const = default;
};
// The slices of the pie in drawing order (largest first): at most eight, the rest from 342° on taken by
// one slice "其他"; nothing unless the total exceeds 0.1.
QList<VZPieSlice> VZPieSlices(const QStringList& names, const QStringList& values);

// Band and slice colours (0xRRGGBB).
long VZLevelColour(int i);
long VZPieColour(int i);

class levelView : public VZView {
  Q_OBJECT
 public:
  explicit levelView(QWidget* parent = nullptr);

  void setArray(const QStringList& values);
  const QStringList& array() const { return m_array; }
  void setNMax(int v) { m_nMax = v; }
  void setNMin(int v) { m_nMin = v; }
  void setRate(float rate) { m_rate = rate; }
  int nMax() const { return m_nMax; }
  int nMin() const { return m_nMin; }
  float rate() const { return m_rate; }
  void PaintComponent(QPainter* painter);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStringList m_array;
  int m_nMax = 0;
  int m_nMin = 0;
  float m_rate = 0;
};

class holdStoreGraph : public CompView {
  Q_OBJECT
 public:
  explicit holdStoreGraph(QWidget* parent = nullptr);
  holdStoreGraph(VZNibDecoding, QWidget* parent);

  void setStockName(const QStringList& names) { m_stockName = names; }
  void setStockRate(const QStringList& values) { m_stockRate = values; }
  const QStringList& stockName() const { return m_stockName; }
  const QStringList& stockRate() const { return m_stockRate; }
  void PaintComponent(QPainter* painter);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStringList m_stockName;
  QStringList m_stockRate;
};
