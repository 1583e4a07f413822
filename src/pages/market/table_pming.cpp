/*
 * Asks for one market's ranking and shows the answer with titles that follow the sort the server
 * reports. requestData reads market, sort and direction from the setting variables and decides
 * whether to start at row 0 or keep the page; _bPageUpdate records that decision until a full
 * answer has arrived. setData then names the titles, fills the columns, reloads and finishes the
 * page turn, in that order. Real-time answers refresh the cells but leave the titles and paging
 * state as they are.
 */
#include "pages/market/table_pming.h"

#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_containers.h"
#include "platform/ui/button.h"
#include "ui/navigation_items.h"

namespace {

constexpr const char* kPmingSegmentDefault = "default";

}  // namespace

void TablePming::onFinishInflate() {
  TableBaseView::onFinishInflate();
  _marketid = 0;
  _sortid = kDataIdRise;
  _sortorder = 0;
  _bPageUpdate = false;
  _bNeedRefresh = true;
}

QString TablePming::requestText() const {
  auto* self = const_cast<TablePming*>(this);
  return VZRequestText(self->getInstanceId(), kRequestIdMarketRank)
      .line("startrow", _startRow)
      .line("rowcount", _rows)
      .line("marketid", _marketid)
      .line("sortid", _sortid)
      .line("sortorder", _sortorder)
      .text()
      .value_or(QString());
}

void TablePming::requestData(bool queued) {
  // The values of the last request are kept so that a change of market, sort or direction can be
  // told below, which restarts the list even during a page turn.
  const int market = _marketid, sort = _sortid, order = _sortorder;
  int value = 0;
  _marketid =
      QX_Setting_Vars_Proxy::GetVariableValue(kVZVarMarketId, value, kPmingSegmentDefault) ? value : 0;
  _sortid = QX_Setting_Vars_Proxy::GetVariableValue(kVZVarMarketSort, value, kPmingSegmentDefault)
                ? value
                : kDataIdRise;
  // Market and sort fall back to a default when their variable is absent; the direction keeps its
  // present value.
  if (QX_Setting_Vars_Proxy::GetVariableValue(kVZVarMarketSortOrder, value, kPmingSegmentDefault))
    _sortorder = value;
  // _bNeedRefresh is true unless a page turn or a row tap cleared it. Example: turning to start
  // row 40 with the same settings clears it here, so _bPageUpdate is not raised and row 40 is
  // requested. It goes back to true below, so the exemption lasts for one request.
  if (_bUpRequest || _bDownRequest) _bNeedRefresh = false;
  if (market != _marketid || sort != _sortid || order != _sortorder || _bNeedRefresh) _bPageUpdate = true;
  _bNeedRefresh = true;
  _bUpRequest = _bDownRequest = false;
  if (_bPageUpdate) _startRow = 0;
  sendRequest(queued, requestText());
}

void TablePming::disablePaging() {
  if (pageturner) pageturner->setTurnAbleUp(false, false, QString(), QString());
}

void TablePming::setData(CVZStuffBaseStruct* answer) {
  removeTableContent();
  if (!answer) return;
  if (answer->IsTextData()) {
    // A server text (an error, say) leaves an empty list that cannot turn pages.
    disablePaging();
    reloadData();
    return;
  }
  if (!answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  _bReal = table->IsRealData() != 0;
  // The extras may be null; setTitle and the code below handle that case.
  const CVZHashTable<long>* extras = table->GetExIntText();
  if (!_bReal && _bPageUpdate) {
    setTitle(extras);
    _bChange = false;
  }
  if (!extras) {
    disablePaging();
  } else if (const long* order = extras->FindObj(kDataIdSortOrder)) {
    // setTitle has taken the reported direction for the title; here it is turned back into the
    // requested one. Example: a request with 0 is reported as 1, and 1 - 1 gives 0 again, so the
    // next requestData sees no change of direction.
    _sortorder = 1 - static_cast<int>(*order);
  }
  fillColumn(table, kDataIdName, _stockName, &_stockNameColor);
  fillColumn(table, kDataIdCode, _stockCode, nullptr);
  fillColumn(table, kDataIdPrice, _last, &_stocklastColor);
  // The column sorted by goes to _raises, shown first, except that a price sort shows the rise
  // there. Example: sorted by volume ratio, _raises holds the ratio and _change the rise; sorted
  // by rise, _change holds the change. The titles in setTitle follow the same split.
  const bool riseOrPrice = _sortid == kDataIdRise || _sortid == kDataIdPrice;
  fillColumn(table, riseOrPrice ? kDataIdChange : kDataIdRise, _change, &_changeColor);
  fillColumn(table, riseOrPrice ? kDataIdRise : _sortid, _raises, &_raisesColor);
  // Must run while _bPageUpdate is still set, as reloadData scrolls to the top on that flag.
  reloadData();
  if (_bReal) return;
  setPageTurnData(extras);
  if (pageturner) pageturner->stopRequestingState();
  _bupdate = false;
  _bPageUpdate = false;
  endPageTurnWait();
}

void TablePming::reloadData() {
  TableBaseView::reloadData();
  // Row 0 must exist before it can be scrolled to, hence the test for an empty list.
  if (!_bPageUpdate || _stockName.isEmpty()) return;
  for (QWidget* child : VZSubviews(this))
    if (auto* table = qobject_cast<VZTableView*>(child))
      table->scrollToRowAtIndexPath({0, 0}, VZTableViewScrollPosition::Top, false);
}

void TablePming::setTitle(const CVZHashTable<long>* extras) {
  if (!extras) {
    _sortorder = 1 - _sortorder;
  } else {
    const long* sort = extras->FindObj(kDataIdSortColumn);
    // Without a reported sort column the fields and titles stay as they were.
    if (!sort) return;
    _sortid = static_cast<int>(*sort);
    if (const long* order = extras->FindObj(kDataIdSortOrder)) _sortorder = static_cast<int>(*order);
  }
  const QString key =
      QString::number(_sortid) + (_sortorder == 1 ? QStringLiteral("下跌") : QStringLiteral("上涨"));
  const QString sortTitle = VZNormalName(key);
  if (_sortid == kDataIdPrice) {
    if (titleLabelMid) titleLabelMid->setText(sortTitle);
    _titleRight1 = VZNormalName(QStringLiteral("涨幅"));
    _titleRight2 = VZNormalName(QStringLiteral("涨跌"));
  } else {
    _titleRight1 = sortTitle;
    _titleRight2 = VZNormalName(_sortid == kDataIdRise ? QStringLiteral("涨跌") : QStringLiteral("涨幅"));
    if (titleLabelMid) titleLabelMid->setText(VZNormalName(QStringLiteral("最新")));
  }
  if (titleLabelRight) titleLabelRight->setText(_titleRight1);
}

void TablePming::setButtonImg(bool plain, const QString& value, TableBaseCellView* cell) {
  // A null value leaves the button untouched, which is why cellForRowAtIndexPath clears it
  // beforehand.
  if (value.isNull() || !cell) return;
  if (!plain) {
    setValueButton(cell, value);
    return;
  }
  VZSetValueButton(cell->stockChange(), kVZNormalBackground, value);
}

VZTableViewCell* TablePming::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  TableBaseCellView* cell = dequeueCell(table);
  const int r = indexPath.row;
  fillCellTexts(cell, r);
  bool plain = false;
  QString value;
  if (_bChange) {
    if (r < _change.size()) value = _change.at(r);
  } else {
    if (r < _raises.size()) value = _raises.at(r);
    // Only these sorts' values get the sign colouring.
    plain = _sortid != kDataIdRise && _sortid != kDataIdPrice && _sortid != kDataIdVolumeRatio &&
            _sortid != kDataIdRiseSpeed;
  }
  if (value.isNull() && cell->stockChange()) {
    // A reused cell shows no value of the row it had before.
    VZSetValueButton(cell->stockChange(), kVZNormalBackground, QString());
  }
  setButtonImg(plain, value, cell);
  return cell;
}

void TablePming::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  openStockAtRow(indexPath.row);
  // Coming back from the quote page then keeps the page of rows, provided the settings are
  // unchanged.
  _bNeedRefresh = false;
}
