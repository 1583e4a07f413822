// The bundle's localised string tables: "<table>.strings" files of lines "key" = "value"; (comments
// allowed around them), read once per file and read again when the file changes.
#pragma once

#include <QString>

// The text of key in the table of the app bundle; the key itself when the table or the key is missing.
QString VZLocalizedString(const QString& key, const QString& table);

// The text of key in the bundle's "NormalNames" table, the names most pages show; the key itself without
// an entry.
QString VZNormalName(const QString& key);
QString VZNormalName(const char* key);
