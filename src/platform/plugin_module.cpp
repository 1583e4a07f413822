/*
 * Tries the candidate places in order and returns the interface from the first library whose root
 * object implements the wanted iid. The reasons for turned-down candidates gather in one list,
 * which becomes a single warning after the last has failed.
 */
#include "platform/plugin_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include "kit/vz_trace.h"

namespace {

// The module's places, the program's own first; a bare name is looked for in the library paths.
QStringList ModuleCandidates(const QString& fileName) {
  const QDir appDir(QCoreApplication::applicationDirPath());
  QString bare = fileName;
  // "libvz_pdf_view.so" becomes "vz_pdf_view"; QPluginLoader adds the platform's prefix and suffix
  // itself while searching the library paths.
  if (bare.startsWith(QLatin1String("lib"))) bare.remove(0, 3);
  if (bare.endsWith(QLatin1String(".so"))) bare.chop(3);
  return {appDir.filePath(fileName), appDir.filePath(QStringLiteral("lib/") + fileName), bare};
}

}  // namespace

void* VZLoadPluginModule(const char* fileName, const char* iid, const QLoggingCategory& category,
                         const char* what) {
  QStringList errors;
  if (QCoreApplication::instance()) {
    for (const QString& candidate : ModuleCandidates(QString::fromLatin1(fileName))) {
      // The bare name has no slash and skips this test, leaving the search to the loader.
      if (candidate.contains(u'/') && !QFileInfo::exists(candidate)) continue;
      auto* loader = new QPluginLoader(candidate, QCoreApplication::instance());
      if (QObject* instance = loader->instance()) {
        // On success the loader stays, owned by the application.
        if (void* found = instance->qt_metacast(iid)) return found;
        errors << QStringLiteral("%1 does not implement %2").arg(loader->fileName(), QLatin1String(iid));
      } else {
        errors << loader->errorString();
      }
      // Deleting a loader does not unload its library.
      delete loader;
    }
  } else {
    errors << QStringLiteral("no application object");
  }
  if (category.isWarningEnabled()) {
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, category.categoryName())
        .warning("%s could not be loaded: %s", what, qPrintable(errors.join(QStringLiteral("; "))));
  }
  Fun_Vz_Trace_ToFile("%s could not be loaded", what);
  return nullptr;
}
