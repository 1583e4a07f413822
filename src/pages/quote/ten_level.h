// TenLevel: the ten-level order book of the stock page's side panel: ten ask levels over ten bid levels,
// drawn by the book itself from MMDTenlevelData, the answer's price and volume texts in column order.
// It asks once at each appearance and then lives on the server's pushes; a tap announces itself with
// "TenLevelViewTaped", and the first appearance ever shows a guide picture.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "pages/quote/panel_support.h"
#include "platform/ui/scroll_view.h"
#include "ui/comp_view.h"
#include "ui/tip_views.h"

class QTimer;

inline constexpr const char* kVZTenLevelTapped = "TenLevelViewTaped";
inline constexpr const char* kVZTenLevelGuideShown = "2244_FirstDisp";
inline constexpr const char* kVZTenLevelGuideCount = "KLineTenLevel_TipCount";
inline constexpr const char* kVZNoAnswerText = "请求无应答，请重试！";

// The answer's texts: prices from the even columns, volumes from the odd ones, one colour per column.
class MMDTenlevelData {
 public:
  void AllocMutableArray(int n);

  int _nSize = 0;
  QStringList _pPrice;
  QStringList _pCount;
  QList<QColor> _pColor;
};

class TenLevel : public CompView, public IVZScrollViewDelegate, public FullScreenTipViewDelegate {
  Q_OBJECT
 public:
  explicit TenLevel(QWidget* parent = nullptr);
  TenLevel(VZNibDecoding, QWidget* parent);
  ~TenLevel() override;

  void onFinishInflate() override;
  void willAppear() override;
  void willDisappear() override;
  void requestData(bool queued) override;
  void sendRequest() { requestData(false); }
  void setData(CVZStuffBaseStruct* answer) override;

  // The level names and the values as drawn now.
  QList<VZDrawnText> namesLayout() const;
  QList<VZDrawnText> valuesLayout();

  void ShowTips();
  void HideTips(bool animated);
  void clickedTipView() override { HideTips(true); }
  FullScreenTipView* tipView() const { return _tipView; }

  const QString& code() const { return _code; }
  void setCode(const QString& code) { _code = code; }
  const QString& requestCode() const { return _requestCode; }
  const MMDTenlevelData& store() const { return _store; }
  bool isFirstAppear() const { return _isFirstAppear; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool touchesBegan(const QPointF& point) override;
  bool touchesMoved(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;

 private:
  VZScrollView* holder() const { return qobject_cast<VZScrollView*>(parentWidget()); }
  void showGuideOnce();

  MMDTenlevelData _store;
  bool _isFirstAppear = true;
  bool _isFirstGetData = true;
  int _nRow = 0;
  int _nCol = 0;
  // The repeating request slot: the book lives on pushes, so nothing fills it.
  QTimer* _timer = nullptr;
  QString _requestCode;
  QString _code;
  bool _isTap = false;
  QPointer<FullScreenTipView> _tipView;
};
