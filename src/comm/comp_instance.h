// CCompInstanceManager hands out the 16-bit instance ids that name live page components on the wire
// (component sections, pushed answers). Ids count up from 10001; once the range up to 65520 is used up,
// released ids are given out again, oldest first.
#pragma once

#include <cstdint>

#include "kit/vz_containers.h"

// The first id given out is one above this.
constexpr uint16_t kCompInstanceIdBase = 10000;
// Above this the counter's own values are no longer given out while released ids are waiting.
constexpr uint16_t kCompInstanceIdLast = 65520;

class CCompInstanceManager {
 public:
  CCompInstanceManager();
  virtual ~CCompInstanceManager();
  CCompInstanceManager(const CCompInstanceManager&) = delete;
  CCompInstanceManager& operator=(const CCompInstanceManager&) = delete;

  // A new id. Past 65520 the oldest released id comes back; with none released an assertion is logged and
  // the counter's value is given out anyway. The counter stops at 65535 instead of wrapping, so ids below
  // 10001 (fixed ids of the app's own components) are never handed out.
  uint16_t GetInstanceId();
  // Releases an id for reuse; an id already released is kept once.
  void UnRegistInstanceId(unsigned short id);
  // Position of the id among the released ids, or -1.
  int FindInstanceId(int id) const;

  uint16_t GetCounter() const { return m_nCounter; }
  int GetReleasedCount() const { return m_pReleased->GetSize(); }

 private:
  uint16_t m_nCounter = kCompInstanceIdBase;
  CVZArray<unsigned short>* m_pReleased;
};
