#include "pages/account/broker/content_category.h"

#include <QTimer>

#include "app/ui_public_proxy.h"
#include "kit/vz_trace.h"
#include "pages/account/broker/content_http.h"
#include "platform/ui/table_view_cell.h"
#include "ui/age_text.h"

namespace {

constexpr char kLncfKey[] = "is_lncf";
constexpr char kKztzzbhKey[] = "is_kztzzbh";
constexpr char kLastUpdatedNotice[] = "最后更新：%1";

}  // namespace

ContentCategoryBase::ContentCategoryBase(VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent), m_http(new VZContentGet(this)) {}

ContentCategoryBase::~ContentCategoryBase() {
  if (_refreshHeaderView) _refreshHeaderView->setDelegate(nullptr);
  setTable(nullptr);
}

void ContentCategoryBase::awakeFromNib(const VZNib&) {
  if (!m_table) setTable(findChild<VZTableView*>());
}

void ContentCategoryBase::setTable(VZTableView* table) {
  if (m_table) {
    m_table->setDataSource(nullptr);
    m_table->setDelegate(nullptr);
  }
  m_table = table;
  if (!table) return;
  table->setDataSource(this);
  table->setDelegate(this);
}

void ContentCategoryBase::onFinishInflate() {
  if (!m_table) setTable(findChild<VZTableView*>());
  // The page gives its components their page id just after this, and the source depends on it.
  QPointer<ContentCategoryBase> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->categoryRequest();
  });
}

void ContentCategoryBase::willAppear() {
  CompView::willAppear();
  // Back from a row's page the list shows no row still chosen.
  if (m_table && m_table->indexPathForSelectedRow().isValid())
    m_table->deselectRowAtIndexPath(m_table->indexPathForSelectedRow());
  if (!_refreshHeaderView && m_table) {
    _refreshHeaderView = new PageTurner;
    _refreshHeaderView->setParent(this);
    _refreshHeaderView->setDelegate(this);
    _refreshHeaderView->followScrollView(m_table);
  }
  if (!_refreshHeaderView) return;
  const QString updated = m_lastUpdated.isValid() ? m_lastUpdated.toString(QStringLiteral("MM-dd HH:mm"))
                                                  : QString::fromUtf8(kVZUnknownAgeText);
  _refreshHeaderView->setTurnAbleUp(true, false, QString::fromUtf8(kLastUpdatedNotice).arg(updated),
                                    QString());
}

void ContentCategoryBase::categoryRequest() {
  const VZCategorySource source = takeSource();
  if (source.resetLncf) QX_UI_Public_Proxy::SetPublicValue(kLncfKey, QStringLiteral("0"));
  if (source.resetKztzzbh) QX_UI_Public_Proxy::SetPublicValue(kKztzzbhKey, QStringLiteral("0"));
  setParentViewWaitViewActivity(true);
  QPointer<ContentCategoryBase> self(this);
  const bool protectionForm = source.protectionForm;
  m_http->get(source.url, [self, protectionForm](const std::optional<QByteArray>& body) {
    if (self) self->takeAnswer(body, protectionForm);
  });
}

void ContentCategoryBase::takeAnswer(const std::optional<QByteArray>& body, bool protectionForm) {
  endAnswerWait();
  setParentViewWaitViewActivity(false);
  doneLoadingTableViewData();
  if (!body) return;
  m_lastUpdated = QDateTime::currentDateTime();
  const std::optional<QVariantList> rows = VZParseContentRows(*body, protectionForm);
  if (!rows) Fun_Vz_Trace_ToFile("broker content: a category answer of page %d does not parse", getPageId());
  m_bProtectionForm = protectionForm;
  m_rows = rows.value_or(QVariantList());
  if (m_table) m_table->reloadData();
}

void ContentCategoryBase::reloadTableViewDataSource() {
  categoryRequest();
  _reloading = true;
  QPointer<ContentCategoryBase> self(this);
  QTimer::singleShot(static_cast<int>(kVZRefreshEndSeconds * 1000), this, [self] {
    if (self) self->doneLoadingTableViewData();
  });
}

void ContentCategoryBase::doneLoadingTableViewData() {
  _reloading = false;
  if (_refreshHeaderView) _refreshHeaderView->stopRequestingState();
}

bool ContentCategoryBase::dragToEndShouldRequest(VZView*, bool top) {
  if (!top) return false;
  reloadTableViewDataSource();
  return true;
}

int ContentCategoryBase::numberOfRowsInSection(VZTableView*, int) {
  return static_cast<int>(m_rows.size());
}

VZTableViewCell* ContentCategoryBase::cellForRowAtIndexPath(VZTableView* table,
                                                            const VZIndexPath& indexPath) {
  const QString id = cellIdentifier();
  VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(id);
  if (!cell) cell = new VZTableViewCell(VZTableViewCellStyle::Default, id);
  cell->setAccessoryType(VZTableViewCellAccessory::DisclosureIndicator);
  const int row = indexPath.row;
  if (row >= 0 && row < m_rows.size() && cell->textLabel())
    cell->textLabel()->setText(rowText(m_rows.at(row).toMap()));
  return cell;
}

void ContentCategoryBase::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  const int row = indexPath.row;
  if (row < 0 || row >= m_rows.size()) return;
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(tapPage(), m_rows.at(row).toMap());
}

// ---- ProductCategoryKZ

void ProductCategoryKZ::onFinishInflate() {
  _isFWZQ = !VZContentString(kVZProtectionCategoriesStringId).isEmpty();
  ContentCategoryBase::onFinishInflate();
}

VZCategorySource ProductCategoryKZ::takeSource() {
  return VZChooseCategorySource(
      getPageId(), _isFWZQ, QX_UI_Public_Proxy::GetPublicValue(kLncfKey).toString(),
      QX_UI_Public_Proxy::GetPublicValue(kKztzzbhKey).toString(), VZContentAddress(kVZContentSiteKey),
      VZContentString(kVZProtectionCategoriesStringId), VZContentString(kVZFinanceCategoriesStringId));
}

QString ProductCategoryKZ::rowText(const QVariantMap& record) const {
  return record.value(m_bProtectionForm ? "name" : "categoryName").toString();
}

int ProductCategoryKZ::tapPage() const {
  return VZCategoryTapPage(getPageId(), _isFWZQ);
}

// ---- VideoCategoryKZ

VZCategorySource VideoCategoryKZ::takeSource() {
  VZCategorySource source;
  source.url = VZContentAddress(kVZContentSiteKey) + QStringLiteral("/iPhone/video/category.html");
  return source;
}
