/*
 * Supplies two date-range page members that differ in class name and request id; each one's lambda
 * passes the query input to VZBJHGHistoryText, which writes both dates into a request under the
 * grid's instance id.
 */
#include "trade/repo/bjhg_history.h"

#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "trade/kit/trade_request.h"

namespace {

const QRectF kSearchFrame(10, 62, 300, 37);

}  // namespace

// When the writer yields no text, the result is a null string and not an error.
QString VZBJHGHistoryText(int requestId, const DateRangeQueryInput& in) {
  return VZRequestText(in.gridInstanceId, requestId)
      .controls({{kTradeCtrlHistoryStartDate, in.start}, {kTradeCtrlHistoryEndDate, in.end}})
      .text()
      .value_or(QString());
}

const std::vector<DateRangeMember>& VZBJHGHistoryMembers() {
  static const std::vector<DateRangeMember> members = {
      {"BJHGLiShiWeiTuo", DateRangeStart::Yesterday, nullptr, kSearchFrame, kDateRangeRepo,
       [](const DateRangeQueryInput& in) {
         return QVariant(VZBJHGHistoryText(kRequestIdRepoHistoryOrders, in));
       }},
      {"BJHGLiShiChengJiao", DateRangeStart::Yesterday, nullptr, kSearchFrame, kDateRangeRepo,
       [](const DateRangeQueryInput& in) {
         return QVariant(VZBJHGHistoryText(kRequestIdRepoHistoryTrades, in));
       }},
  };
  return members;
}

void VZRegisterBJHGHistoryNibClasses() {
  // Registration gets addresses inside the static table, which stay valid after this call.
  for (const DateRangeMember& member : VZBJHGHistoryMembers()) VZRegisterDateRangeMember(&member);
}
