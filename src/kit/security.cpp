/*
 * Wraps libcrypto for packet and file data: triple DES in place, MD5 as hex text, RSA under a key
 * record, padded single DES and random bytes. CDes prepares one context for each direction when
 * constructed and reuses them, while the digest, RSA and single-DES calls build theirs anew and
 * release them through unique_ptr. Both digest entries run the same Init, Update, End sequence,
 * and both single-DES entries go through SingleDes. Failures come back as 0 or nullopt, so callers
 * must look at the result before using the output.
 */
#include "kit/security.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <cstring>
#include <memory>

#include "kit/vz_trace.h"

namespace {

// These deleters let unique_ptr release libcrypto objects, so that the early returns below need no
// cleanup of their own.
struct BnFree {
  void operator()(BIGNUM* p) const { BN_free(p); }
};
struct ParamBldFree {
  void operator()(OSSL_PARAM_BLD* p) const { OSSL_PARAM_BLD_free(p); }
};
struct ParamFree {
  void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
};
struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};

// Two-key EDE in ECB, the block cipher without chaining the packets use; padding stays with the caller.
EVP_CIPHER_CTX* NewDesContext(const unsigned char* key, bool encrypt) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (!ctx) return nullptr;
  // ECB takes no initialisation vector, hence the null. With padding left on, the decrypting
  // context would hold back the last block, and Packet3Des0 would see fewer bytes out than in.
  if (EVP_CipherInit_ex2(ctx, EVP_des_ede_ecb(), key, nullptr, encrypt ? 1 : 0, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx, 0) != 1) {
    EVP_CIPHER_CTX_free(ctx);
    return nullptr;
  }
  return ctx;
}

// The three steps of the digest; End writes the hex text.
bool jw_MD5Init(EVP_MD_CTX* ctx) {
  return EVP_DigestInit_ex2(ctx, EVP_md5(), nullptr) == 1;
}

bool jw_MD5Update(EVP_MD_CTX* ctx, const char* data, int length) {
  // Length 0 returns before data is used, so null data with no length digests as the empty text.
  return length == 0 || EVP_DigestUpdate(ctx, data, static_cast<size_t>(length)) == 1;
}

// hex needs room for 33 characters. Each byte gives two digits, high half first, so 0xA7 becomes
// "a7", and the NUL lands at index 32.
bool jw_MD5End(EVP_MD_CTX* ctx, char* hex) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(ctx, digest, &size) != 1 || size != 16) return false;
  static const char kDigits[] = "0123456789abcdef";
  for (unsigned int i = 0; i < size; ++i) {
    hex[2 * i] = kDigits[digest[i] >> 4];
    hex[2 * i + 1] = kDigits[digest[i] & 0x0F];
  }
  hex[2 * size] = '\0';
  return true;
}

// Builds a public key from a record, or returns null when the record is malformed. *blockSize is
// written only on success.
std::unique_ptr<EVP_PKEY, PkeyFree> PublicKeyFromRecord(const unsigned char* record, int* blockSize) {
  const int bits = record[0] | (record[1] << 8);
  if (bits <= 0 || bits > kVZRsaMaxModulusBits) return nullptr;
  const int size = (bits + 7) / 8;
  const unsigned char* modulus = record + kVZRsaModulusOffset;
  // The modulus is right-aligned: 1024 bits need 128 bytes, so the first 128 of the 256 must be
  // zero. A non-zero byte there would mean a modulus longer than the bit count says.
  for (int i = 0; i < kVZRsaKeyFieldSize - size; ++i) {
    if (modulus[i] != 0) return nullptr;
  }
  std::unique_ptr<BIGNUM, BnFree> n(BN_bin2bn(modulus + kVZRsaKeyFieldSize - size, size, nullptr));
  std::unique_ptr<BIGNUM, BnFree> e(BN_bin2bn(record + kVZRsaExponentOffset, kVZRsaKeyFieldSize, nullptr));
  // A bit count that disagrees with the modulus would give blocks of the wrong size.
  if (!n || !e || BN_num_bits(n.get()) != bits || BN_is_zero(e.get())) return nullptr;

  std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> builder(OSSL_PARAM_BLD_new());
  if (!builder || OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1 ||
      OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1) {
    return nullptr;
  }
  // The builder only refers to n and e until this call copies them, so both must still be alive
  // here.
  std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(builder.get()));
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  EVP_PKEY* key = nullptr;
  if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
      EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) {
    return nullptr;
  }
  *blockSize = size;
  return std::unique_ptr<EVP_PKEY, PkeyFree>(key);
}

}  // namespace

CDes::CDes(const char* key, unsigned int length) {
  InitKey(key, length);
}

CDes::~CDes() {
  // Both pointers are null when the key was refused, which the free function accepts.
  EVP_CIPHER_CTX_free(m_pEncrypt);
  EVP_CIPHER_CTX_free(m_pDecrypt);
  // A plain memset on memory about to die could be optimised away; OPENSSL_cleanse is not.
  OPENSSL_cleanse(m_key, sizeof m_key);
}

// Meant to run once, from the constructor: it assigns both contexts without freeing earlier ones.
// A missing key is passed over silently, while a wrong length asserts.
void CDes::InitKey(const char* key, unsigned int length) {
  if (!key || length == 0) return;
  if (length != kVZDesKeySize) {
    VZ_ASSERT_FAIL();
    return;
  }
  std::memcpy(m_key, key, kVZDesKeySize);
  m_nKeyLength = length;
  m_pEncrypt = NewDesContext(m_key, true);
  m_pDecrypt = NewDesContext(m_key, false);
  VZ_ASSERT(m_pEncrypt && m_pDecrypt);
  // One usable direction is not enough; a context made without its partner is still freed by the
  // destructor.
  m_bReady = (m_pEncrypt && m_pDecrypt) ? 1 : 0;
}

int CDes::Packet3Des0(char* data, unsigned int length, bool encrypt) {
  if (!data || !m_bReady) return 0;
  // A length of 20 gives 2 blocks: 16 bytes are transformed, the last 4 stay as they are, and 2 is
  // returned.
  const unsigned int blocks = length / kVZDesBlockSize;
  if (blocks == 0) return 0;
  EVP_CIPHER_CTX* ctx = encrypt ? m_pEncrypt : m_pDecrypt;
  unsigned char* bytes = reinterpret_cast<unsigned char*>(data);
  const int bytesIn = static_cast<int>(blocks * kVZDesBlockSize);
  int bytesOut = 0;
  // ECB without padding keeps no state between calls, so one context serves every call.
  if (EVP_CipherUpdate(ctx, bytes, &bytesOut, bytes, bytesIn) != 1 || bytesOut != bytesIn) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  return static_cast<int>(blocks);
}

int R_DigestBlock32(char* out, int* outLength, const char* data, int length) {
  if (!out || length < 0 || (!data && length > 0)) return 0;
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx || !jw_MD5Init(ctx.get()) || !jw_MD5Update(ctx.get(), data, length) ||
      !jw_MD5End(ctx.get(), out)) {
    // After a failed digest the caller finds an empty text instead of whatever the buffer held
    // before.
    out[0] = '\0';
    return 0;
  }
  if (outLength) *outLength = kVZMd5HexSize - 1;
  return 1;
}

int Rx_DigestPacket32(const char* data, int length, char* out) {
  int size = 0;
  return R_DigestBlock32(out, &size, data, length);
}

int Rx_EncryptPacket(const char* input, int inputLength, char* output, int* outputLength,
                     const unsigned short* keyRecord) {
  if (!output || !outputLength || !keyRecord || inputLength < 0 || (!input && inputLength > 0)) return 0;
  int blockSize = 0;
  auto key = PublicKeyFromRecord(reinterpret_cast<const unsigned char*>(keyRecord), &blockSize);
  if (!key) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  // A 1024-bit key has 128-byte blocks and takes at most 117 bytes of input. For a block shorter
  // than 11 bytes the limit is negative, so even empty input is refused.
  if (inputLength > blockSize - kVZRsaPkcs1Overhead) return 0;

  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
  // The padding draws its non-zero random bytes from the library's strong generator.
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1) {
    return 0;
  }
  static const unsigned char kNoInput = 0;
  // input may be null when its length is 0; the library is still given a valid pointer.
  const unsigned char* in = inputLength > 0 ? reinterpret_cast<const unsigned char*>(input) : &kNoInput;
  // Goes in as the room in output and comes back as the bytes written. The function cannot see the
  // real capacity, so the caller must provide at least blockSize bytes.
  size_t size = static_cast<size_t>(blockSize);
  if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(output), &size, in,
                       static_cast<size_t>(inputLength)) != 1 ||
      size != static_cast<size_t>(blockSize)) {
    return 0;
  }
  *outputLength = blockSize;
  return 1;
}

void MM_Memset(void* p, int value, unsigned int length) {
  if (p && length > 0) std::memset(p, value, length);
}

void MM_Memcpy(void* dst, const void* src, unsigned int length) {
  // The two ranges must not overlap, as with memcpy itself. A null pointer makes the call do
  // nothing, without telling the caller.
  if (dst && src && length > 0) std::memcpy(dst, src, length);
}

int VZRandomBytes(void* out, int length) {
  if (length <= 0) return length == 0 ? 1 : 0;
  if (!out) return 0;
  if (RAND_bytes(static_cast<unsigned char*>(out), length) != 1) {
    // Gives the buffer a definite content after a failure; zeros are not random, so the result
    // must still be checked.
    std::memset(out, 0, static_cast<size_t>(length));
    return 0;
  }
  return 1;
}

namespace {

// The legacy provider's single DES, fetched once: a library context with the legacy and default
// providers, and the cipher from it. Null when the provider cannot be loaded.
const EVP_CIPHER* SingleDesEcb() {
  // A static's initialiser runs once even when several threads arrive together. A null result is
  // kept as well, so a failed load is not tried again in this process.
  static const EVP_CIPHER* cipher = []() -> const EVP_CIPHER* {
    OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
    if (!context) return nullptr;
    if (!OSSL_PROVIDER_load(context, "legacy") || !OSSL_PROVIDER_load(context, "default")) {
      Fun_Vz_Trace_ToFile("security: OpenSSL's legacy provider is missing; single DES is not available");
      return nullptr;
    }
    // The context and its providers live as long as the process, as the cipher does.
    return EVP_CIPHER_fetch(context, "DES-ECB", nullptr);
  }();
  return cipher;
}

std::optional<std::string> SingleDes(std::string_view key, std::string_view input, bool encrypt) {
  if (key.size() != 8) return std::nullopt;
  const EVP_CIPHER* cipher = SingleDesEcb();
  if (!cipher) return std::nullopt;
  // Padding makes even an empty plain text one full block, so an empty cipher text cannot be
  // valid.
  if (!encrypt && (input.empty() || input.size() % kVZDesBlockSize != 0)) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx || EVP_CipherInit_ex2(ctx.get(), cipher, reinterpret_cast<const unsigned char*>(key.data()),
                                 nullptr, encrypt ? 1 : 0, nullptr) != 1) {
    return std::nullopt;
  }
  // Padding adds 1 to 8 bytes when encrypting: 13 bytes become 16, and 16 become 24. One extra
  // block is therefore enough room.
  std::string out(input.size() + kVZDesBlockSize, '\0');
  int written = 0;
  int last = 0;
  auto* to = reinterpret_cast<unsigned char*>(out.data());
  // The padding is handled in the final call: encrypting, it writes the padded last block;
  // decrypting, it checks and strips the padding and fails when that is malformed. The two counts
  // together give the true size.
  if (EVP_CipherUpdate(ctx.get(), to, &written, reinterpret_cast<const unsigned char*>(input.data()),
                       static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), to + written, &last) != 1) {
    return std::nullopt;
  }
  out.resize(static_cast<size_t>(written + last));
  return out;
}

}  // namespace

std::optional<std::string> VZDesEcbPkcs7Decrypt(std::string_view key, std::string_view cipher) {
  return SingleDes(key, cipher, false);
}

std::optional<std::string> VZDesEcbPkcs7Encrypt(std::string_view key, std::string_view plain) {
  return SingleDes(key, plain, true);
}

void VZWarmUpCrypto() {
  // The cipher first: the start's first read of a sealed file needs only it, the generator comes later.
  OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
  // The fetched cipher is released at once; the call is made for what it loads on the way.
  EVP_CIPHER_free(EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr));
  unsigned char seeded = 0;
  // Drawing a byte makes the generator seed itself; the byte is thrown away.
  RAND_bytes(&seeded, 1);
}
