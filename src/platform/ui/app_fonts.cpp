/*
 * Fixes the app's fonts in two steps: the configuration's path goes into the environment before
 * the application exists, and the default font's families are replaced once it does.
 */
#include "platform/ui/app_fonts.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QStringList>

bool VZPinAppFonts(const QString& bundlePath) {
  const QString config = bundlePath + QStringLiteral("/fonts.conf");
  if (!QFile::exists(config)) {
    qWarning("app fonts: no %s, the machine's font configuration stands", qPrintable(config));
    return false;
  }
  qputenv("FONTCONFIG_FILE", QFile::encodeName(config));
  return true;
}

void VZUseAppFontFaces() {
  QFont font = QGuiApplication::font();
  // The order matters: the Chinese face supplies the characters the Latin one lacks.
  font.setFamilies({QString::fromLatin1(kVZLatinFace), QString::fromLatin1(kVZChineseFace)});
  QGuiApplication::setFont(font);
}
