/*
 * Writes the paged list request for a new-share grid and passes server texts to a text handler.
 * The grid calls dataGridRequest, which builds the request from the grid's current position; the
 * derived class changes only the request number.
 */
#include "trade/stock/xgph_grid.h"

#include "comm/answer_structs.h"
#include "comm/trade_field_ids.h"
#include "trade/kit/trade_data_grid.h"
#include "trade/kit/trade_request.h"

XGPHGrid::XGPHGrid(QWidget* parent) : TradeBusinessBase(parent) {}

XGPHGrid::XGPHGrid(VZNibDecoding decoding, QWidget* parent) : TradeBusinessBase(decoding, parent) {}

QString XGPHGrid::requestText() {
  if (!_tradeDataGridCompoment) return QString();
  // First row and row count are read at each call, so paging needs no state here. A request that
  // can't be built becomes empty text, which dataGridRequest doesn't send.
  return VZRequestText(static_cast<int>(_tradeDataGridCompoment->getDataGridInstanceId()), requestId())
      .controls({{kTradeCtrlFirstRow, QString::number(_tradeDataGridCompoment->startrow())},
                 {kTradeCtrlRowCount, QString::number(_tradeDataGridCompoment->rowcount())}})
      .text()
      .value_or(QString());
}

void XGPHGrid::dataGridRequest(bool wait) {
  const QString text = requestText();
  if (!text.isEmpty()) sendGridRequest(text, wait);
}

void XGPHGrid::setData(CVZStuffBaseStruct* answer) {
  if (answer && answer->IsTextData()) ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
}

void XGPHGrid::setTextEffects(std::shared_ptr<TradeTextEffects> effects) {
  m_effects = std::move(effects);
  // The handler keeps the effects it was built with; dropping it makes the next text build one
  // with the new effects.
  m_texts.reset();
}

int XGPHGrid::ProcessTipAndSwitchId(CVZStuffTextStruct* text) {
  if (!m_texts)
    m_texts = std::make_unique<TradeTextHandler>(VZTradeListTextRows(), TradeTipStyle::Alert, m_effects);
  return m_texts->ProcessTipAndSwitchId(text);
}
