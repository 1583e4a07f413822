/*
 * Reads a nested variant list of menu groups and shows it as a table with one section per group.
 * The lookups narrow from group to items to item, and each gives back an empty value when its step
 * fails, so the readers built on them need no checks of their own. The component is both data
 * source and delegate of its table, and a tap runs from the row to its page id to the virtual
 * menuItemSelected, where a derived page can step in. Storing new groups does not reload the
 * table; that is left to the caller.
 */
#include "trade/kit/trade_menu_table.h"

#include <QLabel>
#include <QVariantMap>

#include "app/ui_public_proxy.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view.h"

namespace {

constexpr char kGroupTitle[] = "GroupTitle";
constexpr char kGroupMenu[] = "GroupMenu";
constexpr char kTitle[] = "Title";
constexpr char kGoToPageId[] = "GoToPageId";

QVariantMap Group(const QVariantList& groups, int section) {
  if (section < 0 || section >= groups.size()) return {};
  return groups.at(section).toMap();
}

QVariantList Items(const QVariantList& groups, int section) {
  const QVariant menu = Group(groups, section).value(QLatin1String(kGroupMenu));
  // The kind is compared exactly instead of relying on toList, which would also convert a string
  // list; such a menu counts as having no rows.
  return menu.typeId() == QMetaType::QVariantList ? menu.toList() : QVariantList();
}

QVariantMap Item(const QVariantList& groups, const VZIndexPath& indexPath) {
  const QVariantList items = Items(groups, indexPath.section);
  if (indexPath.row < 0 || indexPath.row >= items.size()) return {};
  const QVariant item = items.at(indexPath.row);
  // An entry of another kind still takes up a row, since Items counts it, but its title is empty
  // and its page id 0.
  return item.typeId() == QMetaType::QVariantMap ? item.toMap() : QVariantMap();
}

}  // namespace

int VZTradeMenuGroupCount(const QVariantList& groups) {
  return int(groups.size());
}

int VZTradeMenuRowCount(const QVariantList& groups, int section) {
  return int(Items(groups, section).size());
}

QString VZTradeMenuGroupTitle(const QVariantList& groups, int section) {
  return Group(groups, section).value(QLatin1String(kGroupTitle)).toString();
}

QString VZTradeMenuItemTitle(const QVariantList& groups, const VZIndexPath& indexPath) {
  return Item(groups, indexPath).value(QLatin1String(kTitle)).toString();
}

int VZTradeMenuPageId(const QVariantList& groups, const VZIndexPath& indexPath) {
  // toInt also reads a number kept as text, so "2608" gives 2608; text that is no number gives 0.
  return Item(groups, indexPath).value(QLatin1String(kGoToPageId)).toInt();
}

TradeMenuTable::TradeMenuTable(const QString& cellId, QWidget* parent) : CompView(parent), m_cellId(cellId) {}

TradeMenuTable::TradeMenuTable(const QString& cellId, VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent), m_cellId(cellId) {}

TradeMenuTable::~TradeMenuTable() {
  // A child table is deleted only later, by the QWidget base, when this part of the object is
  // already gone, so it must lose its pointers here. The QPointer is null if the table went first.
  if (m_table) {
    m_table->setDataSource(nullptr);
    m_table->setDelegate(nullptr);
  }
}

void TradeMenuTable::awakeFromNib(const VZNib&) {
  // Only direct children are looked at, in their order; a table nested deeper is not found.
  for (QObject* child : children())
    if (auto* table = qobject_cast<VZTableView*>(child)) {
      setMenuTable(table);
      return;
    }
}

void TradeMenuTable::setMenuTable(VZTableView* table) {
  m_table = table;
  if (!table) return;
  table->setDataSource(this);
  table->setDelegate(this);
}

int TradeMenuTable::numberOfSectionsInTableView(VZTableView*) {
  return VZTradeMenuGroupCount(m_groups);
}

int TradeMenuTable::numberOfRowsInSection(VZTableView*, int section) {
  return VZTradeMenuRowCount(m_groups, section);
}

VZTableViewCell* TradeMenuTable::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(m_cellId);
  // The text is set for new and reused cells alike, because a reused one still carries the title
  // of its former row.
  if (!cell) cell = new VZTableViewCell(VZTableViewCellStyle::Default, m_cellId);
  cell->textLabel()->setText(VZTradeMenuItemTitle(m_groups, indexPath));
  cell->textLabel()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  cell->textLabel()->setStyleSheet(QStringLiteral("color: black; background: transparent; font-size: 16px;"));
  cell->setAccessoryType(VZTableViewCellAccessory::DisclosureIndicator);
  cell->setBackgroundColor(Qt::white);
  return cell;
}

double TradeMenuTable::heightForHeaderInSection(VZTableView*, int section) {
  // A title of nothing but spaces counts as none, so its section gets no header space.
  return getTextForHeader(section).trimmed().isEmpty() ? 0 : kTradeMenuHeaderHeight;
}

QWidget* TradeMenuTable::viewForHeaderInSection(VZTableView*, int section) {
  auto* header = new VZView();
  header->setFrame(QRectF(0, 0, 320, kTradeMenuHeaderHeight));
  header->setBackgroundColor(Qt::transparent);
  // The label is the header's child and is deleted with it.
  auto* label = new QLabel(getTextForHeader(section), header);
  label->setGeometry(10, 2, 100, 22);
  label->setStyleSheet(QStringLiteral("background: transparent; font-size: 14px;"));
  return header;
}

void TradeMenuTable::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  // The row is deselected before the page opens, so it is not left highlighted when the customer
  // comes back.
  if (table) table->deselectRowAtIndexPath(indexPath);
  menuItemSelected(VZTradeMenuPageId(m_groups, indexPath));
}

void TradeMenuTable::menuItemSelected(int pageId) {
  QX_UI_Public_Proxy::GogoPageWithId(pageId, QString());
}
