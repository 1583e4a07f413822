// A QCoreApplication for the test program, and helpers that run its event loop while a test waits for
// something to happen. Including this header is enough to get the application.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QCoreApplication;

namespace vztest {

// The application object a test file asks for. A folder's tests share one program, run once per file
// (test_main.cpp), so each file records its own wish and the run makes the one its file asked for.
enum class QtAppKind { None, Core, Gui };

// Records that the test file `file` (its path as compiled) wants at least `kind`; returns true.
bool RegisterQtApp(const char* file, QtAppKind kind = QtAppKind::Core);

// What the run of `file` (a test file's name, empty for the whole program) needs: the most any of its own
// registrations asked for, and what helper files (not *_test.cpp) asked for, as they are linked for all.
QtAppKind QtAppKindFor(const std::string& file);

// Makes the QApplication for QtAppKind::Gui; set by qt_gui_app.cpp, which the Gui files link.
extern std::unique_ptr<QCoreApplication> (*g_makeQtGuiApp)(int& argc, char** argv);

// Adds the GoogleTest environment that makes the application object of `kind` for the whole run.
void AddQtAppEnvironment(QtAppKind kind);

namespace {
// __BASE_FILE__ names the file being compiled, not this header: the test file that includes it.
[[maybe_unused]] const bool kQtAppRegistered = RegisterQtApp(__BASE_FILE__);
}  // namespace

// Runs the event loop until done() holds or limitMs pass; returns done().
bool PumpUntil(const std::function<bool()>& done, int limitMs = 5000);

// Runs the event loop for ms milliseconds, to see that nothing more happens.
void Pump(int ms);

// As PumpUntil and Pump, but inside a nested QEventLoop, the way the app's own loop runs timers and
// queued calls.
bool RunLoopUntil(const std::function<bool()>& done, int limitMs = 5000);
void RunLoopFor(int ms);

}  // namespace vztest
