#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kit/app_paths.h"

namespace vztest {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vztest-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  if (!made) ADD_FAILURE() << "mkdtemp failed";
  m_path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::File(const std::string& name) const {
  return m_path + "/" + name;
}

ScopedAppFolders::ScopedAppFolders()
    : m_oldDocuments(g_strDocumentPath),
      m_oldBundle(g_strPackagePath),
      m_oldPlatformDocuments(g_strPlatformDocumentsPath) {
  g_strDocumentPath = m_documents.path();
  g_strPackagePath = m_bundle.path();
  g_strPlatformDocumentsPath = m_platformDocuments.path();
}

ScopedAppFolders::~ScopedAppFolders() {
  g_strDocumentPath = m_oldDocuments;
  g_strPackagePath = m_oldBundle;
  g_strPlatformDocumentsPath = m_oldPlatformDocuments;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace vztest
