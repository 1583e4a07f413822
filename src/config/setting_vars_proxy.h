// QX_Setting_Vars_Proxy: how pages and the middle layer reach the setting variables without holding the
// manager. The app frame registers its CSettingVariablesMgr; until then every call does nothing and the
// getters answer "not found".
#pragma once

#include <QString>

class CSettingVariablesMgr;
class CVZString8;

// The segment the app's own flags and counters live in.
inline constexpr const char* kVZDefaultSegment = "default";

// Registers the manager (borrowed; the app frame unregisters it with null before deleting it).
void VZSetSettingVariablesMgr(CSettingVariablesMgr* manager);
CSettingVariablesMgr* VZGetSettingVariablesMgr();

class QX_Setting_Vars_Proxy {
 public:
  static void SetVariableValue(const char* name, int value, const char* segment);
  static void SetVariableValue(const char* name, const char* value, const char* segment);
  // 1 and the value when the variable exists; 0 with value untouched otherwise or without a manager.
  static int GetVariableValue(const char* name, int& value, const char* segment);
  static int GetVariableValue(const char* name, CVZString8& value, const char* segment);
  // A null code changes nothing.
  static void SetStockCode(const QString& code);
  // The current stock code; a null QString when none is set or without a manager.
  static QString GetStockCode();
};
