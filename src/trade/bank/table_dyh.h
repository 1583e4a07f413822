// TableDYH: the portrait list of the multi-bank query pages, one class for five lists chosen by a hidden
// "tabletype=" label of the page's nib: the account funds (zhzj, 20013), the bank transfer records (yzzz,
// 20015), the internal transfer records (nbhz, 20017), the fund flows (zjls, 20019) and the fund
// collection (zjgj, 20010). Eight text columns per row fill the order-list cells of the list's nib; the
// records lists page by pulls; a server tip becomes the message row. The
// account funds list shows one currency at a time (a segment control above the list) with a totals row;
// the collection list ends in a totals row and collects every account's money into the main one through
// the page's "MutiBankBFC" confirmation panel.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

#include "comm/request_text.h"
#include "pages/market/table_base_view.h"
#include "platform/ui/button.h"
#include "trade/bank/dyh_trade_confirm.h"
#include "trade/kit/trade_text_handler.h"

class CVZStuffTextStruct;
#include "platform/ui/toolbar.h"
#include "ui/look.h"

inline constexpr int kDYHListSlots = 8;
inline constexpr int kDYHListKindCount = 5;
inline constexpr int kDYHListMinRows = 10;
inline constexpr int kDYHListRowHeight = kVZRowHeight;
inline constexpr double kDYHSegmentHeight = 40;
inline constexpr const char* kDYHListTypeKey = "tabletype=";
inline constexpr const char* kDYHListReuseId = "DYH";
inline constexpr const char* kDYHNoRecords = "无记录";
inline constexpr const char* kDYHTotals = "汇总";
inline constexpr const char* kDYHNothingToCollect = "没有可转资金";

enum DYHListType { kDYHZhzj = 0, kDYHYzzz = 1, kDYHNbhz = 2, kDYHZjls = 3, kDYHZjgj = 4 };

struct DYHListKind {
  const char* name;
  int requestId;
  const char* cellNib;
  bool paged;
  // Data id of each slot (-1: none).
  int columns[kDYHListSlots];
};
extern const DYHListKind kDYHListKinds[kDYHListKindCount];

// The list type a "tabletype=" label's text names; 0 with the assertion line when it names none.
int VZDYHListTypeOfLabel(const QString& text);
// The currency index of a title (0 人民币, 1 美元, 2 港币), -1 for another.
int VZDYHCurrencyIndex(const QString& title);

class TableDYH : public TableBaseView, public DYHTradeConfirmDelegate {
  Q_OBJECT

 public:
  explicit TableDYH(QWidget* parent = nullptr);
  TableDYH(VZNibDecoding decoding, QWidget* parent);
  ~TableDYH() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool wait) override;
  void setData(CVZStuffBaseStruct* answer) override;
  int onNotifyProcess(const QVariant&) override { return -1; }

  int tableType() const { return m_TableType; }
  int getProtocalId() const;
  int getKeyAtIndex(int slot) const;
  QStringList* getAryAtIndex(int slot);
  // Empties the slot columns and the currency view (a message or another login shows none of them).
  void removeTableContent() override;
  void clearReceiveInfo();
  // The page turn: the previous page (up) or the page the first row names.
  void requestUpOrDownData(bool up);

  // The account funds list.
  void checkMT();
  void adjustData(int currency);
  void onChangeType();
  const QStringList& viewColumn(int i) const { return m_view[i]; }
  VZSegmentedControl* currencySelector() const { return _mtSeg; }
  // The collection list.
  void onYJGJ(QObject* sender);
  int ProcessTipAndSwitchId(CVZStuffTextStruct* text);
  void didSumbitOk(int requestId, int reqctrl) override;
  void didSumbitCancel() override;

  bool showsTip() const { return bTip; }
  const QString& tip() const { return strTip; }
  bool queryHistory() const { return bQueryHistory; }
  void setQueryHistory(bool on) { bQueryHistory = on; }
  int rowsPerPage() const { return _rows; }
  int recRow() const { return _recRow; }
  void setStartRow(int row) { _startRow = _recRow = row; }
  VZButton* collectionButton() const { return _btnCollection; }
  DYHTradeConfirm* tradeConfirm() const { return _tradeConfirm; }
  // Where pages, tips and variables go (tests watch them).
  void setEffects(std::shared_ptr<TradeTextEffects> effects);

  int numberOfRowsInSection(VZTableView*, int) override;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return _rowHeight; }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView*, const VZIndexPath&) override {}

 private:
  void setUp();
  const DYHListKind* kind() const;
  void readTableType();
  void sendNow(const VZRequestText& text, bool wait);
  void showMessage(const QString& text);
  void addTotalsRow();
  void setPageTurner();
  void showConfirm(CVZStuffTextStruct& text);
  void closeConfirm();
  void buildTexts();
  void scrollTablesToTop();

  int m_TableType = 0;
  int _rowHeight = kDYHListRowHeight;
  bool bTip = false;
  QString strTip;
  bool bQueryHistory = false;
  QStringList _wtDataAry[kDYHListSlots];
  // The currency view: name, balance, available, withdrawable.
  QStringList m_view[4];
  int _mtIndex = 0;
  QPointer<VZSegmentedControl> _mtSeg;
  QPointer<QLabel> labelRowNumber;
  QPointer<VZButton> _btnCollection;
  QPointer<DYHTradeConfirm> _tradeConfirm;
  bool m_bBuilt = false;
  std::shared_ptr<TradeTextEffects> m_effects;
  std::unique_ptr<TradeTextHandler> m_texts, m_quietTexts;
};
