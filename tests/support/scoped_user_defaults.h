// Points the app's user defaults at a file in a fresh temporary folder for its lifetime and puts the
// previous store back afterwards, so tests never touch the real defaults or each other's values.
#pragma once

#include <QString>

#include "platform/user_defaults.h"
#include "support/temp_dir.h"

namespace vztest {

class ScopedUserDefaults {
 public:
  ScopedUserDefaults() : m_oldFile(VZUserDefaults::ConfiguredStoreFile()) {
    VZUserDefaults::SetStoreFile(path());
  }
  ~ScopedUserDefaults() { VZUserDefaults::SetStoreFile(m_oldFile); }
  ScopedUserDefaults(const ScopedUserDefaults&) = delete;
  ScopedUserDefaults& operator=(const ScopedUserDefaults&) = delete;

  // The ini file the store now lives in.
  QString path() const { return QString::fromStdString(m_dir.File("userdefaults.ini")); }
  // Closes and reopens the store, as a new run of the app would.
  void Reopen() const {
    VZUserDefaults::Standard().Synchronize();
    VZUserDefaults::SetStoreFile(QString());
    VZUserDefaults::SetStoreFile(path());
  }

 private:
  TempDir m_dir;
  QString m_oldFile;
};

}  // namespace vztest
