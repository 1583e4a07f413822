// Shared set-up of the configuration tests: fresh document and bundle folders with a private key store and
// passport folder, and the file-size limit that makes writes fail part-way like a full disk.
#pragma once

#include <string>

#include "config/resource_files.h"
#include "kit/smart_buffer.h"
#include "platform/key_store.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace vztest {

class ScopedConfigFolders {
 public:
  ScopedConfigFolders() : m_keyStore(m_keys.path()) {
    m_pOldStore = VZSetKeyStore(&m_keyStore);
    VZSetPassportRootPath(m_passportRoot.path());
  }
  ~ScopedConfigFolders() {
    VZSetPassportRootPath(std::string());
    VZSetKeyStore(m_pOldStore);
  }

  const TempDir& documents() const { return m_app.documents(); }
  const TempDir& bundle() const { return m_app.bundle(); }
  const TempDir& passportRoot() const { return m_passportRoot; }
  CVZFileKeyStore& keyStore() { return m_keyStore; }

 private:
  ScopedAppFolders m_app;
  TempDir m_keys;
  TempDir m_passportRoot;
  CVZFileKeyStore m_keyStore;
  IVZKeyStore* m_pOldStore = nullptr;
};

inline std::string Bytes(const CVZSmartBuffer& buf) {
  return std::string(buf.GetBuffer(), static_cast<size_t>(buf.GetBufferLen()));
}

inline CVZSmartBuffer Buffer(const std::string& bytes) {
  CVZSmartBuffer buf;
  buf.Append(bytes.data(), static_cast<int>(bytes.size()));
  return buf;
}

inline CVZString8 Name8(const char* text) {
  CVZString8 s;
  s = text;
  return s;
}

}  // namespace vztest
