// The two list requests the multi-bank lists and grids share: a range of records (dates, first row, row
// count and account) and the next or last page of the records found.
#pragma once

#include <QString>

#include "comm/request_text.h"

// The records between start and end (empty: the server's own range), rows of them from firstRow, of the
// account row.
VZRequestText VZDYHRecordsRequest(int instanceId, int requestId, const QString& start, const QString& end,
                                  int firstRow, int rows, int account);
// A page of the records found: rows of them from firstRow.
VZRequestText VZDYHPageRequest(int instanceId, int requestId, int firstRow, int rows);
