// The stock-list update from the quote server: what an update answer carries (a table answer whose rows
// are marked "+" insert or "-" delete, with the list's new version and its market) and the rearranged
// columns the merge works on. The merge itself is a member of CDataBaseService (stock_database.h).
#pragma once

#include <cstdint>

#include "comm/data_ids.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"

// The market of an answer that covers every market.
constexpr int kStockListAllMarkets = -1;

constexpr char kStockListOperateInsert[] = "+";
constexpr char kStockListOperateDelete[] = "-";

// Markets ranked first in searches, and their market_order values.
constexpr int kMarketOrderShanghaiA = 2;  // market 17
constexpr int kMarketOrderShenzhenA = 1;  // market 33
constexpr int kMarketOrderOther = 0;

// Table and column names of the version table.
constexpr char kVersionTable[] = "jw_version";
constexpr char kVersionColumn[] = "version";
constexpr char kVersionNameColumn[] = "name";

// The answer's columns for the merge: the data id of each column and a copy of its cell texts, in the
// order the answer's column table iterates them. Owned by the merge worker.
struct OLD_TABLE_BODY {
  CVZArray<unsigned long>* m_pIds = nullptr;
  // One slot per column; a slot stays null when the answer's column had no cell list.
  CVZArrayPtr<CVZString16>** m_ppColumns = nullptr;
  int32_t m_nColumnCount = 0;
};

// The telephone-keypad digit of a character: a-c 2, d-f 3, g-i 4, j-l 5, m-o 6, p-s 7, t-v 8, w-z 9
// (either case); every other character stays as it is.
char VZKeypadDigit(char c);
