// The result list of the stock search and what choosing a stock does in each mode of the page.
#include <QVariantMap>

#include "app/app_frame.h"
#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "pages/search/search_stock.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/user_defaults.h"
#include "services/sql_query_data.h"
#include "ui/page_view.h"
#include "ui/tab_controllers.h"

namespace {

constexpr char kSegDefault[] = "default";
// Pages that remain the target when a stock is chosen on top of them; gotoPageWithStockCode
// compares the current page with these.
constexpr int kChartPages[] = {kPageStockTrend, kPageStockKLine, kPageIndexTrendChart, kPageIndexKLine};

QString CellText(CSqlQueryData* result, int row, int col) {
  CVZString16* cell = result ? result->GetCell(row, col) : nullptr;
  return cell ? CopyVZStringToNsString(cell) : QString();
}

CVZString8 Code8(const QString& code) {
  CVZString8 narrow;
  narrow = code.toUtf8().constData();
  return narrow;
}

int MarketOf(const QString& code) {
  CVZString8 code8 = Code8(code);
  CVZString8 market;
  if (!QX_Sql_Public_Proxy::GetStockMarket(code8, market)) return 0;
  return static_cast<int>(market.GetInt());
}

bool IsSelfStock(const QString& code) {
  CVZString8 code8 = Code8(code);
  return QX_Sql_Public_Proxy::IsSelfStock(code8) != 0;
}

}  // namespace

// The count decides which kinds of row cellForRowAtIndexPath is asked for. No result set gives 0
// rows; an empty one gives 1 row for the no-result cell, provided something was typed. With 5 hits
// and _clearBtnShow set the answer is 6, and row index 5 is then the clear row.
int SearchStock::numberOfRowsInSection(VZTableView*, int) {
  if (!_sqlQueryData) return 0;
  const int rows = _sqlQueryData->GetRow();
  if (rows == 0) return searchText().isEmpty() ? 0 : 1;
  return rows + (_clearBtnShow ? 1 : 0);
}

// Tests the kinds of row in a fixed order: clear row, no-result row, hit. Apart from the clear
// row, building a cell also sets the no-result tip, the search button and the keyboard's OK
// button, so the state of these controls follows the last cell built.
VZTableViewCell* SearchStock::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  const int rows = _sqlQueryData ? _sqlQueryData->GetRow() : 0;
  if (_clearBtnShow && rows > 0 && indexPath.row == rows) {
    auto* cell = new VZTableViewCell(VZTableViewCellStyle::Default, QString());
    cell->textLabel()->setText(QString::fromUtf8(kVZSearchClearRowText));
    cell->textLabel()->setAlignment(Qt::AlignCenter);
    return cell;
  }
  if (SearchStockCell* none = SearchStockNoCell()) {
    if (_tipLabel) _tipLabel->setText(QString::fromUtf8(kVZSearchNoResultTip));
    showNoResultTip(true);
    _isSearchButtonEnabled = true;
    refreshSearchButtonState();
    if (_keyBoard && _keyBoard->_button_ok()) _keyBoard->_button_ok()->setEnabled(true);
    return none;
  }
  showNoResultTip(false);
  _isSearchButtonEnabled = false;
  refreshSearchButtonState();
  if (_keyBoard && _keyBoard->_button_ok()) _keyBoard->_button_ok()->setEnabled(false);
  auto* cell = qobject_cast<SearchStockCell*>(
      table ? table->dequeueReusableCellWithIdentifier(QString::fromLatin1(kVZSearchStockCellNib)) : nullptr);
  // The delegate and the one-time set-up are given to new cells alone; a dequeued result cell has
  // been through this branch already.
  if (!cell) {
    cell = SearchStockCell::FromNib(kVZSearchStockCellNib);
    if (!cell) return new VZTableViewCell(VZTableViewCellStyle::Default, QString());
    cell->setReuseIdentifier(QString::fromLatin1(kVZSearchStockCellNib));
    cell->initsetSearchStockCell();
    cell->setSearchStockCellDelegate(this);
  }
  if (indexPath.row < rows) setUITableViewCell(cell, indexPath.row);
  return cell;
}

SearchStockCell* SearchStock::SearchStockNoCell() {
  if (!_sqlQueryData || _sqlQueryData->GetRow() != 0 || searchText().isEmpty()) return nullptr;
  SearchStockCell* cell = SearchStockCell::FromNib(kVZSearchStockNoCellNib);
  // Its nib names the result rows' queue: once scrolled away it must not come back as a result row.
  if (cell) cell->setReuseIdentifier(QString::fromLatin1(kVZSearchStockNoCellNib));
  return cell;
}

// Needs at least three columns: 0 is the name, 1 the code and 2 the small label. A code shorter
// than two characters does not reach the add button and remark step.
void SearchStock::setUITableViewCell(SearchStockCell* cell, int row) {
  if (!cell || !_sqlQueryData || _sqlQueryData->GetCol() <= 2 || row >= _sqlQueryData->GetRow()) return;
  if (cell->_labelName()) cell->_labelName()->setText(CellText(_sqlQueryData.get(), row, 0));
  const QString code = CellText(_sqlQueryData.get(), row, 1);
  if (cell->_labelCode()) cell->_labelCode()->setText(code);
  if (code.size() >= 2) setSearchStockCellImageAndRemark(cell, code);
  if (cell->_labelSmall()) cell->_labelSmall()->setText(CellText(_sqlQueryData.get(), row, 2));
}

// Chooses between three looks: holdings mode, a code for which IsSelfStock holds, and one that can
// still be added. Each branch sets the remark and the picture explicitly, because a reused cell
// still carries those of the row it showed before.
void SearchStock::setSearchStockCellImageAndRemark(SearchStockCell* cell, const QString& code) {
  if (!cell) return;
  VZButton* button = cell->_buttonImage();
  QLabel* remark = cell->_labelRemark();
  VZImageView* picture = cell->remarkImage();
  if (isHoldings()) {
    if (button) button->setImageName(QString());
    if (remark) remark->setText(QString());
    if (picture) VZSetHidden(picture, true);
  } else if (IsSelfStock(code)) {
    if (button) {
      button->setImageName(QString());
      VZSetHidden(button, true);
    }
    if (remark) remark->setText(QString::fromUtf8(kVZSearchAddedRemark));
    if (picture) VZSetHidden(picture, false);
  } else {
    if (button) {
      button->setImageName(QString::fromLatin1(kVZSearchAddPicture));
      VZSetHidden(button, false);
    }
    if (remark) remark->setText(QString());
    if (picture) VZSetHidden(picture, true);
  }
}

void SearchStock::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  const int rows = _sqlQueryData ? _sqlQueryData->GetRow() : 0;
  if (_clearBtnShow && rows > 0 && indexPath.row == rows) {
    clearSearchHistoryList();
    return;
  }
  // These modes add the stock in place and open no page. The code comes from the cell's own label,
  // so a row that is not a SearchStockCell does nothing.
  if (isAddOnly() || isFromSelfList()) {
    if (auto* cell =
            qobject_cast<SearchStockCell*>(table ? table->cellForRowAtIndexPath(indexPath) : nullptr))
      selectSearchStockCell(cell);
    return;
  }
  // Without a result set rows is 0, so this test returns before _sqlQueryData is dereferenced.
  if (indexPath.row >= rows || _sqlQueryData->GetCol() <= 2) return;
  const QString code = CellText(_sqlQueryData.get(), indexPath.row, 1);
  CVZString8 code8 = Code8(code);
  // Runs before the mode is looked at, so it also happens for a stock whose market is then
  // refused.
  QX_Sql_Public_Proxy::SearchFrequencyAutoAdd(code8);
  if (_keyBoardType == 1) {
    if (VZIsPriceWarningMarket(MarketOf(code))) {
      openPage(kPagePriceWarning, {{QStringLiteral("stockCode"), code}});
    } else {
      showTip(QString::fromUtf8(kVZSearchWarningOnlyTip));
      searchStockReloadData();
    }
  } else if (isHoldings()) {
    if (VZIsHoldingsMarket(MarketOf(code))) {
      openPage(kPageHoldingsEdit,
               {{QStringLiteral("stockCode"), code},
                {QStringLiteral("stockName"), CellText(_sqlQueryData.get(), indexPath.row, 0)}});
    }
  } else {
    gotoPageWithStockCode(code);
    writeUsageRecord(searchText(), code);
  }
}

// Stores the chosen code in the user defaults before a page is opened, and closes the pop-ups
// before it opens the target. When the search came from the self list the method ends there: the
// code is stored and the pop-ups are closed, but no page opens.
void SearchStock::gotoPageWithStockCode(const QString& code) {
  if (isAddOnly()) return;
  if (currentTabIndex() == 0) switchToTab(1);
  VZUserDefaults::Standard().SetObject(QString::fromLatin1(kVZDefaultStockCodeFromSearch), code);
  // The page under the pop-ups decides the target, so it is read before they close.
  const int current = currentPageId();
  closePopPages();
  int target = kPageStockQuote;
  // A chart page keeps itself as target: with kPageStockKLine as the current page, the new stock
  // opens in kPageStockKLine again. Other pages lead to the quote page.
  for (int chart : kChartPages) {
    if (current == chart) target = chart;
  }
  if (isFromSelfList()) return;
  if (target == kPageStockQuote) {
    openPage(target, {{QStringLiteral("stockCode"), code}, {QStringLiteral("baojiaSelectedIndex"), 1}});
  } else {
    openPage(target, {{QStringLiteral("stockCode"), code}});
  }
}

void SearchStock::pressSearchStockCellImage(SearchStockCell* cell) {
  if (!cell) return;
  if (isHoldings()) {
    QVariantMap params;
    if (cell->_labelCode()) params.insert(QStringLiteral("stockCode"), cell->_labelCode()->text());
    if (cell->_labelName()) params.insert(QStringLiteral("stockName"), cell->_labelName()->text());
    openPage(kPageHoldingsEdit, params);
    return;
  }
  selectSearchStockCell(cell);
}

void SearchStock::selectSearchStockCell(SearchStockCell* cell) {
  if (!cell || !cell->_labelCode()) return;
  const QString code = cell->_labelCode()->text();
  _selfStockLastClick = VZSearchAddRequestText(code);
  if (IsSelfStock(code)) return;
  // Sends the text put into _selfStockLastClick above, so that assignment has to come first;
  // requestData clears it afterwards.
  requestData(false);
  CVZString8 code8 = Code8(code);
  QX_Sql_Public_Proxy::AddSelfCode(code8);
  // Asks IsSelfStock again, so it has to follow AddSelfCode for the row to change from the add
  // button to the added remark.
  setSearchStockCellImageAndRemark(cell, code);
}

// Sends the pending add text and uses it up: clearing it at the end makes a second call without a
// new choice return at the first test. With queue set the request goes out in wait mode, otherwise
// immediately.
void SearchStock::requestData(bool queue) {
  if (_selfStockLastClick.isEmpty()) return;
  QX_Setting_Vars_Proxy::SetVariableValue(kVZSearchChangedSelfStock, 1, kSegDefault);
  // The length counts UTF-16 units, not bytes: a text of 6 units passes 6. units must outlive both
  // request calls, since text points into its buffer.
  std::u16string units = _selfStockLastClick.toStdU16String();
  auto* text = reinterpret_cast<unsigned short*>(units.data());
  const int length = static_cast<int>(units.size());
  if (queue) {
    QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, kPageStockSearchAdd, getInstanceId(), text, length,
                                                nullptr, 0);
  } else {
    QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, kPageStockSearchAdd, getInstanceId(), text, length,
                                                 nullptr, 0, 1);
  }
  _selfStockLastClick.clear();
}

// Anything but the string "success", including a notice without the key, asks for the self stock
// codes again instead of reloading the table.
void SearchStock::addStockCodeResult(const QVariantMap& userInfo) {
  const QVariant result = userInfo.value(QString::fromLatin1(kVZAddStockResultNotice));
  if (result.typeId() == QMetaType::QString && result.toString() == QLatin1String("success")) {
    reloadData();
  } else {
    refreshSelfCode();
  }
}

void SearchStock::refreshSelfCode() {
  QX_Middle_Public_Proxy::RequestSelfStockCodes();
}

void SearchStock::clearSearchHistoryList() {
  QX_Sql_Public_Proxy::ClearSearchHistoryList();
  // Dropped before the reload, so that the old rows and the clear row cannot be drawn from it
  // again.
  _sqlQueryData.reset();
  searchStockReloadData();
}

void SearchStock::reloadData() {
  for (QWidget* child : VZSubviews(this)) {
    if (auto* table = qobject_cast<VZTableView*>(child)) table->reloadData();
  }
}
