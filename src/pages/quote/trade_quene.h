// TradeQuene: the stock page's order queue under the chart: the sell-1 queue in the upper half and the
// buy-1 queue in the lower half, each with its order count and hands per order, the big-order share bar
// and a grid of the queued orders' volumes, big orders coloured. It polls every 3.0 s while shown.
#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include "pages/quote/panel_support.h"
#include "pages/quote/trade_quene_model.h"
#include "ui/comp_view.h"

class QTimer;

constexpr int kVZOrderQueuePollMs = 3000;
constexpr int kVZOrderQueueGridCells = 29;

// The request text with the page-list line ("pageList=…" or empty).
QString VZOrderQueueRequestText(int instanceId, const QString& code, const QString& pageList);

class TradeQuene : public CompView {
  Q_OBJECT
 public:
  explicit TradeQuene(QWidget* parent = nullptr);
  TradeQuene(VZNibDecoding, QWidget* parent);
  ~TradeQuene() override;

  void onFinishInflate() override { setControl(); }
  void setControl();
  void didAppear() override;
  void willDisappear() override;
  void sendRequest() { requestData(false); }
  // What each tick of the poll timer does (the timer's slot).
  void requestTimerFired() { sendRequest(); }
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;

  void SetRowHeight(int height) { m_nRowHeight = height; }
  int GetRowHeight() const { return m_nRowHeight; }
  const QString& curCodeRequest() const { return m_curCodeRequest; }
  const ModelTradeQuene& model() const { return m_model; }
  bool isFirstAppear() const { return m_isFirstAppear; }
  QTimer* requestTimer() const { return m_requestTimer; }

  // The half's texts as drawn now (header, caption, big-order volume, the grid).
  QList<VZDrawnText> halfLayout(const QRectF& half, int side) const;
  // The half's volume bar and its big-order part; empty rects when not drawn.
  QRectF barRect(const QRectF& half, int side) const;
  QRectF bigOrderRect(const QRectF& half, int side) const;
  static QColor labelColour(int side);
  static QColor barColour(int side);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void stopTimer();
  QRectF barArea(const QRectF& half) const;

  int m_nRowHeight = 16;
  QTimer* m_requestTimer = nullptr;
  ModelTradeQuene m_model;
  bool m_isFirstAppear = true;
  QString m_curCodeRequest;
};
