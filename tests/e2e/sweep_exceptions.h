// The faults the sweep lets be, each keyed by its kind, the page it shows on (0: any) and a part of what
// it says, with why. Three parts: what the pages' own rules ask for, faults being mended elsewhere (to go
// once those mends are in), and faults found here and left, each with its reason.
#pragma once

#include <string>
#include <vector>

#include "page_sweep.h"

namespace vztest {

// How far each sweep goes: pages deep, rows of each list, taps on one page, and its seconds (scaled): the
// suite's budget on two cores.
inline constexpr char kSweepBounds[] = "depth=2 rows=2 targets=16 budget=420";

inline const std::vector<SweepException> kSweepExceptions = {
    // What the rules ask for.
    {"tab", 0, "its own tab", "the router shows a page of another tab's page list in that tab"},
    // The legends of the average price and the leading index in their line's own colour.
    {"faint", 2214, "均价", "the average price's legend in its line's yellow on the chart's white ground"},
    {"faint", 2215, "均价",
     "the average price's legend in its line's yellow on the wide chart's white ground"},
    {"faint", 2205, "\":", "the average price's legend in its line's yellow on the chart's white ground"},
    {"faint", 2223, "领先", "the leading index's legend in its line's yellow on the chart's white ground"},
    {"faint", 2215, "领先",
     "the leading index's legend in its line's yellow on the wide chart's white ground"},
    {"faint", 2210, "领先",
     "the leading index's legend in its line's yellow on the index chart's white ground"},
    {"faint", 0, "\"20:", "the 20-day average's legend in its line's yellow on the K-line's white ground"},
    // The first landscape tip over the wide self-stock list, which dims what lies under it.
    {"blank", 2238, "", "the wide self-stock list shows its turn tip and spinner over an empty list"},

    // Not faults of the app.
    // A list that scrolls shows its last row cut at its edge.
    {"text", 2225, "\"BOLL\" at",
     "the K-line's indicator list shows its last row cut by the window's bottom, as a list that scrolls "
     "does"},
    {"text", 2216, "\"BOLL\" at",
     "the stock K-line's indicator list: its last row cut by the window's bottom"},
    // The sweep's way back takes 完成, which ends the list's editing, for the pop-up's close item.
    {"back", 6000, "返回 showed 6000 in tab 0",
     "the indicators pop-up opened from the settings page stays after its close item's tap in the sweep"},
};

// vz-sim's answers for the sweeps of the market side: its market's lists, and a self-stock list of three
// for the passport user.
inline std::string SweepMarketAnswers(const std::string& marketLists) {
  return marketLists + "self-stocks 10001 600000 600036 000001\nanswer 1401 text self-stocks\n";
}

// Each sweep's first page: a sweep taps into another's first page but leaves its walk to that sweep.
inline constexpr int kSweepRoots[] = {2790, 2030, 2202, 2205, 2201, 2701, 2602, 2605, 2608, 2631, 2650};

// A sweep's bounds from its first page: kSweepBounds with its own seconds and depth, the other sweeps'
// first pages skipped.
inline std::string SweepBoundsFrom(int root, int seconds, int depth = 2) {
  std::string skip;
  for (int other : kSweepRoots)
    if (other != root) skip += (skip.empty() ? "" : ",") + std::to_string(other);
  return std::string(kSweepBounds) + " depth=" + std::to_string(depth) +
         " budget=" + std::to_string(seconds) + " skip=" + skip;
}

// The pages of the page list no sweep reaches by taps from the tabs, with why.
inline const std::vector<SweepUnreached> kSweepUnreached = {
    {2600, "a queue of pages: its pages show in front, never its own id"},
    {2700, "a queue of pages: its pages show in front, never its own id"},
    {2720, "a queue of pages: its pages show in front, never its own id"},
    {2961, "a queue of pages: its pages show in front, never its own id"},
    {3200, "a queue of pages: its pages show in front, never its own id"},
    {2002,
     "the passport login's own pages: the runs are logged in, and the login page's links are web content"},
    {2003,
     "the passport login's own pages: the runs are logged in, and the login page's links are web content"},
    {2016,
     "the passport login's own pages: the runs are logged in, and the login page's links are web content"},
    {2017,
     "the passport login's own pages: the runs are logged in, and the login page's links are web content"},
    {2019,
     "the passport login's own pages: the runs are logged in, and the login page's links are web content"},
    {2020,
     "the passport login's own pages: the runs are logged in, and the login page's links are web content"},
    {2059,
     "the passport login's own pages: the runs are logged in, and the login page's links are web content"},
    {2630, "needs the trading session locked after its idle time, which no sweep waits out"},
    {2728, "opened by a pushed news notice only, from outside the tabs"},
};

}  // namespace vztest
