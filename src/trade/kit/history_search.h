// HistorySearch: the date-range head of trading history pages, a business component beside a trading
// grid: two one-row tables with the start and the end date ("yyyy-MM-dd", so text order is date order),
// two arrows between them and a wide "查询" button below. The base sends nothing: its subclasses add the
// date picker panel, the check before searching and the grid's request with the chosen dates.
#pragma once

#include <QPointer>
#include <QString>

#include "platform/ui/table_view.h"
#include "trade/kit/trade_business_base.h"

class QDate;
class VZButton;

// Today by the app's clock (a test sets it), in local time.
QDate VZTradeToday();

inline constexpr const char* kHistorySearchTitle = "查询";
inline constexpr const char* kHistorySearchBadRange = "开始时间大于结束时间";
inline constexpr const char* kHistorySearchArrowLeft = "wt_arrow_left.png";
inline constexpr const char* kHistorySearchArrowRight = "wt_arrow_right.png";
inline constexpr const char* kHistorySearchDateImage = "wt_datepicker.png";
inline constexpr const char* kHistorySearchButton = "btn_buy_normal.png";
inline constexpr const char* kHistorySearchButtonOn = "btn_buy_on.png";

class HistorySearch : public TradeBusinessBase, public IVZTableViewDataSource, public IVZTableViewDelegate {
  Q_OBJECT
 public:
  explicit HistorySearch(QWidget* parent = nullptr);
  HistorySearch(VZNibDecoding, QWidget* parent);

  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;

  // Both dates become today's; both tables reload.
  virtual void clearData();
  // True when the start is not later than the end; otherwise the auto-closing tip and false.
  virtual bool isDateValid(const QString& start, const QString& end);
  virtual void onClickGoBack();
  void requestData(bool) override {}
  virtual void onClickSearchBtn() {}
  void didSelectRowAtIndexPath(VZTableView*, const VZIndexPath&) override {}

  int numberOfRowsInSection(VZTableView*, int) override { return 1; }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  // Today in the form of the dates.
  static QString today();

  const QString& startDate() const { return _startDate; }
  const QString& endDate() const { return _endDate; }
  VZTableView* leftTable() const { return _leftTableView; }
  VZTableView* rightTable() const { return _rightTableView; }
  VZButton* searchButton() const { return _searchBtn; }

 protected:
  QPointer<VZTableView> _leftTableView;
  QPointer<VZTableView> _rightTableView;
  QString _startDate;
  QString _endDate;
  int m_CurrentPosition = 0;
  QPointer<VZButton> _searchBtn;
  QPointer<VZButton> cancelBtn;
  QPointer<VZButton> submitBtn;
  QPointer<QWidget> picker;
  QPointer<VZView> pickerView;

 private:
  void buildViews();
};
