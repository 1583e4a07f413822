#include "app/start_warm_up.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPluginLoader>

#include "kit/security.h"
#include "kit/text_codec.h"
#include "kit/vz_string.h"

namespace {

void WarmUpFonts() {
  // Every function of the font database is thread-safe; the families fill it from fontconfig, and a text
  // in the app's font, Latin and Chinese, finds its fallbacks, which the database keeps for every thread.
  QFontDatabase::families();
  QFont font = QGuiApplication::font();
  QFontMetrics(font).horizontalAdvance(QStringLiteral("600519 浦发银行 --"));
  font.setBold(true);
  QFontMetrics(font).horizontalAdvance(QStringLiteral("600519 浦发银行 --"));
}

void WarmUpCodec() {
  // "中" in GB18030: the converter's module is loaded once for the process.
  CVZString16 text;
  VZGB18030ToString16("\xd6\xd0", 2, text);
}

// The network information's backend for this system, which the network monitor asks for at start: its
// library and the D-Bus library under it take milliseconds to map and relocate. Loaded, not made: the
// monitor's own load on the main thread then finds the library in place and makes the backend there.
void WarmUpNetworkInformation() {
  for (const QString& folder : QCoreApplication::libraryPaths()) {
    const QDir backends(folder + QStringLiteral("/networkinformation"));
    for (const QString& file : backends.entryList({QStringLiteral("*networkmanager*")}, QDir::Files))
      QPluginLoader(backends.filePath(file)).load();
  }
}

}  // namespace

VZStartWarmUp::VZStartWarmUp()
    : m_thread([] {
        // In the order the start first needs them.
        VZWarmUpCrypto();
        WarmUpNetworkInformation();
        WarmUpFonts();
        WarmUpCodec();
      }) {}

VZStartWarmUp::~VZStartWarmUp() {
  if (m_thread.joinable()) m_thread.join();
}
