// ExQXDataGridComponent: the holdings quote grid, the landscape data grid of one holdings account. Rows
// come from a stocklist text or the trading positions answer; the grid asks for quotes of its codes (1307,
// pushed while registered), recomputes price, value, profit and ratio of each row, colours it by its
// profit and reports the account totals to its delegate. Titles do not sort and rows open nothing.
//
// ExTableDelegate: the receiver of the totals (the holdings controller).
#pragma once

#include <QPointer>
#include <QStringList>

#include "pages/market/data_grid.h"
#include "pages/selfstock/holdings/holdings_grid_rules.h"

class ExTableDelegate {
 public:
  virtual ~ExTableDelegate() = default;
  // One name and one market value text per row; the receiver may append entries.
  virtual void updateStockRate(QStringList& names, QStringList& values) = 0;
  // Total market value, floating profit and today's profit, and profit / cost as a fraction (rounded as
  // a row's ratio).
  virtual void update(VZDecimal total, VZDecimal totalGainAndLost, VZDecimal tTodayGainAndLost,
                      VZDecimal rate) = 0;
};

// Handles a lost trading session (text id 3000): "WtLogin" 0 and the tip of string 9153. Whether it was one.
bool VZHoldingsHandleLostSession(const CVZStuffBaseStruct* answer);

class ExQXDataGridComponent : public QXDataGridComponent {
  Q_OBJECT
 public:
  explicit ExQXDataGridComponent(QWidget* parent = nullptr);
  ExQXDataGridComponent(VZNibDecoding, QWidget* parent);

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void setDelegate(ExTableDelegate* delegate) { _delegate = delegate; }

  void parserData(const QString& stocklist);
  void setDataByProxy(CVZStuffBaseStruct* answer);
  QString getStockListString() const;
  void removeTableContent() override;
  void requestData(bool wait) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void initWithTitles(const QRectF& frame, std::unique_ptr<QXDataGridComponentDataSource> source,
                      int rows) override;
  void creatLabelAndShow(const QStringList& titles, int rows) override;
  void fillData() override;
  void willAppear() override;
  void didAppear() override;
  void presstitlebuttonDown(QWidget*) override {}
  void didSelectRowAtIndexBegan(int, QXDataGridScrollView*) override {}
  void didSelectRowAtIndexEnd(int, QXDataGridScrollView*) override {}
  void scrollViewDidEndDecelerating(VZScrollView* view) override;

  void calculateData(const QList<QStringList>& quotes);
  void calculate();
  void clearContentViews();

  // The 1307 request as it goes out.
  QString quoteRequestText();
  const QStringList& dataIdAry() const { return _dataIdAry; }
  const QStringList& stockCode() const { return _stockCode; }
  QPointer<VZButton> leftArrow() const { return _btnLeftArrow; }
  QPointer<VZButton> rightArrow() const { return _btnRightArrow; }

 private:
  // Hands rows to the data source (rebuilding the views for more rows than they hold), asks for quotes,
  // shows the rows and reports the totals.
  void takeRows(QList<QStringList> rows, QList<QList<QColor>> colours);
  void updateArrows(double offset);

  QStringList _stockName;
  QStringList _stockCode;
  QStringList _stockMount;
  QStringList _stockCost;
  QStringList _dataIdAry;
  QPointer<QLabel> _label;
  ExTableDelegate* _delegate = nullptr;
  QPointer<VZButton> _btnLeftArrow;
  QPointer<VZButton> _btnRightArrow;
  bool _bSetDataByProxy = false;
};
