#include "app/start_warm_up.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QPluginLoader>

#include "kit/security.h"
#include "kit/text_codec.h"
#include "kit/vz_string.h"
#include "kit/vz_thread.h"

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

// The network information's backends: the monitor's load at start makes each of them to learn its
// name, and their libraries (D-Bus's, GLib's I/O) take milliseconds to map and relocate. Loaded here, not
// made: the monitor's load on the main thread then finds the libraries in place and makes its backend.
void WarmUpNetworkInformation() {
  for (const QString& folder : QCoreApplication::libraryPaths()) {
    const QDir backends(folder + QStringLiteral("/networkinformation"));
    for (const QString& file : backends.entryList(QDir::Files)) QPluginLoader(backends.filePath(file)).load();
  }
}

// The image reader asks every picture plugin whether it reads a format before it reads a PNG itself: the
// first picture of the start loads them all (and the JPEG library), which the list of formats does here.
void WarmUpPictureReaders() {
  QImageReader::supportedImageFormats();
}

}  // namespace

VZStartWarmUp::VZStartWarmUp()
    : m_thread([] {
        VZRunAheadOfNeed();
        // In the order the start first needs them.
        VZWarmUpCrypto();
        WarmUpPictureReaders();
        WarmUpCodec();
        WarmUpNetworkInformation();
        WarmUpFonts();
      }) {}

VZStartWarmUp::~VZStartWarmUp() {
  if (m_thread.joinable()) m_thread.join();
}
