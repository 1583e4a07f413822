// What differs between builds of the app: the build customisation record read from "dingzhi.dat" (with
// what the client tells the servers about itself, printed as the client identity text) and the function
// switches of "function.dat". The frame's members that read these files live in app_customisation.cpp.
#pragma once

#include <QString>

#include "kit/vz_string.h"

class CVZString8;

// Bundle files read at start-up (document folder first, then the bundle).
inline constexpr const char* kVZDingzhiFile = "dingzhi.dat";
inline constexpr const char* kVZFunctionFile = "function.dat";
inline constexpr const char* kVZSvnVerFile = "svnver.dat";
// The advertisement switch kept in the platform's documents folder, and its two entries.
inline constexpr const char* kVZAdInfoFile = "adInfo.plist";
inline constexpr const char* kVZAdSwitchKey = "adSwitch";
inline constexpr const char* kVZAdDateKey = "adDate";
// The URL-table key of the advertisement-switch service, and how long the start-up may wait for it.
inline constexpr const char* kVZAdSwitchUrlKey = "MainPageAdSwitch";
constexpr int kVZAdSwitchTimeOutMs = 5000;

// Server links whose address the record keeps (quote, trading, search, proxy, usage upload).
constexpr int kVZDingzhiLinkCount = 5;

// The build customisation record, owned by the frame. Every text is empty after construction.
class DINGZHIINFOR {
 public:
  DINGZHIINFOR() = default;
  DINGZHIINFOR(const DINGZHIINFOR&) = delete;
  DINGZHIINFOR& operator=(const DINGZHIINFOR&) = delete;

  // The client identity text: "for=<edition>\r\nappVersion=<version>\r\n<client text>\r\n<links>", the
  // links being the label and address of each link connected at least once, joined by CR LF. 8-bit, the
  // way the kit narrows texts.
  void GetString8(CVZString8& out) const;

  // The link's address ("host:port") and label; nothing for a link outside 0 to 4.
  void SetLinkAddress(int link, const CVZString16& address, const CVZString16& label);

  CVZString16* GetDeviceInfo() { return &m_strDeviceInfo; }
  CVZString16* GetProgId() { return &m_strProgId; }
  CVZString16* GetCurAddr() { return &m_strCurAddr; }
  CVZString16* GetLastRequest() { return &m_strLastRequest; }

  // "for=" value.
  CVZString16 m_strEdition;
  // The bundle's version when the app runs as itself, else "bundleVersion=".
  CVZString16 m_strAppVersion;
  // The whole "dingzhi.dat" text at first; then the client description of each session opening.
  CVZString16 m_strClientText;
  CVZString16 m_strCurAddr;
  CVZString16 m_strLastRequest;
  CVZString16 m_strDeviceInfo;
  // "progid=" value.
  CVZString16 m_strProgId;
  // "qsid=" value: the broker id.
  CVZString16 m_strQsId;
  CVZString16 m_strLinkAddr[kVZDingzhiLinkCount];
  CVZString16 m_strLinkLabel[kVZDingzhiLinkCount];
};

// The function switches: created by the entry object and held in g_pFunctionList.
class FunctionList {
 public:
  FunctionList() { Init(); }
  // Push on, no dynamic-password text.
  void Init();

  // "DynamicPWD=" value (appended).
  CVZString16 m_strDynamicPWD;
  // "Push=": 1 when push messages are used.
  int m_nPush = 1;
};

// The value after key (with its "=") up to the next CR LF in a UTF-16 file of the document folder or the
// bundle, the byte-order mark included in the text searched; 1 when found and not empty. Shared by the
// three readers of the bundle's key=value files.
int VZReadBundleKeyValue(const char* file, const char16_t* key, CVZString16& value);

// The build's default stock code: what feature pages open with before any stock has been viewed. It is
// the "defaultStockCode=" value of "dingzhi.dat"; "600000" when the record has none (or a value that is not a
// code of letters and digits), the stock the quote components fall back on as well.
inline constexpr const char16_t* kVZDefaultStockCodeKey = u"defaultStockCode=";
inline constexpr const char* kVZFallbackDefaultStockCode = "600000";
QString VZConfiguredDefaultStockCode();
