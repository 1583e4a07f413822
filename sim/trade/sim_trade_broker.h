// The broker choice's businesses: the brokers on offer (1019, a table of name, pinyin initials,
// direct-add flag and id), a broker's areas (1020), its branches in an area (2018, an XML answer in
// GB18030, every other broker's declaring "GB2312"), the branch service's lookup by list (2019: one
// "item" per "wtid#qsid#!#" record, a whole broker for an empty branch id) and upload (2017, which keeps
// the list: the login page's branch list then starts with those branches), and the settings page's text
// (1022). A broker id or area the catalogue does not know gets a "ret" with code 7 and its "msg".
#pragma once

#include <string>
#include <vector>

namespace vzsim {

class SimTradeDispatcher;

struct SimBrokerBranch {
  std::string wtid;
  std::string name;
  std::string area;
};

struct SimBroker {
  std::string name;
  std::string initials;
  // "1": added whole, without area and branch.
  std::string flag;
  std::string id;
  std::vector<std::string> areas;
  std::vector<SimBrokerBranch> branches;
};

// The catalogue, in list order.
const std::vector<SimBroker>& SimBrokerCatalogue();
// The branch name a "wtid#qsid" record stands for ("<broker>总部" for a whole broker); empty when unknown.
std::string SimBrokerBranchName(const std::string& wtid, const std::string& qsid);
// The records of a "wtid#qsid#!#…" list, as (wtid, qsid).
std::vector<std::pair<std::string, std::string>> SimBranchListRecords(const std::string& list);

void AddSimTradeBrokerBusinesses(SimTradeDispatcher& table);

}  // namespace vzsim
