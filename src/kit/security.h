// Packet-security primitives of the middle layer: two-key triple DES for packet bodies, the MD5 digest as
// hex text, RSA public-key wrapping of the session key, and strong random bytes. All of it runs on
// OpenSSL's libcrypto; nothing here keeps shared state, so every call is safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

// Public-key record (also the "pubkey.dat" file): bit count u16 little-endian, then modulus and public
// exponent, each big-endian, right-aligned with leading zero bytes in a 256-byte field.
constexpr int kVZRsaKeyRecordSize = 514;
constexpr int kVZRsaKeyFieldSize = 256;
constexpr int kVZRsaModulusOffset = 2;
constexpr int kVZRsaExponentOffset = kVZRsaModulusOffset + kVZRsaKeyFieldSize;
constexpr int kVZRsaMaxModulusBits = 2048;
// Largest encrypted block; an output buffer of this size fits any accepted key.
constexpr int kVZRsaMaxBlockSize = kVZRsaMaxModulusBits / 8;
// PKCS#1 v1.5 type-2 padding takes at least this many bytes of the block.
constexpr int kVZRsaPkcs1Overhead = 11;

constexpr unsigned int kVZDesBlockSize = 8;
// The only key form accepted: K1 (bytes 0-7) then K2 (bytes 8-15).
constexpr unsigned int kVZDesKeySize = 16;
// 32 hex digits and a NUL.
constexpr int kVZMd5HexSize = 33;

// Two-key triple DES in ECB without padding: encryption is E(K1, D(K2, E(K1, block))), decryption the
// inverse. Callers pad to whole blocks; a trailing partial block is left as it is. One object per call.
class CDes {
 public:
  // A key of any length other than 16 bytes leaves the object not ready: it then transforms nothing.
  CDes(const char* key, unsigned int length);
  virtual ~CDes();
  CDes(const CDes&) = delete;
  CDes& operator=(const CDes&) = delete;

  // Transforms every whole 8-byte block of data in place; the number of blocks transformed. 0 for null
  // data and when the key was refused (the data is then untouched).
  int Packet3Des0(char* data, unsigned int length, bool encrypt);

  bool IsReady() const { return m_bReady != 0; }

 private:
  // Copies the key and prepares both directions; null key or length 0 does nothing.
  void InitKey(const char* key, unsigned int length);

  unsigned char m_key[kVZDesKeySize] = {};
  unsigned int m_nKeyLength = 0;
  EVP_CIPHER_CTX* m_pEncrypt = nullptr;
  EVP_CIPHER_CTX* m_pDecrypt = nullptr;
  uint8_t m_bReady = 0;
};

// Single DES (8-byte key) in ECB with PKCS#7 padding, no initialisation vector: the cipher of the K-line
// cloud-parameter files. OpenSSL 3 keeps it in its legacy provider, which these calls load once into a
// library context of their own (the default context stays as it is). nullopt for a key that is not 8
// bytes, a missing provider, or (decrypting) a length that is no whole number of blocks or bad padding.
std::optional<std::string> VZDesEcbPkcs7Decrypt(std::string_view key, std::string_view cipher);
std::optional<std::string> VZDesEcbPkcs7Encrypt(std::string_view key, std::string_view plain);

// MD5 (RFC 1321) of length bytes as 32 lower-case hex digits and a NUL in out (33 bytes); 1, or 0 for a
// null out, a negative length or null data with a positive length (out is then an empty text if given).
int Rx_DigestPacket32(const char* data, int length, char* out);
// The same digest; *outLength becomes 32 on success. 1 on success, 0 on bad arguments.
int R_DigestBlock32(char* out, int* outLength, const char* data, int length);

// RSA public-key encryption with PKCS#1 v1.5 padding (block type 2) of input under a key record.
// output receives (bits + 7) / 8 bytes (at most kVZRsaMaxBlockSize) and *outputLength that count. 1 on
// success; 0 when the input is longer than the block minus 11 bytes, when the record is malformed
// (bit count 0 or above 2048, or not matching the modulus) or on any library failure.
int Rx_EncryptPacket(const char* input, int inputLength, char* output, int* outputLength,
                     const unsigned short* keyRecord);

// memset / memcpy that tolerate null pointers.
void MM_Memset(void* p, int value, unsigned int length);
void MM_Memcpy(void* dst, const void* src, unsigned int length);

// length bytes from the platform's cryptographically strong generator; 1 (also for length 0), or 0 when
// the generator failed (out is then zeroed), out is null or length is negative.
int VZRandomBytes(void* out, int length);

// Loads what the first encryption and random bytes of a start would load (the library's configuration, the
// seeded generator, the files' cipher), so that a thread can do it ahead of the first use.
// Thread-safe; anything that fails here fails again, and is reported, at its real use.
void VZWarmUpCrypto();
