/*
 * A colour keeps its components and its packed value side by side; comparison reads the packed
 * value, while GetUIColor reads the components.
 */
#include "kit/vz_color.h"

namespace {

constexpr uint32_t kRgbMask = 0x00FFFFFFu;
constexpr double kComponentMax = 255.0;

// Mathematical mod 256, also for negative components.
uint32_t Byte(int component) {
  // -1 becomes 255 and 256 becomes 0, so no component spills into its neighbour's bits.
  return static_cast<uint32_t>(component) & 0xFFu;
}

}  // namespace

CVZColor::CVZColor(int r, int g, int b)
    : m_nRed(r), m_nGreen(g), m_nBlue(b), m_nColor(Byte(r) << 16 | Byte(g) << 8 | Byte(b)) {}

CVZColor::CVZColor(unsigned long rgb)
    : m_nRed(static_cast<int32_t>((rgb >> 16) & 0xFF)),
      m_nGreen(static_cast<int32_t>((rgb >> 8) & 0xFF)),
      m_nBlue(static_cast<int32_t>(rgb & 0xFF)),
      m_nColor(static_cast<uint32_t>(rgb)) {}

int CVZColor::BEqual(CVZColor other) const {
  // The mask matters because the packed constructor stores bits above the low 24 too.
  return (m_nColor & kRgbMask) == (other.m_nColor & kRgbMask) ? 1 : 0;
}

VZUIColor CVZColor::GetUIColor() const {
  VZUIColor color;
  color.r = m_nRed / kComponentMax;
  color.g = m_nGreen / kComponentMax;
  color.b = m_nBlue / kComponentMax;
  color.a = 1.0;
  return color;
}
