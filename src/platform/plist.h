// Property lists in their XML form, as the app keeps several of its small state files. Values map to
// QVariant: dict → QVariantMap, array → QVariantList, string → QString, integer → qlonglong,
// real → double, true/false → bool, date → QDateTime (UTC), data → QByteArray.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// The root value of an XML property list; an invalid QVariant (and *ok false) for a damaged text.
QVariant VZParsePlist(const QByteArray& xml, bool* ok = nullptr);
// The XML text of a property list holding root.
QByteArray VZSerializePlist(const QVariant& root);

// Whole files: reading a missing or damaged file gives an invalid QVariant; writing goes through a
// temporary file and a rename, so a failed write leaves the old file. 1 on success, 0 on failure.
QVariant VZReadPlistFile(const QString& path, bool* ok = nullptr);
int VZWritePlistFile(const QString& path, const QVariant& root);
