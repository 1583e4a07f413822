// The web engine's switches and folders for a test program: the engine reads them when the application
// starts, so this runs at static initialisation. Everything it keeps goes to a temporary folder, never to
// the home folder.
#pragma once

#include <QDir>
#include <QFile>

#include "platform/web/web_profile.h"
#include "support/temp_dir.h"

namespace vztest {

inline const bool kWebEngineTestEnvReady = [] {
  static TempDir home;
  for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
    const QString path = QString::fromStdString(home.File(name));
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv(name, path.toUtf8());
  }
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  VZPrepareWebEngineProcess();
  return true;
}();

}  // namespace vztest
