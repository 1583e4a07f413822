/*
 * Shows one page of headlines in a table and carries loads and pictures from the main thread to a
 * worker and back. A page turn enters at dragToEndShouldRequest, goes through requestText to a
 * worker and returns by takeOutcome to reloadData, which also undoes the waiting state. Building a
 * cell queues its picture when neither row nor cache has it; pictures are fetched one after
 * another, each end starting the next. Rows, page counters and the picture queue are touched on
 * the main thread alone: workers hold copies and reach the view through a QPointer tested after
 * the hop back.
 */
#include "pages/news/top_news.h"

#include <QCoreApplication>
#include <QFont>
#include <QTimer>

#include "app/app_frame.h"
#include "app/local_url_config.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "kit/vz_thread.h"
#include "kit/vz_trace.h"
#include "pages/news/news_list_rules.h"
#include "pages/news/news_table_view.h"
#include "platform/ui/image_plus.h"
#include "services/zixun_cache_manager.h"
#include "ui/look.h"

namespace {

const QColor kBackground(kVZPageGround);
const QColor kTopNewsCellBackground(240, 240, 240);
const QColor kTimeText(0x78, 0x78, 0x78);
constexpr int kTopNewsTurnerPull = 60;

// Null while there is no app frame; callers then go on without a cache.
ZixunCacheManager* TopNewsNewsCache() {
  CVZAppFrame* frame = VZGetAppFrame();
  return frame ? frame->getZixunCacheManager() : nullptr;
}

// False when there is no manager, no worker of that kind, or the worker refuses the work. Nothing
// will be posted back then, so the caller has to end its own waiting state.
bool TopNewsOnWorker(int kind, std::function<void()> work) {
  if (!g_ThreadManager) return false;
  std::shared_ptr<ExThread> worker = g_ThreadManager->getThread(kind);
  return worker && worker->Perform(std::move(work));
}

// Queued even when called on the main thread, so the work runs in a later turn of the event loop
// and not inside the caller.
void TopNewsOnMain(std::function<void()> work) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// No address when the configuration holds no news host.
std::optional<QString> HeadlineUrl(int page) {
  const std::optional<QString> base =
      LocalURLConfig::sharedInstance()->getLocalURLStringByKey(QString::fromLatin1(kVZNewsHostUrlKey));
  return base ? VZHeadlineAddress(*base, page) : std::nullopt;
}

QLabel* Label(QWidget* parent, const QRectF& frame, int pixels, bool bold) {
  auto* label = new QLabel(parent);
  label->setGeometry(frame.toRect());
  QFont font;
  font.setPixelSize(pixels);
  font.setBold(bold);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("background: transparent;"));
  return label;
}

}  // namespace

QString VZHeadlineTitle(const QString& digest) {
  // Cuts without an ellipsis: a digest of 30 characters gives its first 23, one of 10 stays whole.
  // size() and left() both count UTF-16 units.
  return digest.size() >= kVZHeadlineTitleChars ? digest.left(kVZHeadlineTitleChars) : digest;
}

// ---- TopNewsCell

TopNewsCell::TopNewsCell(const QString& reuseIdentifier, bool frist)
    : VZTableViewCell(VZTableViewCellStyle::Default, reuseIdentifier), _frist(frist) {
  VZView* content = contentView();
  // The first row is a picture and nothing else. _digest and _time stay null in it, which is why
  // the setters below test them and do nothing there.
  if (frist) {
    setFrame(QRectF(0, 0, 320, kVZHeadlineFirstRowHeight));
    _image = new VZImageView(content);
    _image->setFrame(QRectF(0, 0, 320, kVZHeadlineFirstRowHeight));
    return;
  }
  setFrame(QRectF(0, 0, 320, kVZHeadlineRowHeight));
  auto* background = new VZImageView(content);
  background->setFrame(QRectF(0, 0, 320, kVZHeadlineRowHeight));
  background->setImage(UIImagePlus::stretchableImageNamed(QStringLiteral("list_cell_bg.png")));
  _backgroundImage = new VZImageView(content);
  _backgroundImage->setFrame(QRectF(10, 9, 71, 53));
  _backgroundImage->setImage(UIImagePlus::imageNamed(QStringLiteral("nopic.png")));
  // Created after the placeholder, so it lies above it, one point in from the placeholder's left
  // and top edges.
  _image = new VZImageView(content);
  _image->setFrame(QRectF(11, 10, 68, 50));
  _image->setStyleSheet(QStringLiteral("border: 0.5px solid white;"));
  _digest = Label(content, QRectF(89, 14, 226, 50), 16, true);
  _digest->setWordWrap(true);
  _digest->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Under the digest's two lines, at the cell's foot: never in the gap between them.
  constexpr double kTimeHeight = 16, kTimeFootGap = 2;
  // 70 - 16 - 2 puts the label's top at 52 and its foot at 68.
  _time = Label(content, QRectF(89, kVZHeadlineRowHeight - kTimeHeight - kTimeFootGap, 226, kTimeHeight), 12,
                false);
  _time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TopNewsCell::setImage(const QImage& image) {
  if (_image) _image->setImage(VZImage(image));
}

void TopNewsCell::setDigest(const QString& digest) {
  if (!_digest) return;
  _digest->setText(VZHeadlineTitle(digest));
  // The label is as high as the whole text needs, two lines at most within the row.
  const int height = _digest->heightForWidth(226);
  _digest->setGeometry(89, 14, 226, std::min(height > 0 ? height : 20, 50));
}

void TopNewsCell::setTime(const QString& time) {
  if (_time) _time->setText(time);
}

// A style sheet replaces the former one whole, so the transparent background has to be given again
// with each colour. The age keeps one colour, read or not.
void TopNewsCell::setReadStatus(bool read) {
  if (_digest)
    _digest->setStyleSheet(QStringLiteral("background: transparent; color: %1;")
                               .arg((read ? kVZReadHeadlineText : kVZTitleText).name()));
  if (_time)
    _time->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(kTimeText.name()));
}

// ---- TopNews

TopNews::TopNews(QWidget* parent) : CompView(parent) {
  setUp();
}

TopNews::TopNews(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {
  setUp();
}

// Shared by both constructors. The table and the turner call back into this object, so the
// destructor has to undo these links.
void TopNews::setUp() {
  setBackgroundColor(kBackground);
  _tableView = new VZTableView(VZTableViewStyle::Plain, this);
  _tableView->setFrame(QRectF(QPointF(0, 0), frame().size()));
  _tableView->setBackgroundColor(kBackground);
  _tableView->setDataSource(this);
  _tableView->setDelegate(this);
  _pageTurner = new PageTurner;
  _pageTurner->setParent(this);
  _pageTurner->setDelegate(this);
}

TopNews::~TopNews() {
  // The table and the turner are child objects, deleted by the base class destructor after this
  // class's part is gone. Without this they could call a delegate that no longer exists.
  _pageTurner->setDelegate(nullptr);
  if (_tableView) {
    _tableView->setDataSource(nullptr);
    _tableView->setDelegate(nullptr);
  }
}

bool TopNews::isCanTurnPageDown() const {
  // With 3 pages, pages 1 and 2 can turn on and page 3 cannot; a single page never can.
  return _pages >= 2 && _currentPage != _pages && getPageId() != kPageNewsList;
}

// Decides whether the rows at hand will do. A load is wanted when there are no rows, when the page
// has no cached copy, or when that copy is stale and there is a network; a stale copy without a
// network stays as it is.
void TopNews::willAppear() {
  CompView::willAppear();
  resetFrame(false, false);
  bool request = _database.empty();
  if (!request) {
    // The address is built from _currentPage, so it is brought into range first; max keeps the
    // upper bound at 1 even when _pages is 0, as clamp needs low <= high.
    _currentPage = std::clamp(_currentPage, 1, std::max(1, _pages));
    _bTurnerRefresh = false;
    ZixunCacheManager* cache = TopNewsNewsCache();
    const std::optional<QString> url = HeadlineUrl(_currentPage);
    if (!cache || !url || !cache->isFileExist(*url)) {
      request = true;
    } else if (!VZIsFreshCopy(cache->getCacheFileModifDate(*url), QDateTime::currentDateTime(),
                              kVZNewsFreshSeconds) &&
               QX_Middle_Public_Proxy::IsHasNetWork()) {
      request = true;
    }
    if (request) _bTurnerRefresh = true;
  }
  if (request && _tableView) {
    // No load is started from here: requestText is called from dragToEndShouldRequest alone. The
    // turner is told to request, and the table is pulled 60 points past its top.
    _pageTurner->setRequestNow(true, true);
    _tableView->setContentOffset(QPointF(0, -kTopNewsTurnerPull), true);
  }
  // The rows held are shown meanwhile; building the cells again brings their ages and read marks
  // up to date.
  if (_tableView) _tableView->reloadData();
}

// Gives back the full frame and the touches that dragToEndShouldRequest took away. A load under
// way is not cancelled, and takeOutcome still accepts its result.
void TopNews::willDisappear() {
  _pageTurner->stopRequestingState();
  resetFrame(false, false);
  setTableTouches(true);
}

// The turner's request for a page: top means the one before, otherwise the next. The strip is
// stored before resetFrame, which lays out whatever _turnerView holds.
bool TopNews::dragToEndShouldRequest(VZView* strip, bool top) {
  if (strip) {
    _turnerView.reset(strip);
    VZAddSubview(this, strip);
  }
  resetFrame(true, top);
  // May step out of range; requestText brings it back. From page 1 a pull at the top gives 0,
  // clamped to 1, so the first page is loaded again.
  _currentPage += top ? -1 : 1;
  // Touches stay off until reloadData or willDisappear turns them on again.
  setTableTouches(false);
  _bTurnerRefresh = true;
  requestText();
  return true;
}

// Picks cache or download on the main thread, then hands reading and parsing to a worker. Where no
// load can be started, reloadData(nullptr) ends the waiting and keeps the old rows.
void TopNews::requestText() {
  _currentPage = std::clamp(_currentPage, 1, std::max(1, _pages));
  const std::optional<QString> url = HeadlineUrl(_currentPage);
  if (!url) {
    reloadData(nullptr);
    return;
  }
  VZHeadlineOutcome job;
  job.url = *url;
  // Each load takes a new number; takeOutcome drops any result whose number is no longer the
  // latest.
  job.generation = ++m_generation;
  ZixunCacheManager* cache = TopNewsNewsCache();
  std::optional<QByteArray> cached;
  if (cache && cache->isFileExist(*url)) {
    const bool fresh =
        VZIsFreshCopy(cache->getCacheFileModifDate(*url), QDateTime::currentDateTime(), kVZNewsFreshSeconds);
    // With a network, a turner refresh passes over even a fresh copy. Without one, a copy of any
    // age is used.
    if ((!_bTurnerRefresh && fresh) || !QX_Middle_Public_Proxy::IsHasNetWork())
      cached = cache->getCacheData(*url);
  }
  _bTurnerRefresh = false;
  job.fromCache = cached.has_value();
  QPointer<TopNews> self(this);
  // The job is captured by value and filled on the worker. self is only carried along there and is
  // tested back on the main thread, where the view lives.
  const bool handed = TopNewsOnWorker(VZThreadKind_RequestXmlUrl, [self, job, cached, cache]() mutable {
    std::optional<QByteArray> data = cached ? cached : VZFetchNewsPage(job.url);
    if (!data) {
      // end keeps its initial Failed; this flag tells a failed download from an unreadable
      // document, and takeOutcome traces only the latter.
      job.downloadFailed = true;
    } else {
      // The callback parses the feed and reports whether it is complete. takeOutcome looks at
      // job.document only when end is Read, so a partial one is not shown.
      job.end = VZReadNewsDocument(job.url, *data, job.fromCache, cache, [&](const QByteArray& xml) {
        job.document = VZReadHeadlineFeed(xml);
        return job.document.complete;
      });
    }
    TopNewsOnMain([self, job] {
      if (self) self->takeOutcome(job);
    });
  });
  if (!handed) reloadData(nullptr);
}

void TopNews::takeOutcome(const VZHeadlineOutcome& outcome) {
  // Counts overtaken loads too, hence before the generation test. Such a load leaves the view
  // alone, since the newer one will end the waiting.
  ++m_loadsEnded;
  if (outcome.generation != m_generation) return;
  if (outcome.end != VZNewsDocumentEnd::Read) {
    if (outcome.end == VZNewsDocumentEnd::Failed && !outcome.downloadFailed)
      Fun_Vz_Trace_ToFile("headlines: the document of %s could not be read",
                          outcome.url.toUtf8().constData());
    reloadData(nullptr);
    return;
  }
  const VZHeadlineDocument& doc = outcome.document;
  // A counter missing from the feed keeps its former value. The page the feed names replaces the
  // one asked for.
  if (doc.counters.total) _total = *doc.counters.total;
  if (doc.counters.pages) _pages = *doc.counters.pages;
  if (doc.counters.currentPage) _currentPage = *doc.counters.currentPage;
  reloadData(&doc.rows);
}

// The common end of a load: null keeps the rows shown, a list replaces them, and both restore
// frame, turner and touches.
void TopNews::reloadData(const std::vector<VZHeadline>* rows) {
  if (rows) _database = *rows;
  // Drops addresses queued for the former rows; the reload below queues those still needed. A
  // picture already on its way finishes and then takes up the new queue.
  _pictureList.clear();
  // Has to come before _turnerView.reset(): resetFrame finds the strip through _turnerView in
  // order to detach it from this view.
  resetFrame(false, false);
  _turnerView.reset();
  _pageTurner->stopRequestingState();
  _refreshTime = QDateTime::currentDateTime();
  _pageTurner->setTurnAbleUp(isCanTurnPageUp(), isCanTurnPageDown(), QStringLiteral("上一页"),
                             QStringLiteral("下一页"));
  setTableTouches(true);
  if (!_tableView) return;
  // Takes back the pull past the top that willAppear or a drag left.
  if (_tableView->contentOffset().y() < 0) _tableView->setContentOffset(QPointF(0, 0));
  _tableView->reloadData();
}

// Shares the height between table and strip, or gives it all to the table. In a view 400 high with
// a strip of 60, up puts the strip at 0 and the table at 60 to 400; otherwise the table takes 0 to
// 340 and the strip starts at 340.
void TopNews::resetFrame(bool show, bool up) {
  const QRectF r(QPointF(0, 0), frame().size());
  VZView* strip = _turnerView.get();
  if (!show || !strip) {
    if (strip && strip->parentWidget() == this) strip->setParent(nullptr);
    if (_tableView) _tableView->setFrame(r);
    return;
  }
  const double h = strip->frame().height();
  if (up) {
    strip->setFrame(QRectF(0, 0, strip->frame().width(), h));
    if (_tableView) _tableView->setFrame(QRectF(0, h, r.width(), r.height() - h));
  } else {
    // QRectF::bottom() is top plus height, without the minus one of QRect, so the strip ends
    // exactly at the view's foot.
    strip->setFrame(QRectF(0, r.bottom() - h, strip->frame().width(), h));
    if (_tableView) _tableView->setFrame(QRectF(0, 0, r.width(), r.height() - h));
  }
}

void TopNews::setTableTouches(bool on) {
  if (!_tableView) return;
  // The attribute is the reverse of the argument: set, it lets mouse events pass the table by.
  _tableView->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
  _tableView->setBounces(on);
}

void TopNews::scrollViewWillBeginDragging(VZScrollView* view) {
  resetFrame(false, false);
  _pageTurner->dragBegin(view);
}

void TopNews::scrollViewDidEndDragging(VZScrollView* view, bool) {
  _pageTurner->dragEnd(view);
}

void TopNews::scrollViewDidScroll(VZScrollView* view) {
  // Pulled past the top, the upper turn is allowed even on page 1, where it means a refresh, and
  // its text gives the time since the last load ended.
  if (view->contentOffset().y() < 0) {
    const QString age = _refreshTime.isValid() ? VZDeltaTime(_refreshTime, QDateTime::currentDateTime())
                                               : QStringLiteral("未知");
    _pageTurner->setTurnAbleUp(true, isCanTurnPageDown(), QString::fromUtf8(kVZLastRefreshNotice).arg(age),
                               QStringLiteral("下一页"));
  }
  _pageTurner->detectedDidScrolling(view);
}

// ---- Pictures

void TopNews::setPictureUrl(const QString& url) {
  if (url.isEmpty()) return;
  _pictureList.push_back(url);
  requestPictureBegin();
}

void TopNews::requestPictureBegin() {
  // One picture at a time: the flag stays set until requestPictureEnd, which calls back here for
  // the next address.
  if (_pictureRequesting || _pictureList.empty()) return;
  const QString url = _pictureList.front();
  _pictureList.pop_front();
  _pictureRequesting = true;
  // The picture cache lives on the main thread; the worker only downloads and decodes.
  const QImage cached = QX_Middle_Public_Proxy::ReadZixunImage(url);
  if (!cached.isNull()) {
    QPointer<TopNews> self(this);
    // Posted and not called directly, because this can run inside cellForRowAtIndexPath, and
    // updateImage reloads the table.
    TopNewsOnMain([self, url, cached] {
      if (self) self->updateImage(url, cached);
    });
    return;
  }
  QPointer<TopNews> self(this);
  const bool handed = TopNewsOnWorker(VZThreadKind_PraseXml, [self, url] {
    QImage image;
    // No redirect is followed: a moved picture counts as none.
    if (std::optional<QByteArray> data = VZFetchNewsPage(url)) image = QImage::fromData(*data);
    TopNewsOnMain([self, url, image] {
      if (!self) return;
      // A failed picture ends without a reload. Reloading would build its cell again and queue the
      // same address once more, over and over.
      if (image.isNull()) {
        self->requestPictureEnd();
        return;
      }
      QX_Middle_Public_Proxy::SaveZixunImage(image, url, 1);
      self->updateImage(url, image);
    });
  });
  // No end will be posted without a worker, so the flag is cleared here; left set, it would block
  // later pictures.
  if (!handed) _pictureRequesting = false;
}

void TopNews::updateImage(const QString& imageUrl, const QImage& image) {
  for (VZHeadline& row : _database) {
    // Fills the first row still lacking this picture. Another row with the same address gets it
    // when its cell is built, from the cache or by a request of its own.
    if (row.image.isNull() && row.value("imageUrl") == imageUrl) {
      row.image = image;
      break;
    }
  }
  if (_tableView) _tableView->reloadData();
  // Comes after the reload, so addresses queued by the rebuilt cells wait behind the set flag
  // until this call.
  requestPictureEnd();
}

void TopNews::requestPictureEnd() {
  ++m_picturesEnded;
  _pictureRequesting = false;
  requestPictureBegin();
}

// ---- Table

int TopNews::numberOfRowsInSection(VZTableView*, int) {
  return static_cast<int>(_database.size());
}

double TopNews::heightForRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  return indexPath.row == 0 ? kVZHeadlineFirstRowHeight : kVZHeadlineRowHeight;
}

VZTableViewCell* TopNews::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  const int row = indexPath.row;
  const bool first = row == 0;
  // The two layouts are fixed when a cell is made, so each kind has its own reuse id; a shared one
  // could put a picture row's cell where a title is needed.
  const QString id = QString::fromLatin1(first ? kVZHeadlineFirstCell : kVZHeadlineOtherCell);
  auto* cell = qobject_cast<TopNewsCell*>(table->dequeueReusableCellWithIdentifier(id));
  if (!cell) cell = new TopNewsCell(id, first);
  // An index outside the rows still gets a cell, with its content not filled in.
  if (row < 0 || row >= static_cast<int>(_database.size())) return cell;
  const VZHeadline& entry = _database[static_cast<size_t>(row)];
  const QString picture = entry.value("imageUrl");
  if (!entry.image.isNull()) {
    cell->setImage(entry.image);
  } else if (!picture.isEmpty()) {
    const QImage cached = QX_Middle_Public_Proxy::ReadZixunImage(picture);
    if (cached.isNull()) setPictureUrl(picture);
    // Set even when null, so that a reused cell does not keep the picture of its former row.
    cell->setImage(cached);
  } else {
    cell->setImage(QImage());
  }
  cell->setDigest(entry.value("digest"));
  // A missing time is passed as no value, apart from an empty one; where no age comes out, the
  // label is cleared.
  cell->setTime(
      VZCovertTime(entry.keys.contains("time") ? std::optional<QString>(entry.value("time")) : std::nullopt,
                   QDateTime::currentDateTime())
          .value_or(QString()));
  cell->setReadStatus(QX_Middle_Public_Proxy::GetNewsHadRead(VZFeedInteger(entry.value("seq"))));
  cell->setBackgroundColor(kTopNewsCellBackground);
  return cell;
}

void TopNews::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  const int row = indexPath.row;
  if (row < 0 || row >= static_cast<int>(_database.size())) return;
  // Each row hands over its own address and seq; the lists stay in row order.
  if (_database[static_cast<size_t>(row)].value("url").isEmpty()) return;
  // Rows without an address stay in as empty strings, or selectedRow would point wrong: of three
  // rows with the middle one empty, a tap on the last sends 2, which is still its place in both
  // lists.
  QStringList urls, seqs;
  for (const VZHeadline& entry : _database) {
    urls << entry.value("url");
    seqs << entry.value("seq");
  }
  const QVariantMap params{
      {"urlAry", urls}, {"seqAry", seqs}, {"selectedRow", row}, {"EntranceType", QStringLiteral("TopNews")}};
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageNewsArticleReader, params);
}
