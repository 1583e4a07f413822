/*
 * Answers eight list requests with a binary table file: two selections drawn from the market's
 * well-known A shares, and six lists of instruments written into the code.
 * BuildSimMarketListAnswer picks a builder by request id; the builder turns quotes of the given
 * SimMarket at the given minute into rows of cells keyed by data id, and MarketListsBuild cuts out
 * the requested page and encodes it. The selections filter and sort their rows, while the
 * instrument lists keep the order of their tables. Rows are worked out anew on each call, so the
 * pages of a selection fit together only while the minute and the shown day stay the same.
 */
#include "market/sim_market_lists.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "comm/answer_format.h"
#include "comm/request_ids.h"
#include "market/sim_clock.h"
#include "market/sim_market.h"
#include "market/sim_market_tables.h"
#include "market/sim_market_universe.h"
#include "quote/sim_index_bar.h"
#include "server/sim_texts.h"
#include "wire_encode/answer_builder.h"

namespace vzsim {

namespace {

using Request = std::map<std::string, std::string>;

// A missing key reads the same as an empty value.
std::string TextOf(const Request& request, const char* key) {
  auto found = request.find(key);
  return found == request.end() ? std::string() : found->second;
}

std::string Decimals(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Rounds before choosing the sign, so the sign belongs to the figure as shown. With 4 decimals,
// 0.00004 gives "0.0000" without a plus, and -0.00004 rounds to a negative zero, which is replaced
// by 0.0 so that no "-0.0000" appears.
std::string SignedDecimals(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double shown = std::round(value * scale) / scale;
  char text[48];
  std::snprintf(text, sizeof text, shown > 0 ? "+%.*f" : "%.*f", decimals, shown == 0 ? 0.0 : shown);
  return text;
}

// One row of an answer: its cells by data id, and the colour of the row's figures.
struct MarketListsRow {
  // The order of the cells does not matter: MarketListsBuild looks them up by id, and an id that
  // is not among the columns is not shown.
  std::vector<std::pair<int, std::string>> cells;
  uint8_t colour = kWhitePageBlack;
  // Sort key of the selections, highest first. The instrument lists leave it at 0 and are not
  // sorted.
  double key = 0;
};

struct MarketListsPage {
  int first = 0;
  int count = 0;
};

// Turns "startrow" and "rowcount" into a range that lies within total, so the caller can index the
// rows without further checks. A negative start counts as 0 and a negative row count as an empty
// page.
MarketListsPage PageOf(const Request& request, int total, int defaultRows) {
  MarketListsPage page;
  page.first = std::max(0, SimTableInt(request, "startrow", 0));
  const int rows = std::clamp(SimTableInt(request, "rowcount", defaultRows), 0, kSimTableMaxRows);
  // A start past the end falls back to the start of the last page: with 45 rows, 20 a page and
  // startrow 60, it becomes 44 - 44 % 20 = 40, and 5 rows follow. The inner max keeps the
  // remainder from dividing by zero when rowcount is 0, and the outer one gives 0 for an empty
  // list.
  if (page.first >= total) page.first = std::max(0, total - 1 - (total - 1) % std::max(1, rows));
  page.count = std::max(0, std::min(rows, total - page.first));
  return page;
}

// The page of rows as a table file; the columns are those of the first row, in its order. Names and codes
// are black, the figures in the row's colour.
std::string MarketListsBuild(const std::vector<MarketListsRow>& rows, const std::vector<int>& columns,
                             const Request& request, int defaultRows) {
  // The head carries the count of all rows, not of the page, together with the start row actually
  // used, which may differ from the one requested.
  const int total = static_cast<int>(rows.size());
  const MarketListsPage page = PageOf(request, total, defaultRows);
  CVZTableFileBuilder b(1, 0);
  b.AddHeadInt(kDataIdTotalRows, total);
  b.AddHeadInt(kDataIdStartRow, page.first);
  std::vector<int> fields;
  // Every column is a text field, since the cells arrive already formatted. The fields follow the
  // columns argument and not the rows, so an answer without rows still has its columns.
  for (int id : columns) fields.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeText | id), 24));
  b.SetRecordCount(static_cast<uint32_t>(page.count));
  for (int i = page.first; i < page.first + page.count; ++i) {
    const MarketListsRow& row = rows[static_cast<size_t>(i)];
    for (size_t c = 0; c < columns.size(); ++c) {
      std::string text;
      // A row without a cell for the column leaves the text empty; if an id occurs twice, the
      // later cell wins.
      for (const auto& cell : row.cells)
        if (cell.first == columns[c]) text = cell.second;
      const bool plain = columns[c] == kDataIdName || columns[c] == kDataIdCode ||
                         columns[c] == kDataIdForeignName || columns[c] == kDataIdExchangeGroup ||
                         columns[c] == kDataIdFundName;
      b.AddTextCell(fields[c], U16(text), plain ? kWhitePageBlack : row.colour);
    }
  }
  const std::vector<uint8_t> file = b.Build();
  // The file is binary, so the string is made from the byte range: zero bytes are kept, and
  // readers must go by its length.
  return std::string(file.begin(), file.end());
}

// The well-known A shares of the list: the selections draw their finds from them.
std::vector<const SimSecurity*> Stocks(SimMarket& market) {
  // Keeps WellKnown's order, by market then code, which decides between equal keys in the stable
  // sorts below. The pointers belong to the market.
  std::vector<const SimSecurity*> stocks;
  for (const SimSecurity* s : market.WellKnown()) {
    if (SimIsAShare(*s)) stocks.push_back(s);
  }
  return stocks;
}

// ---- The smart selection

enum class Pick { Rise, Fall, Turnover, NewHigh, Kdj, Boll, Macd, None };

struct Criterion {
  // None stands for a condition that could not be read. Days stays 0 for the indicators, and
  // statistic is the data id of the figure shown for the condition.
  Pick pick = Pick::None;
  int days = 0;
  int statistic = 0;
};

// The statistic ids of risers and fallers, and of turnover, by period.
struct PeriodIds {
  int days;
  int riseFall;
  int turnover;
};
// Each row pairs a period with the same position in both id arrays. A period that is not in this
// table is refused by CriterionOf.
constexpr PeriodIds kPeriods[] = {{5, kDataIdPeriodRise[0], kDataIdPeriodTurnover[0]},
                                  {10, kDataIdPeriodRise[1], kDataIdPeriodTurnover[1]},
                                  {30, kDataIdPeriodRise[2], kDataIdPeriodTurnover[2]},
                                  {60, kDataIdPeriodRise[3], kDataIdPeriodTurnover[3]},
                                  {100, kDataIdPeriodRise[4], kDataIdPeriodTurnover[4]},
                                  {250, kDataIdPeriodRise[5], kDataIdPeriodTurnover[5]}};

// "涨幅5日", "换手250日", "新高30日", "MACD" …: the client joins the texts of its string ids.
Criterion CriterionOf(const std::string& text) {
  Criterion c;
  if (text == "KDJ") c.pick = Pick::Kdj;
  if (text == "BOLL") c.pick = Pick::Boll;
  if (text == "MACD") c.pick = Pick::Macd;
  if (c.pick != Pick::None) {
    // The change is already one of the fixed columns, so SmartSelection adds none for an
    // indicator.
    c.statistic = kDataIdChange;
    return c;
  }
  struct Word {
    const char* utf8;
    Pick pick;
  };
  const Word words[] = {{"\xE6\xB6\xA8\xE5\xB9\x85", Pick::Rise},      // 涨幅
                        {"\xE8\xB7\x8C\xE5\xB9\x85", Pick::Fall},      // 跌幅
                        {"\xE6\x8D\xA2\xE6\x89\x8B", Pick::Turnover},  // 换手
                        {"\xE6\x96\xB0\xE9\xAB\x98", Pick::NewHigh}};  // 新高
  for (const Word& w : words) {
    const std::string word = w.utf8;
    if (text.rfind(word, 0) != 0) continue;
    // For "涨幅5日" the rest is "5日"; strtol reads 5 and leaves end at 日, which must be all that
    // remains. Without a number, as in "涨幅日", days is 0, matches no period and ends as None.
    const std::string rest = text.substr(word.size());
    char* end = nullptr;
    const long days = std::strtol(rest.c_str(), &end, 10);
    if (!end || std::string(end) != "\xE6\x97\xA5") return Criterion{};  // 日
    for (const PeriodIds& p : kPeriods) {
      if (p.days != days) continue;
      c.pick = w.pick;
      c.days = p.days;
      // Rises and falls share one statistic id per period, as both show the signed move. A new
      // high shows the change, which needs no extra column.
      c.statistic = w.pick == Pick::Turnover  ? p.turnover
                    : w.pick == Pick::NewHigh ? kDataIdChange
                                              : p.riseFall;
      return c;
    }
  }
  return Criterion{};
}

// Exponential average with one entry per value, starting from the first value itself. With span 9,
// k is 0.2, so 10 then 15 gives 10 then 10 + 0.2 * 5 = 11.
std::vector<double> Ema(const std::vector<double>& values, int span) {
  std::vector<double> out;
  const double k = 2.0 / (span + 1);
  for (double v : values) out.push_back(out.empty() ? v : out.back() + k * (v - out.back()));
  return out;
}

// Whether the indicator picks the stock on its closes (oldest first) and highs and lows.
bool Picked(Pick pick, const std::vector<SimDailyBar>& bars) {
  const size_t n = bars.size();
  // The floor also keeps the windows below within the bars: n - 20 is unsigned and would wrap
  // around for a shorter history.
  if (n < 30) return false;
  std::vector<double> closes;
  for (const SimDailyBar& b : bars) closes.push_back(b.dClose);
  if (pick == Pick::Macd) {
    // The fast line above its signal line.
    const std::vector<double> fast = Ema(closes, 12), slow = Ema(closes, 26);
    std::vector<double> dif;
    // Both averages have one entry per bar, so equal indices mean the same day.
    for (size_t i = 0; i < n; ++i) dif.push_back(fast[i] - slow[i]);
    const std::vector<double> dea = Ema(dif, 9);
    // The comparison is strict: closes that never move leave both lines at 0 and the stock is not
    // picked.
    return dif.back() > dea.back();
  }
  if (pick == Pick::Boll) {
    // The close above the middle band of 20 days.
    double sum = 0;
    for (size_t i = n - 20; i < n; ++i) sum += closes[i];
    return closes.back() > sum / 20;
  }
  // KDJ: K above D, from the 9-day RSV smoothed by thirds.
  double k = 50, d = 50;
  // Starts at the ninth bar, the first with a full window of nine days including its own.
  for (size_t i = 8; i < n; ++i) {
    double high = bars[i].dHigh, low = bars[i].dLow;
    for (size_t j = i - 8; j <= i; ++j) {
      high = std::max(high, bars[j].dHigh);
      low = std::min(low, bars[j].dLow);
    }
    // A window without any range counts as the middle, 50, instead of dividing by zero. With low
    // 10, high 12 and close 11.50 it is 75; from the starting 50s, K becomes 58.33 and D 52.78, so
    // K is above D.
    const double rsv = high > low ? (closes[i] - low) / (high - low) * 100 : 50;
    k = k * 2 / 3 + rsv / 3;
    // D is smoothed from the K just updated, so these two lines must keep their order.
    d = d * 2 / 3 + k / 3;
  }
  return k > d;
}

std::string SmartSelection(SimMarket& market, const Request& request, int minute) {
  const Criterion c = CriterionOf(TextOf(request, "xuangu"));
  std::vector<int> columns = {kDataIdName, kDataIdCode, kDataIdPrice, kDataIdRise, kDataIdChange};
  if (c.statistic && c.statistic != kDataIdChange) columns.push_back(c.statistic);
  std::vector<MarketListsRow> rows;
  // An unreadable condition is answered with a table that has the five fixed columns and no rows,
  // not with an empty string.
  if (c.pick == Pick::None) return MarketListsBuild(rows, columns, request, 40);
  const bool indicator = c.pick == Pick::Kdj || c.pick == Pick::Boll || c.pick == Pick::Macd;
  // Sixty days give the indicators 61 bars, well above the 30 that Picked asks for.
  const int days = indicator ? 60 : c.days;
  for (const SimSecurity* s : Stocks(market)) {
    const SimQuote q = market.QuoteAt(*s, minute);
    // One bar more than the period: its close is the base from which the period's rise is
    // measured. For 5 days, bars[0] is that base and bars[1] to bars[5] are the period, the last
    // being the shown day as it stands at the minute.
    const std::vector<SimDailyBar> bars = market.DailyHistory(*s, days + 1, minute);
    if (bars.size() < 2) continue;
    MarketListsRow row;
    row.colour = SimSignColour(q.Change());
    row.cells = {{kDataIdName, s->name},
                 {kDataIdCode, s->code},
                 {kDataIdPrice, Fixed(q.dLast)},
                 {kDataIdRise, SimSignedText(q.Rise(), true)},
                 {kDataIdChange, SimSignedText(q.Change(), false)}};
    const double base = bars.front().dClose;
    const double periodRise = base > 0 ? (q.dLast - base) / base * 100 : 0;
    switch (c.pick) {
      case Pick::Rise:
      case Pick::Fall:
        // The fall is negated so that one descending sort serves both: a move of -4 % gets key 4.
        // Stocks are not filtered by sign, so those that moved the other way follow at the end.
        row.key = c.pick == Pick::Rise ? periodRise : -periodRise;
        row.cells.push_back({c.statistic, SimSignedText(periodRise, true)});
        break;
      case Pick::Turnover: {
        double volume = 0;
        // Skips bars[0], which lies before the period.
        for (size_t i = 1; i < bars.size(); ++i) volume += bars[i].dVolume;
        const SimStockFacts facts = SimFactsOf(s->code);
        const double turnover = facts.dFloatShares > 0 ? volume / facts.dFloatShares * 100 : 0;
        row.key = turnover;
        row.cells.push_back({c.statistic, Fixed(turnover, "%")});
        break;
      }
      case Pick::NewHigh: {
        double high = 0;
        // Leaves out the last bar, the shown day's own, so the last price is held against the
        // highs of earlier days only.
        for (size_t i = 0; i + 1 < bars.size(); ++i) high = std::max(high, bars[i].dHigh);
        // Within 3 % of the period's high counts, so that every period has some.
        if (q.dLast < high * 0.97) continue;
        row.key = q.Rise();
        break;
      }
      default:
        // Reached by the three indicators only, since None has returned above. Those picked are
        // ranked by the day's rise.
        if (!Picked(c.pick, bars)) continue;
        row.key = q.Rise();
        break;
    }
    rows.push_back(row);
  }
  // Stable, so stocks with equal keys stay in market and code order and do not change places
  // between two page requests.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const MarketListsRow& a, const MarketListsRow& b) { return a.key > b.key; });
  return MarketListsBuild(rows, columns, request, 40);
}

// ---- The wave selections: the red wave ("wlh_type=1", also when the page sends none) holds the stocks
// rising on more volume than usual, the green wave ("wlh_type=2") those falling on more volume than usual;
// each strongest move first.

std::string WaveSelection(SimMarket& market, const Request& request, int minute) {
  auto type = request.find("wlh_type");
  // Only the exact text "2" means green; any other value gives the red wave.
  const bool green = type != request.end() && type->second == "2";
  std::vector<MarketListsRow> rows;
  for (const SimSecurity* s : Stocks(market)) {
    const SimQuote q = market.QuoteAt(*s, minute);
    const double ratio = SimVolumeRatio(market, *s, minute);
    // A stock with no change is in neither wave. A volume ratio of exactly 1 is enough to stay.
    if ((green ? q.Change() >= 0 : q.Change() <= 0) || ratio < 1) continue;
    MarketListsRow row;
    row.colour = SimSignColour(q.Change());
    // Weighs the size of the move by the volume ratio: a fall of 3 % on a ratio of 2 scores 6 and
    // comes before a fall of 5 % on a ratio of 1.1, which scores 5.5.
    row.key = std::abs(q.Rise()) * ratio;
    row.cells = {{kDataIdName, s->name},
                 {kDataIdCode, s->code},
                 {kDataIdPrice, Fixed(q.dLast)},
                 {kDataIdRise, SimSignedText(q.Rise(), true)},
                 {kDataIdChange, SimSignedText(q.Change(), false)}};
    rows.push_back(row);
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const MarketListsRow& a, const MarketListsRow& b) { return a.key > b.key; });
  return MarketListsBuild(rows, {kDataIdName, kDataIdCode, kDataIdPrice, kDataIdRise, kDataIdChange}, request,
                          20);
}

// ---- The global-market lists: instruments of their own, each moving along the day path of its code.

struct Instrument {
  const char* group;  // exchange of a foreign future, else null
  const char* name;
  // Also chooses the day path in PriceOf, so changing a code changes how the instrument moves.
  const char* code;
  // Serves as the previous close on every day shown; the price is this figure times the day's
  // move.
  double base;
  // Decimals of both the price and the change; the rise is formatted separately.
  int decimals;
};

// Built on the first call and kept for the rest of the run, as are the lists below. The rows of
// the answer follow the order given here.
const std::vector<Instrument>& Funds() {
  static const std::vector<Instrument> list = {
      {nullptr, "华夏成长混合", "000001", 1.0520, 4},   {nullptr, "嘉实增长混合", "070002", 8.6340, 4},
      {nullptr, "南方积极配置", "202003", 1.5472, 4},   {nullptr, "易方达价值精选", "110009", 2.3315, 4},
      {nullptr, "博时价值增长", "050001", 1.0048, 4},   {nullptr, "广发聚丰混合", "270005", 3.1216, 4},
      {nullptr, "富国天益价值", "100020", 1.7730, 4},   {nullptr, "大成价值增长", "090003", 0.9981, 4},
      {nullptr, "华安创新混合", "040001", 1.2206, 4},   {nullptr, "银华优势企业", "180001", 1.4589, 4},
      {nullptr, "景顺长城内需", "260104", 2.8842, 4},   {nullptr, "兴全趋势投资", "163402", 0.7765, 4},
      {nullptr, "汇添富优势精选", "519008", 2.0193, 4}, {nullptr, "工银瑞信核心价值", "481001", 1.3378, 4},
      {nullptr, "招商优质成长", "161706", 1.9024, 4},   {nullptr, "国泰金鹰增长", "020001", 1.1137, 4},
  };
  return list;
}

const std::vector<Instrument>& CountryFutures() {
  static const std::vector<Instrument> list = {
      {nullptr, "沪铜主力", "CU0", 68450, 0}, {nullptr, "沪铝主力", "AL0", 18920, 0},
      {nullptr, "沪锌主力", "ZN0", 21560, 0}, {nullptr, "螺纹主力", "RB0", 3712, 0},
      {nullptr, "橡胶主力", "RU0", 13245, 0}, {nullptr, "黄金主力", "AU0", 452.36, 2},
      {nullptr, "白银主力", "AG0", 5688, 0},  {nullptr, "豆一主力", "A0", 4860, 0},
      {nullptr, "豆粕主力", "M0", 3356, 0},   {nullptr, "玉米主力", "C0", 2412, 0},
      {nullptr, "棉花主力", "CF0", 15380, 0}, {nullptr, "白糖主力", "SR0", 6215, 0},
      {nullptr, "PTA主力", "TA0", 5864, 0},   {nullptr, "沪深300主力", "IF0", 3856.4, 1},
  };
  return list;
}

const std::vector<Instrument>& Forex() {
  static const std::vector<Instrument> list = {
      {nullptr, "美元人民币", "USDCNY", 7.1235, 4}, {nullptr, "欧元美元", "EURUSD", 1.0862, 4},
      {nullptr, "英镑美元", "GBPUSD", 1.2714, 4},   {nullptr, "美元日元", "USDJPY", 148.35, 2},
      {nullptr, "澳元美元", "AUDUSD", 0.6582, 4},   {nullptr, "美元瑞郎", "USDCHF", 0.8791, 4},
      {nullptr, "美元加元", "USDCAD", 1.3562, 4},   {nullptr, "纽元美元", "NZDUSD", 0.6123, 4},
      {nullptr, "欧元人民币", "EURCNY", 7.7381, 4}, {nullptr, "港币人民币", "HKDCNY", 0.9112, 4},
  };
  return list;
}

// The codes are text, so their leading zeros reach the answer.
const std::vector<Instrument>& HKStocks() {
  static const std::vector<Instrument> list = {
      {nullptr, "腾讯控股", "00700", 352.4, 2}, {nullptr, "汇丰控股", "00005", 61.35, 2},
      {nullptr, "中国移动", "00941", 67.80, 2}, {nullptr, "友邦保险", "01299", 71.25, 2},
      {nullptr, "建设银行", "00939", 4.62, 2},  {nullptr, "工商银行", "01398", 3.89, 2},
      {nullptr, "中国平安", "02318", 44.15, 2}, {nullptr, "香港交易所", "00388", 282.6, 2},
      {nullptr, "长和", "00001", 42.30, 2},     {nullptr, "中国海洋石油", "00883", 14.52, 2},
      {nullptr, "美团", "03690", 118.9, 2},     {nullptr, "小米集团", "01810", 15.86, 2},
  };
  return list;
}

const std::vector<Instrument>& USStocks() {
  static const std::vector<Instrument> list = {
      {nullptr, "苹果", "AAPL", 189.95, 2},   {nullptr, "微软", "MSFT", 374.58, 2},
      {nullptr, "谷歌", "GOOG", 137.20, 2},   {nullptr, "亚马逊", "AMZN", 147.03, 2},
      {nullptr, "英伟达", "NVDA", 467.65, 2}, {nullptr, "特斯拉", "TSLA", 238.83, 2},
      {nullptr, "百度", "BIDU", 118.64, 2},   {nullptr, "阿里巴巴", "BABA", 74.38, 2},
      {nullptr, "京东", "JD", 27.41, 2},      {nullptr, "网易", "NTES", 94.72, 2},
  };
  return list;
}

// The one list whose entries name a group, which gives its answer an extra first column. Entries
// of one exchange stand together, and the answer keeps them so.
const std::vector<Instrument>& ForeignFutures() {
  static const std::vector<Instrument> list = {
      {"COMEX", "美黄金", "GC", 2045.3, 1},   {"COMEX", "美白银", "SI", 23.85, 3},
      {"COMEX", "美铜", "HG", 3.862, 3},      {"NYMEX", "美原油", "CL", 72.45, 2},
      {"NYMEX", "美天然气", "NG", 2.568, 3},  {"LME", "伦铜", "CA", 8420, 0},
      {"LME", "伦铝", "AH", 2215, 0},         {"LME", "伦锌", "ZS", 2518, 0},
      {"CBOT", "美大豆", "ZSB", 1312.5, 1},   {"CBOT", "美玉米", "ZC", 482.25, 2},
      {"CBOT", "美小麦", "ZW", 612.75, 2},    {"ICE", "布伦特原油", "BRN", 77.62, 2},
      {"ICE", "美棉花", "CT", 80.12, 2},      {"ICE", "美糖", "SB", 22.08, 2},
      {"SGX", "新华富时A50", "CN", 12345, 0}, {"SGX", "日经225", "NK", 33120, 0},
  };
  return list;
}

// The instrument's price and previous close now: its base moved as the model moves a code of its own.
std::pair<double, double> PriceOf(SimMarket& market, const Instrument& i, int minute) {
  // The prefix keeps these codes apart from securities: fund "000001" asks for "SIM.000001" and
  // not for a stock with the same digits. The market makes a security for such a code when it is
  // first asked for, which is why it is not passed as const.
  const SimQuote q = market.QuoteAt(std::string("SIM.") + i.code, minute);
  // Only the relative move is taken from the model. If its code stands 1 % up, USDCNY with base
  // 7.1235 is at about 7.1947, a change of +0.0712. Without a previous close the price stays at
  // the base.
  const double ratio = q.dPreClose > 0 ? q.dLast / q.dPreClose : 1;
  return {i.base * ratio, i.base};
}

// The lists send the same four figures under different data ids, so each caller names its own. The
// values are given by position, and their order here must match the calls in
// BuildSimMarketListAnswer.
struct ListColumns {
  int name, last, rise, change;
};

std::string InstrumentList(SimMarket& market, const std::vector<Instrument>& list, const ListColumns& ids,
                           const Request& request, int minute, int defaultRows) {
  std::vector<MarketListsRow> rows;
  for (const Instrument& i : list) {
    const auto [last, pre] = PriceOf(market, i, minute);
    const double change = last - pre;
    MarketListsRow row;
    row.colour = SimSignColour(change);
    if (i.group) row.cells.push_back({kDataIdExchangeGroup, i.group});
    row.cells.push_back({ids.name, i.name});
    row.cells.push_back({kDataIdCode, i.code});
    row.cells.push_back({ids.last, Decimals(last, i.decimals)});
    row.cells.push_back({ids.rise, SimSignedText(pre > 0 ? change / pre * 100 : 0, true)});
    // Price and change are rounded separately from the exact values: 68450 moved by 0.4 % shows as
    // "68724" with a change of "+274".
    row.cells.push_back({ids.change, SignedDecimals(change, i.decimals)});
    rows.push_back(row);
  }
  std::vector<int> columns;
  // The first entry decides for the whole list, so a list should name a group for all its entries
  // or for none.
  if (!list.empty() && list.front().group) columns.push_back(kDataIdExchangeGroup);
  columns.insert(columns.end(), {ids.name, kDataIdCode, ids.last, ids.rise, ids.change});
  return MarketListsBuild(rows, columns, request, defaultRows);
}

}  // namespace

// Must name the same ids as the switch in BuildSimMarketListAnswer: an id accepted here but not
// handled there would be answered with an empty string.
bool IsSimMarketList(long requestId) {
  switch (requestId) {
    case kRequestIdSmartSelection:
    case kRequestIdWaveSelection:
    case kRequestIdOpenFunds:
    case kRequestIdCountryFutures:
    case kRequestIdForex:
    case kRequestIdHKStocks:
    case kRequestIdUSAStocks:
    case kRequestIdForeignFutures:
      return true;
    default:
      return false;
  }
}

// The minute is passed on to every builder, so all rows of an answer show the market at the same
// moment. The market is not const because quotes may add securities and paths to it.
std::string BuildSimMarketListAnswer(SimMarket& market, long requestId, const Request& request, int minute) {
  switch (requestId) {
    case kRequestIdSmartSelection:
      return SmartSelection(market, request, minute);
    case kRequestIdWaveSelection:
      return WaveSelection(market, request, minute);
    // The funds have ids of their own for all four figures; the other lists share the price id and
    // differ mainly in those of the rise and the change.
    case kRequestIdOpenFunds:
      return InstrumentList(market, Funds(),
                            {kDataIdFundName, kDataIdFundNetValue, kDataIdFundRise, kDataIdFundChange},
                            request, minute, 40);
    case kRequestIdCountryFutures:
      return InstrumentList(market, CountryFutures(),
                            {kDataIdName, kDataIdPrice, kDataIdFuturesRise, kDataIdFuturesChange}, request,
                            minute, 40);
    case kRequestIdForex:
      return InstrumentList(market, Forex(), {kDataIdName, kDataIdPrice, kDataIdRise, kDataIdOuterChange},
                            request, minute, 40);
    case kRequestIdHKStocks:
      return InstrumentList(market, HKStocks(),
                            {kDataIdName, kDataIdPrice, kDataIdSectorRise, kDataIdHKChange}, request, minute,
                            40);
    case kRequestIdUSAStocks:
      return InstrumentList(market, USStocks(), {kDataIdName, kDataIdPrice, kDataIdRise, kDataIdOuterChange},
                            request, minute, 40);
    // Takes 15 rows when the request names no count, against 40 for the other instrument lists.
    case kRequestIdForeignFutures:
      return InstrumentList(market, ForeignFutures(),
                            {kDataIdForeignName, kDataIdPrice, kDataIdRise, kDataIdOuterChange}, request,
                            minute, 15);
    // An empty string marks an id that is not handled here; a list without rows still gives a
    // table file.
    default:
      return std::string();
  }
}

}  // namespace vzsim
