// TableStockNews: the news list of the stock whose quote pages are open: the stock's own news on page
// 2233, its industry's on pages 2234 and 2235. It downloads the list page by page (at most five) from
// the URL table's template, keeps every page in the news file cache for 900 s (any age without
// network), downloads and parses on the XML worker and shows one row per item, read titles greyed; the
// last row loads the next page and a row opens the article page (2232) with the list's URLs.
//
// TableCellStockNews: the row cell of the nib "TableCell_StockNews" (title, source, time).
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

#include "pages/quote/stock_news_feed.h"
#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "ui/comp_view.h"
#include "ui/look.h"

class VZActivityIndicator;

constexpr int kVZStockNewsMaxPages = 5;
constexpr double kVZStockNewsRowHeight = 52;
inline constexpr const char* kVZStockNewsCellNib = "TableCell_StockNews";
inline constexpr const char* kVZStockNewsMoreCell = "TableCell_StockNews_More";
inline constexpr const char* kVZStockNewsNextTitle = "点击查看下一页";
inline const QColor kVZNewsUnreadColour(kVZTitleText);
inline const QColor kVZNewsReadColour(120, 120, 120);

class TableCellStockNews : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit TableCellStockNews(QWidget* parent = nullptr);
  void awakeFromNib(const VZNib& nib) override;
  void setDelegate(QObject* delegate) { m_delegate = delegate; }

  QPointer<QLabel> zixunTitle, zixunSource, zixunTime;

 private:
  QPointer<QObject> m_delegate;
};

class TableStockNews : public CompViewExForNewsBack,
                       public IVZNibAwaking,
                       public IVZTableViewDataSource,
                       public IVZTableViewDelegate {
  Q_OBJECT
 public:
  explicit TableStockNews(QWidget* parent = nullptr);
  TableStockNews(VZNibDecoding, QWidget* parent);
  ~TableStockNews() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void willDisappear() override;
  // Loads the current page (the argument is not used).
  void requestData(bool queued) override;

  // The table.
  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return kVZStockNewsRowHeight; }
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  // The URL table's template of this page; none on other pages.
  std::optional<QString> urlTemplate() const;
  // Takes a finished page job's outcome (main thread).
  void reloadData(const VZNewsOutcome& outcome, int generation, bool nextPage);

  void setTableView(VZTableView* table);
  VZTableView* pTableView() const { return _pTableView; }
  const std::vector<VZNewsRow>& rows() const { return m_rows; }
  const QString& strUrl() const { return _strUrl; }
  int currentRequestPage() const { return _currentRequestPage; }
  bool isLoading() const;
  VZButton* showNextBtn() const { return _showNextBtn; }
  // Jobs handed to the worker so far (tests wait on their ends).
  int jobsStarted() const { return m_jobsStarted; }
  int jobsEnded() const { return m_jobsEnded; }

 public slots:
  void showNextItem();

 private:
  void getRequestUrl();
  void removeXmlData();
  void load(bool forced);
  void startJob(VZNewsJob job, bool nextPage);
  void startIndicatorAnnimation();
  void stopIndicatorAnnimation();
  void placeIndicator();
  VZButton* nextButton();

  QPointer<VZTableView> _pTableView;
  std::vector<VZNewsRow> m_rows;
  QString _strUrl;
  QString _preUrl;
  int _currentRequestPage = 1;
  // Lives in the next-page row's cell (it goes with a cell the table frees; a new one is made then).
  QPointer<VZButton> _showNextBtn;
  bool isNeedClearAll = true;
  QString _curReqStockCode;
  QPointer<VZActivityIndicator> _activityIndicatorView;
  bool _bRefresh = false;
  QString _strLastStockCode;
  // A full reload starts a new generation; outcomes of an older one are dropped.
  int m_generation = 0;
  // Forced network loads left for the answers of the current request.
  bool m_forcedLoadUsed = false;
  int m_jobsStarted = 0;
  int m_jobsEnded = 0;
};
