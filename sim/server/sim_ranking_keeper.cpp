#include "server/sim_ranking_keeper.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <vector>

#include "market/sim_clock.h"
#include "market/sim_market.h"
#include "market/sim_market_tables.h"
#include "quote/sim_fenshi.h"

namespace vzsim {

namespace {

// Often enough that a minute's first page seldom finds its order stale; a check with nothing to make is
// a look at the clock.
constexpr int kMinuteWatchMs = 500;

// The worker yields to everything else on the machine: on two cores it must not slow a client starting.
void LowerThisThread() {
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
}

}  // namespace

SimRankingKeeper::SimRankingKeeper() {
  // Loaded here, on the main thread: a connection's first answer must never wait for a worker that
  // yields to everything else.
  SimMarketPointsNow();
  const std::vector<const SimSecurity*> listed = TheSimMarket().Listed();
  const int day = TheSimMarket().ShownDay();
  m_worker = std::thread([this, listed, day] {
    LowerThisThread();
    const SimMarket& market = TheSimMarket();
    std::map<const SimSecurity*, std::vector<SimMinute>> paths;
    for (const SimSecurity* security : listed) paths.emplace(security, market.MakeDayPath(*security, day));
    QMetaObject::invokeMethod(
        this,
        [this, day, paths = std::move(paths)]() mutable {
          TheSimMarket().KeepDayPaths(std::move(paths), day);
          KeepForNow();
          connect(&m_minuteWatch, &QTimer::timeout, this, &SimRankingKeeper::KeepForNow);
          m_minuteWatch.start(kMinuteWatchMs);
        },
        Qt::QueuedConnection);
  });
}

SimRankingKeeper::~SimRankingKeeper() {
  if (m_worker.joinable()) m_worker.join();
}

void SimRankingKeeper::KeepForNow() {
  // The minute the connections answer for (SimConnection::FenShiMinutesNow() - 1).
  SimKeepRankings(TheSimMarket(), std::min(kFenShiDayMinutes, SimMarketPointsNow()) - 1);
}

}  // namespace vzsim
