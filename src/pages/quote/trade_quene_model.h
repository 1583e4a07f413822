// The order queue's data: MMDLData holds one answer of the queue request as parallel text columns, one
// entry per row; ModelTradeQuene turns it into per-side figures (side 0 the sell-1 queue, side 1 the
// buy-1 queue): each side's order volumes, its big orders, the queue totals carried by the side's last
// row, the big-order share and the length of each side's volume bar.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The leading decimal integer of a text (blanks and a sign allowed before it); 0 without one.
long long VZLeadingInt(const QString& text);
// The leading decimal number of a text; 0 without one.
double VZLeadingDouble(const QString& text);

class MMDLData {
 public:
  // Empties the six columns and sizes them for rows (a negative count is 0).
  void AllocMutableArray(int rows);

  int m_nSize = 0;
  QStringList m_pTime;      // data id 1
  QStringList m_pPrice;     // 10
  QStringList m_pCount;     // 34103: the side's queue volume, on the side's last row
  QStringList m_pRecord;    // 34104: the side's order count, on the side's last row
  QStringList m_pVol;       // 34105: this order's volume
  QStringList m_pAttribut;  // 34106: attribute bits
};

// Attribute bits of an order.
constexpr long long kVZQueueBuySide = 0x1000;
constexpr long long kVZQueueBigMask = 3;
constexpr long long kVZQueueBigOrder = 1;

class ModelTradeQuene {
 public:
  ModelTradeQuene();

  void clearData();
  // Nothing for a null record; else the figures of that record alone.
  void calculateData(const MMDLData* record);

  void setStockCount(double v, int side) { m_lfStockCount[Side(side)] = v; }
  double getStockCount(int side) const { return m_lfStockCount[Side(side)]; }
  void setStockCountPerDeal(double v, int side) { m_lfStockCountPerDeal[Side(side)] = v; }
  double getStockCountPerDeal(int side) const { return m_lfStockCountPerDeal[Side(side)]; }
  void setDealCount(int v, int side) { m_nDealCount[Side(side)] = v; }
  int getDealCount(int side) const { return m_nDealCount[Side(side)]; }
  void setBigCountNum(int v, int side) { m_nBigCountNum[Side(side)] = v; }
  int getBigCountNum(int side) const { return m_nBigCountNum[Side(side)]; }
  void setBigCountStock(int v, int side) { m_nBigCountStock[Side(side)] = v; }
  int getBigCountStock(int side) const { return m_nBigCountStock[Side(side)]; }
  void setBigCountPercent(double v, int side) { m_lfBigCountPercent[Side(side)] = v; }
  double getBigCountPercent(int side) const { return m_lfBigCountPercent[Side(side)]; }
  void setBarWidthPercent(double v, int side) { m_lfBarWidthPercent[Side(side)] = v; }
  double getBarWidthPercent(int side) const { return m_lfBarWidthPercent[Side(side)]; }

  const QList<long long>& getAryStockDealList(int side) const { return m_arrayStockDealList[Side(side)]; }
  const QList<int>& getAryBigCountIndexList(int side) const { return m_arrayBigCountIndexList[Side(side)]; }
  const QString& getStrSellOrBuy(int side) const { return side == 0 ? m_pStrSell : m_pStrBuy; }

 private:
  static int Side(int side) { return side == 0 ? 0 : 1; }

  QString m_pStrSell;
  QString m_pStrBuy;
  double m_lfStockCount[2] = {0, 0};
  double m_lfStockCountPerDeal[2] = {0, 0};
  int m_nDealCount[2] = {0, 0};
  int m_nBigCountNum[2] = {0, 0};
  int m_nBigCountStock[2] = {0, 0};
  double m_lfBigCountPercent[2] = {0, 0};
  double m_lfBarWidthPercent[2] = {0, 0};
  QList<long long> m_arrayStockDealList[2];
  QList<int> m_arrayBigCountIndexList[2];
};
