/*
 * Serves ids from a rising counter, then from a queue of released ids that UnRegistInstanceId
 * fills at the back and GetInstanceId empties from the front.
 */
#include "comm/comp_instance.h"

#include <limits>

#include "kit/vz_trace.h"

CCompInstanceManager::CCompInstanceManager() : m_pReleased(new CVZArray<unsigned short>) {}

CCompInstanceManager::~CCompInstanceManager() {
  delete m_pReleased;
}

uint16_t CCompInstanceManager::GetInstanceId() {
  // A wrapped counter would hand out ids that live components (or the app's fixed ids) already hold.
  if (m_nCounter < std::numeric_limits<uint16_t>::max()) ++m_nCounter;
  if (m_nCounter <= kCompInstanceIdLast) return m_nCounter;
  // Up to 65535 the counter also climbs on calls served from here.
  if (m_pReleased->GetSize() > 0) {
    unsigned short id = m_pReleased->GetAt(0);
    m_pReleased->RemoveAt(0);
    return id;
  }
  VZ_ASSERT_FAIL();
  return m_nCounter;
}

void CCompInstanceManager::UnRegistInstanceId(unsigned short id) {
  if (FindInstanceId(id) < 0) m_pReleased->Add(id);
}

// The range is checked first because the cast would turn 65537 into 1 and match the wrong id.
int CCompInstanceManager::FindInstanceId(int id) const {
  if (id < 0 || id > std::numeric_limits<unsigned short>::max()) return -1;
  return m_pReleased->Find(static_cast<unsigned short>(id));
}
