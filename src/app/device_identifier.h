// The device identifier the app gives its servers: one text that survives updates and reinstallation,
// found by a fixed chain (the key store, the legacy file, a digest of the hardware address and the shared
// identifier, a fresh UUID) and written back to the key store and mirrored to "TolvaUDID.dat".
#pragma once

#include <QString>

class CVZString16;

// Files in the document folder and the key store's name of the identifier.
inline constexpr const char* kVZTolvaUdidFile = "TolvaUDID.dat";
inline constexpr const char* kVZTolvaUdidKey = "TolvaUDID";
inline constexpr const char* kVZLegacyUdidFile = "udid.dat";
inline constexpr const char* kVZLegacyUdidKey = "udid";
inline constexpr const char* kVZUdidSecretName = "UUID";

// The identifier, blanks and line ends trimmed at both ends.
QString VZGetUdid();
// The hardware address of the primary interface ("0A:1B:2C:3D:4E:5F"); empty when it cannot be read.
QString VZGetMACU();
// 1 with the shared device identifier in out; 0 (out untouched) when there is none or it is empty.
int VZGetOUDID(CVZString16& out);
// A fresh UUID: 36 characters, upper-case hexadecimal groups joined by "-".
QString VZGetUUID();
// Writes "TolvaUDID.dat" (a property list {TolvaUDID: text}) atomically; 0 for an empty text or a failed
// write.
int WriteTolvaUDIDToFile(const QString& text);
