/*
 * Turns the text of an app-internal link into an action number and a parameter table.
 * CreateUrlRuleObj checks the prefix, splits the rest at slashes, looks the first part up among
 * the action names and reads the second as "name=value" items; later parts are ignored. The rule
 * owns the table and destroys its values with itself, so a pointer from GetParam must not outlive
 * the rule.
 */
#include "services/url_rule.h"

namespace {

constexpr unsigned short kSlash = '/';
constexpr unsigned short kQuestion = '?';
constexpr int kNoPartLimit = 0x7fffffff;
constexpr char16_t kItemSeparator[] = u"&";
constexpr char16_t kValueSeparator[] = u"=";

struct ActionName {
  const char* name;
  int type;
};

// Compared in this order; a name matches only a whole action part, so the longer names need no care.
constexpr ActionName kActions[] = {
    {"changeUser", VZ_URL_ACTION_CHANGE_USER},
    {"refresh_passport", VZ_URL_ACTION_REFRESH_PASSPORT},
    {"docookie", VZ_URL_ACTION_DOCOOKIE},
    {"close_window", VZ_URL_ACTION_CLOSE_WINDOW},
    {"close_window_refresh_passport", VZ_URL_ACTION_CLOSE_WINDOW_REFRESH_PASSPORT},
};

}  // namespace

CVZUrlRule::CVZUrlRule() : m_pParams(std::make_unique<CVZHashTable<CVZString16>>(kParamBuckets)) {}

CVZUrlRule::~CVZUrlRule() {
  m_pParams->RemoveAllAndDestroyElem();
}

int CVZUrlRule::IsTolvaAppUrl(const CVZString16& text, const char* prefix) {
  if (text.GetLength() < 1 || !prefix) return 0;
  const int n = VZStrlen(prefix);
  if (text.GetLength() < n) return 0;
  for (int i = 0; i < n; ++i) {
    if (text.GetAt(i) != static_cast<unsigned char>(prefix[i])) return 0;
  }
  return 1;
}

// "docookie?x" matches "docookie" because the unit after its eight characters is "?"; "docookies"
// does not, since "s" stands there.
int IsCompareActionType(const CVZString16& text, const char* name) {
  if (!name) return 0;
  const int n = VZStrlen(name);
  const int len = text.GetLength();
  if (n < 1 || len < n) return 0;
  for (int i = 0; i < n; ++i) {
    if (text.GetAt(i) != static_cast<unsigned char>(name[i])) return 0;
  }
  return (len == n || text.GetAt(n) == kQuestion) ? 1 : 0;
}

int CVZUrlRule::GetActionType(const CVZString16& action) {
  for (const ActionName& a : kActions) {
    if (IsCompareActionType(action, a.name)) return a.type;
  }
  return VZ_URL_ACTION_NONE;
}

int CVZUrlRule::SetParams(const CVZString16& params, CVZHashTable<CVZString16>* table) {
  if (!table) return 0;
  // Emptied before anything is parsed, so a text without parameters leaves an empty table rather
  // than the values of an earlier call.
  table->RemoveAllAndDestroyElem();
  const int q = params.Find(&kQuestion, 1);
  std::unique_ptr<CVZString16> query;
  if (q >= 0) {
    query.reset(params.SubString(q + 1));
    if (!query) return 0;  // "?" was the last character: nothing to read
  }
  const CVZString16& items = query ? *query : params;
  return items.GetKeyMap(*table, VZU16(kItemSeparator), VZU16(kValueSeparator));
}

CVZUrlRule* CVZUrlRule::CreateUrlRuleObj(const CVZString16& text) {
  if (!IsTolvaAppUrl(text, kVZTolvaUrlPrefix)) return nullptr;
  const int prefixLength = VZStrlen(kVZTolvaUrlPrefix);
  if (text.GetLength() <= prefixLength) return nullptr;
  std::unique_ptr<CVZString16> rest(text.SubString(prefixLength));
  if (!rest) return nullptr;

  auto* rule = new CVZUrlRule();
  rule->m_nProtocalType = 1;
  CVZArrayPtr<CVZString16> parts;
  // Empty parts are skipped by the split, so "//" counts as one separator.
  rest->SplitString(parts, &kSlash, 1, kNoPartLimit);
  // For "docookie/a=1&b=2" after the prefix, the parts are "docookie" and "a=1&b=2". An unknown
  // action still yields a rule, with VZ_URL_ACTION_NONE, so a caller must test the number as well
  // as the pointer.
  if (parts.GetSize() > 0) rule->m_nActionType = GetActionType(*parts.GetAt(0));
  if (parts.GetSize() > 1) SetParams(*parts.GetAt(1), rule->m_pParams.get());
  parts.DestroyAll();
  return rule;
}

const CVZString16* CVZUrlRule::GetParam(const char* name) const {
  if (!name) return nullptr;
  CVZString16 key;
  key.Append(name);
  return m_pParams->FindObj(key.Ptr());
}
