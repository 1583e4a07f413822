// App-internal links of web pages: "http://vztolva/<action>[/<params>]" turned into an action number and
// a parameter table. Only parses; acting on the action is the web-page manager's job.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/vz_base.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"

// The pseudo-host prefix every app-internal link starts with.
inline constexpr char kVZTolvaUrlPrefix[] = "http://vztolva/";
// Statistics and cookie links of web pages ("client.html?action=idcount^...", "...=Clientcount").
inline constexpr char kVZClientActionMarker[] = "client.html?action=";

// Action numbers of app-internal links.
enum VZUrlActionType : int32_t {
  VZ_URL_ACTION_NONE = 0,
  VZ_URL_ACTION_CHANGE_USER = 1,                    // "changeUser"
  VZ_URL_ACTION_REFRESH_PASSPORT = 2,               // "refresh_passport"
  VZ_URL_ACTION_DOCOOKIE = 3,                       // "docookie"
  VZ_URL_ACTION_CLOSE_WINDOW = 4,                   // "close_window"
  VZ_URL_ACTION_CLOSE_WINDOW_REFRESH_PASSPORT = 5,  // "close_window_refresh_passport"
};

class CVZUrlRule : public CVZClassType {
 public:
  static constexpr int kClassType = 170;
  static constexpr int kParamBuckets = 4;

  CVZUrlRule();
  ~CVZUrlRule() override;
  CVZUrlRule(const CVZUrlRule&) = delete;
  CVZUrlRule& operator=(const CVZUrlRule&) = delete;

  int GetClassType() override { return kClassType; }

  // A new rule for an app-internal link (the caller deletes it), or null when text is not one or nothing
  // follows the prefix.
  static CVZUrlRule* CreateUrlRuleObj(const CVZString16& text);
  // Nonzero when text is not empty, prefix is given and text starts with it.
  static int IsTolvaAppUrl(const CVZString16& text, const char* prefix);
  // The action number of an action part (an action name, optionally followed by "?" and ignored text).
  static int GetActionType(const CVZString16& action);
  // Empties table (deleting its values), then fills it from the "&"-separated "name=value" items of the
  // text after the first "?" (the whole text without one); items with an empty name or value are dropped.
  // The number of items kept; 0 without a table.
  static int SetParams(const CVZString16& params, CVZHashTable<CVZString16>* table);

  int GetActionType() const { return m_nActionType; }
  int GetProtocalType() const { return m_nProtocalType; }
  // Value of a parameter, null when absent.
  const CVZString16* GetParam(const char* name) const;
  const CVZHashTable<CVZString16>& GetParams() const { return *m_pParams; }

 private:
  int32_t m_nProtocalType = 0;
  int32_t m_nActionType = 0;
  std::unique_ptr<CVZHashTable<CVZString16>> m_pParams;
};

// 1 when text starts with name and either ends there or goes on with "?", else 0.
int IsCompareActionType(const CVZString16& text, const char* name);
