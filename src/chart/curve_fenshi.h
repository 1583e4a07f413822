// CurveFenShi: the time-sharing (intraday) chart component. It asks the quote server for the minute data
// of one stock or index (request id 1249), keeps the day while pushed or polled answers extend it, and
// draws an upper pane (price with the average or lead line, an index's trend bars) and a lower pane (one
// indicator of a short list) with a grid, value and time labels and a cross-hair cursor. Every rebuild
// recomputes all held minutes; the panes never hold more than the day's minutes (_totalCount).
// The small and landscape charts (curve_fenshi_variants.h) override its layout and drawing hooks.
#pragma once

#include <QDateTime>
#include <QFont>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "chart/curve_draw_tool.h"
#include "chart/curve_menager.h"
#include "chart/fenshi_format.h"
#include "chart/select_modal_view.h"
#include "kit/vz_time.h"
#include "platform/notification_center.h"
#include "ui/comp_view.h"

class CVZCurveData;
class QPainter;
class QPushButton;

// The request text of the main request (tech empty) or of the second request.
QString FenShiRequestText(int instanceId, const QString& code, const QString& tech = QString());
// The clock minute (minutes of the day) of minute index i of a session table (start, end pairs); the
// first session's start for an index past the table, -1 without sessions.
int FenShiMinuteOfIndex(const std::vector<int>& sections, int index);
// A line's label ("均价:%@", "%@%%") with its value text.
QString FenShiLabelText(const QString& label, const QString& value);

// Colours of the five upper labels: rise above the middle, neutral in it, fall below.
std::vector<int32_t> ScaleColours(int count);

class CurveFenShi : public CompView, public SelectModalViewDelegate {
  Q_OBJECT
 public:
  explicit CurveFenShi(QWidget* parent = nullptr);
  CurveFenShi(VZNibDecoding, QWidget* parent);
  ~CurveFenShi() override;

  // Lifecycle.
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;

  // Data.
  void requestData(bool wait) override;
  void requestDataSecond();
  bool requestOfflineData();
  void setData(CVZStuffBaseStruct* answer) override;
  static QString GetTechString(int type);
  static bool isSameDay(CVZCurveData* held, CVZCurveData* fresh);
  void calculateCurveData();

  // Layout and lower type.
  virtual void initPosition();
  virtual void createTechTypeList();
  // Told when the chart takes another stock, before its curves are computed for it.
  virtual void stockChanged() {}
  void changeTechType();
  void changeTechType(int type);
  void checkMul();
  QStringList getTechArray() const;
  void setTechBtnHidden(bool hidden);
  void setBtnTitle(int type);
  virtual void techSelect();
  // The picker's answer: the chosen row's text.
  void didSelectRow(int row, const QString& title, const QString& select) override;

  // Cursor.
  bool setCursorPoint(QPointF p);
  // With the debug menus' drawing-speed switch on, a usage record "<page id>.<ms>" of the time from the
  // main request to its first drawing.
  void recordLoadTime();
  void hideCross();

  // What the tests and the variants read.
  int curSize() const { return _curSize; }
  int totalCount() const { return _totalCount; }
  int currentIndex() const { return _currentIndex; }
  int curDataId() const { return _curDataId; }
  // When the last main request went out.
  const CVZTimeVal& requestStartTime() const { return _reqStartTime; }
  double closePrice() const { return _closePrice; }
  bool isDaPan() const { return _isDaPan; }
  bool needCross() const { return _needCross; }
  int currentTechType() const;
  const CurveMenager* topCurve() const { return _topCurve.get(); }
  const CurveMenager* bottomCurve() const { return _bottomCurve.get(); }
  int curveObjectCount() const { return static_cast<int>(_curveObjectArray.size()); }
  CurveObject* curveObject(int i) const { return _curveObjectArray[i].get(); }
  const std::vector<int>& sectionSeries() const { return _sectionSeries; }
  QRectF rcTopGraph() const { return _rcTopGraph; }
  QRectF rcBottomGraph() const { return _rcBottomGraph; }
  QRectF rcTopValue() const { return _rcTopValue; }
  QRectF rcBottomValue() const { return _rcBottomValue; }
  QRectF rcBottomScaleTime() const { return _rcBottomScaleTime; }
  QPointF currentPoint() const { return _currentPoint; }
  // The texts of the cursor's value and time boxes, as drawCursor writes them ("" when none is drawn).
  QString cursorValueText() const;
  QString cursorTimeText() const;
  // The texts of the upper value line, in drawing order.
  QStringList topValueTexts() const;
  // The five price and percentage labels of the upper pane (empty without limits).
  QStringList topScaleTexts(bool percent) const;
  SelectModalViewController* picker() const { return _controller.get(); }

  // Drawing, on a painter over the component's bounds.
  virtual void drawRect(QPainter* ctx);

 protected:
  virtual void drawGrid(QPainter* ctx);
  virtual void drawTag(QPainter* ctx);
  // The two value lines from an x offset in their rects; the upper one answers where it ended.
  double drawTopValueLine(QPainter* ctx, double offset);
  // The upper value line's texts in their colours, and the row drawn from offset on, fitted to the line.
  std::vector<CurveDrawTool::RowItem> topValueRow() const;
  double drawTopValueRow(QPainter* ctx, double offset, const std::vector<CurveDrawTool::RowItem>& row);
  void drawBottomValueLine(QPainter* ctx, double offset);
  // The upper pane's inner rows: the middle one solid, the others dashed.
  void drawUpperRows(QPainter* ctx);
  virtual void drawScale(QPainter* ctx);
  // The upper pane's price and percentage labels.
  virtual void drawPriceScale(QPainter* ctx);
  void drawCurveObject(QPainter* ctx);
  virtual void drawCursor(QPainter* ctx);
  virtual void drawTipsObject(QPainter*) {}
  virtual void createTipsObject() {}
  void convertDataToObject(CurveMenager* pane);
  // The vertical range of a curve of the pane; false when the curve is not drawn.
  virtual bool curveRange(const CurveMenager* pane, float& max, float& min) const;
  // The points and colours of a column set of the first held minutes.
  virtual void fillColumns(const CurveMenager* pane, const CurveData& line, CurveObject* obj);
  // One scale label on a ground of the page's colour, so no grid line or curve runs through it.
  void drawScaleLabel(QPainter* ctx, const QString& text, const QRectF& rect, const QColor& colour,
                      const QFont* font, int alignMent);
  void drawDataScale(QPainter* ctx, const QRectF& rect, const QStringList& texts, const QFont* font,
                     const std::vector<int32_t>& colors, int alignMent);
  void drawTimeScale(QPainter* ctx, const QRectF& rect, const QStringList& texts, const QFont* font,
                     int count, int32_t color);
  void drawSessionLines(QPainter* ctx, bool hourLinesInBottom, bool bottomPane);
  void addButtons();

  bool touchesBegan(const QPointF& point) override;
  bool touchesMoved(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;
  void paintEvent(QPaintEvent* event) override;

  // Line filling of one pane from the day data.
  bool preProcessData(int techType, CurveData* lines, int pointCount);
  void calTrendLimit(const CurveData* lines);
  // The upper pane's range with the rules around the previous close; false without limits.
  bool upperRange(float& max, float& min, bool allRules) const;
  // The value at the cursor's minute or the last held one; false with nothing held.
  bool valueIndex(int& index) const;
  void writeDefaultSessions();
  bool inPanes(QPointF p) const;
  bool isSecondRequestType(int type) const;
  // Whether this chart can show the asked pane for its code: a stock's DDE panes, the market indices' BBD.
  bool canShowAskedType(int type) const;
  void storeTechType(int type);
  void applySessions(CVZCurveData* data);
  void saveAnswerWhenSelfStock(const QString& code);

  float _topBottomPercent = 0.67f;
  QRectF _rcTopValue, _rcTopGraph, _rcBottomValue, _rcBottomGraph, _rcBottomScaleTime;
  int _leftScaleWidth = 55;
  int _rightDiff = 5;
  QFont _scaleFont;
  int _sectionCount = 0;
  std::vector<int> _sectionSeries;
  int _totalCount = 0;
  int _curSize = 0;
  int _curDataId = 0;
  double _closePrice = 0;
  double _fiveDayVol = 0;
  int _newVol = 0;
  int _newVolColorIndex = 0;
  QPointF _currentPoint;
  int _currentIndex = -1;
  bool _ifCursor = false;
  QString _currentStockCode;
  QStringList _techArray;
  float _techBtnWidth = 0;
  QPointer<QPushButton> _fenshiButton;
  std::unique_ptr<SelectModalViewController> _controller;
  std::unique_ptr<CVZCurveData> _stuffData;
  int _topRow = 4;
  int _bottomRow = 2;
  double _trendMax = -FLT_MAX;
  double _trendMin = FLT_MAX;
  std::unique_ptr<CurveMenager> _topCurve, _bottomCurve;
  std::vector<int> _techTypeArray;
  // A pane another page asked for through the setting variable (a Level-2 row's DDE or BBD) that the
  // plain list lacks: the list offers it too from then on; -1 for none.
  int m_askedTechType = -1;
  int _techTypeArrayCount = 0;
  int _currentTechTypeIndex = -1;
  int _mul = 100;
  std::vector<std::unique_ptr<CurveObject>> _curveObjectArray;
  bool _isDaPan = false;
  bool _isBBD_DP = true;
  bool _bGangGu = false;
  bool _ReadSaveData = false;
  CVZTimeVal _reqStartTime;
  bool _receiveDataFenshi = false;
  bool _isSendRequest = false;
  bool _isMoved = false;
  QPointF _clickBegPoint;
  bool _needCross = false;
  QDateTime _startTap;
  bool _isRevSecondData = false;

 private:
  // The two notifications, while the chart is shown.
  VZObservations m_shownNotices{this};
};
