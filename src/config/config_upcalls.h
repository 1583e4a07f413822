// What the configuration layer asks of the layers above it, as small interfaces the app frame installs at
// start-up. Without an installed implementation every call does nothing and answers 0.
#pragma once

#include <atomic>

#include "kit/smart_buffer.h"
#include "kit/vz_string.h"

// The keyed record store the app frame owns (read and written through the facade's recordset calls).
class IVZRecordStore {
 public:
  virtual ~IVZRecordStore() = default;
  // 1 when the record exists and out (emptied first) holds its bytes; 0 otherwise.
  virtual int GetRecordset(const CVZString16& key, CVZSmartBuffer& out) = 0;
  // Stores the buffer's bytes under the key; 1 done, 0 refused.
  virtual int SetRecordset(const CVZString16& key, const CVZSmartBuffer& data) = 0;
  // Holds the writes until the matching CommitBatch, which lands all of them or none (see VZRecordBatch).
  // A store that cannot hold them answers 0 and writes each at once.
  virtual int BeginBatch() { return 0; }
  // 1 when the held writes reached the store; 0 when none did.
  virtual int CommitBatch() { return 1; }
};

namespace vzupcalls_detail {
inline std::atomic<IVZRecordStore*> g_pRecordStore{nullptr};
}  // namespace vzupcalls_detail

// Installs the store the caller keeps alive (null removes it); returns the store installed before.
inline IVZRecordStore* VZSetRecordStore(IVZRecordStore* store) {
  return vzupcalls_detail::g_pRecordStore.exchange(store);
}
// The installed store, or null.
inline IVZRecordStore* VZGetRecordStore() {
  return vzupcalls_detail::g_pRecordStore.load();
}

// The installed store's operations, or 0 without a store.
inline int VZGetRecordset(const CVZString16& key, CVZSmartBuffer& out) {
  IVZRecordStore* store = VZGetRecordStore();
  return store ? store->GetRecordset(key, out) : 0;
}
inline int VZSetRecordset(const CVZString16& key, const CVZSmartBuffer& data) {
  IVZRecordStore* store = VZGetRecordStore();
  return store ? store->SetRecordset(key, data) : 0;
}

// The installed store's writes of one save, from construction to Commit or the end of the scope, land
// together: a kill leaves all of them or none. Reads in between see them.
class VZRecordBatch {
 public:
  VZRecordBatch() : m_pStore(VZGetRecordStore()) {
    if (m_pStore && !m_pStore->BeginBatch()) m_pStore = nullptr;
  }
  ~VZRecordBatch() { Commit(); }
  VZRecordBatch(const VZRecordBatch&) = delete;
  VZRecordBatch& operator=(const VZRecordBatch&) = delete;
  // 1 when the writes reached the store (or no batch was held), 0 when none of them did; once.
  int Commit() {
    IVZRecordStore* store = m_pStore;
    m_pStore = nullptr;
    return store ? store->CommitBatch() : 1;
  }

 private:
  IVZRecordStore* m_pStore;
};
