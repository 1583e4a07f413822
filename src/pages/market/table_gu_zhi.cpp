#include "pages/market/table_gu_zhi.h"

void TableGuZhi::onFinishInflate() {
  TableBaseView::onFinishInflate();
  _kProtocol = kVZIndexListRequestId;
}

void TableGuZhi::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  openStockAtRow(indexPath.row);
}
