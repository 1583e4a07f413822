#include "support/qt_gui_app.h"

#include <QApplication>
#include <QFileInfo>

#include "sim_build_paths.h"

namespace vztest {

bool RegisterQtGuiApp(const char* file) {
  g_makeQtGuiApp = [](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
    // As the program's main does: a web view's engine, loaded later, renders through shared GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto app = std::make_unique<QApplication>(argc, argv);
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
