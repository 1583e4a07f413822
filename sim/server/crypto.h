// The simulated broker's side of trading encryption: it holds the test private key (test material, never
// part of the app), unwraps the session key a client sends with a new-key packet, and decrypts and
// encrypts packet contents under that key as the trading server does.
#pragma once

#include <cstdint>
#include <string>

#include "comm/packet_head.h"

typedef struct evp_pkey_st EVP_PKEY;

namespace vzsim {

class SimCrypto {
 public:
  SimCrypto() = default;
  ~SimCrypto();
  SimCrypto(const SimCrypto&) = delete;
  SimCrypto& operator=(const SimCrypto&) = delete;

  // Reads an RSA private key in PEM form; 0 with a message when it cannot.
  int LoadPrivateKey(const std::string& pemPath, std::string& error);
  bool HasKey() const { return m_pKey != nullptr; }
  // Unwraps the RSA block of a new-key packet into the session number and the 16-byte key; 0 when the
  // block does not decrypt or holds anything but those 18 bytes.
  int UnwrapKeyBlock(const std::string& block, uint16_t& sessionNumber, std::string& key) const;

 private:
  EVP_PKEY* m_pKey = nullptr;
};

// Two-key triple DES over every whole 8-byte block; a trailing partial block stays as it is.
std::string SimDes(const std::string& key, const std::string& data, bool encrypt);

// What an encrypted request carried.
struct SimPlainRequest {
  uint16_t nPacketIdLow = 0;
  uint16_t nSessionNumber = 0;
  uint16_t nTypeLow = 0;
  // Everything after the block's head, padding zeros included.
  std::string payload;
  // The key the contents were encrypted with, and whether the packet brought it.
  std::string key;
  bool bNewKey = false;
};

// Decrypts a request from its head and the bytes after the head. A new-key packet (cipher 5) carries the
// key block where a plain packet has its text part and the contents where it has its data part; a 3DES
// packet (cipher 1) is all contents under currentKey. 1 with the request, 0 with a reason.
int SimDecryptRequest(const SimCrypto& crypto, const VZMini_DataHead& head, const std::string& body,
                      const std::string& currentKey, SimPlainRequest& out, std::string& error);

}  // namespace vzsim
