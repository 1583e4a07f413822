/*
 * Holds the fixed tables behind the simulated stock universe and answers questions about a stock
 * or index from them. AddSimUniverse puts the sectors and the named stocks into a SimMarket that
 * may already hold seed entries; the other functions leave the market alone and work from a code,
 * a price or a SimSecurity. An industry number is the link between the tables: a stock's row
 * carries it, SectorCode turns it into a sector code, and SimIndustryName turns that code back
 * into a name. For index pages, SimScopeOf gives a filter and a listing count, and SimInScope
 * applies that filter to one stock at a time. The tables are constant, and the one lookup map is
 * built on first use and then just read.
 */
#include "market/sim_market_universe.h"

#include <cmath>
#include <cstring>
#include <map>

#include "market/sim_market.h"

namespace vzsim {

namespace {

// Industry sectors by number; 880301 to 880330 are the seed list's, the rest the universe's own.
struct Industry {
  // Offset from 880300, not the sector code itself: 9 stands for 880309 and 34 for 880334.
  // Member::industry refers to a row by this value, so renumbering a row moves its stocks to
  // another sector.
  int number;
  const char* name;
};
// The order of the rows is the order in which AddSimUniverse adds missing sectors. Lookups compare
// numbers or codes, so they don't depend on it.
constexpr Industry kIndustries[] = {
    {1, "银行板块"},  {2, "证券板块"},  {3, "保险板块"},  {4, "房地产板块"}, {5, "煤炭板块"},
    {6, "有色金属"},  {7, "钢铁板块"},  {8, "电力板块"},  {9, "医药板块"},   {10, "白酒板块"},
    {11, "汽车板块"}, {12, "家电板块"}, {13, "半导体"},   {14, "软件服务"},  {15, "通信设备"},
    {16, "国防军工"}, {17, "新能源"},   {18, "光伏设备"}, {19, "化工板块"},  {20, "建筑材料"},
    {21, "文化传媒"}, {22, "农林牧渔"}, {23, "食品饮料"}, {24, "旅游酒店"},  {25, "航空机场"},
    {26, "港口航运"}, {27, "环保工程"}, {28, "机械设备"}, {29, "电子元件"},  {30, "计算机"},
    {31, "建筑工程"}, {32, "石油石化"}, {33, "交通运输"}, {34, "商业百货"},
};

// Every A share of the universe and its industry; a name marks a stock the seed list does not hold.
struct Member {
  // Six digits without a market; AddSimUniverse and SimIsAShare work out the exchange from the
  // leading digits.
  const char* code;
  // UTF-8, or null when the seed list is to supply the stock. A null row still counts for
  // SimIndustryOf, but AddSimUniverse adds nothing for it.
  const char* name;
  // Has to be a number found in kIndustries. Another value would still give a sector code, but one
  // that AddSimUniverse never adds and SimIndustryName answers with an empty string.
  int industry;
};
// Keep each code to one row: SimIndustryOf's map would silently take the industry of the last row
// of a repeated code. A new stock that the seed list lacks needs a name here, or it will not be
// added to the market.
constexpr Member kMembers[] = {
    {"600000", nullptr, 1},     {"600004", nullptr, 25},    {"600009", nullptr, 25},
    {"600010", nullptr, 7},     {"600011", nullptr, 8},     {"600015", nullptr, 1},
    {"600016", nullptr, 1},     {"600018", nullptr, 26},    {"600019", nullptr, 7},
    {"600028", nullptr, 32},    {"600029", nullptr, 25},    {"600030", nullptr, 2},
    {"600031", nullptr, 28},    {"600036", nullptr, 1},     {"600048", nullptr, 4},
    {"600050", nullptr, 15},    {"600061", nullptr, 2},     {"600085", nullptr, 9},
    {"600089", nullptr, 17},    {"600100", nullptr, 30},    {"600104", nullptr, 11},
    {"600109", nullptr, 2},     {"600111", nullptr, 6},     {"600115", nullptr, 25},
    {"600118", nullptr, 16},    {"600150", nullptr, 16},    {"600176", nullptr, 20},
    {"600183", nullptr, 29},    {"600188", nullptr, 5},     {"600196", nullptr, 9},
    {"600271", nullptr, 30},    {"600276", nullptr, 9},     {"600309", nullptr, 19},
    {"600332", nullptr, 9},     {"600346", nullptr, 19},    {"600362", nullptr, 6},
    {"600383", nullptr, 4},     {"600406", nullptr, 14},    {"600436", nullptr, 9},
    {"600438", nullptr, 18},    {"600519", nullptr, 10},    {"600547", nullptr, 6},
    {"600570", nullptr, 14},    {"600585", nullptr, 20},    {"600588", nullptr, 14},
    {"600606", nullptr, 4},     {"600637", nullptr, 21},    {"600690", nullptr, 12},
    {"600703", nullptr, 13},    {"600745", nullptr, 13},    {"600760", nullptr, 16},
    {"600795", nullptr, 8},     {"600809", nullptr, 10},    {"600837", nullptr, 2},
    {"600886", nullptr, 8},     {"600887", nullptr, 23},    {"600893", nullptr, 16},
    {"600900", nullptr, 8},     {"600958", nullptr, 2},     {"600999", nullptr, 2},
    {"601006", nullptr, 33},    {"601012", nullptr, 18},    {"601066", nullptr, 2},
    {"601088", nullptr, 5},     {"601100", nullptr, 28},    {"601111", nullptr, 25},
    {"601138", nullptr, 29},    {"601166", nullptr, 1},     {"601169", nullptr, 1},
    {"601186", nullptr, 31},    {"601211", nullptr, 2},     {"601225", nullptr, 5},
    {"601229", nullptr, 1},     {"601238", nullptr, 11},    {"601288", nullptr, 1},
    {"601318", nullptr, 3},     {"601319", nullptr, 3},     {"601328", nullptr, 1},
    {"601336", nullptr, 3},     {"601390", nullptr, 31},    {"601398", nullptr, 1},
    {"601601", nullptr, 3},     {"601628", nullptr, 3},     {"601668", nullptr, 31},
    {"601669", nullptr, 31},    {"601688", nullptr, 2},     {"601766", nullptr, 28},
    {"601800", nullptr, 31},    {"601818", nullptr, 1},     {"601857", nullptr, 32},
    {"601888", nullptr, 24},    {"601899", nullptr, 6},     {"601919", nullptr, 26},
    {"601939", nullptr, 1},     {"601988", nullptr, 1},     {"601989", nullptr, 16},
    {"601998", nullptr, 1},     {"603259", nullptr, 9},     {"603288", nullptr, 23},
    {"603501", nullptr, 13},    {"603799", nullptr, 6},     {"603833", nullptr, 12},
    {"603986", nullptr, 13},    {"688008", nullptr, 13},    {"688009", nullptr, 15},
    {"688012", nullptr, 13},    {"688036", nullptr, 15},    {"688111", nullptr, 14},
    {"688981", nullptr, 13},    {"000001", nullptr, 1},     {"000002", nullptr, 4},
    {"000004", nullptr, 9},     {"000005", nullptr, 27},    {"000006", nullptr, 4},
    {"000008", nullptr, 28},    {"000009", nullptr, 17},    {"000012", nullptr, 20},
    {"000021", nullptr, 29},    {"000025", nullptr, 11},    {"000027", nullptr, 8},
    {"000039", nullptr, 28},    {"000060", nullptr, 6},     {"000063", nullptr, 15},
    {"000069", nullptr, 24},    {"000100", nullptr, 29},    {"000157", nullptr, 28},
    {"000166", nullptr, 2},     {"000333", nullptr, 12},    {"000338", nullptr, 11},
    {"000402", nullptr, 4},     {"000425", nullptr, 28},    {"000538", nullptr, 9},
    {"000568", nullptr, 10},    {"000596", nullptr, 10},    {"000625", nullptr, 11},
    {"000651", nullptr, 12},    {"000661", nullptr, 9},     {"000708", nullptr, 7},
    {"000725", nullptr, 29},    {"000768", nullptr, 16},    {"000776", nullptr, 2},
    {"000783", nullptr, 2},     {"000792", nullptr, 19},    {"000800", nullptr, 11},
    {"000858", nullptr, 10},    {"000876", nullptr, 22},    {"000895", nullptr, 23},
    {"000938", nullptr, 30},    {"000963", nullptr, 9},     {"000977", nullptr, 30},
    {"001979", nullptr, 4},     {"002001", nullptr, 19},    {"002007", nullptr, 9},
    {"002024", nullptr, 34},    {"002027", nullptr, 21},    {"002049", nullptr, 13},
    {"002050", nullptr, 12},    {"002142", nullptr, 1},     {"002179", nullptr, 16},
    {"002202", nullptr, 17},    {"002230", nullptr, 14},    {"002236", nullptr, 30},
    {"002241", nullptr, 29},    {"002271", nullptr, 20},    {"002304", nullptr, 10},
    {"002311", nullptr, 22},    {"002352", nullptr, 33},    {"002415", nullptr, 30},
    {"002460", nullptr, 6},     {"002466", nullptr, 6},     {"002475", nullptr, 29},
    {"002493", nullptr, 19},    {"002594", nullptr, 11},    {"002601", nullptr, 19},
    {"002714", nullptr, 22},    {"002812", nullptr, 17},    {"300003", nullptr, 9},
    {"300014", nullptr, 17},    {"300015", nullptr, 9},     {"300033", nullptr, 14},
    {"300059", nullptr, 2},     {"300122", nullptr, 9},     {"300124", nullptr, 28},
    {"300142", nullptr, 9},     {"300274", nullptr, 18},    {"300408", nullptr, 29},
    {"300413", nullptr, 21},    {"300433", nullptr, 29},    {"300498", nullptr, 22},
    {"300750", nullptr, 17},    {"300760", nullptr, 9},     {"601009", "南京银行", 1},
    {"600919", "江苏银行", 1},  {"601838", "成都银行", 1},  {"600926", "杭州银行", 1},
    {"601658", "邮储银行", 1},  {"601128", "常熟银行", 1},  {"600918", "中泰证券", 2},
    {"601901", "方正证券", 2},  {"000728", "国元证券", 2},  {"601377", "兴业证券", 2},
    {"600369", "西南证券", 2},  {"600663", "陆家嘴", 4},    {"000656", "金科股份", 4},
    {"600340", "华夏幸福", 4},  {"601898", "中煤能源", 5},  {"600985", "淮北矿业", 5},
    {"601699", "潞安环能", 5},  {"000983", "山西焦煤", 5},  {"600348", "华阳股份", 5},
    {"601666", "平煤股份", 5},  {"601600", "中国铝业", 6},  {"000878", "云南铜业", 6},
    {"600489", "中金黄金", 6},  {"000630", "铜陵有色", 6},  {"603993", "洛阳钼业", 6},
    {"000932", "华菱钢铁", 7},  {"600808", "马钢股份", 7},  {"000898", "鞍钢股份", 7},
    {"600282", "南钢股份", 7},  {"600027", "华电国际", 8},  {"600025", "华能水电", 8},
    {"600905", "三峡能源", 8},  {"003816", "中国广核", 8},  {"600674", "川投能源", 8},
    {"000423", "东阿阿胶", 9},  {"600079", "人福医药", 9},  {"002422", "科伦药业", 9},
    {"300347", "泰格医药", 9},  {"300759", "康龙化成", 9},  {"688180", "君实生物", 9},
    {"000799", "酒鬼酒", 10},   {"600702", "舍得酒业", 10}, {"603369", "今世缘", 10},
    {"600779", "水井坊", 10},   {"603589", "口子窖", 10},   {"601633", "长城汽车", 11},
    {"600066", "宇通客车", 11}, {"601127", "赛力斯", 11},   {"600741", "华域汽车", 11},
    {"601799", "星宇股份", 11}, {"000921", "海信家电", 12}, {"002508", "老板电器", 12},
    {"603486", "科沃斯", 12},   {"002032", "苏泊尔", 12},   {"688396", "华润微", 13},
    {"300661", "圣邦股份", 13}, {"002371", "北方华创", 13}, {"300782", "卓胜微", 13},
    {"688126", "沪硅产业", 13}, {"600536", "中国软件", 14}, {"300496", "中科创达", 14},
    {"002410", "广联达", 14},   {"600845", "宝信软件", 14}, {"300454", "深信服", 14},
    {"600498", "烽火通信", 15}, {"000988", "华工科技", 15}, {"300308", "中际旭创", 15},
    {"300502", "新易盛", 15},   {"600487", "亨通光电", 15}, {"600316", "洪都航空", 16},
    {"600038", "中直股份", 16}, {"000733", "振华科技", 16}, {"600862", "中航高科", 16},
    {"002414", "高德红外", 16}, {"300450", "先导智能", 17}, {"002074", "国轩高科", 17},
    {"300073", "当升科技", 17}, {"002709", "天赐材料", 17}, {"600732", "爱旭股份", 18},
    {"688599", "天合光能", 18}, {"002459", "晶澳科技", 18}, {"688223", "晶科能源", 18},
    {"300763", "锦浪科技", 18}, {"600426", "华鲁恒升", 19}, {"002648", "卫星化学", 19},
    {"600160", "巨化股份", 19}, {"000830", "鲁西化工", 19}, {"600989", "宝丰能源", 19},
    {"000877", "天山股份", 20}, {"600801", "华新水泥", 20}, {"002372", "伟星新材", 20},
    {"000786", "北新建材", 20}, {"002555", "三七互娱", 21}, {"002602", "世纪华通", 21},
    {"300251", "光线传媒", 21}, {"601098", "中南传媒", 21}, {"603444", "吉比特", 21},
    {"000998", "隆平高科", 22}, {"002385", "大北农", 22},   {"600598", "北大荒", 22},
    {"600108", "亚盛集团", 22}, {"600597", "光明乳业", 23}, {"002507", "涪陵榨菜", 23},
    {"603345", "安井食品", 23}, {"600872", "中炬高新", 23}, {"002557", "洽洽食品", 23},
    {"600138", "中青旅", 24},   {"000888", "峨眉山A", 24},  {"600754", "锦江酒店", 24},
    {"300144", "宋城演艺", 24}, {"600221", "海航控股", 25}, {"000089", "深圳机场", 25},
    {"601872", "招商轮船", 26}, {"600026", "中远海能", 26}, {"001872", "招商港口", 26},
    {"601298", "青岛港", 26},   {"600008", "首创环保", 27}, {"300070", "碧水源", 27},
    {"000544", "中原环保", 27}, {"603568", "伟明环保", 27}, {"000528", "柳工", 28},
    {"600582", "天地科技", 28}, {"002008", "大族激光", 28}, {"601727", "上海电气", 28},
    {"000050", "深天马A", 29},  {"002384", "东山精密", 29}, {"300115", "长盈精密", 29},
    {"002938", "鹏鼎控股", 29}, {"000066", "中国长城", 30}, {"603019", "中科曙光", 30},
    {"002405", "四维图新", 30}, {"300212", "易华录", 30},   {"601618", "中国中冶", 31},
    {"601117", "中国化学", 31}, {"600170", "上海建工", 31}, {"600256", "广汇能源", 32},
    {"601808", "中海油服", 32}, {"600968", "海油发展", 32}, {"000554", "泰山石油", 32},
    {"601816", "京沪高铁", 33}, {"600377", "宁沪高速", 33}, {"001965", "招商公路", 33},
    {"002120", "韵达股份", 33}, {"600233", "圆通速递", 33}, {"601933", "永辉超市", 34},
    {"600827", "百联股份", 34}, {"600859", "王府井", 34},   {"000417", "合肥百货", 34},
};

// The one place where a number becomes a sector code, so adding, looking up and naming sectors
// agree on the form. Number 13 gives "880313".
std::string SectorCode(int number) {
  return std::to_string(880300 + number);
}

}  // namespace

// The code alone decides, with no market given, so an index that shares its digits with a listed
// stock gets that stock's industry: "000001" answers 880301 whichever of the two the caller means.
// Callers who care have to check the security first.
std::string SimIndustryOf(const std::string& code) {
  // Built once by the first call and read-only afterwards. C++ guards the initialization of a
  // local static, so simultaneous first calls are fine and later lookups need no lock.
  static const std::map<std::string, int> byCode = [] {
    std::map<std::string, int> m;
    for (const Member& member : kMembers) m[member.code] = member.industry;
    return m;
  }();
  auto found = byCode.find(code);
  // An unknown code gives an empty string, not a default sector, so callers can tell that the
  // universe has no industry for it.
  return found == byCode.end() ? std::string() : SectorCode(found->second);
}

std::string SimIndustryName(const std::string& sectorCode) {
  // Builds each row's code and compares text, so the input needs no parsing: something that isn't
  // a number just matches no row.
  for (const Industry& industry : kIndustries)
    if (SectorCode(industry.number) == sectorCode) return industry.name;
  return {};
}

// Each addition is preceded by a Find, so an entry already in the market keeps its name and data.
// The seed list therefore has to be loaded before this call if its entries are to take precedence.
void AddSimUniverse(SimMarket& market) {
  for (const Industry& industry : kIndustries)
    if (!market.Find(kSimSectorMarket, SectorCode(industry.number)))
      market.AddSecurity(kSimSectorMarket, SectorCode(industry.number), industry.name);
  for (const Member& member : kMembers) {
    if (!member.name) continue;
    // Market 17 is Shanghai and 33 Shenzhen. The first digit is enough for the codes in kMembers:
    // "688180" goes to 17, while "000728" and "300347" go to 33. The result has to agree with
    // SimIsAShare, or the added stock would drop out of the A-share counts.
    const int listing = member.code[0] == '6' ? 17 : 33;
    if (!market.Find(listing, member.code)) market.AddSecurity(listing, member.code, member.name);
  }
}

bool SimIsAShare(const SimSecurity& security) {
  const std::string& c = security.code;
  // Indices are turned away by their flag before the prefixes are looked at, because an index code
  // such as 000001 looks just like a Shenzhen stock code.
  if (security.bIndex || c.size() != 6) return false;
  // The prefix is judged per exchange: "600000" passes in market 17 but not in 33, and "000001"
  // the other way round.
  if (security.nMarket == 17) return c.starts_with("60") || c.starts_with("68");
  if (security.nMarket == 33) return c.starts_with("00") || c.starts_with("30");
  return false;
}

int SimLimitPercent(const SimSecurity& security) {
  const std::string& c = security.code;
  // The board is tested before the name, so an ST stock on ChiNext or STAR gets 20 and not 5.
  if (c.starts_with("300") || c.starts_with("301") || c.starts_with("688") || c.starts_with("689")) return 20;
  // Finds "ST" anywhere in the name, which covers "*ST" as well.
  if (security.name.find("ST") != std::string::npos) return 5;
  return 10;
}

int64_t SimLimitFen(int64_t preCloseFen, int percent, bool up) {
  // In hundredths of a fen, so the half-up rounding is exact.
  const int64_t scaled = preCloseFen * (100 + (up ? percent : -percent));
  // Adding 50 before the truncating division rounds half up for prices that are not negative. A
  // close of 1005 fen at 10 percent up gives 110550, then 110600 / 100 = 1106; a close of 1003 fen
  // gives 110330 and so 1103, or 903 on the way down.
  return (scaled + 50) / 100;
}

int64_t SimFen(double price) {
  // Rounds instead of truncating because decimal prices are seldom exact in binary: 0.29 * 100
  // comes out just below 29, and a plain cast would lose a fen.
  return std::llround(price * 100);
}

// Tries the exact table first, then the 399 prefix, then falls back to the whole Shanghai market.
// The order matters, since 399006 would otherwise be counted as all of Shenzhen.
SimIndexScope SimScopeOf(const std::string& indexCode) {
  // Listing counts of the two exchanges' A shares at the end of 2026, and the constituents of the others.
  constexpr int kShanghaiA = 2283, kShenzhenA = 2862, kChiNext = 1381;
  std::string code = indexCode;
  // Shanghai indices also come under a "1A" code; the last four digits are kept, so "1A0001"
  // becomes "000001". That code has no row below and ends in the Shanghai fallback.
  if (code.starts_with("1A")) code = "00" + code.substr(2);
  struct Scope {
    const char* code;
    SimIndexScope scope;
  };
  // nListed and the filter are separate facts. For 000016 the count is 50, but the filter is just
  // the exchange, so SimInScope accepts each Shanghai A share of the universe and not a list of
  // 50.
  static const Scope kScopes[] = {
      {"399001", {kShenzhenA, false, true, ""}}, {"399106", {kShenzhenA, false, true, ""}},
      {"399006", {kChiNext, false, true, "30"}}, {"399673", {50, false, true, "30"}},
      {"399330", {100, false, true, ""}},        {"399005", {100, false, true, "00"}},
      {"000688", {50, true, false, "68"}},       {"000016", {50, true, false, ""}},
      {"000010", {180, true, false, ""}},        {"000009", {380, true, false, ""}},
      {"000300", {300, true, true, ""}},         {"000905", {500, true, true, ""}},
      {"000852", {1000, true, true, ""}},
  };
  for (const Scope& s : kScopes)
    if (code == s.code) return s.scope;
  if (code.starts_with("399")) return {kShenzhenA, false, true, ""};
  return {kShanghaiA, true, false, ""};
}

// Looks up market and code together, since the same digits can mean different securities in
// different markets. The "1A" form is rewritten as in SimScopeOf, so (16, "1A0001") finds 4.32e11.
double SimIndexDayAmount(int market, const std::string& indexCode) {
  std::string code = indexCode;
  if (code.starts_with("1A")) code = "00" + code.substr(2);
  struct Amount {
    int market;
    const char* code;
    double yuan;
  };
  static const Amount kAmounts[] = {
      {16, "000001", 4.32e11}, {16, "000002", 4.29e11}, {16, "000003", 2.1e8},   {16, "000009", 8.6e10},
      {16, "000010", 7.4e10},  {16, "000016", 6.3e10},  {16, "000300", 2.86e11}, {16, "000688", 4.1e10},
      {16, "000905", 1.58e11}, {16, "000852", 1.97e11}, {32, "399001", 5.64e11}, {32, "399005", 1.12e11},
      {32, "399006", 2.31e11}, {32, "399106", 5.66e11}, {32, "399330", 1.43e11}, {32, "399673", 6.1e10},
  };
  for (const Amount& a : kAmounts)
    if (a.market == market && code == a.code) return a.yuan;
  // A pair without a row gets 100 billion yuan, so the result is never zero.
  return 1.0e11;
}

// The A-share test comes first and leaves just markets 17 and 33, which is why the last line can
// treat whatever isn't 17 as Shenzhen. An empty prefix matches every code. With the scope of
// 399006, "300750" passes while "000001" fails on the prefix "30".
bool SimInScope(const SimIndexScope& scope, const SimSecurity& stock) {
  if (!SimIsAShare(stock)) return false;
  if (!stock.code.starts_with(scope.prefix)) return false;
  return stock.nMarket == 17 ? scope.bShanghai : scope.bShenzhen;
}

}  // namespace vzsim
