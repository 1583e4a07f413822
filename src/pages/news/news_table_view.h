// NewsTableView: one news list of the news tab: the daily picks (2701), the news of the user's
// self-selected stocks (2703, ten codes a page), a column handed in by the opening page (2706) and the
// market commentary (2713). Titles with the age of each item, read titles grey, a next-page row (at most
// 100 rows), pull down to refresh, every downloaded page kept in the news file cache (fresh 900 s, 300 s
// on 2713, any age offline), a tip instead of the list for a user without self-selected stocks, and a
// tap opens the article reader 2707 on the rows shown.
//
// A page load downloads on "requestXmlUrl" and reads on "praseXml" into an outcome of its own, which the
// page takes over whole on the main thread; an outcome for an address no longer current is dropped, and
// every end of a load lets the table take touches again.
//
// TableCellNews: the row of the nib "TableCell_Zixun" (title, time, source).
#pragma once

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

#include "pages/news/news_feed.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view.h"
#include "services/news_fetch.h"
#include "ui/comp_view.h"
#include "ui/look.h"
#include "ui/page_turner.h"

inline constexpr char kVZNewsCellNib[] = "TableCell_Zixun";
inline constexpr char kVZNewsTipCell[] = "TableCell_ZixunTip";
inline constexpr char kVZNewsMoreCell[] = "TableCell_ZiXun_More";
inline constexpr char kVZNewsNextTitle[] = "点击查看下一页";
inline constexpr char kVZNoSelfStockTip[] = "你尚未添加自选股";
inline constexpr char kVZLastRefreshNotice[] = "上次刷新时间  %1";
inline constexpr int kVZNewsMaxRows = 100;
inline constexpr double kVZNewsRowHeight = 52;
inline constexpr int kVZNewsPullQuietSeconds = 60;
inline const QColor kVZNewsReadTitle(kVZReadText);

class TableCellNews : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit TableCellNews(QWidget* parent = nullptr);
  void awakeFromNib(const VZNib& nib) override;
  // Grey for a read title, black otherwise.
  void setHasRead(bool read);

  QPointer<QLabel> zixunTitle, zixunTime, zixunSource;
};

// What one load ends in, filled on the workers and taken over whole on the main thread.
struct VZNewsListOutcome {
  QString url;
  int generation = 0;
  bool fromCache = false;
  // The download failed (no answer, a redirect, an error status).
  bool downloadFailed = false;
  // Offline when the download would start.
  bool offline = false;
  VZNewsDocumentEnd end = VZNewsDocumentEnd::Failed;
  VZNewsListDocument document;
  // The downloaded document, for the record store.
  QByteArray downloaded;
};

class NewsTableView : public CompView,
                      public IVZNibAwaking,
                      public IVZTableViewDataSource,
                      public IVZTableViewDelegate,
                      public PageTurnerDelegate {
  Q_OBJECT
 public:
  explicit NewsTableView(QWidget* parent = nullptr);
  NewsTableView(VZNibDecoding, QWidget* parent);
  ~NewsTableView() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void didDisappear() override;
  // Loads the list address from the cache or the network (the argument is not used).
  void requestData(bool queued) override;

  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return kVZNewsRowHeight; }
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void scrollViewDidScroll(VZScrollView* view) override;
  void scrollViewWillBeginDragging(VZScrollView* view) override;
  void scrollViewDidEndDragging(VZScrollView* view, bool willDecelerate) override;
  bool dragToEndShouldRequest(VZView* strip, bool top) override;

  // Takes a finished load over (main thread).
  void takeOutcome(const VZNewsListOutcome& outcome);

  void setTableView(VZTableView* table);
  VZTableView* pTableView() const { return _pTableView; }
  const std::vector<VZNewsListRow>& rows() const { return _strArray; }
  const QString& strUrl() const { return _strUrl; }
  const QString& tipString() const { return _tipString; }
  int pages() const { return _nPages; }
  int currentPage() const { return _nCurrentPage; }
  bool hasNextRow() const;
  VZButton* showNextBtn() const { return _showNextBtn; }
  PageTurner* pageTurner() const { return _pPageTurner; }
  // Loads handed to the workers so far and loads ended (tests wait on them).
  int loadsStarted() const { return m_loadsStarted; }
  int loadsEnded() const { return m_loadsEnded; }

 public slots:
  void showNextPage();

 private:
  void getPreUrl();
  void getRequestUrl();
  void getTurnPageUrl();
  void startLoad(const std::optional<QByteArray>& cached);
  void requestDataFailed(const VZNewsListOutcome& outcome);
  void reloadData(const std::vector<VZNewsListRow>& rows);
  void removeXmlData();
  void clearDataAndReload();
  void clearUpDownView();
  void resetPangeTuner();
  void resetFrame(const QRectF& rect);
  void setTableTouches(bool on);
  void fullRefresh();
  void saveFirstPage(const QByteArray& document);
  QString pageTitle() const;
  bool pageDataReload() const;
  QStringList selfCodes() const;
  VZButton* nextButton();

  QPointer<VZTableView> _pTableView;
  PageTurner* _pPageTurner = nullptr;
  VZRef<VZView> _pUpTempPageTurnerView, _pDownTempPageTurnerView;
  QPointer<VZButton> _showNextBtn;
  std::vector<VZNewsListRow> _strTempArry;
  std::vector<VZNewsListRow> _strArray;
  QByteArray _pRequestData;
  std::optional<QString> _preUrl;
  QString _strUrl, _lastRequestUrl, _lastSuccessfullReqUrl;
  QString _sColumnName;
  int _nTotal = 1, _nPages = 1, _nCurrentPage = 1;
  int _nSelfStockCurPage = 0;
  bool _requestSelfStockXml = false;
  bool _isFirstPage = false;
  bool _bUpRequest = false, _bDownRequest = false;
  bool isNeedClearAll = true;
  bool _isRefreshNewsData = true;
  bool _bTurnerRefresh = false;
  bool _bReload = true;
  int _cacheTime = 900;
  QDateTime _refreshTime;
  QString _tipString;
  QRectF _rcTable;
  int m_generation = 0;
  int m_loadsStarted = 0;
  int m_loadsEnded = 0;
  // While shown: the self-selected list's replacement (the server's list comes after the login).
  VZObservations m_selfListNotices{this};
};
