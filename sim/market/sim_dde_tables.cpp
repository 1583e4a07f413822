#include "market/sim_dde_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "comm/answer_format.h"
#include "comm/request_ids.h"
#include "market/sim_market_universe.h"
#include "quote/sim_index_bar.h"
#include "server/sim_hash.h"
#include "server/sim_texts.h"
#include "wire_encode/answer_builder.h"

namespace vzsim {

namespace {

const std::vector<int> kStockColumns = {kDataIdName,
                                        kDataIdCode,
                                        kDataIdPrice,
                                        kDataIdRise,
                                        kDataIdChange,
                                        kDataIdSectorRise,
                                        kDataIdDDENetVolume,
                                        kDataIdDDENetVolume5Days,
                                        kDataIdDDENetVolume10Days,
                                        kDataIdDDERedDays5,
                                        kDataIdDDERedDays10,
                                        kDataIdDDERedRun,
                                        kDataIdInstantVolumeRatio,
                                        kDataIdMove1Minute,
                                        kDataIdMove3Minutes,
                                        kDataIdMove5Minutes,
                                        kDataIdDDEInstitutionFlow};
const std::vector<int> kSectorColumns = {
    kDataIdName, kDataIdCode, kDataIdPrice, kDataIdRise, kDataIdDDESectorNetVolume, kDataIdSectorRise};
const std::vector<int> kMemberColumns = {kDataIdName,        kDataIdCode,     kDataIdPrice,
                                         kDataIdRise,        kDataIdChange,   kDataIdListAmplitude,
                                         kDataIdVolume,      kDataIdAmount,   kDataIdTurnoverRate,
                                         kDataIdVolumeRatio, kDataIdRiseSpeed};

// A number in [-1, 1) from the code and the field, the same on every run.
double Draw(const std::string& code, int dataId) {
  uint32_t h = SimHash32(code);
  h = (h ^ static_cast<uint32_t>(dataId)) * 16777619u;
  h ^= h >> 13;
  return (h % 20000) / 10000.0 - 1;
}

double MoveOver(SimMarket& market, const SimSecurity& s, int minute, int minutes) {
  const SimQuote now = market.QuoteAt(s, minute);
  const SimQuote before = market.QuoteAt(s, std::max(0, minute - minutes));
  return before.dLast > 0 ? (now.dLast - before.dLast) / before.dLast * 100 : 0;
}

bool IsCount(int dataId) {
  return dataId == kDataIdDDERedDays5 || dataId == kDataIdDDERedDays10 || dataId == kDataIdDDERedRun;
}

bool IsSigned(int dataId) {
  return dataId == kDataIdRise || dataId == kDataIdChange || dataId == kDataIdSectorRise ||
         dataId == kDataIdDDENetVolume || dataId == kDataIdDDENetVolume5Days ||
         dataId == kDataIdDDENetVolume10Days || dataId == kDataIdMove1Minute ||
         dataId == kDataIdMove3Minutes || dataId == kDataIdMove5Minutes ||
         dataId == kDataIdDDEInstitutionFlow || dataId == kDataIdDDESectorNetVolume ||
         dataId == kDataIdRiseSpeed;
}

struct Row {
  const SimSecurity* security;
  double key = 0;
};

}  // namespace

double SimDDEField(SimMarket& market, const SimSecurity& s, int dataId, int minute) {
  const SimQuote q = market.QuoteAt(s, minute);
  const SimStockFacts facts = SimFactsOf(s.code);
  const double d = Draw(s.code, dataId);
  switch (dataId) {
    case kDataIdPrice:
      return q.dLast;
    case kDataIdRise:
    case kDataIdSectorRise:
      return q.Rise();
    case kDataIdChange:
      return q.Change();
    // Big orders follow the day's move with a stock's own lean.
    case kDataIdDDENetVolume:
      return q.Rise() * 0.35 + d * 0.8;
    case kDataIdDDENetVolume5Days:
      return (q.Rise() * 0.35 + d * 0.8) * 3.2 + Draw(s.code, 1) * 2;
    case kDataIdDDENetVolume10Days:
      return (q.Rise() * 0.35 + d * 0.8) * 5.5 + Draw(s.code, 2) * 4;
    case kDataIdDDERedDays5:
      return std::floor((d + 1) * 3);
    case kDataIdDDERedDays10:
      return std::floor((d + 1) * 5.5);
    case kDataIdDDERedRun:
      return std::floor((d + 1) * 2.5);
    case kDataIdInstantVolumeRatio:
      return SimVolumeRatio(market, s, minute) * (1.2 + d * 0.4);
    case kDataIdMove1Minute:
      return MoveOver(market, s, minute, 1);
    case kDataIdMove3Minutes:
      return MoveOver(market, s, minute, 3);
    case kDataIdMove5Minutes:
      return MoveOver(market, s, minute, 5);
    case kDataIdDDEInstitutionFlow:
      return q.Rise() * 0.2 + d;
    case kDataIdDDESectorNetVolume: {
      const std::vector<const SimSecurity*> members = SimSectorMembers(market, s);
      if (members.empty()) return d;
      double sum = 0;
      for (const SimSecurity* m : members) sum += SimDDEField(market, *m, kDataIdDDENetVolume, minute);
      return sum / static_cast<double>(members.size());
    }
    case kDataIdListAmplitude:
      return SimAmplitude(q);
    case kDataIdVolume:
      return q.dVolume / 100;
    case kDataIdAmount:
      return q.dAmount;
    case kDataIdTurnoverRate:
      return SimTurnover(q, facts);
    case kDataIdVolumeRatio:
      return SimVolumeRatio(market, s, minute);
    case kDataIdRiseSpeed:
      return SimRiseSpeed(market, s, minute);
    default:
      return 0;
  }
}

std::string SimDDEText(int dataId, double value) {
  if (IsCount(dataId)) return std::to_string(static_cast<int>(value));
  if (dataId == kDataIdRise || dataId == kDataIdSectorRise || dataId == kDataIdRiseSpeed)
    return SimSignedText(value, true);
  if (dataId == kDataIdAmount) return SimAmountText(value);
  if (dataId == kDataIdListAmplitude || dataId == kDataIdTurnoverRate) return Fixed(value, "%");
  if (dataId == kDataIdChange) return SimSignedText(value, false);
  return Fixed(value);
}

bool IsSimDDETable(long requestId) {
  return requestId == kRequestIdDDEStocks || requestId == kRequestIdDDESectors ||
         requestId == kRequestIdDDEInstant || requestId == kRequestIdGridSectorStocks;
}

std::string BuildSimDDETableAnswer(SimMarket& market, long requestId, const SimTableRequest& request,
                                   int minute) {
  std::vector<const SimSecurity*> securities;
  const std::vector<int>* columns = &kStockColumns;
  int defaultSort = kDataIdDDENetVolume;
  switch (requestId) {
    case kRequestIdDDEStocks:
    case kRequestIdDDEInstant:
      for (const SimSecurity* s : market.Listed())
        if (SimIsAShare(*s)) securities.push_back(s);
      defaultSort = requestId == kRequestIdDDEStocks ? kDataIdDDENetVolume : kDataIdInstantVolumeRatio;
      break;
    case kRequestIdDDESectors:
      securities = SimSectors(market);
      columns = &kSectorColumns;
      defaultSort = kDataIdDDESectorNetVolume;
      break;
    case kRequestIdGridSectorStocks: {
      auto code = request.find("stockcode");
      for (const SimSecurity* sector : SimSectors(market))
        if (code != request.end() && sector->code == code->second)
          securities = SimSectorMembers(market, *sector);
      columns = &kMemberColumns;
      defaultSort = kDataIdRise;
      break;
    }
    default:
      return std::string();
  }
  const int sortId = SimTableInt(request, "sortid", defaultSort);
  const bool ascending = SimTableInt(request, "sortorder", 0) == 1;
  std::vector<Row> rows;
  for (const SimSecurity* s : securities)
    rows.push_back(Row{s, sortId > 0 ? SimDDEField(market, *s, sortId, minute) : 0});
  // An unsorted ask (sortid -1) keeps the list's own order; ties go by code so every run agrees.
  if (sortId > 0)
    std::stable_sort(rows.begin(), rows.end(), [ascending](const Row& a, const Row& b) {
      if (a.key != b.key) return ascending ? a.key < b.key : a.key > b.key;
      return a.security->code < b.security->code;
    });
  const int total = static_cast<int>(rows.size());
  int first = std::max(0, SimTableInt(request, "startrow", 0));
  const int asked = std::clamp(SimTableInt(request, "rowcount", 40), 0, kSimTableMaxRows);
  if (first >= total) first = std::max(0, total - 1 - (total - 1) % std::max(1, asked));
  const int count = std::max(0, std::min(asked, total - first));

  CVZTableFileBuilder b(1, 0);
  b.AddHeadInt(kDataIdTotalRows, total);
  b.AddHeadInt(kDataIdStartRow, first);
  if (sortId > 0) {
    b.AddHeadInt(kDataIdSortColumn, sortId);
    b.AddHeadInt(kDataIdSortOrder, ascending ? 0 : 1);
  }
  std::vector<int> fields;
  for (int id : *columns) fields.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeText | id), 24));
  b.SetRecordCount(static_cast<uint32_t>(count));
  for (int i = first; i < first + count; ++i) {
    const SimSecurity& s = *rows[static_cast<size_t>(i)].security;
    const SimQuote q = market.QuoteAt(s, minute);
    const uint8_t dayColour = SimSignColour(q.Change());
    for (size_t c = 0; c < columns->size(); ++c) {
      const int id = (*columns)[c];
      if (id == kDataIdName || id == kDataIdCode) {
        b.AddTextCell(fields[c], U16(id == kDataIdName ? s.name : s.code), kWhitePageBlack);
        continue;
      }
      const double v = SimDDEField(market, s, id, minute);
      const uint8_t colour = id == kDataIdPrice ? dayColour
                             : IsSigned(id)     ? SimSignColour(v)
                                                : kWhitePageBlack;
      b.AddTextCell(fields[c], U16(SimDDEText(id, v)), colour);
    }
  }
  const std::vector<uint8_t> file = b.Build();
  return std::string(file.begin(), file.end());
}

}  // namespace vzsim
