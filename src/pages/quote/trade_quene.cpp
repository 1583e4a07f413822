/*
 * Polls for a stock's order queues while shown and paints each answer as two halves, side 0 above
 * and side 1 below. requestData records the code it asks for; setData checks the answer against
 * that code, collects the text columns into an MMDLData and has the model work out the figures.
 * The layout methods read only the model and the row height, and paintEvent draws what they
 * return. didAppear starts the timer, and willDisappear or the destructor must stop it.
 */
#include "pages/quote/trade_quene.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "app/public_proxy.h"
#include "chart/curve_draw_tool.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "pages/quote/quote_head.h"
#include "platform/ui/scroll_view.h"
#include "ui/look.h"

namespace {

// barArea, halfLayout and paintEvent also write this height out as 20 or 21, so those numbers must
// change together with it.
constexpr int kHeaderHeight = 20;
constexpr int kCaptionWidth = 80;
const QColor kGrey = CurveDrawTool::cgcolorWithInt(static_cast<int32_t>(0xFFB4B4B4));

QString PageListLine() {
  CVZString16 list;
  QX_Middle_Public_Proxy::GetPageListString(list);
  return VZQuoteText(&list).trimmed();
}

}  // namespace

// The page list is handed over with a line end added, so an empty list still passes a bare line
// end. If the builder yields no text, the result is a null string.
QString VZOrderQueueRequestText(int instanceId, const QString& code, const QString& pageList) {
  return VZRequestText(instanceId, kRequestIdOrderQueue)
      .line("stockcode", code)
      .lines(pageList + QStringLiteral("\r\n"))
      .text()
      .value_or(QString());
}

TradeQuene::TradeQuene(QWidget* parent) : CompView(parent) {}

TradeQuene::TradeQuene(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

TradeQuene::~TradeQuene() {
  stopTimer();
}

// Side 0 is the sell queue in the model, yet it takes the colour named Bid, and side 1 the one
// named Ask. barColour pairs them the same way, so bar and label match.
QColor TradeQuene::labelColour(int side) {
  return CurveDrawTool::cgcolorWithlong(side == 0 ? kVZQueueBidColour : kVZQueueAskColour);
}

QColor TradeQuene::barColour(int side) {
  return CurveDrawTool::cgcolorWithlong(side == 0 ? kVZQueueBidBarColour : kVZQueueAskBarColour);
}

void TradeQuene::setControl() {
  setHidden(false);
  auto* view = qobject_cast<VZScrollView*>(parentWidget());
  if (!view) return;
  // Never short of the queue's own bottom edge in the content, wherever the nib put it.
  const double bottom = frame().y() + view->contentOffset().y() + frame().height();
  // With a view 200 high and a queue 160 high, the first term is 342. A queue placed at y 250 with
  // no offset ends at 410, and then that bottom edge wins.
  const double height = std::max(view->frame().height() + frame().height() - 18, bottom);
  view->setContentSize(QSizeF(view->frame().width(), height));
  view->setScrollEnabled(true);
}

void TradeQuene::didAppear() {
  setControl();
  // The first request goes out at once because the timer fires only after a full interval. On
  // later appearances the first tick sends it.
  if (m_isFirstAppear) {
    m_isFirstAppear = false;
    sendRequest();
  }
  // A second didAppear without a willDisappear between them would otherwise leave two timers
  // polling.
  stopTimer();
  m_requestTimer = new QTimer(this);
  m_requestTimer->setInterval(kVZOrderQueuePollMs);
  connect(m_requestTimer, &QTimer::timeout, this, &TradeQuene::requestTimerFired);
  m_requestTimer->start();
}

void TradeQuene::stopTimer() {
  // May be called repeatedly, as a null pointer means no polling. The timer is deleted on the
  // spot, so this must not run from inside its own timeout signal.
  if (!m_requestTimer) return;
  m_requestTimer->stop();
  delete m_requestTimer;
  m_requestTimer = nullptr;
}

void TradeQuene::willDisappear() {
  stopTimer();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void TradeQuene::requestData(bool queued) {
  const int instance = getInstanceId();
  const QString code = getStockCode();
  if (code.isNull()) {
    VZTraceAssertion(__FILE__, __LINE__, "order queue asked without a code");
    return;
  }
  // Compared before m_curCodeRequest takes the new code. When a clear is due, the old queues
  // vanish now and do not wait for the next answer.
  if (VZQuoteHeadMustClear(m_curCodeRequest, code)) {
    m_model.clearData();
    MMDLData empty;
    m_model.calculateData(&empty);
    update();
  }
  // Set before the request is sent, because setData measures the answer's code against it.
  m_curCodeRequest = code;
  QString text = VZOrderQueueRequestText(instance, code, PageListLine());
  // QString holds UTF-16 units, so the buffer can be passed without conversion and the length
  // counts units, not bytes. The pointer leads into text, which must stay alive and unchanged
  // until the calls below return.
  auto* units = reinterpret_cast<unsigned short*>(text.data());
  const int length = static_cast<int>(text.size());
  if (queued) {
    QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, _pageId, instance, units, length, nullptr, 0);
  } else {
    QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, _pageId, instance, units, length, nullptr, 0, 0);
  }
}

void TradeQuene::setData(CVZStuffBaseStruct* answer) {
  // Cleared even by a null or text answer; the halves are then drawn from the model as it stands.
  m_isFirstAppear = false;
  if (!answer || !answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  // A late answer of the stock shown before must not fill the queues of the new one.
  const QString owner = VZQuoteAnswerCode(table);
  // Checked against the code last requested, not the one now set. An answer without a code passes.
  if (!owner.isNull() && owner != m_curCodeRequest) {
    VZTraceAssertion(__FILE__, __LINE__, "order queue answer of the requested code");
    return;
  }
  // Stays empty when the table has no time column; calculateData then clears both queues.
  MMDLData record;
  if (auto* texts = table->GetBodyText()) {
    if (CVZArrayPtr<CVZString16>* times = texts->FindObj(kDataIdTime)) {
      // The time column's length sets the row count for the whole record.
      record.AllocMutableArray(times->GetSize());
      const struct {
        int id;
        QStringList* list;
      } columns[] = {{kDataIdTime, &record.m_pTime},
                     {kDataIdPrice, &record.m_pPrice},
                     {kDataIdQueueVolume, &record.m_pCount},
                     {kDataIdQueueOrders, &record.m_pRecord},
                     {kDataIdQueueOrderVolume, &record.m_pVol},
                     {kDataIdQueueAttributes, &record.m_pAttribut}};
      for (const auto& c : columns) {
        CVZArrayPtr<CVZString16>* column = texts->FindObj(c.id);
        if (!column) continue;
        for (int r = 0; r < column->GetSize(); ++r) {
          // A null cell adds nothing, so a list can end up shorter than the row count; the model
          // checks each list's size before reading it.
          if (column->GetAt(r)) c.list->append(VZQuoteText(column->GetAt(r)));
        }
      }
    }
  }
  m_model.calculateData(&record);
  update();
}

// ---- Drawing

QRectF TradeQuene::barArea(const QRectF& half) const {
  // The side margin grows with the width: at 280 it is 10, so the bar area starts at x 90 and is
  // 180 wide.
  const double w = half.width();
  const int o = static_cast<int>(w / 28);
  return QRectF(kCaptionWidth + o, half.y() + 21, w - kCaptionWidth - 2 * o, m_nRowHeight - 2);
}

QRectF TradeQuene::barRect(const QRectF& half, int side) const {
  if (m_isFirstAppear) return QRectF();
  const QRectF a = barArea(half);
  // The length stays fractional: a share of 0.5 in a 180 wide area gives 90. A share of 0 gives
  // the empty rect that paintEvent skips.
  float length = static_cast<float>(a.width() * m_model.getBarWidthPercent(side));
  if (m_model.getBarWidthPercent(side) > 0.0001 && length == 0) length = 1;
  if (length == 0) return QRectF();
  return QRectF(a.x(), a.y() + 1, length, a.height() - 2);
}

QRectF TradeQuene::bigOrderRect(const QRectF& half, int side) const {
  const QRectF b = barRect(half, side);
  // A part of the volume bar, not of the whole area: a bar of 90 with a big-order share of 0.4
  // gives 36 from the same left edge.
  const double length = b.width() * m_model.getBigCountPercent(side);
  if (b.isNull() || length == 0) return QRectF();
  return QRectF(b.x(), b.y(), length, b.height());
}

QList<VZDrawnText> TradeQuene::halfLayout(const QRectF& half, int side) const {
  QList<VZDrawnText> texts;
  const double x = half.x(), y = half.y(), w = half.width(), h = half.height();
  const int r = m_nRowHeight;
  // The label takes a fifth of the width and the order count a quarter; hands per order get the
  // rest, up to 5 before the right edge. At a width of 280 these are 56, 70 and 148.
  const QRectF label(x + 1, y, w / 5, kHeaderHeight);
  const QRectF deals(x + 1 + w / 5, y, w / 4, kHeaderHeight);
  const double perLeft = x + 1 + w / 5 + w / 4;
  const QRectF perDeal(perLeft, y, (x + w - 5) - perLeft, kHeaderHeight);
  const QString perText =
      QString::asprintf("%0.1f", m_model.getStockCountPerDeal(side)) + QStringLiteral("手/笔");
  const QString dealText = QString::number(m_model.getDealCount(side)) + QStringLiteral("笔");
  texts.append({m_model.getStrSellOrBuy(side), label.translated(0, 3), Qt::white, 12, 1});
  texts.append({dealText, deals.translated(0, 3), Qt::black, 12, 1});
  texts.append({perText, perDeal.translated(0, 3), Qt::black, 12, 2});
  texts.append({QStringLiteral("大单占比(手):"), QRectF(x, y + 21, kCaptionWidth, r), Qt::black, 12, 1});
  // Before the first appearance or answer only the header and the caption are laid out.
  if (m_isFirstAppear) return texts;
  if (m_model.getBigCountStock(side) != 0)
    texts.append({QString::number(m_model.getBigCountStock(side)), barArea(half), Qt::white, 12, 0});
  // The grid: six cells a row, 29 volumes and "..." for a longer queue.
  const QRectF grid(x + 1, y + kHeaderHeight + r + 1, w - 2, h - kHeaderHeight - r);
  // Cut to whole pixels: a half 280 wide leaves a grid of 278 and cells of 46, so six cells take
  // 276.
  const int c = static_cast<int>(grid.width() / 6);
  const QList<long long> volumes = m_model.getAryStockDealList(side);
  const QList<int> big = m_model.getAryBigCountIndexList(side);
  QRectF cell(grid.x(), grid.y(), c, r);
  for (int i = 0; i < volumes.size(); ++i) {
    // Index 29 is the thirtieth cell, the last of the fifth row. A queue of exactly 29 orders
    // never reaches it and shows no dots.
    const bool more = i == kVZOrderQueueGridCells;
    const QString text = more ? QStringLiteral("...") : QString::number(volumes[i]);
    texts.append({text, cell, big.contains(i) ? labelColour(side) : QColor(Qt::black), 12, 2});
    if (more) break;
    cell.translate(c, 0);
    // Wraps as soon as the next cell would pass the grid's right edge.
    if (cell.x() + c > grid.x() + grid.width()) cell = QRectF(grid.x(), cell.y() + r, c, r);
  }
  return texts;
}

void TradeQuene::paintEvent(QPaintEvent* event) {
  CompView::paintEvent(event);
  QPainter p(this);
  const double W = frame().width(), H = frame().height();
  // The last line sits at H - 1 because H itself is already outside the widget.
  for (double y : {0.0, 20.0, H / 2, H / 2 + 20, H - 1})
    CurveDrawTool::drawPixelHorizontal(&p, QPointF(0, y), static_cast<int>(W), 1, kGrey);
  for (double x : {0.0, W - 1})
    CurveDrawTool::drawPixelVertical(&p, QPointF(x, 0), static_cast<int>(H), 1, kGrey);
  for (int side = 0; side < 2; ++side) {
    const QRectF half(0, side == 0 ? 0 : H / 2, W, H / 2);
    const QRectF label(half.x() + 1, half.y(), half.width() / 5, kHeaderHeight);
    CurveDrawTool::drawPixelRect(&p, label, labelColour(side));
    CurveDrawTool::drawColumn(&p, label.topLeft(),
                              QPointF(label.x() + label.width(), label.y() + kHeaderHeight),
                              labelColour(side), true);
    CurveDrawTool::drawPixelHorizontal(&p, QPointF(half.x(), half.y() + 20 + m_nRowHeight),
                                       static_cast<int>(half.width()), 1, kGrey);
    const QRectF bar = barRect(half, side);
    if (!bar.isNull()) {
      CurveDrawTool::drawPixelRect(&p, bar, barColour(side));
      p.fillRect(bar, barColour(side));
    }
    // Filled after the volume bar, which starts at the same corner and would otherwise cover it.
    const QRectF big = bigOrderRect(half, side);
    if (!big.isNull()) {
      CurveDrawTool::drawPixelRect(&p, big, labelColour(side));
      p.fillRect(big, labelColour(side));
    }
    // Texts come last, since the side's label and the big-order volume are written in white on top
    // of the fills.
    VZDrawTexts(&p, halfLayout(half, side));
  }
}
