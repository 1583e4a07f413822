#include "trade/order_form/search_stock_buy.h"

#include "kit/bridges.h"
#include "services/sql_query_data.h"
#include "services/stock_search.h"
#include "trade/order_form/trade_action.h"
#include "ui/frame_work.h"

namespace {

QString CellText(CSqlQueryData* result, int row, int col) {
  CVZString16* cell = result ? result->GetCell(row, col) : nullptr;
  return cell ? CopyVZStringToNsString(cell) : QString();
}

}  // namespace

SearchStockBuy::SearchStockBuy(QWidget* parent) : SearchStock(parent) {}

SearchStockBuy::SearchStockBuy(VZNibDecoding decoding, QWidget* parent) : SearchStock(decoding, parent) {}

SearchStockBuy::~SearchStockBuy() {
  releaseTimerRequestStock();
}

void SearchStockBuy::awakeFromNib(const VZNib&) {
  // Only the list's own table: a page that holds the form may name other views the same.
  _tableView = findChild<VZTableView*>(QStringLiteral("_tableView"));
  if (_tableView) {
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
  }
}

void SearchStockBuy::onFinishInflate() {
  releaseTimerRequestStock();
  m_bKeepShow = false;
  SearchStock::onFinishInflate();
}

void SearchStockBuy::willAppear() {
  searchStockReloadData();
  _yjStrCode.clear();
  _yjStrCodeSet = false;
  _bfinish = true;
  _fstLoad = true;
}

// ---- Searching

void SearchStockBuy::textDidChange(const QString& text) {
  if (_timer) {
    _timer->stop();
    _timer->deleteLater();
    _timer = nullptr;
  }
  releaseTimerRequestStock();
  if (text.isNull()) return;
  // Zero seconds: several changes within one turn of the run loop make one search.
  _timer = new QTimer(this);
  _timer->setSingleShot(true);
  connect(_timer, &QTimer::timeout, this, &SearchStockBuy::changeSearch);
  _timer->start(0);
}

void SearchStockBuy::changeSearch() {
  if (!searchTextField || !_bfinish) return;
  const QString text = searchTextField->text();
  if (text.isEmpty()) {
    // Nothing to search: the list keeps its last rows.
    sqlQueryThread(nullptr);
    _bfinish = true;
    return;
  }
  _bfinish = false;
  _yjStrCode = text;
  _yjStrCodeSet = true;
  CVZString16 typed;
  CopyNSStringToVZString(text, typed);
  auto query = std::make_shared<VZStockSearchQuery>();
  if (!changeSql(*query, typed)) {
    _bfinish = true;
    return;
  }
  sqlQueryThread(query);
}

int SearchStockBuy::changeSql(VZStockSearchQuery& query, const CVZString16& typed) {
  if (typed.GetLength() == 0) return 0;
  return VZBuildStockSearch(typed, VZStockSearchForm::kTrading, false, query);
}

void SearchStockBuy::didFinishQueryByChangeSeachText() {
  if (!_sqlQueryData) return;
  if (_fstLoad) {
    searchStockReloadData();
    _bfinish = true;
    _fstLoad = false;
  }
  const QString text = searchTextField ? searchTextField->text() : QString();
  if (_yjStrCode != text) {
    // Typed on while the query ran: the current text is searched now.
    _bfinish = true;
    changeSearch();
    return;
  }
  if (text.size() == kTradeCodeLength) startHandOver(text, kSearchStockBuyHandOverMs);
  searchStockReloadData();
  _bfinish = true;
}

// ---- Handing a code to the form

void SearchStockBuy::startHandOver(const QString& code, int ms) {
  releaseTimerRequestStock();
  m_pendingCode = code;
  _timerRequestStock = new QTimer(this);
  _timerRequestStock->setSingleShot(true);
  connect(_timerRequestStock, &QTimer::timeout, this, [this, code] { requestFromStockTimeFunc(code); });
  _timerRequestStock->start(ms);
}

void SearchStockBuy::releaseTimerRequestStock() {
  if (_timerRequestStock) {
    _timerRequestStock->stop();
    _timerRequestStock->deleteLater();
  }
  _timerRequestStock = nullptr;
  m_pendingCode.clear();
}

void SearchStockBuy::requestFromStockTimeFunc(const QString& code) {
  if (_timerRequestStock) _timerRequestStock->deleteLater();
  _timerRequestStock = nullptr;
  m_pendingCode.clear();
  auto* form = qobject_cast<TradeAction*>(_buyDelegate.data());
  if (!form) return;
  if (searchTextField) {
    searchTextField->resignFirstResponder();
    searchTextField->setText(code);
  }
  form->requestFromStock(code);
}

// ---- The list

VZTableViewCell* SearchStockBuy::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  if (SearchStockCell* none = SearchStockNoCell()) return none;
  if (!table) return nullptr;
  auto* cell = VZReusableNibCell<SearchStockCellBuy>(table, kSearchStockCellBuyNib);
  if (!cell) return nullptr;
  cell->initsetSearchStockCell();
  if (cell->_buttonImage()) cell->_buttonImage()->hide();
  if (cell->_labelRemark()) cell->_labelRemark()->hide();
  cell->setSearchStockCellDelegate(this);
  if (_sqlQueryData && indexPath.row < _sqlQueryData->GetRow()) setUITableViewCell(cell, indexPath.row);
  return cell;
}

void SearchStockBuy::setSearchStockCellImageAndRemark(SearchStockCell* cell, const QString&) {
  // The form's rows show name, code and pinyin only, self-selected or not.
  if (cell && cell->_buttonImage()) cell->_buttonImage()->hide();
}

void SearchStockBuy::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  if (_sqlQueryData && indexPath.row >= 0 && indexPath.row < _sqlQueryData->GetRow() &&
      _sqlQueryData->GetCol() > 2 && searchTextField) {
    searchTextField->setText(CellText(_sqlQueryData.get(), indexPath.row, 1));
    searchTextField->resignFirstResponder();
    startHandOver(searchTextField->text(), 0);
    setHidden(true);
  }
  searchStockReloadData();
}

void SearchStockBuy::scrollViewWillBeginDragging(VZScrollView*) {
  m_bKeepShow = true;
  if (searchTextField) searchTextField->resignFirstResponder();
}

void SearchStockBuy::scrollViewDidEndDragging(VZScrollView*, bool) {
  m_bKeepShow = false;
}
