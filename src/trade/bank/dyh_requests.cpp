/*
 * Builds the request texts for reading a long list in pieces and leaves sending them to the
 * caller.
 */
#include "trade/bank/dyh_requests.h"

#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"

// Row numbers count from 0, so with 20 rows a page the second page starts at firstRow 20.
VZRequestText VZDYHRecordsRequest(int instanceId, int requestId, const QString& start, const QString& end,
                                  int firstRow, int rows, int account) {
  VZRequestText text(instanceId, requestId);
  text.controls({{kTradeCtrlHistoryStartDate, start},
                 {kTradeCtrlHistoryEndDate, end},
                 {kTradeCtrlBankFirstRow, QString::number(firstRow)},
                 {kTradeCtrlBankRowCount, QString::number(rows)},
                 {kTradeCtrlAccountRow, QString::number(account)}});
  return text;
}

// Carries neither dates nor account: it pages through what an earlier records request found, so
// that one must go first.
VZRequestText VZDYHPageRequest(int instanceId, int requestId, int firstRow, int rows) {
  VZRequestText text(instanceId, requestId);
  text.reqctrl(kTradeReqCtrlFilterByCode)
      .controls({{kTradeCtrlBankFirstRow, QString::number(firstRow)},
                 {kTradeCtrlBankRowCount, QString::number(rows)},
                 {kTradeCtrlHistoryPaging, QStringLiteral("1")}});
  return text;
}
