// App events: the one dispatcher of lifecycle changes, posted messages and configuration changes, and the
// frame's small services that the handlers and the facade use.
#include <QString>
#include <QVariantMap>

#include "app/app_customisation.h"
#include "app/app_frame.h"
#include "app/app_globals.h"
#include "app/application_calls.h"
#include "app/entry.h"
#include "app/log_view.h"
#include "app/main_window.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_resolver.h"
#include "comm/comm_manager.h"
#include "comm/packet_head.h"
#include "config/config_objects.h"
#include "config/resource_files.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "kit/vz_timer.h"
#include "kit/vz_trace.h"
#include "services/action_manager.h"
#include "services/push_manager.h"
#include "services/sync_pc_self_titles.h"
#include "services/ui_services.h"
#include "services/web_manage.h"

namespace {

// Event types the frame handles.
constexpr VZEventType kEventAppState = 1;
constexpr VZEventType kEventDiagnostic = 3;
constexpr VZEventType kEventConfig = 10;
// Handled exactly like kEventConfig: both types go to HandleConfigEvent.
constexpr VZEventType kEventConfigAlt = 11;

// Application-state ids.
constexpr int kAppStateResigned = 2;
constexpr int kAppStateActive = 3;

// Posted-message ids.
enum PostedId : int {
  kPostedReconnect = 5,
  kPostedShowText = 7,
  kPostedAppInfo = 8,
  kPostedNetState = 9,
  kPostedLastRequest = 10,
  kPostedLogView = 11,
  kPostedDeletePassport = 12,
  kPostedOpenLog = 13,
  kPostedCloseLog = 14,
  kPostedStringTip = 16,
  kPostedNewsLogin = 17,
  kPostedNoNetwork = 23,
};

// Configuration-change ids.
constexpr int kConfigQuoteServer = 4;
constexpr int kConfigCarrier = 5;
constexpr int kConfigNetwork = 6;
constexpr int kConfigGoBack = 18;

// Parameter ids.
constexpr int kParamLinkOrText = 402;
constexpr int kParamUrl = 404;
constexpr int kParamConfigValue = 0;

// The log classes the debug menu switches together (bits 1, 2 and 4).
constexpr int kDebugLogBits = 7;
// An affair of class 0, which passes whenever the analyzer exists.
constexpr int kAnyAffair = 65535;

constexpr int kStringTipText = 31;
constexpr int kStringTipTitle = 32;

constexpr int kOpenURLDelayMs = 600;
// The tab whose web pages are not reloaded after a news login.
constexpr int kNewsTabIndex = 4;
constexpr int kResolveBufferCapacity = 128;

void ShowTitledTip(const QString& title, const QString& text) {
  CVZString16 title16;
  CVZString16 text16;
  CopyNSStringToVZString(title, title16);
  CopyNSStringToVZString(text, text16);
  QX_UI_Public_Proxy::ShowTip(title16, text16, 0);
}

}  // namespace

// PopEvent is asked again after each event, so one queued by a handler can still be taken in the
// same pass; the loop ends at the first null.
void CVZAppFrame::ReceiveUserMsg() {
  while (CVZEvent* e = PopEvent()) {
    HandleEvent(e);
    // The loop owns a popped event, so a handler must take what it needs from e before it returns.
    delete e;
  }
}

// Routes by event type; the handlers then switch on the id. Null and unknown types do nothing, and
// the result is 0 either way, so a caller cannot tell from it whether the event was handled.
int CVZAppFrame::HandleEvent(CVZEvent* e) {
  if (!e) return 0;
  const VZEventType type = e->GetEventType();
  if (type == kEventAppState) {
    HandleAppStateEvent(e);
  } else if (type == kVZEventTypePosted) {
    HandlePostedEvent(e);
  } else if (type == kEventConfig || type == kEventConfigAlt) {
    HandleConfigEvent(e);
  } else if (type == kEventDiagnostic) {
    const int id = e->GetEventId();
    if (id >= 0 && id <= 2) VZ_ASSERT_FAIL();
  }
  return 0;
}

// Resigned ends the connections and stops the communication manager's timers; active calls
// ReConnect to bring the link back. Each manager is checked on its own because it stays null until
// its creator has run.
void CVZAppFrame::HandleAppStateEvent(CVZEvent* e) {
  switch (e->GetEventId()) {
    case kAppStateResigned:
      if (m_pCommuniManager) {
        m_pCommuniManager->EndAllConnect();
        m_pCommuniManager->StopTimerToRequestStockList();
        m_pCommuniManager->StopNetNotUseOverTime();
        m_pCommuniManager->EndTimerReqOverTime();
        m_pCommuniManager->SetlastSendTime();
      }
      if (m_pActionManager) m_pActionManager->SleepAction();
      break;
    case kAppStateActive:
      // The timer only schedules the handling, so the market update and the reconnect below run
      // first. The call's parameters stay in ApplicationCallsManager and are read when the timer
      // fires.
      if (ApplicationCallsManager::sharedInstance()->isLaunchedByApplicationCalls())
        StartHandleOpenURLTimer();
      if (m_pCommuniManager) m_pCommuniManager->InitUpdateMarket();
      ReConnect();
      // Registers for push only while there is no device token but a user name is known; once a
      // token is held, later activations skip this.
      if (g_pPushManager && !g_pPushManager->getDeviceToken() && g_pPushManager->getUserName())
        g_pPushManager->registerRomoteNotificy();
      break;
    default:
      break;
  }
}

void CVZAppFrame::HandlePostedEvent(CVZEvent* e) {
  switch (e->GetEventId()) {
    case 3:
    case 4:
    case 6:
    case 18:
    case 19:
    case 24:
      VZ_ASSERT_FAIL();
      break;
    case kPostedReconnect:
      // Parameter 402 holds a number here but a string's address in kPostedShowText, so its
      // meaning depends on the event id.
      if (m_pCommuniManager)
        m_pCommuniManager->ReConnect(static_cast<int>(e->GetParamValueWithId(kParamLinkOrText)));
      break;
    case kPostedShowText: {
      // The poster keeps the text; the event carries only its address.
      const auto* text = reinterpret_cast<const CVZString16*>(e->GetParamValueWithId(kParamLinkOrText));
      if (text) VZAlert(*text);
      break;
    }
    case kPostedAppInfo:
      ShowAppInfo();
      break;
    case kPostedNetState:
      if (m_pCommuniManager) {
        CVZString8 state;
        m_pCommuniManager->GetNetStateSrc(state);
        VZAlert("net state", state.Ptr());
      }
      break;
    case kPostedLastRequest:
      if (m_pDingzhiInfor) VZAlert(*m_pDingzhiInfor->GetLastRequest());
      break;
    case kPostedLogView:
      // The QPointer reads null again once the window has deleted the view, and then a new one is
      // made. Otherwise the same view gets setLog again and is put back on the window.
      if (!m_pLogView) m_pLogView = new LogView(kVZLogViewFrame);
      m_pLogView->setLog();
      m_pLogView->addToWindow(g_vzWindow);
      break;
    case kPostedDeletePassport:
      // Only a successful deletion is reported; a failed one shows no message.
      if (VZDeleteResourceFile(VZ_RES_PASSPORT)) VZAlert("notice", "delete passport success");
      break;
    case kPostedOpenLog:
      if (m_pAffairAnalyzer) m_pAffairAnalyzer->SetOpenLog(kDebugLogBits, 1);
      VZAlert("log opened", "Has start writing log");
      break;
    case kPostedCloseLog:
      if (m_pAffairAnalyzer) m_pAffairAnalyzer->SetOpenLog(kDebugLogBits, 0);
      VZAlert("log closed", "Has end writing log");
      break;
    case kPostedStringTip: {
      CVZString16* title = VZGetStringWithId(kStringTipTitle);
      CVZString16* text = VZGetStringWithId(kStringTipText);
      if (title && text) QX_UI_Public_Proxy::ShowTip(*title, *text, 0);
      break;
    }
    case kPostedNewsLogin: {
      // Unlike the text of kPostedShowText, this string passes to the handler with the event: the
      // poster must allocate it with new and leave it alone after posting.
      auto* url = reinterpret_cast<CVZString8*>(e->GetParamValueWithId(kParamUrl));
      if (url) {
        // The 0 means that no page is refreshed after the login. RequestNewsLoginUrl copies the
        // address into a QString, so the string can be deleted as soon as the call returns.
        RequestNewsLoginUrl(*url, 0);
        delete url;
      }
      break;
    }
    case kPostedNoNetwork:
      VZ_ASSERT_FAIL();
      ShowTitledTip(QStringLiteral("提示"), QStringLiteral("网络不可用，请检查网络！"));
      break;
    default:
      break;
  }
}

void CVZAppFrame::HandleConfigEvent(CVZEvent* e) {
  // Read once for all ids: a server, carrier or network id. kConfigGoBack does not use it.
  const int value = static_cast<int>(e->GetParamValueWithId(kParamConfigValue));
  switch (e->GetEventId()) {
    case kConfigQuoteServer:
      if (m_pConfigManager) m_pConfigManager->GetServerVector()->SetCurServerWithIdAndType(value, 0);
      break;
    case kConfigCarrier:
      if (m_pConfigManager) m_pConfigManager->GetSpVector()->SetCurSpWithId(value);
      break;
    // Selects the network entry by its id, whereas LoadSetting selects one by its index.
    case kConfigNetwork:
      if (m_pConfigManager) m_pConfigManager->GetNetInforVector()->SetCurNetWithId(value);
      break;
    case kConfigGoBack:
      if (m_pEntry) m_pEntry->goBackWindow();
      break;
    default:
      break;
  }
}

// Collects the customisation's text, an SvnVer line if LoadSVNVer yields a version, and a log line
// into one 8-bit string for a single alert. Without the customisation object nothing is shown.
void CVZAppFrame::ShowAppInfo() {
  if (!m_pDingzhiInfor) return;
  CVZString8 info;
  m_pDingzhiInfor->GetString8(info);
  CVZString16 svnVer;
  LoadSVNVer(svnVer);
  if (!svnVer.IsEmpty()) {
    CVZString8 narrow;
    svnVer.GetString8(narrow);
    info.Append("\r\nSvnVer=");
    info.Append(narrow.Ptr());
  }
  const bool logging = m_pAffairAnalyzer && m_pAffairAnalyzer->IsAbleToLog(kAnyAffair) == 1;
  info.Append(logging ? "\r\nLog : Opening" : "\r\nLog : No log");
  VZAlert("app info", info.Ptr());
}

void CVZAppFrame::StartHandleOpenURLTimer() {
  // Ending the old timer first drops a call still waiting, so calls in quick succession are
  // handled once. With starts at 0 ms and 400 ms, the first timer never fires and the second fires
  // at about 1000 ms.
  if (m_pOpenURLTimer) m_pOpenURLTimer->EndTimer();
  m_pOpenURLTimer.reset();
  // A fired one-shot timer stays marked running, so every start takes a new one.
  m_pOpenURLTimer = std::make_unique<CVZTimer>();
  m_pOpenURLTimer->Init();
  m_pOpenURLTimer->StartTimer(&CVZAppFrame::HandleOpenURLAction, this, nullptr, kOpenURLDelayMs, 0);
}

// Runs when the timer fires and acts on whatever call ApplicationCallsManager holds at that
// moment. Only the app's own grammar with the goto command navigates; other calls are just
// cleared. The frame comes from VZGetAppFrame rather than from obj, and may be null.
void CVZAppFrame::HandleOpenURLAction(void* /*obj*/, void* /*param*/) {
  ApplicationCallsManager* calls = ApplicationCallsManager::sharedInstance();
  const QMap<QString, QString>& params = calls->dicParam();
  CVZAppFrame* frame = VZGetAppFrame();
  if (frame && calls->callSource() == kVZCallSourceOwnGrammar &&
      params.value(QLatin1String(kVZCallParamCommand)) == QLatin1String(kVZCallCommandGotoHQ)) {
    // Both values are copied out of the map, so they do not depend on it during the navigation
    // below.
    const QString action = params.value(QLatin1String(kVZCallParamAction));
    const QString code = params.value(QLatin1String(kVZCallParamStockCode));
    // The tab's default page has to come first: done after GotoPageWithID, it would replace the
    // page the call asked for. A page id of 0 stands for an unknown action and stops here.
    QX_UI_Public_Proxy::GotoDefaultPageInTabBar(1);
    // Another action leaves the tab's default page shown.
    if (const int page = ApplicationCallsManager::PageIdForAction(action)) frame->GotoPageWithID(page, code);
  }
  // Clears the call on every path, acted on or not, so that it is not handled a second time. It
  // must stay last, since params may refer to the manager's own map.
  calls->clearData();
}

// When the wanted page is already showing, it is reloaded in place with the new stock code instead
// of being opened again. An empty code leaves the stockCode key out of the page data altogether.
void CVZAppFrame::GotoPageWithID(int pageId, const QString& stockCode) {
  IVZUiServices* ui = VZGetUiServices();
  if (ui->GetCurPageId() == pageId) {
    QVariantMap pageData;
    if (!stockCode.isEmpty()) pageData.insert(QStringLiteral("stockCode"), stockCode);
    ui->ReloadCurPage(pageData);
    return;
  }
  QX_UI_Public_Proxy::GogoPageWithId(pageId, stockCode);
}

int CVZAppFrame::ReConnect() {
  return m_pCommuniManager ? m_pCommuniManager->ReConnect(0) : 0;
}

// Differs from ReConnect in ending the existing connections first, so the new attempt does not
// start beside an old link. Returns 0 without a communication manager.
int CVZAppFrame::ForceReConnect() {
  if (!m_pCommuniManager) return 0;
  m_pCommuniManager->EndAllConnect();
  return m_pCommuniManager->ReConnect(0);
}

int CVZAppFrame::IsConnectToServer(int link) {
  return m_pCommuniManager ? m_pCommuniManager->IsConnectToServer(link) : 0;
}

// Wraps received bytes in a buffer and passes them with their head to the resolver. A length of 0
// is valid, even with null data, and still reaches the resolver as an empty buffer. The upper
// limit guards the cast to int: where long has 64 bits, 3000000000 would otherwise turn into
// -1294967296.
void CVZAppFrame::SetUIData(const char* data, long length, VZMini_DataHead& head) {
  if (length < 0 || length > INT32_MAX || (length > 0 && !data)) {
    VZ_ASSERT_FAIL();
    return;
  }
  CVZSmartBuffer buffer(kResolveBufferCapacity);
  if (length > 0) buffer.Append(data, static_cast<int>(length));
  CVZResolveFactory::ResolveData(&buffer, head, 0);
}

// Logs in to the news site by loading the address in a hidden web view. An empty or null address
// returns before the reset, so the view of an earlier login is kept.
void CVZAppFrame::RequestNewsLoginUrl(const CVZString8& url, int reload) {
  // The URL carries the user's password digest: it is handed on, never logged.
  const QString address = QString::fromUtf8(url.Ptr() ? url.Ptr() : "");
  if (address.isEmpty()) return;
  // One hidden view at a time; a new login replaces the load of the one before.
  m_pNewsLoginWebView.reset();
  // The callback captures reload by value and not the frame, so it does not depend on the frame's
  // lifetime.
  QObject* view = VZGetWebManageUpcalls()->CreatePrivateHiddenWebView(address, [reload](bool) {
    // Unless the news tab is in front, the web page shown now is reloaded with the new login.
    if (reload && QX_UI_Public_Proxy::GetCurSelectedTabIndex() != kNewsTabIndex)
      QX_UI_Public_Proxy::RefreshCurPage();
  });
  // The frame owns the view from here on; it lives until the next login or the frame's destructor.
  m_pNewsLoginWebView.reset(view);
}

// Empty or oversized input is dropped without an assertion, unlike in SetUIData. The constructor
// already makes the parser, so the check below only matters if it has been released.
void CVZAppFrame::ParseSynPcSelfTitlesData(const char* data, long length) {
  if (!data || length <= 0 || length > INT32_MAX) return;
  if (!m_pSynPcSelfTitles) m_pSynPcSelfTitles = std::make_unique<SyncPcSelfTitles>();
  m_pSynPcSelfTitles->parseData(data, static_cast<int>(length));
}
