// The feature menus of the special-feature pages. Each row writes the indicator the chart page it opens
// should show, then switches page; they send no requests.
//
// Table_Level2: BBD charts of the market index, DDE charts of a stock, the stock page on its order book.
// Table_KWTR: the wave stock selections (registered users only) and the other selection models.
// Table_ZNXG_TJ: the smart selection picker: what to select by and over which period (or indicator),
// stored as "XuangguType"/"XuangguSecond" before the selection page opens.
//
// The row tables and the helpers below are shared with the feature tables page (table_jcmm.h).
#pragma once

#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <span>

#include "pages/quote/jian_bao_jia.h"
#include "platform/strings_table.h"
#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "ui/comp_view.h"

inline constexpr const char* kVZMenuCellReuseId = "TeJiCell";
inline constexpr const char* kVZMenuSegment = "default";
inline constexpr const char* kVZVarFenShiIndexTech = "TechForFenShiDP";
inline constexpr const char* kVZVarFenShiStockTech = "TechForFenShiGG";
inline constexpr const char* kVZVarKLineIndexTech = "TechForKLineDP";
inline constexpr const char* kVZVarKLineStockTech = "TechForKLineGG";
inline constexpr const char* kVZVarXuangguType = "XuangguType";
inline constexpr const char* kVZVarXuangguSecond = "XuangguSecond";
inline constexpr const char* kVZPageParamBaojiaIndex = "baojiaSelectedIndex";
inline constexpr const char* kVZMainIndexCode = "1A0001";
inline constexpr const char* kVZSecondIndexCode = "399001";
inline constexpr const char* kVZDefaultSectorCode = "881201";

// Market types of the last viewed codes.
constexpr int kVZMarketSector = 2;
constexpr int kVZMarketIndex = 3;
constexpr int kVZMarketStock = 4;

// The stock page's side panel tabs a row opens it on.
constexpr int kVZBaojiaOrderBook = 1;
constexpr int kVZBaojiaVolumeStatistics = 3;

// The code a row opens its page with.
enum class VZMenuCode {
  None,       // no code
  Index,      // the last viewed index, one of the two market indices
  Stock,      // the last viewed stock, else the configured default
  MainIndex,  // always "1A0001"
};

// What one menu row does: write an indicator (when it names one), then open a page with a code, or with
// the stock code and the side panel tab as parameters.
struct VZMenuAction {
  const char* techVariable = nullptr;
  int techType = 0;
  int pageId = 0;
  VZMenuCode code = VZMenuCode::None;
  // Above 0: the stock page's side panel tab ("baojiaSelectedIndex").
  int baojiaIndex = 0;
  // Only a registered account may run it.
  bool registeredOnly = false;
};

struct VZMenuRow {
  int section = 0;
  int row = 0;
  // The "NormalNames" key of the row (menus) or its title as it stands (the feature tables page).
  const char* text = "";
  VZMenuAction action;
};

// The rows of Table_Level2 and Table_KWTR, in section and row order.
std::span<const VZMenuRow> VZLevel2Rows();
std::span<const VZMenuRow> VZKwtrRows();
// The row at the path, or null.
const VZMenuRow* VZFindMenuRow(std::span<const VZMenuRow> rows, const VZIndexPath& indexPath);
int VZMenuSectionCount(std::span<const VZMenuRow> rows);
int VZMenuRowCount(std::span<const VZMenuRow> rows, int section);

// The last viewed code of the market type from segment "last_stockcode", else its default ("881201",
// "1A0001", the configured default stock code); an index other than "1A0001" or "399001" becomes
// "1A0001". A null string for any other market type.
QString VZMenuStockCode(int marketType);
// 1 while the account is registered or there is no ID convertor to ask.
bool VZMenuUserRegistered();
// Writes the row's indicator and opens its page; the router's flag.
int VZRunMenuAction(const VZMenuAction& action);
// A new value-1 cell "TeJiCell" with the disclosure indicator; the table takes it.
VZTableViewCell* VZNewMenuCell();
// Every direct subview of the view that is a table reloads (and goes back to the top when asked); then the
// navigation bar of the stack in front shows.
void VZMenuWillAppear(QWidget* view, bool scrollToTop);

// Wires the menu's first direct child table to the menu (data source and delegate) once: `table` is set
// from then on; nothing while the nib has placed no table yet.
template <class Menu>
void VZAdoptMenuTable(Menu* menu, QPointer<VZTableView>& table) {
  if (table) return;
  const QList<VZTableView*> tables = menu->template findChildren<VZTableView*>(Qt::FindDirectChildrenOnly);
  if (tables.isEmpty()) return;
  table = tables.front();
  table->setDataSource(menu);
  table->setDelegate(menu);
}

// The shared table behaviour of the two menus: rows from a table, cells with the row's "NormalNames"
// text, a tap runs the row (or the login page for a registered-only row) and deselects it.
class VZFeatureMenu : public CompView,
                      public IVZNibAwaking,
                      public IVZTableViewDataSource,
                      public IVZTableViewDelegate {
  Q_OBJECT
 public:
  VZFeatureMenu(std::span<const VZMenuRow> rows, QWidget* parent);
  VZFeatureMenu(std::span<const VZMenuRow> rows, VZNibDecoding, QWidget* parent);
  ~VZFeatureMenu() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;

  int numberOfSectionsInTableView(VZTableView* table) override;
  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  // The table the component serves (the nib's first direct table subview).
  VZTableView* tableView() const { return m_table; }

 private:
  void adoptTables();

  std::span<const VZMenuRow> m_rows;
  QPointer<VZTableView> m_table;
};

class Table_Level2 : public VZFeatureMenu {
  Q_OBJECT
 public:
  explicit Table_Level2(QWidget* parent = nullptr);
  Table_Level2(VZNibDecoding, QWidget* parent);

  static QString getStockCode(int marketType) { return VZMenuStockCode(marketType); }
};

class Table_KWTR : public VZFeatureMenu {
  Q_OBJECT
 public:
  explicit Table_KWTR(QWidget* parent = nullptr);
  Table_KWTR(VZNibDecoding, QWidget* parent);

  // The group headers "澜汐谱线选股" and "其他选股模型" through "NormalNames".
  QString titleForHeaderInSection(VZTableView* table, int section) override;
};

// The smart selection picker's columns.
constexpr int kVZXuangguTypeCount = 5;
constexpr int kVZXuangguByIndicator = 4;
constexpr int kVZXuangguIndicatorCount = 3;
constexpr int kVZXuangguPeriodCount = 6;
inline constexpr const char* kVZPickerOkTitle = "确 定";
inline constexpr const char* kVZPickerOkImage = "pick_btn_sure.png";
inline constexpr const char* kVZPickerOkPressedImage = "pick_btn_ok_press.png";
constexpr int kVZPickerOkFontSize = 20;

// The stored column-1 row for a column-0 row: an indicator choice outside its three rows becomes the
// last of them; the periods stay as chosen.
int VZClampXuangguSecond(int type, int second);

class Table_ZNXG_TJ : public CompView,
                      public IVZNibAwaking,
                      public IVZPickerViewDataSource,
                      public IVZPickerViewDelegate {
  Q_OBJECT
 public:
  explicit Table_ZNXG_TJ(QWidget* parent = nullptr);
  Table_ZNXG_TJ(VZNibDecoding, QWidget* parent);
  ~Table_ZNXG_TJ() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;

  int numberOfComponentsInPickerView(VZPickerView* picker) override;
  int numberOfRowsInComponent(VZPickerView* picker, int component) override;
  QString titleForRow(VZPickerView* picker, int row, int component) override;
  void didSelectRow(VZPickerView* picker, int row, int component) override;

  void initOkBtnStyle();
  void initPicerSelected();

  void setOkBtn(VZButton* button);
  void setPickerZNXG(VZPickerView* picker);
  VZButton* okBtn() const { return _okBtn; }
  VZPickerView* pickerZNXG() const { return _pickerZNXG; }

 public slots:
  void OnPickerOK();

 private:
  QPointer<VZButton> _okBtn;
  QPointer<VZPickerView> _pickerZNXG;
};
