// A QApplication in place of the QCoreApplication of qt_loop.h, for tests that make widgets; including
// this header is enough.
#pragma once

#include "support/qt_loop.h"

namespace vztest {

bool RegisterQtGuiApp();
inline const bool kQtGuiAppRegistered = RegisterQtGuiApp();

}  // namespace vztest
