#include "trade/repo/bjhg_history.h"

#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "trade/kit/trade_request.h"

namespace {

constexpr const char* kHistoryTemplate =
    "[%d]\r\nid=%d\r\nctrlcount=2\r\nctrlid_0=%d\r\nctrlvalue_0=%@\r\nctrlid_1=%d\r\nctrlvalue_1=%@\r\n";
const QRectF kSearchFrame(10, 62, 300, 37);

}  // namespace

QString VZBJHGHistoryText(int requestId, const DateRangeQueryInput& in) {
  return VZFillTradeTemplate(kHistoryTemplate, {in.gridInstanceId, requestId, kTradeCtrlHistoryStartDate,
                                                in.start, kTradeCtrlHistoryEndDate, in.end})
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
  for (const DateRangeMember& member : VZBJHGHistoryMembers()) VZRegisterDateRangeMember(&member);
}
