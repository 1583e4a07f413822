// Process-wide folders the kit resolves file names against, set once at start-up by the entry object
// (tests set them to fresh temporary folders). Paths are UTF-8 without a trailing separator.
#pragma once

#include <string>

// The writable document folder; while it is empty no document file can be opened.
extern std::string g_strDocumentPath;
// The read-only app bundle, the fallback for files the document folder does not hold.
extern std::string g_strPackagePath;
// The platform's documents folder, which holds the document folder and a few files of its own (push
// state, news cache, user defaults). Empty means the document folder's parent.
extern std::string g_strPlatformDocumentsPath;
// g_strPlatformDocumentsPath, else the parent of g_strDocumentPath; empty when neither is set.
std::string VZPlatformDocumentsFolder();
// 1 when this launch runs a new app version (seed databases are then copied again).
extern int g_bUpdateVersion;
