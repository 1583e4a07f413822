// CurveKline_heng: the K-line chart of the landscape K-line pages, 2217 (a stock; 2226, an index, takes its
// bar width). It keeps the chart's whole data side and changes the screen: a 44-point top bar with the
// newest price, the turnover beside the values row, 8-point bars and 200 a request, one-finger drags
// through the bars (with older bars fetched past the oldest held) or a cursor, told apart by time and
// distance, pinches with a 20-point threshold, a scroll indicator while dragging, a first-use guide that
// goes when the device leaves landscape, and the page's back and time-sharing buttons.
#pragma once

#include <QPointer>

#include "chart/curve_kline.h"
#include "platform/ui/nib.h"
#include "ui/tip_views.h"

inline constexpr const char* kVZKlineCrossTipCount = "KLineCross_TipCount";
inline constexpr const char* kVZKlineLandscapeFirstDisp = "2217_FirstDisp";
inline constexpr const char* kVZKlineCrossGuide = "Kline_Guide_Cross.png";
inline constexpr const char* kVZNewsStockNameDown = "NewsStockNameDown";

class CurveKline_heng : public CurveKline, public FullScreenTipViewDelegate, public IVZNibAwaking {
  Q_OBJECT
 public:
  static constexpr int kLandscapeCount = 200;
  // Two fingers must move apart or together by more than this before the bars change.
  static constexpr int kPinchThreshold = 20;
  // A tap shorter than this hides the cursor again.
  static constexpr int kShortTapMs = 700;
  static constexpr int kHideCrossDelayMs = 100;

  explicit CurveKline_heng(QWidget* parent = nullptr);
  CurveKline_heng(VZNibDecoding, QWidget* parent);
  ~CurveKline_heng() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void initPosition() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void orientationDidChange();
  // The 分时 button at the chart's right edge, wherever the page was laid out first (a page opened by a
  // device turn is widened past the window, which would carry the button out of sight).
  void placeFenshiButton();

  // Touch timing on the monotonic UI clock (a touch across midnight is timed right).
  void SetStartTime();
  int GetLastTime() const;

  void drawRect(QPainter* ctx) override;
  void drawScrollBar(QPainter* ctx);
  void drawTopBar(QPainter* ctx);
  void drawBaseData(QPainter* ctx) override;

  void touchesBeganSet(const TouchSet& touches) override;
  void touchesMovedSet(const TouchSet& touches) override;
  void touchesEndedSet(const TouchSet& touches) override;
  bool zoomCurve(bool narrower, int centerX) override;

  void ShowTips();
  void HideTips(bool animated);
  void clickedTipView() override;

  // What the tests read.
  FullScreenTipView* tipView() const { return _tipView; }
  VZButton* btnBack() const { return _btnBack; }
  int moveAction() const { return _moveAction; }
  int touchAction() const { return _touchAction; }
  bool needCross() const { return _needCross; }
  int currentColumn() const { return _currentColumn; }
  QRectF rcTopBar() const { return _rcTopBar; }
  QRectF rcScrollBar() const { return _rcScrollBar; }
  QRectF rcBaseValue() const { return _rcBaseValue; }
  QRectF rcTopValue() const { return _rcTopValue; }
  QRectF rcBottomValue() const { return _rcBottomValue; }
  // The turnover text drawn last, empty when none was.
  QString turnoverText() const { return _turnoverText; }
  // The scroll indicator's thumb, empty when none is drawn.
  QRectF scrollThumb() const;
  // Whether the delayed cursor hiding is pending.
  bool hideCrossPending() const { return _hideCrossTimer.isActive(); }

 public slots:
  void ReturnPressed();
  void FenshiPressed();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void dragBy(const QPointF& p);

  qint64 _startTime = 0;
  // When the cursor tap began, on the same clock.
  qint64 _tapStartMs = 0;
  int _moveAction = 0;
  QRectF _rcTopBar, _rcScrollBar;
  QPointer<VZButton> _btnBack;
  QPointer<VZButton> _btnFenshi;
  QPointer<FullScreenTipView> _tipView;
  QTimer _hideCrossTimer;
  QString _turnoverText;
};
