// The app's own plugin modules: libraries that alone link a heavy part of Qt (the web engine, Qt PDF),
// loaded on first use so their libraries stay out of the program's start.
#pragma once

#include <QLoggingCategory>
#include <QObject>

// Loads the module fileName (e.g. "libvz_web_engine.so") and answers its instance's interface iid; null,
// with a warning under category naming what and a trace record, when no candidate loads or implements
// it. The module is looked for next to the program, in its "lib" folder, then by its bare name in the
// application's library paths. A loaded module is never unloaded: its objects live as long as the
// application. After the application object only.
void* VZLoadPluginModule(const char* fileName, const char* iid, const QLoggingCategory& category,
                         const char* what);

template <class Interface>
Interface* VZLoadPluginModule(const char* fileName, const QLoggingCategory& category, const char* what) {
  return static_cast<Interface*>(
      VZLoadPluginModule(fileName, qobject_interface_iid<Interface*>(), category, what));
}
