// Fixtures of the per-user stores' tests: a configuration manager whose id convertor names the logged-in
// user, a string table with chosen texts, and the XML worker thread of the thread manager.
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "kit/vz_thread.h"

namespace vztest {

inline CVZString16 Text16(const QString& text) {
  CVZString16 out;
  CopyNSStringToVZString(text, out);
  return out;
}

// A configuration manager (made in the current app folders) registered for its lifetime, with a user.
class ScopedUser {
 public:
  ScopedUser(const QString& userId, const QString& account) {
    m_config.InitConfigs();
    m_pOld = VZSetConfigManager(&m_config);
    Set(userId, account);
  }
  ~ScopedUser() { VZSetConfigManager(m_pOld); }
  ScopedUser(const ScopedUser&) = delete;
  ScopedUser& operator=(const ScopedUser&) = delete;

  void Set(const QString& userId, const QString& account) {
    VZGetIDConvertor()->SetUserId(Text16(userId));
    VZGetIDConvertor()->SetUserAccount(Text16(account));
  }

 private:
  CVZConfigManager m_config;
  CVZConfigManager* m_pOld = nullptr;
};

// A string table of "id=text" lines registered for its lifetime.
class ScopedStrings {
 public:
  explicit ScopedStrings(const std::u16string& lines) {
    m_table.LoadHashContextFromBuffer(reinterpret_cast<const char*>(lines.data()),
                                      static_cast<int>(lines.size() * sizeof(char16_t)));
    m_pOld = VZSetStringTable(&m_table);
  }
  ~ScopedStrings() { VZSetStringTable(m_pOld); }
  ScopedStrings(const ScopedStrings&) = delete;
  ScopedStrings& operator=(const ScopedStrings&) = delete;

 private:
  CVZStringLoader m_table;
  CVZStringLoader* m_pOld = nullptr;
};

// The process's thread manager for its lifetime, so answers are parsed on the real XML worker.
class ScopedThreadManager {
 public:
  ScopedThreadManager() : m_pOld(g_ThreadManager) { g_ThreadManager = &m_threads; }
  ~ScopedThreadManager() { g_ThreadManager = m_pOld; }
  ScopedThreadManager(const ScopedThreadManager&) = delete;
  ScopedThreadManager& operator=(const ScopedThreadManager&) = delete;

 private:
  VZThreadManager m_threads;
  VZThreadManager* m_pOld;
};

}  // namespace vztest
