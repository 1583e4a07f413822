// The statistics database "cbas.db": the queue of usage records not yet sent ("cbas_remain_request",
// oldest first by key) and the monthly traffic counters ("net_flow", keyed year * 100 + month). Its
// operations are members of CDataBaseService (stock_database.h), which opens it with the stock list.
#pragma once

constexpr char kCbasRecordTable[] = "cbas_remain_request";
constexpr char kCbasFlowTable[] = "net_flow";

// The statistics count before it is counted, and after every change of the record queue.
constexpr int kCbasCountUnknown = -1;
