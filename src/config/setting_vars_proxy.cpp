/*
 * Forwards static calls to the one registered manager, held as an atomic pointer, and converts
 * stock codes between QString and CVZString16 on the way. The pointer is only borrowed: the atomic
 * protects the pointer value, not the manager's lifetime, so no call may still be running when the
 * manager is deleted.
 */
#include "config/setting_vars_proxy.h"

#include <atomic>

#include "config/setting_variables.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"

namespace {
std::atomic<CSettingVariablesMgr*> g_pSettingVariablesMgr{nullptr};
}  // namespace

void VZSetSettingVariablesMgr(CSettingVariablesMgr* manager) {
  g_pSettingVariablesMgr.store(manager);
}

CSettingVariablesMgr* VZGetSettingVariablesMgr() {
  return g_pSettingVariablesMgr.load();
}

void QX_Setting_Vars_Proxy::SetVariableValue(const char* name, int value, const char* segment) {
  // The pointer is loaded once into a local, so the null test and the call use the same value even
  // if the registration changes in between.
  if (CSettingVariablesMgr* mgr = VZGetSettingVariablesMgr()) mgr->SetVariableValue(name, value, segment);
}

void QX_Setting_Vars_Proxy::SetVariableValue(const char* name, const char* value, const char* segment) {
  if (CSettingVariablesMgr* mgr = VZGetSettingVariablesMgr()) mgr->SetVariableValue(name, value, segment);
}

int QX_Setting_Vars_Proxy::GetVariableValue(const char* name, int& value, const char* segment) {
  CSettingVariablesMgr* mgr = VZGetSettingVariablesMgr();
  return mgr ? mgr->GetVariableValue(name, value, segment) : 0;
}

int QX_Setting_Vars_Proxy::GetVariableValue(const char* name, CVZString8& value, const char* segment) {
  CSettingVariablesMgr* mgr = VZGetSettingVariablesMgr();
  return mgr ? mgr->GetVariableValue(name, value, segment) : 0;
}

void QX_Setting_Vars_Proxy::SetStockCode(const QString& code) {
  CSettingVariablesMgr* mgr = VZGetSettingVariablesMgr();
  // Only a null QString stops here; an empty but non-null one is passed on.
  if (!mgr || code.isNull()) return;
  CVZString16 text;
  CopyNSStringToVZString(code, text);
  mgr->SetStockCode(text);
}

QString QX_Setting_Vars_Proxy::GetStockCode() {
  CSettingVariablesMgr* mgr = VZGetSettingVariablesMgr();
  if (!mgr) return QString();
  CVZString16 code;
  mgr->GetStockCode(code);
  return CopyVZStringToNsString(&code);
}
