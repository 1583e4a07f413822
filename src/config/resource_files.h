// Binary resource files by kind, the plain document-folder file helpers and the key/value lookup of CR LF
// texts. Reads look in the document folder first and then in the app bundle, so a written file shadows the
// bundle's copy until it is deleted; writes are atomic and credentials are encrypted at rest.
#pragma once

#include <cstdint>
#include <string>

#include "kit/smart_buffer.h"
#include "kit/vz_string.h"

// Kinds of binary resource file. Kinds 0 to 9 are single files named by VZGetBinaryFileName; kind 10 is the
// per-server passport folder, reached only through the variants that take a file name.
enum VZResType : int32_t {
  VZ_RES_RESOURCE = 0,        // "resource.dat": page, component and menu nodes
  VZ_RES_RESOURCE_WT = 1,     // "resourcewt.dat": a name only
  VZ_RES_HOTKEY_BIT = 2,      // "hotkey_bit.dat": frame switches
  VZ_RES_PASSPORT = 3,        // "passport.dat": the quote passport (encrypted at rest)
  VZ_RES_PASSPORT_BASE = 4,   // "passport": base of the per-server passport file names
  VZ_RES_KEY = 5,             // "key.dat"
  VZ_RES_NEW_VERSION = 6,     // "newVer.dat": the last version record
  VZ_RES_PUBKEY = 7,          // "pubkey.dat": the public-key record
  VZ_RES_FRAMEGROUP_BIT = 8,  // "framegroup_bit.dat": frame-id groups
  VZ_RES_LOGIN_COOKIE = 9,    // "jwnpmd.dat": the login cookie (encrypted at rest)
  VZ_RES_PASSPORT_IP = 10,    // folder "PassportIp": per-server passports (encrypted at rest)
};

// Appends the file name of kinds 0 to 9 to name and returns 1; any other kind appends nothing and gives 0.
int VZGetBinaryFileName(VZResType kind, CVZString8& name);

// Kinds 0 to 9. A negative offset or a length below 1 reads the whole file, else length bytes from byte
// offset. A missing or empty file (or one that fails to decrypt) gives 0 and leaves buf unchanged;
// otherwise buf is replaced by the bytes and 1 is returned.
int VZGetBinaryResource(VZResType kind, CVZSmartBuffer& buf, int offset = -1, int length = -1);
// Kind 10: the whole file of that name in the passport folder replaces buf (offset and length are ignored).
int VZGetBinaryResource(VZResType kind, const CVZString8& name, CVZSmartBuffer& buf, int offset = -1,
                        int length = -1);

// Kinds 0 to 9, and a file of kind 10. The document-folder file is replaced atomically (written aside,
// flushed to disk, renamed into place); 1 on success, 0 when any step failed (the old file then stands).
int VZWriteBinaryResource(VZResType kind, const CVZSmartBuffer& buf);
int VZWriteBinaryResource(VZResType kind, const CVZString8& name, const CVZSmartBuffer& buf);

// Kinds 0 to 9: removes the document-folder file (the bundle's copy is found again); the removal's result.
int VZDeleteResourceFile(VZResType kind);
// Kind 10: 1 when the file existed and was removed, else 0.
int VZDeleteResourceFile(VZResType kind, const CVZString8& name);
// Kind 10 only: removes the whole passport folder; 1 when it existed and was removed, else 0.
int VZDeleteAllResourceFile(VZResType kind);
// Kind 10 only: removes everything in the passport folder but the file named keep, which a write of the
// same bytes then leaves as it is; 1 when the folder existed and the rest went, else 0.
int VZDeleteAllResourceFileBut(VZResType kind, const CVZString8& keep);

// The folder that holds the passport folder: the platform's documents folder (VZPlatformDocumentsFolder)
// unless set here (tests point it at a temporary folder; an empty path restores the default).
void VZSetPassportRootPath(const std::string& path);
std::string VZGetPassportFolderPath();

// Plain files of the document folder, used by the record store. VZSaveFile replaces the file atomically
// with length bytes (0 for an empty name, null data, length below 1 or a failed write).
int VZSaveFile(const CVZString8& name, const char* data, int length);
// The whole file (document folder, then bundle) replaces buf; 0 (buf unchanged) when missing or empty.
int VZGetFileContent(const CVZString8& name, CVZSmartBuffer& buf);
// Removes the document-folder file; 0 for an empty name, else the removal's result.
int VZDeleteFile(const CVZString8& name);

// Finds key (given with its "=") anywhere in text and gives the rest of that line up to its CR LF. 0, with
// value unchanged, when the key is missing, no CR LF follows it, or nothing stands between them.
int VZGetKeyValueFromBuffer(const CVZString16& key, CVZString16& value, const CVZString16& text);

// At-rest protection of credentials under the key store's key (AES-256-GCM, a fresh random nonce per call).
// The passport copies and the login cookie go through these inside the resource functions; other stored
// credentials (the "passwd_MD5" record) use them directly. context names what the bytes are (their kind,
// and for a per-server passport its file) and is bound to them as associated data, so a sealed copy only
// opens as what it was sealed as: one credential copied over another reads as missing. sealed/plain are
// replaced; 1 or 0.
int VZEncryptAtRest(const CVZSmartBuffer& plain, CVZSmartBuffer& sealed, const std::string& context);
// 0 (plain unchanged) when the key is unavailable, or the bytes were not sealed under it and context, or
// were altered.
int VZDecryptAtRest(const CVZSmartBuffer& sealed, CVZSmartBuffer& plain, const std::string& context);
// The context a sealed resource file is bound to: "resource <kind>", and "/<name>" for a kind-10 file.
std::string VZSealContext(VZResType kind, const CVZString8* name = nullptr);
