// Fresh temporary folders for tests, removed with everything in them when the object goes.
#pragma once

#include <string>

namespace vztest {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return m_path; }
  // path()/name
  std::string File(const std::string& name) const;

 private:
  std::string m_path;
};

// Points the kit's document, bundle and platform documents folders at fresh temporary folders for its
// lifetime and puts the previous values back afterwards.
class ScopedAppFolders {
 public:
  ScopedAppFolders();
  ~ScopedAppFolders();

  const TempDir& documents() const { return m_documents; }
  const TempDir& bundle() const { return m_bundle; }
  const TempDir& platformDocuments() const { return m_platformDocuments; }

 private:
  TempDir m_documents;
  TempDir m_bundle;
  TempDir m_platformDocuments;
  std::string m_oldDocuments;
  std::string m_oldBundle;
  std::string m_oldPlatformDocuments;
};

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);

}  // namespace vztest
