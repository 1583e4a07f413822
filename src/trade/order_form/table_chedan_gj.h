// TableChedanGj: the one vertical order list of stock trading, in eight kinds read from a hidden nib
// label "tabletype=…": today's cancellable orders (the cancel page), the positions, today's deals and
// orders, the history deals and orders, and the positions under the buy and sell forms. Each kind is a
// row of one table (request id, cell nib, column set, row tap, first request), so the list's behaviour
// is data. It pages the history deals by keydown pages; its message label shows "没有撤单信息".
//
// TableCellChedan: its row cell, eight labels in one colour (nibs "TableCellChedan", "TableCellSearch").
#pragma once

#include <QColor>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "comm/trade_field_ids.h"
#include "comm/trade_text_ids.h"
#include "pages/market/table_base_view.h"
#include "platform/ui/button.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "trade/kit/trade_confirm.h"
#include "trade/kit/trade_text_handler.h"
#include "ui/look.h"

class CVZStuffTextStruct;
class TradeAction;
class WeiTuoMaiMaiPan;

inline constexpr int kChedanFieldCount = 8;
inline constexpr int kChedanKindCount = 8;
inline constexpr int kChedanRowHeight = kVZRowHeight;
inline constexpr int kChedanHistoryRows = 40;
inline constexpr const char* kChedanTypeKey = "tabletype=";
inline constexpr const char* kChedanCellReuseId = "Cell_Chedan";
inline constexpr const char* kChedanNoOrders = "没有撤单信息";
inline constexpr const char* kChedanPublicCode = "GPCode";

enum class ChedanTap { None, Cancel, Sell, LoadForm };

// One kind of list.
struct ChedanKind {
  const char* name;
  int protocolId;
  const char* cellNib;
  // Data id of each shown field: name, time, price, done price, amount, done amount, status, done
  // status; 0 for a field without a column.
  int columns[kChedanFieldCount];
  ChedanTap tap;
  // Asked for when the list appears; the history kinds wait for the date-range form.
  bool requestOnAppear;
  // The request carries "rowcount=40".
  bool history;
  // Pages by keydown pages with the page turner; keeps the layout's rows per page.
  bool paged;
};
// In kind order: chedan, chicang, todaydeal, todayweituo, historydeal, historyweituo, mairu, maichu.
extern const ChedanKind kChedanKinds[kChedanKindCount];

// The kind a "tabletype=" label's text names (the first kind name it contains, in table order); 0 with
// a logged assertion when it names none.
int VZChedanKindOfLabel(const QString& text);

class TableCellChedan : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit TableCellChedan(QWidget* parent = nullptr);
  void awakeFromNib(const VZNib& nib) override;
  // Not retained.
  void setDelegate(QObject* delegate) { m_delegate = delegate; }
  QObject* delegate() const { return m_delegate; }
  void setCellDataColor(const QColor& colour);
  // The field's label by index 0 … 7 (null outside).
  QLabel* fieldLabel(int index) const;

  QLabel* wtStockName() const { return fieldLabel(0); }
  QLabel* wtTime() const { return fieldLabel(1); }
  QLabel* wtPrice() const { return fieldLabel(2); }
  QLabel* wtDonePrice() const { return fieldLabel(3); }
  QLabel* wtAmount() const { return fieldLabel(4); }
  QLabel* wtDoneAmount() const { return fieldLabel(5); }
  QLabel* wtStatus() const { return fieldLabel(6); }
  QLabel* wtDoneStatus() const { return fieldLabel(7); }

 private:
  QPointer<QLabel> m_labels[kChedanFieldCount];
  QObject* m_delegate = nullptr;
};

class TableChedanGj : public TableBaseView, public TradeConfirmDelegate {
  Q_OBJECT
 public:
  explicit TableChedanGj(QWidget* parent = nullptr);
  TableChedanGj(VZNibDecoding decoding, QWidget* parent);
  ~TableChedanGj() override;

  // The kind from the layout's label, and the outlets.
  void awakeFromNib(const VZNib& nib) override;
  void readTableType();
  void onFinishInflate() override;
  void requestData(bool queue) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void willAppear() override { CompView::willAppear(); }
  void didAppear() override;
  void willDisappear() override;
  int onNotifyProcess(const QVariant&) override { return -1; }

  int tableType() const { return m_TableType; }
  void setTableType(int type) { m_TableType = type; }
  int getProtocalId() const;
  void clearStartRow() { _startRow = 0; }
  // The data id of field index for the list's kind; -1 outside 0 … 7 (index or kind).
  int getKeyAtIndex(int index) const;
  QStringList* getAryAtIndex(int index);
  const QStringList& codes() const { return _wtStockCode; }
  const QList<QColor>& rowColours() const { return _wtStockNameClrAry; }
  void removeTableContent() override;
  bool ProcessTipAndSwitchId(CVZStuffTextStruct* text);
  void onFreshData(QObject* sender);

  void didSumbitOk(int protocolId, int reqctrl) override;
  void didSumbitCancel() override;

  int numberOfRowsInSection(VZTableView*, int) override;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return _rowHeight; }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void scrollViewDidEndDragging(VZScrollView* view, bool willDecelerate) override;
  // The next (false) or previous (true) page of the history.
  void requestUpOrDownData(bool up);

  QLabel* label() const { return m_label; }
  VZButton* freshButton() const { return _freshBtn; }
  TradeConfirm* tradeConfirm() const { return _tradeConfirm; }
  void setTradeConfirm(TradeConfirm* confirm) { _tradeConfirm = confirm; }
  VZTextField* textStrCode() const { return m_textStrCode; }
  void setFormOutlets(TradeAction* action, WeiTuoMaiMaiPan* book, VZTextField* code);
  int rowsPerPage() const { return _rows; }
  int recRow() const { return _recRow; }
  void setRecRow(int row) { _recRow = row; }
  void setStartRow(int row) { _startRow = row; }
  // Where pages, tips and variables go (tests watch them).
  void setEffects(std::shared_ptr<TradeTextEffects> effects) { m_effects = std::move(effects); }

 private:
  const ChedanKind* kind() const;
  void takeOutlets(const VZNib* nib);
  void buildMessageLabel();
  void styleFreshButton();
  void setPageTurnTexts(CVZStuffTableStruct* table);
  void showMessage(const QString& text);
  void sendNow(const QString& text, int pageId);
  void tapCancel(int row);
  void tapSell(int row);
  void tapLoadForm(int row);
  void showCancelConfirm(CVZStuffTextStruct& text);
  TradeTextEffects& effects();

  int m_TableType = 0;
  int _rowHeight = kChedanRowHeight;
  bool m_bBuilt = false;
  QStringList _wtFields[kChedanFieldCount];
  QStringList _wtStockCode;
  QList<QColor> _wtStockNameClrAry;
  QPointer<QLabel> m_label;
  QPointer<VZButton> _freshBtn;
  QPointer<TradeConfirm> _tradeConfirm;
  QPointer<TradeAction> _tradeAction;
  QPointer<WeiTuoMaiMaiPan> wt_MaiMaiPan;
  QPointer<VZTextField> m_textStrCode;
  QPointer<QLabel> m_labelRowNumber;
  std::shared_ptr<TradeTextEffects> m_effects;
};
