// What the manager's own timers (self-stock codes, stock-list updates, the user-data update after a
// login) ask of the middle-layer services and the app frame: the stock-list database's versions, the
// desktop title sync, the chart-settings store, the push manager and the user defaults. The app frame
// installs an implementation; without one every call answers as the facade does without a frame.
#pragma once

#include <atomic>
#include <cstdint>

class CVZString16;

class IVZCommTimedUpcalls {
 public:
  virtual ~IVZCommTimedUpcalls() = default;

  // Stock-list database: the version it holds for a market, -1 when it has none.
  virtual int GetMarketVerByMarketId(int market) = 0;
  // The version of the whole stock list: 0 when the row is missing, -1 without the database.
  virtual int GetVersionInDbByStockList() = 0;

  // Desktop column titles: 1 when the title-sync object holds data; the time of the last sync in seconds
  // from 2011-01-01 00:00 UTC+8, 0 without a title-sync object.
  virtual int HasPcSelfTitlesData() = 0;
  virtual uint32_t GetPcSelfTitlesDate() = 0;

  // Chart-settings store: 1 when the registered user's settings file exists.
  virtual int IsCurveSettingLocalCache() = 0;

  // Push manager: tells it the account and user id and answers 1; 0 when there is no push manager.
  virtual int PushUserNameUpdated(const CVZString16& account, const CVZString16& userId) = 0;

  // User defaults: removes "avatarData" and "avatarUpdateTime" and synchronizes.
  virtual void RemoveAvatarDefaults() = 0;
};

namespace vzcommtimedupcalls_detail {

class CNoTimedUpcalls final : public IVZCommTimedUpcalls {
 public:
  int GetMarketVerByMarketId(int) override { return -1; }
  int GetVersionInDbByStockList() override { return -1; }
  int HasPcSelfTitlesData() override { return 0; }
  uint32_t GetPcSelfTitlesDate() override { return 0; }
  int IsCurveSettingLocalCache() override { return 0; }
  int PushUserNameUpdated(const CVZString16&, const CVZString16&) override { return 0; }
  void RemoveAvatarDefaults() override {}
};

inline CNoTimedUpcalls g_noTimedUpcalls;
inline std::atomic<IVZCommTimedUpcalls*> g_pTimedUpcalls{nullptr};

}  // namespace vzcommtimedupcalls_detail

// Installs an implementation the caller keeps alive (null removes it); returns the one installed before.
inline IVZCommTimedUpcalls* VZSetCommTimedUpcalls(IVZCommTimedUpcalls* upcalls) {
  return vzcommtimedupcalls_detail::g_pTimedUpcalls.exchange(upcalls);
}

// The installed implementation, or one that answers as without an app frame; never null.
inline IVZCommTimedUpcalls* VZGetCommTimedUpcalls() {
  IVZCommTimedUpcalls* p = vzcommtimedupcalls_detail::g_pTimedUpcalls.load();
  return p ? p : &vzcommtimedupcalls_detail::g_noTimedUpcalls;
}
