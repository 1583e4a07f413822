/*
 * Reads, writes and deletes small files that callers name by resource kind or by plain name,
 * sealing the credential kinds with AES-256-GCM on their way to disk. A write resolves the path,
 * stops early when the file already yields the same bytes, builds the stored form and passes it to
 * the atomic writer. A read loads the stored bytes and sends them through DeliverStoredBytes,
 * which opens the seal and cuts any range. Both directions derive the seal's context from kind and
 * file name, so a copy must be read with the pair it was written with. The passport root is the
 * shared state, guarded by a mutex.
 */
#include "config/resource_files.h"

#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

#include "kit/app_paths.h"
#include "kit/security.h"
#include "kit/vz_file.h"
#include "kit/vz_trace.h"
#include "platform/key_store.h"

namespace {

constexpr int kSingleFileKinds = 10;

// Indexed directly by the kind's value, so the order must follow VZResType: kind 3 gives
// "passport.dat", kind 9 "jwnpmd.dat".
const char* const kResourceFileNames[kSingleFileKinds] = {
    "resource.dat", "resourcewt.dat", "hotkey_bit.dat", "passport.dat",       "passport",
    "key.dat",      "newVer.dat",     "pubkey.dat",     "framegroup_bit.dat", "jwnpmd.dat",
};

constexpr char kPassportFolderName[] = "PassportIp";

// Sealed form: magic, nonce, ciphertext, tag; the magic and the context are the associated data. Copies
// of the first form ("VZA1", no context) read as missing.
constexpr char kSealMagic[4] = {'V', 'Z', 'A', '2'};
constexpr int kSealMagicSize = 4;
constexpr int kSealNonceSize = 12;
constexpr int kSealTagSize = 16;
// 4 + 12 + 16 = 32 bytes, so 100 plain bytes are stored as 132.
constexpr int kSealOverhead = kSealMagicSize + kSealNonceSize + kSealTagSize;

// Held only while the root string is copied in or out; path building and the platform call run
// outside it.
std::mutex g_passportRootMutex;
std::string g_strPassportRoot;

bool IsSingleFileKind(VZResType kind) {
  return kind >= 0 && kind < kSingleFileKinds;
}

// Kinds holding credentials: the passport copies and the login cookie.
bool IsSealedKind(VZResType kind) {
  // Moving a kind into this set makes its existing plain copies read as missing, since they lack
  // the seal's magic.
  return kind == VZ_RES_PASSPORT || kind == VZ_RES_LOGIN_COOKIE || kind == VZ_RES_PASSPORT_IP;
}

// A passport file name is built from a server address; it must name a file inside the folder.
bool IsPlainFileName(const CVZString8& name) {
  int n = name.GetLength();
  if (n < 1) return false;
  const char* p = name.Ptr();
  if (std::memchr(p, '/', static_cast<size_t>(n))) return false;
  // Only the whole names "." and ".." are refused; a name such as "a..b" passes, because without a
  // slash it cannot leave the folder.
  return !(std::strcmp(p, ".") == 0 || std::strcmp(p, "..") == 0);
}

// Reads a whole file of a full path into buf (appending); 1 when it was opened and read to the end.
int ReadWholePath(const std::string& path, CVZSmartBuffer& buf) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  char chunk[kVZFileReadChunk];
  int ok = 1;
  for (;;) {
    size_t got = std::fread(chunk, 1, sizeof chunk, f);
    // On a failed append buf keeps the part read so far, so callers read into a local buffer and
    // drop it when the result is 0.
    if (got > 0 && !buf.Append(chunk, static_cast<int>(got))) {
      ok = 0;
      break;
    }
    // A short read means end of file or an error, and ferror tells them apart. A file that is an
    // exact multiple of the chunk size takes one more round, which reads 0 bytes.
    if (got < sizeof chunk) {
      if (std::ferror(f)) ok = 0;
      break;
    }
  }
  std::fclose(f);
  return ok;
}

// The data must not point into buf, which is emptied before the copy. With n below 1 buf simply
// ends up empty.
void ReplaceBuffer(CVZSmartBuffer& buf, const char* data, int n) {
  buf.Empty();
  if (n > 0 && !buf.Append(data, n)) VZ_ASSERT_FAIL();
}

// Hands the stored bytes of a file to the caller: undoes the at-rest protection of sealed kinds and cuts the
// requested range. 0 (buf unchanged) when nothing is left.
int DeliverStoredBytes(VZResType kind, const CVZString8* name, const CVZSmartBuffer& stored,
                       CVZSmartBuffer& buf, int offset, int length) {
  if (stored.GetBufferLen() < 1) return 0;
  // The range is not applied here for unsealed kinds: VZGetBinaryResource has already read just
  // that part of the file.
  if (!IsSealedKind(kind)) {
    ReplaceBuffer(buf, stored.GetBuffer(), stored.GetBufferLen());
    return 1;
  }
  CVZSmartBuffer plain;
  if (!VZDecryptAtRest(stored, plain, VZSealContext(kind, name))) {
    Fun_Vz_Trace_ToFile("resource kind %d: stored copy could not be decrypted", static_cast<int>(kind));
    return 0;
  }
  int from = 0;
  int count = plain.GetBufferLen();
  // The range counts in plain bytes. With 100 of them, offset 90 and length 20 give from 90 and
  // count 10; offset 120 is clamped to 100, leaves count 0 and makes the call return 0. Comparing
  // count - from with length avoids a sum that could overflow.
  if (offset >= 0 && length >= 1) {
    from = offset < count ? offset : count;
    count = (count - from) < length ? (count - from) : length;
  }
  if (count >= 1) ReplaceBuffer(buf, plain.GetBuffer() + from, count);
  // The clear copy does not outlive the hand-over.
  plain.Empty();
  // A sealed copy of zero bytes opens correctly but still reports 0, the same as a missing file.
  return count >= 1 ? 1 : 0;
}

// The bytes to store for a kind: sealed for credentials, as they are otherwise. 0 when sealing failed.
int StoredForm(VZResType kind, const CVZString8* name, const CVZSmartBuffer& buf, CVZSmartBuffer& out) {
  if (IsSealedKind(kind)) return VZEncryptAtRest(buf, out, VZSealContext(kind, name));
  out = buf;
  return 1;
}

// The lengths are compared first, so memcmp stays inside both blocks. A length below 1 never
// matches, so an empty resource always goes on to be written.
bool SameBytes(const CVZSmartBuffer& held, const char* data, int length) {
  return length >= 1 && held.GetBufferLen() == length &&
         std::memcmp(held.GetBuffer(), data, static_cast<size_t>(length)) == 0;
}

// Whether the file at path holds these bytes already: a write of the same bytes is left out, as each write
// waits for the disk twice, and the session's open writes the passport and the account at every login.
bool FileHolds(const std::string& path, const char* data, int length) {
  // A file of another size is not read: the record store rewrites its larger files often.
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // The error is tested before the size because file_size returns no usable value when the file is
  // missing.
  if (ec || length < 1 || size != static_cast<std::uintmax_t>(length)) return false;
  CVZSmartBuffer stored;
  return ReadWholePath(path, stored) && SameBytes(stored, data, length);
}

// The same for a resource, read back through its seal: a sealed copy is new each time it is sealed.
bool ResourceHolds(VZResType kind, const CVZString8* name, const std::string& path,
                   const CVZSmartBuffer& buf) {
  CVZSmartBuffer stored;
  CVZSmartBuffer held;
  // A stored copy that no longer opens counts as different, so the write goes ahead and replaces
  // it under the current key.
  if (buf.GetBufferLen() < 1 || !ReadWholePath(path, stored) ||
      !DeliverStoredBytes(kind, name, stored, held, -1, -1))
    return false;
  const bool same = SameBytes(held, buf.GetBuffer(), buf.GetBufferLen());
  // The clear copy does not outlive the comparison.
  held.Empty();
  return same;
}

// Every kind 10 call that takes a name gets its path here, so the name check covers reading,
// writing, deleting and the kept name alike. An empty result means refused; the folder is not
// created.
std::string PassportFilePath(const CVZString8& name) {
  std::string folder = VZGetPassportFolderPath();
  if (folder.empty()) return std::string();
  if (!IsPlainFileName(name)) {
    VZ_ASSERT(IsPlainFileName(name));
    return std::string();
  }
  return folder + "/" + name.Ptr();
}

int LoadAtRestKey(std::string& key) {
  // The cipher takes the key as a bare pointer without a length, so a key of the wrong size has to
  // be stopped here.
  if (!VZGetKeyStore()->GetAtRestKey(key) || static_cast<int>(key.size()) != kVZAtRestKeySize) {
    Fun_Vz_Trace_ToFile("at-rest key unavailable");
    return 0;
  }
  return 1;
}

// Lets the unique_ptr release the OpenSSL context on each return path.
struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// The context goes into the associated data behind the magic, its length first, so no two contexts (nor a
// context and a longer magic) ever feed the same bytes.
bool AddContext(EVP_CIPHER_CTX* ctx, const std::string& context, bool encrypt) {
  // The length field has two bytes; a longer context fails the whole seal or open instead of being
  // cut.
  if (context.size() > UINT16_MAX) return false;
  // Low byte first: the context "resource 3" has 10 characters and is preceded by 0A 00. This
  // order is part of the stored format.
  const unsigned char length[2] = {static_cast<unsigned char>(context.size() & 0xFF),
                                   static_cast<unsigned char>(context.size() >> 8)};
  // A null output pointer tells GCM that the input is associated data: covered by the tag but not
  // encrypted. Sealing and opening must feed the same pieces in the same order, or the tag will
  // not match.
  auto feed = [&](const unsigned char* p, int n) {
    int len = 0;
    return n == 0 || (encrypt ? EVP_EncryptUpdate(ctx, nullptr, &len, p, n)
                              : EVP_DecryptUpdate(ctx, nullptr, &len, p, n)) == 1;
  };
  return feed(length, 2) &&
         feed(reinterpret_cast<const unsigned char*>(context.data()), static_cast<int>(context.size()));
}

}  // namespace

int VZGetBinaryFileName(VZResType kind, CVZString8& name) {
  if (!IsSingleFileKind(kind)) return 0;
  name.Append(kResourceFileNames[kind]);
  return 1;
}

int VZGetBinaryResource(VZResType kind, CVZSmartBuffer& buf, int offset, int length) {
  CVZString8 name;
  if (!VZGetBinaryFileName(kind, name)) {
    VZ_ASSERT(IsSingleFileKind(kind));
    return 0;
  }
  // A sealed kind is read whole even when a range is asked for, because the tag can only be
  // checked over the complete ciphertext; DeliverStoredBytes cuts the range afterwards.
  bool whole = offset < 0 || length < 1 || IsSealedKind(kind);
  std::unique_ptr<CVZSmartBuffer> stored(whole ? CVZFile::CreateBufFromFile(name.Ptr())
                                               : CVZFile::CreateBufFromFile(name.Ptr(), offset, length));
  if (!stored) return 0;
  return DeliverStoredBytes(kind, nullptr, *stored, buf, offset, length);
}

int VZGetBinaryResource(VZResType kind, const CVZString8& name, CVZSmartBuffer& buf, int, int) {
  if (kind != VZ_RES_PASSPORT_IP) return 0;
  std::string path = PassportFilePath(name);
  if (path.empty()) return 0;
  CVZSmartBuffer stored;
  if (!ReadWholePath(path, stored)) return 0;
  return DeliverStoredBytes(kind, &name, stored, buf, -1, -1);
}

int VZWriteBinaryResource(VZResType kind, const CVZSmartBuffer& buf) {
  CVZString8 name;
  if (!VZGetBinaryFileName(kind, name)) {
    VZ_ASSERT(IsSingleFileKind(kind));
    return 0;
  }
  std::string path = GetDocumentPathWithFile(name.Ptr());
  if (path.empty()) return 0;
  if (ResourceHolds(kind, nullptr, path, buf)) return 1;
  CVZSmartBuffer stored;
  // A failed seal returns before the file is touched, so the old copy stands and credentials are
  // never written in clear instead.
  if (!StoredForm(kind, nullptr, buf, stored)) return 0;
  return VZWriteFileAtomically(path, stored.GetBuffer(), static_cast<size_t>(stored.GetBufferLen()));
}

int VZWriteBinaryResource(VZResType kind, const CVZString8& name, const CVZSmartBuffer& buf) {
  if (kind != VZ_RES_PASSPORT_IP) return 0;
  std::string path = PassportFilePath(name);
  if (path.empty()) return 0;
  std::error_code ec;
  // Runs after the name check, so a refused name creates no folder, and before the write, which
  // needs the folder. A folder that already exists is no error.
  std::filesystem::create_directories(VZGetPassportFolderPath(), ec);
  if (ec) return 0;
  if (ResourceHolds(kind, &name, path, buf)) return 1;
  CVZSmartBuffer stored;
  if (!StoredForm(kind, &name, buf, stored)) return 0;
  return VZWriteFileAtomically(path, stored.GetBuffer(), static_cast<size_t>(stored.GetBufferLen()));
}

int VZDeleteResourceFile(VZResType kind) {
  CVZString8 name;
  if (!VZGetBinaryFileName(kind, name)) {
    VZ_ASSERT(IsSingleFileKind(kind));
    return 0;
  }
  return CVZFile::Remove(name.Ptr());
}

int VZDeleteResourceFile(VZResType kind, const CVZString8& name) {
  if (kind != VZ_RES_PASSPORT_IP) return 0;
  std::string path = PassportFilePath(name);
  if (path.empty()) return 0;
  return ::unlink(path.c_str()) == 0 ? 1 : 0;
}

int VZDeleteAllResourceFile(VZResType kind) {
  if (kind != VZ_RES_PASSPORT_IP) return 0;
  std::string folder = VZGetPassportFolderPath();
  if (folder.empty()) return 0;
  std::error_code ec;
  // Needed for the 0 result on a missing folder, since remove_all reports no error for a path that
  // does not exist.
  if (!std::filesystem::is_directory(folder, ec)) return 0;
  std::filesystem::remove_all(folder, ec);
  return ec ? 0 : 1;
}

int VZDeleteAllResourceFileBut(VZResType kind, const CVZString8& keep) {
  // The name must be one a passport file may have.
  if (kind != VZ_RES_PASSPORT_IP || PassportFilePath(keep).empty()) return 0;
  const std::string folder = VZGetPassportFolderPath();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return 0;
  std::filesystem::directory_iterator entries(folder, ec);
  if (ec) return 0;
  int removedAll = 1;
  for (const std::filesystem::directory_entry& entry : entries) {
    // The kept file need not exist; then everything goes and the result can still be 1.
    if (entry.path().filename() == keep.Ptr()) continue;
    // Each entry has its own error code, so one that cannot be removed turns the result to 0
    // without stopping the others.
    std::error_code removeError;
    std::filesystem::remove_all(entry.path(), removeError);
    if (removeError) removedAll = 0;
  }
  return removedAll;
}

void VZSetPassportRootPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_passportRootMutex);
  g_strPassportRoot = path;
}

std::string VZGetPassportFolderPath() {
  std::string root;
  {
    std::lock_guard<std::mutex> lock(g_passportRootMutex);
    root = g_strPassportRoot;
  }
  // The platform's documents folder (the app's own), never the parent of a document folder given at start.
  if (root.empty()) root = VZPlatformDocumentsFolder();
  // The bare root directory is refused as well; callers take the empty string as failure and
  // return 0.
  if (root.empty() || root == "/") return std::string();
  return root + "/" + kPassportFolderName;
}

int VZSaveFile(const CVZString8& name, const char* data, int length) {
  if (name.GetLength() < 1 || !data || length < 1) return 0;
  std::string path = GetDocumentPathWithFile(name.Ptr());
  if (path.empty()) return 0;
  if (FileHolds(path, data, length)) return 1;
  return VZWriteFileAtomically(path, data, static_cast<size_t>(length));
}

int VZGetFileContent(const CVZString8& name, CVZSmartBuffer& buf) {
  if (name.GetLength() < 1) return 0;
  std::unique_ptr<CVZSmartBuffer> bytes(CVZFile::CreateBufFromFile(name.Ptr()));
  if (!bytes || bytes->GetBufferLen() < 1) return 0;
  ReplaceBuffer(buf, bytes->GetBuffer(), bytes->GetBufferLen());
  return 1;
}

int VZDeleteFile(const CVZString8& name) {
  if (name.GetLength() < 1) return 0;
  return CVZFile::Remove(name.Ptr());
}

// Takes the first match, comparing UTF-16 units exactly. For key "id=" in "id=42" followed by CR
// LF, p is 0 and e is 5, so the value has 5 - 0 - 3 = 2 units, "42".
int VZGetKeyValueFromBuffer(const CVZString16& key, CVZString16& value, const CVZString16& text) {
  const unsigned short* k = key.Ptr();
  const unsigned short* t = text.Ptr();
  int kn = key.GetLength();
  int tn = text.GetLength();
  if (!k || !t || kn < 1 || tn < kn) return 0;
  int p = -1;
  for (int i = 0; i + kn <= tn; ++i) {
    if (std::memcmp(t + i, k, static_cast<size_t>(kn) * sizeof(unsigned short)) == 0) {
      p = i;
      break;
    }
  }
  if (p < 0) return 0;
  int e = -1;
  for (int i = p; i + 1 < tn; ++i) {
    if (t[i] == 0x0D && t[i + 1] == 0x0A) {
      e = i;
      break;
    }
  }
  if (e < 0 || e - p - kn < 1) return 0;
  // Copied out before the assignment, so value may be the same object as text.
  CVZString16 found(t + p + kn, e - p - kn);
  value = found;
  return 1;
}

// The text is part of the stored format, and so are the enum's numbers: changing either makes
// existing sealed copies unreadable. Kind 3 gives "resource 3"; kind 10 with name "a" gives
// "resource 10/a".
std::string VZSealContext(VZResType kind, const CVZString8* name) {
  std::string context = "resource " + std::to_string(static_cast<int>(kind));
  if (name && name->GetLength() > 0) context += std::string("/") + name->Ptr();
  return context;
}

int VZEncryptAtRest(const CVZSmartBuffer& plain, CVZSmartBuffer& sealed, const std::string& context) {
  int n = plain.GetBufferLen();
  // Keeps n + kSealOverhead within an int.
  if (n < 0 || n > INT32_MAX - kSealOverhead) return 0;
  std::string key;
  if (!LoadAtRestKey(key)) return 0;
  unsigned char nonce[kSealNonceSize];
  // GCM loses both secrecy and tamper detection when a nonce repeats under one key, so without
  // fresh random bytes nothing is sealed.
  if (!VZRandomBytes(nonce, kSealNonceSize)) return 0;

  CVZSmartBuffer out(n + kSealOverhead);
  if (!out.SetLength(n + kSealOverhead)) return 0;
  unsigned char* o = reinterpret_cast<unsigned char*>(out.GetBuffer());
  std::memcpy(o, kSealMagic, kSealMagicSize);
  std::memcpy(o + kSealMagicSize, nonce, kSealNonceSize);
  // For 100 plain bytes the magic takes bytes 0 to 3, the nonce 4 to 15, the body 16 to 115 and
  // the tag 116 to 131.
  unsigned char* body = o + kSealMagicSize + kSealNonceSize;

  CipherCtx ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  int tail = 0;
  // The order is fixed: cipher, nonce length, key and nonce, associated data, plaintext, final,
  // tag. With empty input len still holds the 4 magic bytes from the associated data call, so the
  // final step uses offset 0 instead. GCM adds no padding, which is why the tag belongs at body +
  // n.
  bool ok =
      ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kSealNonceSize, nullptr) == 1 &&
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                         nonce) == 1 &&
      EVP_EncryptUpdate(ctx.get(), nullptr, &len, o, kSealMagicSize) == 1 &&
      AddContext(ctx.get(), context, true) &&
      (n == 0 || EVP_EncryptUpdate(ctx.get(), body, &len,
                                   reinterpret_cast<const unsigned char*>(plain.GetBuffer()), n) == 1) &&
      EVP_EncryptFinal_ex(ctx.get(), body + (n == 0 ? 0 : len), &tail) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kSealTagSize, body + n) == 1;
  // Comes before the result is tested, so the key is wiped on failure too. Unlike a plain memset,
  // this call is not optimized away.
  OPENSSL_cleanse(key.data(), key.size());
  if (!ok) return 0;
  sealed = out;
  return 1;
}

int VZDecryptAtRest(const CVZSmartBuffer& sealed, CVZSmartBuffer& plain, const std::string& context) {
  int total = sealed.GetBufferLen();
  const unsigned char* s = reinterpret_cast<const unsigned char*>(sealed.GetBuffer());
  // The size test comes first so that the magic, nonce and tag all lie inside the buffer. Exactly
  // 32 bytes is valid and means an empty plaintext.
  if (total < kSealOverhead || std::memcmp(s, kSealMagic, kSealMagicSize) != 0) return 0;
  int n = total - kSealOverhead;
  std::string key;
  if (!LoadAtRestKey(key)) return 0;
  const unsigned char* nonce = s + kSealMagicSize;
  const unsigned char* body = nonce + kSealNonceSize;
  unsigned char tag[kSealTagSize];
  // Copied because the OpenSSL control call takes a non-const pointer, while the sealed bytes are
  // const.
  std::memcpy(tag, body + n, kSealTagSize);

  CVZSmartBuffer out(n);
  if (!out.SetLength(n)) return 0;
  unsigned char* o = reinterpret_cast<unsigned char*>(out.GetBuffer());
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  int tail = 0;
  // The update call already writes plaintext into out, but only the final call checks the tag,
  // which must be set before it. Until that succeeds the bytes in out are unverified.
  bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kSealNonceSize, nullptr) == 1 &&
            EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr,
                               reinterpret_cast<const unsigned char*>(key.data()), nonce) == 1 &&
            EVP_DecryptUpdate(ctx.get(), nullptr, &len, s, kSealMagicSize) == 1 &&
            AddContext(ctx.get(), context, false) &&
            (n == 0 || EVP_DecryptUpdate(ctx.get(), o, &len, body, n) == 1) &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kSealTagSize, tag) == 1 &&
            EVP_DecryptFinal_ex(ctx.get(), o + (n == 0 ? 0 : len), &tail) == 1;
  OPENSSL_cleanse(key.data(), key.size());
  if (!ok) {
    // Drops the unverified bytes; plain is assigned only after the tag has matched.
    out.Empty();
    return 0;
  }
  plain = out;
  return 1;
}
