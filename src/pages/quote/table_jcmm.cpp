/*
 * Builds the menu page from one constant table, kRows, which supplies the row counts, the texts
 * and the action of a tap. Cells are made with the width they have at first, and willDisplayCell
 * corrects their labels and badge once the table has sized them. The object is data source and
 * delegate of its table and delegate of the login alert, so its destructor withdraws from both. A
 * tap either runs the row's action or, for a row reserved for registered users, leads through the
 * alert to the login dialog.
 */
#include "pages/quote/table_jcmm.h"

#include <QLabel>

#include <algorithm>
#include <iterator>

#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "pages/quote/quote_head.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/look.h"
#include "services/curve_setting_manager.h"

namespace {

// Section numbers used by kRows and as positions in kHeaders. Moving a group means changing all
// three together, because the badge and the row height are chosen by these numbers.
constexpr int kCloudSection = 0;
constexpr int kPlainSection = 2;

constexpr const char* kBadgeName = "newBadge";

constexpr const char* kHeaders[] = {"云参数", "决策密码", "大单净量排名"};

// The market barometer belongs to the index K-line page: the stock K-line page reads the stock indicator
// only, so the barometer opens on page 2225 with the index code.
constexpr VZJcmmRow kRows[] = {
    {{0,
      0,
      "云参数",
      {kVZVarKLineStockTech, ECurveTech_MACD_CLOUD, kPageStockKLine, VZMenuCode::Stock, 0, true}},
     "经典中长指标，经过云平台优化，更准，收益更高"},
    {{1, 0, "大盘晴雨表", {kVZVarKLineIndexTech, ECurveTech_DPQYB, kPageIndexKLine, VZMenuCode::MainIndex}},
     "根据金融机构资金变化趋势，提示操作风险"},
    {{1, 1, "个股澜汐谱线", {kVZVarKLineStockTech, ECurveTech_KWTR, kPageStockKLine, VZMenuCode::Stock}},
     "红色谱线提示买进，绿色谱线提示卖出"},
    {{1, 2, "个股成交统计", {nullptr, 0, kPageStockQuote, VZMenuCode::Stock, kVZBaojiaVolumeStatistics}},
     "统计个股主动买卖信息，发现主力资金动向，判断走势"},
    {{2, 0, "板块DDE排名", {nullptr, 0, kPageDDESectorRank}}, nullptr},
    {{2, 1, "个股DDE排名", {nullptr, 0, kPageDDEStockRank}}, nullptr},
    {{2, 2, "即时DDE排名", {nullptr, 0, kPageDDEInstantRank}}, nullptr},
};

// Matches the section and row written in each entry, not its place in the array: path (1, 2) finds
// the entry at index 3. Since numberOfRowsInSection only counts entries, the row numbers within a
// section must run from 0 without gaps, or a path would find nothing.
const VZJcmmRow* FindRow(const VZIndexPath& indexPath) {
  const auto found = std::find_if(std::begin(kRows), std::end(kRows), [&](const VZJcmmRow& each) {
    return each.menu.section == indexPath.section && each.menu.row == indexPath.row;
  });
  return found == std::end(kRows) ? nullptr : &*found;
}

constexpr char kDescribedLabelName[] = "describedLabel";
constexpr double kDescribedAccessoryGap = 4;

QLabel* DescribedLabel(const QString& text, double fontSize, bool bold, const QRectF& frame, QWidget* cell) {
  auto* label = new QLabel(text, cell);
  // FitDescribedLabels finds the labels again by this name.
  label->setObjectName(QString::fromLatin1(kDescribedLabelName));
  label->setFont(vzlook::Font(fontSize, bold));
  label->setWordWrap(true);
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setStyleSheet(QStringLiteral("background: transparent;"));
  label->setGeometry(frame.toRect());
  return label;
}

// The name and its description, laid out from the frame the new cell has before the table sizes it.
void Describe(VZTableViewCell* cell, const VZJcmmRow& row) {
  // The title takes two thirds of the height and the description the rest, both starting 5 down
  // and 20 in. For a cell 300 wide and 45 high at the origin, the title gets y 5 and height 30,
  // the description y 35 and height 15, each 260 wide.
  const QRectF f = cell->frame();
  const double x = f.x(), y = f.y(), w = f.width(), h = f.height();
  QLabel* description = DescribedLabel(QString::fromUtf8(row.description), kVZJcmmDescriptionFontSize, false,
                                       QRectF(x + 20, y + 5 + 2 * h / 3, w - 40, h / 3), cell);
  QLabel* title = DescribedLabel(QString::fromUtf8(row.menu.text), kVZJcmmTitleFontSize, true,
                                 QRectF(x + 20, y + 5, w - 40, 2 * h / 3), cell);
  description->show();
  title->show();
}

void AddNewBadge(VZTableViewCell* cell) {
  const QRectF f = cell->frame();
  auto* badge = new VZImageView(UIImagePlus::imageNamed(QString::fromLatin1(kVZJcmmNewBadge)), cell);
  const QSizeF size = badge->frame().size();
  badge->setFrame(QRectF(QPointF(f.x() + f.width() - size.width() - kVZJcmmBadgeRightGap, f.y()), size));
  badge->setObjectName(QString::fromLatin1(kBadgeName));
  badge->show();
}

}  // namespace

std::span<const VZJcmmRow> VZJcmmRows() {
  return kRows;
}

Table_JCMM::Table_JCMM(QWidget* parent) : CompView(parent) {}

Table_JCMM::Table_JCMM(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

Table_JCMM::~Table_JCMM() {
  // The table and the alert can outlive this object; without this they would go on calling a
  // destroyed delegate. The QPointers are null when either has gone first.
  if (m_table) {
    m_table->setDataSource(nullptr);
    m_table->setDelegate(nullptr);
  }
  if (m_loginAlert) m_loginAlert->setDelegate(nullptr);
}

// Runs on awakening, on inflation and on each appearance, so the adoption has to bear being
// repeated.
void Table_JCMM::adoptTables() {
  VZAdoptMenuTable(this, m_table);
}

void Table_JCMM::awakeFromNib(const VZNib&) {
  adoptTables();
}

void Table_JCMM::onFinishInflate() {
  adoptTables();
}

void Table_JCMM::willAppear() {
  adoptTables();
  // A back to the page keeps its controller's page data: the rows stay where the user left them.
  const VZPageData& data = getPageData();
  // A page without data counts as newly opened. The weak pointer does not keep old page data
  // alive, and once that data is freed lock() gives null, so new data at the same address is not
  // mistaken for it.
  const bool openedAnew = !data || m_openedWith.lock() != data;
  m_openedWith = data;
  VZMenuWillAppear(this, openedAnew);
}

int Table_JCMM::numberOfSectionsInTableView(VZTableView*) {
  return int(std::size(kHeaders));
}

int Table_JCMM::numberOfRowsInSection(VZTableView*, int section) {
  return int(std::count_if(std::begin(kRows), std::end(kRows),
                           [&](const VZJcmmRow& each) { return each.menu.section == section; }));
}

QString Table_JCMM::titleForHeaderInSection(VZTableView*, int section) {
  if (section < 0 || section >= int(std::size(kHeaders))) return QString();
  return QString::fromUtf8(kHeaders[section]);
}

QWidget* Table_JCMM::viewForHeaderInSection(VZTableView* table, int section) {
  const QString title = titleForHeaderInSection(table, section);
  if (title.isEmpty()) return nullptr;
  // The group titles sit in 20-point headers, too low for the grouped table's own title label.
  auto* label = new QLabel(title);
  label->setFont(vzlook::Font(kVZJcmmHeaderFontSize, true));
  label->setContentsMargins(int(vzlook::kGroupInset + 10), 0, int(vzlook::kGroupInset + 10), 1);
  label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, vzlook::kHeaderText);
  label->setPalette(palette);
  return label;
}

double Table_JCMM::heightForRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  return indexPath.section == kPlainSection ? kVZJcmmPlainRowHeight : kVZJcmmDescribedRowHeight;
}

VZTableViewCell* Table_JCMM::cellForRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  VZTableViewCell* cell = VZNewMenuCell();
  const VZJcmmRow* row = FindRow(indexPath);
  // A path outside kRows still gets a cell, only an empty one.
  if (!row) return cell;
  if (!row->description) {
    cell->textLabel()->setText(VZNormalName(row->menu.text));
    return cell;
  }
  Describe(cell, *row);
  if (indexPath.section == kCloudSection) {
    cell->setAccessoryType(VZTableViewCellAccessory::None);
    AddNewBadge(cell);
  }
  return cell;
}

namespace {

// The described labels were laid out for the cell's first width: they end before the chevron, their text
// smaller where it would run under it.
void FitDescribedLabels(VZTableViewCell* cell) {
  const QRectF accessory = cell->accessoryRect();
  if (accessory.isEmpty()) return;
  const auto labels =
      cell->findChildren<QLabel*>(QString::fromLatin1(kDescribedLabelName), Qt::FindDirectChildrenOnly);
  for (QLabel* label : labels) {
    QRect frame = label->geometry();
    // With the accessory starting at 280 a label ends at 276 at the latest. Taking the smaller
    // value means labels are never widened, so displaying a cell repeatedly does not shift them.
    frame.setRight(std::min(frame.right(), int(accessory.left() - kDescribedAccessoryGap)));
    label->setGeometry(frame);
    // Comes after setGeometry so that the fit works from the narrowed width.
    VZSetFittedLabelText(label, label->text());
  }
}

}  // namespace

void Table_JCMM::willDisplayCell(VZTableView*, VZTableViewCell* cell, const VZIndexPath&) {
  // A grouped table narrows the cell after it was made: the badge keeps its gap to the right edge.
  if (!cell) return;
  FitDescribedLabels(cell);
  if (auto* badge =
          cell->findChild<VZImageView*>(QString::fromLatin1(kBadgeName), Qt::FindDirectChildrenOnly)) {
    const QRectF f = badge->frame();
    // Here x is measured inside the cell: a badge 30 wide in a cell 300 wide goes to 300 - 30 - 8
    // = 262. Height and size stay as AddNewBadge set them.
    badge->setFrame(
        QRectF(QPointF(cell->frame().width() - f.width() - kVZJcmmBadgeRightGap, f.y()), f.size()));
  }
}

void Table_JCMM::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  if (const VZJcmmRow* row = FindRow(indexPath)) {
    if (row->menu.action.registeredOnly && !VZMenuUserRegistered())
      showLoginAlert();
    else
      VZRunMenuAction(row->menu.action);
  }
  // Reached on every path, including the alert and an unknown row, so the row does not stay
  // selected.
  if (table) table->deselectRowAtIndexPath(indexPath, false);
}

void Table_JCMM::showLoginAlert() {
  // The window layer keeps the shown alert and frees it after its dismissal.
  auto* alert =
      new VZAlertView(QString::fromUtf8(kVZJcmmLoginTitle), QString::fromUtf8(kVZJcmmLoginMessage), this,
                      QString::fromUtf8(kVZJcmmLoginCancel), {QString::fromUtf8(kVZJcmmLoginOk)});
  alert->setTag(kVZJcmmLoginAlertTag);
  // Remembered so that the destructor can detach from an alert still on screen.
  m_loginAlert = alert;
  alert->show();
}

void Table_JCMM::clickedButtonAtIndex(VZAlertView* alertView, int buttonIndex) {
  // The tag ties the answer to the login alert; cancelling it, or any button of an alert with
  // another tag, does nothing here.
  if (alertView && alertView->tag() == kVZJcmmLoginAlertTag && buttonIndex == kVZJcmmLoginOkIndex)
    QX_UI_Public_Proxy::ShowLoginSignDlg();
}
