// TableBaseView: the paged quote table behind the portrait market lists. One table of rows with a
// security's name, its latest price and, in a coloured button, its rise or its change; the rows come one
// page at a time (rows per page from the hidden nib label, 40 without one) and pulling 60 points past
// either end of the table turns to the previous or next page through a PageTurner. Pushed answers replace
// the rows of the page shown and never touch the paging. Lists derive from it: they change the request
// id, add request lines, map other data ids, replace the cell or add a row tap through its hooks.
//
// TableBaseCellView: the row cell of nib "TableBaseCellView" (outlets stockName, stockLast, stockChange).
#pragma once

#include <QColor>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "comm/request_text.h"
#include "kit/vz_time.h"
#include "platform/strings_table.h"
#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "ui/comp_view.h"
#include "ui/elided_label.h"
#include "ui/page_turner.h"

class CVZString16;
class CVZStuffTableStruct;
template <class T>
class CVZArrayPtr;
template <class T>
class CVZArray;
template <class T>
class CVZHashTable;

constexpr int kVZTableDefaultRows = 40;
constexpr double kVZTableTitleHeight = 33;
constexpr double kVZTableTitleWidth = 320;
constexpr double kVZTableRowHeight = 42;
// A page turn whose answer never comes unlocks the table after this long.
constexpr qint64 kVZTablePageTurnTimeoutMs = 10000;

inline constexpr const char* kVZTableCellReuseId = "TableBaseCell";
inline constexpr const char* kVZTableCellNib = "TableBaseCellView";
// The notice of a page range: first row (1-based), last row, total.
inline constexpr const char* kVZPageNoticeFormat = "%d-%d(共%d条)";
inline constexpr const char* kVZRaiseBackground = "data_raise_bac.png";
inline constexpr const char* kVZNormalBackground = "data_normal_bac.png";
inline constexpr const char* kVZFallBackground = "data_fall_bac.png";

// Draws a row's value button: the picture, the title, and the title's figures in white, the bars' own,
// unless white would not read on the picture (a light one), then in black.
void VZSetValueButton(VZButton* button, const char* picture, const QString& title);

// "41-80(共100条)": the notice of a page range.
QString VZPageNotice(int first, int last, int total);
// Row numbers of a table answer beyond this are no table's: the total is clamped to it.
constexpr long kVZTableMaxRows = 10000000;
// The total and first row an answer gives, within the table's range (0 <= total <= kVZTableMaxRows,
// 0 <= first <= total), so that paging arithmetic on them cannot overflow.
long VZClampTableTotal(long total);
long VZClampTableFirst(long first, long total);
// The background of a value by its sign: 1 rise, 0 flat (and no value), -1 fall.
int VZValueSign(const QString& value);
const char* VZValueBackground(int sign);
// A falling value loses its leading minus sign; any other text stays.
QString VZValueShown(const QString& value, int sign);

class IVZTableBaseCellDelegate {
 public:
  virtual ~IVZTableBaseCellDelegate() = default;
  virtual void ButtonChangeTouchUpInside(QWidget* sender) = 0;
};

class TableBaseCellView : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit TableBaseCellView(QWidget* parent = nullptr);
  void awakeFromNib(const VZNib& nib) override;
  // The cell of the nib, or one built in code with the same layout when the nib is missing or wrong.
  static TableBaseCellView* makeCell();

  QLabel* stockName() const { return m_stockName; }
  QLabel* stockLast() const { return m_stockLast; }
  VZButton* stockChange() const { return m_stockChange; }
  // Not retained.
  void setCellDelegate(IVZTableBaseCellDelegate* delegate) { m_delegate = delegate; }

 public slots:
  void ButtonChangeTouchUpInside();

 private:
  void buildInCode();
  void connectButton();
  QPointer<QLabel> m_stockName;
  QPointer<QLabel> m_stockLast;
  QPointer<VZButton> m_stockChange;
  IVZTableBaseCellDelegate* m_delegate = nullptr;
  bool m_bConnected = false;
};

class TableBaseView : public CompView,
                      public IVZNibAwaking,
                      public IVZTableViewDataSource,
                      public IVZTableViewDelegate,
                      public PageTurnerDelegate,
                      public IVZTableBaseCellDelegate {
  Q_OBJECT
 public:
  explicit TableBaseView(QWidget* parent = nullptr);
  TableBaseView(VZNibDecoding, QWidget* parent);
  ~TableBaseView() override;

  // Outlets by object name; the first table view subview gets the component as data source and delegate.
  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override {}
  void willDisappear() override;
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;
  int onNotifyProcess(const QVariant&) override { return -1; }

  virtual void removeTableContent();
  // Appends each text of the column; a null cell becomes an empty text so the rows stay aligned.
  virtual void setArrayData(const CVZArrayPtr<CVZString16>* column, QStringList& target);
  virtual void setColorArrayData(const CVZArray<unsigned long>* column, QList<QColor>& target);
  virtual void setPageTurnData(const CVZHashTable<long>* extras);
  virtual void reloadData();
  virtual void resetFrame(const QRectF& rect);
  void clearUpDownView();

  // Scroll callbacks of the table.
  void scrollViewDidScroll(VZScrollView* view) override;
  void scrollViewWillBeginDragging(VZScrollView* view) override;
  void scrollViewDidEndDragging(VZScrollView* view, bool willDecelerate) override;
  bool dragToEndShouldRequest(VZView* strip, bool up) override;

  int numberOfRowsInSection(VZTableView* table, int section) override;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return kVZTableRowHeight; }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void ButtonChangeTouchUpInside(QWidget* sender) override;

  bool isSendRequest() const { return _isSendRequest; }
  CVZTimeVal getStartTime() const { return _reqStartTime; }

  // A page turn waiting longer than the time-out is given up: the table unlocks, the pull view goes, the
  // turner ends its busy state and the first row goes back to the page shown. The timer calls it; tests
  // call it after moving the views' clock.
  void checkPageTurnTimeout();

  // The first table view subview (the nib's table), or null.
  VZTableView* tableView() const;
  PageTurner* pageTurner() const { return pageturner; }
  const QStringList& stockNames() const { return _stockName; }
  const QStringList& stockCodes() const { return _stockCode; }
  const QStringList& lastPrices() const { return _last; }
  const QStringList& raises() const { return _raises; }
  const QStringList& changes() const { return _change; }
  const QList<QColor>& lastColours() const { return _stocklastColor; }
  int rows() const { return _rows; }
  int startRow() const { return _startRow; }
  int totalRow() const { return _totalRow; }
  bool isTurningPage() const { return _bupdate; }
  bool showsChange() const { return _bChange; }
  QLabel* titleLeft() const { return titleLabelLeft; }
  QLabel* titleMid() const { return titleLabelMid; }
  QLabel* titleRight() const { return titleLabelRight; }
  VZView* upPullView() const { return _pUpTempPageTurnerView.get(); }
  VZView* downPullView() const { return _pDownTempPageTurnerView.get(); }

 protected:
  // The request text of the base: section, request id, first row and row count.
  VZRequestText baseRequestText() const;
  // Queued for the page's flush or sent at once with a new packet id; the page's spinner shows unless the
  // list has its own.
  void sendRequest(bool queued, const QString& text, bool pageSpinner = true);
  // The rows per page of the hidden label: its leading digits, 0 without any.
  int labelRows() const;
  // Fills the text column of dataId into target, and the colour column into colours when given.
  void fillColumn(CVZStuffTableStruct* table, int dataId, QStringList& target, QList<QColor>* colours);
  // Opens the stock quote page on row r with the names and codes shown as the scrollable titles.
  void openStockAtRow(int row);
  // A free cell of the base's reuse id, or a new one; its delegate is the component.
  TableBaseCellView* dequeueCell(VZTableView* table);
  // Name and latest texts and colours of row r.
  void fillCellTexts(TableBaseCellView* cell, int r);
  // The value button by the sign rule; gives the sign.
  int setValueButton(TableBaseCellView* cell, const QString& value);
  // The page turn's answer is in: the time-out is off.
  void endPageTurnWait();

  QPointer<QLabel> propertyLabel;
  QPointer<QLabel> titleLabelLeft;
  QPointer<QLabel> titleLabelMid;
  QPointer<QLabel> titleLabelRight;

  QStringList _stockName;
  QStringList _stockCode;
  QStringList _last;
  QStringList _raises;
  QStringList _change;
  QList<QColor> _stockNameColor;
  QList<QColor> _stocklastColor;
  QList<QColor> _raisesColor;
  QList<QColor> _changeColor;

  int _rows = 0;
  int _startRow = 0;
  int _recRow = 0;
  int _totalRow = 0;
  bool _bupdate = false;
  bool _bUpRequest = false;
  bool _bDownRequest = false;
  PageTurner* pageturner = nullptr;
  VZRef<VZView> _pUpTempPageTurnerView;
  VZRef<VZView> _pDownTempPageTurnerView;

  bool _bChange = false;
  QString _titleRight1;
  QString _titleRight2;
  bool _bReal = false;

  int _kProtocol = 0;
  CVZTimeVal _reqStartTime{};
  bool _isSendRequest = false;

 private:
  QTimer m_pageTurnTimer;
  qint64 m_nPageTurnStartMs = 0;
  int m_nPageTurnFromRow = 0;
};
