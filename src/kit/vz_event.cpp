/*
 * Fills events, keeps them in a locked queue and wakes the main thread to handle them. PostMsg
 * releases an event and then calls NoticePost; for the application queue that runs the installed
 * hook, or without one queues a call on the Qt application's thread that ends in the registered
 * queue's ReceiveUserMsg. Hook and receiver are atomics, so threads may set and read them without
 * the queue's lock.
 */
#include "kit/vz_event.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>

CVZEvent::~CVZEvent() {
  delete m_pObject;
  if (m_pParams) {
    m_pParams->DestroyAll();
    delete m_pParams;
  }
}

void CVZEvent::SetAttachedObject(CVZEventObject* object) {
  // Without this, attaching the object already held would delete it and keep the dangling pointer.
  if (object == m_pObject) return;
  delete m_pObject;
  m_pObject = object;
}

void CVZEvent::AppendParam(int id, long value) {
  if (!m_pParams) m_pParams = new CVZArrayPtr<CVZParam>;
  CVZParam* param = new CVZParam;
  param->SetParamIdAndValue(id, value);
  // A parameter the array refuses has no other owner.
  if (!m_pParams->Add(param)) delete param;
}

CVZParam* CVZEvent::GetParamWithId(int id) const {
  if (!m_pParams) return nullptr;
  for (int i = 0; i < m_pParams->GetSize(); ++i) {
    CVZParam* param = m_pParams->GetAt(i);
    if (param && param->GetParamId() == id) return param;
  }
  return nullptr;
}

long CVZEvent::GetParamValueWithId(int id) const {
  CVZParam* param = GetParamWithId(id);
  return param ? param->GetParamValue() : 0;
}

namespace {

std::atomic<VZNoticePostHook> g_noticePostHook{nullptr};
std::atomic<CVZAppMsgI*> g_appMsgReceiver{nullptr};

}  // namespace

CVZAppMsgI::CVZAppMsgI() : m_pEvents(new CVZArrayPtr<CVZEvent>) {}

CVZAppMsgI::~CVZAppMsgI() {
  // The exchange overwrites its expected value on failure, hence the local copy; another queue
  // registered since stays in place.
  CVZAppMsgI* self = this;
  g_appMsgReceiver.compare_exchange_strong(self, nullptr);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pEvents->DestroyAll();
  delete m_pEvents;
  m_pEvents = nullptr;
}

int CVZAppMsgI::RegisterEvent(CVZEvent* e) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_pEvents || !e || m_pEvents->Find(e) >= 0) return 0;
  return m_pEvents->Add(e);
}

int CVZAppMsgI::FindEvent(CVZEvent* e) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pEvents ? m_pEvents->Find(e) : -1;
}

CVZEvent* CVZAppMsgI::PopEvent() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_pEvents) return nullptr;
  for (int i = 0; i < m_pEvents->GetSize(); ++i) {
    CVZEvent* e = m_pEvents->GetAt(i);
    // An event still being filled is passed over, so a later one that is already posted can come
    // out first.
    if (m_setFilling.count(e)) continue;
    return m_pEvents->RemoveAt(i);
  }
  return nullptr;
}

CVZEvent* CVZAppMsgI::GetNewEventObj() {
  CVZEvent* e = new CVZEvent;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_pEvents || !m_pEvents->Add(e)) {
    // Not queued: PostMsg will queue it, as it does any event.
    return e;
  }
  // Marked under the same lock as the append, so PopEvent cannot meet the event unmarked.
  m_setFilling.insert(e);
  return e;
}

void CVZAppMsgI::PostMsg(CVZEvent* e) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pEvents && e) {
      if (m_pEvents->Find(e) < 0) m_pEvents->Add(e);
      m_setFilling.erase(e);
    }
  }
  // Called after the lock is released, since a hook may enter the queue again and the mutex is not
  // recursive. From here e may already be popped and deleted, so it must not be touched.
  NoticePost();
}

void CVZAppMsgI::PostMsg(unsigned id, unsigned paramId, unsigned value) {
  CVZEvent* e = GetNewEventObj();
  e->SetEventType(kVZEventTypePosted);
  e->SetEventId(static_cast<int>(id));
  e->AppendParam(static_cast<int>(paramId), static_cast<long>(value));
  PostMsg(e);
}

void CVZAppMsg::NoticePost() {
  VZAppSelfEventPost();
}

void VZSetNoticePostHook(VZNoticePostHook hook) {
  g_noticePostHook.store(hook);
}

void VZAppSelfEventPost() {
  if (VZNoticePostHook hook = g_noticePostHook.load()) {
    hook();
    return;
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // Queued even on the main thread, so an event is never handled inside the code that posted it.
  QMetaObject::invokeMethod(
      app, [] { VZAppSelfEventInvoke(); }, Qt::QueuedConnection);
}

void VZSetAppMsgReceiver(CVZAppMsgI* queue) {
  g_appMsgReceiver.store(queue);
}

CVZAppMsgI* VZGetAppMsgReceiver() {
  return g_appMsgReceiver.load();
}

void VZAppSelfEventInvoke() {
  if (CVZAppMsgI* queue = g_appMsgReceiver.load()) queue->ReceiveUserMsg();
}
