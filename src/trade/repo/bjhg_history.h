// The quote-repo history queries, history orders (2040) and history trades (2042): members of the
// date-range query pages that write the grid's own request, yesterday to today on every appearance,
// the start and end under kTradeCtrlHistoryStartDate and kTradeCtrlHistoryEndDate as eight digits.
#pragma once

#include "trade/margin/date_range_query.h"

// BJHGLiShiWeiTuo and BJHGLiShiChengJiao.
const std::vector<DateRangeMember>& VZBJHGHistoryMembers();
// The request of one of them for a query input.
QString VZBJHGHistoryText(int requestId, const DateRangeQueryInput& in);
void VZRegisterBJHGHistoryNibClasses();
