// XGPHGrid and ZQCXGrid: the business components of the new-share pages, the allotment numbers (2613,
// request 20504) and the winning lots (2614, request 20505). They write the grid's paged request when it
// asks for data; a tapped row does nothing; server texts that reach them are handled as "信息提示" alerts
// (3000 opens the trading login at once, 3004/3006 ask again).
#pragma once

#include <memory>

#include "comm/request_ids.h"
#include "trade/kit/trade_business_base.h"
#include "trade/kit/trade_text_handler.h"

class XGPHGrid : public TradeBusinessBase {
  Q_OBJECT
 public:
  explicit XGPHGrid(QWidget* parent = nullptr);
  XGPHGrid(VZNibDecoding, QWidget* parent);

  void dataGridRequest(bool wait) override;
  void dataGridDidSelectedRowAtIndex(int, const QVariantMap&) override {}
  void setData(CVZStuffBaseStruct* answer) override;
  int ProcessTipAndSwitchId(CVZStuffTextStruct* text);

  virtual int requestId() const { return kRequestIdNewShareAllotments; }
  // The grid's request as it goes out, or an empty text without a grid.
  QString requestText();
  void setTextEffects(std::shared_ptr<TradeTextEffects> effects);

 private:
  std::shared_ptr<TradeTextEffects> m_effects;
  std::unique_ptr<TradeTextHandler> m_texts;
};

class ZQCXGrid : public XGPHGrid {
  Q_OBJECT
 public:
  using XGPHGrid::XGPHGrid;
  int requestId() const override { return kRequestIdNewShareWins; }
};
