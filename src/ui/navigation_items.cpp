#include "ui/navigation_items.h"

#include <QFontMetricsF>

#include <cmath>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/data_ids.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_trace.h"
#include "platform/ui/nib.h"

namespace {

// A picker row: its label and the id it stores (a data id, or for the market rows a market id).
struct SortRow {
  const char* name;
  int id;
};

// DDE rankings: the word of the item's title that names the type, the variables the ranking reads,
// the page it is, and its criteria in row order. The first word found in the title decides.
struct DDEType {
  int type;
  const char16_t* titleWord;
  const char* sortVar;
  const char* orderVar;
  int page;
  QList<SortRow> criteria;
};

const QList<DDEType>& DDETypes() {
  static const QList<DDEType> types = {
      {1,
       u"个股",
       kVZVarDDEGGSort,
       kVZVarDDEGGSortOrder,
       kPageDDEStockRank,
       {{"大单净量", kDataIdDDENetVolume},
        {"5日", kDataIdDDENetVolume5Days},
        {"10日", kDataIdDDENetVolume10Days},
        {"5日飘红", kDataIdDDERedDays5},
        {"10日飘红", kDataIdDDERedDays10},
        {"连续飘红", kDataIdDDERedRun}}},
      {2,
       u"即时",
       kVZVarDDEJSSort,
       kVZVarDDEJSSortOrder,
       kPageDDEInstantRank,
       {{"即时量比", kDataIdInstantVolumeRatio},
        {"大单净量", kDataIdDDENetVolume},
        {"1分钟", kDataIdMove1Minute},
        {"3分钟", kDataIdMove3Minutes},
        {"5分钟", kDataIdMove5Minutes},
        {"机构动向", kDataIdDDEInstitutionFlow}}},
      {3,
       u"板块",
       kVZVarDDEBKSort,
       kVZVarDDEBKSortOrder,
       kPageDDESectorRank,
       {{"大单净量", kDataIdDDESectorNetVolume}, {"涨幅", kDataIdSectorRise}}},
  };
  return types;
}

const DDEType* DDETypeOf(int type) {
  for (const DDEType& entry : DDETypes()) {
    if (entry.type == type) return &entry;
  }
  return nullptr;
}

// Row 0 descending, row 1 ascending.
const QStringList& SortOrderNames() {
  static const QStringList names = {"降序", "升序"};
  return names;
}

// Market rows from row 2 on; rows 0 and 1 are the index and sector lists.
const QList<SortRow>& MarketRows() {
  static const QList<SortRow> rows = {
      {"沪深A股", 0},  {"中小板", 13},   {"创业板", 15},   {"上证A股", 1},  {"上证B股", 2},  {"深证A股", 3},
      {"深证B股", 4},  {"退市整理", 23}, {"风险警示", 22}, {"沪深基金", 5}, {"上证基金", 9}, {"深证基金", 10},
      {"沪深债券", 6}, {"上证债券", 7},  {"深证债券", 8},  {"三板A股", 11}, {"三板B股", 12},
  };
  return rows;
}
constexpr const char* kMarketIndexRow = "股指";
constexpr const char* kMarketSectorRow = "板块";
constexpr int kMarketFirstIdRow = 2;

const QList<SortRow>& MarketCriteria() {
  static const QList<SortRow> rows = {
      {"涨幅", kDataIdRise},
      {"最新", kDataIdPrice},
      {"星级", kDataIdStarLevel},
      {"振幅", kDataIdListAmplitude},
      {"现手", kDataIdCurrentHand},
      {"换手", kDataIdTurnoverRate},
      {"量比", kDataIdVolumeRatio},
      {"涨速", kDataIdRiseSpeed},
      {"总手", kDataIdVolume},
      {"金额", kDataIdAmount},
      {"市盈(动)", kDataIdDynamicPE},
      {"市净率", kDataIdPriceBookRatio},
      {"流通市值", kDataIdFloatMarketValue},
      {"总市值", kDataIdTotalMarketValue},
  };
  return rows;
}

// The fixed criterion and order texts of market rows 0 and 1.
constexpr const char* kDefaultRowTitle = "默认";
constexpr const char* kListRowCriterion = "涨幅";
constexpr const char* kListRowOrder = "降序";

constexpr double kPickerRowHeight = 40;

void SetSortVariable(const char* name, int value) {
  QX_Setting_Vars_Proxy::SetVariableValue(name, value, kVZSortVarSegment);
}

QString TextAt(const QStringList& list, int row) {
  return row >= 0 && row < list.size() ? list.at(row) : QString("");
}

// The page in front is the target, or there is none: it requests again with the new variables;
// otherwise the target opens.
void RequestOrOpen(int targetPage) {
  auto* page = qobject_cast<PageView*>(QX_UI_Public_Proxy::GetCurPage());
  if (!page || page->getPageId() == targetPage) {
    QX_UI_Public_Proxy::SetCurPageNeedRequest();
  } else {
    QX_UI_Public_Proxy::GogoPageWithId(targetPage, QString());
  }
}

// Whether row is one of the rows a column has.
bool RowInColumn(int row, int rows) {
  return row >= 0 && row < rows;
}

}  // namespace

// ---- NavigationItemEx ----

void NavigationItemEx::RecordUsage(QWidget* control) {
  QX_Middle_Public_Proxy::AddActionObj(VZTag(control));
}

void NavigationItemEx::leftItemClicked(QWidget* sender) {
  RecordUsage(sender);
  QX_UI_Public_Proxy::GogoPageWithId(kPageMarketRank, QString());
}

void NavigationItemEx::RightItemClicked(QWidget*) {
  QX_UI_Public_Proxy::GogoPageWithId(kPageSystemSettings, QString());
}

void NavigationItemEx::searchCancelClicked(QWidget* sender) {
  RecordUsage(sender);
  QX_UI_Public_Proxy::ClosePopPages();
}

void NavigationItemEx::searchButtonClicked(QWidget* sender) {
  RecordUsage(sender);
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageStockSearch,
                                              QVariantMap{{"SearchModel", QString("chicang")}});
}

void NavigationItemEx::ShowSortPicker(IVZPickerViewDataSource* rows, IVZPickerViewDelegate* titles,
                                      CustomPickerViewDelegate* answers, const QList<int>& selected) {
  auto* panel = new CustomPickerView(rows, titles);
  panel->setDelegate(answers);
  for (int component = 0; component < selected.size(); ++component)
    panel->setSelcetRow(selected.at(component), component);
  panel->show();
}

// ---- NavigationItemSortPicker ----

void NavigationItemSortPicker::showPicker() {
  ShowSortPicker(this, this, this, selectedRows());
}

int NavigationItemSortPicker::numberOfComponentsInPickerView(VZPickerView*) {
  return int(wheelWidths().size());
}

double NavigationItemSortPicker::widthForComponent(VZPickerView*, int component) {
  const QList<double> widths = wheelWidths();
  return component >= 0 && component < widths.size() ? widths.at(component) : 0;
}

double NavigationItemSortPicker::rowHeightForComponent(VZPickerView*, int) {
  return kPickerRowHeight;
}

void NavigationItemSortPicker::pickCancel(VZPickerView*) {}

// ---- NavigationItemExDDE ----

void NavigationItemExDDE::initDDEPickViewAndShow() {
  if (_isViewDDEInit) return;
  _isViewDDEInit = true;
  const QString title = this->title();
  for (const DDEType& entry : DDETypes()) {
    if (!title.contains(QString::fromUtf16(entry.titleWord))) continue;
    _ddeType = entry.type;
    for (const SortRow& row : entry.criteria) {
      _arraySortName << QString::fromUtf8(row.name);
      _arraySortId << QString::number(row.id);
    }
    _arraySortOrderName = SortOrderNames();
    return;
  }
  // A title that names no DDE ranking: the picker stays empty and OK does nothing.
  Fun_Vz_Trace_ToFile("DDE sort item titled \"%s\" names no DDE ranking", qUtf8Printable(title));
  VZ_ASSERT_FAIL();
}

QList<double> NavigationItemExDDE::wheelWidths() const {
  return {140, 100};
}

void NavigationItemExDDE::ddeOrderItemClicked(QWidget* sender) {
  RecordUsage(sender);
  initDDEPickViewAndShow();
  showPicker();
  QX_UI_Public_Proxy::CloseMenu();
}

int NavigationItemExDDE::numberOfRowsInComponent(VZPickerView*, int component) {
  if (component == 0) return _arraySortName.size();
  if (component == 1) return _arraySortOrderName.size();
  return 0;
}

QString NavigationItemExDDE::titleForRow(VZPickerView*, int row, int component) {
  if (component == 0) return TextAt(_arraySortName, row);
  if (component == 1) return TextAt(_arraySortOrderName, row);
  return QString("");
}

void NavigationItemExDDE::didSelectRow(VZPickerView* picker, int row, int component) {
  if (!RowInColumn(row, numberOfRowsInComponent(picker, component))) {
    VZ_ASSERT_FAIL();
    return;
  }
  if (component == 0) {
    _marketFirstSelRow = row;
    if (picker) picker->reloadComponent(1);
  } else {
    _marketSecondSelRow = row;
  }
}

void NavigationItemExDDE::pickDone(VZPickerView*) {
  const DDEType* type = DDETypeOf(_ddeType);
  if (!type) {
    // No ranking to store for or to open.
    Fun_Vz_Trace_ToFile("DDE sort choice of item \"%s\" ignored: no DDE ranking", qUtf8Printable(title()));
    return;
  }
  if (RowInColumn(_marketFirstSelRow, _arraySortId.size())) {
    SetSortVariable(type->sortVar, _arraySortId.at(_marketFirstSelRow).toInt());
  }
  SetSortVariable(type->orderVar, _marketSecondSelRow);
  RequestOrOpen(type->page);
}

// ---- NavigationItemExMarket ----

void NavigationItemExMarket::initMarketTopPickView() {
  if (_isViewMarketTopInit) return;
  _isViewMarketTopInit = true;
  _arrayMarketName << kMarketIndexRow << kMarketSectorRow;
  for (const SortRow& row : MarketRows()) {
    _arrayMarketName << QString::fromUtf8(row.name);
    _arrayMarketId << QString::number(row.id);
  }
  for (const SortRow& row : MarketCriteria()) {
    _arraySortName << QString::fromUtf8(row.name);
    _arraySortId << QString::number(row.id);
  }
  _arraySortOrderName = SortOrderNames();
}

void NavigationItemExMarket::awakeFromNib(const VZNib& nib) {
  NavigationItemSortPicker::awakeFromNib(nib);
  int marketId = 0;
  if (!QX_Setting_Vars_Proxy::GetVariableValue(kVZVarMarketId, marketId, kVZSortVarSegment)) return;
  for (const SortRow& row : MarketRows())
    if (row.id == marketId) setTitle(QString::fromUtf8(row.name));
}

QList<double> NavigationItemExMarket::wheelWidths() const {
  return {140, 100, 80};
}

void NavigationItemExMarket::marketTopOrderItemClicked(QWidget* sender) {
  RecordUsage(sender);
  const bool first = !_isViewMarketTopInit;
  initMarketTopPickView();
  // On a ranking the picker first shows the market, criterion and order it ranks by.
  auto* page = qobject_cast<PageView*>(QX_UI_Public_Proxy::GetCurPage());
  if (first && (!page || page->getPageId() == kPageMarketRank)) takeRankingRows();
  showPicker();
}

void NavigationItemExMarket::takeRankingRows() {
  int value = 0;
  const int market =
      QX_Setting_Vars_Proxy::GetVariableValue(kVZVarMarketId, value, kVZSortVarSegment) ? value : 0;
  const qsizetype marketRow = _arrayMarketId.indexOf(QString::number(market));
  if (marketRow >= 0) _marketFirstSelRow = kMarketFirstIdRow + static_cast<int>(marketRow);
  const int sort = QX_Setting_Vars_Proxy::GetVariableValue(kVZVarMarketSort, value, kVZSortVarSegment)
                       ? value
                       : kDataIdRise;
  const qsizetype sortRow = _arraySortId.indexOf(QString::number(sort));
  if (sortRow >= 0) _marketSecondSelRow = static_cast<int>(sortRow);
  if (QX_Setting_Vars_Proxy::GetVariableValue(kVZVarMarketSortOrder, value, kVZSortVarSegment) &&
      RowInColumn(value, _arraySortOrderName.size()))
    _marketthirdSelRow = value;
}

int NavigationItemExMarket::numberOfRowsInComponent(VZPickerView*, int component) {
  if (!_isViewMarketTopInit) return 0;
  switch (component) {
    case 0:
      return _arrayMarketName.size();
    case 1:
      return isListRow() ? 1 : _arraySortName.size();
    case 2:
      return isListRow() ? 1 : _arraySortOrderName.size();
    default:
      return 0;
  }
}

QString NavigationItemExMarket::listRowTitle(int row, int component) const {
  if (row != 0) return QString("");
  if (_marketFirstSelRow == 0) return QString::fromUtf8(kDefaultRowTitle);
  return QString::fromUtf8(component == 1 ? kListRowCriterion : kListRowOrder);
}

QString NavigationItemExMarket::titleForRow(VZPickerView*, int row, int component) {
  switch (component) {
    case 0:
      return TextAt(_arrayMarketName, row);
    case 1:
      return isListRow() ? listRowTitle(row, 1) : TextAt(_arraySortName, row);
    case 2:
      return isListRow() ? listRowTitle(row, 2) : TextAt(_arraySortOrderName, row);
    default:
      return QString("");
  }
}

void NavigationItemExMarket::didSelectRow(VZPickerView* picker, int row, int component) {
  if (!RowInColumn(row, numberOfRowsInComponent(picker, component))) {
    VZ_ASSERT_FAIL();
    return;
  }
  if (component == 0) {
    _marketFirstSelRow = row;
    if (isListRow()) {
      _marketSecondSelRow = 0;
      _marketthirdSelRow = 0;
    }
    if (picker) {
      picker->reloadComponent(1);
      picker->reloadComponent(2);
    }
  } else if (component == 1) {
    _marketSecondSelRow = row;
    if (picker) picker->reloadComponent(2);
  } else {
    _marketthirdSelRow = row;
  }
}

void NavigationItemExMarket::pickDone(VZPickerView*) {
  if (_marketFirstSelRow == 0) {
    QX_UI_Public_Proxy::GogoPageWithId(kPageIndexList, QString());
    return;
  }
  if (_marketFirstSelRow == 1) {
    QX_UI_Public_Proxy::GogoPageWithId(kPageSectorList, QString());
    return;
  }
  QString title("");
  QString subTitle("");
  const int marketIndex = _marketFirstSelRow - kMarketFirstIdRow;
  if (RowInColumn(marketIndex, _arrayMarketId.size())) {
    SetSortVariable(kVZVarMarketId, _arrayMarketId.at(marketIndex).toInt());
    title = _arrayMarketName.at(_marketFirstSelRow);
  }
  if (RowInColumn(_marketSecondSelRow, _arraySortId.size())) {
    SetSortVariable(kVZVarMarketSort, _arraySortId.at(_marketSecondSelRow).toInt());
    subTitle = _arraySortName.at(_marketSecondSelRow);
  }
  SetSortVariable(kVZVarMarketSortOrder, _marketthirdSelRow);
  // The item keeps the market's name beside its title view's: a bar that shows the item's title (the
  // ranking's wide form) names the chosen market.
  if (!title.isEmpty()) setTitle(title);
  RequestOrOpen(kPageMarketRank);
  QX_UI_Public_Proxy::SetCurTitle(title, subTitle);
}

// ---- CustomTitleView ----

void CustomTitleView::awakeFromNib(const VZNib&) {
  if (!_mailTitle) _mailTitle = findChild<QLabel*>("_mailTitle");
  if (!_subTitle) _subTitle = findChild<QLabel*>("_subTitle");
}

namespace {

// One line, no width limit to speak of.
double TextWidth(QLabel* label, const QString& text) {
  label->ensurePolished();
  return QFontMetricsF(label->font()).horizontalAdvance(text);
}

}  // namespace

void CustomTitleView::setTitle(const QString& title, const QString& subTitle) {
  if (title.isNull() || !_mailTitle || !_subTitle) return;
  _mailTitle->setText(title);
  QString shownSub;
  if (!subTitle.isEmpty()) {
    shownSub = subTitle.startsWith('-') ? subTitle : "-" + subTitle;
    _subTitle->setText(shownSub);
  }
  const double titleWidth = TextWidth(_mailTitle, title);
  const double subWidth = shownSub.isEmpty() ? 0 : TextWidth(_subTitle, shownSub);
  // A thin gap keeps the sub-title's dash off the title's last character.
  constexpr double kSubTitleGap = 3;
  const double gap = shownSub.isEmpty() ? 0 : kSubTitleGap;
  const int total = static_cast<int>(std::trunc(titleWidth) + gap + subWidth);
  const double viewWidth = frame().width();
  if (total >= viewWidth) return;
  const int x = static_cast<int>((viewWidth - total) / 2);
  const QRect main = _mailTitle->geometry();
  const QRect sub = _subTitle->geometry();
  _mailTitle->setGeometry(x, main.y(), static_cast<int>(titleWidth), main.height());
  _subTitle->setGeometry(static_cast<int>(x + titleWidth + gap), sub.y(),
                         static_cast<int>(std::ceil(subWidth)), sub.height());
}

void VZRegisterNavigationItemNibClasses() {
  VZNibClassRegistry::Register("NavigationItemEx", VZNibMakerOf<NavigationItemEx>());
  VZNibClassRegistry::Register("NavigationItemExDDE", VZNibMakerOf<NavigationItemExDDE>());
  VZNibClassRegistry::Register("NavigationItemExMarket", VZNibMakerOf<NavigationItemExMarket>());
  VZNibClassRegistry::Register("CustomTitleView", VZNibMakerOf<CustomTitleView>());
}
