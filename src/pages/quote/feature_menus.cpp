/*
 * Runs the feature menus and the stock-picking picker. A menu is a constant table of rows:
 * VZFeatureMenu finds the tapped row by section and row number, and VZRunMenuAction stores its
 * chart setting, works out the stock code and opens the page. The picker keeps its two choices in
 * the same settings segment, writes them when OK is pressed and restores them when it appears.
 * Settings carry the choice to the page that opens, so they are written before going there.
 */
#include "pages/quote/feature_menus.h"

#include <QFont>
#include <QStringDecoder>

#include <algorithm>

#include "app/app_customisation.h"
#include "app/ui_public_proxy.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/page_ids.h"
#include "config/setting_variables.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_string.h"
#include "platform/strings_table.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/look.h"
#include "platform/ui/navigation_controller.h"
#include "services/curve_setting_manager.h"
#include "ui/tab_controllers.h"
#include "ui/tab_frame.h"

namespace {

// Level-2: the market index's BBD in its time-sharing and K-line charts, a stock's DDE in both, and the
// stock page on its order book (the ten-level book and the order queue live there).
constexpr VZMenuRow kLevel2Rows[] = {
    {0,
     0,
     "大盘分时BBD",
     {kVZVarFenShiIndexTech, ECurveTech_FS_BBD, kPageIndexTrendChart, VZMenuCode::Index}},
    {0, 1, "大盘K线BBD", {kVZVarKLineIndexTech, ECurveTech_BBD, kPageIndexKLine, VZMenuCode::Index}},
    {0, 2, "个股分时DDE", {kVZVarFenShiStockTech, ECurveTech_FS_DDJL, kPageStockTrend, VZMenuCode::Stock}},
    {0, 3, "个股K线DDE", {kVZVarKLineStockTech, ECurveTech_DDJL, kPageStockKLine, VZMenuCode::Stock}},
    {1, 0, "个股十档买卖", {nullptr, 0, kPageStockQuote, VZMenuCode::Stock, kVZBaojiaOrderBook}},
    {1, 1, "个股买卖队列", {nullptr, 0, kPageStockQuote, VZMenuCode::Stock, kVZBaojiaOrderBook}},
};

// The two rows ending in true are registeredOnly; the 0 before it leaves baojiaIndex unset. Rows
// are found by their section and row numbers, not by their place in the array.
constexpr VZMenuRow kKwtrRows[] = {
    {0, 0, "红谱线选股", {nullptr, 0, kPageRedWaveSelect, VZMenuCode::None, 0, true}},
    {0, 1, "绿谱线选股", {nullptr, 0, kPageGreenWaveSelect, VZMenuCode::None, 0, true}},
    {1, 0, "智能选股", {nullptr, 0, kPageSmartSelectPicker, VZMenuCode::None}},
};

// Indexed by section, so a section added to kKwtrRows needs its header here; without one it has no
// title.
constexpr const char* kKwtrHeaders[] = {"澜汐谱线选股", "其他选股模型"};

// The position in this list is what OnPickerOK stores as the type. A changed order would give
// stored choices another meaning.
constexpr const char* kXuangguTypes[kVZXuangguTypeCount] = {"涨幅选股", "跌幅选股", "换手选股", "创新高选股",
                                                            "指标选股"};
// These and the periods below share the picker's second column and one stored number, which
// therefore has a meaning only together with the type.
constexpr const char* kXuangguIndicators[kVZXuangguIndicatorCount] = {"KDJ", "布林线", "MACD"};
constexpr const char* kXuangguPeriods[kVZXuangguPeriodCount] = {
    "近5个交易日", "近10个交易日", "近30个交易日", "近60个交易日", "近100个交易日", "近250个交易日"};

// The stored 8-bit value as text; a null string when it is absent, empty or not UTF-8.
QString StoredCode(const char* variable) {
  CVZString8 value;
  if (!QX_Setting_Vars_Proxy::GetVariableValue(variable, value, kVZSegLastStockCode) || !value.Ptr())
    return QString();
  // Stateless makes a sequence cut off at the end count as an error, where a stateful decoder
  // would wait for more bytes.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(QByteArrayView(value.Ptr()));
  // Null and not merely empty, because VZMenuStockCode tests isNull() to keep its default.
  return utf8.hasError() || text.isEmpty() ? QString() : text;
}

// Index and Stock follow the code last stored for that market; MainIndex is fixed, whatever was
// stored.
QString CodeOf(VZMenuCode code) {
  switch (code) {
    case VZMenuCode::None:
      return QString();
    case VZMenuCode::Index:
      return VZMenuStockCode(kVZMarketIndex);
    case VZMenuCode::Stock:
      return VZMenuStockCode(kVZMarketStock);
    case VZMenuCode::MainIndex:
      return QString::fromLatin1(kVZMainIndexCode);
  }
  return QString();
}

}  // namespace

// The span owns nothing. It points at a constant array that lives as long as the program, so a
// menu can keep it in m_rows.
std::span<const VZMenuRow> VZLevel2Rows() {
  return kLevel2Rows;
}

std::span<const VZMenuRow> VZKwtrRows() {
  return kKwtrRows;
}

// Gives a pointer into the table itself, or null when no row has these numbers.
const VZMenuRow* VZFindMenuRow(std::span<const VZMenuRow> rows, const VZIndexPath& indexPath) {
  const auto found = std::find_if(rows.begin(), rows.end(), [&](const VZMenuRow& each) {
    return each.section == indexPath.section && each.row == indexPath.row;
  });
  return found == rows.end() ? nullptr : &*found;
}

// The highest section number plus one: sections 0 and 1 give 2, an empty table 0. A number left
// out would show as a section without rows.
int VZMenuSectionCount(std::span<const VZMenuRow> rows) {
  int sections = 0;
  for (const VZMenuRow& each : rows) sections = std::max(sections, each.section + 1);
  return sections;
}

// Counts entries, while VZFindMenuRow looks for their numbers, so the rows of a section have to
// run from 0 without gaps. The Level-2 table gives 4 for section 0 and 2 for section 1.
int VZMenuRowCount(std::span<const VZMenuRow> rows, int section) {
  return int(std::count_if(rows.begin(), rows.end(),
                           [&](const VZMenuRow& each) { return each.section == section; }));
}

// Starts from the market's default code and lets the last stored one replace it. An unknown market
// type gives a null string.
QString VZMenuStockCode(int marketType) {
  QString code;
  const char* variable = nullptr;
  switch (marketType) {
    case kVZMarketSector:
      code = QString::fromLatin1(kVZDefaultSectorCode);
      variable = kVZVarLastSectorCode;
      break;
    case kVZMarketIndex:
      code = QString::fromLatin1(kVZMainIndexCode);
      variable = kVZVarLastIndexCode;
      break;
    case kVZMarketStock:
      code = VZConfiguredDefaultStockCode();
      variable = kVZVarLastStockCode;
      break;
    default:
      return QString();
  }
  // The default branch has already returned, so variable is set here.
  const QString stored = StoredCode(variable);
  if (!stored.isNull()) code = stored;
  // The index rows open one of the two market indices only.
  if (marketType == kVZMarketIndex && !code.contains(QLatin1String(kVZMainIndexCode)) &&
      !code.contains(QLatin1String(kVZSecondIndexCode)))
    code = QString::fromLatin1(kVZMainIndexCode);
  return code;
}

bool VZMenuUserRegistered() {
  const CVZIDConvertor* convertor = VZGetIDConvertor();
  return !convertor || convertor->IsUserAccountRegistered();
}

// Stores the indicator if the row has one, then opens the page. The row for the market index's
// K-line BBD writes ECurveTech_BBD to kVZVarKLineIndexTech, takes the last index code and opens
// kPageIndexKLine.
int VZRunMenuAction(const VZMenuAction& action) {
  if (action.techVariable)
    QX_Setting_Vars_Proxy::SetVariableValue(action.techVariable, action.techType, kVZMenuSegment);
  const QString code = CodeOf(action.code);
  // A row's page opens above the menu, in its tab, whatever their levels: back returns to the menu.
  if (action.baojiaIndex <= 0) return VZGoToPageAboveCurPage(action.pageId, code);
  // A positive baojiaIndex has to travel with the code, so both go in a parameter map; the code is
  // left out when empty.
  QVariantMap params{{QString::fromLatin1(kVZPageParamBaojiaIndex), action.baojiaIndex}};
  if (!code.isEmpty()) params.insert(QString::fromLatin1(kVZPageParamStockCode), code);
  return VZGoToPageAboveCurPage(action.pageId, params);
}

// Makes a new cell at each call. Nothing is dequeued here, so no text of a former row can remain
// in it.
VZTableViewCell* VZNewMenuCell() {
  auto* cell = new VZTableViewCell(VZTableViewCellStyle::Value1, QString::fromLatin1(kVZMenuCellReuseId));
  cell->setAccessoryType(VZTableViewCellAccessory::DisclosureIndicator);
  return cell;
}

void VZMenuWillAppear(QWidget* view, bool scrollToTop) {
  // Takes in the view's direct children only; a table nested deeper is neither reloaded nor
  // scrolled.
  for (VZTableView* table : view->findChildren<VZTableView*>(Qt::FindDirectChildrenOnly)) {
    table->reloadData();
    if (scrollToTop) table->setContentOffset(QPointF(0, 0), false);
  }
  // Shows the navigation bar without animation. With no tab frame or no current stack the bar is
  // left as it is.
  if (QXUITabFm* frame = VZTabFrame()) {
    if (NavigationControllEx* stack = frame->getCurStackController())
      stack->setNavigationBarHidden(false, false);
  }
}

// ---- VZFeatureMenu

VZFeatureMenu::VZFeatureMenu(std::span<const VZMenuRow> rows, QWidget* parent)
    : CompView(parent), m_rows(rows) {}

VZFeatureMenu::VZFeatureMenu(std::span<const VZMenuRow> rows, VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent), m_rows(rows) {}

VZFeatureMenu::~VZFeatureMenu() {
  // A child table is deleted by the base class destructor, after this class's part is gone, so it
  // must not keep this object as its data source or delegate.
  if (m_table) {
    m_table->setDataSource(nullptr);
    m_table->setDelegate(nullptr);
  }
}

// Reached from awakeFromNib, onFinishInflate and each willAppear, so it has to stand being
// repeated with m_table already set.
void VZFeatureMenu::adoptTables() {
  VZAdoptMenuTable(this, m_table);
}

void VZFeatureMenu::awakeFromNib(const VZNib&) {
  adoptTables();
}

void VZFeatureMenu::onFinishInflate() {
  adoptTables();
}

void VZFeatureMenu::willAppear() {
  // Adopted before the reload, so that a table found only now is filled too. The false keeps the
  // scroll position.
  adoptTables();
  VZMenuWillAppear(this, false);
}

int VZFeatureMenu::numberOfSectionsInTableView(VZTableView*) {
  return VZMenuSectionCount(m_rows);
}

int VZFeatureMenu::numberOfRowsInSection(VZTableView*, int section) {
  return VZMenuRowCount(m_rows, section);
}

// An index without a row gets a cell with no text, not a null pointer.
VZTableViewCell* VZFeatureMenu::cellForRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  VZTableViewCell* cell = VZNewMenuCell();
  if (const VZMenuRow* row = VZFindMenuRow(m_rows, indexPath))
    cell->textLabel()->setText(VZNormalName(row->text));
  return cell;
}

void VZFeatureMenu::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  if (const VZMenuRow* row = VZFindMenuRow(m_rows, indexPath)) {
    // A user who is not registered gets the login dialog in place of the action, which is not
    // taken up again here.
    if (row->action.registeredOnly && !VZMenuUserRegistered())
      QX_UI_Public_Proxy::ShowLoginSignDlg();
    else
      VZRunMenuAction(row->action);
  }
  // Done on every path, even without a matching row, so that the row is not left highlighted on
  // return.
  if (table) table->deselectRowAtIndexPath(indexPath, false);
}

// ---- Table_Level2, Table_KWTR

Table_Level2::Table_Level2(QWidget* parent) : VZFeatureMenu(VZLevel2Rows(), parent) {}

Table_Level2::Table_Level2(VZNibDecoding decoding, QWidget* parent)
    : VZFeatureMenu(VZLevel2Rows(), decoding, parent) {}

Table_KWTR::Table_KWTR(QWidget* parent) : VZFeatureMenu(VZKwtrRows(), parent) {}

Table_KWTR::Table_KWTR(VZNibDecoding decoding, QWidget* parent)
    : VZFeatureMenu(VZKwtrRows(), decoding, parent) {}

QString Table_KWTR::titleForHeaderInSection(VZTableView*, int section) {
  // Two headers serve sections 0 and 1; any other number gets a null string and does not read past
  // the array.
  if (section < 0 || section >= int(std::size(kKwtrHeaders))) return QString();
  return VZNormalName(kKwtrHeaders[section]);
}

// ---- Table_ZNXG_TJ

int VZClampXuangguSecond(int type, int second) {
  // The second number may come from the longer period list. With three indicators, a 5 becomes 2,
  // and so does -1; for the other types the number passes unchanged.
  if (type == kVZXuangguByIndicator && (second < 0 || second >= kVZXuangguIndicatorCount))
    return kVZXuangguIndicatorCount - 1;
  return second;
}

Table_ZNXG_TJ::Table_ZNXG_TJ(QWidget* parent) : CompView(parent) {}

Table_ZNXG_TJ::Table_ZNXG_TJ(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

Table_ZNXG_TJ::~Table_ZNXG_TJ() {
  // Same reason as in VZFeatureMenu: the picker must not call back into an object being destroyed.
  if (_pickerZNXG) {
    _pickerZNXG->setDataSource(nullptr);
    _pickerZNXG->setDelegate(nullptr);
  }
}

// Connects by nib name and leaves alone what is already set; onFinishInflate does the same by
// type, with the first button and picker found among the children.
void Table_ZNXG_TJ::awakeFromNib(const VZNib& nib) {
  if (!_okBtn) setOkBtn(nib.Find<VZButton>("_okBtn"));
  if (!_pickerZNXG) setPickerZNXG(nib.Find<VZPickerView>("_pickerZNXG"));
}

void Table_ZNXG_TJ::onFinishInflate() {
  if (!_okBtn) setOkBtn(findChild<VZButton*>());
  if (!_pickerZNXG) setPickerZNXG(findChild<VZPickerView*>());
}

void Table_ZNXG_TJ::setOkBtn(VZButton* button) {
  // Drops the former connection first. Without this the old button would still fire OnPickerOK,
  // and the same button set twice would fire it twice per click.
  if (_okBtn) disconnect(_okBtn, nullptr, this, nullptr);
  _okBtn = button;
  if (button) connect(button, &VZButton::clicked, this, &Table_ZNXG_TJ::OnPickerOK);
}

void Table_ZNXG_TJ::setPickerZNXG(VZPickerView* picker) {
  // The picker let go must stop asking this object for rows. Null is accepted and just releases
  // the old one.
  if (_pickerZNXG) {
    _pickerZNXG->setDataSource(nullptr);
    _pickerZNXG->setDelegate(nullptr);
  }
  _pickerZNXG = picker;
  if (!picker) return;
  picker->setDataSource(this);
  picker->setDelegate(this);
  // Comes after the data source is set, since the rows are read from it.
  picker->reloadAllComponents();
}

void Table_ZNXG_TJ::willAppear() {
  initOkBtnStyle();
}

void Table_ZNXG_TJ::didAppear() {
  initPicerSelected();
}

int Table_ZNXG_TJ::numberOfComponentsInPickerView(VZPickerView*) {
  return 2;
}

// The length of column 1 depends on the row now selected in column 0: indicators for the
// by-indicator type, periods for the others and for a null picker.
int Table_ZNXG_TJ::numberOfRowsInComponent(VZPickerView* picker, int component) {
  if (component == 0) return kVZXuangguTypeCount;
  if (component != 1) return 0;
  const bool byIndicator = picker && picker->selectedRowInComponent(0) == kVZXuangguByIndicator;
  return byIndicator ? kVZXuangguIndicatorCount : kVZXuangguPeriodCount;
}

QString Table_ZNXG_TJ::titleForRow(VZPickerView* picker, int row, int component) {
  if (row < 0) return QString();
  if (component == 0) return row < kVZXuangguTypeCount ? VZNormalName(kXuangguTypes[row]) : QString();
  if (component != 1) return QString();
  // The same test as in numberOfRowsInComponent, so that titles and row count agree. Row 4 is the
  // 100-day period for most types, but has no title by indicator.
  if (picker && picker->selectedRowInComponent(0) == kVZXuangguByIndicator)
    return row < kVZXuangguIndicatorCount ? VZNormalName(kXuangguIndicators[row]) : QString();
  return row < kVZXuangguPeriodCount ? VZNormalName(kXuangguPeriods[row]) : QString();
}

void Table_ZNXG_TJ::didSelectRow(VZPickerView* picker, int, int) {
  // Column 1 follows column 0.
  if (picker) picker->reloadComponent(1);
}

void Table_ZNXG_TJ::OnPickerOK() {
  if (!_pickerZNXG) return;
  const int type = _pickerZNXG->selectedRowInComponent(0);
  // Clamped before it is stored, so column 1 still standing on a period row cannot save an
  // indicator that does not exist.
  const int second = VZClampXuangguSecond(type, _pickerZNXG->selectedRowInComponent(1));
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarXuangguType, type, kVZMenuSegment);
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarXuangguSecond, second, kVZMenuSegment);
  // The list goes above the picker in the user's tab, whose page at the list's level it would replace.
  VZGoToPageAboveCurPage(kPageSmartSelect, QString());
}

// Puts the stored choices back into the picker. Column 0 goes first because it decides which list
// column 1 holds.
void Table_ZNXG_TJ::initPicerSelected() {
  if (!_pickerZNXG) return;
  int type = 0;
  int second = 0;
  QX_Setting_Vars_Proxy::GetVariableValue(kVZVarXuangguType, type, kVZMenuSegment);
  QX_Setting_Vars_Proxy::GetVariableValue(kVZVarXuangguSecond, second, kVZMenuSegment);
  _pickerZNXG->selectRow(type, 0, false);
  // Column 1's rows follow the restored column 0 before its row is turned to.
  _pickerZNXG->reloadComponent(1);
  _pickerZNXG->selectRow(second, 1, false);
  _pickerZNXG->reloadComponent(1);
}

// Runs at each willAppear and simply sets the same look again. The title is given for the normal
// state only; its colour turns from white to black while pressed.
void Table_ZNXG_TJ::initOkBtnStyle() {
  if (!_okBtn) return;
  _okBtn->setBackgroundImage(UIImagePlus::stretchableImageNamed(QString::fromLatin1(kVZPickerOkImage)),
                             VZControlState::Normal);
  _okBtn->setBackgroundImage(UIImagePlus::stretchableImageNamed(QString::fromLatin1(kVZPickerOkPressedImage)),
                             VZControlState::Highlighted);
  _okBtn->setTitleFont(vzlook::Font(kVZPickerOkFontSize, true));
  _okBtn->setTitle(QString::fromUtf8(kVZPickerOkTitle), VZControlState::Normal);
  _okBtn->setTitleColor(Qt::white, VZControlState::Normal);
  _okBtn->setTitleColor(Qt::black, VZControlState::Highlighted);
}
