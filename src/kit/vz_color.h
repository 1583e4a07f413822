// An RGB colour value as the middle layer passes it around: three 0..255 components plus their packed
// 0x00RRGGBB form. The UI layer turns GetUIColor() into its own colour type.
#pragma once

#include <cstdint>

// A colour with components in 0..1, free of any UI toolkit.
struct VZUIColor {
  double r = 0;
  double g = 0;
  double b = 0;
  double a = 1;
};

class CVZColor {
 public:
  CVZColor() = default;
  // Components are kept as given; the packed value takes each of them mod 256.
  CVZColor(int r, int g, int b);
  // rgb is 0x00RRGGBB; the components are split out of it.
  explicit CVZColor(unsigned long rgb);

  // 1 when the low 24 bits of both packed values match.
  int BEqual(CVZColor other) const;
  VZUIColor GetUIColor() const;
  uint32_t GetVzColor() const { return m_nColor; }

  int GetRed() const { return m_nRed; }
  int GetGreen() const { return m_nGreen; }
  int GetBlue() const { return m_nBlue; }

 private:
  int32_t m_nRed = 0;
  int32_t m_nGreen = 0;
  int32_t m_nBlue = 0;
  uint32_t m_nColor = 0;
};
