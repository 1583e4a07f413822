// LOFGrid: the listed-fund holdings beside a trading grid on the redemption and conversion pages. It asks
// for the holdings (20503) under the grid's instance id, so the table goes to the grid; a tapped row
// posts "LOF_GPCC_Notification" {"LOF_CODE": the row's fund code}, on which the page's form looks the fund
// up. A row without a fund code posts nothing. Texts that reach its own id are shown in "信息提示" alerts.
#pragma once

#include <QVariantMap>

#include <memory>

#include "trade/kit/trade_business_base.h"
#include "trade/kit/trade_text_handler.h"

inline constexpr const char* kLOFHoldingNotification = "LOF_GPCC_Notification";
inline constexpr const char* kLOFCodeKey = "LOF_CODE";

class LOFGrid : public TradeBusinessBase {
  Q_OBJECT
 public:
  explicit LOFGrid(QWidget* parent = nullptr);
  LOFGrid(VZNibDecoding, QWidget* parent);

  void dataGridRequest(bool wait) override;
  void dataGridDidSelectedRowAtIndex(int row, const QVariantMap& data) override;
  void setData(CVZStuffBaseStruct* answer) override;
  int ProcessTipAndSwitchId(CVZStuffTextStruct* text);

  // The holdings request as it goes out, or an empty text without a grid.
  QString requestText();
  const QVariantMap& rowDict() const { return _rowDict; }
  void setTextEffects(std::shared_ptr<TradeTextEffects> effects);

 private:
  QVariantMap _rowDict;
  std::shared_ptr<TradeTextEffects> m_effects;
  std::unique_ptr<TradeTextHandler> m_texts;
};
