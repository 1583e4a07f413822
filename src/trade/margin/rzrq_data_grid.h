// RZRQDataGridComponent: the credit account's landscape list, the trading grid as every margin page
// embeds it. It writes its own requests by the page it sits on (no business component beside it),
// keeps the texts a query page posts for its page turns, shows the sort the server echoes in the
// title ("↑"/"↓"), and turns a row tap into the page's follow-up page or a notification by page id.
// Sibling forms read arrayPreId() and dataSource() to find a row by code.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "trade/kit/trade_data_grid.h"

inline constexpr const char* kRZRQGridFundCodeKey = "RZRQ_FUNDCODE";

// What the request text of a margin grid is made of.
struct RZRQGridRequest {
  int pageId = 0;
  int instanceId = 0;
  int protocolId = 0;
  int startRow = 0;
  int rows = 0;
  QString startDate, endDate;
  // A posted query text (reqStr), null when none.
  QString callerText;
  // A posted split query text (reqDict), empty when none.
  QVariantMap callerParts;
};

// The page's request text (the rules by page id, then by request id).
QString VZRZRQGridRequestText(const RZRQGridRequest& in);
// A posted query text with the paging pair numbered after its own last pair; lineEnd adds the line end
// the page-turn form puts after the caller's text.
QString VZRZRQGridCallerText(int instanceId, const QString& caller, int startRow, int rows, bool lineEnd);
// A split query text around the paging pair.
QString VZRZRQGridSplitText(int instanceId, const QVariantMap& parts, int startRow, int rows);

class RZRQDataGridComponent : public TradeDataGridComponent {
  Q_OBJECT
 public:
  explicit RZRQDataGridComponent(QWidget* parent = nullptr);
  RZRQDataGridComponent(VZNibDecoding, QWidget* parent);

  void requestData(bool wait) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void requestDataWithPara(const QVariant& object) override;
  void didSelectRowAtIndexEnd(int row, QXDataGridScrollView* sender) override;
  void creatLabelAndShow(const QStringList& titles, int rows) override;
  void willAppear() override;
  void didAppear() override;

  RZRQGridRequest requestParts();
  const QStringList& arrayStockCode() const { return _arrayStockCode; }
  const QString& startDate() const { return _startDate; }
  const QString& endDate() const { return _endDate; }
  void setStartDate(const QString& date) { _startDate = date; }
  void setEndDate(const QString& date) { _endDate = date; }
  const QString& reqStr() const { return _reqStr; }
  const QVariantMap& reqDict() const { return _reqDict; }

 private:
  void readSortEcho(CVZStuffBaseStruct* answer);

  // The sort the answer being taken echoes; -1 when none.
  int m_echoSortId = -1;
  int m_echoSortOrder = 1;
  QString _reqStr;
  QVariantMap _reqDict;
  QString _startDate, _endDate;
};

void VZRegisterRZRQDataGridNibClass();
