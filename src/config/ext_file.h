// CVZExtFile: a document-folder file that starts with a fixed 56-byte head (optionally followed by an
// extend head) in front of its data. Opening checks the head against the file's length and removes a
// damaged file so that its owner can create it afresh. CVZSettingFile is the record store's file.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/smart_buffer.h"
#include "kit/vz_file.h"
#include "kit/vz_string.h"

// Layout of the head on file, integers little-endian.
constexpr int kVZExtFileHeadSize = 56;
constexpr int kVZExtFileReserved1Offset = 2;
constexpr int kVZExtFileReserved1Size = 32;
constexpr int kVZExtFileReserved2Offset = 34;
constexpr int kVZExtFileReserved2Size = 16;
constexpr int kVZExtFileExtendLengthOffset = 50;
constexpr int kVZExtFileDataLengthOffset = 52;
// Starting capacity of the extend-head buffer.
constexpr int kVZExtFileExtendBufferSize = 128;

constexpr char kVZSettingFileName[] = "vzsettingfile.dat";

struct VZExtFileHead {
  uint16_t m_nHeadLength = kVZExtFileHeadSize;
  uint8_t m_aReserved1[kVZExtFileReserved1Size] = {};
  uint8_t m_aReserved2[kVZExtFileReserved2Size] = {};
  uint16_t m_nExtendHeadLength = 0;  // bytes of extend head after the head
  uint32_t m_nDataLength = 0;        // bytes of data after the extend head

  // All fields zero, head length 56; returns 56.
  int ResetHead();
  static int Sizeof() { return kVZExtFileHeadSize; }
  // Writes the 56-byte image; 0 (nothing written) for a null pointer, else 56.
  int CopyToMem(char* image) const;
  // Resets, then reads the 56-byte image; 0 for a null pointer, else 56.
  int CopyFromMem(const char* image);
};

class CVZExtFile : public CVZFile {
 public:
  CVZExtFile();
  // Owners call Close first.
  ~CVZExtFile() override;

  using CVZFile::Open;
  // Opens the named file (document folder; the bundle too for the reading modes) and checks its head.
  // 1 when the file is open and sound; a damaged file is closed and removed from the document folder, the
  // head is reset and 0 returned. The position is left to the caller.
  virtual int Open(VZOpenFlags mode);
  // Hook for an extend head; nothing in this system fills one.
  virtual void MakeExtendHead(CVZSmartBuffer&) {}

  void SetFileName(const CVZString8& name) { m_strFileName = name; }
  const CVZString8& GetFileName() const { return m_strFileName; }

  // Creates or truncates the file and writes the current head at its start. 1 only when the head is on
  // file; when any step fails the half-made file is removed and 0 returned.
  int CreateJwFile();

  int GetBaseHeadLength() const { return kVZExtFileHeadSize; }
  int GetExtendHeadLength() const { return m_head.m_nExtendHeadLength; }
  // Offset where the data begins.
  int GetHeadLength() const { return kVZExtFileHeadSize + m_head.m_nExtendHeadLength; }

  const VZExtFileHead& GetHead() const { return m_head; }
  // The extend head read by the last Open; null when there was none.
  const CVZSmartBuffer* GetExtendHead() const { return m_pExtendHead.get(); }

 private:
  std::unique_ptr<CVZSmartBuffer> m_pExtendHead;
  VZExtFileHead m_head;
  CVZString8 m_strFileName;
};

class CVZSettingFile : public CVZExtFile {
 public:
  ~CVZSettingFile() override = default;
};

// A new handle on "vzsettingfile.dat"; the caller deletes it.
CVZSettingFile* VZNewSettingFileHandle();
