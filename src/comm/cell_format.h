// Display texts of table cells as the quote pages show them: numbers scaled by their unit code and followed
// by unit words, texts and integers with their unit word. Numbers are formatted without printf, with the
// same digits as printf's "%.*f"; the unit words and palette colours are looked up once per formatter, so
// a table decodes with one formatter and no lookup or allocation per cell.
#pragma once

#include <cstdint>
#include <vector>

class CVZString16;

// Longest number text a cell shows (printf output was cut there).
constexpr int kCellNumberMaxChars = 63;

// Writes value with decimals places after the point, as snprintf("%.*f") would, cut at
// kCellNumberMaxChars characters; out holds at least kCellNumberMaxChars + 1 chars. Returns the length.
int VZFormatFixed(double value, int decimals, char* out);
// Writes the packed number word's own text: its value with its own decimals, as "%.*f" would.
int VZFormatJWLONGText(uint32_t word, char* out);

class CVZCellFormatter {
 public:
  using Units = std::vector<unsigned short>;

  // 0x00RRGGBB of the attribute's palette index; 0 without a node manager.
  unsigned long Colour(unsigned char attribute);

  // Text mode: the units, then the unit word of the attribute.
  void AppendText(const unsigned short* units, int n, unsigned char attribute, Units& out);
  void AppendInt(int value, unsigned char attribute, Units& out);
  // A packed number: "--" (in text mode, no unit word) for the two null words, else numeric mode with the
  // word's own text for unscaled values. Returns the attribute whose colour the cell takes.
  unsigned char AppendJWLONG(uint32_t word, unsigned char attribute, Units& out);
  // Numeric mode with the cell's given text shown for unscaled values.
  void AppendNumeric(const unsigned short* ownText, int ownLength, unsigned char attribute, double value,
                     Units& out);

 private:
  // ownText null: the own text is formatted from ownWord.
  void AppendNumber(const unsigned short* ownText, int ownLength, uint32_t ownWord, unsigned char attribute,
                    double value, Units& out);
  void AppendWord(int stringId, Units& out);
  void AppendTextWord(unsigned char attribute, Units& out);

  static constexpr int kWordCount = 7;  // string ids 197 to 203
  const CVZString16* m_apWords[kWordCount] = {};
  bool m_abWordLooked[kWordCount] = {};
  unsigned long m_aColours[16] = {};
  uint16_t m_nColoursLooked = 0;  // bit i: index i looked up
  bool m_bManagerLooked = false;
  bool m_bHasManager = false;
};
