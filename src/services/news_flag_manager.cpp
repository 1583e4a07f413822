// The read-flag set: a hash table for the tests and an array in marking order for the eviction and the
// record, both holding the same ids.
#include "services/news_flag_manager.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"

namespace {

CNoZiXunDataStore g_noZiXunDataStore;
std::atomic<IVZZiXunDataStore*> g_pZiXunDataStore{nullptr};

// The table's value for every id.
constexpr char kFlagValue = '0';
constexpr char kIdSeparator = ',';

CVZString16 RecordName(const char* name) {
  CVZString16 text;
  text.Append(name);
  return text;
}

// A decimal id; false for a piece that is no number within int.
bool ParseId(const std::string& piece, int& id) {
  // strtol sets errno on overflow but never clears it, so an old ERANGE would make a valid id look
  // out of range.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(piece.c_str(), &end, 10);
  // "12x" stops at the x and is refused, as is a piece without digits; the int bounds matter where
  // long is wider than int.
  if (end == piece.c_str() || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
    return false;
  id = static_cast<int>(value);
  return true;
}

}  // namespace

IVZZiXunDataStore* VZSetZiXunDataStore(IVZZiXunDataStore* store) {
  return g_pZiXunDataStore.exchange(store);
}

IVZZiXunDataStore* VZGetZiXunDataStore() {
  IVZZiXunDataStore* store = g_pZiXunDataStore.load();
  return store ? store : &g_noZiXunDataStore;
}

NewsFlagManager::NewsFlagManager() = default;

NewsFlagManager::~NewsFlagManager() = default;

void NewsFlagManager::initNewsFlag() {
  // Both containers are replaced before the record is read, so each early return below leaves an
  // empty set that counts as loaded.
  m_pNewsFlag = std::make_unique<CVZHashTable<char>>(kNewsFlagBuckets);
  m_pNewsAry = std::make_unique<CVZArray<int>>();

  CVZSmartBuffer record;
  if (!VZGetZiXunDataStore()->ReadZiXunData(RecordName(GetRecordName()), record)) return;
  const char* bytes = record.GetBuffer();
  const int length = record.GetBufferLen();
  if (!bytes || length <= 0) return;

  std::vector<std::string> pieces;
  std::string piece;
  for (int i = 0; i < length; ++i) {
    if (bytes[i] == kIdSeparator) {
      // Empty pieces are dropped: "12,,7," gives 12 and 7, and the separator that saveNewsFlag
      // writes last adds nothing.
      if (!piece.empty()) pieces.push_back(piece);
      piece.clear();
    } else {
      piece += bytes[i];
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  // A record longer than any this store writes is not one of ours.
  if (static_cast<int>(pieces.size()) > kNewsFlagMaxCount) {
    VZ_ASSERT_FAIL();
    return;
  }
  for (const std::string& text : pieces) {
    int id = 0;
    if (!ParseId(text, id)) {
      VZ_ASSERT_FAIL();
      continue;
    }
    // A repeated id would stand twice in the array but once in the table, and evicting the first
    // entry would then unmark an id the array still holds.
    if (m_pNewsFlag->Find(id)) continue;
    m_pNewsFlag->Add(id, new char(kFlagValue));
    m_pNewsAry->Add(id);
  }
}

bool NewsFlagManager::isNewsHadRead(int newsId) {
  if (!IsLoaded()) initNewsFlag();
  return m_pNewsFlag->Find(newsId) != nullptr;
}

void NewsFlagManager::setNewsHadRead(int newsId) {
  if (!IsLoaded()) initNewsFlag();
  // Marking an id again does not move it, so eviction follows the first marking.
  if (m_pNewsFlag->Find(newsId)) return;
  if (m_pNewsAry->GetSize() >= kNewsFlagMaxCount) {
    // The table entry goes first, while index 0 still names its id; with 1600 ids held, the count
    // is 1600 again after the new one is added.
    m_pNewsFlag->Remove(m_pNewsAry->GetAt(0));
    m_pNewsAry->RemoveAt(0);
  }
  m_pNewsFlag->Add(newsId, new char(kFlagValue));
  m_pNewsAry->Add(newsId);
}

void NewsFlagManager::saveNewsFlag() {
  // Saving an unloaded set would overwrite the stored record with empty text.
  if (!IsLoaded()) return;
  std::string text;
  // Written oldest first, so a reload restores the eviction order; ids 5 and 9 become "5,9,".
  for (int i = 0; i < m_pNewsAry->GetSize(); ++i) {
    text += std::to_string(m_pNewsAry->GetAt(i));
    text += kIdSeparator;
  }
  VZGetZiXunDataStore()->SaveZiXunData(RecordName(GetRecordName()), text.data(),
                                       static_cast<int>(text.size()));
}
