// holdStoreGroup: the controller of the holdings pages 2254 (the account synchronised from the trading
// account or the back office) and 2266 (the virtual account "-1" filled on the edit page). It pages
// between the summary (holdStore) and the proportion chart (holdStoreGraph), feeds the quote grid, decides
// when the account is read, synchronised and saved, and runs the bar's delete, settings and help.
//
// ProxyComp: an invisible component of the page that sends one kind of the controller's requests under
// its own instance id and hands the answers back with its type (0 fund summary, 1 trading positions,
// 2 holdings service, 4 back office).
//
// RoundScrollerCC: the two-page pager, without wrap, black indicator, back on the summary when focused.
#pragma once

#include <QDateTime>
#include <QPointer>
#include <QStringList>

#include "pages/selfstock/holdings/ex_data_grid.h"
#include "pages/selfstock/holdings/hold_store.h"
#include "pages/selfstock/holdings/holdings_charts.h"
#include "pages/selfstock/holdings/holdings_exchange.h"
#include "pages/selfstock/holdings/holdings_records.h"
#include "platform/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_item.h"
#include "ui/comp_view.h"
#include "ui/round_scroller.h"

constexpr int kVZProxyZhichang = 0;
constexpr int kVZProxyChicang = 1;
constexpr int kVZProxyWeb = 2;
constexpr int kVZProxyXCS = 4;
// Back-office request kinds of the type-4 proxy.
constexpr int kVZProxyXCSPositions = 0;
constexpr int kVZProxyXCSAccount = 5;
constexpr int kVZHoldingsSyncAlertTag = 1;
constexpr int kVZHoldingsDeleteAlertTag = 0;

// Whether the back office is asked again, by the last back-office sync "yyyyMMddHHmm": never synced, a
// time that does not read, a day or more ago, or 21:30 passed since a sync at or before 21:30.
bool VZHoldingsNeedsResync(const QString& lastReqTime, const QDateTime& now);

// The account ids as the controller holds them at an appearance.
struct VZHoldingsAccountIds {
  QString currentUserId;
  QString currentZjzhId;
  QString strUserId;
  QString strZjzhId;
  QString fieldZjzh;
  bool virtualPage = false;
};
// The account of a holdings service request; writeRecord says the record "zjzh" takes it.
QString VZHoldingsServiceAccount(const VZHoldingsAccountIds& ids, bool* writeRecord);
QString VZHoldingsBackOfficeAccountId(const VZHoldingsAccountIds& ids);
// The summary's five texts: total assets, cash ("--" without one), market value, total and today's profit.
QStringList VZHoldingsSummaryTexts(VZDecimal market, VZDecimal profit, VZDecimal today, const QString& zjye);

// Opens the web page of the cache id (2250) titled so; logs a line while the bundle has no such page.
void VZOpenCacheIdPage(int cacheId, const QString& title);

class ProxyCompDelegate {
 public:
  virtual ~ProxyCompDelegate() = default;
  virtual void proxyCompRequest(bool wait, int type, int reqtype, unsigned short instanceId) = 0;
  virtual void receiveData(CVZStuffBaseStruct* answer, int type) = 0;
};

class ProxyComp : public CompView {
  Q_OBJECT
 public:
  explicit ProxyComp(QWidget* parent = nullptr);
  ProxyComp(VZNibDecoding, QWidget* parent);

  void setType(int type) { _type = type; }
  int type() const { return _type; }
  void setDelegate(ProxyCompDelegate* delegate) { _delegate = delegate; }
  void request(bool wait, int reqtype);
  int lastReqType() const { return _lastReqType; }
  void setLastReqType(int kind) { _lastReqType = kind; }
  void setData(CVZStuffBaseStruct* answer) override;
  void willDisappear() override;

 private:
  int _type = 0;
  ProxyCompDelegate* _delegate = nullptr;
  int _lastReqType = 0;
};

class RoundScrollerCC : public RoundScroller {
  Q_OBJECT
 public:
  explicit RoundScrollerCC(const std::vector<VZView*>& views, QWidget* parent = nullptr);
  void setFocus(int index) override;
  void putViewToScroller(int index) override;
  void setScrollPosition() override;

 protected:
  int contentPages() const override { return 2; }
};

class holdStoreGroup : public CompView,
                       public IVZNibAwaking,
                       public ProxyCompDelegate,
                       public ChiCangDelegate,
                       public ExTableDelegate,
                       public RoundScrollerDelegate,
                       public VZAlertViewDelegate {
  Q_OBJECT
 public:
  explicit holdStoreGroup(QWidget* parent = nullptr);
  holdStoreGroup(VZNibDecoding, QWidget* parent);
  ~holdStoreGroup() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void setFrame(const QRectF& frame);
  void willAppear() override;
  void didAppear() override;
  void requestData(bool wait) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void willDisappear() override;
  VZView* getCurFocusView() const;
  void reloadData();

  void proxyCompRequest(bool wait, int type, int reqtype, unsigned short instanceId) override;
  void receiveData(CVZStuffBaseStruct* answer, int type) override;
  void didSynchro() override;
  void didCompareTo(VZDecimal rate) override;
  void updateStockRate(QStringList& names, QStringList& values) override;
  void update(VZDecimal total, VZDecimal totalGainAndLost, VZDecimal tTodayGainAndLost,
              VZDecimal rate) override;
  void willStartScroll() override;
  void focusChangedFrom(VZView* from, VZView* to) override;
  void clickedButtonAtIndex(VZAlertView* alertView, int buttonIndex) override;

  void fortuneDelete();
  void fortuneSet();
  void gotoHelpPage();
  void startTradeSync();
  bool isVirtualPage() const;

  VZHoldingsExchange& exchange() { return m_exchange; }
  holdStore* summary() const { return _holdStore; }
  holdStoreGraph* graph() const { return _holdStoreGraph; }
  ExQXDataGridComponent* grid() const { return _exTable; }
  RoundScrollerCC* pager() const { return _pageScroller; }
  VZBarButtonItem* rightBarItem() const { return _rightBarItem; }
  ProxyComp* proxy(int type) const;
  VZHoldingsAccountIds accountIds() const;
  bool tradeSyncRunning() const { return _bZhiZhangOk || _bChiCangOk; }
  // Hears every request text as it goes out (tests).
  void setSendObserver(std::function<void(const QString&)> observer) { m_onSend = std::move(observer); }

 private:
  void layoutPages(const QRectF& rect);
  void buildRightBarItem();
  void loadRecords();
  void startBackOfficeSync();
  void sendWithProxy(ProxyComp* proxy, int requestType, int pageId, QString text);
  void handleFundSummary(CVZStuffBaseStruct* answer);
  void handleTradePositions(CVZStuffBaseStruct* answer);
  void saveWhenTradeSyncDone();
  void takeTradeAccountAsRecord();
  void deleteAccount();

  QList<QPointer<VZView>> _aryPages;
  int _curSelFocusView = 0;
  RoundScrollerCC* _pageScroller = nullptr;
  QRectF _pageRect;
  QPointer<holdStore> _holdStore;
  QPointer<holdStoreGraph> _holdStoreGraph;
  QPointer<ExQXDataGridComponent> _exTable;
  QPointer<ProxyComp> _proxyCompWeb;
  QPointer<ProxyComp> _proxyCompZhichang;
  QPointer<ProxyComp> _proxyCompChicang;
  QPointer<ProxyComp> _proxyCompXCS;
  QPointer<VZBarButtonItem> _rightBarItem;
  VZHoldingsExchange m_exchange;
  QString currentUserId;
  QString currentZjzhId;
  QString strUserId;
  QString strZjzhId;
  QString strLReqTime;
  bool _bZhiZhangOk = false;
  bool _bChiCangOk = false;
  QPointer<ProxyComp> m_sending;
  std::function<void(const QString&)> m_onSend;
  // The holdings' delete and set notices while shown.
  VZObservations m_shownNotices{this};
};
