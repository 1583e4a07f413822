// NewsFlagManager: which news items (or, in message-centre mode, which messages) the user has opened; a
// bounded set of ids tested by hash lookup and saved as one short text record of the record store.
#pragma once

#include <memory>

#include "kit/vz_containers.h"

class CVZSmartBuffer;
class CVZString16;

// At most this many ids are kept; marking one more forgets the oldest.
constexpr int kNewsFlagMaxCount = 1600;
constexpr int kNewsFlagBuckets = 400;
constexpr char kNewsFlagRecordNews[] = "NewsTableViewCheck.dat";
constexpr char kNewsFlagRecordMsg[] = "MsgTableViewCheck.dat";

// Where the flag records live: the facade's SaveZiXunData / ReadZiXunData, which keep them in the record
// store's cached-answer area under "zixun" + name. The frame installs it; without one nothing is stored
// and nothing reads back.
class IVZZiXunDataStore {
 public:
  virtual ~IVZZiXunDataStore() = default;
  virtual void SaveZiXunData(const CVZString16& name, const char* data, int length) = 0;
  // 1 with out holding the record's bytes; 0 when there is none.
  virtual int ReadZiXunData(const CVZString16& name, CVZSmartBuffer& out) = 0;
};

class CNoZiXunDataStore : public IVZZiXunDataStore {
 public:
  void SaveZiXunData(const CVZString16&, const char*, int) override {}
  int ReadZiXunData(const CVZString16&, CVZSmartBuffer&) override { return 0; }
};

// Installs a store the caller keeps alive (null removes it); returns the one installed before.
IVZZiXunDataStore* VZSetZiXunDataStore(IVZZiXunDataStore* store);
// The installed store, or the do-nothing one; never null.
IVZZiXunDataStore* VZGetZiXunDataStore();

class NewsFlagManager {
 public:
  // Not loaded, news instance.
  NewsFlagManager();
  ~NewsFlagManager();
  NewsFlagManager(const NewsFlagManager&) = delete;
  NewsFlagManager& operator=(const NewsFlagManager&) = delete;

  // Makes this the message-centre instance; called before any load.
  void setObjForMsgCenter() { m_bMsgCenter = true; }
  bool isMsgCenter() const { return m_bMsgCenter; }

  // (Re)loads the set from the record, dropping unsaved marks.
  void initNewsFlag();
  // Loads on first use.
  bool isNewsHadRead(int newsId);
  // Loads on first use, so a mark made before any test is kept.
  void setNewsHadRead(int newsId);
  // Writes the set to the record; nothing when it was never loaded.
  void saveNewsFlag();

  bool IsLoaded() const { return m_pNewsFlag && m_pNewsAry; }
  int GetCount() const { return m_pNewsAry ? m_pNewsAry->GetSize() : 0; }
  const char* GetRecordName() const { return m_bMsgCenter ? kNewsFlagRecordMsg : kNewsFlagRecordNews; }

 private:
  std::unique_ptr<CVZHashTable<char>> m_pNewsFlag;
  std::unique_ptr<CVZArray<int>> m_pNewsAry;
  bool m_bMsgCenter = false;
};
