/*
 * Shows one XML notice list in a table and opens a reader on the row tapped. Each appearance
 * passes from didAppear through requestData to startLoad, which has the bytes parsed and hands the
 * document to takeLoad. That method fills the rows, name and update time that the table callbacks
 * read, then reloads the table. The reload flag decides whether rows survive a visit: it starts
 * set, is cleared when a notice is opened, and is set again by the "isReload" key in the page
 * data.
 */
#include "pages/news/comp_notice_table.h"

#include <QDateTime>
#include <QPainter>

#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_trace.h"
#include "pages/news/news_f10_rules.h"
#include "pages/news/news_list_rules.h"
#include "platform/ui/image_plus.h"
#include "ui/frame_work.h"
#include "ui/look.h"

namespace {

constexpr char kIsReloadKey[] = "isReload";
constexpr char kTitleKey[] = "title";

// The section header: the pattern picture tiled under the list's name and its update time.
class NoticeHeader : public QWidget {
 public:
  NoticeHeader(const QString& name, const QString& upTime) {
    m_pattern = UIImagePlus::imageNamed(QString::fromLatin1(kVZNoticeHeaderPicture)).image();
    auto* left = MakeLabel(name, true, 18, Qt::AlignLeft | Qt::AlignVCenter);
    // The label is 44 high from y -2, so its middle lies at 20, the middle of the 40 high header.
    // The two labels meet at x 160 and leave 10 free at either side of the 320 width.
    left->setGeometry(10, -2, 150, 44);
    // An empty update time shows as one blank.
    auto* right = MakeLabel(
        QString::fromUtf8(kVZNoticeUpdateFormat).arg(upTime.isEmpty() ? QStringLiteral(" ") : upTime), false,
        14, Qt::AlignRight | Qt::AlignVCenter);
    right->setGeometry(160, -2, 150, 44);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Without the picture there is nothing to tile, so the header falls back to a plain colour.
    if (m_pattern.isNull())
      painter.fillRect(rect(), kVZPressedRowGround);
    else
      painter.fillRect(rect(), QBrush(m_pattern));
  }

 private:
  QLabel* MakeLabel(const QString& text, bool bold, int size, Qt::Alignment alignment) {
    auto* label = new QLabel(text, this);
    QFont font = label->font();
    font.setPixelSize(size);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(alignment);
    label->setStyleSheet(QStringLiteral("background: transparent; color: black;"));
    return label;
  }
  QImage m_pattern;
};

}  // namespace

// ---- TableCellCompNotice

TableCellCompNotice::TableCellCompNotice(QWidget* parent) : VZTableViewCell(parent) {}

void TableCellCompNotice::awakeFromNib(const VZNib& nib) {
  // Looked up only while the pointer is empty, so a label set earlier stays.
  if (!gonggaoTitle) gonggaoTitle = nib.Find<QLabel>("gonggaoTitle");
  if (!gonggaoTime) gonggaoTime = nib.Find<QLabel>("gonggaoTime");
}

// ---- CompNoticeTableView

CompNoticeTableView::CompNoticeTableView(QWidget* parent) : CompView(parent) {}

CompNoticeTableView::CompNoticeTableView(VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent) {}

CompNoticeTableView::~CompNoticeTableView() {
  // Pairs with VZServeListTable in setTableView, which gave the table this object as both of its
  // helpers.
  VZReleaseListTable(_pTableView);
}

void CompNoticeTableView::awakeFromNib(const VZNib& nib) {
  if (!_pTableView) setTableView(nib.Find<VZTableView>("pTableView"));
}

void CompNoticeTableView::setTableView(VZTableView* table) {
  _pTableView = table;
  VZServeListTable(table, this, this);
}

void CompNoticeTableView::onFinishInflate() {
  // Falls back to the first table among the children when the nib lookup by name has set none.
  if (!_pTableView) setTableView(findChild<VZTableView*>());
  if (!_pNaviBtn) _pNaviBtn = std::make_unique<VZF10BackButton>(this);
}

void CompNoticeTableView::willAppear() {
  CompView::willAppear();
  // Only the presence of the key counts; its value is not looked at. Without the key the flag
  // keeps what the last visit left.
  if (_pageData && _pageData->contains(QString::fromLatin1(kIsReloadKey))) _bReload = true;
}

void CompNoticeTableView::didAppear() {
  CompView::didAppear();
  if (_pNaviBtn) _pNaviBtn->show();
  // With the flag set, the old rows go before the new load starts, so a slow load shows no list of
  // an earlier visit. With it clear, coming back from the reader keeps the rows on screen until
  // takeLoad replaces them.
  if (_bReload) {
    _strArray.clear();
    if (_pTableView) _pTableView->reloadData();
  }
  // setCurTitle reads the page data without a check of its own.
  if (_pageData) setCurTitle();
  _bHasLeftCurPage = false;
  requestData(true);
}

void CompNoticeTableView::didDisappear() {
  setParentViewWaitViewActivity(false);
  _bHasLeftCurPage = true;
  // A load still running belongs to the visit that ended.
  ++m_loads.generation;
  // Opening a notice has cleared the flag by now, so this empties the list only when the page is
  // left in another way with the flag still set.
  if (_bReload) stopAffairs();
  // If the key stayed, willAppear would set the flag again on the way back from the reader and the
  // kept rows would be cleared.
  if (_pageData) _pageData->remove(QString::fromLatin1(kIsReloadKey));
}

void CompNoticeTableView::stopAffairs() {
  _strArray.clear();
  _name.clear();
  _upTime.clear();
  if (_pTableView) _pTableView->reloadData();
}

void CompNoticeTableView::setCurTitle() {
  const QString title = _pageData->value(QString::fromLatin1(kTitleKey)).toString();
  // The plain title is set first, from the page data or else the stock code. The two-line view
  // then takes its place only if the stock has a known name, so an unknown stock still gets a
  // title.
  if (_pageData->contains(QString::fromLatin1(kTitleKey))) {
    QX_UI_Public_Proxy::SetCurNaviTitleView(nullptr);
    QX_UI_Public_Proxy::SetCurTitle(title, QString());
  } else if (const QString code = QX_Setting_Vars_Proxy::GetStockCode(); !code.isEmpty()) {
    QX_UI_Public_Proxy::SetCurTitle(code, QString());
  }
  if (QWidget* view = VZMakeStockTitleView(getStockCode())) {
    // The pointer reads null once the old view has been destroyed elsewhere, and the delete then
    // does nothing.
    delete m_titleView.data();
    m_titleView = view;
    QX_UI_Public_Proxy::SetCurNaviTitleView(view);
  }
}

// ---- Loading

void CompNoticeTableView::getRequestUrl() {
  const QString key = QString::fromLatin1(kVZLastLinkMarker);
  if (!_pageData || !_pageData->contains(key)) {
    Fun_Vz_Trace_ToFile("notice list: opened without %s", kVZLastLinkMarker);
    VZAssert(false);
    // An address left from an earlier visit would otherwise be loaded again; the empty one makes
    // requestData stop.
    _strUrl.clear();
    return;
  }
  _strUrl = _pageData->value(key).toString();
}

void CompNoticeTableView::requestData(bool) {
  getRequestUrl();
  if (_strUrl.isEmpty()) return;
  // The waiting starts before it is known whether a load will run, so each path that starts none
  // has to end it here or in startLoad; a started one ends it in takeLoad or when the page
  // disappears.
  setParentViewWaitViewActivity(true);
  const VZListSource source = VZListSourceOf(_strUrl, kVZF10FreshSeconds);
  if (source.usable)
    startLoad(source.cached);
  else
    setParentViewWaitViewActivity(false);
}

void CompNoticeTableView::startLoad(const std::optional<QByteArray>& cached) {
  // The clock is read inside the parsing function, so the ages of the notices count from the
  // moment of parsing and not from the request. A refused start never reaches takeLoad, hence the
  // stop below.
  if (!m_loads.start<VZNoticeDocument>(
          this, _strUrl, cached, VZThreadKind_PraseXml,
          [](const QByteArray& xml) { return VZReadNoticeFeed(xml, QDateTime::currentDateTime()); },
          &CompNoticeTableView::takeLoad))
    setParentViewWaitViewActivity(false);
}

void CompNoticeTableView::takeLoad(const VZListLoad<VZNoticeDocument>& load) {
  // This must come before the waiting is touched: an outdated load would otherwise end the spinner
  // of the newer one.
  if (!m_loads.isCurrent(load, _strUrl)) return;
  // Every end of the current load stops the waiting.
  setParentViewWaitViewActivity(false);
  // An unreadable time is only reported; its row is kept and still shown.
  for (const QString& time : load.document.unreadableTimes) {
    Fun_Vz_Trace_ToFile("notice list: the time %s is no date", time.toUtf8().constData());
    VZAssert(false);
  }
  // Any end but Read leaves the present rows, name and time as they are, so a failed refresh does
  // not empty a list on screen.
  if (load.end != VZNewsDocumentEnd::Read) {
    if (load.end == VZNewsDocumentEnd::Failed)
      Fun_Vz_Trace_ToFile("notice list: the document of %s could not be read", load.url.toUtf8().constData());
    return;
  }
  // Rows, name and update time of one document arrive together.
  _strArray = load.document.rows;
  _name = load.document.name;
  _upTime = load.document.upTime;
  if (_pTableView) _pTableView->reloadData();
}

// ---- Table

int CompNoticeTableView::numberOfSectionsInTableView(VZTableView*) {
  // The header needs the name, so a document without one shows no section, and its rows stay
  // hidden too.
  return _name.isEmpty() ? 0 : 1;
}

int CompNoticeTableView::numberOfRowsInSection(VZTableView*, int) {
  return static_cast<int>(_strArray.size());
}

QWidget* CompNoticeTableView::viewForHeaderInSection(VZTableView*, int) {
  auto* header = new NoticeHeader(_name, _upTime);
  header->resize(320, static_cast<int>(kVZNoticeHeaderHeight));
  return header;
}

VZTableViewCell* CompNoticeTableView::cellForRowAtIndexPath(VZTableView* table,
                                                            const VZIndexPath& indexPath) {
  auto* cell = VZReusableNibCell<TableCellCompNotice>(table, kVZNoticeCellNib);
  const int row = indexPath.row;
  if (row >= 0 && row < static_cast<int>(_strArray.size())) {
    const VZNoticeRow& notice = _strArray[static_cast<size_t>(row)];
    // Fields 0 and 1 are the title and the age text as VZReadNoticeFeed numbers them. A missing
    // field gives an empty text, which wipes what a reused cell showed before.
    if (cell->gonggaoTitle) cell->gonggaoTitle->setText(notice.fields.value(0));
    if (cell->gonggaoTime) cell->gonggaoTime->setText(notice.fields.value(1));
  }
  return cell;
}

void CompNoticeTableView::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  const int row = indexPath.row;
  // The row is checked against the present rows, since a reload may have shortened the list.
  if (row < 0 || row >= static_cast<int>(_strArray.size())) return;
  if (!_pageData || !_pageData->contains(QString::fromLatin1(kTitleKey))) return;
  // A row opens its own notice; one without an address opens nothing.
  if (_strArray[static_cast<size_t>(row)].url.isEmpty()) return;
  QStringList urls, seqs;
  // Rows without an address are passed along as well, so that "selectedRow" is the same index in
  // both lists.
  for (const VZNoticeRow& notice : _strArray) {
    urls << notice.url;
    seqs << notice.seq;
  }
  // Must be cleared before the page changes, because didDisappear reads it to decide whether the
  // rows are dropped.
  _bReload = false;
  const QVariantMap params{{"urlAry", urls},
                           {"seqAry", seqs},
                           {"title", _pageData->value(QString::fromLatin1(kTitleKey))},
                           {"selectedRow", row}};
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageNoticeReader, params);
}
