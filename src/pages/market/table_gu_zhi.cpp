/*
 * Sets its request id after the base's set-up and leaves row taps to openStockAtRow.
 */
#include "pages/market/table_gu_zhi.h"
#include "comm/request_ids.h"

void TableGuZhi::onFinishInflate() {
  TableBaseView::onFinishInflate();
  _kProtocol = kRequestIdIndexList;
}

void TableGuZhi::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  openStockAtRow(indexPath.row);
}
