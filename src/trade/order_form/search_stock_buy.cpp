/*
 * Turns the text of an order form's code field into a list of matching stocks and passes one
 * finished code to the form. A text change starts a zero timer, the timer runs changeSearch, and
 * didFinishQueryByChangeSeachText then either searches again or reloads the list. _bfinish is
 * false while a query is out, which keeps a second one from starting; newer text waits for the
 * first to end. Placing is a separate job: the list measures the form's fields, may move itself to
 * a higher parent, and watches the application's presses while it shows.
 */
#include "trade/order_form/search_stock_buy.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <functional>
#include <utility>

#include "kit/bridges.h"
#include "services/sql_query_data.h"
#include "services/stock_search.h"
#include "trade/order_form/trade_action.h"
#include "ui/frame_work.h"
#include "ui/page_view.h"

namespace {

QString CellText(CSqlQueryData* result, int row, int col) {
  CVZString16* cell = result ? result->GetCell(row, col) : nullptr;
  return cell ? CopyVZStringToNsString(cell) : QString();
}

constexpr int kListGap = 4;
// Where the list lies it shows two rows at least.
constexpr int kListLeastHeight = 2 * static_cast<int>(kSearchStockBuyRowHeight) + 2;
constexpr int kListLeastWidth = 100;

// Goes through global coordinates, so w need not be a descendant of host.
QRect FrameIn(const QWidget* host, const QWidget* w) {
  return QRect(host->mapFromGlobal(w->mapToGlobal(QPoint(0, 0))), w->size());
}

// The form itself, or the nearest view holding it, on its page, where no later sibling of the way up
// (the order book beside the form) covers the place.
QWidget* LayerOver(QWidget* form, const QRect& global) {
  QWidget* layer = form;
  while (!qobject_cast<PageView*>(layer) && layer->parentWidget()) {
    const QObjectList& kids = layer->parentWidget()->children();
    bool covered = false;
    // Later children are painted above earlier ones, so only siblings after this one can cover the
    // place. Other search lists are passed over, or a list lifted earlier would count as a cover
    // itself.
    for (qsizetype i = kids.indexOf(layer) + 1; i < kids.size() && !covered; ++i) {
      auto* w = qobject_cast<QWidget*>(kids[i]);
      covered = w && !w->isWindow() && w->isVisibleTo(layer->parentWidget()) &&
                !qobject_cast<SearchStockBuy*>(w) &&
                QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).intersects(global);
    }
    if (!covered) break;
    layer = layer->parentWidget();
  }
  return layer;
}

// Sees the application's presses (and its host's resizes) while the list shows; lets every event go on.
class ListWatch : public QObject {
 public:
  ListWatch(QObject* parent, std::function<void(QObject*, QEvent*)> seen)
      : QObject(parent), m_seen(std::move(seen)) {
    // A filter on the application sees an event before its receiver does. Qt drops the filter when
    // this object is destroyed, so deleting the watch is enough to end it.
    qApp->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Resize) m_seen(watched, event);
    return false;
  }

 private:
  std::function<void(QObject*, QEvent*)> m_seen;
};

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
  // Opens searching again even if a query was still out when the page was left; otherwise
  // changeSearch would return at once.
  _bfinish = true;
  _fstLoad = true;
}

// ---- Where the list lies

void SearchStockBuy::setVisible(bool visible) {
  // Placed while still hidden: a move to another layer hides a widget.
  if (visible && !isVisible()) layClearOfFields(true);
  SearchStock::setVisible(visible);
}

void SearchStockBuy::showEvent(QShowEvent* event) {
  SearchStock::showEvent(event);
  if (m_outsideTaps) return;
  m_outsideTaps = new ListWatch(this, [this](QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
      // The watch hears the resizes of other widgets too. Only the form's counts, so the
      // setGeometry calls made here do not lead back into this branch. The list stays on its
      // present layer.
      if (watched == m_form) layClearOfFields(false);
      return;
    }
    if (pressIsOutside(watched, static_cast<QMouseEvent*>(event)->globalPosition().toPoint()))
      setHidden(true);
  });
}

void SearchStockBuy::hideEvent(QHideEvent* event) {
  SearchStock::hideEvent(event);
  // Deleted later, not at once: a press outside hides the list from within the watch's own
  // eventFilter, which is still running.
  if (m_outsideTaps) m_outsideTaps->deleteLater();
  m_outsideTaps = nullptr;
}

QRect SearchStockBuy::placeClearOfFields() const {
  QWidget* form = m_form;
  const QRect code = FrameIn(form, searchTextField);
  QList<QRect> fields;
  for (const VZTextField* f : form->findChildren<VZTextField*>())
    if (f != searchTextField && f->isVisibleTo(form)) fields << FrameIn(form, f);
  const int formBottom = form->height() - 1;
  // Under the code field, ending above the first field below it.
  QRect under(m_nibFrame.left(), code.bottom() + 1, m_nibFrame.width(), m_nibFrame.height());
  int bottom = std::min(under.bottom(), formBottom);
  for (const QRect& f : fields)
    if (f.top() > code.bottom() && f.left() <= under.right() && f.right() >= under.left())
      bottom = std::min(bottom, f.top() - kListGap);
  under.setBottom(bottom);
  // The least height is 2 * 39 + 2 = 80, and QRect edges are inclusive. With the code field's
  // bottom at 49 the list starts at 50; a next field at 133 lets it end at 129, height 80, and it
  // stays here. A field at 130 leaves 77, so the place beside is tried.
  if (under.height() >= kListLeastHeight) return under;
  // Else beside the fields it would reach, from the code field's top: over the order book.
  QRect beside(0, code.top(), m_nibFrame.width(), std::min(m_nibFrame.height(), formBottom - code.top() + 1));
  int right = code.right();
  for (const QRect& f : fields)
    if (f.top() <= beside.bottom() && f.bottom() >= beside.top()) right = std::max(right, f.right());
  beside.moveLeft(right + 1 + kListGap);
  // For example, with fields ending at 199 and a list 200 wide, the left edge is 204 and the right
  // 403. A form 320 wide cuts the right to 315, leaving 112, which is enough; a form 300 wide
  // leaves 92, under the least 100, so the place under the field is used although it is short.
  beside.setRight(std::min(beside.right(), form->width() - 1 - kListGap));
  if (beside.width() >= kListLeastWidth && beside.height() >= kListLeastHeight) return beside;
  return under;
}

void SearchStockBuy::layClearOfFields(bool lift) {
  // Taken once, before the first lift: afterwards parentWidget() may be a higher layer and
  // geometry() is in that layer's coordinates.
  if (!m_form) {
    m_form = parentWidget();
    m_nibFrame = geometry();
  }
  if (!m_form || !searchTextField) return;
  const QRect place = placeClearOfFields();
  if (place.height() <= 0) return;
  // Kept in global coordinates so that the place stays right whichever parent the list ends up
  // under.
  const QRect global(m_form->mapToGlobal(place.topLeft()), place.size());
  QWidget* layer = parentWidget();
  if (lift) {
    layer = LayerOver(m_form, global);
    if (layer != parentWidget()) setParent(layer);
  }
  if (!layer) return;
  setGeometry(QRect(layer->mapFromGlobal(global.topLeft()), place.size()));
  if (_tableView) _tableView->setGeometry(rect().adjusted(1, 1, -1, -1));
}

bool SearchStockBuy::pressIsOutside(QObject* receiver, const QPoint& global) const {
  const QWidget* host = parentWidget();
  // The application filter also hears presses delivered to objects that are not widgets, such as
  // the window. They give null here and are ignored; the widget's own event decides.
  auto* w = qobject_cast<QWidget*>(receiver);
  if (w == this || isAncestorOf(w)) return false;
  // Only presses on the list's host: the keyboard, the pad and the bars keep it.
  if (!host || !w || !isVisible() || (w != host && !host->isAncestorOf(w))) return false;
  // A press that the list ignores is passed on to its parent, so the receiver can be the host
  // while the point lies on the list.
  if (QRect(mapToGlobal(QPoint(0, 0)), size()).contains(global)) return false;
  return !searchTextField ||
         !QRect(searchTextField->mapToGlobal(QPoint(0, 0)), searchTextField->size()).contains(global);
}

// ---- Searching

void SearchStockBuy::textDidChange(const QString& text) {
  if (_timer) {
    _timer->stop();
    _timer->deleteLater();
    _timer = nullptr;
  }
  // Any edit cancels a code still waiting, so the form never gets one that the user has since
  // changed. Null text stops after this, while empty text still goes on to changeSearch.
  releaseTimerRequestStock();
  if (text.isNull()) return;
  // Zero seconds: several changes within one turn of the run loop make one search.
  _timer = new QTimer(this);
  _timer->setSingleShot(true);
  connect(_timer, &QTimer::timeout, this, &SearchStockBuy::changeSearch);
  _timer->start(0);
}

void SearchStockBuy::changeSearch() {
  // Text typed while a query is out is not lost: the answer compares it with _yjStrCode and calls
  // this method again.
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
  // No query goes out in this case, so no answer would come to set _bfinish back.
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
  // For example, "60" is being searched when the user types "600": changeSearch refused the change
  // then, and the difference is found here. _bfinish has to be true before the new call, or it
  // would be refused again.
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
  // The code is captured by value, as m_pendingCode is cleared before the form is called.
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
  // Deleted later because this runs inside the timer's own timeout, and code can refer to the copy
  // held by that connection.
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
  // A row past the current result gets a prepared but unfilled cell.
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
    // The zero delay lets this tap finish before the form is called, and the call replaces any
    // hand-over still waiting from typing.
    startHandOver(searchTextField->text(), 0);
    setHidden(true);
  }
  searchStockReloadData();
}

void SearchStockBuy::scrollViewWillBeginDragging(VZScrollView*) {
  // Raised before the field gives up the focus, so code run by that loss already reads bKeepShow()
  // as true.
  m_bKeepShow = true;
  if (searchTextField) searchTextField->resignFirstResponder();
}

void SearchStockBuy::scrollViewDidEndDragging(VZScrollView*, bool) {
  m_bKeepShow = false;
}
