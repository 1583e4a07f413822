// The manager's own timers: the polled requests of HTTP mode (the server cannot push over HTTP), the
// self-stock fetch shortly after a login, the stock-list updates and the user-data update a minute after
// each login. All of them run on the main loop.
#include <chrono>
#include <cstdint>
#include <future>
#include <string>

#include "comm/comm_manager.h"
#include "comm/comm_upcalls.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "comm/service_upcalls.h"
#include "comm/timed_upcalls.h"
#include "config/config_manager.h"
#include "config/config_upcalls.h"
#include "config/id_convertor.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_string.h"
#include "kit/vz_time.h"
#include "kit/vz_timer.h"
#include "kit/vz_trace.h"

namespace {

// Polled requests.
constexpr int kTimmingTickMs = 1000;
constexpr uint32_t kTimmingSlowAfterTicks = 300;
constexpr int kTimmingSlowInterval = 30;
// The tick count starts again before it reaches the top of its range.
constexpr uint32_t kTimmingTickWrap = 0xFFFFFFFEu;

// The self-stock codes are fetched once this long after the start.
constexpr int kSelfStockDelayMs = 5000;

// The stock-list updates are asked for this often.
constexpr int kStockListTickMs = 20000;
// A market number in the list that stands for no market.
constexpr int kStockListNoMarket = 9999;
// Ticks a market fetch may stay unfinished before the updates stop.
constexpr int kStockListMaxBusyTicks = 15;
constexpr int kStockListFetching = 1;

// The user-data update runs once this long after a login.
constexpr int kUpdateDataDelayMs = 60000;

// Update times are seconds from 2011-01-01 00:00 at UTC+8.
constexpr int64_t kUpdateTimeBase = 1293811200;
constexpr int64_t kOneDaySeconds = 86400;
constexpr int64_t kSelfStockMinAgeSeconds = 600;
constexpr int64_t kAccountInfoMinAgeSeconds = 600;
// A stock-list update after this time of day (HHmm) counts as today's.
constexpr int kStockListDayStartHHmm = 930;
// Days (as differences of MMdd numbers) within which one all-markets update catches up.
constexpr int kStockListCatchUpDays = 4;

constexpr const char* kVarUpdateSelfStock = "UpdateSelfStock";
constexpr const char* kVarUpdateTech = "UpdateTech";
constexpr const char* kVarUpdatePersonalInfo = "UpdatePersonalInfo";
constexpr const char* kTimedVarKLineParamReceived = "KLineParamReceived";
constexpr const char* kTimedOnceRequestCurdataid = "RequestCurdataid";
constexpr const char* kOnceUpdateDeviceToken = "UpdateDeviceToken";
constexpr const char* kOnceUpdateStockCode = "UpdateStockCode";
constexpr const char* kOnceUpdateStockCodeYear = "UpdateStockCodeYear";
constexpr const char* kTimedOncePersonalMail = "PersonalMail";

// The chart-settings sync state when there is no local copy.
constexpr int kCurveSettingNoLocalCopy = 3;

// Pages whose components are never polled.
bool IsNeverPolledPage(unsigned pageId) {
  return pageId == kPageStockKLine || pageId == kPageLandscapeKLine || pageId == kPageIndexKLine ||
         pageId == kPageIndexLandscapeKLine || pageId == kPageSelfStockEdit;
}

int64_t NowInUpdateTimeBase() {
  return VZClockNow().m_nSeconds - kUpdateTimeBase;
}

int64_t GetUpdateTime(const char* name) {
  int value = 0;
  QX_Setting_Vars_Proxy::GetVariableValue(name, value, kVZDefaultSegment);
  return value;
}

void SetUpdateTime(const char* name, int64_t now) {
  QX_Setting_Vars_Proxy::SetVariableValue(name, static_cast<int>(now), kVZDefaultSegment);
}

int IsAccountRegistered() {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  return convertor ? convertor->IsUserAccountRegistered() : 0;
}

void EndAndDelete(std::unique_ptr<CVZTimer>& timer) {
  if (timer) timer->EndTimer();
  timer.reset();
}

}  // namespace

// ---- Polled requests ----

void CVZCommunicationManager::SetTimmingRequest(unsigned pageId, unsigned type, char* text, unsigned length,
                                                unsigned reserved, unsigned interval, unsigned instanceId,
                                                unsigned headInstanceId) {
  if (IsNeverPolledPage(pageId)) {
    if (m_pTimmingRequestArray.GetSize() > 0) StartTimmingRequest();
    return;
  }
  auto* cell = new VZRequestCell;
  cell->m_nPageId = pageId;
  cell->m_nHeadInstanceId = headInstanceId;
  cell->m_nRequestType = type;
  cell->m_nLink = (type & ~kPacketType8BitText) == kRequestTypeUsageUpload ? kVZLinkCBAS : kVZLinkQuote;
  cell->m_nReserved2 = static_cast<int>(reserved);
  cell->m_nInterval = static_cast<int>(interval);
  cell->m_nInstanceId = static_cast<int>(instanceId);
  if (text && length > 0) {
    cell->m_pTextPart = std::make_unique<CVZSmartBuffer>(static_cast<int>(length));
    cell->m_pTextPart->Append(text, static_cast<int>(length));
  }
  for (int i = m_pTimmingRequestArray.GetSize() - 1; i >= 0; --i) {
    VZRequestCell* old = m_pTimmingRequestArray.GetAt(i);
    if (old->m_nPageId == pageId && old->m_nHeadInstanceId == headInstanceId && old->m_nInstanceId != 0 &&
        old->m_nInstanceId == static_cast<int>(instanceId)) {
      m_pTimmingRequestArray.RemoveAtAndDestroyElem(i);
    }
  }
  m_pTimmingRequestArray.Add(cell, 1);
  StartTimmingRequest();
}

void CVZCommunicationManager::StartTimmingRequest() {
  m_nTimmingTickCount = 0;
  VZGetCommAppUpcalls()->SetUintOnce(kTimedOnceRequestCurdataid, 0);
  if (m_pTimmingTimer) return;
  m_pTimmingTimer = std::make_unique<CVZTimer>();
  m_pTimmingTimer->Init();
  m_pTimmingTimer->StartTimer(&CVZCommunicationManager::Tick, this, &m_pTimmingRequestArray, kTimmingTickMs,
                              1);
}

void CVZCommunicationManager::StopTimmingRequestAll() {
  m_nTimmingTickCount = 0;
  m_bDataIdPending = 0;
  VZGetCommAppUpcalls()->SetUintOnce(kTimedOnceRequestCurdataid, 0);
  EndAndDelete(m_pTimmingTimer);
}

void CVZCommunicationManager::Tick(void* manager, void*) {
  auto* self = static_cast<CVZCommunicationManager*>(manager);
  if (!self) return;
  ++self->m_nTimmingTickCount;
  if (self->m_nTimmingTickCount >= kTimmingTickWrap) self->m_nTimmingTickCount = 0;
  const uint32_t tick = self->m_nTimmingTickCount;
  // Queuing may reconnect or empty the send queue but never touches the timed list, so walking it by
  // index (with the size read afresh) is safe.
  for (int i = 0; i < self->m_pTimmingRequestArray.GetSize(); ++i) {
    VZRequestCell* cell = self->m_pTimmingRequestArray.GetAt(i);
    if (!cell || cell->m_nInterval <= 0) continue;
    if (tick % static_cast<uint32_t>(cell->m_nInterval) == 0) self->HttpRequest(cell);
    if (tick >= kTimmingSlowAfterTicks && cell->m_nInterval != kTimmingSlowInterval) {
      cell->m_nInterval = kTimmingSlowInterval;
    }
  }
}

// ---- Self-stock codes ----

void CVZCommunicationManager::StartSelfStockRequest() {
  m_nSelfStockTickCount = 0;
  if (m_pSelfStockTimer) return;
  m_pSelfStockTimer = std::make_unique<CVZTimer>();
  m_pSelfStockTimer->Init();
  m_pSelfStockTimer->StartTimer(&CVZCommunicationManager::SelfStockTick, this, nullptr, kSelfStockDelayMs, 1);
}

void CVZCommunicationManager::StopSelfStockRequest() {
  m_nSelfStockTickCount = 0;
  EndAndDelete(m_pSelfStockTimer);
}

void CVZCommunicationManager::SelfStockTick(void* manager, void*) {
  auto* self = static_cast<CVZCommunicationManager*>(manager);
  if (!self) return;
  self->RequestSelfStock();
  self->StopSelfStockRequest();
}

void CVZCommunicationManager::RequestSelfStock() {
  // The last line has always gone without its line end.
  std::u16string text = VZRequestText(kInstanceSelfStockCodes, kRequestIdSelfStockCodes)
                            .line("startrow", 0)
                            .line("onlycode", 1)
                            .leaveLastLineOpen()
                            .text()
                            .value_or(QString())
                            .toStdU16String();
  RequestWithImmediate(0, 0, kPageSelfStockEdit, kInstanceSelfStockCodes,
                       reinterpret_cast<unsigned short*>(text.data()), static_cast<int>(text.size()), nullptr,
                       0, 1);
  // The codes are fetched once; instance 1 gets no pushed answers.
  UnRegistComponentId(kInstanceSelfStockCodes);
}

// ---- Stock-list updates ----

void CVZCommunicationManager::StartTimerToRequestStockList() {
  if (m_pStockListTimer) return;
  m_pStockListTimer = std::make_unique<CVZTimer>();
  m_pStockListTimer->Init();
  m_pStockListTimer->StartTimer(&CVZCommunicationManager::StockListTick, this, nullptr, kStockListTickMs, 1);
}

void CVZCommunicationManager::StartTimerToRequestStockListAll() {
  if (m_pStockListTimer) return;
  m_pStockListTimer = std::make_unique<CVZTimer>();
  m_pStockListTimer->Init();
  m_pStockListTimer->StartTimer(&CVZCommunicationManager::StockListTickAll, this, nullptr, kStockListTickMs,
                                0);
}

void CVZCommunicationManager::StopTimerToRequestStockList() {
  EndAndDelete(m_pStockListTimer);
}

void CVZCommunicationManager::StockListTick(void* manager, void*) {
  if (auto* self = static_cast<CVZCommunicationManager*>(manager)) self->RequestUpdateStockList(0);
}

void CVZCommunicationManager::StockListTickAll(void* manager, void*) {
  if (auto* self = static_cast<CVZCommunicationManager*>(manager)) self->RequestUpdateStockList(1);
}

void CVZCommunicationManager::RequestUpdateStockList(signed char all) {
  // The frame of the one component, then its section asking for the lists newer than version, of one
  // market or of all.
  auto send = [this](int version, std::optional<int> market = std::nullopt) {
    VZRequestText section =
        VZRequestText(kInstanceStockList, kRequestIdStockListUpdate).line("sl_rev", version);
    if (market) section.line("market", *market);
    const QString frame = VZRequestText::Frame(kPageStockList)
                              .line("pageList", kInstanceStockList)
                              .line("reqPage", kInstanceStockList)
                              .line("reqPageCount", 1)
                              .text()
                              .value_or(QString());
    std::u16string text = (frame + section.text().value_or(QString())).toStdU16String();
    Request(kPageStockList, kRequestTypeData, reinterpret_cast<char*>(text.data()),
            static_cast<unsigned int>(text.size() * sizeof(char16_t)), nullptr, 0, kVZRequestReserved,
            kHeadInstanceIdFrame);
  };
  IVZCommTimedUpcalls* database = VZGetCommTimedUpcalls();

  if (all) {
    StopTimerToRequestStockList();
    send(database->GetVersionInDbByStockList());
    return;
  }
  if (!m_pUpdateMarkets || m_pUpdateMarkets->GetSize() == 0) {
    StopTimerToRequestStockList();
    return;
  }
  if (m_nStockListUpdateState == kStockListFetching) {
    // Counted per fetch: a stuck fetch stops the updates, earlier slow ones do not count against later.
    if (++m_nStockListBusyTicks > kStockListMaxBusyTicks) StopTimerToRequestStockList();
    return;
  }
  const int market = m_pUpdateMarkets->GetAt(0);
  if (market == kStockListNoMarket) {
    m_pUpdateMarkets->RemoveAt(0);
    return;
  }
  const int version = database->GetMarketVerByMarketId(market);
  if (version == -1) {
    // The database knows nothing of the market: fetch the whole list instead.
    VZ_ASSERT(version != -1);
    const int whole = database->GetVersionInDbByStockList();
    StopTimerToRequestStockList();
    send(whole);
    return;
  }
  m_pUpdateMarkets->RemoveAt(0);
  m_nStockListUpdateState = kStockListFetching;
  m_nStockListBusyTicks = 0;
  send(version, market);
}

// ---- User-data update after a login ----

void CVZCommunicationManager::StartUpdateDataRequestTimer(int userChanged) {
  UpdateDataRequestImmediately(userChanged);
  StopUpdateDataRequestTimer();
  if (userChanged == 1) VZGetCommAppUpcalls()->SetUintOnce(kOnceUpdateDeviceToken, 0);
  m_pUpdateDataTimer = std::make_unique<CVZTimer>();
  m_pUpdateDataTimer->Init();
  m_pUpdateDataTimer->StartTimer(&CVZCommunicationManager::UpdateDataRequestCallback, this,
                                 reinterpret_cast<void*>(static_cast<intptr_t>(userChanged)),
                                 kUpdateDataDelayMs, 1);
}

void CVZCommunicationManager::StopUpdateDataRequestTimer() {
  EndAndDelete(m_pUpdateDataTimer);
}

void CVZCommunicationManager::UpdateDataRequestCallback(void* manager, void* userChanged) {
  auto* self = static_cast<CVZCommunicationManager*>(manager);
  if (!self) return;
  self->UpdateDataRequest(static_cast<int>(reinterpret_cast<intptr_t>(userChanged)));
  self->StopUpdateDataRequestTimer();
}

void CVZCommunicationManager::UpdateDataRequestImmediately(int userChanged) {
  const int64_t now = NowInUpdateTimeBase();
  if ((now - GetUpdateTime(kVarUpdateSelfStock) > kSelfStockMinAgeSeconds || userChanged == 1) &&
      m_bSelfStockUpdated == 0) {
    StartSelfStockRequest();
    SetUpdateTime(kVarUpdateSelfStock, now);
  }
  if (userChanged) VZGetCommTimedUpcalls()->RemoveAvatarDefaults();
  // One fetch at a time; the manager waits for a running one before it goes away.
  if (!m_avatarFetch.valid() ||
      m_avatarFetch.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    m_avatarFetch =
        std::async(std::launch::async, &CVZCommunicationManager::RequestAvatarWithThread, this, nullptr);
  }
  if (userChanged) VZGetCommAppUpcalls()->SetUintOnce(kTimedOncePersonalMail, 0);
  ResistrationPersionalMail();
}

void CVZCommunicationManager::UpdateDataRequest(int userChanged) {
  const int64_t now = NowInUpdateTimeBase();
  IVZCommTimedUpcalls* services = VZGetCommTimedUpcalls();
  IVZCommAppUpcalls* app = VZGetCommAppUpcalls();

  // Desktop column titles.
  const int64_t titlesSynced = services->HasPcSelfTitlesData() ? services->GetPcSelfTitlesDate() : 0;
  if (now - titlesSynced > kOneDaySeconds && IsAccountRegistered()) RequestPCSelfTitles();

  // Indicator settings.
  if (now - GetUpdateTime(kVarUpdateTech) <= kOneDaySeconds && userChanged != 1) {
    QX_Setting_Vars_Proxy::SetVariableValue(kTimedVarKLineParamReceived, 1, kVZDefaultSegment);
    if (!services->IsCurveSettingLocalCache())
      VZGetCommServiceUpcalls()->SetCurveSettingDataType(kCurveSettingNoLocalCopy);
  } else {
    RequestMobileKLineSetting();
    SetUpdateTime(kVarUpdateTech, now);
  }

  // Account information.
  if ((now - GetUpdateTime(kVarUpdatePersonalInfo) > kAccountInfoMinAgeSeconds || userChanged == 1) &&
      IsAccountRegistered()) {
    RequestAccountInfo();
    SetUpdateTime(kVarUpdatePersonalInfo, now);
  }

  // Push user.
  if (now - app->GetUintOnce(kOnceUpdateDeviceToken) > kOneDaySeconds || userChanged == 1) {
    CVZIDConvertor* convertor = VZGetIDConvertor();
    if (convertor && !convertor->GetUserId()->IsEmpty() && !convertor->GetUserAccount()->IsEmpty() &&
        services->PushUserNameUpdated(*convertor->GetUserAccount(), *convertor->GetUserId())) {
      app->SetUintOnce(kOnceUpdateDeviceToken, static_cast<int>(now));
    }
  }

  // Stock lists: per market when the last update is old or unknown, all markets at once when it is
  // recent, nothing when today's is done.
  const int last = app->GetUintOnce(kOnceUpdateStockCode);
  const int lastYear = app->GetUintOnce(kOnceUpdateStockCodeYear);
  const CVZTimeVal local = CVZTime().GetLocalTimeBefore(0);
  const int current = local.m_nMonth * 1000000 + local.m_nDay * 10000 + local.m_nHour * 100 + local.m_nMinute;
  const int currentYear = local.m_nYear;
  const int lastDay = last / 10000;
  const int lastTime = last % 10000;
  const int currentDay = current / 10000;
  bool started = false;
  if (lastYear < 1 || lastYear != currentYear) {
    StartTimerToRequestStockList();
    started = true;
  } else if (lastDay == currentDay) {
    if (lastTime >= 0 && lastTime <= kStockListDayStartHHmm) {
      StartTimerToRequestStockListAll();
      started = true;
    }
  } else if (currentDay - lastDay < kStockListCatchUpDays) {
    StartTimerToRequestStockListAll();
    started = true;
  } else {
    StartTimerToRequestStockList();
    started = true;
  }
  if (started) {
    // The day and its year are one date: they land together.
    VZRecordBatch batch;
    app->SetUintOnce(kOnceUpdateStockCode, current);
    app->SetUintOnce(kOnceUpdateStockCodeYear, currentYear);
  }
}

// ---- Multi-request timer ----

void CVZCommunicationManager::StopMutilRequestQuery() {
  m_nMutilReqTickCount = 0;
  EndAndDelete(m_pMutilReqTimer);
}
