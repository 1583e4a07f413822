#include "support/qt_gui_app.h"

#include <QApplication>

namespace vztest {

bool RegisterQtGuiApp(const char* file) {
  g_makeQtGuiApp = [](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
    return std::make_unique<QApplication>(argc, argv);
  };
  return RegisterQtApp(file, QtAppKind::Gui);
}

}  // namespace vztest
