// TableGuZhi: the portrait list of market indices, the plain paged quote table with request id 1206; a
// row tap opens the index on the stock quote page.
#pragma once

#include "pages/market/table_base_view.h"

class TableGuZhi : public TableBaseView {
  Q_OBJECT
 public:
  using TableBaseView::TableBaseView;
  void onFinishInflate() override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
};
