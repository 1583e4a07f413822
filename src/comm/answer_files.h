// Decoder of binary answer files: "tb" table files become a CVZStuffTableStruct (cells converted to display
// texts and colours), "cv" curve files a CVZStuffCurveStruct with its chart data. Every count and length in
// a file is checked against the bytes really there: a file that claims more yields what it holds, or nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/answer_format.h"
#include "comm/answer_structs.h"
#include "kit/vz_string.h"

// Powers of ten for the decimal exponent of JWLONG.
extern const long g_Multi[8];

// The packed 32-bit number of answer files: magnitude / 10^e or magnitude x 10^e, negated by the sign bit.
class JWLONG {
 public:
  JWLONG() = default;
  explicit JWLONG(uint32_t word) : m_nValue(word) {}
  JWLONG(const JWLONG& other) = default;
  JWLONG& operator=(const JWLONG& other) = default;

  void Empty() { m_nValue = 0; }
  // 1 for the two words that mean "no value".
  int IsNull() const { return (m_nValue == kJWLONGNull || m_nValue == kJWLONGNullAll) ? 1 : 0; }
  // The number of decimals: the exponent when it divides, else 0.
  int GetDecimal() const;
  // The value; the null words give 0.0 and -13.4217727, so callers test IsNull first where it matters.
  // Inline: decoders call it once per value.
  operator double() const {
    const double magnitude = static_cast<double>(m_nValue & kJWLONGMagnitudeMask);
    const double scale =
        static_cast<double>(g_Multi[(m_nValue & kJWLONGExponentMask) >> kJWLONGExponentShift]);
    const double value = (m_nValue & kJWLONGDivideBit) ? magnitude / scale : magnitude * scale;
    return (m_nValue & kJWLONGSignBit) ? -value : value;
  }
  uint32_t GetWord() const { return m_nValue; }

 private:
  uint32_t m_nValue = 0;
};

// The file head and the private copy of the whole file it was read from.
class MobileDbFileFlag {
 public:
  // Reads the head fields and keeps a copy of all length bytes; length, or 0 (nothing copied) below 28.
  int CopyFromMem(const unsigned char* source, int length);
  // 1 table, 2 curve, 0 other, by the first two signature bytes.
  int GetDbFileType() const;
  // Whether the signature names that major version (minor -1: any minor) or exactly major.minor.
  bool IsVer(int major, int minor) const;

  const unsigned char* GetFileData() const { return m_aFile.empty() ? nullptr : m_aFile.data(); }
  int64_t GetFileLength() const { return static_cast<int64_t>(m_aFile.size()); }

  unsigned char m_szFlag[kAnswerFileSignatureSize] = {};
  uint32_t m_nRecordCount = 0;
  uint32_t m_nReserved = 0;
  int32_t m_nFirstIndex = 0;
  uint16_t m_nHeadSize = 0;
  uint16_t m_nRecordSize = 0;
  uint16_t m_nFieldCount = 0;

 private:
  std::vector<unsigned char> m_aFile;
};

class CVZStuffCtrlStruct;
class CVZStuffTextStruct;

class CVZMobileDbFile {
 public:
  // Copies the file and decodes it at once (tables with StuffTablePage(0), curves with StuffCurvePage()).
  CVZMobileDbFile(const char* data, int length);
  virtual ~CVZMobileDbFile();
  CVZMobileDbFile(const CVZMobileDbFile&) = delete;
  CVZMobileDbFile& operator=(const CVZMobileDbFile&) = delete;

  // The decoded answer, owned by this object and living as long as it; null when the file gave none.
  CVZStuffBaseStruct* GetDataReady() const { return m_pData; }

  // Rebuild the answer from the copy; 1, or 0 with no copy, no answer or (curve) unusable counts. With
  // onlyCodeInfo set, cells of columns other than code, name and market are emptied.
  int StuffTablePage(int onlyCodeInfo);
  int StuffCurvePage();

  // Cell conversion into a display text (appended to) and a colour 0x00RRGGBB. The text form takes the
  // cell's own formatted text; with numeric set it shows value scaled and with its unit word instead.
  static void ConvertField(const unsigned short* text, unsigned char attribute, CVZString16& out,
                           unsigned long& colour, int numeric, double value);
  static void ConvertField(JWLONG value, unsigned char attribute, CVZString16& out, unsigned long& colour);
  static void ConvertField(int value, unsigned char attribute, CVZString16& out, unsigned long& colour);
  static void ConvertField(short value, unsigned char attribute, CVZString16& out, unsigned long& colour);
  // Empties the text unless the data id is the code, name or market.
  static void Fillter2EmptyWithOnlyUseCodeInfo(int dataId, CVZString16& text);

  // The control- and text-page decoders live with the answer resolver.
  static int StuffCtrlPage(const char* data, int length, CVZStuffCtrlStruct& out);
  static int StuffTextPage(const char* data, int length, CVZStuffTextStruct& out);

 private:
  void DeleteAnswer();

  CVZMobileDbFileInfo* m_pFileInfo = nullptr;
  MobileDbFileFlag* m_pFile = nullptr;
  CVZStuffBaseStruct* m_pData = nullptr;
};
