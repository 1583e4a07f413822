// TradeSerach: the query menu page's component (page 2607). The "SearchMenu" groups of the trading menu
// configuration open the day and history queries and the new-share lists; the page asks the server once
// (1809) so a lost session shows at once. The tapped row stays highlighted until the page is back.
#pragma once

#include <QPointer>

#include "comm/request_ids.h"
#include "platform/ui/table_view_cell.h"
#include "trade/kit/trade_menu_table.h"

class TradeSerach : public TradeMenuTable {
  Q_OBJECT

 public:
  explicit TradeSerach(QWidget* parent = nullptr);
  TradeSerach(VZNibDecoding decoding, QWidget* parent);

  void onFinishInflate() override;
  void requestData(bool queue) override;
  void setData(CVZStuffBaseStruct* answer) override;
  int onNotifyProcess(const QVariant&) override { return -1; }
  void didAppear() override;
  void willDisappear() override;
  int getProtocolId() const { return kRequestIdTradeMenu; }

  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  VZTableViewCell* focusCell() const { return m_pFocusCell; }

 private:
  QPointer<VZTableViewCell> m_pFocusCell;
};
