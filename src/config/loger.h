// Named logs: text files of the document folder to which time-stamped diagnostic lines are appended through
// an in-memory buffer, written out once about 100 KB have collected or when forced. CVZLogerMgr keeps one
// CVZLoger per file name. Only the main thread logs; entries from other threads are dropped.
#pragma once

#include <memory>
#include <mutex>

#include "kit/smart_buffer.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"

// The file of the default log.
constexpr char kVZDefaultLogFile[] = "vzlog.dat";
// Initial capacity of a log's buffer.
constexpr int kVZLogBufferCapacity = 512;
// A buffer of this many bytes or more is written without being forced.
constexpr int kVZLogFlushThreshold = 102400;
// Between the time stamp and the text of an entry, and after the text.
constexpr char kVZLogStampSeparator[] = "   : ";
constexpr char kVZLogEntryEnd[] = "\r\n";

class CVZLoger {
 public:
  // An empty buffer and the file name "vzlog.dat".
  CVZLoger();
  // Writes what is still buffered.
  ~CVZLoger();
  CVZLoger(const CVZLoger&) = delete;
  CVZLoger& operator=(const CVZLoger&) = delete;

  // Replaces the file name; a null name leaves it unchanged.
  void SetSaveFileName(const char* name);
  // The file name, owned by the log.
  CVZString8* GetSaveFileName() { return m_pFileName.get(); }

  // Adds one entry: "<time stamp>   : <text>\r\n". Nothing for a null or empty text, or off the main thread.
  void AddLogBuf(const char* text);
  void SetLog(const char* text);
  // Appends the buffer to the end of the file (created when missing) and empties it; unless force is set,
  // only once the buffer holds kVZLogFlushThreshold bytes. Lines that cannot be written are lost.
  void WriteLog(int force);

  // Bytes buffered and not yet written.
  int GetBufferedLength();

 private:
  void WriteLogLocked(int force);

  std::unique_ptr<CVZSmartBuffer> m_pBuffer;
  std::unique_ptr<CVZString8> m_pFileName;
  std::mutex m_lock;
};

class CVZLogerMgr {
 public:
  // Creates the default log as the first log.
  CVZLogerMgr();
  // Writes every log out, then deletes them.
  ~CVZLogerMgr();
  CVZLogerMgr(const CVZLogerMgr&) = delete;
  CVZLogerMgr& operator=(const CVZLogerMgr&) = delete;

  // The log of that file name, made on first use; the default log for a null name. Never null.
  CVZLoger* GetNamedLog(const char* name);
  CVZLoger* GetDefaultLog() const { return m_pDefaultLog; }
  int GetLogCount() const;

 private:
  std::unique_ptr<CVZArrayPtr<CVZLoger>> m_pLogs;
  CVZLoger* m_pDefaultLog = nullptr;
  // Logs may be looked up from any thread even though only the main thread writes to them.
  mutable std::mutex m_lock;
};
