/*
 * Shows a configured menu as a table and opens the page of a tapped row. VZBusinessDictionary
 * finds the configuration section by name, VZBusinessMenuSections takes its list, and the row
 * helpers index into that; a missing entry or wrong kind gives an empty result at each step. The
 * table's queries and the taps go through sections(), so nothing is cached here. The table is
 * either made in onFinishInflate or handed in earlier through adoptMenuTable.
 */
#include "trade/kit/kfsjj_menu.h"

#include <QLabel>

#include "app/ui_public_proxy.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "ui/qs_config_loader.h"

namespace {

QVariantList Section(const QVariantList& sections, int section) {
  // An index outside the list gives no rows, so a path from an older, longer configuration does no
  // harm.
  if (section < 0 || section >= sections.size()) return {};
  const QVariant rows = sections.at(section);
  // Checks the exact type, since toList() would also convert other kinds such as a QStringList.
  return rows.typeId() == QMetaType::QVariantList ? rows.toList() : QVariantList();
}

}  // namespace

QVariantList VZBusinessMenuSections(const QVariantMap& business) {
  const QVariant menu = business.value(QLatin1String(kKFSJJMenuKey));
  return menu.typeId() == QMetaType::QVariantList ? menu.toList() : QVariantList();
}

int VZBusinessMenuRowCount(const QVariantList& sections, int section) {
  return int(Section(sections, section).size());
}

QVariantMap VZBusinessMenuRow(const QVariantList& sections, const VZIndexPath& indexPath) {
  const QVariantList rows = Section(sections, indexPath.section);
  if (indexPath.row < 0 || indexPath.row >= rows.size()) return {};
  const QVariant row = rows.at(indexPath.row);
  return row.typeId() == QMetaType::QVariantMap ? row.toMap() : QVariantMap();
}

QVariantMap VZBusinessDictionary(const QString& sectionName) {
  const QSConfigLoader* config = QSConfigLoader::sharedInstance();
  if (!config) return {};
  struct Entry {
    const char* key;
    const QVariantMap& (QSConfigLoader::*get)() const;
  };
  // Pairs each key with the loader's getter, which is called only for the matching name; the
  // comparison is exact and case-sensitive.
  static const Entry kEntries[] = {
      {kVZQsConfigOpenFund, &QSConfigLoader::openFund},
      {kVZQsConfigRzrq, &QSConfigLoader::rzrq},
      {kVZQsConfigThreeBan, &QSConfigLoader::threeBan},
      {kVZQsConfigMutiBank, &QSConfigLoader::mutiBank},
      {kVZQsConfigMoneyFund, &QSConfigLoader::moneyFund},
      {kVZQsConfigBuyBack, &QSConfigLoader::buyBack},
      {kVZQsConfigLOF, &QSConfigLoader::LOF},
  };
  for (const Entry& entry : kEntries)
    if (sectionName == QLatin1String(entry.key)) return (config->*entry.get)();
  return {};
}

KFSJJMenu::KFSJJMenu(QWidget* parent)
    : KFSJJMenu(QLatin1String(kVZQsConfigOpenFund), QLatin1String(kKFSJJMenuCellId), parent) {}

KFSJJMenu::KFSJJMenu(VZNibDecoding decoding, QWidget* parent)
    : KFSJJMenu(QLatin1String(kVZQsConfigOpenFund), QLatin1String(kKFSJJMenuCellId), decoding, parent) {}

KFSJJMenu::KFSJJMenu(const QString& sectionName, const QString& cellId, QWidget* parent)
    : CompView(parent), m_sectionName(sectionName), m_cellId(cellId) {}

KFSJJMenu::KFSJJMenu(const QString& sectionName, const QString& cellId, VZNibDecoding decoding,
                     QWidget* parent)
    : CompView(decoding, parent), m_sectionName(sectionName), m_cellId(cellId) {}

KFSJJMenu::~KFSJJMenu() {
  // A child table is deleted only in the QWidget destructor, after this class's part is gone, so
  // it must not call back by then.
  if (m_tableViewMenu) {
    m_tableViewMenu->setDataSource(nullptr);
    m_tableViewMenu->setDelegate(nullptr);
  }
}

void KFSJJMenu::onFinishInflate() {
  CompView::onFinishInflate();
  // An adopted table is kept as it is, and a second call makes no second table.
  if (m_tableViewMenu) return;
  m_tableViewMenu = new VZTableView(VZTableViewStyle::Grouped, this);
  m_bOwnTable = true;
  placeOwnTable();
  // Source and delegate are set before reloadData, which asks them for the rows.
  m_tableViewMenu->setDataSource(this);
  m_tableViewMenu->setDelegate(this);
  m_tableViewMenu->show();
  m_tableViewMenu->reloadData();
}

void KFSJJMenu::placeOwnTable() {
  // An adopted table keeps its own frame. The check also covers a resize that comes before the
  // table exists.
  if (!m_bOwnTable || !m_tableViewMenu) return;
  // The list keeps within the component, which ends where the tab bar starts: 370 (458) points would
  // put its last 3 points under the tab bar of a 480 (568) point screen.
  const double height = VZMainScreen::isTall() ? kKFSJJMenuTallHeight : kKFSJJMenuHeight;
  // On a short screen a component 360 high gets a list of 360, while one of 400 still gets 370.
  m_tableViewMenu->setFrame(QRectF(0, 0, 320, qMin(height, ownTableLimit())));
}

double KFSJJMenu::ownTableLimit() const {
  return frame().height();
}

void KFSJJMenu::resizeEvent(QResizeEvent* event) {
  CompView::resizeEvent(event);
  placeOwnTable();
}

void KFSJJMenu::adoptMenuTable(VZTableView* table) {
  // The first table wins, so a derived menu has to adopt its own before KFSJJMenu::onFinishInflate
  // makes one.
  if (!table || m_tableViewMenu) return;
  m_tableViewMenu = table;
  m_tableViewMenu->setDataSource(this);
  m_tableViewMenu->setDelegate(this);
}

void KFSJJMenu::didDisappear() {
  // Drops the tapped row's highlight.
  if (m_tableViewMenu) m_tableViewMenu->reloadData();
}

QVariantMap KFSJJMenu::businessDictionary() const {
  return VZBusinessDictionary(m_sectionName);
}

QVariantList KFSJJMenu::sections() const {
  return VZBusinessMenuSections(businessDictionary());
}

int KFSJJMenu::numberOfSectionsInTableView(VZTableView*) {
  return int(sections().size());
}

int KFSJJMenu::numberOfRowsInSection(VZTableView*, int section) {
  return VZBusinessMenuRowCount(sections(), section);
}

VZTableViewCell* KFSJJMenu::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  // Without a table, or with no cell to reuse, a new one is made. The look is set below on each
  // call, for reused cells too.
  VZTableViewCell* cell = table ? table->dequeueReusableCellWithIdentifier(m_cellId) : nullptr;
  if (!cell) cell = new VZTableViewCell(VZTableViewCellStyle::Default, m_cellId);
  cell->setAccessoryType(VZTableViewCellAccessory::DisclosureIndicator);
  cell->setBackgroundColor(Qt::white);
  cell->textLabel()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  cell->textLabel()->setStyleSheet(QStringLiteral("color: black; background: transparent; font-size: 16px;"));
  // A path outside the menu gives an empty map, hence an empty title.
  const QVariantMap row = VZBusinessMenuRow(sections(), indexPath);
  cell->textLabel()->setText(row.value(QLatin1String(kVZQsConfigTitle)).toString());
  return cell;
}

void KFSJJMenu::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  menuRowSelected(VZBusinessMenuRow(sections(), indexPath));
}

void KFSJJMenu::menuRowSelected(const QVariantMap& row) {
  // A missing or non-numeric id reads as 0.
  const int pageId = row.value(QLatin1String(kVZQsConfigGoToPageId)).toInt();
  const QVariant title = row.value(QLatin1String(kVZQsConfigTitle));
  QVariantMap params;
  // A row without a title opens its page without one; the page's own configuration names it.
  if (title.isValid()) params.insert(QLatin1String(kVZPageParamDetailViewTitle), title.toString());
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(pageId, params);
}
