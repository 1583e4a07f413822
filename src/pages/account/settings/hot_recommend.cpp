/*
 * Shows recommended apps in a table and asks for further pages as its end is reached.
 * onFinishInflate creates the list object, didAppear chooses between a new request for page 1 and
 * the stored file, and requestPage notes the page in m_nPendingPage before fetching. The answer
 * returns through setArrayValue, which uses that number to choose between replacing and appending,
 * then saves and reloads. Building the last row in cellForRowAtIndexPath starts the next page
 * while _bAllowRequest holds, which closes the loop.
 */
#include "pages/account/settings/hot_recommend.h"

#include "app/public_proxy.h"
#include "pages/account/settings/recommend_list.h"
#include "pages/account/settings/settings_rules.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "ui/frame_work.h"
#include "ui/tab_controllers.h"
#include "ui/tab_frame.h"
#include "ui/tooles.h"

namespace {

const QColor kDetailColour(130, 130, 130);

}  // namespace

void HotRecommendCell::awakeFromNib(const VZNib& nib) {
  _imageView = nib.Find<VZImageView>(QStringLiteral("imageView"));
  _backgroundImageView = nib.Find<VZImageView>(QStringLiteral("backgroundImageView"));
  _titleLabel = nib.Find<QLabel>(QStringLiteral("titleLabel"));
  _detailLabel = nib.Find<QLabel>(QStringLiteral("detailLabel"));
}

void HotRecommendCell::setImage(const QVariant& image) {
  if (!_imageView) return;
  // Anything that does not convert to an image becomes a null QImage, which clears what a reused
  // cell showed before.
  const QImage picture = image.canConvert<QImage>() ? image.value<QImage>() : QImage();
  _imageView->setImage(VZImage(picture));
  if (!picture.isNull() && _backgroundImageView) VZSetHidden(_backgroundImageView, true);
}

HotRecommendView::~HotRecommendView() {
  if (_tableView) {
    _tableView->setDataSource(nullptr);
    _tableView->setDelegate(nullptr);
  }
  // The JSON worker is shared: an answer that comes after the page went is dropped by the list.
}

void HotRecommendView::awakeFromNib(const VZNib& nib) {
  _tableView = nib.Find<VZTableView>(QStringLiteral("tableView"));
  if (_tableView) {
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
  }
}

void HotRecommendView::onFinishInflate() {
  _bAllowRequest = false;
  _startIndex = 1;
  // A repeated call resets the paging fields above but keeps the existing list and its entries.
  if (m_pList) return;
  m_pList = new VZRecommendList(QString::fromLatin1(kVZRecommendOtherFile),
                                QString::fromLatin1(kVZRecommendOtherTimeKey), this);
  // Both callbacks capture this without a guard. They rely on the list being a child of this view,
  // so that it is not left behind when the view is deleted.
  m_pList->setAnswered([this](const std::optional<QVariantList>& list) { setArrayValue(list); });
  m_pList->setPictureArrived([this] {
    if (_tableView) _tableView->reloadData();
  });
}

void HotRecommendView::willAppear() {
  CompView::willAppear();
  if (QXUITabFm* frame = VZTabFrame()) {
    if (NavigationControllEx* stack = frame->getCurStackController())
      stack->setNavigationBarHidden(false, false);
  }
  if (_tableView) _tableView->setContentOffset(QPointF(0, 0), false);
}

void HotRecommendView::didAppear() {
  CompView::didAppear();
  if (!m_pList) return;
  // The network test comes before markAsked: offline, no time is stored, and the next appearance
  // can try again.
  if (m_pList->isDue() && QX_Middle_Public_Proxy::IsHasNetWork()) {
    _bAllowRequest = true;
    // The time is stored when asking, not when the answer comes, so a failed request also has to
    // wait out the interval.
    m_pList->markAsked();
    // The shown rows stay until page 1 arrives; a page asked for the old list is dropped.
    m_nPendingPage = 0;
    requestPage(1);
    return;
  }
  // When nothing is asked, the file's entries are shown. On a fresh view _bAllowRequest is still
  // false here, so these rows do not trigger further pages.
  m_pList->loadFromFile();
  if (_tableView) _tableView->reloadData();
}

// Needs m_pList; both callers test it first. The answer carries no page number, so m_nPendingPage
// is the one record of what was asked and is set before the fetch.
void HotRecommendView::requestPage(int page) {
  _startIndex = page;
  m_nPendingPage = page;
  m_pList->fetch(VZRecommendOtherUrl(VZRecommendList::BaseAddress(), page));
}

void HotRecommendView::addRecommend() {
  // The last row can be built many times by scrolling and reloading; the pending number turns
  // those calls into a single request.
  if (!m_pList || m_nPendingPage != 0) return;
  requestPage(VZNextRecommendPage(static_cast<int>(m_pList->entries().size())));
}

void HotRecommendView::setArrayValue(const std::optional<QVariantList>& list) {
  const int page = m_nPendingPage;
  // Reset before the early return, so a failed answer does not block later requests.
  m_nPendingPage = 0;
  if (!list || !m_pList || page == 0) return;
  // The old rows go when the new page 1 is really here; a failure leaves them in place.
  if (page == 1) m_pList->entries().clear();
  m_pList->entries().append(*list);
  // A page that is not full is the last one. With exactly 40 entries, page 3 is still asked, comes
  // back empty and ends the paging. The flag has to change before the reload below, which builds
  // the last row again.
  if (list->size() < kVZRecommendPageSize) _bAllowRequest = false;
  m_pList->saveToFile();
  if (_tableView) _tableView->reloadData();
}

int HotRecommendView::numberOfRowsInSection(VZTableView*, int) {
  return m_pList ? static_cast<int>(m_pList->entries().size()) : 0;
}

VZTableViewCell* HotRecommendView::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  HotRecommendCell* cell = VZReusableNibCell<HotRecommendCell>(table, kVZHotRecommendCellNib);
  const int size = numberOfRowsInSection(table, 0);
  // The table still gets a cell for a row outside the list, just without content from an entry.
  if (indexPath.row < 0 || indexPath.row >= size) return cell;
  const QVariantMap entry = m_pList->entries()[indexPath.row].toMap();
  if (cell->titleLabel()) cell->titleLabel()->setText(entry.value(QStringLiteral("title")).toString());
  if (QLabel* detail = cell->detailLabel()) {
    detail->setText(entry.value(QStringLiteral("productuseintroduction")).toString());
    QPalette palette = detail->palette();
    // QLabel paints its text with the WindowText role; palette() returns a const reference, so a
    // copy is changed and set back.
    palette.setColor(QPalette::WindowText, kDetailColour);
    detail->setPalette(palette);
  }
  const bool hasUrl = !entry.value(QLatin1String(kVZRecommendImageUrlKey)).toString().isEmpty();
  const bool hasOwn = entry.contains(QLatin1String(kVZRecommendImageKey));
  // An entry with its own picture, or with no address, needs no lookup. The others go through
  // pictureOf, which may queue a download.
  if (hasOwn || !hasUrl) {
    cell->setImage(hasOwn ? entry.value(QLatin1String(kVZRecommendImageKey)) : QVariant());
  } else {
    const QImage picture = m_pList->pictureOf(entry);
    if (!picture.isNull()) {
      cell->setImage(picture);
    } else {
      // While its picture waits the row shows the placeholder, not an earlier row's picture.
      cell->setImage(QVariant());
      // setImage can hide the placeholder but does not bring it back, so a reused cell needs this
      // line.
      if (cell->backgroundImageView()) VZSetHidden(cell->backgroundImageView(), false);
    }
  }
  cell->setAccessoryType(VZTableViewCellAccessory::DisclosureIndicator);
  // With 20 rows this fires at row 19. Asking while a cell is being built works because fetch
  // delivers its answer through the event loop, so no reload happens inside this call.
  if (indexPath.row == size - 1 && _bAllowRequest) addRecommend();
  return cell;
}

void HotRecommendView::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  const int size = numberOfRowsInSection(table, 0);
  if (indexPath.row >= 0 && indexPath.row < size) {
    const QVariantMap entry = m_pList->entries()[indexPath.row].toMap();
    if (entry.contains(QStringLiteral("url"))) tooles::OpenUrl(entry.value(QStringLiteral("url")).toString());
  }
  // Runs for rows without an address too, so the highlight does not stay on.
  table->deselectRowAtIndexPath(indexPath, false);
}
