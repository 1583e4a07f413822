/*
 * Shows a fixed menu of markets as a table and opens the page of the tapped row. A configuration
 * string, read once the view is inflated, chooses between the full menu and a reduced one. Drawing
 * and tapping both resolve their row through entryAt, so a row opens the page it shows. An entry
 * with page 0 stands for a blank row, which draws only its background and ignores taps.
 */
#include "pages/market/table_global_market.h"

#include <QPixmap>

#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "config/string_table.h"
#include "kit/vz_string.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view_cell.h"
#include "ui/frame_work.h"
#include "ui/tab_controllers.h"
#include "ui/tab_frame.h"

namespace {

constexpr const char* kGlobalMarketCellBackground = "list_cell_bg.png";
constexpr double kCellWidth = 320;

const VZGlobalMenuEntry& Entry(int index) {
  // The order matters: entryAt drops the first and last entries by position. The index is not
  // checked here, so callers must keep it within 0 to 5.
  static const VZGlobalMenuEntry entries[] = {
      {QStringLiteral("开放式基金"), QStringLiteral("OpenFund.png"), kPageOpenFund},
      {QStringLiteral("国内期货"), QStringLiteral("CountryFutures.png"), kPageCountryFutures},
      {QStringLiteral("外汇行情"), QStringLiteral("Forex.png"), kPageForex},
      {QStringLiteral("香港证券"), QStringLiteral("HKStork.png"), kPageHKStock},
      {QStringLiteral("美股"), QStringLiteral("USAStock.png"), kPageUSAStock},
      {QStringLiteral("外盘期货"), QStringLiteral("ForeignFutures.png"), kPageForeignFutures},
  };
  return entries[index];
}

// The platform's boolean reading of a text: a leading "Y", "y", "T", "t" or a non-zero number.
bool BoolValue(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  const QChar c = t.at(0);
  if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return true;
  // toInt needs the whole text to be a number: "2" and "-1" are true, "0" and "1x" false.
  return t.toInt() != 0;
}

bool ReducedMenuWanted() {
  const CVZString16* text = VZGetStringWithId(kVZGlobalMenuReducedString);
  // A missing or empty string means the full menu.
  if (!text || !text->Ptr() || text->GetLength() <= 0) return false;
  return BoolValue(QString::fromUtf16(reinterpret_cast<const char16_t*>(text->Ptr()), text->GetLength()));
}

}  // namespace

TableGlobalMarket::TableGlobalMarket(QWidget* parent) : CompView(parent) {}

TableGlobalMarket::TableGlobalMarket(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

TableGlobalMarket::~TableGlobalMarket() {
  // Detaches the table first, since a table that is a child widget is destroyed later, by the base
  // destructor, and would still point here.
  setTable(nullptr);
}

void TableGlobalMarket::awakeFromNib(const VZNib& nib) {
  VZTableView* table = nib.Find<VZTableView>(QStringLiteral("table"));
  // Without an outlet named "table" the first table view among the descendants serves; with none,
  // m_table stays null and its users skip it.
  if (!table) table = findChild<VZTableView*>();
  setTable(table);
}

void TableGlobalMarket::setTable(VZTableView* table) {
  if (m_table == table) return;
  // The old table lets go of this component before the new one is attached, so only one table
  // calls back here.
  if (m_table) {
    m_table->setDataSource(nullptr);
    m_table->setDelegate(nullptr);
  }
  m_table = table;
  if (m_table) {
    m_table->setDataSource(this);
    m_table->setDelegate(this);
  }
}

void TableGlobalMarket::onFinishInflate() {
  m_bReduced = ReducedMenuWanted();
}

void TableGlobalMarket::resizeEvent(QResizeEvent* event) {
  CompView::resizeEvent(event);
  // Six rows fill 369 points; a place 367 high (a 480-point screen) would leave the last 2 under the
  // tab bar, so the table keeps to the component and scrolls them in.
  if (m_table)
    m_table->setFrame(QRectF(0, 0, frame().width(), qMin(kVZGlobalMenuTableHeight, frame().height())));
}

void TableGlobalMarket::willAppear() {
  CompView::willAppear();
  if (m_table) m_table->reloadData();
  auto* frame = dynamic_cast<QXUITabFm*>(QXUIFrameWork::shareingUIFramework());
  // With no tab frame or no current stack there is no navigation bar to bring back, and the step
  // is skipped.
  if (NavigationControllEx* stack = frame ? frame->getCurStackController() : nullptr)
    stack->setNavigationBarHidden(false, false);
}

VZGlobalMenuEntry TableGlobalMarket::entryAt(int row) const {
  if (row < 0 || row >= kVZGlobalMenuRows) return {};
  // The reduced menu leaves out the funds and the foreign futures.
  if (!m_bReduced) return Entry(row);
  // Reduced, rows 0 to 3 take entries 1 to 4, so row 0 is the domestic futures and row 3 the US
  // stocks; rows 4 and 5 are blank.
  return row < 4 ? Entry(row + 1) : VZGlobalMenuEntry{};
}

int TableGlobalMarket::numberOfRowsInSection(VZTableView*, int) {
  // The count is the same for both menus; the reduced one fills its end with blank rows.
  return kVZGlobalMenuRows;
}

VZTableViewCell* TableGlobalMarket::cellForRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  auto* cell = new VZTableViewCell(VZTableViewCellStyle::Default, QStringLiteral("Cell"));
  auto* background =
      new VZImageView(UIImagePlus::imageNamed(QString::fromLatin1(kGlobalMarketCellBackground)), cell);
  background->setFrame(QRectF(0, 0, kCellWidth, kVZGlobalMenuRowHeight));
  // The picture starts 320 wide and stretches with the cell.
  background->setAutoresizingMask(VZAutoresizingFlexibleWidth);
  // Keeps the picture behind the cell's text and icon, whose label is made transparent below to
  // let it show through.
  background->lower();
  const VZGlobalMenuEntry entry = entryAt(indexPath.row);
  if (entry.page == 0) return cell;
  cell->textLabel()->setStyleSheet(QStringLiteral("background: transparent;"));
  cell->textLabel()->setText(entry.text);
  const VZImage image = UIImagePlus::imageNamed(entry.image);
  if (!image.isNull()) cell->imageView()->setPixmap(QPixmap::fromImage(image.image()));
  return cell;
}

void TableGlobalMarket::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  const VZGlobalMenuEntry entry = entryAt(indexPath.row);
  if (entry.page) QX_UI_Public_Proxy::GogoPageWithId(entry.page, QString());
}
