/*
 * Keeps a fixed-size head at the start of a file and uses it to tell a sound file from a damaged
 * one. CreateJwFile writes the head from m_head, and Open reads it back, checks it against the
 * file's length and deletes the file when they disagree. Both need the file name to be set first.
 */
#include "config/ext_file.h"

#include <cstring>

#include "kit/byte_order.h"
#include "kit/vz_trace.h"

int VZExtFileHead::ResetHead() {
  *this = VZExtFileHead();
  return kVZExtFileHeadSize;
}

// The image must have room for kVZExtFileHeadSize bytes. Numbers are written one by one as
// little-endian, so the layout depends on neither struct padding nor the host.
int VZExtFileHead::CopyToMem(char* image) const {
  if (!image) return 0;
  VZWriteLE16(image, m_nHeadLength);
  std::memcpy(image + kVZExtFileReserved1Offset, m_aReserved1, kVZExtFileReserved1Size);
  std::memcpy(image + kVZExtFileReserved2Offset, m_aReserved2, kVZExtFileReserved2Size);
  VZWriteLE16(image + kVZExtFileExtendLengthOffset, m_nExtendHeadLength);
  VZWriteLE32(image + kVZExtFileDataLengthOffset, m_nDataLength);
  return kVZExtFileHeadSize;
}

int VZExtFileHead::CopyFromMem(const char* image) {
  if (!image) return 0;
  ResetHead();
  m_nHeadLength = VZReadLE16(image);
  std::memcpy(m_aReserved1, image + kVZExtFileReserved1Offset, kVZExtFileReserved1Size);
  std::memcpy(m_aReserved2, image + kVZExtFileReserved2Offset, kVZExtFileReserved2Size);
  m_nExtendHeadLength = VZReadLE16(image + kVZExtFileExtendLengthOffset);
  m_nDataLength = VZReadLE32(image + kVZExtFileDataLengthOffset);
  return kVZExtFileHeadSize;
}

CVZExtFile::CVZExtFile() {
  m_head.ResetHead();
}

CVZExtFile::~CVZExtFile() = default;

int CVZExtFile::Open(VZOpenFlags mode) {
  if (m_strFileName.GetLength() < 1) return 0;
  if (!CVZFile::Open(m_strFileName.Ptr(), mode)) return 0;
  long length = GetLength();
  char image[kVZExtFileHeadSize];
  SeekToBegin();
  // A short read leaves m_head as it was.
  if (Read(image, kVZExtFileHeadSize) == kVZExtFileHeadSize) m_head.CopyFromMem(image);

  // Summed in 64 bits, since a large 32-bit data length could overflow a narrower type.
  long long needed =
      static_cast<long long>(kVZExtFileHeadSize) + m_head.m_nExtendHeadLength + m_head.m_nDataLength;
  // An empty file is not held to the needed length, and a longer file passes; a shorter one counts
  // as cut off.
  if (m_head.m_nHeadLength != kVZExtFileHeadSize || (length != 0 && length < needed)) {
    Close();
    CVZFile::Remove(m_strFileName.Ptr());
    m_head.ResetHead();
    return 0;
  }
  if (m_head.m_nExtendHeadLength > 0) {
    // A reopened object reads its extend head afresh rather than behind the old one.
    if (!m_pExtendHead) m_pExtendHead = std::make_unique<CVZSmartBuffer>(kVZExtFileExtendBufferSize);
    m_pExtendHead->Empty();
    SeekToBegin();
    if (!ReadFromFileAppendToBuf(kVZExtFileHeadSize, m_head.m_nExtendHeadLength, *m_pExtendHead))
      VZ_ASSERT_FAIL();
  }
  return 1;
}

int CVZExtFile::CreateJwFile() {
  if (m_strFileName.GetLength() < 1) return 0;
  const char* name = m_strFileName.Ptr();
  if (!Create(name)) return 0;
  Close();
  char image[kVZExtFileHeadSize];
  m_head.CopyToMem(image);
  // Each step runs only if the one before it succeeded.
  int ok = CVZFile::Open(name, VZ_OPEN_READWRITE) && Write(image, kVZExtFileHeadSize) && Flush();
  Close();
  if (!ok) {
    // An empty file would pass the next check as sound and hide that the head never reached the disk.
    CVZFile::Remove(name);
    return 0;
  }
  return 1;
}

// The caller owns the object, which has its name but is not open yet.
CVZSettingFile* VZNewSettingFileHandle() {
  auto* file = new CVZSettingFile();
  CVZString8 name;
  name = kVZSettingFileName;
  file->SetFileName(name);
  return file;
}
