// VolumeStatistics: the side panel's volume statistics: a pie of the day's volume split into the
// server's categories (active buying on one half, active selling on the other) and a table of each
// category's colour, name, hands and rate. The server's texts and colours are shown as sent; the
// component only orders the rows round the pie and turns the rates into sector angles.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "comm/data_ids.h"
#include "pages/quote/panel_support.h"
#include "ui/comp_view.h"

inline constexpr const char* kVZVolumeStatisticsTapped = "VolumeStatisticsViewTaped";

// Rows 0 … n/2 − 1, then n − 1 down to n/2: the first half clockwise from twelve o'clock, the second
// half back round to it.
QList<int> VZPieOrder(int rows);
// Inside (−0.000001, 0.00001).
bool VZDoubleIsEqualToZero(double value);
// The end boundary (degrees, counter-clockwise from three o'clock) of each sector of the values in pie
// order, with the colours of the sectors kept; values that count as zero or are negative get none.
void VZPieBoundaries(QList<double> values, QStringList colours, QList<int>& boundaries,
                     QStringList& sectorColours);

struct VZPieSector {
  int from;
  int to;
  QString colour;
};

class VolumeStatistics : public CompView {
  Q_OBJECT
 public:
  explicit VolumeStatistics(QWidget* parent = nullptr);
  VolumeStatistics(VZNibDecoding, QWidget* parent);

  void onFinishInflate() override {}
  void didAppear() override { requestData(false); }
  void willDisappear() override;
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;

  void removeTableContent();
  bool setRateListData();
  bool setColorListData(const QList<double>& values);
  void CalculateRadian(QList<double> values);

  // The sectors drawn now, and the table texts.
  QList<VZPieSector> sectors() const;
  QList<VZDrawnText> tableLayout() const;

  const QString& code() const { return _code; }
  void setCode(const QString& code) { _code = code; }
  const QString& curCodeRequest() const { return _curCodeRequest; }
  const QList<int>& rateList() const { return _rateList; }
  const QStringList& colorList() const { return _colorList; }
  const QStringList& names() const { return _names; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool touchesBegan(const QPointF& point) override;
  bool touchesMoved(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;

 private:
  QStringList _colors, _names, _numbers, _rates;
  QList<int> _rateList;
  QStringList _colorList;
  int _nStratRadian = 90;
  QString _code;
  QString _curCodeRequest;
  bool _isTap = false;
};
