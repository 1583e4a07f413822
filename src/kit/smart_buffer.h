// CVZSmartBuffer: the kit's growable byte buffer. Packets are assembled and received in it and files are
// read into it. It holds raw bytes (no terminator) and grows additively, by at least 128 bytes a step.
#pragma once

#include <cstdint>

// Smallest step (and smallest capacity) a buffer grows by.
constexpr int kVZSmartBufferMinStep = 128;

class CVZSmartBuffer {
 public:
  // An empty buffer of capacity max(n, 128), all bytes zero.
  explicit CVZSmartBuffer(int n = kVZSmartBufferMinStep);
  // Copies hold their own bytes (same length and capacity).
  CVZSmartBuffer(const CVZSmartBuffer& other);
  CVZSmartBuffer& operator=(const CVZSmartBuffer& other);
  virtual ~CVZSmartBuffer();

  // Grows the capacity by max(n, 128), keeping the bytes in use; the new room is zero. 1, or 0 when the
  // allocation fails or the capacity would pass INT32_MAX (the buffer is then unchanged).
  int ReAllocBuffer(int n);
  // Appends n bytes, growing by max(n, 128) when they do not fit. 0 for a null p or n <= 0, and 0 (logged)
  // when the growth fails; the contents are then unchanged.
  int Append(const char* p, int n);
  // Declares n bytes in use (for readers that write into GetBuffer directly), growing by
  // max(n - capacity, 128) when n exceeds the capacity. 0 (logged, nothing changed) for a negative n or a
  // failed growth, so the length never exceeds the capacity.
  int SetLength(int n);
  // Zeroes the whole capacity and sets the length to 0; the block stays allocated.
  void Empty();

  char* GetBuffer() { return m_pBuffer; }
  const char* GetBuffer() const { return m_pBuffer; }
  int GetBufferLen() const { return m_nLength; }
  int GetMaxLen() const { return m_nMaxLength; }

  // Complements every byte in use, in place; applying it twice restores the bytes. Encode and Decode are
  // the same operation (the login cookie is stored inverted).
  void Encode();
  void Decode();

 private:
  char* m_pBuffer = nullptr;
  int32_t m_nLength = 0;
  int32_t m_nMaxLength = 0;
};
