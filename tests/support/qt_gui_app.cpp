#include "support/qt_gui_app.h"

#include <QApplication>

namespace vztest {

bool RegisterQtGuiApp() {
  static const bool registered = [] {
    g_makeQtApp = [](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
      return std::make_unique<QApplication>(argc, argv);
    };
    return true;
  }();
  return registered;
}

}  // namespace vztest
