/*
 * Turns the text columns of an order-queue answer into numbers for two sides, 0 for sell and 1 for
 * buy. calculateData clears the old result, sorts the rows by side, then derives averages,
 * big-order shares and bar lengths from the totals. The record's lists must be filled before the
 * call.
 */
#include "pages/quote/trade_quene_model.h"

#include <cstdlib>

// Reads as far as the digits go: "12.5" gives 12, and a text without leading digits gives 0.
long long VZLeadingInt(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::strtoll(bytes.constData(), nullptr, 10);
}

double VZLeadingDouble(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::strtod(bytes.constData(), nullptr);
}

void MMDLData::AllocMutableArray(int rows) {
  m_nSize = rows < 0 ? 0 : rows;
  for (QStringList* column : {&m_pTime, &m_pPrice, &m_pCount, &m_pRecord, &m_pVol, &m_pAttribut}) {
    column->clear();
    column->reserve(m_nSize);
  }
}

ModelTradeQuene::ModelTradeQuene() : m_pStrSell(QStringLiteral("卖①")), m_pStrBuy(QStringLiteral("买①")) {}

void ModelTradeQuene::clearData() {
  for (int side = 0; side < 2; ++side) {
    m_arrayStockDealList[side].clear();
    m_arrayBigCountIndexList[side].clear();
    m_nBigCountStock[side] = 0;
    m_lfStockCount[side] = 0;
    m_nDealCount[side] = 0;
    m_lfStockCountPerDeal[side] = 0;
    m_lfBarWidthPercent[side] = 0;
    m_lfBigCountPercent[side] = 0;
  }
}

void ModelTradeQuene::calculateData(const MMDLData* record) {
  if (!record) return;
  clearData();
  // -1 marks a side that has no row.
  int last[2] = {-1, -1};
  for (int i = 0; i < record->m_nSize; ++i) {
    // A row the answer left without its volume or attributes stands for no order.
    if (i >= record->m_pVol.size() || i >= record->m_pAttribut.size()) continue;
    const long long vol = VZLeadingInt(record->m_pVol[i]);
    const long long attr = VZLeadingInt(record->m_pAttribut[i]);
    const int side = (attr & kVZQueueBuySide) ? 1 : 0;
    m_arrayStockDealList[side].append(vol);
    if ((attr & kVZQueueBigMask) == kVZQueueBigOrder) {
      // The index counts within the side's own list, not the record: for rows sell, buy, big sell
      // it is 1, although i is 2.
      m_arrayBigCountIndexList[side].append(static_cast<int>(m_arrayStockDealList[side].size() - 1));
      m_nBigCountStock[side] += static_cast<int>(vol);
    }
    last[side] = i;
  }
  for (int side = 0; side < 2; ++side) {
    const int row = last[side];
    // The totals ride on the side's last row; a last row without them leaves the side's totals at 0.
    if (row >= 0 && row < record->m_nSize && row < record->m_pCount.size() &&
        row < record->m_pRecord.size()) {
      m_lfStockCount[side] = static_cast<double>(VZLeadingInt(record->m_pCount[row]));
      m_nDealCount[side] = static_cast<int>(VZLeadingInt(record->m_pRecord[row]));
      if (m_nDealCount[side] != 0)
        m_lfStockCountPerDeal[side] = m_lfStockCount[side] * 1.0 / m_nDealCount[side];
    }
    // Guards the division. The share is held to 0 to 1, so big orders of 60 against a total of 50
    // give 1.0.
    if (m_lfStockCount[side] != 0) {
      const double share = m_nBigCountStock[side] * 1.0 / m_lfStockCount[side];
      m_lfBigCountPercent[side] = share > 1.0 ? 1.0 : (share < 0 ? 0 : share);
    }
  }
  // The larger side gets the full bar: totals of 300 and 150 give 1.0 and 0.5. Equal totals both
  // get 1.0 through the second branch, and two zeros keep the 0 from clearData.
  if (m_lfStockCount[0] > m_lfStockCount[1]) {
    m_lfBarWidthPercent[0] = 1.0;
    m_lfBarWidthPercent[1] = m_lfStockCount[1] * 1.0 / m_lfStockCount[0];
  } else if (m_lfStockCount[1] != 0) {
    m_lfBarWidthPercent[1] = 1.0;
    m_lfBarWidthPercent[0] = m_lfStockCount[0] * 1.0 / m_lfStockCount[1];
  }
}
