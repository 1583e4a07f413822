// A QCoreApplication for the whole test program, and helpers that run its event loop while a test waits
// for something to happen. Including this header is enough to get the application.
#pragma once

#include <functional>
#include <memory>

class QCoreApplication;

namespace vztest {

// Makes the program's application object; null makes a QCoreApplication. Tests of widgets set it through
// qt_gui_app.h before main runs.
extern std::unique_ptr<QCoreApplication> (*g_makeQtApp)(int& argc, char** argv);

// Creates the program's QCoreApplication once (as a GoogleTest environment); returns true.
bool RegisterQtApp();
inline const bool kQtAppRegistered = RegisterQtApp();

// Runs the event loop until done() holds or limitMs pass; returns done().
bool PumpUntil(const std::function<bool()>& done, int limitMs = 5000);

// Runs the event loop for ms milliseconds, to see that nothing more happens.
void Pump(int ms);

// As PumpUntil and Pump, but inside a nested QEventLoop, the way the app's own loop runs timers and
// queued calls.
bool RunLoopUntil(const std::function<bool()>& done, int limitMs = 5000);
void RunLoopFor(int ms);

}  // namespace vztest
