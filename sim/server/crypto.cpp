/*
 * Opens the client's encrypted packets for the simulated server. SimCrypto holds the RSA private
 * key, which must be loaded before a key block can be unwrapped; SimDecryptRequest picks the
 * session key by the packet's cipher, from the key block or from the caller, then deciphers the
 * contents and splits off their head. The functions that can fail return 1 or 0.
 */
#include "server/crypto.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "comm/comm_crypto.h"
#include "kit/security.h"

namespace vzsim {

SimCrypto::~SimCrypto() {
  EVP_PKEY_free(m_pKey);
}

int SimCrypto::LoadPrivateKey(const std::string& pemPath, std::string& error) {
  std::FILE* file = std::fopen(pemPath.c_str(), "rb");
  if (!file) {
    error = "cannot read private key " + pemPath;
    return 0;
  }
  EVP_PKEY* key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  if (!key) {
    error = "not a private key: " + pemPath;
    return 0;
  }
  // The old key is released only once the new one has been parsed, so a failed load leaves the
  // earlier key in use.
  EVP_PKEY_free(m_pKey);
  m_pKey = key;
  return 1;
}

int SimCrypto::UnwrapKeyBlock(const std::string& block, uint16_t& sessionNumber, std::string& key) const {
  if (!m_pKey || block.empty()) return 0;
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(m_pKey, nullptr),
                                                                  &EVP_PKEY_CTX_free);
  if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1) {
    return 0;
  }
  std::vector<unsigned char> plain(block.size());
  // size goes in as the buffer's capacity and comes back as the plain length, which must match the
  // expected block exactly before its bytes are read.
  size_t size = plain.size();
  if (EVP_PKEY_decrypt(ctx.get(), plain.data(), &size, reinterpret_cast<const unsigned char*>(block.data()),
                       block.size()) != 1 ||
      size != static_cast<size_t>(kVZKeyBlockPlainSize)) {
    return 0;
  }
  sessionNumber = VZReadLE16(plain.data());
  // The session key follows the two bytes of the little-endian session number.
  key.assign(reinterpret_cast<const char*>(plain.data()) + 2, kVZSessionKeySize);
  return 1;
}

std::string SimDes(const std::string& key, const std::string& data, bool encrypt) {
  // The copy is transformed in place, so the result is as long as the input; SimDecryptRequest
  // checks for whole blocks first.
  std::string out = data;
  CDes des(key.data(), static_cast<unsigned>(key.size()));
  des.Packet3Des0(out.data(), static_cast<unsigned>(out.size()), encrypt);
  return out;
}

// Use out only when 1 is returned, since its key may already be set when a later check fails.
int SimDecryptRequest(const SimCrypto& crypto, const VZMini_DataHead& head, const std::string& body,
                      const std::string& currentKey, SimPlainRequest& out, std::string& error) {
  const uint32_t cipher = VZPacketCipher(head.m_nType);
  std::string contents;
  if (cipher == kPacketCipherRsaKey) {
    // The key block comes first and the contents follow: lengths of 128 and 48 need a body of at
    // least 176 bytes. The sum is made in 64 bits so large head values cannot wrap past the test.
    if (body.size() < uint64_t{head.m_lTextLength} + head.m_lDataLength) {
      error = "new-key packet shorter than its head says";
      return 0;
    }
    uint16_t session = 0;
    if (!crypto.UnwrapKeyBlock(body.substr(0, head.m_lTextLength), session, out.key)) {
      error = "key block does not unwrap";
      return 0;
    }
    out.bNewKey = true;
    contents = body.substr(head.m_lTextLength, head.m_lDataLength);
  } else if (cipher == kPacketCipher3Des) {
    if (currentKey.size() != static_cast<size_t>(kVZSessionKeySize)) {
      error = "3DES packet without a session key";
      return 0;
    }
    // Without a key block, both lengths together describe the enciphered contents.
    const uint64_t length = uint64_t{head.m_lTextLength} + head.m_lDataLength;
    if (body.size() < length) {
      error = "3DES packet shorter than its head says";
      return 0;
    }
    out.key = currentKey;
    out.bNewKey = false;
    contents = body.substr(0, static_cast<size_t>(length));
  } else {
    error = "not an encrypted packet";
    return 0;
  }
  // This must precede the reads below, which take three 16-bit values from the block head.
  if (contents.size() < static_cast<size_t>(kVZPlainBlockHeadSize) ||
      contents.size() % kVZPlainBlockAlign != 0) {
    error = "contents are not whole blocks";
    return 0;
  }
  const std::string plain = SimDes(out.key, contents, false);
  out.nPacketIdLow = VZReadLE16(plain.data());
  out.nSessionNumber = VZReadLE16(plain.data() + 2);
  out.nTypeLow = VZReadLE16(plain.data() + 4);
  // The payload runs to the end of the last block, so any filler there is still included.
  out.payload = plain.substr(kVZPlainBlockHeadSize);
  return 1;
}

}  // namespace vzsim
