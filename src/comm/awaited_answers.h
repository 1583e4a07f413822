// Requests sent on the page and trading link that still await their answer, so that a waiter (the page
// tool) can tell an idle app from one expecting answers. One packet received counts one answer; a failure
// or time-out of the link leaves none awaited. The usage-record uploads are no part of it. The moments of
// the last send and the last receipt split a page switch into the server's round trip and the app's work.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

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
    s_nLastSentNs = NowNs();
  }
  static void Received() {
    s_nLastReceivedNs = NowNs();
    int count = s_nCount.load();
    while (count > 0 && !s_nCount.compare_exchange_weak(count, count - 1)) {
    }
  }
  static void NoneAwaited() { s_nCount = 0; }
  // Steady-clock nanoseconds of the last request handed to a socket and of the last packet received.
  static int64_t LastSentNs() { return s_nLastSentNs.load(); }
  static int64_t LastReceivedNs() { return s_nLastReceivedNs.load(); }
  static int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

 private:
  // A send's failure may be told on the sending thread.
  static inline std::atomic<int> s_nCount{0};
  static inline std::atomic<int> s_nSent{0};
  static inline std::atomic<int> s_nAsked{0};
  static inline std::atomic<int64_t> s_nLastSentNs{0};
  static inline std::atomic<int64_t> s_nLastReceivedNs{0};
};
