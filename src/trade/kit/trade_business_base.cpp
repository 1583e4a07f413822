#include "trade/kit/trade_business_base.h"

#include "platform/ui/view.h"
#include "trade/kit/trade_request.h"

TradeBusinessBase::TradeBusinessBase(QWidget* parent) : CompView(parent) {}

TradeBusinessBase::TradeBusinessBase(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

void TradeBusinessBase::onFinishInflate() {
  QWidget* parent = parentWidget();
  if (!parent) return;
  for (QWidget* sibling : VZSubviews(parent)) {
    if (auto* grid = qobject_cast<TradeDataGridComponent*>(sibling)) _tradeDataGridCompoment = grid;
    if (auto* action = qobject_cast<TradeActionBase*>(sibling)) _tradeAction = action;
  }
}

std::optional<QString> TradeBusinessBase::generateMutiSpace(int n) {
  if (n < 1 || n > kTradeMaxAlignSpaces) return std::nullopt;
  return QString(n, QLatin1Char(' '));
}

void TradeBusinessBase::sendGridRequest(const QString& text, bool wait) {
  if (!_tradeDataGridCompoment) return;
  // The page's spinner waits on the grid, whose instance id the answer carries: its arrival ends the wait,
  // and a time-out asks the grid (so this component) once more.
  _tradeDataGridCompoment->setParentViewWaitViewActivity(true);
  TradeRequest request;
  request.requestType = kTradeRequestBusiness;
  request.pageId = getPageId();
  request.instanceId = _tradeDataGridCompoment->getDataGridInstanceId();
  request.text = text;
  request.queue = wait;
  VZSendTradeRequest(request);
}
