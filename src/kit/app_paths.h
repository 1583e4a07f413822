// Process-wide folders the kit resolves file names against, set once at start-up by the entry object
// (tests set them to fresh temporary folders). Paths are UTF-8 without a trailing separator.
#pragma once

#include <string>

// The writable document folder; while it is empty no document file can be opened.
extern std::string g_strDocumentPath;
// The read-only app bundle, the fallback for files the document folder does not hold.
extern std::string g_strPackagePath;
// 1 when this launch runs a new app version (seed databases are then copied again).
extern int g_bUpdateVersion;
