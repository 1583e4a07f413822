// The chart pane model every chart shares: CurveData (one drawn line, column set or bar set of a pane with
// its parameter, colour, label and value arrays), CurveMenager (one pane: its tech type, its records, its
// rects and its value range, plus the chart value formatters), CurveObject (the screen points of one record)
// and TipsObject (a tappable rect on a chart). Values are doubles with kChartNoValue where a point has none.
// A pane is built anew for every recomputation of a chart; nothing here is reset for reuse.
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

#include "chart/chart_constants.h"

// One record of a pane. The value arrays are one block: arrayCount arrays of pointCount doubles.
struct CurveData {
  int32_t showType = kShowValueOnly;
  int32_t param = -1;
  int32_t color = 0;
  // A format with one "%@" where the value goes, a plain title, or null (nothing shown).
  QString label;
  int32_t arrayCount = 0;
  int32_t pointCount = 0;
  bool inRange = true;

  // Preset fields, no values.
  void initMember();
  // Allocates arrayCount x pointCount values preset to kChartNoValue; nothing when either is 0 or less.
  void initMemory();
  // Frees the values and the label.
  void cleanMemory();

  // Array k (0 .. arrayCount - 1), or null for a record without values.
  double* values(int k) {
    return hasValues() ? m_values.data() + static_cast<size_t>(k) * pointCount : nullptr;
  }
  const double* values(int k) const {
    return hasValues() ? m_values.data() + static_cast<size_t>(k) * pointCount : nullptr;
  }
  bool hasValues() const { return !m_values.empty(); }

 private:
  std::vector<double> m_values;
};

class CurveMenager {
 public:
  CurveMenager() = default;
  CurveMenager(const CurveMenager&) = delete;
  CurveMenager& operator=(const CurveMenager&) = delete;

  // Display text of a chart value with fixed decimals: "--" for either no-value marker; 亿 above 1e8 and 万
  // above 1e5; without carry the text is cut instead of rounded.
  static QString ChangeValueFormat(double value, int decimalBit, bool carryBit);
  // Display text with decimals chosen by magnitude, rounded.
  static QString ChangeValueFormatAuto(double value);
  // Colour of the n-th moving average (0 to 5), -1 (opaque white) beyond the table.
  static int32_t getCurveColor(int n);

  // Replaces the records by those of the tech type with pointCount points each. customParams is the user's
  // parameter list (numbers; a name for the named pane), null for the defaults. A negative count or a type
  // outside 1 to 30 leaves the pane without records.
  void createDataArray(int pointCount, int techType, const QVariantList* customParams);
  void createDataArray(int pointCount, int techType) { createDataArray(pointCount, techType, nullptr); }

  // The value range and the indices of its extremes, from the records that count; call after the
  // arithmetic filled the values.
  void calculateValueLimit();
  // First point index of the extreme over the records of that show type, -1 when nothing was found.
  int getLimitIndex(int showType, bool isMax) const;
  // The extreme itself, +FLT_MAX or -FLT_MAX when nothing was found.
  float getLimitValue(int showType, bool isMax) const;

  int getTechType() const { return m_techType; }
  // The first record, null while the pane has none.
  CurveData* getDataArray() { return m_records.empty() ? nullptr : m_records.data(); }
  const CurveData* getDataArray() const { return m_records.empty() ? nullptr : m_records.data(); }
  int getDataArrayCount() const { return static_cast<int>(m_records.size()); }
  float getValueMax() const { return m_valueMax; }
  float getValueMin() const { return m_valueMin; }
  float getValueBase() const { return m_valueBase; }
  int getIndexMax() const { return m_indexMax; }
  int getIndexMin() const { return m_indexMin; }
  void setRect(const QRectF& rc) { m_rc = rc; }
  QRectF getRect() const { return m_rc; }
  void setBorder(const QRectF& border) { m_border = border; }
  QRectF getBorder() const { return m_border; }

  // Used by the descriptor table while it builds the records.
  std::vector<CurveData>& records() { return m_records; }
  void setValueBase(float base) { m_valueBase = base; }

 private:
  void clearRecords();
  void scanExtreme(int showType, bool isMax, float* value, int* index) const;

  QRectF m_rc;
  QRectF m_border;
  std::vector<CurveData> m_records;
  float m_valueMax = -FLT_MAX;
  float m_valueMin = FLT_MAX;
  float m_valueBase = -FLT_MAX;
  int m_indexMax = -1;
  int m_indexMin = -1;
  int m_techType = 0;
};

// The drawable form of one record: per item (point along the time axis) one, two or four screen points by
// show type, a colour (0xAABBGGRR) and a fill flag.
class CurveObject {
 public:
  CurveObject() = default;
  CurveObject(const CurveObject&) = delete;
  CurveObject& operator=(const CurveObject&) = delete;

  // Allocates count items for the show type, every point empty; a count below 1 changes nothing.
  void setSize(int showType, int count);
  void clearMemory();

  // Point array k (0 .. getColumn() - 1), null before setSize.
  QPointF* getPointArray(int k) {
    return m_points.empty() ? nullptr : m_points.data() + static_cast<size_t>(k) * m_count;
  }
  int32_t* getColorArray() { return m_colors.empty() ? nullptr : m_colors.data(); }
  uint8_t* getFillArray() { return m_fills.empty() ? nullptr : m_fills.data(); }
  int getCount() const { return m_count; }
  int getColumn() const { return m_column; }
  float getHoriPointY() const { return m_horiPointY; }
  void setHoriPointY(float y) { m_horiPointY = y; }
  int getCurveType() const { return m_showType; }
  void setCurveType(int showType) { m_showType = showType; }

  // Points per item for a show type: 4 for candles and price bars, 2 for column kinds, else 1.
  static int columnsForShowType(int showType);

 private:
  std::vector<QPointF> m_points;
  std::vector<int32_t> m_colors;
  std::vector<uint8_t> m_fills;
  int m_count = 0;
  int m_column = 0;
  float m_horiPointY = 0;
  int m_showType = 0;
};

// A tappable rect drawn on a chart; the meaning of its type belongs to the chart that made it.
class TipsObject {
 public:
  static std::unique_ptr<TipsObject> tipsWithType(int type, const QRectF& rect);
  void setData(int type, const QRectF& rect) {
    m_tipsType = type;
    m_rect = rect;
  }
  QRectF getRect() const { return m_rect; }
  int getTipsType() const { return m_tipsType; }

 private:
  QRectF m_rect;
  int m_tipsType = 0;
};
