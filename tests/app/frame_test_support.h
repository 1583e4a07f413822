// Shared set-up of the app-frame tests: fresh document folder over the sample bundle, a private key store,
// user defaults in a temporary file, and a frame that is the process's own while it lives.
#pragma once

#include <memory>
#include <string>

#include "app/app_frame.h"
#include "config/config_test_support.h"
#include "platform/user_defaults.h"
#include "support/temp_dir.h"

namespace vztest {

// Folders and user defaults for one test; the previous state comes back afterwards.
class ScopedFrameEnvironment {
 public:
  ScopedFrameEnvironment();
  ~ScopedFrameEnvironment();
  ScopedFrameEnvironment(const ScopedFrameEnvironment&) = delete;
  ScopedFrameEnvironment& operator=(const ScopedFrameEnvironment&) = delete;

  const TempDir& documents() const { return m_folders.documents(); }

 private:
  ScopedConfigFolders m_folders;
  TempDir m_defaults;
  QString m_oldDefaultsFile;
  std::string m_oldPackagePath;
  std::string m_oldDocumentPath;
};

// A frame registered in g_pAppFrame, as the entry object leaves it; InitFrame only when asked.
std::unique_ptr<CVZAppFrame> MakeFrame(bool init);

}  // namespace vztest
