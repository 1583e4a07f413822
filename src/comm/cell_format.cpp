#include "comm/cell_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "comm/answer_format.h"
#include "config/node_manager.h"
#include "config/string_table.h"
#include "kit/vz_base.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"

namespace {

constexpr double kTenThousand = 1e4;
constexpr double kHundredMillion = 1e8;
constexpr double kZeroBand = 0.000001;
// Below this, |t| and its fraction are exact doubles and fit an unsigned 64-bit integer.
constexpr double kIntegerRoute = 4.5e15;
// Twice the largest relative error of one rounded multiplication.
constexpr double kProductError = 0x1p-52;
// Room for any fixed-point double before it is cut.
constexpr int kFixedScratch = 400;

// ChangeValueFormat's unit letters.
constexpr char kUnitTenThousand = '@';
constexpr char kUnitHundredMillion = '0';
constexpr char kUnitTrillion = 'P';

constexpr uint32_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

void AppendChars(const char* p, int n, CVZCellFormatter::Units& out) {
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out[at + i] = static_cast<unsigned char>(p[i]);
}

char* WriteDigits(char* p, uint64_t v) {
  return std::to_chars(p, p + 20, v).ptr;
}

// value rounded to decimals (0 or 1) places the way printf rounds the exact binary value: to nearest,
// ties to even. False when the integer route cannot be sure, so the exact formatter decides.
bool FixedByIntegers(double value, int decimals, char* out, int& length) {
  if (decimals != 0 && decimals != 1) return false;
  const double t = std::fabs(decimals ? value * 10.0 : value);
  if (!(t < kIntegerRoute)) return false;
  const double fraction = t - std::floor(t);
  // With one decimal t carries a rounding error; a t that close to a half could round either way.
  if (decimals && std::fabs(fraction - 0.5) <= t * kProductError) return false;
  const uint64_t n = static_cast<uint64_t>(std::nearbyint(t));
  char* p = out;
  if (std::signbit(value)) *p++ = '-';
  if (decimals) {
    p = WriteDigits(p, n / 10);
    *p++ = '.';
    *p++ = static_cast<char>('0' + n % 10);
  } else {
    p = WriteDigits(p, n);
  }
  length = static_cast<int>(p - out);
  return true;
}

}  // namespace

int VZFormatFixed(double value, int decimals, char* out) {
  int length = 0;
  if (FixedByIntegers(value, decimals, out, length)) return length;
  char scratch[kFixedScratch];
  auto result = std::to_chars(scratch, scratch + sizeof scratch, value, std::chars_format::fixed, decimals);
  length = result.ec == std::errc() ? static_cast<int>(result.ptr - scratch) : 0;
  if (length > kCellNumberMaxChars) length = kCellNumberMaxChars;
  std::memcpy(out, scratch, static_cast<size_t>(length));
  return length;
}

// The magnitude is below 2^27 and 10^e at most 10^7, so magnitude / 10^e is exact to e places in a double
// and printf shows exactly these digits.
int VZFormatJWLONGText(uint32_t word, char* out) {
  const uint32_t magnitude = word & kJWLONGMagnitudeMask;
  const int exponent = static_cast<int>((word & kJWLONGExponentMask) >> kJWLONGExponentShift);
  char* p = out;
  if (word & kJWLONGSignBit) *p++ = '-';
  if (!(word & kJWLONGDivideBit)) {
    p = WriteDigits(p, static_cast<uint64_t>(magnitude) * kPowersOfTen[exponent]);
    return static_cast<int>(p - out);
  }
  p = WriteDigits(p, magnitude / kPowersOfTen[exponent]);
  if (exponent > 0) {
    *p++ = '.';
    uint32_t fraction = magnitude % kPowersOfTen[exponent];
    for (int i = exponent - 1; i >= 0; --i, fraction /= 10) p[i] = static_cast<char>('0' + fraction % 10);
    p += exponent;
  }
  return static_cast<int>(p - out);
}

// ---- CVZCellFormatter

unsigned long CVZCellFormatter::Colour(unsigned char attribute) {
  const int index = attribute & kCellColourMask;
  if (!m_bManagerLooked) {
    m_bHasManager = VZGetNodeManager() != nullptr;
    m_bManagerLooked = true;
  }
  if (!m_bHasManager) return 0;
  if (!(m_nColoursLooked & (1u << index))) {
    m_aColours[index] = static_cast<unsigned long>(VZGetNodeManager()->GetColor(index));
    m_nColoursLooked = static_cast<uint16_t>(m_nColoursLooked | (1u << index));
  }
  return m_aColours[index];
}

void CVZCellFormatter::AppendWord(int stringId, Units& out) {
  const int slot = stringId - kStringIdCurrency;
  if (slot < 0 || slot >= kWordCount) return;
  if (!m_abWordLooked[slot]) {
    m_apWords[slot] = VZGetStringWithId(stringId);
    m_abWordLooked[slot] = true;
    VZ_ASSERT(NULL != m_apWords[slot]);
  }
  const CVZString16* word = m_apWords[slot];
  if (word && word->Ptr()) out.insert(out.end(), word->Ptr(), word->Ptr() + word->GetLength());
}

void CVZCellFormatter::AppendTextWord(unsigned char attribute, Units& out) {
  switch (attribute & kCellUnitMask) {
    case kCellUnitHands10k:
      AppendWord(kStringIdTenThousandHands, out);
      break;
    case kCellUnitHands:
      AppendWord(kStringIdHands, out);
      break;
    case kCellUnit100m:
      AppendWord(kStringIdHundredMillion, out);
      break;
    case kCellUnit10k:
      AppendWord(kStringIdTenThousand, out);
      break;
    default:
      break;
  }
}

void CVZCellFormatter::AppendText(const unsigned short* units, int n, unsigned char attribute, Units& out) {
  if (units && n > 0) out.insert(out.end(), units, units + n);
  AppendTextWord(attribute, out);
}

void CVZCellFormatter::AppendInt(int value, unsigned char attribute, Units& out) {
  char digits[16];
  const int n = static_cast<int>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  AppendChars(digits, n, out);
  AppendTextWord(attribute, out);
}

unsigned char CVZCellFormatter::AppendJWLONG(uint32_t word, unsigned char attribute, Units& out) {
  if (word == kJWLONGNull || word == kJWLONGNullAll) {
    AppendChars(kCellNullText, static_cast<int>(std::strlen(kCellNullText)), out);
    AppendTextWord(kCellNullAttribute, out);
    return kCellNullAttribute;
  }
  const uint32_t magnitude = word & kJWLONGMagnitudeMask;
  const int exponent = static_cast<int>((word & kJWLONGExponentMask) >> kJWLONGExponentShift);
  double value = (word & kJWLONGDivideBit) ? static_cast<double>(magnitude) / kPowersOfTen[exponent]
                                           : static_cast<double>(magnitude) * kPowersOfTen[exponent];
  if (word & kJWLONGSignBit) value = -value;
  AppendNumber(nullptr, 0, word, attribute, value, out);
  return attribute;
}

void CVZCellFormatter::AppendNumeric(const unsigned short* ownText, int ownLength, unsigned char attribute,
                                     double value, Units& out) {
  static const unsigned short kNone[] = {0};
  AppendNumber(ownText ? ownText : kNone, ownText ? ownLength : 0, 0, attribute, value, out);
}

// Scaled by the unit code and shown with a scale word; unscaled values show their own text (the value with
// the decimals the server sent) unless the unit code asks for ten thousands.
void CVZCellFormatter::AppendNumber(const unsigned short* ownText, int ownLength, uint32_t ownWord,
                                    unsigned char attribute, double value, Units& out) {
  const unsigned char unit = attribute & kCellUnitMask;
  double d = value;
  if (unit == kCellUnitHands10k || unit == kCellUnit10k) {
    d *= kTenThousand;
  } else if (unit == kCellUnit100m) {
    d *= kHundredMillion;
  }
  if (d > -kZeroBand && d < kZeroBand) d = 0;
  int decimals = 0;
  char scaledUnit = 0;
  ChangeValueFormat(d, decimals, scaledUnit, 0);

  // Money: the currency sign in front, any scale word behind the number.
  if (unit == kCellUnitMoney) AppendWord(kStringIdCurrency, out);
  const bool ownTextShown = scaledUnit != kUnitHundredMillion && scaledUnit != kUnitTenThousand &&
                            scaledUnit != kUnitTrillion && unit != kCellUnitHands10k && unit != kCellUnit10k;
  char number[kCellNumberMaxChars + 1];
  if (!ownTextShown) {
    AppendChars(number, VZFormatFixed(d, decimals, number), out);
  } else if (ownText) {
    out.insert(out.end(), ownText, ownText + ownLength);
  } else {
    AppendChars(number, VZFormatJWLONGText(ownWord, number), out);
  }
  switch (scaledUnit) {
    case kUnitHundredMillion:
      AppendWord(kStringIdHundredMillion, out);
      break;
    case kUnitTenThousand:
      AppendWord(unit == kCellUnitHands10k ? kStringIdTenThousandHands : kStringIdTenThousand, out);
      break;
    case kUnitTrillion:
      AppendWord(kStringIdTenThousand, out);
      AppendWord(kStringIdHundredMillion, out);
      break;
    default:
      if (unit == kCellUnitHands) AppendWord(kStringIdHands, out);
      break;
  }
}
