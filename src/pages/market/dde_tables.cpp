/*
 * Drives two server-sorted, paged tables built on TableBaseView: one of sectors, and one of stocks
 * that serves two rankings chosen by its parent's tag. Building a request reads the sort from the
 * setting variables and notes a change in _bPageUpdate, which restarts paging at row 0. The answer
 * then refills the column lists, reloads the cells and, for a direct answer with paging values,
 * moves the page turner and clears the pending flags. Pushed updates only refresh the rows. Cells
 * are drawn from those lists by row index, so each lookup checks the list's length.
 */
#include "pages/market/dde_tables.h"

#include <QFont>

#include <algorithm>
#include <iterator>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_containers.h"
#include "kit/vz_trace.h"
#include "pages/market/table_hypm.h"
#include "pages/market/table_pming.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "ui/look.h"
#include "ui/navigation_items.h"

namespace {

constexpr const char* kDdeTablesSegmentDefault = "default";
// The sorts whose values are coloured by sign, and those a rise colours without a sign (the signed
// ones are checked first).
constexpr uint16_t kSignedIds[] = {kDataIdRise, kDataIdSectorRise, kDataIdChange, kDataIdHKChange,
                                   kDataIdRiseSpeed};
constexpr uint16_t kUnsignedIds[] = {
    kDataIdDDESectorNetVolume, kDataIdDDENetVolume, kDataIdDDENetVolume5Days, kDataIdDDENetVolume10Days,
    kDataIdMove1Minute,        kDataIdMove3Minutes, kDataIdMove5Minutes,      kDataIdDDEInstitutionFlow,
    kDataIdInstantVolumeRatio, kDataIdVolumeRatio,  kDataIdDDERedDays5,       kDataIdDDERedDays10,
    kDataIdDDERedRun};
constexpr const char* kCellBackground = "list_cell_bg.png";

template <size_t N>
bool ListHas(const uint16_t (&list)[N], int id) {
  return std::find(std::begin(list), std::end(list), id) != std::end(list);
}

// A setting variable, or the fallback when it is not stored.
int Variable(const char* name, int fallback) {
  int value = 0;
  return QX_Setting_Vars_Proxy::GetVariableValue(name, value, kDdeTablesSegmentDefault) ? value : fallback;
}

// Sort id and order echoed by the answer, when it carries both.
bool Echo(const CVZHashTable<long>* extras, int& sortId, int& order) {
  // Both values must be present; otherwise sortId and order keep what the caller had, so a partial
  // echo can't mix a new column with an old direction.
  if (!extras) return false;
  const long* id = extras->FindObj(kDataIdSortColumn);
  const long* echoed = extras->FindObj(kDataIdSortOrder);
  if (!id || !echoed) return false;
  sortId = static_cast<int>(*id);
  // The echoed order is flipped into the sense the titles use: an echoed 1 becomes 0, which
  // VZDDESortKey turns into the falling key.
  order = 1 - static_cast<int>(*echoed);
  return true;
}

bool HasPaging(const CVZHashTable<long>* extras) {
  return extras && extras->FindObj(kDataIdTotalRows) && extras->FindObj(kDataIdStartRow);
}

void SendText(int pageId, int instanceId, bool queued, QString text) {
  // The text is taken by value because data() needs a writable buffer. The pointer is good only
  // until this function returns, and the length counts 16-bit units, not bytes.
  auto* data = reinterpret_cast<unsigned short*>(text.data());
  const int length = static_cast<int>(text.size());
  if (queued) {
    QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, pageId, instanceId, data, length, nullptr, 0);
  } else {
    QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, pageId, instanceId, data, length, nullptr, 0, 1);
  }
}

void ScrollTablesToTop(QWidget* component) {
  // The jump targets row 0, so callers first check that the table has rows.
  for (QWidget* child : VZSubviews(component))
    if (auto* table = qobject_cast<VZTableView*>(child))
      table->scrollToRowAtIndexPath({0, 0}, VZTableViewScrollPosition::Top, false);
}

QLabel* CellLabel(QWidget* parent, int tag, const QRect& frame, const QFont& font, Qt::Alignment alignment) {
  auto* label = new QLabel(parent);
  label->setGeometry(frame);
  label->setFont(font);
  label->setAlignment(alignment | Qt::AlignVCenter);
  label->setStyleSheet(QStringLiteral("background: transparent; color: black;"));
  VZSetTag(label, tag);
  return label;
}

}  // namespace

// The toggle wins over the sort: a toggled cell shows the rise column, which is coloured by sign
// whatever the table is sorted by. Ids found in none of the lists are Plain and get no colour.
VZDDEValueKind VZDDEKindOf(int sortId, bool toggled) {
  if (toggled || ListHas(kSignedIds, sortId) || ListHas(kDataIdPeriodRise, sortId))
    return VZDDEValueKind::Signed;
  if (ListHas(kUnsignedIds, sortId) || ListHas(kDataIdPeriodOther, sortId)) return VZDDEValueKind::Unsigned;
  return VZDDEValueKind::Plain;
}

// A fall looks the same for both coloured kinds; only a rise differs. Sign 1 gives the raise
// background for Signed and the unsigned one for Unsigned, while a zero stays normal in both.
const char* VZDDEBackground(VZDDEValueKind kind, int sign) {
  if (sign == 0 || kind == VZDDEValueKind::Plain) return kVZNormalBackground;
  if (sign < 0) return kVZFallBackground;
  return kind == VZDDEValueKind::Signed ? kVZRaiseBackground : kVZRaiseUnsignedBackground;
}

QString VZDDEShown(const QString& value, VZDDEValueKind kind, int sign) {
  if (kind == VZDDEValueKind::Plain) return value;
  return VZValueShown(value, sign);
}

// The result is a key for VZNormalName, not the text shown: the id's digits followed by the
// direction, falling for order 0 and rising for any other value.
QString VZDDESortKey(int sortId, int order) {
  return QString::number(sortId) + (order == 0 ? QStringLiteral("下跌") : QStringLiteral("上涨"));
}

// ---- TableCellDDEbk

TableCellDDEbk::TableCellDDEbk(QWidget* parent) : VZTableViewCell(parent) {}

// The cell is made without a parent, so whoever asked for it must hand it on, as
// cellForRowAtIndexPath does by returning it to the table.
TableCellDDEbk* TableCellDDEbk::initWithXibCode(const QString& reuseIdentifier) {
  auto* cell = new TableCellDDEbk;
  cell->setReuseIdentifier(reuseIdentifier);
  cell->setFrame(QRectF(0, 0, 320, kVZRowHeight));
  // Made before the labels, so that it lies beneath them, and closed to the mouse so that a tap
  // goes through to the cell.
  auto* back = new VZImageView(cell);
  back->setFrame(QRectF(0, 0, 320, kVZRowHeight));
  back->setImage(UIImagePlus::imageNamed(QString::fromLatin1(kCellBackground)));
  back->setAttribute(Qt::WA_TransparentForMouseEvents);
  QFont bold(QStringLiteral("Helvetica"));
  bold.setBold(true);
  bold.setPixelSize(kVZStockNameFontSize);
  QFont plain;
  plain.setPixelSize(kVZStockCodeFontSize);
  cell->_stockName = CellLabel(cell, 100, QRect(9, 6, 127, 30), bold, Qt::AlignLeft);
  cell->_stockLast = CellLabel(cell, 101, QRect(141, 5, 72, 30), plain, Qt::AlignRight);
  cell->_stockRise = CellLabel(cell, 102, QRect(229, 5, 84, 30), plain, Qt::AlignRight);
  return cell;
}

// ---- DDETablebk

void DDETablebk::onFinishInflate() {
  TableBaseView::onFinishInflate();
  _DDEAry.reserve(kVZDDESectorRows);
  _sortid = kVZDDESectorDefaultSort;
  _sortorder = 0;
  _rows = kVZDDESectorRows;
  _bPageUpdate = false;
  // Must follow the sort defaults above, because the titles are worked out from _sortid and
  // _sortorder.
  setTitle();
}

void DDETablebk::didAppear() {
  requestData(true);
}

QString DDETablebk::requestText() {
  // The previous sort is kept to detect a change made in the settings since the last request.
  // Building the text therefore alters state: a change raises _bPageUpdate, which stays up until a
  // direct answer is fully handled.
  const int sort = _sortid, order = _sortorder;
  _sortid = Variable(kVZVarDDEBKSort, kVZDDESectorDefaultSort);
  _sortorder = Variable(kVZVarDDEBKSortOrder, 0);
  if (sort != _sortid || order != _sortorder) _bPageUpdate = true;
  if (_bPageUpdate) _startRow = 0;
  // The blank line after the sort order has always gone out; the server reads past it.
  return VZRequestText(getInstanceId(), kRequestIdDDESectors)
      .line("sortid", _sortid)
      .line("sortorder", _sortorder)
      .blankLine()
      .line("rowcount", _rows)
      .line("startrow", _startRow)
      .text()
      .value_or(QString());
}

void DDETablebk::requestData(bool queued) {
  setParentViewWaitViewActivity(true);
  SendText(kPageDDESectorRank, getInstanceId(), queued, requestText());
}

void DDETablebk::removeTableContent() {
  TableBaseView::removeTableContent();
  _DDEAry.clear();
  _DDEColorAry.clear();
}

void DDETablebk::setData(CVZStuffBaseStruct* answer) {
  // Checked before the old rows are dropped, so an answer of another kind leaves the page as it
  // was.
  if (!answer || !answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  removeTableContent();
  _bReal = table->IsRealData() != 0;
  const CVZHashTable<long>* extras = table->GetExIntText();
  // Only a direct answer to a new sort may change the titles; pushed rows and page turns keep
  // them.
  if (!_bReal && _bPageUpdate) {
    Echo(extras, _sortid, _sortorder);
    setTitle();
  }
  fillColumn(table, kDataIdName, _stockName, &_stockNameColor);
  fillColumn(table, kDataIdCode, _stockCode, nullptr);
  // The two value columns are read by fixed ids whatever the sort is, so sorting changes the row
  // order and the titles but not which value stands where.
  fillColumn(table, kVZDDESectorDefaultSort, _DDEAry, &_DDEColorAry);
  fillColumn(table, kDataIdSectorRise, _raises, &_raisesColor);
  reloadData();
  if (_bReal) return;
  if (extras) {
    // Extras that lack the total or the start row end here with the flags still set. An answer
    // with no extras at all skips the paging numbers but still releases the turner below.
    if (!HasPaging(extras)) return;
    setPageTurnData(extras);
  }
  if (pageturner) pageturner->stopRequestingState();
  // Cleared only after reloadData, which reads the flag to decide whether to go back to the top.
  _bPageUpdate = false;
  _bupdate = false;
  endPageTurnWait();
}

void DDETablebk::reloadData() {
  TableBaseView::reloadData();
  if (_bPageUpdate && !_stockName.isEmpty()) ScrollTablesToTop(this);
}

// The sorted column gets the title with the direction and the other its plain name. For any other
// sort id both labels keep their text.
void DDETablebk::setTitle() {
  const QString key = VZNormalName(VZDDESortKey(_sortid, _sortorder));
  if (_sortid == kVZDDESectorDefaultSort) {
    if (titleLabelMid) titleLabelMid->setText(key);
    if (titleLabelRight) titleLabelRight->setText(VZNormalName(QStringLiteral("涨幅")));
  } else if (_sortid == kDataIdSectorRise) {
    if (titleLabelMid) titleLabelMid->setText(VZNormalName(QStringLiteral("大单净量")));
    if (titleLabelRight) titleLabelRight->setText(key);
  }
}

VZTableViewCell* DDETablebk::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  const QString id = QString::fromLatin1(kVZDDESectorCellId);
  auto* cell = qobject_cast<TableCellDDEbk*>(table->dequeueReusableCellWithIdentifier(id));
  if (!cell) cell = TableCellDDEbk::initWithXibCode(id);
  if (!cell) {
    Fun_Vz_Trace_ToFile("DDE sectors: no cell for row %d", indexPath.row);
    return nullptr;
  }
  const int r = indexPath.row;
  auto show = [r](QLabel* label, const QStringList& texts, const QList<QColor>& colours) {
    if (!label) return;
    // A reused cell must not keep the row it showed before.
    label->setText(QString());
    // Text and colour must both exist for the row; if either list is shorter, the label stays
    // blank.
    if (r >= texts.size() || r >= colours.size()) return;
    label->setText(texts.at(r));
    VZSetLabelColour(label, colours.at(r));
  };
  show(cell->stockName(), _stockName, _stockNameColor);
  show(cell->stockLast(), _DDEAry, _DDEColorAry);
  show(cell->stockRise(), _raises, _raisesColor);
  cell->setTag(r);
  return cell;
}

void DDETablebk::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  const int r = indexPath.row;
  const QString code = r >= 0 && r < _stockCode.size() ? _stockCode.at(r) : QString();
  QX_UI_Public_Proxy::SetPublicValue(QString::fromLatin1(kVZSectorCodeValue), code);
  QX_UI_Public_Proxy::GogoPageWithId(kPageSector, code);
  // The whole page of names and codes goes along with the tapped row as the focus, so r must index
  // these same lists.
  QX_UI_Public_Proxy::SetScrollableTitlesWithFocus(r, _stockName, _stockCode);
}

// ---- Table_DDE

void Table_DDE::onFinishInflate() {
  TableBaseView::onFinishInflate();
  // The parent's tag picks the ranking, so the parent must be set by now. Any tag other than the
  // stock ranking's, or no parent, selects the instant one.
  _ddeType = parentWidget() ? VZTag(parentWidget()) : 0;
  const bool stock = _ddeType == kPageDDEStockRank;
  _kProtocol = stock ? kRequestIdDDEStocks : kRequestIdDDEInstant;
  _sortid = stock ? kVZDDEStockDefaultSort : kVZDDEInstantDefaultSort;
  _sortorder = 0;
}

QString Table_DDE::requestText() {
  // A turn the time-out gave up is over: the next plain request starts at the top again.
  if (!_bupdate) _bPageturn = false;
  if (!_bPageturn) _startRow = 0;
  const bool stock = !isInstant();
  const int sort = _sortid, order = _sortorder;
  _sortid = Variable(stock ? kVZVarDDEGGSort : kVZVarDDEJSSort,
                     stock ? kVZDDEStockDefaultSort : kVZDDEInstantDefaultSort);
  _sortorder = Variable(stock ? kVZVarDDEGGSortOrder : kVZVarDDEJSSortOrder, 0);
  if (sort != _sortid || order != _sortorder) _bPageUpdate = true;
  // A changed sort overrides a page turn in progress, since the old start row means nothing in the
  // new order.
  if (_bPageUpdate) _startRow = 0;
  return baseRequestText().line("sortid", _sortid).line("sortorder", _sortorder).text().value_or(QString());
}

void Table_DDE::requestData(bool queued) {
  sendRequest(queued, requestText());
}

void Table_DDE::setData(CVZStuffBaseStruct* answer) {
  removeTableContent();
  if (!answer || !answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  _bReal = table->IsRealData() != 0;
  const CVZHashTable<long>* extras = table->GetExIntText();
  // A turned page keeps its titles and the toggled column; another direct answer with extras takes
  // over the echoed sort and returns the cells to the sorted value.
  if (!_bReal && !_bPageturn && extras) {
    Echo(extras, _sortid, _sortorder);
    setTitle();
    _bChange = false;
  }
  fillColumn(table, kDataIdName, _stockName, &_stockNameColor);
  fillColumn(table, kDataIdCode, _stockCode, nullptr);
  fillColumn(table, kDataIdPrice, _last, &_stocklastColor);
  // Read under _sortid, so the echo must be taken first: if the server sorted by another column,
  // that one is fetched.
  fillColumn(table, _sortid, _change, &_changeColor);
  fillColumn(table, kDataIdSectorRise, _raises, &_raisesColor);
  reloadData();
  if (_bReal) return;
  // Without paging values or a turner the flags stay set and the wait goes on; here that includes
  // an answer with no extras.
  if (!HasPaging(extras) || !pageturner) return;
  setPageTurnData(extras);
  if (_bPageturn) {
    pageturner->stopRequestingState();
    _bPageturn = false;
  }
  _bPageUpdate = false;
  _bupdate = false;
  endPageTurnWait();
}

void Table_DDE::reloadData() {
  TableBaseView::reloadData();
  if (_bPageUpdate && !_stockName.isEmpty()) ScrollTablesToTop(this);
}

void Table_DDE::setTitle() {
  _titleRight1 = VZNormalName(VZDDESortKey(_sortid, _sortorder));
  _titleRight2 = VZNormalName(QStringLiteral("涨幅"));
  // A null lookup result leaves the right title as it was.
  if (titleLabelRight && !_titleRight1.isNull()) titleLabelRight->setText(_titleRight1);
  if (titleLabelMid) titleLabelMid->setText(VZNormalName(QStringLiteral("最新")));
}

VZTableViewCell* Table_DDE::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  TableBaseCellView* cell = dequeueCell(table);
  const int r = indexPath.row;
  fillCellTexts(cell, r);
  // _bChange switches the button between the sorted value and the rise. The same flag goes to
  // VZDDEKindOf below, so that the colours follow the value shown.
  const QStringList& values = _bChange ? _raises : _change;
  VZButton* button = cell->stockChange();
  if (!button) return cell;
  if (r >= values.size()) {
    // A reused cell shows no value of the row it had before.
    VZSetValueButton(button, kVZNormalBackground, QString());
    return cell;
  }
  const QString value = values.at(r);
  const VZDDEValueKind kind = VZDDEKindOf(_sortid, _bChange);
  const int sign = VZValueSign(value);
  VZSetValueButton(button, VZDDEBackground(kind, sign), VZDDEShown(value, kind, sign));
  return cell;
}

void Table_DDE::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  openStockAtRow(indexPath.row);
}

void Table_DDE::scrollViewDidEndDragging(VZScrollView* view, bool willDecelerate) {
  if (pageturner) {
    const int state = pageturner->scrollOffsetState();
    // Set before the base class handles the release, because requestText puts _startRow back to 0
    // while this flag is off.
    if (state == kTurnerTopRelease || state == kTurnerBottomRelease) _bPageturn = true;
  }
  TableBaseView::scrollViewDidEndDragging(view, willDecelerate);
}
