/*
 * Answers the requests by which a client picks a broker and a branch, from one catalogue built out
 * of kSeeds on first use. A handler finds its broker by name or id, then replies with a binary
 * table (brokers, areas) or an XML document (branches, lookup, upload); the settings request gets
 * an empty text. The wtid and qsid given out with a branch are the ids that lookup and upload
 * lists name, and SimBranchListRecords splits those lists. Upload also replaces the branches saved
 * in the ledger.
 */
#include "trade/sim_trade_broker.h"

#include "comm/answer_format.h"
#include "comm/data_ids.h"
#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "server/sim_texts.h"
#include "trade/sim_trade_dispatch.h"
#include "trade/sim_trade_ledger.h"
#include "wire_encode/answer_builder.h"
#include "wire_encode/page_answers.h"

namespace vzsim {

namespace {

// The id is not stored here: BuildCatalogue derives it from the row's position, so a row inserted
// in the middle shifts the ids of the brokers after it and of their branches.
struct BrokerSeed {
  const char* name;
  const char* initials;
  const char* flag;
};

// Thirty brokers with their pinyin initials in lower case; the ones with flag "1" have no branch choice.
const BrokerSeed kSeeds[] = {
    {"安信证券", "axzq", "0"},    {"澄川证券", "cczq", "0"}, {"长江证券", "cjzq", "0"},
    {"东方证券", "dfzq", "0"},    {"东海证券", "dhzq", "1"}, {"东吴证券", "dwzq", "0"},
    {"光大证券", "gdzq", "0"},    {"国海证券", "ghzq", "1"}, {"国金证券", "gjzq", "0"},
    {"国信证券", "gxzq", "1"},    {"广发证券", "gfzq", "0"}, {"海通证券", "htzq", "0"},
    {"华安证券", "hazq", "0"},    {"宏源证券", "hyzq", "1"}, {"华泰证券", "htzq", "0"},
    {"华西证券", "hxzq", "0"},    {"江海证券", "jhzq", "0"}, {"金元证券", "jyzq", "1"},
    {"民生证券", "mszq", "0"},    {"南京证券", "njzq", "0"}, {"平安证券", "pazq", "0"},
    {"齐鲁证券", "qlzq", "0"},    {"申银万国", "sywg", "0"}, {"山西证券", "sxzq", "1"},
    {"太平洋证券", "tpyzq", "0"}, {"万联证券", "wlzq", "0"}, {"西部证券", "xbzq", "0"},
    {"兴业证券", "xyzq", "0"},    {"招商证券", "zszq", "0"}, {"中信证券", "zxzq", "0"},
};

const char* const kAreas[] = {"上海", "深圳", "北京"};
// The first index matches kAreas, so 福田 and 南山 belong to 深圳. BuildCatalogue has the sizes 3 and 2
// written into its loops, so a longer table needs those changed too.
const char* const kBranchPlaces[][2] = {{"浦东", "陆家嘴"}, {"福田", "南山"}, {"朝阳", "海淀"}};

std::vector<SimBroker> BuildCatalogue() {
  std::vector<SimBroker> out;
  int n = 0;
  for (const BrokerSeed& seed : kSeeds) {
    SimBroker broker{seed.name, seed.initials, seed.flag, std::to_string(1001 + n), {}, {}};
    if (broker.flag != "1") {
      for (int a = 0; a < 3; ++a) {
        broker.areas.push_back(kAreas[a]);
        for (int b = 0; b < 2; ++b) {
          // Broker id, area digit, branch digit: 长江证券 is row 2 with id 1003, so its 深圳 (a = 1) 南山
          // (b = 1) branch gets 100311. More than ten places in an area would run into the next
          // area's numbers.
          const std::string wtid = std::to_string((1001 + n) * 100 + a * 10 + b);
          broker.branches.push_back(
              {wtid, broker.name + kAreas[a] + kBranchPlaces[a][b] + "营业部", kAreas[a]});
        }
      }
    }
    out.push_back(std::move(broker));
    ++n;
  }
  return out;
}

// A field other than "name" searches by id. The first match wins, and the pointer leads into the
// static catalogue, so it stays valid; null means unknown.
const SimBroker* FindBroker(const std::string& field, const std::string& value) {
  for (const SimBroker& broker : SimBrokerCatalogue())
    if ((field == "name" ? broker.name : broker.id) == value) return &broker;
  return nullptr;
}

// A null branch gives the item for a whole broker: the name ends in 总部, wtid and area are left out
// and getzb is added. The ids go in unescaped because the catalogue makes them from digits.
std::string TradeBrokerItem(const SimBroker& broker, const SimBrokerBranch* branch) {
  std::string item = "<item yybname=\"" + MarkupEscaped(branch ? branch->name : broker.name + "总部") +
                     "\" accounttype=\"0\" qsid=\"" + broker.id + "\"";
  if (branch) item += " wtid=\"" + branch->wtid + "\" area=\"" + MarkupEscaped(branch->area) + "\"";
  item += " qsname=\"" + MarkupEscaped(broker.name) + "\" dtkltype=\"0\"";
  if (!branch) item += " getzb=\"1\"";
  return item + " zztype=\"0\"/>";
}

// The flag changes the declaration and nothing else: both forms go through the same encoder call.
// If encoding fails, the reply still goes out, with empty data.
SimTradeReply TradeBrokerXml(const std::string& body, bool declareGb2312) {
  const std::string document = (declareGb2312 ? "<?xml version=\"1.0\" encoding=\"GB2312\"?>" : "") +
                               std::string("<wlh_query_yyb>") + body + "</wlh_query_yyb>";
  return SimTradeReply{kAnswerKindXml, VZEncodeXmlAnswer(document, true).value_or(std::string())};
}

std::string Ret(int code, const std::string& msg) {
  return code == 0 ? "<ret code=\"0\"/>"
                   : "<ret code=\"" + std::to_string(code) + "\" msg=\"" + MarkupEscaped(msg) + "\"/>";
}

std::vector<SimTradeReply> AnswerBrokers(SimTradeAsk& ask) {
  const std::vector<SimBroker>& all = SimBrokerCatalogue();
  ask.record = "trade broker-list rows=" + std::to_string(all.size());
  CVZTableFileBuilder b(1, 0);
  b.AddHeadInt(kDataIdTotalRows, static_cast<int32_t>(all.size()));
  b.AddHeadInt(kDataIdStartRow, 0);
  const int name = b.AddField(kFieldTypeText | kDataIdBrokerName, 32);
  const int initials = b.AddField(kFieldTypeText | kDataIdBrokerInitials, 16);
  const int flag = b.AddField(kFieldTypeText | kDataIdBrokerFlag, 4);
  const int id = b.AddField(kFieldTypeText | kDataIdBrokerId, 8);
  b.SetRecordCount(static_cast<uint32_t>(all.size()));
  for (const SimBroker& broker : all) {
    b.AddTextCell(name, U16(broker.name), kWhitePageBlack);
    b.AddTextCell(initials, U16(broker.initials), kWhitePageBlack);
    b.AddTextCell(flag, U16(broker.flag), kWhitePageBlack);
    b.AddTextCell(id, U16(broker.id), kWhitePageBlack);
  }
  const std::vector<uint8_t> file = b.Build();
  return {SimTradeReply{kAnswerKindFile, std::string(file.begin(), file.end())}};
}

std::vector<SimTradeReply> AnswerAreas(SimTradeAsk& ask) {
  const std::string qsName = ask.Value("qs_name");
  const SimBroker* broker = FindBroker("name", qsName);
  ask.record = "trade broker-areas qs_name=" + qsName;
  // An unknown broker and one with flag "1" look alike here: both get a table with zero rows, not
  // an error.
  const std::vector<std::string> areas = broker ? broker->areas : std::vector<std::string>();
  CVZTableFileBuilder b(1, 0);
  b.AddHeadInt(kDataIdTotalRows, static_cast<int32_t>(areas.size()));
  b.AddHeadInt(kDataIdStartRow, 0);
  const int area = b.AddField(kFieldTypeText | kDataIdBrokerArea, 16);
  b.SetRecordCount(static_cast<uint32_t>(areas.size()));
  for (const std::string& a : areas) b.AddTextCell(area, U16(a), kWhitePageBlack);
  const std::vector<uint8_t> file = b.Build();
  return {SimTradeReply{kAnswerKindFile, std::string(file.begin(), file.end())}};
}

std::vector<SimTradeReply> AnswerBranches(SimTradeAsk& ask) {
  const std::string qsName = ask.Value("qs_name");
  const std::string area = ask.Value("area_name");
  ask.record = "trade broker-branches qs_name=" + qsName + " area_name=" + area;
  const SimBroker* broker = FindBroker("name", qsName);
  if (!broker) return {TradeBrokerXml(Ret(7, "没有找到该券商"), false)};
  std::string body;
  bool any = false;
  for (const SimBrokerBranch& branch : broker->branches) {
    if (branch.area != area) continue;
    body += TradeBrokerItem(*broker, &branch);
    any = true;
  }
  if (!any) return {TradeBrokerXml(Ret(7, "该地区没有营业部"), false)};
  // The next broker's first branch stands in the answer too, as the branch service sends its neighbours.
  const std::vector<SimBroker>& all = SimBrokerCatalogue();
  const size_t at = static_cast<size_t>(broker - all.data());
  // Brokers without branches are passed over: for 东方证券 (row 3) the search skips 东海证券 and adds
  // branch 100600 of 东吴证券 (row 5). The last broker gets no neighbour.
  for (size_t next = at + 1; next < all.size(); ++next)
    if (!all[next].branches.empty()) {
      body += TradeBrokerItem(all[next], &all[next].branches.front());
      break;
    }
  return {TradeBrokerXml(body + Ret(0, std::string()), at % 2 == 1)};
}

std::vector<SimTradeReply> AnswerLookup(SimTradeAsk& ask) {
  const std::string list = ask.Value("yyblist");
  ask.record = "trade branch-lookup2019 yyblist=" + list;
  std::string body;
  // The first record with an unknown broker or branch returns the error and drops the items
  // gathered so far. A list without usable records yields code 0 and no items.
  for (const auto& [wtid, qsid] : SimBranchListRecords(list)) {
    const SimBroker* broker = FindBroker("id", qsid);
    if (!broker) return {TradeBrokerXml(Ret(7, "没有找到该券商"), false)};
    const SimBrokerBranch* branch = nullptr;
    for (const SimBrokerBranch& b : broker->branches)
      if (b.wtid == wtid) branch = &b;
    if (!wtid.empty() && !branch) return {TradeBrokerXml(Ret(7, "没有找到该营业部"), false)};
    body += TradeBrokerItem(*broker, branch);
  }
  return {TradeBrokerXml(body + Ret(0, std::string()), true)};
}

std::vector<SimTradeReply> AnswerUpload(SimTradeAsk& ask) {
  const std::string list = ask.Value("yyblist");
  ask.record = "trade branch-upload yyblist=" + list;
  std::vector<std::string> names;
  for (const auto& [wtid, qsid] : SimBranchListRecords(list)) {
    const std::string name = SimBrokerBranchName(wtid, qsid);
    if (!name.empty()) names.push_back(name);
  }
  // Replaces the earlier list, so an empty upload clears it. Unlike in AnswerLookup, unknown
  // records were left out above without an error, and the answer still carries code 0.
  ask.ledger.savedBranches = names;
  const std::string document = "<wlh_updateall_qhlwt>" + Ret(0, std::string()) + "</wlh_updateall_qhlwt>";
  return {SimTradeReply{kAnswerKindXml, VZEncodeXmlAnswer(document, true).value_or(std::string())}};
}

std::vector<SimTradeReply> AnswerSettings(SimTradeAsk& ask) {
  ask.record = "trade broker-settings";
  return {SimTradeText(std::string(), std::nullopt)};
}

}  // namespace

const std::vector<SimBroker>& SimBrokerCatalogue() {
  // Const once built: FindBroker's pointers and the row arithmetic in AnswerBranches depend on the
  // vector staying unchanged.
  static const std::vector<SimBroker> catalogue = BuildCatalogue();
  return catalogue;
}

std::string SimBrokerBranchName(const std::string& wtid, const std::string& qsid) {
  const SimBroker* broker = FindBroker("id", qsid);
  if (!broker) return std::string();
  if (wtid.empty()) return broker->name + "总部";
  for (const SimBrokerBranch& branch : broker->branches)
    if (branch.wtid == wtid) return branch.name;
  return std::string();
}

std::vector<std::pair<std::string, std::string>> SimBranchListRecords(const std::string& list) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t at = 0;
  // "100100#1001#!##1004#!#" splits into "100100#1001" and "#1004", giving (100100, 1001) and an
  // empty wtid with 1004, the whole broker. A record without '#' is skipped.
  while (at < list.size()) {
    size_t end = list.find("#!#", at);
    if (end == std::string::npos) end = list.size();
    const std::string record = list.substr(at, end - at);
    const size_t hash = record.find('#');
    if (hash != std::string::npos) out.emplace_back(record.substr(0, hash), record.substr(hash + 1));
    // Steps over the three characters of the separator. After a last record without one, this
    // lands past the end and stops the loop.
    at = end + 3;
  }
  return out;
}

// The false lets these requests run without a trading session; with true, SimAnswerTradeText would
// answer them with the session-lost text until one is open.
void AddSimTradeBrokerBusinesses(SimTradeDispatcher& table) {
  table.Add(kRequestIdBrokerList, false, AnswerBrokers);
  table.Add(kRequestIdBrokerAreas, false, AnswerAreas);
  table.Add(kRequestIdBranchList, false, AnswerBranches);
  table.Add(kRequestIdBranchById, false, AnswerLookup);
  table.Add(kRequestIdBranchUpload, false, AnswerUpload);
  table.Add(kRequestIdBrokerSettings, false, AnswerSettings);
}

}  // namespace vzsim
