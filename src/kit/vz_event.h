// Application events and the queue that carries them from any thread to the main thread. Posting appends
// under a lock and asks the main thread, through an installable hand-off, to run ReceiveUserMsg later.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_set>

#include "kit/vz_containers.h"

typedef int32_t VZEventType;

// Event type of the messages posted with CVZAppMsgI::PostMsg(id, paramId, value).
constexpr VZEventType kVZEventTypePosted = 4;

// One integer parameter of an event. The value is pointer-wide: some events carry a pointer to a kit
// string in it.
class CVZParam {
 public:
  void SetParamIdAndValue(int id, long value) {
    m_nParamId = id;
    m_nParamValue = value;
  }
  int GetParamId() const { return m_nParamId; }
  long GetParamValue() const { return m_nParamValue; }

 private:
  int32_t m_nParamId = 0;
  long m_nParamValue = 0;
};

// Base of objects an event can own; deleted with the event.
class CVZEventObject {
 public:
  virtual ~CVZEventObject() = default;
};

// A small application event: type, id, integer parameters and an optional owned object.
class CVZEvent {
 public:
  CVZEvent() = default;
  ~CVZEvent();
  CVZEvent(const CVZEvent&) = delete;
  CVZEvent& operator=(const CVZEvent&) = delete;

  void SetEventType(VZEventType type) { m_nEventType = type; }
  VZEventType GetEventType() const { return m_nEventType; }
  void SetEventId(int id) { m_nEventId = id; }
  int GetEventId() const { return m_nEventId; }

  // Takes ownership; a previous object is deleted.
  void SetAttachedObject(CVZEventObject* object);
  CVZEventObject* GetAttachedObject() const { return m_pObject; }

  void AppendParam(int id, long value);
  // The first parameter with that id, or null.
  CVZParam* GetParamWithId(int id) const;
  // Its value, or 0 when there is none.
  long GetParamValueWithId(int id) const;

 private:
  VZEventType m_nEventType = 0;
  int32_t m_nEventId = 0;
  CVZEventObject* m_pObject = nullptr;
  CVZArrayPtr<CVZParam>* m_pParams = nullptr;
  int32_t m_nReserved = 0;
  int32_t m_nReserved1 = -1;
  int32_t m_nReserved2 = -1;
  int32_t m_nReserved3 = -1;
};

// First-in first-out queue of events, shared by posting threads and the main thread. Events in the queue
// belong to it until PopEvent hands them out; the caller then deletes them after handling.
class CVZAppMsgI {
 public:
  CVZAppMsgI();
  virtual ~CVZAppMsgI();
  CVZAppMsgI(const CVZAppMsgI&) = delete;
  CVZAppMsgI& operator=(const CVZAppMsgI&) = delete;

  // Main thread: pops and handles every queued event, deleting each.
  virtual void ReceiveUserMsg() = 0;
  // Asks the main thread to run ReceiveUserMsg later; never waits.
  virtual void NoticePost() = 0;

  // 1 when e was appended; 0 for a null or already queued event.
  int RegisterEvent(CVZEvent* e);
  // Position of e in the queue, or -1.
  int FindEvent(CVZEvent* e);
  // The oldest posted event, taken out of the queue, or null.
  CVZEvent* PopEvent();
  // A new event, queued at once for filling; PopEvent holds it back until it is posted with PostMsg.
  CVZEvent* GetNewEventObj();
  // Queues e unless it is queued already, marks it posted and calls NoticePost.
  void PostMsg(CVZEvent* e);
  // Posts a new event of type 4 with the id and one parameter.
  void PostMsg(unsigned id, unsigned paramId, unsigned value);

 private:
  std::mutex m_mutex;
  CVZArrayPtr<CVZEvent>* m_pEvents;
  // Events from GetNewEventObj not yet posted: the poster may still be filling them.
  std::unordered_set<CVZEvent*> m_setFilling;
};

// The queue of the application frame: its notice is the main window's hand-off.
class CVZAppMsg : public CVZAppMsgI {
 public:
  void NoticePost() override;
};

// The hand-off of a notice to the main thread (the main window's appSelfEventPost). The app layer installs
// its own; null puts back the default, which queues VZAppSelfEventInvoke on the QCoreApplication's thread
// (nothing without a QCoreApplication).
typedef void (*VZNoticePostHook)();
void VZSetNoticePostHook(VZNoticePostHook hook);
void VZAppSelfEventPost();

// The queue whose ReceiveUserMsg the main thread runs on a notice (the application frame). A queue that
// is destroyed while registered unregisters itself.
void VZSetAppMsgReceiver(CVZAppMsgI* queue);
CVZAppMsgI* VZGetAppMsgReceiver();
// Main thread: ReceiveUserMsg of the registered queue; nothing without one.
void VZAppSelfEventInvoke();
