#include "services/service_context.h"

#include <atomic>

namespace {
std::atomic<CVZCommunicationManager*> g_pServiceCommuniManager{nullptr};
}  // namespace

CVZCommunicationManager* VZSetServiceCommuniManager(CVZCommunicationManager* manager) {
  return g_pServiceCommuniManager.exchange(manager);
}

CVZCommunicationManager* VZGetServiceCommuniManager() {
  return g_pServiceCommuniManager.load();
}
