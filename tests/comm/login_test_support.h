// Shared pieces of the login tests: recording implementations of the upcalls the session opening, the
// session reply and the trading-login acceptance make, an in-memory record store, and text helpers.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "comm/comm_login_upcalls.h"
#include "comm/comm_upcalls.h"
#include "comm/trade_relogin_upcalls.h"
#include "config/config_upcalls.h"
#include "kit/vz_string.h"

namespace vztest {

inline std::string Utf8(const CVZString16& text) {
  std::string out;
  for (int i = 0; i < text.GetLength(); ++i) {
    const unsigned short u = text.GetAt(i);
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

inline std::string Utf8(const std::u16string& text) {
  return Utf8(
      CVZString16(reinterpret_cast<const unsigned short*>(text.data()), static_cast<int>(text.size())));
}

inline CVZString16 S16(const std::u16string& text) {
  return CVZString16(reinterpret_cast<const unsigned short*>(text.data()), static_cast<int>(text.size()));
}

inline std::u16string U16(const CVZString16& text) {
  std::u16string out;
  for (int i = 0; i < text.GetLength(); ++i) out.push_back(static_cast<char16_t>(text.GetAt(i)));
  return out;
}

// Records every upcall as one line ("goto 2605", "notify wtLoginSucc", "WtLogin b|t|a|p|x|-", ...) and
// answers from fields the test sets.
class RecordingLoginUpcalls : public IVZCommLoginUpcalls, public IVZTradeReloginUpcalls {
 public:
  RecordingLoginUpcalls() {
    m_pOldLogin = VZSetCommLoginUpcalls(this);
    m_pOldTrade = VZSetTradeReloginUpcalls(this);
  }
  ~RecordingLoginUpcalls() override {
    VZSetCommLoginUpcalls(m_pOldLogin);
    VZSetTradeReloginUpcalls(m_pOldTrade);
  }

  int IsNet() override { return isNet; }
  void GetUdid(CVZString16& out) override { out = S16(udid); }
  void GetOUDID(CVZString16& out) override { out = S16(oudid); }
  int GetClientAbility(CVZString8& out) override {
    out = "7|0|1";
    return hasFrame;
  }
  int GetClientFunSupport(CVZString8& out) override {
    out = "01";
    return hasFrame;
  }
  void LoadSVNVer(CVZString16& out) override { out = S16(svnver); }
  int GetDingzhiBundleVersion(CVZString16& out) override {
    out = S16(bundleVersion);
    return hasFrame;
  }
  int GetDingzhiDeviceInfo(CVZString16& out) override {
    out = S16(deviceInfo);
    return hasFrame;
  }
  void SetDingzhiClientText(const CVZString16& text) override { clientText = Utf8(text); }
  void RequestNewsLoginUrl(const CVZString8& url, int reload) override {
    Add("newsLogin " + std::string(url.Ptr()) + " " + std::to_string(reload));
  }
  void SetOnOff(int on) override { Add("onoff " + std::to_string(on)); }
  void DisableCBAS() override { Add("disableCBAS"); }
  void reqDynSID() override { Add("dynsid"); }
  void reqWTCL() override { Add("wtcl"); }
  void GogoPageWithId(int pageId) override { Add("goto " + std::to_string(pageId)); }
  void GogoPageWithIdAndParams(int pageId, const VZTextDictionary& params) override {
    std::string line = "goto " + std::to_string(pageId);
    for (const auto& [key, value] : params) line += " " + key + "=" + Utf8(value);
    Add(line);
  }
  void RefreshCurPage() override { Add("refreshPage"); }
  void RefreshIndexCurPage() override { Add("refreshIndex"); }
  void ShowTip(const CVZString16& text) override { Add("tip " + Utf8(text)); }
  void requestBrokerData() override { Add("broker"); }
  void getLocalSynPCSelfTitlesData() override { Add("titles"); }
  int GetPublicValue(const char* key, CVZString16& out) override {
    auto found = publics.find(key);
    if (found == publics.end()) return 0;
    out = S16(found->second);
    return 1;
  }
  int GetPublicDictionary(const char* key, VZTextDictionary& out) override {
    auto found = dictionaries.find(key);
    if (found == dictionaries.end()) return 0;
    out = found->second;
    return 1;
  }
  void SetPublicValue(const char* key, const CVZString16& value) override { publics[key] = U16(value); }
  void RemovePublicValue(const char* key) override {
    publics.erase(key);
    dictionaries.erase(key);
  }
  int GetCurSelectedTabIndex() override { return tab; }
  void ShowLoginDlg() override { Add("loginDlg"); }
  void OpenDlgWithXib(const char* nib, int animate) override {
    Add("dialog " + std::string(nib) + " " + std::to_string(animate));
  }
  int ReadPlistDate(const char* file, const char* key, double& seconds) override {
    auto found = plistDates.find(std::string(file) + "/" + key);
    if (found == plistDates.end()) return 0;
    seconds = found->second;
    return 1;
  }
  void WritePlistDate(const char* file, const char* key, double seconds) override {
    plistDates[std::string(file) + "/" + key] = seconds;
  }
  void PostNotification(const char* name, const CVZString16* object) override {
    Add("notify " + std::string(name) + (object ? " " + Utf8(*object) : std::string()));
  }

  void WtLogin(const CVZString16& branch, const CVZString16& accountType, const CVZString16& account,
               const CVZString16& tradePassword, const CVZString16& txPassword,
               const CVZString16* dynamicPassword) override {
    Add("WtLogin " + Utf8(branch) + "|" + Utf8(accountType) + "|" + Utf8(account) + "|" +
        Utf8(tradePassword) + "|" + Utf8(txPassword) + "|" +
        (dynamicPassword ? Utf8(*dynamicPassword) : "-"));
  }
  void XyLogin(const CVZString16& branch, const CVZString16& accountType, const CVZString16& account,
               const CVZString16& tradePassword) override {
    Add("XyLogin " + Utf8(branch) + "|" + Utf8(accountType) + "|" + Utf8(account) + "|" +
        Utf8(tradePassword));
  }

  bool Has(const std::string& line) const {
    for (const std::string& e : events) {
      if (e == line) return true;
    }
    return false;
  }
  // Events whose first word is word.
  std::vector<std::string> Starting(const std::string& word) const {
    std::vector<std::string> found;
    for (const std::string& e : events) {
      if (e == word || e.rfind(word + " ", 0) == 0) found.push_back(e);
    }
    return found;
  }

  int isNet = 1;
  int hasFrame = 1;
  int tab = 0;
  std::u16string udid = u"udid-1";
  std::u16string oudid = u"oudid-1";
  std::u16string svnver;
  std::u16string bundleVersion = u"7";
  std::u16string deviceInfo = u"HDInfo=MAC:m,UDID:u,IP:i\r\n";
  std::string clientText;
  std::map<std::string, std::u16string> publics;
  std::map<std::string, VZTextDictionary> dictionaries;
  std::map<std::string, double> plistDates;
  std::vector<std::string> events;

 private:
  void Add(const std::string& line) { events.push_back(line); }

  IVZCommLoginUpcalls* m_pOldLogin = nullptr;
  IVZTradeReloginUpcalls* m_pOldTrade = nullptr;
};

// The app and UI upcalls of the communication layer: network up, in the foreground, a current page.
class LoginAppUpcalls : public IVZCommAppUpcalls, public IVZCommUiUpcalls {
 public:
  LoginAppUpcalls() {
    m_pOldApp = VZSetCommAppUpcalls(this);
    m_pOldUi = VZSetCommUiUpcalls(this);
  }
  ~LoginAppUpcalls() override {
    VZSetCommAppUpcalls(m_pOldApp);
    VZSetCommUiUpcalls(m_pOldUi);
  }
  int IsHasNetWork() override { return 1; }
  int IsForground() override { return 1; }
  int IsReachableViaWiFi() override { return 1; }
  int IsRequireRealtimeData(int) override { return 0; }
  int IsNeedShowStaticBar(int) override { return 0; }
  int GetUintOnce(const char*) override { return -1; }
  void SetUintOnce(const char*, int) override {}
  void ReSetActionTime() override {}
  void AddActionRecord(const char*, int) override {}
  void ShowTipAutoClose(const CVZString16&) override {}
  int GetCurPageId() override { return curPage; }
  void SetCurPageRequestWaitView(int show) override { waitViews.push_back(show); }
  int SetComptData(unsigned short instanceId, CVZStuffBaseStruct*, int) override {
    delivered.push_back(instanceId);
    return 1;
  }

  int curPage = 0;
  std::vector<int> waitViews;
  // Instance ids answers were handed to, in order.
  std::vector<int> delivered;

 private:
  IVZCommAppUpcalls* m_pOldApp = nullptr;
  IVZCommUiUpcalls* m_pOldUi = nullptr;
};

// The record store as a map, installed for the object's lifetime.
class MemoryRecordStore : public IVZRecordStore {
 public:
  MemoryRecordStore() { m_pOld = VZSetRecordStore(this); }
  ~MemoryRecordStore() override { VZSetRecordStore(m_pOld); }
  int GetRecordset(const CVZString16& key, CVZSmartBuffer& out) override {
    auto found = records.find(U16(key));
    if (found == records.end()) return 0;
    out.Empty();
    out.Append(found->second.data(), static_cast<int>(found->second.size()));
    return 1;
  }
  int SetRecordset(const CVZString16& key, const CVZSmartBuffer& data) override {
    records[U16(key)] = std::string(data.GetBuffer(), static_cast<size_t>(data.GetBufferLen()));
    return 1;
  }
  // A record holding UTF-16 text, as text.
  std::u16string Text(const std::u16string& key) const {
    auto found = records.find(key);
    if (found == records.end()) return std::u16string();
    std::u16string out(found->second.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i) {
      out[i] = static_cast<char16_t>(static_cast<unsigned char>(found->second[2 * i]) |
                                     (static_cast<unsigned char>(found->second[2 * i + 1]) << 8));
    }
    return out;
  }

  std::map<std::u16string, std::string> records;

 private:
  IVZRecordStore* m_pOld = nullptr;
};

}  // namespace vztest
