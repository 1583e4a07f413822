// CurveKline_Shu: the K-line chart of the portrait K-line pages, 2216 (a stock) and 2225 (an index). It
// keeps the chart's whole data side and changes the screen: a fixed layout per screen height with a
// 34-point strip of the bar's values, bar widths 2 to 8 that always end at the newest bar, the portrait
// period picker (with the moving-average row), an "指标设置" entry in the indicator picker, the cursor's
// boxes only while the cross is on, a rebuild after indicator parameters changed elsewhere, and a
// first-use guide.
#pragma once

#include <QPointer>

#include <memory>

#include "chart/curve_kline.h"
#include "pages/kline/kline_pickers.h"
#include "ui/tip_views.h"

inline constexpr const char* kVZKlineVerticalTipCount = "KLineVertical_TipCount";
inline constexpr const char* kVZKlinePortraitFirstDisp = "2216_FirstDisp";
inline constexpr const char* kVZKlineVerticalGuide = "Kline_Guide_Vertical.png";

class CurveKline_Shu : public CurveKline, public FullScreenTipViewDelegate {
  Q_OBJECT
 public:
  explicit CurveKline_Shu(QWidget* parent = nullptr);
  CurveKline_Shu(VZNibDecoding, QWidget* parent);
  ~CurveKline_Shu() override;

  void onFinishInflate() override;
  void initPosition() override;
  void addButtons() override;
  void periodSelect() override;
  void techSelect() override;
  void CheckParamModify() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;

  void drawBaseData(QPainter* ctx) override;
  bool zoomCurve(bool narrower, int centerX) override;

  void ShowTips();
  void HideTips(bool animated);
  void clickedTipView() override;

  FullScreenTipView* tipView() const { return _tipView; }
  SelectModalViewFoeKlinRiController* periodPicker() const { return _controllerForKlineRi.get(); }
  SelectModalViewControllerWithCurveSetting* techPicker() const;
  QRectF rcBaseValue() const { return _rcBaseValue; }
  QRectF rcTopValue() const { return _rcTopValue; }
  QRectF rcBottomValue() const { return _rcBottomValue; }
  bool needCross() const { return _needCross; }
  int currentColumn() const { return _currentColumn; }

 private:
  // The tall rules follow the main screen's bounds.
  bool tall() const;

  std::unique_ptr<SelectModalViewFoeKlinRiController> _controllerForKlineRi;
  QPointer<FullScreenTipView> _tipView;
};
