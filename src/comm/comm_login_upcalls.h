// What the session opening, the session reply and the trading-login acceptance ask of the app frame, the
// device information, the facade and the UI framework above them, as one interface the app frame installs
// at start-up. Without an installed implementation every call does nothing and answers 0 or an empty text,
// as the facade does without a frame.
#pragma once

#include <atomic>
#include <map>
#include <string>

class CVZString8;
class CVZString16;

// A dictionary of texts, as page parameters and dictionary public values carry them.
using VZTextDictionary = std::map<std::string, std::u16string>;

class IVZCommLoginUpcalls {
 public:
  virtual ~IVZCommLoginUpcalls() = default;

  // Device information: 1 on a direct net connection, 0 on the HTTP gateway path or without the object.
  virtual int IsNet() = 0;
  // The device id (empty when there is none) and the shared device identifier.
  virtual void GetUdid(CVZString16& out) = 0;
  virtual void GetOUDID(CVZString16& out) = 0;

  // App frame. The client ability and function-support texts: 0 without a frame.
  virtual int GetClientAbility(CVZString8& out) = 0;
  virtual int GetClientFunSupport(CVZString8& out) = 0;
  // "svnver=" of "svnver.dat"; empty when absent.
  virtual void LoadSVNVer(CVZString16& out) = 0;
  // The build-customisation record: 0 without a record. The client text is written by the session-open
  // request builder.
  virtual int GetDingzhiBundleVersion(CVZString16& out) = 0;
  virtual int GetDingzhiDeviceInfo(CVZString16& out) = 0;
  virtual void SetDingzhiClientText(const CVZString16& text) = 0;
  // Loads the URL in a hidden web view to log the user in to the news site; reload non-zero reloads the
  // current web page afterwards. The URL carries the password digest: it must not be logged.
  virtual void RequestNewsLoginUrl(const CVZString8& url, int reload) = 0;

  // Facade, middle layer: usage statistics on or off, and the two trading requests after a login.
  virtual void SetOnOff(int on) = 0;
  virtual void DisableCBAS() = 0;
  virtual void reqDynSID() = 0;
  virtual void reqWTCL() = 0;

  // Facade, UI.
  virtual void GogoPageWithId(int pageId) = 0;
  virtual void GogoPageWithIdAndParams(int pageId, const VZTextDictionary& params) = 0;
  virtual void RefreshCurPage() = 0;
  virtual void RefreshIndexCurPage() = 0;
  virtual void ShowTip(const CVZString16& text) = 0;
  virtual void requestBrokerData() = 0;
  virtual void getLocalSynPCSelfTitlesData() = 0;

  // The UI framework's public-value board. A text value: 1 and the text; a dictionary value: 1 and its
  // entries; 0 when the key holds nothing (or a value of the other form).
  virtual int GetPublicValue(const char* key, CVZString16& out) = 0;
  virtual int GetPublicDictionary(const char* key, VZTextDictionary& out) = 0;
  virtual void SetPublicValue(const char* key, const CVZString16& value) = 0;
  virtual void RemovePublicValue(const char* key) = 0;

  // UI framework: the selected tab, the login dialog, a pop-up built from a nib, and the dates kept in the
  // UI kit's document-folder property lists (seconds since 1970; 0 when none is stored).
  virtual int GetCurSelectedTabIndex() = 0;
  virtual void ShowLoginDlg() = 0;
  virtual void OpenDlgWithXib(const char* nib, int animate) = 0;
  virtual int ReadPlistDate(const char* file, const char* key, double& seconds) = 0;
  virtual void WritePlistDate(const char* file, const char* key, double seconds) = 0;

  // A platform notification, with a text object or none.
  virtual void PostNotification(const char* name, const CVZString16* object) = 0;
};

namespace vzcommloginupcalls_detail {

class CNoLoginUpcalls final : public IVZCommLoginUpcalls {
 public:
  int IsNet() override { return 0; }
  void GetUdid(CVZString16&) override {}
  void GetOUDID(CVZString16&) override {}
  int GetClientAbility(CVZString8&) override { return 0; }
  int GetClientFunSupport(CVZString8&) override { return 0; }
  void LoadSVNVer(CVZString16&) override {}
  int GetDingzhiBundleVersion(CVZString16&) override { return 0; }
  int GetDingzhiDeviceInfo(CVZString16&) override { return 0; }
  void SetDingzhiClientText(const CVZString16&) override {}
  void RequestNewsLoginUrl(const CVZString8&, int) override {}
  void SetOnOff(int) override {}
  void DisableCBAS() override {}
  void reqDynSID() override {}
  void reqWTCL() override {}
  void GogoPageWithId(int) override {}
  void GogoPageWithIdAndParams(int, const VZTextDictionary&) override {}
  void RefreshCurPage() override {}
  void RefreshIndexCurPage() override {}
  void ShowTip(const CVZString16&) override {}
  void requestBrokerData() override {}
  void getLocalSynPCSelfTitlesData() override {}
  int GetPublicValue(const char*, CVZString16&) override { return 0; }
  int GetPublicDictionary(const char*, VZTextDictionary&) override { return 0; }
  void SetPublicValue(const char*, const CVZString16&) override {}
  void RemovePublicValue(const char*) override {}
  int GetCurSelectedTabIndex() override { return 0; }
  void ShowLoginDlg() override {}
  void OpenDlgWithXib(const char*, int) override {}
  int ReadPlistDate(const char*, const char*, double&) override { return 0; }
  void WritePlistDate(const char*, const char*, double) override {}
  void PostNotification(const char*, const CVZString16*) override {}
};

inline CNoLoginUpcalls g_noLoginUpcalls;
inline std::atomic<IVZCommLoginUpcalls*> g_pLoginUpcalls{nullptr};

}  // namespace vzcommloginupcalls_detail

// Installs an implementation the caller keeps alive (null removes it); returns the one installed before.
inline IVZCommLoginUpcalls* VZSetCommLoginUpcalls(IVZCommLoginUpcalls* upcalls) {
  return vzcommloginupcalls_detail::g_pLoginUpcalls.exchange(upcalls);
}

// The installed implementation, or one that does nothing; never null.
inline IVZCommLoginUpcalls* VZGetCommLoginUpcalls() {
  IVZCommLoginUpcalls* p = vzcommloginupcalls_detail::g_pLoginUpcalls.load();
  return p ? p : &vzcommloginupcalls_detail::g_noLoginUpcalls;
}
