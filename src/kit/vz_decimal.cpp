#include "kit/vz_decimal.h"

namespace {

constexpr int kMaxWholeDigits = 14;

int64_t PowerOfTen(int n) {
  int64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

}  // namespace

int VZDecimal::PlacesOf(QStringView text) {
  text = text.trimmed();
  const qsizetype point = text.indexOf(u'.');
  return point < 0 ? 0 : int(text.size() - point - 1);
}

std::optional<VZDecimal> VZDecimal::Parse(QStringView text) {
  text = text.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  int64_t whole = 0;
  int wholeDigits = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++wholeDigits) {
    if (wholeDigits >= kMaxWholeDigits) return std::nullopt;
    whole = whole * 10 + (text[i].unicode() - u'0');
  }
  int64_t fraction = 0;
  int places = 0;
  if (i < text.size() && text[i] == u'.') {
    for (++i; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++places) {
      if (places >= kPlaces) return std::nullopt;
      fraction = fraction * 10 + (text[i].unicode() - u'0');
    }
  }
  if (i != text.size() || wholeDigits + places == 0) return std::nullopt;
  const int64_t units = whole * kUnit + fraction * PowerOfTen(kPlaces - places);
  return VZDecimal(negative ? -units : units);
}

VZDecimal VZDecimal::Stepped(VZDecimal step, int count) const {
  return VZDecimal(m_units + step.m_units * count);
}

std::optional<VZDecimal> VZDecimal::Times(int64_t factor) const {
  int64_t out = 0;
  if (__builtin_mul_overflow(m_units, factor, &out)) return std::nullopt;
  return VZDecimal(out);
}

bool VZDecimal::IsMultipleOf(VZDecimal step) const {
  return step.m_units == 0 || m_units % step.m_units == 0;
}

QString VZDecimal::Format(int places) const {
  if (places < 0) places = 0;
  if (places > kPlaces) places = kPlaces;
  const int64_t drop = PowerOfTen(kPlaces - places);
  uint64_t magnitude = m_units < 0 ? 0 - static_cast<uint64_t>(m_units) : static_cast<uint64_t>(m_units);
  magnitude = (magnitude + static_cast<uint64_t>(drop / 2)) / static_cast<uint64_t>(drop);
  const uint64_t scale = static_cast<uint64_t>(PowerOfTen(places));
  QString out = m_units < 0 && magnitude != 0 ? QStringLiteral("-") : QString();
  out += QString::number(magnitude / scale);
  if (places > 0) {
    out += u'.';
    out += QString::number(magnitude % scale).rightJustified(places, u'0');
  }
  return out;
}
