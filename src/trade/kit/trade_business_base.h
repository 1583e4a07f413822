// TradeBusinessBase: the business component of a composite trading page, the delegate of the trading
// grid beside it. It finds the grid and the business form among its siblings when the nib is inflated
// (the last of each kind); subclasses write the grid's request in dataGridRequest (section header = the
// grid's instance id, so the table answer goes to the grid) and decide what a tapped row does. Requests
// it sends under its own instance id come back to its own setData.
//
// TradeActionBase: the business order form such a page may hold; requestHQ loads a security's quote.
#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

#include "trade/kit/trade_data_grid.h"
#include "ui/comp_view.h"

class TradeActionBase;

inline constexpr int kTradeMaxAlignSpaces = 99;

class TradeBusinessBase : public CompView, public TradeDataGridDelegate {
  Q_OBJECT
 public:
  explicit TradeBusinessBase(QWidget* parent = nullptr);
  TradeBusinessBase(VZNibDecoding, QWidget* parent);

  void onFinishInflate() override;
  void dataGridRequest(bool) override {}
  void dataGridDidSelectedRowAtIndex(int, const QVariantMap&) override {}

  // n spaces for 1 <= n <= 99 (the numbered lines of a confirmation), else nothing.
  static std::optional<QString> generateMutiSpace(int n);

  TradeDataGridComponent* tradeDataGrid() const { return _tradeDataGridCompoment; }
  TradeActionBase* tradeAction() const { return _tradeAction; }

 protected:
  // Sends the grid's request text under the grid's instance id, the page's spinner up: queued for the
  // page's flush when wait is set, else at once.
  void sendGridRequest(const QString& text, bool wait);

  QPointer<TradeDataGridComponent> _tradeDataGridCompoment;
  QPointer<TradeActionBase> _tradeAction;
};

class TradeActionBase : public CompView {
  Q_OBJECT
 public:
  using CompView::CompView;

  unsigned short getTradeActionInstanceId() { return getInstanceId(); }
  // Loads the quote data of a security (a code text); empty here.
  virtual void requestHQ(const QVariant& /*code*/) {}
};
