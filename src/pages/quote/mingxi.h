// Mingxi: the stock page's trade details: one page of the latest trades (time, price, hands) drawn by
// the list itself, oldest first. It asks for a page that fits its height, appends the server's pushed
// trades keeping only the newest rows that fit, and pages into older trades by a pull at the top of
// its scroll view (newer again by a pull at the bottom). A tap announces itself with "MingxiViewTaped".
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include "pages/quote/panel_support.h"
#include "platform/ui/scroll_view.h"
#include "ui/comp_view.h"
#include "ui/page_turner.h"

inline constexpr const char* kVZTradeDetailsTapped = "MingxiViewTaped";

// The row's gap on this screen: 15 on the tall screen, else 10; a row is 8 points more.
int VZMingxiRowGap();
// Rows that fit a list of that height.
int VZMingxiRowsFor(double height);
// The content height of n rows.
double VZMingxiContentHeight(int rows);

class Mingxi : public CompView, public IVZScrollViewDelegate, public PageTurnerDelegate {
  Q_OBJECT
 public:
  explicit Mingxi(QWidget* parent = nullptr);
  Mingxi(VZNibDecoding, QWidget* parent);
  ~Mingxi() override;

  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;
  int onNotifyProcess(const QVariant&) override { return 0; }

  void removeTableContent();
  void adjustDispData();
  void resetScrollViewPosition();

  void scrollViewDidScroll(VZScrollView* view) override;
  void scrollViewDidEndDragging(VZScrollView* view, bool willDecelerate) override;
  bool dragToEndShouldRequest(VZView*, bool) override { return true; }

  // The rows as drawn now (time, price, volume per row).
  QList<VZDrawnText> rowsLayout() const;

  const QString& code() const { return _code; }
  void setCode(const QString& code) { _code = code; }
  const QString& curCodeRequest() const { return _curCodeRequest; }
  int currentPage() const { return _currentPage; }
  int rowReq() const { return _rowReq; }
  bool hasPrePage() const { return _hasPrePage; }
  bool hasNextPage() const { return _hasNextPage; }
  const QStringList& times() const { return _arrayTime; }
  PageTurnerEx* pageTurner() const { return _pageturner.get(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool touchesBegan(const QPointF& point) override;
  bool touchesMoved(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;

 private:
  VZScrollView* holder() const { return qobject_cast<VZScrollView*>(parentWidget()); }
  void takeScrollView(VZScrollView* view);
  void letPagingGo();

  int _currentPage = 1;
  int _rowReq = 0;
  QStringList _arrayTime, _arrayPrice, _arrayVol;
  QList<QColor> _arrayTimeColor, _arrayPriceColor, _arrayVolColor;
  std::unique_ptr<PageTurnerEx> _pageturner;
  bool _hasPrePage = false;
  bool _hasNextPage = false;
  QString _curCodeRequest;
  QString _code;
  bool _isTap = false;
  bool _isGetFocus = false;
};
