/*
 * Shows one news list as a table, filled from the file cache or a download, with a pull-down
 * refresh and a next-page row. getPreUrl and getRequestUrl settle the address in _strUrl,
 * requestData picks cache or download, startLoad reads the document on workers, and takeOutcome
 * brings it back to the main thread. Rows gather in _strTempArry, and reloadData copies them to
 * _strArray, which the table reads. The workers get a copy of the job and touch no member of the
 * view.
 */
#include "pages/news/news_table_view.h"

#include <QCoreApplication>
#include <QFont>
#include <QTimer>
#include <QUrl>

#include "app/app_frame.h"
#include "app/local_url_config.h"
#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_resolver.h"
#include "config/page_ids.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"
#include "kit/vz_thread.h"
#include "kit/vz_trace.h"
#include "pages/news/news_list_rules.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "services/zixun_cache_manager.h"
#include "ui/elided_label.h"
#include "ui/frame_work.h"
#include "ui/look.h"

namespace {

constexpr char kNextImage[] = "show_next.png";
constexpr char kNextPressedImage[] = "show_next_pressed.png";
constexpr char kTableViewCellBackground[] = "list_cell_bg.png";
constexpr char kReaderFlag[] = "isRequestNewsData";
// Centred in a row 320 wide: 50 + 220 leaves 50 on the right.
const QRectF kNextButtonFrame(50, 11, 220, 30);
constexpr int kSelfStockTipId = 237;
constexpr int kOfflineTipId = 240;
constexpr int kSelfStockFailedTipId = 246;
// How far didAppear pulls the table down to set off a refresh.
constexpr int kTurnerPull = 60;

ZixunCacheManager* NewsCache() {
  CVZAppFrame* frame = VZGetAppFrame();
  return frame ? frame->getZixunCacheManager() : nullptr;
}

std::optional<QString> UrlTable(const char* key) {
  return LocalURLConfig::sharedInstance()->getLocalURLStringByKey(QString::fromLatin1(key));
}

// An id without a text shows nothing.
void ShowStringTip(int id, bool autoClose) {
  CVZString16* text = VZGetStringWithId(id);
  if (!text) return;
  CVZString16 copy(*text);
  if (autoClose)
    QX_UI_Public_Proxy::ShowTipAutoClose(copy);
  else
    QX_UI_Public_Proxy::ShowTip(copy);
}

// Runs work on a named worker; false when there is none.
bool OnWorker(int kind, std::function<void()> work) {
  if (!g_ThreadManager) return false;
  std::shared_ptr<ExThread> worker = g_ThreadManager->getThread(kind);
  return worker && worker->Perform(std::move(work));
}

// Queued, so an outcome reaches takeOutcome only after the code that posted it has moved on.
void OnMain(std::function<void()> work) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

}  // namespace

// ---- TableCellNews

TableCellNews::TableCellNews(QWidget* parent) : VZTableViewCell(parent) {}

// A label that is already set is kept; the lookup by name serves only the unset ones.
void TableCellNews::awakeFromNib(const VZNib& nib) {
  if (!zixunTitle) zixunTitle = nib.Find<QLabel>("zixunTitle");
  if (!zixunTime) zixunTime = nib.Find<QLabel>("zixunTime");
  if (!zixunSource) zixunSource = nib.Find<QLabel>("zixunSource");
}

// Cells are reused, so the unread colour has to be set as well; otherwise a cell would keep the
// grey of the row it showed before.
void TableCellNews::setHasRead(bool read) {
  if (!zixunTitle) return;
  QPalette palette = zixunTitle->palette();
  palette.setColor(QPalette::WindowText, read ? kVZNewsReadTitle : QColor(Qt::black));
  zixunTitle->setPalette(palette);
}

// ---- NewsTableView: set-up

NewsTableView::NewsTableView(QWidget* parent) : CompView(parent) {
  _pPageTurner = new PageTurner;
  _pPageTurner->setParent(this);
  _pPageTurner->setDelegate(this);
}

NewsTableView::NewsTableView(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {
  _pPageTurner = new PageTurner;
  _pPageTurner->setParent(this);
  _pPageTurner->setDelegate(this);
}

// Child widgets are destroyed by the base class after this body, so the turner and the table must
// stop pointing at this view first.
NewsTableView::~NewsTableView() {
  _pPageTurner->setDelegate(nullptr);
  if (_pTableView) {
    _pTableView->setDataSource(nullptr);
    _pTableView->setDelegate(nullptr);
  }
}

void NewsTableView::awakeFromNib(const VZNib& nib) {
  if (!_pTableView) setTableView(nib.Find<VZTableView>("pTableView"));
}

void NewsTableView::setTableView(VZTableView* table) {
  _pTableView = table;
  if (!table) return;
  table->setDataSource(this);
  table->setDelegate(this);
}

void NewsTableView::onFinishInflate() {
  // Stands in when awakeFromNib found no table named "pTableView": the first table among the
  // children is taken.
  if (!_pTableView) setTableView(findChild<VZTableView*>());
  nextButton();
}

// One button serves the whole view. It is built hidden on first use, and cellForRowAtIndexPath
// later moves it into the next-page cell.
VZButton* NewsTableView::nextButton() {
  if (_showNextBtn) return _showNextBtn;
  _showNextBtn = new VZButton(this);
  _showNextBtn->hide();
  _showNextBtn->setFrame(kNextButtonFrame);
  _showNextBtn->setTitle(QString::fromUtf8(kVZNewsNextTitle), VZControlState::Normal);
  QFont font(QStringLiteral("Helvetica"));
  font.setPixelSize(kVZDetailFontSize);
  _showNextBtn->setTitleFont(font);
  _showNextBtn->setTitleColor(Qt::black, VZControlState::Normal);
  _showNextBtn->setTitleColor(Qt::white, VZControlState::Highlighted);
  _showNextBtn->setBackgroundImage(UIImagePlus::stretchableImageNamed(kNextImage), VZControlState::Normal);
  _showNextBtn->setBackgroundImage(UIImagePlus::stretchableImageNamed(kNextPressedImage),
                                   VZControlState::Highlighted);
  connect(_showNextBtn, &VZButton::clicked, this, &NewsTableView::showNextPage);
  return _showNextBtn;
}

QString NewsTableView::pageTitle() const {
  return _pageData ? _pageData->value(QStringLiteral("title")).toString() : QString();
}

bool NewsTableView::pageDataReload() const {
  return _pageData && _pageData->value(QStringLiteral("reloadData")).toInt() == 1;
}

// The texts are taken into codes before DestroyAll, which runs whether or not the query succeeded.
// A failed query gives an empty list, the same as having no stock.
QStringList NewsTableView::selfCodes() const {
  CVZArrayPtr<CVZString16> list;
  QStringList codes;
  if (QX_Sql_Public_Proxy::GetSelfCodeList(list)) {
    for (int i = 0; i < list.GetSize(); ++i)
      if (CVZString16* code = list.GetAt(i)) codes << CopyVZStringToNsString(code);
  }
  list.DestroyAll();
  return codes;
}

// ---- Addresses

void NewsTableView::getPreUrl() {
  _preUrl = VZNewsPreparedAddress(getPageId(), _nCurrentPage, UrlTable);
  // getRequestUrl returns at once while _strUrl is set, so it must be emptied for the new prepared
  // address to take effect.
  _strUrl.clear();
}

// Settles _strUrl by precedence: an address already set, then the remembered _lastRequestUrl, then
// one built from _preUrl. On the self-stock page the remembered address is used once.
// _requestSelfStockXml is decided only when building from _preUrl; a remembered address leaves it
// as it was.
void NewsTableView::getRequestUrl() {
  if (!_strUrl.isEmpty()) return;
  if (!_lastRequestUrl.isEmpty()) {
    _strUrl = _lastRequestUrl;
    if (getPageId() == kPageSelfStockNews) _lastRequestUrl.clear();
  } else if (_preUrl) {
    _requestSelfStockXml = VZIsSelfStockAddress(*_preUrl);
    // clearDataAndReload leaves the group at 0, for which there are no codes, so building starts
    // at group 1.
    if (_requestSelfStockXml) _nSelfStockCurPage = 1;
    const QString lastLink =
        _pageData ? _pageData->value(QString::fromLatin1(kVZLastLinkMarker)).toString() : QString();
    _strUrl = VZNewsListAddress(*_preUrl, _requestSelfStockXml ? selfCodes() : QStringList(),
                                _nSelfStockCurPage, lastLink)
                  .value_or(QString());
    // No address here usually means no codes. The table string only decides whether a tip appears;
    // its text is kVZNoSelfStockTip, which didAppear compares against later. While _tipString is
    // set, it is the table's only row.
    if (_strUrl.isEmpty() && _requestSelfStockXml) {
      if (VZGetStringWithId(kSelfStockTipId)) {
        _tipString = QString::fromUtf8(kVZNoSelfStockTip);
        if (_pTableView) _pTableView->reloadData();
      }
      return;
    }
  }
  if (_strUrl.isEmpty()) return;
  // A self-stock address can hold page number 1 for a later code group, so the group has to be 1
  // too.
  _isFirstPage = VZAddressPageNumber(_strUrl) == 1 && (!_requestSelfStockXml || _nSelfStockCurPage == 1);
}

// Moves one page according to the up and down marks. A self-stock list changes its code group and
// builds the address again, while other lists change the page number in the address. A mark is
// cleared only when its step was taken, so one set at the first or last page stays.
void NewsTableView::getTurnPageUrl() {
  if (_requestSelfStockXml) {
    if (_bUpRequest && _nSelfStockCurPage > 1) {
      --_nSelfStockCurPage;
      _bUpRequest = false;
    }
    if (_bDownRequest && _nSelfStockCurPage < _nPages) {
      ++_nSelfStockCurPage;
      _bDownRequest = false;
    }
    // Group 0, left by clearDataAndReload, fails this test and keeps the address as it is.
    if (_nSelfStockCurPage >= 1 && _nSelfStockCurPage <= _nPages && _preUrl)
      _strUrl = VZNewsListAddress(*_preUrl, selfCodes(), _nSelfStockCurPage, {}).value_or(QString());
    return;
  }
  if (_strUrl.isEmpty()) return;
  int page = _nCurrentPage;
  if (_bUpRequest && page > 1) {
    --page;
    _bUpRequest = false;
  }
  if (_bDownRequest && page < _nPages) {
    ++page;
    _bDownRequest = false;
  }
  // The step counts from _nCurrentPage, which the last document may have set: with page 2 of 5 and
  // the down mark, "1_0_1_2/" becomes "1_0_1_3/".
  _strUrl = VZAddressOfPage(_strUrl, page);
  _lastRequestUrl = _strUrl;
}

// ---- Appearance

void NewsTableView::willAppear() {
  CompView::willAppear();
  _tipString.clear();
  QX_UI_Public_Proxy::RemovePublicValue(QString::fromLatin1(kReaderFlag));
  getPreUrl();
  getRequestUrl();
  _bTurnerRefresh = false;
  _cacheTime = VZNewsFreshLimit(getPageId());
  ZixunCacheManager* cache = NewsCache();
  const bool online = QX_Middle_Public_Proxy::IsHasNetWork();
  if (cache && !_strUrl.isEmpty() && cache->isFileExist(_strUrl)) {
    const bool fresh =
        VZIsFreshCopy(cache->getCacheFileModifDate(_strUrl), QDateTime::currentDateTime(), _cacheTime);
    // A copy that is fresh, or any copy while offline, calls for a load only when its address is
    // not the one last loaded. A stale copy while online always does.
    _isRefreshNewsData = (fresh || !online) ? _lastSuccessfullReqUrl != _strUrl : true;
  } else {
    _isRefreshNewsData = !_strUrl.isEmpty();
    if (_strUrl.isEmpty()) _lastSuccessfullReqUrl.clear();
  }
  // Makes requestData pass over a fresh copy and download while there is a network.
  if (_isRefreshNewsData) _bTurnerRefresh = true;
  if (pageDataReload() && _lastSuccessfullReqUrl != _strUrl) {
    _isRefreshNewsData = true;
    _lastRequestUrl.clear();
  }
  if (!_isRefreshNewsData) return;
  // getRequestUrl has already taken the address into _strUrl; left here, it would return as the
  // address of a later visit.
  _lastRequestUrl.clear();
  removeXmlData();
  clearDataAndReload();
  if (_pTableView) _pTableView->reloadData();
}

void NewsTableView::didAppear() {
  CompView::didAppear();
  const QString title = pageTitle();
  if (!title.isEmpty()) {
    QX_UI_Public_Proxy::SetCurTitle(title, QString());
    QX_UI_Public_Proxy::UpdateCurPageTitle();
  }
  // Nothing to load: the rows gathered earlier are shown again.
  if (!_isRefreshNewsData && !_strTempArry.empty()) {
    reloadData(_strTempArry);
  } else if (_pTableView && _tipString.isEmpty()) {
    // The refresh runs as a pull-down: the turner asks as soon as the table is pulled far enough.
    _pPageTurner->setRequestNow(true, true);
    _pTableView->setContentOffset(QPointF(0, -kTurnerPull), true);
    // Touches stay off until an outcome, a reset or willDisappear turns them on.
    setTableTouches(false);
  }
  // dragToEndShouldRequest takes this as a forced refresh, so the pull just started loads even
  // when the last refresh was moments ago. requestData sets it back to false.
  _isRefreshNewsData = true;
  // A page that found no self-selected stock asks again once the server's list is in.
  m_selfListNotices.observe(QString::fromLatin1(kNoticeAddStockResult), [this](const QString&,
                                                                               const QVariantMap&) {
    // Acts only while the page still shows the no-stock tip and codes have arrived by now; other
    // results of adding stock leave the page alone.
    if (!_requestSelfStockXml || _tipString != QString::fromUtf8(kVZNoSelfStockTip) || selfCodes().isEmpty())
      return;
    // After the post: appearing again observes anew.
    QTimer::singleShot(0, this, [this] {
      // willDisappear clears the observers, so a page left between the notice and this call does
      // not appear again.
      if (!m_selfListNotices.isObserving(QString::fromLatin1(kNoticeAddStockResult))) return;
      willAppear();
      didAppear();
    });
  });
}

// Puts the view at rest. A running load is not made stale: m_generation stays, so its outcome is
// still taken if the address has not changed.
void NewsTableView::willDisappear() {
  m_selfListNotices.clear();
  clearUpDownView();
  resetFrame(frame());
  _pPageTurner->stopRequestingState();
  _tipString.clear();
  setTableTouches(true);
}

void NewsTableView::didDisappear() {
  // Opening an article sets _bReload to false, so the address survives this one departure and
  // coming back shows the same page. Leaving in another way forgets it.
  if (_bReload)
    _lastRequestUrl.clear();
  else
    _bReload = true;
  _isRefreshNewsData = true;
}

// ---- Loading

void NewsTableView::requestData(bool) {
  getRequestUrl();
  if (_strUrl.isEmpty()) {
    clearUpDownView();
    resetFrame(frame());
    _pPageTurner->stopRequestingState();
    setTableTouches(true);
    return;
  }
  _isRefreshNewsData = false;
  _cacheTime = VZNewsFreshLimit(getPageId());
  ZixunCacheManager* cache = NewsCache();
  const bool online = QX_Middle_Public_Proxy::IsHasNetWork();
  if (cache && cache->isFileExist(_strUrl)) {
    const bool fresh =
        VZIsFreshCopy(cache->getCacheFileModifDate(_strUrl), QDateTime::currentDateTime(), _cacheTime);
    // Offline, a copy of any age serves, even for a refresh. When the copy cannot be read, the
    // code goes on to the download path, which offline ends without fetching.
    if ((!_bTurnerRefresh && fresh) || !online) {
      if (std::optional<QByteArray> data = cache->getCacheData(_strUrl)) {
        // Set before the document is read; a downloaded address is recorded only after it was
        // read, in takeOutcome.
        _lastSuccessfullReqUrl = _strUrl;
        startLoad(data);
        return;
      }
    }
  }
  _bTurnerRefresh = false;
  startLoad(std::nullopt);
}

// Starts one load and makes earlier ones stale by raising m_generation. Everything the workers
// need is copied into job here, on the main thread. The end of the load comes back through finish,
// which does nothing once the view is gone.
void NewsTableView::startLoad(const std::optional<QByteArray>& cached) {
  VZNewsListOutcome job;
  job.url = _strUrl;
  job.generation = ++m_generation;
  job.fromCache = cached.has_value();
  job.offline = !QX_Middle_Public_Proxy::IsHasNetWork();
  ZixunCacheManager* cache = NewsCache();
  QPointer<NewsTableView> self(this);
  auto finish = [self](VZNewsListOutcome outcome) {
    OnMain([self, outcome = std::move(outcome)] {
      if (self) self->takeOutcome(outcome);
    });
  };
  // Reading runs on "praseXml", one document after another.
  auto read = [finish, cache](VZNewsListOutcome outcome, QByteArray data) {
    outcome.end = VZReadNewsDocument(outcome.url, data, outcome.fromCache, cache, [&](const QByteArray& xml) {
      outcome.document = VZReadNewsListFeed(xml);
      return outcome.document.complete;
    });
    // Kept only for a download, as takeOutcome may save these bytes as the list's first page.
    if (!outcome.fromCache) outcome.downloaded = data;
    finish(std::move(outcome));
  };
  ++m_loadsStarted;
  bool handed = false;
  if (cached) {
    handed = OnWorker(VZThreadKind_PraseXml, [read, job, data = *cached] { read(job, data); });
  } else {
    handed = OnWorker(VZThreadKind_RequestXmlUrl, [read, finish, job]() mutable {
      if (job.offline) {
        finish(std::move(job));
        return;
      }
      std::optional<QByteArray> data = VZFetchNewsPage(QString::fromLatin1(QUrl(job.url).toEncoded()));
      if (!data) {
        job.downloadFailed = true;
        finish(std::move(job));
        return;
      }
      // When no worker takes the reading, the load still has to end on the main thread, or the
      // table would stay locked.
      if (!OnWorker(VZThreadKind_PraseXml, [read, job, data = *data] { read(job, data); }))
        finish(std::move(job));
    });
  }
  // No worker took the load, so no outcome will come: the count is taken back and the table
  // released here.
  if (!handed) {
    --m_loadsStarted;
    setTableTouches(true);
    _pPageTurner->stopRequestingState();
  }
}

// Brings a finished load into the view. The checks run from stale to offline, failed and
// unreadable, so rows and counters change only for a document that was read. Each load is counted
// as ended before any of them, stale ones too.
void NewsTableView::takeOutcome(const VZNewsListOutcome& outcome) {
  ++m_loadsEnded;
  // A load for an address no longer current changes nothing.
  if (outcome.generation != m_generation || outcome.url != _strUrl) return;
  if (outcome.offline) {
    setTableTouches(true);
    return;
  }
  if (outcome.downloadFailed) {
    requestDataFailed(outcome);
    return;
  }
  if (outcome.end != VZNewsDocumentEnd::Read) {
    // An empty or unreadable document: the table is usable again with what it showed.
    if (outcome.end == VZNewsDocumentEnd::Failed)
      Fun_Vz_Trace_ToFile("news list: the document of %s could not be read",
                          outcome.url.toUtf8().constData());
    clearUpDownView();
    resetFrame(frame());
    _pPageTurner->stopRequestingState();
    setTableTouches(true);
    return;
  }
  if (!outcome.fromCache) {
    // A cached copy leaves the refresh time alone, so the age shown in the pull strip counts from
    // a download.
    _lastSuccessfullReqUrl = outcome.url;
    _refreshTime = QDateTime::currentDateTime();
    _pRequestData = outcome.downloaded;
  }
  // Decides between replacing and appending: after showNextPage the old rows stay and the new ones
  // follow them.
  removeXmlData();
  const VZNewsListDocument& doc = outcome.document;
  _strTempArry.insert(_strTempArry.end(), doc.rows.begin(), doc.rows.end());
  // A counter missing from the document keeps its earlier value.
  if (doc.counters.total) _nTotal = *doc.counters.total;
  if (doc.counters.pages) _nPages = *doc.counters.pages;
  if (doc.counters.currentPage) _nCurrentPage = *doc.counters.currentPage;
  if (!doc.columnName.isEmpty()) _sColumnName = doc.columnName;
  // The document covers one code group only, so its counters are replaced by those of the code
  // list: 23 codes give 3 pages, and the current page is the group.
  if (_requestSelfStockXml) {
    const int codes = static_cast<int>(selfCodes().size());
    _nTotal = codes;
    _nPages = VZSelfCodeGroupCount(codes);
    _nCurrentPage = _nSelfStockCurPage;
  }
  reloadData(_strTempArry);
  // A document from the cache is passed as empty bytes, which saveFirstPage ignores.
  if (_isFirstPage && _pageData) saveFirstPage(outcome.fromCache ? QByteArray() : outcome.downloaded);
}

void NewsTableView::saveFirstPage(const QByteArray& document) {
  if (document.isEmpty()) return;
  CVZString16 key;
  // The title in the key keeps lists under the same page id apart.
  CopyNSStringToVZString(QStringLiteral("_%1_%2").arg(getPageId()).arg(pageTitle()), key);
  QByteArray bytes = document;
  QX_Middle_Public_Proxy::SaveZiXunData(key, bytes.data(), static_cast<int>(bytes.size()));
}

// Falls back to a cached copy of any age. This cannot go round in circles, as a load from the
// cache downloads nothing and so never reports a failed download. Without a copy, online lists
// other than the self-stock one keep the rows they show.
void NewsTableView::requestDataFailed(const VZNewsListOutcome& failed) {
  ZixunCacheManager* cache = NewsCache();
  std::optional<QByteArray> copy = cache ? cache->getCacheData(failed.url) : std::nullopt;
  if (copy) {
    startLoad(copy);
    return;
  }
  if (QX_Middle_Public_Proxy::IsHasNetWork()) {
    if (_requestSelfStockXml) {
      ShowStringTip(kSelfStockFailedTipId, false);
      clearDataAndReload();
    }
    resetPangeTuner();
  } else {
    ShowStringTip(kOfflineTipId, true);
  }
  _pPageTurner->stopRequestingState();
  setTableTouches(true);
}

// The common end of a successful load and of an appearance without one. The rows are set before
// the table is told to reload, because the table asks this view for them.
void NewsTableView::reloadData(const std::vector<VZNewsListRow>& rows) {
  _strArray = rows;
  clearUpDownView();
  resetFrame(frame());
  _pPageTurner->stopRequestingState();
  if (!_refreshTime.isValid()) _refreshTime = QDateTime::currentDateTime();
  setTableTouches(true);
  if (!_pTableView) return;
  // A table still pulled down by the refresh goes back to the top.
  if (_pTableView->contentOffset().y() < 0) _pTableView->setContentOffset(QPointF(0, 0));
  _pTableView->reloadData();
}

// Keeping the rows is good for one call only: the mark returns to true, so the next load replaces
// them unless showNextPage asks again.
void NewsTableView::removeXmlData() {
  if (isNeedClearAll) _strTempArry.clear();
  isNeedClearAll = true;
}

// With page 1 of 1 there is no next-page row. The gathered rows in _strTempArry are not touched;
// removeXmlData deals with those.
void NewsTableView::clearDataAndReload() {
  _pRequestData.clear();
  _strArray.clear();
  _nTotal = _nPages = _nCurrentPage = 1;
  _nSelfStockCurPage = 0;
}

// Bouncing goes with the touches, so the table cannot be pulled again while a load runs.
void NewsTableView::setTableTouches(bool on) {
  if (!_pTableView) return;
  _pTableView->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
  _pTableView->setBounces(on);
}

// ---- Turning pages

void NewsTableView::showNextPage() {
  // The next-page row turns forward only: an upward mark left by the last pull-down would step back first
  // and append the shown page again.
  _bUpRequest = false;
  _bDownRequest = true;
  // Lets takeOutcome append: 20 rows shown and 20 read make 40. The marks must be set before
  // getTurnPageUrl, which reads them.
  isNeedClearAll = false;
  setTableTouches(false);
  getTurnPageUrl();
  requestData(true);
}

// Starts the list over from page 1. The remembered address goes first, or getRequestUrl would
// return to it.
void NewsTableView::fullRefresh() {
  _lastRequestUrl.clear();
  isNeedClearAll = true;
  removeXmlData();
  setTableTouches(false);
  clearDataAndReload();
  if (_pTableView) _pTableView->reloadData();
  _bTurnerRefresh = true;
  // Comes after clearDataAndReload, as the prepared address takes its page number from
  // _nCurrentPage, by now 1.
  getPreUrl();
  requestData(true);
}

// Answers a pull at the top; a pull at the end is refused, since the next-page row does that work.
// True is returned also when nothing is loaded because the last refresh is too recent.
bool NewsTableView::dragToEndShouldRequest(VZView* strip, bool top) {
  if (!top) return false;
  clearUpDownView();
  _bUpRequest = true;
  if (strip) {
    // The view holds the strip from here until clearUpDownView lets it go.
    _pUpTempPageTurnerView.reset(strip);
    VZAddSubview(this, strip);
  }
  resetFrame(QRectF(QPointF(0, 0), frame().size()));
  const bool forced = pageDataReload() || _isRefreshNewsData;
  // The page's wish to reload is used up by this pull; later pulls follow the quiet time again.
  if (forced && _pageData) _pageData->remove(QStringLiteral("reloadData"));
  if (_refreshTime.isValid() && !forced &&
      _refreshTime.secsTo(QDateTime::currentDateTime()) < kVZNewsPullQuietSeconds) {
    _pPageTurner->setTurnAbleUp(
        true, false,
        QString::fromUtf8(kVZLastRefreshNotice).arg(VZDeltaTime(_refreshTime, QDateTime::currentDateTime())),
        QStringLiteral("下一页"));
    QPointer<NewsTableView> self(this);
    // The strip shows the age of the last refresh for half a second, then the table moves back
    // without a load.
    QTimer::singleShot(500, this, [self] {
      if (self) self->resetPangeTuner();
    });
    return true;
  }
  fullRefresh();
  return true;
}

void NewsTableView::clearUpDownView() {
  for (VZRef<VZView>* view : {&_pUpTempPageTurnerView, &_pDownTempPageTurnerView}) {
    // A strip leaves the view before its reference is dropped; one that has moved to another
    // parent is left there.
    if (view->get() && view->get()->parentWidget() == this) view->get()->setParent(nullptr);
    view->reset();
  }
}

void NewsTableView::resetPangeTuner() {
  clearUpDownView();
  resetFrame(frame());
  _pPageTurner->stopRequestingState();
  setTableTouches(true);
}

// Gives the table what the strips leave. In a view of 320 by 400, a top strip 60 high puts the
// table at y = 60 with a height of 340; a bottom strip shortens it in the same way. Call it after
// a strip is added or removed.
void NewsTableView::resetFrame(const QRectF& rect) {
  QRectF r(QPointF(0, 0), rect.size());
  double x = 0, y = 0;
  VZView* up = _pUpTempPageTurnerView.get();
  if (up && up->parentWidget() == this) {
    up->setFrame(QRectF(QPointF(0, 0), up->frame().size()));
    x = up->frame().left();
    y = up->frame().bottom();
  }
  VZView* down = _pDownTempPageTurnerView.get();
  if (down && down->parentWidget() == this) {
    const QSizeF size = down->frame().size();
    down->setFrame(QRectF(QPointF(r.left(), r.height() - size.height()), size));
    r.setHeight(r.height() - size.height());
  }
  if (!_pTableView) return;
  const QRectF table(x, y, r.width() - x, r.height() - y);
  // Both the remembered and the real frame must match to skip the work, as the table's frame may
  // have been changed elsewhere.
  if (table == _rcTable && _pTableView->frame() == table) return;
  _rcTable = table;
  _pTableView->setFrame(table);
}

void NewsTableView::scrollViewWillBeginDragging(VZScrollView* view) {
  // Clears the strip of an earlier pull before the turner starts following the new one.
  resetPangeTuner();
  _pPageTurner->dragBegin(view);
}

void NewsTableView::scrollViewDidEndDragging(VZScrollView* view, bool) {
  _pPageTurner->dragEnd(view);
}

void NewsTableView::scrollViewDidScroll(VZScrollView* view) {
  // The age text is renewed while the first page is pulled down, before the turner handles the
  // scroll.
  if (_nCurrentPage == 1 && view->contentOffset().y() < 0) {
    const QString age =
        _refreshTime.isValid() ? VZDeltaTime(_refreshTime, QDateTime::currentDateTime()) : QString();
    _pPageTurner->setTurnAbleUp(true, false, QString::fromUtf8(kVZLastRefreshNotice).arg(age),
                                QStringLiteral("下一页"));
  }
  _pPageTurner->detectedDidScrolling(view);
}

// ---- Table

bool NewsTableView::hasNextRow() const {
  return _tipString.isEmpty() && !_strArray.empty() && _nCurrentPage < _nPages &&
         static_cast<int>(_strArray.size()) < kVZNewsMaxRows;
}

int NewsTableView::numberOfRowsInSection(VZTableView*, int) {
  if (!_tipString.isEmpty()) return 1;
  if (_strArray.empty()) return 0;
  // 20 rows with a further page make 21, the last one being the next-page row.
  return static_cast<int>(_strArray.size()) + (hasNextRow() ? 1 : 0);
}

// Gives one of three cells: the tip, a news row, or, for the index just past the rows, the
// next-page row. numberOfRowsInSection must count in the same way.
VZTableViewCell* NewsTableView::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  const int row = indexPath.row;
  if (!_tipString.isEmpty()) {
    if (VZTableViewCell* reused =
            table->dequeueReusableCellWithIdentifier(QString::fromLatin1(kVZNewsTipCell)))
      return reused;
    auto* cell = new VZTableViewCell(VZTableViewCellStyle::Default, QString::fromLatin1(kVZNewsTipCell));
    auto* label = new QLabel(_tipString, cell->contentView());
    label->setGeometry(0, 0, 320, static_cast<int>(kVZNewsRowHeight));
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(kVZBodyFontSize);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: grey; background: transparent;"));
    return cell;
  }
  if (row >= 0 && row < static_cast<int>(_strArray.size())) {
    auto* cell = VZReusableNibCell<TableCellNews>(table, kVZNewsCellNib);
    const VZNewsListRow& news = _strArray[static_cast<size_t>(row)];
    if (news.fields.size() == 6) {
      // A long title ends in "…" within its line rather than cut at the cell's edge.
      VZSetElidedText(cell->zixunTitle, news.fields.value(0));
      if (cell->zixunTime)
        cell->zixunTime->setText(
            VZCovertTime(news.fields.value(1), QDateTime::currentDateTime()).value_or(QString()));
      // The read mark is looked up by the news id, field 4, as a number.
      cell->setHasRead(QX_Middle_Public_Proxy::GetNewsHadRead(VZFeedInteger(news.fields.value(4))));
    }
    return cell;
  }
  VZTableViewCell* more = table->dequeueReusableCellWithIdentifier(QString::fromLatin1(kVZNewsMoreCell));
  if (!more) {
    more = new VZTableViewCell(VZTableViewCellStyle::Default, QString::fromLatin1(kVZNewsMoreCell));
    more->setAccessoryType(VZTableViewCellAccessory::None);
    auto* background = new VZImageView(more->contentView());
    background->setFrame(QRectF(0, 0, 320, kVZNewsRowHeight));
    background->setImage(UIImagePlus::stretchableImageNamed(kTableViewCellBackground));
  }
  VZButton* button = nextButton();
  // Qt hides a widget when its parent changes, so the button has to be shown again after the move.
  button->setParent(more->contentView());
  button->setFrame(kNextButtonFrame);
  button->show();
  button->raise();
  return more;
}

// Opens the reader with the whole list, so that it can start at the chosen row.
void NewsTableView::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  if (!_tipString.isEmpty()) {
    table->reloadData();
    return;
  }
  const int row = indexPath.row;
  if (row < 0 || row >= static_cast<int>(_strArray.size())) return;
  // A row opens its own article; one without an address opens nothing.
  if (_strArray[static_cast<size_t>(row)].articleUrl.isEmpty()) return;
  // Rows without an address stay in both lists, so that selectedRow points to the same article
  // there as in the table.
  QStringList urls, seqs;
  for (const VZNewsListRow& news : _strArray) {
    urls << news.articleUrl;
    seqs << news.articleSeq;
  }
  // Set before leaving, as didDisappear reads it to decide whether the address below is kept for
  // the return.
  _bReload = false;
  _lastRequestUrl = _strUrl;
  const QVariantMap params{{"urlAry", urls},
                           {"seqAry", seqs},
                           {"selectedRow", row},
                           {"EntranceType", QStringLiteral("NewsTable")}};
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageNewsArticleReader, params);
}
