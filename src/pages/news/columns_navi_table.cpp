#include "pages/news/columns_navi_table.h"

#include "app/app_frame.h"
#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "kit/vz_trace.h"
#include "pages/news/news_f10_rules.h"
#include "pages/news/news_list_rules.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "services/collect_user_behavior.h"

namespace {
constexpr char kCellBackground[] = "list_cell_bg.png";
constexpr int kBackgroundTopCap = 10;
}  // namespace

ColumnsNaviTableView::ColumnsNaviTableView(QWidget* parent) : CompView(parent) {
  _strPreUrl = VZUrlTableText(kVZColumnsUrlKey).value_or(QString());
}

ColumnsNaviTableView::ColumnsNaviTableView(VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent) {
  _strPreUrl = VZUrlTableText(kVZColumnsUrlKey).value_or(QString());
}

ColumnsNaviTableView::~ColumnsNaviTableView() {
  VZReleaseListTable(_pTableView);
}

void ColumnsNaviTableView::awakeFromNib(const VZNib& nib) {
  if (!_pTableView) setTableView(nib.Find<VZTableView>("pTableView"));
}

void ColumnsNaviTableView::setTableView(VZTableView* table) {
  _pTableView = table;
  VZServeListTable(table, this, this);
}

void ColumnsNaviTableView::onFinishInflate() {
  if (!_pTableView) setTableView(findChild<VZTableView*>());
}

void ColumnsNaviTableView::didAppear() {
  CompView::didAppear();
  requestData(true);
}

void ColumnsNaviTableView::didDisappear() {
  ++m_loads.generation;
  setParentViewWaitViewActivity(false);
  if (!_bReload) {
    _bReload = true;
    return;
  }
  _strArray.clear();
  reloadData();
}

void ColumnsNaviTableView::reloadData() {
  setParentViewWaitViewActivity(false);
  if (!_pTableView) return;
  _pTableView->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  _pTableView->reloadData();
}

void ColumnsNaviTableView::requestData(bool) {
  _strUrl = _strPreUrl;
  if (_strUrl.isEmpty()) return;
  setParentViewWaitViewActivity(true);
  const VZListSource source = VZListSourceOf(_strUrl, kVZF10FreshSeconds);
  if (source.usable)
    startLoad(source.cached);
  else
    reloadData();
}

void ColumnsNaviTableView::startLoad(const std::optional<QByteArray>& cached) {
  if (!m_loads.start<VZColumnDocument>(
          this, _strUrl, cached, VZThreadKind_RequestXmlUrl,
          [](const QByteArray& xml) { return VZReadColumnFeed(xml); }, &ColumnsNaviTableView::takeLoad))
    reloadData();
}

void ColumnsNaviTableView::takeLoad(const VZListLoad<VZColumnDocument>& load) {
  if (!m_loads.isCurrent(load, _strUrl)) return;
  // A document that met a reading error shows the rows read before it (it is not cached); a failed
  // download or an empty body leaves the rows as they were.
  if (load.read) {
    if (!load.document.complete)
      Fun_Vz_Trace_ToFile("column list: the document of %s could not be read", load.url.toUtf8().constData());
    _strArray = load.document.rows;
  }
  reloadData();
}

int ColumnsNaviTableView::numberOfRowsInSection(VZTableView*, int) {
  return static_cast<int>(_strArray.size());
}

double ColumnsNaviTableView::heightForRowAtIndexPath(VZTableView* table, const VZIndexPath&) {
  return table && table->rowHeight() > 0 ? table->rowHeight() : kVZColumnsRowHeight;
}

VZTableViewCell* ColumnsNaviTableView::cellForRowAtIndexPath(VZTableView* table,
                                                             const VZIndexPath& indexPath) {
  VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(QString::fromLatin1(kVZColumnsCellId));
  if (!cell) {
    cell = new VZTableViewCell(VZTableViewCellStyle::Default, QString::fromLatin1(kVZColumnsCellId));
    cell->setAccessoryType(VZTableViewCellAccessory::DisclosureIndicator);
    auto* background = new VZImageView(cell);
    background->setFrame(QRectF(0, 0, 320, kVZColumnsRowHeight));
    background->setImage(
        UIImagePlus::imageNamed(QString::fromLatin1(kCellBackground)).stretchableImage(0, kBackgroundTopCap));
    background->lower();
    if (cell->textLabel()) cell->textLabel()->setStyleSheet(QStringLiteral("background: transparent;"));
  }
  const int row = indexPath.row;
  if (row >= 0 && row < static_cast<int>(_strArray.size()) && cell->textLabel()) {
    const VZColumnRow& column = _strArray[static_cast<size_t>(row)];
    cell->textLabel()->setText(VZColumnRowText(column.fields.value(0), column.fields.value(1)));
  }
  return cell;
}

void ColumnsNaviTableView::recordTap(const QString& columnId) {
  CVZAppFrame* frame = VZGetAppFrame();
  CCollectUserBehavior* usage = frame ? frame->GetCollectUserBehavior() : nullptr;
  if (!usage || usage->GetOnOff() != 1) return;
  usage->ClearObject();
  usage->SetActionTime();
  // Each segment goes in front of the path: the record reads "columnId.<id>".
  usage->AddSubActionObj(columnId.toUtf8().constData());
  usage->AddSubActionObj(kVZColumnsUsageSegment);
  usage->SetActionType(BehaviorType_Tap);
  usage->AddUserBehavior();
  usage->ReSetData();
}

void ColumnsNaviTableView::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  const int row = indexPath.row;
  if (row < 0 || row >= static_cast<int>(_strArray.size())) return;
  const VZColumnRow column = _strArray[static_cast<size_t>(row)];
  recordTap(column.fields.value(3));
  _bReload = false;
  const QVariantMap params{{QString::fromLatin1(kVZLastLinkMarker), column.fields.value(2)},
                           {"title", column.fields.value(0)},
                           {"reloadData", QStringLiteral("1")}};
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageNewsColumn, params);
}
