/*
 * Sends the holdings request on behalf of a trading grid and turns a tapped row into a
 * notification for whichever form is listening. Text answers that arrive here go to a handler
 * created on first use.
 */
#include "trade/fund/lof_grid.h"

#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "platform/notification_center.h"
#include "trade/kit/trade_data_grid.h"
#include "trade/kit/trade_request.h"

LOFGrid::LOFGrid(QWidget* parent) : TradeBusinessBase(parent) {}

LOFGrid::LOFGrid(VZNibDecoding decoding, QWidget* parent) : TradeBusinessBase(decoding, parent) {}

QString LOFGrid::requestText() {
  if (!_tradeDataGridCompoment) return QString();
  return VZRequestText(_tradeDataGridCompoment->getDataGridInstanceId(), kRequestIdLOFHoldings)
      .text()
      .value_or(QString());
}

// Without a grid the request text is empty and nothing is sent.
void LOFGrid::dataGridRequest(bool wait) {
  const QString text = requestText();
  if (!text.isEmpty()) sendGridRequest(text, wait);
}

void LOFGrid::dataGridDidSelectedRowAtIndex(int, const QVariantMap& data) {
  // Kept before the code is checked, so rowDict() also reflects a tapped row that posts nothing.
  _rowDict = data;
  const QVariant code = data.value(QString::number(kTradeFieldCode));
  if (!code.isValid()) return;
  VZNotificationCenter::Default().Post(QLatin1String(kLOFHoldingNotification),
                                       {{QLatin1String(kVZNotificationObjectKey),
                                         QVariantMap{{QLatin1String(kLOFCodeKey), code.toString()}}}});
}

void LOFGrid::setData(CVZStuffBaseStruct* answer) {
  if (answer && answer->IsTextData()) ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
}

void LOFGrid::setTextEffects(std::shared_ptr<TradeTextEffects> effects) {
  m_effects = std::move(effects);
  // The handler receives its effects when it is built, so the old one is dropped and the next text
  // creates one with the new effects.
  m_texts.reset();
}

int LOFGrid::ProcessTipAndSwitchId(CVZStuffTextStruct* text) {
  if (!m_texts)
    m_texts = std::make_unique<TradeTextHandler>(VZTradeListTextRows(), TradeTipStyle::Alert, m_effects);
  return m_texts->ProcessTipAndSwitchId(text);
}
