// The encrypted forms of trading traffic: the plain block both encrypted layouts carry, the RSA-wrapped
// session key of a packet that brings a new key, and the confirmation block a trading-login reply opens
// with. The client and the simulated broker build and read them with the same helpers.
#pragma once

#include <cstdint>

#include "kit/smart_buffer.h"

// The session key: two-key triple DES, sixteen decimal digits.
constexpr int kVZSessionKeySize = 16;
// Plain block: packet id (low 16 bits), session number, type (low 16 bits), then the payload.
constexpr int kVZPlainBlockHeadSize = 6;
constexpr int kVZPlainBlockAlign = 8;
// What the RSA block of a new key wraps: session number, then the key.
constexpr int kVZKeyBlockPlainSize = 2 + kVZSessionKeySize;

// The block a trading-login reply starts with once decrypted: proof that the server holds the key.
constexpr int kVZKeyConfirmationSize = 16;
inline constexpr char kVZKeyConfirmation[kVZKeyConfirmationSize] = {'V', 'Z', '-', 'T', 'R', 'A', 'D', 'E',
                                                                    '-', 'K', 'E', 'Y', '-', 'O', 'K', '!'};

// Length of the plain block for a payload of that many bytes: head, payload, zero bytes to a multiple of 8.
inline int VZPlainBlockLength(int payloadLength) {
  const int raw = kVZPlainBlockHeadSize + payloadLength;
  return (raw + kVZPlainBlockAlign - 1) / kVZPlainBlockAlign * kVZPlainBlockAlign;
}

// Replaces out by the padded plain block of a packet; 0 (out empty) for a negative length or null payload
// with a positive length.
int VZBuildPlainBlock(uint32_t packetId, uint16_t sessionNumber, uint32_t type, const char* payload,
                      int payloadLength, CVZSmartBuffer& out);

// Sixteen decimal digits, each drawn from the strong random source; 0 (key untouched) when it failed.
int VZMakeSessionKey(char key[kVZSessionKeySize]);
