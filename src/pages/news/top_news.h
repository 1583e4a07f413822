// TopNews: the headline list of the news tab: one page of headlines at a time from the news host, the
// first as a large picture row (170 points), the others as rows with a small picture, the title (its
// first 23 characters) and the age. Pulling down turns to the page before (the first page refreshes),
// pulling up at the bottom to the next (never on 2701). Pictures load one at a time on "praseXml" through
// the news picture cache. A tap opens the article reader on the rows shown ("TopNews").
//
// A page load downloads and reads on "requestXmlUrl" into an outcome of its own, taken over on the main
// thread; every end of a load ends the turner's waiting and lets the table take touches again.
//
// TopNewsCell: the rows, made in code.
#pragma once

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QStringList>

#include <deque>
#include <vector>

#include "pages/news/news_feed.h"
#include "platform/ui/image_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "services/news_fetch.h"
#include "ui/comp_view.h"
#include "ui/page_turner.h"

inline constexpr int kVZHeadlineTitleChars = 23;
inline constexpr double kVZHeadlineFirstRowHeight = 170;
inline constexpr double kVZHeadlineRowHeight = 70;
inline constexpr char kVZHeadlineFirstCell[] = "TopNewsCell_frist";
inline constexpr char kVZHeadlineOtherCell[] = "TopNewsCell_other";

// The title a headline row shows: its first 23 characters.
QString VZHeadlineTitle(const QString& digest);

class TopNewsCell : public VZTableViewCell {
  Q_OBJECT
 public:
  TopNewsCell(const QString& reuseIdentifier, bool frist);
  void setImage(const QImage& image);
  void setDigest(const QString& digest);
  void setTime(const QString& time);
  void setReadStatus(bool read);
  bool isFirst() const { return _frist; }
  QLabel* digestLabel() const { return _digest; }
  VZImageView* imageView() const { return _image; }

 private:
  bool _frist = false;
  QPointer<VZImageView> _image, _backgroundImage;
  QPointer<QLabel> _digest, _time;
};

struct VZHeadlineOutcome {
  QString url;
  int generation = 0;
  bool fromCache = false;
  bool downloadFailed = false;
  VZNewsDocumentEnd end = VZNewsDocumentEnd::Failed;
  VZHeadlineDocument document;
};

class TopNews : public CompView,
                public IVZTableViewDataSource,
                public IVZTableViewDelegate,
                public PageTurnerDelegate {
  Q_OBJECT
 public:
  explicit TopNews(QWidget* parent = nullptr);
  TopNews(VZNibDecoding, QWidget* parent);
  ~TopNews() override;

  void willAppear() override;
  void willDisappear() override;

  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void scrollViewDidScroll(VZScrollView* view) override;
  void scrollViewWillBeginDragging(VZScrollView* view) override;
  void scrollViewDidEndDragging(VZScrollView* view, bool willDecelerate) override;
  bool dragToEndShouldRequest(VZView* strip, bool top) override;

  void takeOutcome(const VZHeadlineOutcome& outcome);
  void updateImage(const QString& imageUrl, const QImage& image);
  void requestPictureEnd();

  bool isCanTurnPageUp() const { return _pages >= 2 && _currentPage >= 2; }
  bool isCanTurnPageDown() const;
  VZTableView* tableView() const { return _tableView; }
  const std::vector<VZHeadline>& rows() const { return _database; }
  int currentPage() const { return _currentPage; }
  int loadsEnded() const { return m_loadsEnded; }
  int picturesEnded() const { return m_picturesEnded; }

 private:
  void setUp();
  void requestText();
  void reloadData(const std::vector<VZHeadline>* rows);
  void setPictureUrl(const QString& url);
  void requestPictureBegin();
  void resetFrame(bool show, bool up);
  void setTableTouches(bool on);

  QPointer<VZTableView> _tableView;
  PageTurner* _pageTurner = nullptr;
  VZRef<VZView> _turnerView;
  std::vector<VZHeadline> _database;
  int _total = 1, _pages = 1, _currentPage = 1;
  bool _bTurnerRefresh = false;
  QDateTime _refreshTime = QDateTime::currentDateTime();
  std::deque<QString> _pictureList;
  bool _pictureRequesting = false;
  int m_generation = 0;
  int m_loadsEnded = 0;
  int m_picturesEnded = 0;
};
