// TableTradeSearchDay: the date-range form of the history queries (2611 deals, 2612 orders, from a hidden
// nib label "tabletradesearchday=…"). Two date rows (7 days ago, today) are edited with the "datePicker"
// date view, never a keyboard; the search checks the range (months count as 30 days, at most 30) and
// sends the first request under the page's result list's instance id, so the answer and further pages
// are the list's.
#pragma once

#include <QPointer>
#include <QString>

#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"
#include "trade/order_form/table_chedan_gj.h"
#include "ui/comp_view.h"

inline constexpr const char* kTradeSearchDayKey = "tabletradesearchday=";
inline constexpr const char* kTradeSearchDateNib = "datePicker";
inline constexpr const char* kTradeSearchBadDate = "查询日期不合法";
inline constexpr int kTradeSearchRangeString = 247;
inline constexpr int kTradeSearchMaxSpan = 30;

// One kind of history query.
struct TradeSearchDayKind {
  const char* name;
  int protocolId;
  int reqctrl;
  int frameId;
  int searchFrameId;
};
extern const TradeSearchDayKind kTradeSearchDayKinds[2];

// 0 valid, 1 end before begin, 2 begin after today, 3 longer than 30 days (months of 30 days); the
// dates are yyyyMMdd numbers.
int VZCheckDateRange(int begin, int end, int today);

class TableTradeSearchDay : public CompView,
                            public IVZNibAwaking,
                            public IVZTableViewDataSource,
                            public IVZTableViewDelegate,
                            public IVZTextFieldDelegate {
  Q_OBJECT
 public:
  explicit TableTradeSearchDay(QWidget* parent = nullptr);
  TableTradeSearchDay(VZNibDecoding decoding, QWidget* parent);
  ~TableTradeSearchDay() override;

  void awakeFromNib(const VZNib& nib) override;
  void readTableType();
  void onFinishInflate() override;
  void requestData(bool) override {}
  void setData(CVZStuffBaseStruct* answer) override;
  void didAppear() override;
  void willDisappear() override;
  int onNotifyProcess(const QVariant&) override { return -1; }

  int tableType() const { return m_TableType; }
  int getProtocalId() const;
  int getReqctrlId() const;
  int getFrameId() const;
  int getSearchFrameId() const;

  int numberOfRowsInSection(VZTableView*, int) override { return 2; }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  static VZTableViewCell* cellWithXibCode();

  bool textFieldShouldBeginEditing(VZTextField* field) override;
  bool textFieldShouldReturn(VZTextField* field) override;

  // The row's date text, trimmed; null for a row outside 0 and 1 or a row without its field.
  QString getDateAtIndex(int row) const;
  bool setDateAtIndex(int row, const QString& text);
  // Against today's local date.
  int checkValidDateRangeFrom(const QString& begin, const QString& end) const;

  void didSubmitSearch(QObject* sender);
  void didSubmitOk(QObject* sender);
  void didSubmitCancel(QObject* sender);
  void bindAction(QWidget* dateView);
  static void initOkAndCancelBtnStyle(VZButton* ok, VZButton* cancel);

  VZTableView* formTable() const { return m_pTable; }
  QWidget* dateView() const { return m_pDateView; }
  int curFocus() const { return m_nCurFocus; }
  TableChedanGj* resultTable() const { return _resultTable; }
  void setOutlets(VZTableView* form, TableChedanGj* result);

 private:
  VZTextField* fieldAt(int row) const;
  void takeOutlets(const VZNib* nib);
  void closeDateView();
  // Empties the result list and hides its label.
  void clearResults();

  int m_TableType = 0;
  QPointer<VZTableView> m_pTable;
  QPointer<QWidget> m_pDateView;
  int m_nCurFocus = -1;
  QPointer<VZTextField> m_pTextField;
  QPointer<TableChedanGj> _resultTable;
  QPointer<VZButton> m_pSearchBtn;
  bool m_bBound = false;
};
