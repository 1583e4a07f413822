/*
 * Each instance owns one zero-filled block, and ReAllocBuffer is the one place where an existing
 * block is enlarged. Append and SetLength check the fit first and move the length after room is
 * secured, so a failed growth leaves length and bytes as they were. Copies build a second block
 * through the sizing constructor, and assignment swaps with such a copy.
 */
#include "kit/smart_buffer.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "kit/vz_trace.h"

namespace {

// A request of 40, zero or a negative number gives 128, while 500 gives 500.
int GrowthStep(int n) {
  return n > kVZSmartBufferMinStep ? n : kVZSmartBufferMinStep;
}

}  // namespace

CVZSmartBuffer::CVZSmartBuffer(int n) {
  int capacity = GrowthStep(n);
  m_pBuffer = static_cast<char*>(std::calloc(static_cast<size_t>(capacity), 1));
  if (m_pBuffer) {
    m_nMaxLength = capacity;
  } else {
    VZ_ASSERT_FAIL();
  }
}

CVZSmartBuffer::CVZSmartBuffer(const CVZSmartBuffer& other) : CVZSmartBuffer(other.m_nMaxLength) {
  // If the allocation failed, the length stays 0 and the copy is simply empty.
  if (m_pBuffer && other.m_pBuffer && m_nMaxLength >= other.m_nLength) {
    std::memcpy(m_pBuffer, other.m_pBuffer, static_cast<size_t>(other.m_nLength));
    m_nLength = other.m_nLength;
  }
}

CVZSmartBuffer& CVZSmartBuffer::operator=(const CVZSmartBuffer& other) {
  if (this == &other) return *this;
  CVZSmartBuffer copy(other);
  // After the swaps the old block belongs to copy, whose destructor frees it.
  std::swap(m_pBuffer, copy.m_pBuffer);
  std::swap(m_nLength, copy.m_nLength);
  std::swap(m_nMaxLength, copy.m_nMaxLength);
  return *this;
}

CVZSmartBuffer::~CVZSmartBuffer() {
  std::free(m_pBuffer);
}

int CVZSmartBuffer::ReAllocBuffer(int n) {
  int step = GrowthStep(n);
  // Comparing by subtraction keeps the sum below from overflowing; step is at least 128.
  if (m_nMaxLength > INT32_MAX - step) return 0;
  int capacity = m_nMaxLength + step;
  char* block = static_cast<char*>(std::calloc(static_cast<size_t>(capacity), 1));
  if (!block) return 0;
  if (m_pBuffer && m_nLength > 0) std::memcpy(block, m_pBuffer, static_cast<size_t>(m_nLength));
  std::free(m_pBuffer);
  m_pBuffer = block;
  m_nMaxLength = capacity;
  return 1;
}

int CVZSmartBuffer::Append(const char* p, int n) {
  if (!p || n <= 0) return 0;
  if (n > INT32_MAX - m_nLength) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  if (m_nLength + n > m_nMaxLength && !ReAllocBuffer(n)) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  // One large piece grows once by its own size, which still fits: old capacity >= old length.
  std::memcpy(m_pBuffer + m_nLength, p, static_cast<size_t>(n));
  m_nLength += n;
  return 1;
}

int CVZSmartBuffer::SetLength(int n) {
  if (n < 0) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  // With capacity 128, asking for 300 grows by 172 to exactly 300, while asking for 200 grows by
  // 128 to 256.
  if (n > m_nMaxLength && !ReAllocBuffer(n - m_nMaxLength)) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  m_nLength = n;
  return 1;
}

void CVZSmartBuffer::Empty() {
  // The whole capacity is cleared because callers can write past the length through GetBuffer.
  if (m_pBuffer) std::memset(m_pBuffer, 0, static_cast<size_t>(m_nMaxLength));
  m_nLength = 0;
}

void CVZSmartBuffer::Encode() {
  if (!m_pBuffer) return;
  for (int i = 0; i < m_nLength; ++i) m_pBuffer[i] = static_cast<char>(~m_pBuffer[i]);
}

void CVZSmartBuffer::Decode() {
  Encode();
}
