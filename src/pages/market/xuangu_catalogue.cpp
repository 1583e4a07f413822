#include "pages/market/xuangu_catalogue.h"

#include <iterator>

#include "comm/data_ids.h"
#include "config/string_table.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "pages/market/table_base_view.h"

namespace {

constexpr int kTypeCodes[] = {kVZXuangguRise, kVZXuangguFall, kVZXuangguTurnover, kVZXuangguNewHigh,
                              kVZXuangguIndicator};
constexpr int kPeriodCount = 6;
constexpr int kIndicatorCount = 3;

const char* const kTypeKeys[] = {"涨幅选股", "跌幅选股", "换手选股", "创新高选股", "指标选股"};
const char* const kPeriodKeys[] = {"近5个交易日",  "近10个交易日",  "近30个交易日",
                                   "近60个交易日", "近100个交易日", "近250个交易日"};
const char* const kIndicatorKeys[] = {"KDJ", "布林线", "MACD"};

// The statistic ids are by period index (810 first).
static_assert(std::size(kDataIdPeriodRise) == size_t(kPeriodCount) &&
              std::size(kDataIdPeriodTurnover) == size_t(kPeriodCount));

template <size_t N>
QStringList Names(const char* const (&keys)[N]) {
  QStringList names;
  for (const char* key : keys) names << VZNormalName(QString::fromUtf8(key));
  return names;
}

QString StringOfId(int id) {
  const CVZString16* text = VZGetStringWithId(id);
  if (!text || !text->Ptr() || text->GetLength() <= 0) return QString();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text->Ptr()), text->GetLength());
}

bool IsPeriodType(int typeCode) {
  return typeCode >= kVZXuangguRise && typeCode <= kVZXuangguNewHigh;
}

QString NameAt(const QStringList& names, int index) {
  if (index >= 0 && index < names.size()) return names.at(index);
  VZ_ASSERT_FAIL();
  return QString("");
}

}  // namespace

VZXuangguCodes VZXuangguCodesOf(int typeIndex, int secondIndex) {
  VZXuangguCodes codes;
  if (typeIndex < 0 || typeIndex > kVZXuangguIndicatorIndex) {
    Fun_Vz_Trace_ToFile("stock selection: type index %d outside the catalogue", typeIndex);
    VZ_ASSERT_FAIL();
    return codes;
  }
  codes.type = kTypeCodes[typeIndex];
  const bool indicator = typeIndex == kVZXuangguIndicatorIndex;
  const int count = indicator ? kIndicatorCount : kPeriodCount;
  if (secondIndex < 0 || secondIndex >= count) {
    Fun_Vz_Trace_ToFile("stock selection: second index %d outside the catalogue", secondIndex);
    VZ_ASSERT_FAIL();
    return codes;
  }
  codes.second = indicator ? kVZXuangguFirstIndicator + secondIndex : kVZXuangguFirstPeriod - secondIndex;
  return codes;
}

int VZXuangguStatisticId(int typeCode, int secondCode) {
  if (typeCode == kVZXuangguNewHigh || typeCode == kVZXuangguIndicator) return kDataIdChange;
  const int period = kVZXuangguFirstPeriod - secondCode;
  if (period >= 0 && period < kPeriodCount) {
    if (typeCode == kVZXuangguRise || typeCode == kVZXuangguFall) return kDataIdPeriodRise[period];
    if (typeCode == kVZXuangguTurnover) return kDataIdPeriodTurnover[period];
  }
  VZ_ASSERT_FAIL();
  return -1;
}

QString VZXuangguCriterion(int typeCode, int secondCode) {
  QString criterion;
  if (IsPeriodType(typeCode)) {
    const QString type = StringOfId(typeCode);
    const QString second = StringOfId(secondCode);
    if (!type.isEmpty() && !second.isEmpty()) criterion = type + second;
  } else if (typeCode == kVZXuangguIndicator) {
    criterion = StringOfId(secondCode);
  } else {
    VZ_ASSERT_FAIL();
  }
  return criterion;
}

QString VZXuangguStatisticTitle(int typeCode, int secondCode) {
  if (typeCode == kVZXuangguNewHigh || typeCode == kVZXuangguIndicator)
    return VZNormalName(QStringLiteral("涨跌"));
  const char* suffix = typeCode == kVZXuangguRise       ? "zf"
                       : typeCode == kVZXuangguFall     ? "df"
                       : typeCode == kVZXuangguTurnover ? "hs"
                                                        : nullptr;
  if (!suffix) {
    VZ_ASSERT_FAIL();
    return VZNormalName(QStringLiteral("--"));
  }
  return VZNormalName(QString::number(VZXuangguStatisticId(typeCode, secondCode)) +
                      QString::fromLatin1(suffix));
}

QStringList VZXuangguTypeNames() {
  return Names(kTypeKeys);
}

QStringList VZXuangguPeriodNames() {
  return Names(kPeriodKeys);
}

QStringList VZXuangguIndicatorNames() {
  return Names(kIndicatorKeys);
}

QString VZXuangguTitle(int typeIndex) {
  return NameAt(VZXuangguTypeNames(), typeIndex);
}

QString VZXuangguSubtitle(int typeIndex, int secondIndex) {
  return NameAt(typeIndex > 3 ? VZXuangguIndicatorNames() : VZXuangguPeriodNames(), secondIndex);
}
