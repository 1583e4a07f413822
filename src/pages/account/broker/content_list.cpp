#include "pages/account/broker/content_list.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "kit/vz_trace.h"
#include "pages/account/broker/content_http.h"
#include "platform/ui/view_animation.h"
#include "ui/age_text.h"
#include "ui/frame_work.h"
#include "ui/picture_queue.h"

namespace {

constexpr int kTurnerPull = 60;
constexpr double kFrameBackSeconds = 0.5;
constexpr char kProductCellNib[] = "ProductListTableCell";
constexpr char kProductCellId[] = "productListTableCell";
constexpr char kVideoCellNib[] = "VideoListTableCell";
constexpr char kVideoCellId[] = "videoListTableCell";

// The first object of the cell's nib when it is of the cell's class.
template <class Cell>
Cell* CellFromNib(const char* nibName) {
  std::unique_ptr<VZNib> nib = QXUIFrameWork::loadNib(QString::fromLatin1(nibName));
  QWidget* first = nib && nib->count() > 0 ? nib->Take(0) : nullptr;
  auto* cell = qobject_cast<Cell*>(first);
  if (!cell) delete first;
  return cell;
}

}  // namespace

void ProductListTableCell::awakeFromNib(const VZNib& nib) {
  if (!productListCellTitle) productListCellTitle = nib.Find<QLabel>("productListCellTitle");
  if (!productListCellTime) productListCellTime = nib.Find<QLabel>("productListCellTime");
}

void VideoListTableCell::awakeFromNib(const VZNib& nib) {
  if (!videoListCellTile) videoListCellTile = nib.Find<QLabel>("videoListCellTile");
  if (!videoListTime) videoListTime = nib.Find<QLabel>("videoListTime");
  if (!videoListImage) videoListImage = nib.Find<VZImageView>("videoListImage");
}

// ---- ContentListBase

ContentListBase::ContentListBase(VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent), m_http(new VZContentGet(this)) {
  _tableView = new VZTableView(VZTableViewStyle::Plain, this);
  _tableView->setFrame(QRectF(QPointF(0, 0), frame().size()));
  _tableView->setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
  _tableView->setDataSource(this);
  _tableView->setDelegate(this);
  _pageTurner = new PageTurner;
  _pageTurner->setParent(this);
  _pageTurner->setDelegate(this);
}

ContentListBase::~ContentListBase() {
  _pageTurner->setDelegate(nullptr);
  if (_tableView) {
    _tableView->setDataSource(nullptr);
    _tableView->setDelegate(nullptr);
  }
}

void ContentListBase::willAppear() {
  CompView::willAppear();
  m_paging.appear();
  const VZListVariant v = variant();
  const VZPageData& data = getPageData();
  if (data && !data->isEmpty()) {
    m_categoryKey = data->value(v.keyParam).toString();
    const QString title = v.titleParam.isEmpty() ? v.fixedTitle : data->value(v.titleParam).toString();
    if (!title.isEmpty()) VZSetPageTitleOf(this, title);
  } else if (!v.fixedTitle.isEmpty()) {
    VZSetPageTitleOf(this, v.fixedTitle);
  }
  if (!_tableView) return;
  _tableView->setFrame(QRectF(QPointF(0, 0), frame().size()));
  _tableView->setContentOffset(QPointF(0, 0), false);
  if (VZListNeedsRequest(!_database.isEmpty(), _refreshTime, QDateTime::currentDateTime())) {
    _pageTurner->setRequestNow(true, true);
    _tableView->setContentOffset(QPointF(0, -kTurnerPull), true);
  }
  _tableView->reloadData();
}

void ContentListBase::willDisappear() {
  ++m_nGeneration;
  _pageTurner->stopRequestingState();
  _database.clear();
  if (_tableView) _tableView->reloadData();
  _turnerView.reset();
  resetFrame(false, false);
  setTableTouches(true);
  CompView::willDisappear();
}

bool ContentListBase::dragToEndShouldRequest(VZView* strip, bool up) {
  if (strip) {
    _turnerView.reset(strip);
    VZAddSubview(this, strip);
  }
  resetFrame(true, up);
  m_paging.pull(up, static_cast<int>(_database.size()));
  setTableTouches(false);
  listRequestData();
  return true;
}

void ContentListBase::listRequestData() {
  const int page = m_paging.request();
  const std::optional<QString> url = pageUrl(page);
  if (!url) {
    // Nothing can be asked (no address configured): the request display ends.
    Fun_Vz_Trace_ToFile("broker content: page %d has no address to ask", getPageId());
    reloadData(_database);
    return;
  }
  const int generation = ++m_nGeneration;
  QPointer<ContentListBase> self(this);
  m_http->get(*url, [self, generation](const std::optional<QByteArray>& body) {
    if (self && generation == self->m_nGeneration) self->takeAnswer(body);
  });
}

void ContentListBase::takeAnswer(const std::optional<QByteArray>& body) {
  const std::optional<QVariantList> rows =
      body ? VZParseContentRows(*body, variant().resultRows) : std::nullopt;
  if (body && !rows) {
    Fun_Vz_Trace_ToFile("broker content: a list answer of page %d does not parse", getPageId());
    takeUnparsable();
  }
  // A failed or unreadable answer keeps the rows but ends the request display.
  reloadData(rows ? *rows : _database);
}

void ContentListBase::reloadData(const QVariantList& rows) {
  willReplaceRows();
  _database = rows;
  if (_turnerView && _turnerView->parentWidget() == this) _turnerView->setParent(nullptr);
  _turnerView.reset();
  resetFrame(false, false);
  _pageTurner->stopRequestingState();
  _refreshTime = QDateTime::currentDateTime();
  _pageTurner->setTurnAbleUp(true, true, QStringLiteral("上一页"), QStringLiteral("下一页"));
  setTableTouches(true);
  if (!_tableView) return;
  if (_tableView->contentOffset().y() < 0) _tableView->setContentOffset(QPointF(0, 0));
  _tableView->reloadData();
}

void ContentListBase::resetFrame(bool show, bool up) {
  if (!_tableView) return;
  const QRectF r(QPointF(0, 0), frame().size());
  VZView* strip = _turnerView.get();
  if (!show || !strip) {
    VZViewAnimation::beginAnimations(QStringLiteral("contentListBack"));
    VZViewAnimation::setAnimationDuration(kFrameBackSeconds);
    VZSetFrame(_tableView, r);
    VZViewAnimation::commitAnimations();
    return;
  }
  const double h = strip->frame().height();
  if (up) {
    strip->setFrame(QRectF(0, 0, strip->frame().width(), h));
    _tableView->setFrame(QRectF(0, h, r.width(), r.height() - h));
  } else {
    strip->setFrame(QRectF(0, r.bottom() - h, strip->frame().width(), h));
    _tableView->setFrame(QRectF(0, 0, r.width(), r.height() - h));
  }
}

void ContentListBase::setTableTouches(bool on) {
  if (!_tableView) return;
  _tableView->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
  _tableView->setBounces(on);
}

void ContentListBase::scrollViewWillBeginDragging(VZScrollView* view) {
  _pageTurner->dragBegin(view);
}

void ContentListBase::scrollViewDidEndDragging(VZScrollView* view, bool) {
  _pageTurner->dragEnd(view);
}

void ContentListBase::scrollViewDidScroll(VZScrollView* view) {
  if (m_paging.current() == 0 && view->contentOffset().y() < 0) {
    const QString age = _refreshTime.isValid() ? VZAgeText(_refreshTime, QDateTime::currentDateTime())
                                               : QString::fromUtf8(kVZUnknownAgeText);
    _pageTurner->setTurnAbleUp(true, true, QString::fromUtf8(kVZLastRefreshAgeNotice).arg(age),
                               QStringLiteral("下一页"));
  }
  _pageTurner->detectedDidScrolling(view);
}

int ContentListBase::numberOfRowsInSection(VZTableView*, int section) {
  return section == 0 ? static_cast<int>(_database.size()) : 0;
}

VZTableViewCell* ContentListBase::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  const int row = indexPath.row;
  const QVariantMap entry = row >= 0 && row < _database.size() ? _database.at(row).toMap() : QVariantMap();
  VZTableViewCell* cell = makeCell(table, entry);
  cell->setAccessoryType(VZTableViewCellAccessory::DisclosureIndicator);
  return cell;
}

void ContentListBase::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  const int row = indexPath.row;
  if (row < 0 || row >= _database.size()) return;
  QVariantMap params = _database.at(row).toMap();
  // The picture stays with the list; the page parameters carry texts.
  params.remove(QStringLiteral("image"));
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(variant().bodyPage, params);
}

// ---- ProductList

std::optional<QString> ProductList::pageUrl(int page) const {
  return VZProductListUrl(getPageId(), VZContentAddress(kVZContentSiteKey),
                          VZContentAddress(kVZContentServerKey), VZContentString(kVZProtectionListStringId),
                          categoryKey(), page);
}

VZTableViewCell* ProductList::makeCell(VZTableView* table, const QVariantMap& row) {
  const QString id = QString::fromLatin1(kProductCellId);
  auto* cell = qobject_cast<ProductListTableCell*>(table->dequeueReusableCellWithIdentifier(id));
  if (!cell) cell = CellFromNib<ProductListTableCell>(kProductCellNib);
  if (!cell) cell = new ProductListTableCell();
  cell->setReuseIdentifier(id);
  const VZListVariant v = variant();
  if (cell->productListCellTitle) cell->productListCellTitle->setText(row.value(v.titleKey).toString());
  if (cell->productListCellTime) cell->productListCellTime->setText(row.value(v.timeKey).toString());
  return cell;
}

// ---- VideoList

VideoList::VideoList(VZNibDecoding decoding, QWidget* parent) : ContentListBase(decoding, parent) {
  QPointer<VideoList> self(this);
  m_pictures = new VZPictureQueue(
      [self](const QString& url, const QImage& image) {
        if (self) self->updateImage(url, image);
      },
      this);
}

std::optional<QString> VideoList::pageUrl(int page) const {
  return VZVideoListUrl(VZContentAddress(kVZContentSiteKey), categoryKey(), page);
}

void VideoList::takeUnparsable() {
  _database.clear();
}

void VideoList::willReplaceRows() {
  m_pictures->cleanPictureUrls();
}

void VideoList::updateImage(const QString& url, const QImage& image) {
  for (QVariant& entry : _database) {
    QVariantMap row = entry.toMap();
    if (row.contains(QStringLiteral("image")) || row.value("pictureName").toString() != url) continue;
    row.insert(QStringLiteral("image"), image);
    entry = row;
    break;
  }
  if (_tableView) _tableView->reloadData();
}

VZTableViewCell* VideoList::makeCell(VZTableView* table, const QVariantMap& row) {
  const QString id = QString::fromLatin1(kVideoCellId);
  auto* cell = qobject_cast<VideoListTableCell*>(table->dequeueReusableCellWithIdentifier(id));
  if (!cell) cell = CellFromNib<VideoListTableCell>(kVideoCellNib);
  if (!cell) cell = new VideoListTableCell();
  cell->setReuseIdentifier(id);
  if (cell->videoListCellTile) cell->videoListCellTile->setText(row.value("videoName").toString());
  if (cell->videoListTime) cell->videoListTime->setText(row.value("publishTime").toString());
  QImage picture = row.value("image").value<QImage>();
  const QString url = row.value("pictureName").toString();
  if (picture.isNull() && !url.isEmpty()) {
    picture = QX_Middle_Public_Proxy::ReadZixunImage(url);
    if (picture.isNull()) m_pictures->setPictureUrl(url);
  }
  if (cell->videoListImage) cell->videoListImage->setImage(VZImage(picture));
  return cell;
}
