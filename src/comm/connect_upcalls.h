// What connection management asks of the app frame: the device-information object (carrier, network kind,
// the cellular data link) and the build-customisation record (each link's server address). The app frame
// installs an implementation; without one there is neither object nor record, so every call does nothing
// and answers 0.
#pragma once

#include <atomic>

class CVZString16;

class IVZCommConnectUpcalls {
 public:
  virtual ~IVZCommConnectUpcalls() = default;

  // 1 when the device-information object exists.
  virtual int HasDeviceInfo() = 0;
  // The mobile operator code: 0 unknown, 1 to 3 the three carriers the configuration knows.
  virtual int getNetworkInfo() = 0;
  // 0 none, 1 not cellular, 2 cellular.
  virtual int getNetWorkConnectType() = 0;
  // Writes the network-type usage record.
  virtual void uploadNetTypeToCBAS() = 0;
  // Reads the reachability flags again.
  virtual void checkNet() = 0;
  virtual int isReachable() = 0;
  // 1 when a connection has to be brought up first (cellular data link closed).
  virtual int isConnectting() = 0;
  // Brings up the cellular data link; does not wait.
  virtual void openEDGE() = 0;
  virtual void setEdgeStateChanged(int changed) = 0;

  // Build-customisation record: replaces the link's address text and label.
  virtual void SetLinkAddress(int link, const CVZString16& address, const CVZString16& label) = 0;
};

namespace vzconnectupcalls_detail {

class CNoConnectUpcalls final : public IVZCommConnectUpcalls {
 public:
  int HasDeviceInfo() override { return 0; }
  int getNetworkInfo() override { return 0; }
  int getNetWorkConnectType() override { return 0; }
  void uploadNetTypeToCBAS() override {}
  void checkNet() override {}
  int isReachable() override { return 0; }
  int isConnectting() override { return 0; }
  void openEDGE() override {}
  void setEdgeStateChanged(int) override {}
  void SetLinkAddress(int, const CVZString16&, const CVZString16&) override {}
};

inline CNoConnectUpcalls g_noConnectUpcalls;
inline std::atomic<IVZCommConnectUpcalls*> g_pConnectUpcalls{nullptr};

}  // namespace vzconnectupcalls_detail

// Installs an implementation the caller keeps alive (null removes it); returns the one installed before.
inline IVZCommConnectUpcalls* VZSetCommConnectUpcalls(IVZCommConnectUpcalls* upcalls) {
  return vzconnectupcalls_detail::g_pConnectUpcalls.exchange(upcalls);
}

// The installed implementation, or one that answers as without device information; never null.
inline IVZCommConnectUpcalls* VZGetCommConnectUpcalls() {
  IVZCommConnectUpcalls* p = vzconnectupcalls_detail::g_pConnectUpcalls.load();
  return p ? p : &vzconnectupcalls_detail::g_noConnectUpcalls;
}
