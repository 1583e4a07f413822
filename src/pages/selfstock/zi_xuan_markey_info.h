// ZiXuanMarkeyInfo: the market-index strip at the top of the self-selected page. Closed, only its bottom
// 34 points show: one line with the quote of the Shanghai composite, the Shenzhen component or ChiNext
// (request 1201 under page 9001), picked by three buttons, and an arrow that shimmers to invite a pull.
// Pulled down or tapped it slides open over the dimmed list and shows the chosen index's time-sharing
// chart (ZiXuanCurveFenShi, asking under page 2279); pushed up or tapped again it closes.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "pages/quote/zi_xuan_curve_fenshi.h"
#include "platform/ui/nib.h"
#include "ui/comp_view.h"

class QLabel;
class VZButton;
class VZImageView;
class VZView;

class CVZStuffTableStruct;

constexpr double kVZIndexStripLine = 34;
constexpr double kVZIndexStripOpenY = -8;
constexpr int kVZIndexStripFirstButtonTag = 4;
constexpr int kVZIndexStripShimmerMs = 150;
constexpr int kVZIndexStripShimmerRestMs = 3000;
constexpr int kVZIndexStripSwitchMs = 500;
constexpr int kVZIndexStripTapDistance = 20;
constexpr int kVZIndexStripQuickMs = 300;

// The index codes of the three buttons; an index outside 0..2 is the first.
QString VZIndexStripCode(int index);
// "[10001]\r\nid=1201\r\n".
QString VZIndexStripRequestText(int instanceId);

// The slide types of a touch.
enum VZStripSlide {
  kStripTapOff = 0,
  kStripTapLine = 1,
  kStripFollow = 2,
  kStripQuickUp = 3,
  kStripQuickDown = 4,
  kStripSlowUp = 5,
  kStripSlowDown = 6,
};
// The slide type of a touch that ended: its vertical distance, how long it took, whether it began on
// the index line.
VZStripSlide VZStripSlideOf(double dy, qint64 ms, bool onLine);

class ZiXuanMarkeyInfo : public CompView, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit ZiXuanMarkeyInfo(QWidget* parent = nullptr);
  ZiXuanMarkeyInfo(VZNibDecoding, QWidget* parent);
  ~ZiXuanMarkeyInfo() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool wait) override;
  void setData(CVZStuffBaseStruct* answer) override;

  void requestIndexData();
  void setIndexData(CVZStuffTableStruct* table);
  void changeBtnStatusWithSelectedIndex(int index);
  void setIndexLabelData();
  void setFenShiPageData();
  void resetFrameWithHeight(double distance, int slideType);
  void setFrameAnimated(const QRectF& frame, bool animated);
  void changePointStatus(bool closed);
  void startArrowAnimations();
  void stopArrowAnimations();
  void setArrowMask();
  // The arrow with a band of colour from y = _height, height points high, blended over it.
  QImage colorizeImage(const QImage& image, const QColor& colour, double height) const;

  // Touches in the superview's coordinates (the page's).
  void touchBegan(const QPointF& point);
  void touchMoved(const QPointF& point);
  void touchEnded(const QPointF& point);

  int curSelectedIndex() const { return _curSelectedIndex; }
  void setCurSelectedIndex(int index) { changeBtnStatusWithSelectedIndex(index); }
  bool isOpen() const { return _bShowMarkeyFenShi; }
  bool isShimmering() const { return _timer.isActive(); }
  double closedY() const;
  ZiXuanCurveFenShi* chart() const { return m_chart; }
  QLabel* nameLabel() const { return _lblStockName; }
  QLabel* latestLabel() const { return _lblLatest; }
  VZView* dimmingView() const { return _viewBackground; }
  bool hasPendingChartRequest() const { return _requestTimer.isActive(); }

 public slots:
  void onChangeMarketInfo();
  void onChangeMarketInfoWithTag(int tag);
  void requestDataTimer();
  void onClickSPJP();

 protected:
  bool touchesBegan(const QPointF& point) override;
  bool touchesMoved(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;

 private:
  void layoutIndexLine();
  void getUserBehavior(int actionType);
  bool ptInRect(const QPointF& point, const QRectF& rect) const;
  QWidget* listSibling() const;
  void settleByHalfRule();

  QPointer<VZButton> _btnHu, _btnShen, _btnChuang, _btnSPJP;
  QPointer<VZView> _viewIndex, _viewFenShi, _viewTabBar;
  QPointer<ZiXuanCurveFenShi> m_chart;
  VZImageView* _imgViewPoint = nullptr;
  QLabel* _lblStockName = nullptr;
  QLabel* _lblLatest = nullptr;
  QLabel* _lblChange = nullptr;
  QLabel* _lblRaise = nullptr;
  QLabel* _lblTotal = nullptr;
  QImage _imgMaskArrow;
  VZImageView* _imgViewArrow = nullptr;
  QPointer<VZView> _viewBackground;
  QTimer _timer;
  QTimer m_restTimer;
  QTimer _requestTimer;
  qint64 _requestDate = -1;
  double _height = 0;
  int _curSelectedIndex = 0;
  bool _bShowMarkeyFenShi = false;
  bool _bTouchEnd = true;
  QPointF _ptBegin, _ptMoved, _ptEnd;
  qint64 _startTap = -1;
  QStringList _stockNames, _latests, _raiseses, _changes, _totals;
  QList<QColor> _stockNameColors, _latestColors, _raisesColors, _changeColors, _totalColors;
};
