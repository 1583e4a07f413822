/*
 * Shows a stock's news page by page. The page id picks a template, template and stock code give an
 * address, a job loads it on the XML worker, and reloadData takes the outcome on the main thread.
 * isNeedClearAll carries the intent between steps: true starts again at page 1, false either
 * appends the next page or, after an article was opened, keeps the list on return. m_generation
 * marks the list a job was started for, so late answers to a cleared list are dropped. An answer
 * naming another stock leads to one forced reload.
 */
#include "pages/quote/table_stock_news.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>

#include "app/app_frame.h"
#include "app/local_url_config.h"
#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "kit/vz_thread.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "services/zixun_cache_manager.h"
#include "ui/elided_label.h"
#include "ui/frame_work.h"
#include "ui/look.h"

namespace {

constexpr const char* kStockNewsKey = "GeGuXinWen";
constexpr const char* kIndustryNewsKey = "HangYeXinWen";
constexpr const char* kNextImage = "show_next.png";
constexpr const char* kNextPressedImage = "show_next_pressed.png";
const QRectF kNextButtonFrame(50, 11, 220, 30);

// Null without an app frame; load then skips the cache lookup.
ZixunCacheManager* NewsCache() {
  CVZAppFrame* frame = VZGetAppFrame();
  return frame ? frame->getZixunCacheManager() : nullptr;
}

}  // namespace

// ---- TableCellStockNews

TableCellStockNews::TableCellStockNews(QWidget* parent) : VZTableViewCell(parent) {}

void TableCellStockNews::awakeFromNib(const VZNib& nib) {
  // A label the nib lacks stays null, which is why cellForRowAtIndexPath tests each one before
  // use.
  if (!zixunTitle) zixunTitle = nib.Find<QLabel>("zixunTitle");
  if (!zixunSource) zixunSource = nib.Find<QLabel>("zixunSource");
  if (!zixunTime) zixunTime = nib.Find<QLabel>("zixunTime");
}

// ---- TableStockNews

TableStockNews::TableStockNews(QWidget* parent) : CompViewExForNewsBack(parent) {}

TableStockNews::TableStockNews(VZNibDecoding decoding, QWidget* parent)
    : CompViewExForNewsBack(decoding, parent) {}

TableStockNews::~TableStockNews() {
  // The table may outlive this view and must not call back into it.
  if (_pTableView) {
    _pTableView->setDataSource(nullptr);
    _pTableView->setDelegate(nullptr);
  }
}

void TableStockNews::awakeFromNib(const VZNib& nib) {
  if (!_pTableView) setTableView(nib.Find<VZTableView>("pTableView"));
}

void TableStockNews::setTableView(VZTableView* table) {
  _pTableView = table;
  if (!table) return;
  table->setDataSource(this);
  table->setDelegate(this);
}

// Gives nothing for other page ids. Callers turn that into an empty template, which VZNewsListUrl
// rejects because it lacks "stock_mlist".
std::optional<QString> TableStockNews::urlTemplate() const {
  const int page = getPageId();
  const char* key = page == kPageStockNews                                         ? kStockNewsKey
                    : (page == kPageIndustryNews || page == kPageIndustryNewsMore) ? kIndustryNewsKey
                                                                                   : nullptr;
  if (!key) return std::nullopt;
  return LocalURLConfig::sharedInstance()->getLocalURLStringByKey(QString::fromLatin1(key));
}

void TableStockNews::onFinishInflate() {
  // Fallback for a nib without an outlet named "pTableView": the first table among the children is
  // used.
  if (!_pTableView) setTableView(findChild<VZTableView*>());
  _preUrl = urlTemplate().value_or(QString());
  _currentRequestPage = 1;
  nextButton()->hide();
  isNeedClearAll = true;
  _activityIndicatorView = new VZActivityIndicator(this);
  placeIndicator();
}

// Made on first use and then shared: there is one button, which cellForRowAtIndexPath moves into
// the "more" cell.
VZButton* TableStockNews::nextButton() {
  if (_showNextBtn) return _showNextBtn;
  _showNextBtn = new VZButton(this);
  _showNextBtn->setFrame(kNextButtonFrame);
  _showNextBtn->setTitle(QString::fromUtf8(kVZStockNewsNextTitle), VZControlState::Normal);
  QFont font(QStringLiteral("Helvetica"));
  font.setPixelSize(kVZDetailFontSize);
  _showNextBtn->setTitleFont(font);
  _showNextBtn->setTitleColor(Qt::black, VZControlState::Normal);
  _showNextBtn->setTitleColor(Qt::white, VZControlState::Highlighted);
  _showNextBtn->setBackgroundImage(UIImagePlus::stretchableImageNamed(kNextImage), VZControlState::Normal);
  _showNextBtn->setBackgroundImage(UIImagePlus::stretchableImageNamed(kNextPressedImage),
                                   VZControlState::Highlighted);
  connect(_showNextBtn, &VZButton::clicked, this, &TableStockNews::showNextItem);
  return _showNextBtn;
}

void TableStockNews::placeIndicator() {
  if (!_activityIndicatorView) return;
  const int orientation = QX_UI_Public_Proxy::GetPagesOrientation();
  const bool landscape = VZIsLandscapeOrientation(orientation);
  const double w = landscape ? frame().height() : frame().width();
  const double h = landscape ? frame().width() : frame().height();
  const double side = VZActivityIndicator::kSize;
  // Centred across, with a third of the free height above it. A frame 320 by 410 with an indicator
  // of side 20 puts it at (150, 130); in landscape the two sides of the frame change places first.
  _activityIndicatorView->setFrame(QRectF((w - side) / 2, (h - side) / 3, side, side));
}

void TableStockNews::willAppear() {
  // False here after didSelectRowAtIndexPath opened an article. The flag is restored at once so
  // that the following appearance loads afresh, and a changed stock code falls through to a full
  // load.
  if (!isNeedClearAll) {
    isNeedClearAll = true;
    // Back from an article of the same stock: the list and its place stay.
    if (getStockCode() == _strLastStockCode) {
      // Asks for the cells again, so the article just read gets its read colour.
      if (_pTableView) _pTableView->reloadData();
      return;
    }
  }
  requestData(true);
}

void TableStockNews::willDisappear() {
  stopIndicatorAnnimation();
}

void TableStockNews::getRequestUrl() {
  // Must run while load has not yet reset the flag; otherwise a request for the next page would
  // fall back to page 1.
  if (isNeedClearAll) _currentRequestPage = 1;
  _preUrl = urlTemplate().value_or(QString());
  if (std::optional<QString> url = VZNewsListUrl(_preUrl, getStockCode(), _currentRequestPage))
    _strUrl = *url;
}

void TableStockNews::removeXmlData() {
  m_rows.clear();
  _currentRequestPage = 1;
  // Jobs already under way carry the old number and are ignored when they end. Loading a next page
  // does not come through here, so it keeps the generation.
  ++m_generation;
  if (_pTableView) {
    _pTableView->setContentOffset(QPointF(0, 0));
    _pTableView->reloadData();
  }
}

void TableStockNews::requestData(bool) {
  // Each request from outside gets one forced reload. reloadData calls load directly and so does
  // not renew this allowance; going through requestData, a list that keeps naming another stock
  // would be fetched without end.
  m_forcedLoadUsed = false;
  load(false);
}

void TableStockNews::load(bool forced) {
  getRequestUrl();
  if (_strUrl.isEmpty()) return;
  // Copied before the flag is reset below, and sent along with the job, so the answer still knows
  // whether to append.
  const bool nextPage = !isNeedClearAll;
  if (isNeedClearAll)
    removeXmlData();
  else
    isNeedClearAll = true;
  if (!g_ThreadManager) return;
  VZNewsJob job;
  job.url = _strUrl;
  job.pageCode = getStockCode();
  // Stands in for the list's own code when the document has no "stock" element.
  job.previousCode = _curReqStockCode;
  job.cache = NewsCache();
  if (job.cache && job.cache->isFileExist(_strUrl)) {
    const qint64 age = job.cache->getCacheFileModifDate(_strUrl).secsTo(QDateTime::currentDateTime());
    // A negative age means the file is dated in the future, for instance after the clock was set
    // back; it counts as stale.
    const bool fresh = !_bRefresh && !forced && age >= 0 && age < kZixunCacheFreshSeconds;
    // Without a network a cached file of any age will do, even on a forced load. If its bytes
    // cannot be had, control falls through to the download.
    if (fresh || !QX_Middle_Public_Proxy::IsHasNetWork()) {
      job.cached = job.cache->getCacheData(_strUrl);
      if (job.cached) {
        startJob(std::move(job), nextPage);
        return;
      }
    }
  }
  _bRefresh = false;
  startIndicatorAnnimation();
  startJob(std::move(job), nextPage);
}

void TableStockNews::startJob(VZNewsJob job, bool nextPage) {
  std::shared_ptr<ExThread> worker = g_ThreadManager->getThread(VZThreadKind_PraseXml);
  if (!worker) return;
  // The worker only carries this guarded pointer along; it is tested and used in the queued call
  // on the main thread. That call is posted to the application object because the view may be gone
  // by then.
  QPointer<TableStockNews> self(this);
  const int generation = m_generation;
  ++m_jobsStarted;
  const int handed = worker->Perform([self, job = std::move(job), generation, nextPage] {
    VZNewsOutcome outcome = VZRunNewsJob(job);
    // The list is touched on the main thread only, and only while it lives.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, outcome = std::move(outcome), generation, nextPage] {
          if (self) self->reloadData(outcome, generation, nextPage);
        },
        Qt::QueuedConnection);
  });
  // Takes the count back when the worker did not accept the job, as no reloadData will follow for
  // it.
  if (!handed) --m_jobsStarted;
}

void TableStockNews::reloadData(const VZNewsOutcome& outcome, int generation, bool nextPage) {
  // Counted ahead of the early returns, so stale and failed jobs are also recorded as ended.
  ++m_jobsEnded;
  // Leaves the indicator alone, since the load that replaced this one may still be using it.
  if (generation != m_generation) return;
  if (outcome.kind == VZNewsOutcome::Failed) {
    stopIndicatorAnnimation();
    return;
  }
  // Only a parsed page names a code. An Empty answer is therefore judged by the code of the last
  // parsed one.
  if (outcome.kind == VZNewsOutcome::Parsed) _curReqStockCode = outcome.page.code;
  // Say the page shows B and the answer names A: the first time load(true) bypasses a fresh cache
  // file, the second time the indicator just stops. As load has already set isNeedClearAll back to
  // true, the forced load starts at page 1 even when the answer was for a later page.
  if (getStockCode() != _curReqStockCode) {
    // Another stock's list: the current stock's comes from the network, once for this request.
    if (m_forcedLoadUsed) {
      stopIndicatorAnnimation();
      return;
    }
    m_forcedLoadUsed = true;
    _bRefresh = true;
    load(true);
    return;
  }
  stopIndicatorAnnimation();
  // An Empty answer leaves the rows as they are.
  if (outcome.kind == VZNewsOutcome::Parsed) {
    if (!nextPage) m_rows.clear();
    m_rows.insert(m_rows.end(), outcome.page.rows.begin(), outcome.page.rows.end());
  }
  if (_pTableView) {
    _pTableView->setEnabled(true);
    _pTableView->reloadData();
  }
}

bool TableStockNews::isLoading() const {
  return _activityIndicatorView && _activityIndicatorView->isAnimating();
}

void TableStockNews::startIndicatorAnnimation() {
  if (!_activityIndicatorView || _activityIndicatorView->isAnimating()) return;
  _activityIndicatorView->startAnimating();
  _activityIndicatorView->raise();
  VZStatusBar::setNetworkActivityIndicatorVisible(true);
}

void TableStockNews::stopIndicatorAnnimation() {
  // Switched off even when the indicator is not spinning, as after a load served from the cache.
  VZStatusBar::setNetworkActivityIndicatorVisible(false);
  if (_activityIndicatorView && _activityIndicatorView->isAnimating())
    _activityIndicatorView->stopAnimating();
}

// ---- Table

int TableStockNews::numberOfRowsInSection(VZTableView*, int) {
  if (m_rows.empty()) return 0;
  const int count = static_cast<int>(m_rows.size());
  // The extra row holds the "more" button: 20 items give 21 rows until the last allowed page has
  // been asked for, then 20.
  return _currentRequestPage < kVZStockNewsMaxPages ? count + 1 : count;
}

VZTableViewCell* TableStockNews::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  const int row = indexPath.row;
  if (row >= 0 && row < static_cast<int>(m_rows.size())) {
    auto* cell = qobject_cast<TableCellStockNews*>(
        table->dequeueReusableCellWithIdentifier(QString::fromLatin1(kVZStockNewsCellNib)));
    if (!cell) {
      // Taken from its nib without autorelease: the table keeps queued cells without a parent.
      std::unique_ptr<VZNib> nib = QXUIFrameWork::loadNib(QString::fromLatin1(kVZStockNewsCellNib));
      QWidget* first = nib ? nib->Take(0) : nullptr;
      cell = qobject_cast<TableCellStockNews*>(first);
      if (!cell) delete first;
    }
    // With no usable nib a bare cell is returned, whose labels are null and stay unfilled.
    if (!cell) cell = new TableCellStockNews();
    // Without the identifier the dequeue above would not find this cell again.
    cell->setReuseIdentifier(QString::fromLatin1(kVZStockNewsCellNib));
    cell->setDelegate(this);
    const VZNewsRow& news = m_rows[static_cast<size_t>(row)];
    if (cell->zixunTitle) {
      // A long headline ends in "…" within its line rather than cut at the cell's edge.
      VZSetElidedText(cell->zixunTitle, news.fields.value(1));
      const bool read = QX_Middle_Public_Proxy::GetNewsHadRead(news.newsId());
      QPalette palette = cell->zixunTitle->palette();
      // Both colours are set explicitly because a reused cell still has the palette of its former
      // row.
      palette.setColor(QPalette::WindowText, read ? kVZNewsReadColour : kVZNewsUnreadColour);
      cell->zixunTitle->setPalette(palette);
    }
    if (cell->zixunSource) cell->zixunSource->setText(news.fields.value(2));
    if (cell->zixunTime) cell->zixunTime->setText(news.fields.value(3));
    return cell;
  }
  VZTableViewCell* more = table->dequeueReusableCellWithIdentifier(QString::fromLatin1(kVZStockNewsMoreCell));
  if (!more) {
    more = new VZTableViewCell(VZTableViewCellStyle::Default, QString::fromLatin1(kVZStockNewsMoreCell));
    more->setAccessoryType(VZTableViewCellAccessory::None);
  }
  VZButton* button = nextButton();
  // Qt hides a widget when its parent changes, so show() has to follow each move.
  button->setParent(more->contentView());
  button->setFrame(kNextButtonFrame);
  button->show();
  return more;
}

void TableStockNews::showNextItem() {
  if (_currentRequestPage >= kVZStockNewsMaxPages) return;
  ++_currentRequestPage;
  // Makes getRequestUrl keep the number just raised and load leave the present rows in place.
  isNeedClearAll = false;
  requestData(true);
}

void TableStockNews::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  const int row = indexPath.row;
  const QString code = getStockCode();
  if (row < 0 || row >= static_cast<int>(m_rows.size()) || code.isEmpty()) return;
  // A row opens its own article; one without an address opens nothing.
  if (m_rows[static_cast<size_t>(row)].url.isEmpty()) return;
  CVZString8 code8;
  code8 = code.toUtf8().constData();
  CVZString16 name16;
  QX_Sql_Public_Proxy::GetStockName(code8, name16);
  const QString name = CopyVZStringToNsString(&name16);
  QStringList urls, ids;
  for (const VZNewsRow& news : m_rows) {
    // Rows without an address add an empty entry, so that selectedRow points at the same article
    // in both lists.
    urls << news.url;
    ids << news.fields.value(0);
  }
  QVariantMap params{{"urlAry", urls},
                     {"selectedRow", row},
                     {"title", name.isEmpty() ? code : name},
                     {"EntranceType", QStringLiteral("BaoJia")}};
  if (!ids.isEmpty()) params.insert("seqAry", ids);
  // Set before the page changes, together with the code, so that willAppear finds both on return.
  isNeedClearAll = false;
  _strLastStockCode = code;
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageNewsWeb, params);
}
