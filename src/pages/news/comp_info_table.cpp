#include "pages/news/comp_info_table.h"

#include <QUrl>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "app/web_wiring.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_trace.h"
#include "pages/news/news_f10_rules.h"
#include "pages/news/news_list_rules.h"
#include "platform/ui/activity_indicator.h"
#include "ui/frame_work.h"

// ---- TableCellCompInfo

TableCellCompInfo::TableCellCompInfo(QWidget* parent) : VZTableViewCell(parent) {}

void TableCellCompInfo::awakeFromNib(const VZNib& nib) {
  if (!zixunTitle) zixunTitle = nib.Find<QLabel>("zixunTitle");
  if (!zixunTime) zixunTime = nib.Find<QLabel>("zixunTime");
}

// ---- CompInfoTableView

CompInfoTableView::CompInfoTableView(QWidget* parent) : CompViewExForNewsBack(parent) {
  _strPreUrl = VZUrlTableText(kVZF10UrlKey).value_or(QString());
}

CompInfoTableView::CompInfoTableView(VZNibDecoding decoding, QWidget* parent)
    : CompViewExForNewsBack(decoding, parent) {
  _strPreUrl = VZUrlTableText(kVZF10UrlKey).value_or(QString());
}

CompInfoTableView::~CompInfoTableView() {
  VZStatusBar::setNetworkActivityIndicatorVisible(false);
  VZReleaseListTable(_pTableView);
}

void CompInfoTableView::awakeFromNib(const VZNib& nib) {
  if (!_pTableView) setTableView(nib.Find<VZTableView>("pTableView"));
}

void CompInfoTableView::setTableView(VZTableView* table) {
  _pTableView = table;
  VZServeListTable(table, this, this);
}

void CompInfoTableView::onFinishInflate() {
  if (!_pTableView) setTableView(findChild<VZTableView*>());
  _isNotReload = true;
  if (!_activityIndicatorView) {
    _activityIndicatorView = new VZActivityIndicator(this);
    _activityIndicatorView->hide();
  }
  placeIndicator();
}

void CompInfoTableView::resizeEvent(QResizeEvent* event) {
  CompViewExForNewsBack::resizeEvent(event);
  placeIndicator();
}

void CompInfoTableView::placeIndicator() {
  if (!_activityIndicatorView) return;
  _activityIndicatorView->setFrame(
      VZSpinnerFrame(frame().width(), frame().height(), QX_UI_Public_Proxy::GetPagesOrientation()));
}

void CompInfoTableView::willAppear() {
  CompViewExForNewsBack::willAppear();
  if (!_bReload) return;
  if (!_isNotReload) {
    // Back from an item's page: the list stays until the refreshed one arrives.
    _isNotReload = true;
    return;
  }
  removeXmlData();
  reloadData();
}

void CompInfoTableView::didAppear() {
  CompViewExForNewsBack::didAppear();
  _bHasLeftCurPage = false;
  setCurTitle();
  requestData(true);
}

void CompInfoTableView::didDisappear() {
  _bHasLeftCurPage = true;
  // A load still running belongs to the visit that ended.
  ++m_loads.generation;
  stopIndicatorAnnimation();
  if (!_bReload) {
    _bReload = true;
    return;
  }
  removeXmlData();
  reloadData();
}

void CompInfoTableView::setCurTitle() {
  if (_pageData) {
    _stockName = QString::fromUtf8(kVZF10Title);
    QX_UI_Public_Proxy::SetCurTitle(_stockName, QString());
  } else if (_stockName.isEmpty()) {
    _stockName = QX_Setting_Vars_Proxy::GetStockCode();
  }
}

void CompInfoTableView::removeXmlData() {
  _strArray.clear();
}

void CompInfoTableView::reloadData() {
  stopIndicatorAnnimation();
  if (!_pTableView) return;
  _pTableView->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  _pTableView->reloadData();
}

void CompInfoTableView::startIndicatorAnnimation() {
  if (!_activityIndicatorView || _activityIndicatorView->isAnimating()) return;
  _activityIndicatorView->show();
  _activityIndicatorView->raise();
  _activityIndicatorView->startAnimating();
  VZStatusBar::setNetworkActivityIndicatorVisible(true);
}

void CompInfoTableView::stopIndicatorAnnimation() {
  VZStatusBar::setNetworkActivityIndicatorVisible(false);
  if (!_activityIndicatorView) return;
  _activityIndicatorView->stopAnimating();
  _activityIndicatorView->hide();
}

// ---- Loading

void CompInfoTableView::sendVisit(const QString& id) {
  const QString address = VZVisitAddress(VZStatisticsServer(), id);
  if (!address.isEmpty()) QX_Middle_Public_Proxy::StatisticsOfVisits(QUrl(address));
}

void CompInfoTableView::getRequestUrl() {
  if (std::optional<QString> url = VZF10ListUrl(_strPreUrl, getStockCode())) _strUrl = *url;
}

void CompInfoTableView::requestData(bool) {
  sendVisit(QString::fromLatin1(kVZF10AllVisitId));
  getRequestUrl();
  if (_strUrl.isEmpty()) return;
  startIndicatorAnnimation();
  const VZListSource source = VZListSourceOf(_strUrl, kVZF10FreshSeconds);
  if (source.usable)
    startLoad(source.cached);
  else
    stopIndicatorAnnimation();
}

void CompInfoTableView::startLoad(const std::optional<QByteArray>& cached) {
  if (!m_loads.start<VZF10Document>(
          this, _strUrl, cached, VZThreadKind_PraseXml,
          [](const QByteArray& xml) { return VZReadF10Feed(xml); }, &CompInfoTableView::takeLoad))
    stopIndicatorAnnimation();
}

void CompInfoTableView::takeLoad(const VZListLoad<VZF10Document>& load) {
  if (!m_loads.isCurrent(load, _strUrl)) return;
  if (load.end != VZNewsDocumentEnd::Read) {
    // Every end of the current load stops the spinner; the list keeps what it showed.
    if (load.end == VZNewsDocumentEnd::Failed)
      Fun_Vz_Trace_ToFile("F10 index: the document of %s could not be read", load.url.toUtf8().constData());
    stopIndicatorAnnimation();
    return;
  }
  _strArray = load.document.sections;
  reloadData();
}

// ---- Table

int CompInfoTableView::numberOfSectionsInTableView(VZTableView*) {
  return static_cast<int>(_strArray.size());
}

int CompInfoTableView::numberOfRowsInSection(VZTableView*, int section) {
  if (section < 0 || section >= static_cast<int>(_strArray.size())) return 0;
  return static_cast<int>(_strArray[static_cast<size_t>(section)].items.size());
}

QString CompInfoTableView::titleForHeaderInSection(VZTableView*, int section) {
  if (section < 0 || section >= static_cast<int>(_strArray.size())) return QString::fromLatin1(kVZFeedNoText);
  return _strArray[static_cast<size_t>(section)].title;
}

VZTableViewCell* CompInfoTableView::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  auto* cell = VZReusableNibCell<TableCellCompInfo>(table, kVZF10CellNib);
  if (indexPath.row < numberOfRowsInSection(table, indexPath.section)) {
    const VZF10Item& item =
        _strArray[static_cast<size_t>(indexPath.section)].items[static_cast<size_t>(indexPath.row)];
    if (cell->zixunTitle) cell->zixunTitle->setText(item.fields.value(0));
    if (cell->zixunTime) cell->zixunTime->setText(QString::fromUtf8(kVZUpdatePrefix) + item.fields.value(2));
  }
  return cell;
}

void CompInfoTableView::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(table, indexPath.section)) return;
  const VZF10Item& item =
      _strArray[static_cast<size_t>(indexPath.section)].items[static_cast<size_t>(indexPath.row)];
  const QString url = item.fields.value(3);
  const QString code = getStockCode();
  _isNotReload = false;
  _bReload = false;
  QVariantMap params{{QString::fromLatin1(kVZLastLinkMarker), url},
                     {"isReload", QString::fromLatin1(kVZReloadMark)},
                     {"stockCode", code}};
  if (!_stockName.isEmpty()) params.insert(QStringLiteral("title"), item.fields.value(0));
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(VZF10PageOfType(item.fields.value(1)), params);
  if (std::optional<QString> id = VZF10ItemVisitId(url, code)) sendVisit(*id);
}
