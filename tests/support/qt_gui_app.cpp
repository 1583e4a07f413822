#include "support/qt_gui_app.h"

#include <QApplication>
#include <QFileInfo>

#include "platform/ui/app_fonts.h"
#include "support/test_paths.h"

namespace vztest {

bool RegisterQtGuiApp(const char* file) {
  g_makeQtGuiApp = [](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
    // As the program's main does: a web view's engine, loaded later, renders through shared GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The app's own faces, as the program sets them up: what a test measures and draws is what users see.
    VZPinAppFonts(QString::fromLocal8Bit(BundleDir()));
    auto app = std::make_unique<QApplication>(argc, argv);
    VZUseAppFontFaces();
    // The app's plugins lie next to the app in the build, not next to the tests.
    for (const char* name : {"vz_web_engine", "vz_pdf_view"}) {
      const char* module = vzsim::BuildPath(name);
      if (*module) QCoreApplication::addLibraryPath(QFileInfo(QString::fromLocal8Bit(module)).absolutePath());
    }
    return app;
  };
  return RegisterQtApp(file, QtAppKind::Gui);
}

}  // namespace vztest
