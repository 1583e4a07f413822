/*
 * Shows the query menu from the configuration and opens the page behind a tapped row. The base
 * class holds the groups and the table; this class fills them on inflate, sends the menu request
 * and passes text answers on to the common tip handling. The tapped cell is remembered on
 * selection and unhighlighted when the page appears again.
 */
#include "trade/stock/trade_serach.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "config/page_ids.h"
#include "platform/ui/look.h"
#include "trade/kit/trade_request.h"
#include "ui/common_process.h"
#include "ui/qs_config_loader.h"

namespace {

constexpr char kSerachCellId[] = "WTSearchConfigTBCell";
// A blank line after the id, as the menu request has always been sent.
VZRequestText MenuRequest(int instance) {
  return VZRequestText(instance, kRequestIdTradeMenu).blankLine().lines(VZTradeDeviceLine());
}

}  // namespace

TradeSerach::TradeSerach(QWidget* parent) : TradeMenuTable(QLatin1String(kSerachCellId), parent) {}

TradeSerach::TradeSerach(VZNibDecoding decoding, QWidget* parent)
    : TradeMenuTable(QLatin1String(kSerachCellId), decoding, parent) {}

void TradeSerach::onFinishInflate() {
  m_pFocusCell = nullptr;
  setBackgroundColor(vzlook::kGroupedBackground);
  // Without a configuration loader the groups stay as they are, and the table is still reloaded.
  if (QSConfigLoader* config = QSConfigLoader::sharedInstance()) setGroups(config->searchMenu());
  if (menuTable()) menuTable()->reloadData();
}

// The menu is the page's own; the server is asked under the menu page's id wherever the component sits.
void TradeSerach::requestData(bool queue) {
  VZSendTradeText(kTradeRequestBusiness, kPageTradeQueryMenu, getInstanceId(), queue,
                  MenuRequest(getInstanceId()));
}

void TradeSerach::setData(CVZStuffBaseStruct* answer) {
  if (answer && answer->IsTextData())
    CCommonProcess::ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer), VZTextSource::Trading);
}

void TradeSerach::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  menuItemSelected(VZTradeMenuPageId(groups(), indexPath));
  // Kept for didAppear. The guarded pointer turns null if the cell is destroyed in the meantime,
  // and didAppear then has nothing to undo.
  m_pFocusCell = table ? table->cellForRowAtIndexPath(indexPath) : nullptr;
}

void TradeSerach::didAppear() {
  if (!m_pFocusCell) return;
  m_pFocusCell->setSelected(false, false);
  // Clearing the cell's own look is not enough, since the table tracks its selection by index
  // path, so the path is looked up from the cell.
  if (menuTable()) menuTable()->deselectRowAtIndexPath(menuTable()->indexPathForCell(m_pFocusCell));
}

void TradeSerach::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}
