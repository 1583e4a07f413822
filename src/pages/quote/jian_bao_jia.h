// JianBaoJia: the quote head of the stock quote page (2205): name, code, latest price, change, rise
// percent, eight captioned fields, zero to five stars and a rise/fall tip, live from request 1280 while the
// page is shown. Its buttons add or delete the stock in the self-selected list, open the detailed quote,
// a quick buy or sell, the price warning and the stock diagnosis page.
//
// ShowTipView: the full-window tip picture the head may show once; a tap fades it.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "comm/request_ids.h"
#include "pages/quote/quote_head.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"

class VZButton;
class CVZStuffTableStruct;
class JianBaoJia;

constexpr int kVZPriceWarningSwitchString = 10033;
// The stock page scrolls this far beyond its visible height.
constexpr double kVZStockPageExtraHeight = 436;
inline constexpr const char* kVZDiagnosisCountKey = "diagnosisClickedCount";
// User-defaults key of the diagnosis endpoint (scheme and host) and its value when unset.
// The URL-table key of the diagnosis server (scheme and host).
inline constexpr const char* kVZDiagnosisEndpointKey = "DiagnosisStock";

class ShowTipView : public VZImageView {
  Q_OBJECT
 public:
  explicit ShowTipView(const VZImage& image, QWidget* parent = nullptr);
  void setDelegate(QObject* delegate) { _delegate = delegate; }

 protected:
  bool touchesBegan(const QPointF&) override { return true; }
  bool touchesEnded(const QPointF& point) override;

 private:
  QPointer<QObject> _delegate;
};

class JianBaoJia : public QuoteHeadView, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit JianBaoJia(QWidget* parent = nullptr);
  JianBaoJia(VZNibDecoding, QWidget* parent);
  ~JianBaoJia() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void willDisappear() override;
  void setData(CVZStuffBaseStruct* answer) override;
  int onNotifyProcess(const QVariant&) override { return -1; }

  bool isSelfStockCode() const;
  void reFreshAddOrDelBtn(bool inList);
  void setWarnningHidenByTag(bool hidden);
  // The button a touch at point (own coordinates) goes to: the add button anywhere on its larger area.
  QWidget* hitTest(const QPointF& point) const;

  void showTipView();
  void hideTipView();
  void doAddStockAnimation();
  void animationDidStop(bool finished);

  int star() const { return m_star; }
  bool isAnimating() const { return _bAnimating; }
  ShowTipView* backView() const { return _backView.get(); }
  QLabel* labelAnimation() const { return _labelAnimation.get(); }
  QTimer* tipTimer() const { return m_tipTimer.get(); }
  QTimer* badgeTimer() const { return m_badgeTimer.get(); }

  // Outlets of the nib.
  QPointer<QLabel> zjz, zyl, high, low, open, zongs, huans, liangb;
  QPointer<QLabel> stockNameLabel, stockCodeLabel, stockLastLabel, stockchangeLabel, stockRaiseLabel,
      highPriceLabel, lowPriceLabel, openPriceLabel, totalLabel, huanShouLabel, liangBiLabel, MoneyLabel,
      yingDongLabel;
  QPointer<VZImageView> starView1, starView2, starView3, starView4, starView5;
  QPointer<VZImageView> RiseOrFallTip;
  QPointer<VZButton> btnAddStock, viewRangeBtn;
  QPointer<VZImageView> guideImage;
  QPointer<VZButton> _btnWarnning;
  QPointer<VZImageView> _Imagewarnning;
  QPointer<QLabel> _warnning;

 public slots:
  void onAddOrDelSelfStockButtonUp();
  void onPressArrowButtonUp();
  void buyQuickly();
  void sellQuickly();
  void onStockPriceWarning();
  void DiagnosisTheStock();
  void ClearTipOnTabBar();

 protected:
  int quoteRequestId() const override { return kRequestIdStockHead; }
  void clearBeforeRequest() override;
  QList<QLabel*> valueLabels() const override;

 private:
  void fillTexts(CVZStuffTableStruct* table);
  void showStars(CVZStuffTableStruct* table);
  void fillColours(CVZStuffTableStruct* table);
  void quickOrder(int orderPageId, const char* pageKey);
  void setCaptions();
  void setUpScrollingSuperview();
  // The page's code, or the code of the page in front without one.
  QString codeOrCurPageCode() const;

  int m_star = 0;
  bool _bAnimating = false;
  std::unique_ptr<QLabel> _labelAnimation;
  std::unique_ptr<ShowTipView> _backView;
  std::unique_ptr<QTimer> m_tipTimer;
  std::unique_ptr<QTimer> m_badgeTimer;
};

// The images the head shows.
inline constexpr const char* kVZStarLitImage = "stocks_color.png";
inline constexpr const char* kVZShowTipImage = "show_tip.png";
