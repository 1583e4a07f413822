#include "config/loger.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "kit/vz_file.h"
#include "kit/vz_time.h"
#include "kit/vz_trace.h"

namespace {

// The UI runs on the process's first thread, whose thread id is the process id.
bool IsMainThread() {
  return gettid() == getpid();
}

// Grows the buffer so that n more bytes fit, at least doubling it so that a long run of short entries does
// not copy the whole buffer on every append.
void Reserve(CVZSmartBuffer& buf, int n) {
  int room = buf.GetMaxLen() - buf.GetBufferLen();
  if (n <= room) return;
  int grow = n - room;
  if (grow < buf.GetMaxLen()) grow = buf.GetMaxLen();
  buf.ReAllocBuffer(grow);
}

}  // namespace

CVZLoger::CVZLoger()
    : m_pBuffer(std::make_unique<CVZSmartBuffer>(kVZLogBufferCapacity)),
      m_pFileName(std::make_unique<CVZString8>()) {
  *m_pFileName = kVZDefaultLogFile;
}

CVZLoger::~CVZLoger() {
  WriteLog(1);
}

void CVZLoger::SetSaveFileName(const char* name) {
  if (!name) return;
  std::lock_guard<std::mutex> hold(m_lock);
  *m_pFileName = name;
}

void CVZLoger::AddLogBuf(const char* text) {
  SetLog(text);
}

void CVZLoger::SetLog(const char* text) {
  if (!text || !*text) return;
  CVZString8 stamp;
  CVZTime().GetCurTimeReadAbleString(stamp);
  if (!IsMainThread()) return;
  size_t textLength = std::strlen(text);
  int stampLength = stamp.GetLength();
  int sepLength = static_cast<int>(sizeof kVZLogStampSeparator - 1);
  int endLength = static_cast<int>(sizeof kVZLogEntryEnd - 1);
  if (textLength > static_cast<size_t>(INT32_MAX - stampLength - sepLength - endLength)) {
    VZ_ASSERT_FAIL();
    return;
  }
  int entryLength = stampLength + sepLength + static_cast<int>(textLength) + endLength;

  std::lock_guard<std::mutex> hold(m_lock);
  Reserve(*m_pBuffer, entryLength);
  if (stampLength > 0) m_pBuffer->Append(stamp.Ptr(), stampLength);
  m_pBuffer->Append(kVZLogStampSeparator, sepLength);
  m_pBuffer->Append(text, static_cast<int>(textLength));
  m_pBuffer->Append(kVZLogEntryEnd, endLength);
  WriteLogLocked(0);
}

void CVZLoger::WriteLog(int force) {
  std::lock_guard<std::mutex> hold(m_lock);
  WriteLogLocked(force);
}

int CVZLoger::GetBufferedLength() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_pBuffer->GetBufferLen();
}

void CVZLoger::WriteLogLocked(int force) {
  if (m_pBuffer->GetBufferLen() == 0 || m_pFileName->GetLength() == 0) return;
  if (!force && m_pBuffer->GetBufferLen() < kVZLogFlushThreshold) return;
  const char* name = m_pFileName->Ptr();
  CVZFile file;
  if (!file.Open(name, VZ_OPEN_READWRITE)) {
    if (file.Open(name, VZ_OPEN_READWRITE_CREATE)) file.Close();
    file.Open(name, VZ_OPEN_READWRITE);
  }
  if (file.IsOpen()) {
    file.SeekToEnd();
    file.Write(m_pBuffer->GetBuffer(), static_cast<unsigned int>(m_pBuffer->GetBufferLen()));
    file.Close();
  }
  m_pBuffer->Empty();
}

CVZLogerMgr::CVZLogerMgr() : m_pLogs(std::make_unique<CVZArrayPtr<CVZLoger>>()) {
  m_pDefaultLog = new CVZLoger();
  if (!m_pLogs->Add(m_pDefaultLog)) VZ_ASSERT_FAIL();
}

CVZLogerMgr::~CVZLogerMgr() {
  std::lock_guard<std::mutex> hold(m_lock);
  for (int i = 0; i < m_pLogs->GetSize(); ++i) {
    if (CVZLoger* log = m_pLogs->GetAt(i)) log->WriteLog(1);
  }
  // The default log is deleted with the others, or on its own should the array have refused it.
  if (m_pLogs->Find(m_pDefaultLog) < 0) delete m_pDefaultLog;
  m_pLogs->DestroyAll();
}

CVZLoger* CVZLogerMgr::GetNamedLog(const char* name) {
  if (!name || !m_pLogs) return m_pDefaultLog;
  std::lock_guard<std::mutex> hold(m_lock);
  size_t length = std::strlen(name);
  for (int i = 0; i < m_pLogs->GetSize(); ++i) {
    CVZLoger* log = m_pLogs->GetAt(i);
    if (!log) continue;
    CVZString8* logName = log->GetSaveFileName();
    if (static_cast<size_t>(logName->GetLength()) == length &&
        std::memcmp(logName->Ptr(), name, length) == 0) {
      return log;
    }
  }
  auto* log = new CVZLoger();
  log->SetSaveFileName(name);
  if (!m_pLogs->Add(log)) {
    // Without room for it the caller still gets a log that writes; the default one.
    delete log;
    VZ_ASSERT_FAIL();
    return m_pDefaultLog;
  }
  return log;
}

int CVZLogerMgr::GetLogCount() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_pLogs->GetSize();
}
