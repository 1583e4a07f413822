// What the communication layer asks of the layers above it (app frame, facade, UI framework), as small
// interfaces the app frame installs at start-up and tests replace with recording ones. Without an
// installed implementation every call does nothing and answers 0, as the facade does without a frame.
#pragma once

#include <atomic>

class CVZString16;
class CVZStuffBaseStruct;

// The app frame and the middle-layer facade: device, network and foreground state, the node model's page
// flags, once-values, the activity hook and usage records.
class IVZCommAppUpcalls {
 public:
  virtual ~IVZCommAppUpcalls() = default;
  // 1 while the process-wide has-network flag is set.
  virtual int IsHasNetWork() = 0;
  // 1 while the app is in the foreground.
  virtual int IsForground() = 0;
  virtual int IsReachableViaWiFi() = 0;
  // The node model's flags of a page.
  virtual int IsRequireRealtimeData(int pageId) = 0;
  virtual int IsNeedShowStaticBar(int pageId) = 0;
  // Once-values kept as recordsets: -1 when there is none.
  virtual int GetUintOnce(const char* name) = 0;
  virtual void SetUintOnce(const char* name, int value) = 0;
  // Called for every packet sent.
  virtual void ReSetActionTime() = 0;
  // One usage record with the current time, when usage collection is on.
  virtual void AddActionRecord(const char* name, int behaviorType) = 0;
};

// The UI framework: tips, the current page and the hand-off of answer structs to components.
class IVZCommUiUpcalls {
 public:
  virtual ~IVZCommUiUpcalls() = default;
  virtual void ShowTipAutoClose(const CVZString16& text) = 0;
  // Page id of the frame's current page, 0 when there is none.
  virtual int GetCurPageId() = 0;
  // Shows (1) or hides (0) the current page's wait indicator; nothing without a current page.
  virtual void SetCurPageRequestWaitView(int show) = 0;
  // Delivers one answer struct (may be null) to the component of that instance id, synchronously; the
  // struct is valid only during the call.
  virtual int SetComptData(unsigned short instanceId, CVZStuffBaseStruct* answer, int isOffline) = 0;
};

namespace vzcommupcalls_detail {

class CNoAppUpcalls final : public IVZCommAppUpcalls {
 public:
  int IsHasNetWork() override { return 0; }
  int IsForground() override { return 0; }
  int IsReachableViaWiFi() override { return 0; }
  int IsRequireRealtimeData(int) override { return 0; }
  int IsNeedShowStaticBar(int) override { return 0; }
  int GetUintOnce(const char*) override { return 0; }
  void SetUintOnce(const char*, int) override {}
  void ReSetActionTime() override {}
  void AddActionRecord(const char*, int) override {}
};

class CNoUiUpcalls final : public IVZCommUiUpcalls {
 public:
  void ShowTipAutoClose(const CVZString16&) override {}
  int GetCurPageId() override { return 0; }
  void SetCurPageRequestWaitView(int) override {}
  int SetComptData(unsigned short, CVZStuffBaseStruct*, int) override { return 0; }
};

inline CNoAppUpcalls g_noAppUpcalls;
inline CNoUiUpcalls g_noUiUpcalls;
inline std::atomic<IVZCommAppUpcalls*> g_pAppUpcalls{nullptr};
inline std::atomic<IVZCommUiUpcalls*> g_pUiUpcalls{nullptr};

}  // namespace vzcommupcalls_detail

// Installs an implementation the caller keeps alive (null removes it); returns the one installed before.
inline IVZCommAppUpcalls* VZSetCommAppUpcalls(IVZCommAppUpcalls* upcalls) {
  return vzcommupcalls_detail::g_pAppUpcalls.exchange(upcalls);
}
inline IVZCommUiUpcalls* VZSetCommUiUpcalls(IVZCommUiUpcalls* upcalls) {
  return vzcommupcalls_detail::g_pUiUpcalls.exchange(upcalls);
}

// The installed implementation, or one that does nothing and answers 0; never null.
inline IVZCommAppUpcalls* VZGetCommAppUpcalls() {
  IVZCommAppUpcalls* p = vzcommupcalls_detail::g_pAppUpcalls.load();
  return p ? p : &vzcommupcalls_detail::g_noAppUpcalls;
}
inline IVZCommUiUpcalls* VZGetCommUiUpcalls() {
  IVZCommUiUpcalls* p = vzcommupcalls_detail::g_pUiUpcalls.load();
  return p ? p : &vzcommupcalls_detail::g_noUiUpcalls;
}
