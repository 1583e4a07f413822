#include "platform/idle_timer.h"

#include <atomic>

#include "kit/vz_trace.h"

namespace {

std::atomic<bool> g_bIdleTimerDisabled{false};

}  // namespace

bool VZIdleTimerDisabled() {
  return g_bIdleTimerDisabled.load();
}

void VZSetIdleTimerDisabled(bool disabled) {
  g_bIdleTimerDisabled.store(disabled);
  Fun_Vz_Trace_ToFile("idle timer %s", disabled ? "disabled" : "enabled");
}
