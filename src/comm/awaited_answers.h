// Requests sent on the page and trading link that still await their answer, so that a waiter (the page
// tool) can tell an idle app from one expecting answers. One packet received counts one answer; a failure
// or time-out of the link leaves none awaited. The usage-record uploads are no part of it.
#pragma once

#include <atomic>

class VZAwaitedAnswers {
 public:
  static int Count() { return s_nCount.load(); }
  // How many were sent since the start: a request sent and answered between two looks still shows.
  static int SentCount() { return s_nSent.load(); }
  // How many were handed to a link to send since the start, counted on the asking thread when asked.
  static int AskedCount() { return s_nAsked.load(); }
  static void Asked() { ++s_nAsked; }
  static void Sent() {
    ++s_nCount;
    ++s_nSent;
  }
  static void Received() {
    int count = s_nCount.load();
    while (count > 0 && !s_nCount.compare_exchange_weak(count, count - 1)) {
    }
  }
  static void NoneAwaited() { s_nCount = 0; }

 private:
  // A send's failure may be told on the sending thread.
  static inline std::atomic<int> s_nCount{0};
  static inline std::atomic<int> s_nSent{0};
  static inline std::atomic<int> s_nAsked{0};
};
