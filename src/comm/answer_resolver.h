// CVZResolveFactory turns one received data segment (file, text, control, XML or JSON answer) into its
// answer struct, hands it to the UI framework for the component of the answer's instance id and deletes
// it right after. Also here: what answer reception and the resolver ask of the app, facade and services.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>

#include "comm/packet_head.h"

class CVZCommunicationManager;
class CVZSmartBuffer;
class CVZString16;

// Text ids of text answers with a reaction of their own.
constexpr int kTextIdAddStockSuccess = 1000;  // the answer's own text is shown as a tip
constexpr int kTextIdAddStockFail = 1012;     // string kStringIdAddStockFail is shown
constexpr int kStringIdAddStockFail = 250;
// Vertical position of the add-stock tips.
constexpr int kAddStockTipY = 100;

// The notification of an add-stock result, its one user-info key and the two values.
constexpr const char* kNoticeAddStockResult = "addStockResult";
constexpr const char* kAddStockSuccess = "success";
constexpr const char* kAddStockFail = "fail";

// Answer reception's and the resolver's upward calls. Without an installed implementation every call
// does nothing and answers 0.
class IVZAnswerUpcalls {
 public:
  virtual ~IVZAnswerUpcalls() = default;
  // An auto-closing tip at vertical position y.
  virtual void ShowTipAutoCloseAtHeight(const CVZString16& text, int y) = 0;
  // A named platform notification; a null object is nil; infoKey null means no user info.
  virtual void PostNotification(const char* name, const QString& object, const char* infoKey,
                                const char* infoValue) = 0;
  // The stock-list store's take on a table answer file; non-zero when it updated something.
  virtual int UpdataStockFromServer(unsigned short instanceId, CVZSmartBuffer* data) = 0;
  // Usage-record uploading.
  virtual void EmptyActionNoReplyCount() = 0;
  virtual void EnableCBAS(int seconds) = 0;
  virtual void DisableCBAS() = 0;
  // Receivers of XML answers, by instance id.
  virtual void ShowAccountInfoDlg(const char* data, int length) = 0;
  virtual void ParsePcSelfTitlesData(const char* data, int length) = 0;
  virtual void SetBrokerData(const char* data, int length) = 0;
  virtual void ParseKLineParams(const char* data, int length) = 0;
  // The update module: an update answer, then the check whether an update is due.
  virtual void LoadAppupdateFile(const char* data, int length) = 0;
  virtual void CheckIfNeedUpdate() = 0;
  // Page id of the current page of the selected tab, 0 when none.
  virtual int GetCurPageIdInTabBar() = 0;
};

namespace vzanswerupcalls_detail {

class CNoAnswerUpcalls final : public IVZAnswerUpcalls {
 public:
  void ShowTipAutoCloseAtHeight(const CVZString16&, int) override {}
  void PostNotification(const char*, const QString&, const char*, const char*) override {}
  int UpdataStockFromServer(unsigned short, CVZSmartBuffer*) override { return 0; }
  void EmptyActionNoReplyCount() override {}
  void EnableCBAS(int) override {}
  void DisableCBAS() override {}
  void ShowAccountInfoDlg(const char*, int) override {}
  void ParsePcSelfTitlesData(const char*, int) override {}
  void SetBrokerData(const char*, int) override {}
  void ParseKLineParams(const char*, int) override {}
  void LoadAppupdateFile(const char*, int) override {}
  void CheckIfNeedUpdate() override {}
  int GetCurPageIdInTabBar() override { return 0; }
};

inline CNoAnswerUpcalls g_noAnswerUpcalls;
inline std::atomic<IVZAnswerUpcalls*> g_pAnswerUpcalls{nullptr};
inline std::atomic<CVZCommunicationManager*> g_pAnswerManager{nullptr};

}  // namespace vzanswerupcalls_detail

// Installs an implementation the caller keeps alive (null removes it); returns the one installed before.
inline IVZAnswerUpcalls* VZSetAnswerUpcalls(IVZAnswerUpcalls* upcalls) {
  return vzanswerupcalls_detail::g_pAnswerUpcalls.exchange(upcalls);
}
// The installed implementation, or one that does nothing; never null.
inline IVZAnswerUpcalls* VZGetAnswerUpcalls() {
  IVZAnswerUpcalls* p = vzanswerupcalls_detail::g_pAnswerUpcalls.load();
  return p ? p : &vzanswerupcalls_detail::g_noAnswerUpcalls;
}

// The manager the resolver reports to (request refill, self-stock update); the answer processor of a
// manager registers it while it lives. Null when none.
inline CVZCommunicationManager* VZSetAnswerCommuniManager(CVZCommunicationManager* manager) {
  return vzanswerupcalls_detail::g_pAnswerManager.exchange(manager);
}
inline CVZCommunicationManager* VZGetAnswerCommuniManager() {
  return vzanswerupcalls_detail::g_pAnswerManager.load();
}
// Removes manager when it is the one registered.
inline void VZClearAnswerCommuniManager(CVZCommunicationManager* manager) {
  vzanswerupcalls_detail::g_pAnswerManager.compare_exchange_strong(manager, nullptr);
}

class CVZResolveFactory {
 public:
  // Decodes the segment by the head's kind, hands the answer to the component of the head's instance id
  // and deletes it. 1 or 0 from the text and control decoders for kinds 1 and 3, else 0. The buffer stays
  // the caller's.
  static int ResolveData(CVZSmartBuffer* data, VZMini_DataHead& head, int offline);
};
