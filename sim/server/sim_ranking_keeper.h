// Keeps the rankings' orders made ahead of their requests: at the start the market is loaded and a worker
// makes every listed security's day path, then the ranking page's first order is made; each time the
// minute moves on, the orders a page was read from are made again. A ranking's page is then answered from
// a kept order, so the time a page switch waits for it is the page's own.
#pragma once

#include <QObject>
#include <QTimer>

#include <thread>

namespace vzsim {

class SimRankingKeeper : public QObject {
 public:
  SimRankingKeeper();
  ~SimRankingKeeper() override;
  SimRankingKeeper(const SimRankingKeeper&) = delete;
  SimRankingKeeper& operator=(const SimRankingKeeper&) = delete;

 private:
  void KeepForNow();

  std::thread m_worker;
  QTimer m_minuteWatch;
};

}  // namespace vzsim
