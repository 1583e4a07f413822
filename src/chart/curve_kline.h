// CurveKline: the K-line (candlestick) chart component of the stock and index K-line pages. It keeps one
// set of bars for the current stock and period, asks the quote server for them (request id 1251), merges
// later answers and older bars into them, asks for the values of the indicators the server computes,
// switches between the ex-rights and the adjusted prices, and keeps the day chart of self-selected stocks
// for offline display. The lower pane shows one indicator of a list of 21 in the user's order.
// The portrait and landscape page components subclass it; the hooks they override are virtual. Each curve
// calculation rebuilds both panes over the shown bars and their screen geometry; the paint only walks it.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFont>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QWheelEvent>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "chart/curve_menager.h"
#include "chart/kline_format.h"
#include "chart/select_modal_view.h"
#include "kit/vz_time.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "ui/comp_view.h"

class CVZCurveData;
class CVZSmartBuffer;
class CVZStuffCurveStruct;
class QPainter;
class VZAlertView;

// The request texts: fuquan below 0 writes no "fuquan=" line, no end time no "klineendtime=" line, and a
// tech key makes the indicator-values form.
QString KLineRequestText(int instanceId, const QString& code, int period, int fuquan, int count,
                         std::optional<uint32_t> endTime = std::nullopt, const QString& tech = QString());
// The "fuquan=" value of a period (-1: none, for minute and day periods) in an ex-rights state.
int KLineFuquanOf(int period, int exRightsState);
// The bars a catch-up request asks for: the days from the newest bar's date to now + 5; fullCount when the
// time is no yyyyMMdd date (minute times never are) or the result is below 1.
int KLineCatchUpCount(double newestTime, int fullCount, int64_t nowSeconds);
// Whether a stored day chart described by its newest bar's date ("yyyyMMdd") is younger than 7 days.
bool KLineStoredChartFresh(const QByteArray& description, int64_t nowSeconds);

class CurveKline : public CompViewExForNewsBack, public SelectModalViewDelegate {
  Q_OBJECT
 public:
  explicit CurveKline(QWidget* parent = nullptr);
  CurveKline(VZNibDecoding, QWidget* parent);
  ~CurveKline() override;

  // Lifecycle.
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  virtual void CheckParamModify() {}

  // Buttons and pickers.
  virtual void addButtons();
  // A period or indicator button in the chart's look (tag 1 or 2) that runs the action when tapped.
  VZButton* makeChartButton(const QRectF& frame, int tag, void (CurveKline::*action)());
  // The period of the stored setting (the day when none is valid) on the period button.
  void restorePeriodButton();
  void setPeriodBtnTitle(int period);
  // The period picker's title and rows.
  static QString periodPickerTitle();
  static QStringList periodPickerRows();
  virtual void periodSelect();
  virtual void techSelect();
  void didSelectRow(int row, const QString& title, const QString& select) override;
  void setTechBtnTitle(int techType);
  // The picker rows of techSelect and the index of the current indicator among them (-1 when missing).
  QStringList techPickerRows(int* currentRow = nullptr) const;

  // Switches and queries.
  void changePeriod(int period);
  bool changeExcludeRight();
  bool modifyExcludeRightData();
  virtual void hideCross();
  bool isSingleStock() const;
  QString getStockName() const;
  QString convertTimeString(const QString& text) const;

  // Requests, answers and the offline day chart.
  void requestData(bool wait) override;
  void requestHistory();
  // A history request unanswered for this long is given up: drags and zooms work on the bars held.
  static constexpr int kHistoryTimeoutMs = 10000;
  void historyTimedOut();
  void requestDataSecond(int wanted);
  int isNeedRequest(int wanted) const;
  void setData(CVZStuffBaseStruct* answer) override;
  void cleanData();
  bool requestOfflineData();

  // Layout and curves (curve_kline_layout.cpp).
  virtual void initPosition();
  virtual void calculateCurveData();
  bool preProcessData(CurveMenager* pane, int start, int count);
  // Whether bar index of a candle record (open, high, low, close arrays) is drawn rising.
  static bool calculateKlineColor(int index, const CurveData& candles);
  virtual void showTip(const QString& text);
  void removeTip();

  // Drawing objects (curve_kline_objects.cpp).
  virtual void convertDataToObject(CurveMenager* pane);
  virtual void createTipsObject();

  // Cloud-parameter entries of the current stock and indicator (curve_kline_cloud.cpp): a download on
  // worker thread 4 fills them; the fitted parameters go to the indicator settings, the signals become the
  // buy and sell marks.
  virtual const QVariantMap* getCurrentTechData() const;
  virtual QVariantMap getBuyAndSell() const;
  virtual bool haveCloudTechData() const;
  virtual void startCloudParamsDownload();
  // The file's address for the page's stock, empty unless the current indicator is a cloud indicator.
  QString getCloudParamsURL() const;
  // The main-thread end of a download: the file object with "KeyOfStockCode".
  void responderCloudParam(const QVariantMap& file);
  void setDataType(const QVariantMap& file);
  void doReceivedData(const QVariantMap& entries);
  const QVariantMap& receivedData() const { return _receivedData; }

  // The drawing pass (curve_kline_paint.cpp, curve_kline_readout.cpp), in its layer order.
  virtual void drawRect(QPainter* ctx);
  virtual void drawCurveObject(QPainter* ctx);
  void drawColumnType(QPainter* ctx, CurveObject* object, bool isKlineColumn);
  void drawCurveType(QPainter* ctx, CurveObject* object, bool isColumnPoint);
  void drawBollType(QPainter* ctx, CurveObject* object);
  void drawSARType(QPainter* ctx, CurveObject* object);
  void drawDPQYBType(QPainter* ctx, CurveObject* object);
  void drawKWTRType(QPainter* ctx, CurveObject* object);
  virtual void drawBaseData(QPainter* ctx);
  virtual void drawFrame(QPainter* ctx);
  void drawFrameGrid(QPainter* ctx, int scaleNumTop, int scaleNumBottom);
  void drawFrameScale(QPainter* ctx, int scaleNumTop, int scaleNumBottom);
  void drawFrameMaxAndMin(QPainter* ctx);
  // The boxes of the price scale's count labels beside the top graph, top row first; none without a range.
  QList<QRectF> topScaleRows(int count) const;
  void drawFrameTime(QPainter* ctx);
  virtual void drawDynamic(QPainter* ctx);
  virtual void drawBSPoint(QPainter* ctx);
  virtual void drawTipsObject(QPainter* ctx);

  // Touch, cursor and zoom (curve_kline_touch.cpp). A touch set holds the locations, in view points, of the
  // touches an event reports; one finger arrives as mouse events, two as touch events, and both end here.
  using TouchSet = QList<QPointF>;
  virtual void touchesBeganSet(const TouchSet& touches);
  virtual void touchesMovedSet(const TouchSet& touches);
  virtual void touchesEndedSet(const TouchSet& touches);
  virtual void touchesCancelledSet(const TouchSet& touches);
  // Moves the cursor to the bar under the point; false when nothing changed.
  virtual bool setCursorPoint(const QPointF& point);
  // Narrower (true) or wider bars by 2 pixels; false at the width limit. The centre is not used.
  virtual bool zoomCurve(bool narrower, int centerX);
  // A touch on an ex-rights mark; true when a mark was hit.
  bool clickTips(const QPointF& point);
  // One finger: the mouse stands for it. With only a mouse, the wheel stands for the pinch.
  bool touchesBegan(const QPointF& point) override;
  bool touchesMoved(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;
  void wheelEvent(QWheelEvent* event) override;
  QDateTime startTap() const { return _startTap; }
  void setStartTap(const QDateTime& date) { _startTap = date; }
  // Dates of the bars and of today, read and written in GMT: the formats "yyyy-MM-dd HH:mm:ss",
  // "yyyy-MM-dd HH:mm", "yyyy-MM-dd" and "yyyyMMdd" in turn (invalid when none fits), and "yyyyMMdd".
  static QDateTime convertDate(const QString& text);
  static QString convertString(const QDateTime& date);

  // The indicator list.
  void createTechTypeList();
  void setTechTypeListValid();
  bool getTechTypeInvalidFromIDConvertor(int featureId) const;
  void setVolumeInvalid();
  bool getTechTypeListValid(int techType) const;
  void setStatusForChageTechType();
  void changeTechType();
  void changeTechType(int techType);
  bool isServerTech() const;
  bool isCloudParamsTech() const;
  static QString getTechString(int techType);
  QList<int> getTechParams(int techType) const;

  // What the tests and the drawing code read.
  CVZCurveData* stuffData() const { return _stuffData.get(); }
  int stuffCol() const { return _stuffCol; }
  int klinePeriod() const { return _klinePeriod; }
  int klineCount() const { return _klineCount; }
  int columnStart() const { return _columnStart; }
  int columnCount() const { return _columnCount; }
  int columnWidth() const { return _columnWidth; }
  int decimalKLine() const { return _decimalKLine; }
  int currentTechType() const { return _currentTechType; }
  int currentTechTypeIndex() const { return _currentTechTypeIndex; }
  const std::vector<int>& techTypeArray() const { return _techTypeArray; }
  bool isRequestingHistory() const { return _isRequestingHistory; }
  bool isNewTimeType() const { return _isNewTimeType; }
  bool receiveDataKLine() const { return _receiveDataKLine; }
  QString currentStockCode() const { return _currentStockCode; }
  QRectF rcTopGraph() const { return _rcTopGraph; }
  QRectF rcBottomGraph() const { return _rcBottomGraph; }
  QRectF rcBottomScaleTime() const { return _rcBottomScaleTime; }
  CurveMenager* topCurve() const { return _topCurve.get(); }
  CurveMenager* bottomCurve() const { return _bottomCurve.get(); }
  const std::vector<std::unique_ptr<CurveObject>>& curveObjects() const { return _curveObjectArray; }
  const std::vector<std::unique_ptr<TipsObject>>& curveTips() const { return _curveTipsArray; }
  const std::vector<std::vector<std::unique_ptr<TipsObject>>>& curveBuySell() const {
    return _curveBuySellArray;
  }
  // The text of the shown indicator tip, null without one.
  QString techTipText() const;
  int usedTopValueWidth() const { return _usedTopValueWidth; }
  VZButton* periodButton() const { return _periodButton; }
  VZButton* techButton() const { return _techButton; }
  SelectModalViewController* picker() const { return _controller.get(); }
  int touchCount() const { return _touchCount; }
  int touchAction() const { return _touchAction; }
  int currentColumn() const { return _currentColumn; }
  QPointF currentPoint() const { return _currentPoint; }
  bool needCross() const { return _needCross; }
  // The cross of a quick tap goes shortly after the finger; this timer runs until then.
  QTimer* hideCrossTimer() { return &_hideCrossTimer; }

 protected:
  // Where requests and the offline cache leave the component; the tests watch them here.
  virtual int sendRequest(bool wait, const QString& text);
  virtual void cancelQueuedRequests();
  virtual bool isSelfStock(const QString& code) const;
  virtual void registerOfflineSave(const QString& key, const QByteArray& description);
  virtual bool readOfflineAnswer(const QString& key, QByteArray& description, CVZSmartBuffer& data);
  virtual void replayOfflineAnswer(CVZSmartBuffer& data);
  // What a cloud download needs, taken on the main thread when it is queued: the worker reads nothing of
  // the chart.
  struct CloudJob {
    QString code;
    QString url;
    QByteArray key;
  };
  // Hands the job to worker thread 4; false when it could not. The tests keep the jobs here instead.
  virtual bool queueCloudJob(const CloudJob& job);
  // A download ended: the file object, or nothing after a failure.
  void cloudJobEnded(const QString& code, const std::optional<QVariantMap>& file);

  void paintEvent(QPaintEvent* event) override;
  // Touch events: the touches of each phase go to the touch set handlers.
  bool event(QEvent* event) override;
  bool inGraphs(const QPointF& point) const;
  void acceptTouches();
  // The shown-bar window of step 5 to 7 of a calculation; false when the view has no bar width.
  bool fitWindow();
  void buildTopPane();
  void buildBottomPane();
  void appendCandleMarks(CurveMenager* pane, const CurveData& record, CurveObject& candles,
                         std::vector<std::unique_ptr<TipsObject>>& buys,
                         std::vector<std::unique_ptr<TipsObject>>& sells);
  // The cursor bar of a record with pointCount points: the cursor column while a cross is shown, else the
  // last point.
  int cursorBarOf(int pointCount) const;
  // The close of held bar i, nullopt when there is none.
  std::optional<double> heldClose(int bar) const;
  void drawTopValueLine(QPainter* ctx, int gap);
  void drawBottomValueLine(QPainter* ctx, int gap);
  void drawCursor(QPainter* ctx);
  // The cursor's time box in the date row: the box, the picture's room beyond it on each side, and the
  // texts; none while no cross is shown or under a market-barometer cursor.
  struct TimeBox {
    QRectF box;
    int margin = 0;
    QString time;
    QString change;
    int changeColour = 0;
  };
  std::optional<TimeBox> timeBox() const;
  // The font the cursor's boxes are drawn in.
  const QFont& cursorFont() const;
  // The drawing-time record of the first paint after a full answer.
  void recordDrawingTime();

  // Answer steps of setData.
  bool handleTextAnswer(CVZStuffBaseStruct* answer);
  bool isStaleAgainst(CVZCurveData* fresh) const;
  void saveOfflineWhenSelfStock(CVZCurveData* fresh, const QString& code, bool indicatorAnswer);
  void takeAnswer(CVZStuffCurveStruct* curve);
  void mergeAnswer(CVZStuffCurveStruct* curve);
  void showNewestBars();
  // The time of bar i (data id 1) as sent in "klineendtime=": packed when the answers use the new form.
  uint32_t endTimeOfBar(int bar) const;
  int techSlotOf(int techType) const;
  int dataPeriod() const;
  void moveToNextValid();
  void observeNotifications();
  int defaultColumnWidth() const;

  // Held data.
  std::unique_ptr<CVZCurveData> _stuffData;
  int _stuffCol = 0;
  int _decimalKLine = -1;
  bool _isNewTimeType = true;
  QString _currentStockCode;
  int _marketType = 0;

  // Request state.
  int _klinePeriod = kline::kPeriodDay;
  int _klineCount = 0;
  bool _isRequestingHistory = false;
  QTimer _historyTimer;
  // No older bar came with the last history answer: no more history until the stock or period changes.
  bool _historyExhausted = false;
  bool _offlineData = false;
  bool _ReadSaveData = false;
  bool _bRefreshKlineDate = true;
  bool _bHasSetDataAfterWillApper = false;
  bool _isSendRequest = false;
  bool _receiveDataKLine = false;
  CVZTimeVal _reqStartTime;

  // Indicator list.
  std::vector<int> _techTypeArray;
  std::vector<uint8_t> _techTypeValidArray;
  // The indicator the page was opened with (a menu row's BBD or DDE): it shows even where the user's
  // indicator list leaves it out; -1 for none.
  int m_askedTech = -1;
  int _techTypeArrayCount = 0;
  int _currentTechTypeIndex = -1;
  int _currentTechType = 0;
  // Cloud-parameter entries of the current stock, keyed "MACD", "KDJ", "RSI", "WR" and "KeyOfStockCode".
  QVariantMap _receivedData;
  // The code whose download is on its way (one per stock), and the code whose last download failed: it is
  // tried again at the next appearance, not at every calculation.
  QString _cloudInFlightCode;
  QString _cloudFailedCode;
  mutable QVariantMap _currentTechEntry;
  QPointer<QWidget> _techTip;

  // Panes and drawing objects (the drawing code fills them).
  std::unique_ptr<CurveMenager> _topCurve, _bottomCurve;
  std::vector<std::unique_ptr<CurveObject>> _curveObjectArray;
  std::vector<std::unique_ptr<TipsObject>> _curveTipsArray;
  // Per candle record two lists: its buy marks, then its sell marks.
  std::vector<std::vector<std::unique_ptr<TipsObject>>> _curveBuySellArray;
  // Where the head line's texts end (the page components place their own texts after it).
  int _usedTopValueWidth = 0;

  // Columns and cursor.
  int _columnWidth = 1;
  int _columnCount = 0;
  int _columnStart = 0;
  int _columnDiff = 2;
  int _currentColumn = -1;
  QPointF _currentPoint;
  bool _needCross = false;

  // Layout.
  QRectF _rcBaseValue, _rcTopValue, _rcTopGraph, _rcBottomValue, _rcBottomGraph, _rcBottomScaleTime;
  int _leftScaleWidth = 50;
  int _rightDiff = 5;
  int _textHeight = 20;
  float _topBottomPercent = 0.67f;
  QFont _defaultFont;
  int _defaultFontHeight = 0;
  QFont _smallFont;
  // The page components' own fonts: of the scale and time labels (else the chart kit's default), and of
  // the cursor's value and time boxes (else the small font measured against the default font).
  std::optional<QFont> _frameFont;
  std::optional<QFont> _cursorFont;

  // Widgets.
  QPointer<VZButton> _periodButton;
  QPointer<VZButton> _techButton;
  std::unique_ptr<SelectModalViewController> _controller;
  // An alert the page components open over the chart; closed when the page goes.
  QPointer<VZAlertView> _alertView;
  bool _isShowStockName = false;

  // Touch state.
  int _touchCount = 0;
  int _touchAction = 0;
  QPointF _touchPoint;
  QSizeF _touchSize;
  QDateTime _startTap;
  QTimer _hideCrossTimer;

  // The chart's notices from appearing until it goes (the landscape chart adds the rotation).
  VZObservations m_shownNotices{this};
};
