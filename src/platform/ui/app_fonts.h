// The faces the app draws with, the same on every machine. The pages name "Helvetica", "Helvetica Neue"
// and the system face; left to the machine, fontconfig answers with whatever its aliases give (DejaVu Sans
// on a bare Debian, Nimbus Sans once the printing fonts are there), and with them the widths every page is
// laid out for. The bundle's "fonts.conf" takes the machine's configuration's place: it sees only the
// chosen faces and sends every family to one of them, for the web engine's processes too.
#pragma once

#include <QString>

// The Latin face of every sans family (Helvetica's and Arial's widths) and the face of Chinese text.
inline constexpr char kVZLatinFace[] = "Liberation Sans";
inline constexpr char kVZChineseFace[] = "Noto Sans CJK SC";

// Points fontconfig at the bundle's configuration. Before the QGuiApplication is made: fontconfig reads
// its configuration once, when the first font is looked up. False, and nothing changed, when the bundle
// has no configuration.
bool VZPinAppFonts(const QString& bundlePath);

// With the application made: its default font, the system face, in the chosen faces at its own size.
void VZUseAppFontFaces();
