// XSBDataGridComponent: the share-transfer lists (positions 20101, intentions 20108, cancellable orders
// 20109, the day's orders), the share-transfer member of the fund grid family: columns come from the
// first answer and widen to fill the component, titles stand 4 points taller than a row, the request id
// is the nib's, the code bar's "XSB_SearchStock_Notification" filters by code, a lost
// trading login shows a tip and opens the login page a second later, and a row tap goes by request id:
// a positions row to the order form ("xsb_chicangdata"), an intention row to the order page it names.
//
// XSBCheDanDataGridComponent: the cancel list; a tapped row asks the server to cancel it, the server's
// confirmation text goes into the page's confirm panel, and OK confirms it.
#pragma once

#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "comm/trade_text_ids.h"
#include "trade/fund/wt_data_grid.h"
#include "trade/transfer/xsb_trade_confirm.h"

using XSBDataGridComponentDataSource = TradeDataGridComponentDataSource;
using XSBDataGridScrollView = TradeDataGridScrollView;

inline constexpr const char* kXSBSearchNotification = "XSB_SearchStock_Notification";
inline constexpr const char* kXSBStockCodeKey = "stockCode";
inline constexpr const char* kXSBGridNoRowsText = "没有符合条件的数据";
inline constexpr int kXSBSessionLostDelayMs = kTradeFixedGridSessionLostDelayMs;
// The refresh button sits this much lower on a 568-point screen.
inline constexpr double kXSBTallShift = 88;
// Room the refresh button keeps below it when the grid is too short for its own place (the turned
// window's query pages).
inline constexpr double kXSBFreshBottomRoom = 8;

// The page data an intention row hands to its order page; empty when the row names no order.
struct XSBIntention {
  int pageId = 0;
  QVariantMap params;
};
XSBIntention VZXSBIntentionOfRow(const QString& code, const QStringList& cells);

class XSBDataGridComponent : public WTDataGridComponent {
  Q_OBJECT
 public:
  explicit XSBDataGridComponent(QWidget* parent = nullptr);
  XSBDataGridComponent(VZNibDecoding, QWidget* parent);

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;

  // "id=" with the request id label's text.
  QString getRequestText() override;
  // "XSB_SearchStock_Notification" / "KFSJJ_JJCX_Notification": a dictionary with "stockCode".
  void requestDataWithFilter(const QVariant& object) override;
  // "KFSJJ_REQUEST_Notification": a request body.
  void requestDataWithPara(const QVariant& object) override;
  void didSelectRowAtIndexEnd(int row, QXDataGridScrollView* sender) override;
  void creatLabelAndShow(const QStringList& titles, int rows) override;

  void onFreshData(QObject* sender);
  static void initBtnStyle(VZButton* button, const QString& normal, const QString& pressed);

  int startRowValue() const { return _startRow; }
  void setStartRow(int row) { _startRow = row; }
  VZButton* freshButton() const { return _freshBtn; }

 protected:
  std::vector<TradeTextRow> textRows() override;
  void tableTaken(CVZStuffTableStruct* table, bool direct) override;
  void observeSearch(bool on);
  void resizeEvent(QResizeEvent* event) override;

  QPointer<VZButton> _freshBtn;

 private:
  // The refresh button at its own place, or higher where the grid ends above it.
  void placeFreshButton();

  double m_freshTop = -1;
};

class XSBCheDanDataGridComponent : public XSBDataGridComponent, public TradeConfirmDelegate {
  Q_OBJECT
 public:
  explicit XSBCheDanDataGridComponent(QWidget* parent = nullptr);
  XSBCheDanDataGridComponent(VZNibDecoding, QWidget* parent);

  void awakeFromNib(const VZNib& nib) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void didSelectRowAtIndexEnd(int row, QXDataGridScrollView* sender) override;
  void didSumbitOk(int protocolId, int reqctrl) override;
  void didSumbitCancel() override;

  XSBTradeConfirm* tradeConfirnView() const { return m_tradeConfirnView; }
  void setTradeConfirnView(XSBTradeConfirm* view) { m_tradeConfirnView = view; }

 protected:
  // 3000 and 3050 as the list's; no refresh on 3004/3006; other texts as tips.
  std::vector<TradeTextRow> textRows() override;
  TradeTipStyle tipStyle() const override { return TradeTipStyle::Tip; }

 private:
  void takeText(CVZStuffTextStruct* text);

  QPointer<XSBTradeConfirm> m_tradeConfirnView;
};

void VZRegisterXSBDataGridNibClasses();
