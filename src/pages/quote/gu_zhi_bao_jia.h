// GuZhiBaoJia: the quote head of the index quote page (2210): name, code, latest value, change, rise
// percent, eleven captioned fields with the numbers of rising, unchanged and falling stocks, and a
// rise/fall tip, live from request 1281 while the page is shown. It follows the stock head's rules, but
// takes any answer of the page's code (no compare with the last requested code), and a tap on its top
// area or its detail button opens the detailed index quote dialog (2227).
#pragma once

#include <QLabel>
#include <QPointer>

#include <utility>
#include <vector>

#include "comm/request_ids.h"
#include "pages/quote/quote_head.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"

class VZButton;

// The top area of the head a tap opens the dialog from.
inline constexpr double kVZIndexHeadTapWidth = 320;
inline constexpr double kVZIndexHeadTapHeight = 98;

class GuZhiBaoJia : public QuoteHeadView, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit GuZhiBaoJia(QWidget* parent = nullptr);
  GuZhiBaoJia(VZNibDecoding, QWidget* parent);

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void willDisappear() override;
  void setData(CVZStuffBaseStruct* answer) override;
  int onNotifyProcess(const QVariant&) override { return -1; }

  bool isSelfStockCode() const;
  void reFreshAddOrDelBtn(bool inList);

  // Outlets of the nib: the twelve captions, the 17 value labels (here stockRaiseLabel is the change and
  // stockchangeLabel the rise percent), the tip and the two buttons.
  QPointer<QLabel> zjz, zyl, high, low, open, zongs, huans, liangb, up, flat, chengjiao, down;
  QPointer<QLabel> stockNameLabel, stockCodeLabel, stockLastLabel, stockRaiseLabel, stockchangeLabel,
      highPriceLabel, lowPriceLabel, openPriceLabel, totalLabel, huanShouLabel, liangBiLabel, MoneyLabel,
      yingDongLabel, volumnLabel, upNumLabel, flatNumLabel, downNumLabel;
  QPointer<VZImageView> RiseOrFallTip;
  QPointer<VZButton> btnAddStock, btnBaojia;

 public slots:
  void onAddOrDelSelfStockButtonUp();
  void onDetailBaoJiaButtonUp();

 protected:
  int quoteRequestId() const override { return kRequestIdIndexHead; }
  QString defaultCode() const override { return QStringLiteral("1A0001"); }
  void clearBeforeRequest() override;
  QList<QLabel*> valueLabels() const override;
  bool touchesBegan(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;

 private:
  void setCaptions();
  // The figures' labels by the data id each shows (the name and code are filled apart).
  std::vector<std::pair<int, QLabel*>> figureLabels() const;
  void fillTexts(CVZStuffTableStruct* table);
  void fillColours(CVZStuffTableStruct* table);
  void showDialog();
};
