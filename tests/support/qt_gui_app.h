// A QApplication in place of the QCoreApplication of qt_loop.h, for tests that make widgets; including
// this header is enough.
#pragma once

#include "support/qt_loop.h"

namespace vztest {

// Records that the test file `file` wants a QApplication; returns true.
bool RegisterQtGuiApp(const char* file);

namespace {
[[maybe_unused]] const bool kQtGuiAppRegistered = RegisterQtGuiApp(__BASE_FILE__);
}  // namespace

}  // namespace vztest
