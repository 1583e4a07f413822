// The read-flag sets over a real record store: the record's text, the 1600-id cap and its eviction, loading
// limits, marks made before the first test, and the two separate instances.
#include "services/news_flag_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/setting_manager.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "support/temp_dir.h"

namespace {

// The facade's forms: records of the cached-answer area under "zixun" + name.
class SettingStore : public IVZZiXunDataStore {
 public:
  explicit SettingStore(CVZSettingManager& store) : m_store(store) {}
  void SaveZiXunData(const CVZString16& name, const char* data, int length) override {
    m_store.SaveStockData(0, Key(name), data, length);
  }
  int ReadZiXunData(const CVZString16& name, CVZSmartBuffer& out) override {
    return m_store.GetStockData(0, Key(name), out);
  }

 private:
  // Prefixes the name with "zixun", so a name "a" is stored under "zixuna". Saving and reading
  // both go through here and therefore agree on the record.
  static CVZString16 Key(const CVZString16& name) {
    CVZString16 key;
    key.Append("zixun");
    key.Append(name.Ptr(), name.GetLength());
    return key;
  }
  CVZSettingManager& m_store;
};

class NewsFlagTest : public ::testing::Test {
 protected:
  // m_store binds a reference to *m_pRecords, so m_pRecords must stay declared before it: members
  // are built in declaration order, whatever this list says.
  NewsFlagTest() : m_pRecords(std::make_unique<CVZSettingManager>()), m_store(*m_pRecords) {
    m_pOld = VZSetZiXunDataStore(&m_store);
  }
  // Runs before the members are destroyed, so the global store pointer is put back while m_store
  // still exists.
  ~NewsFlagTest() override { VZSetZiXunDataStore(m_pOld); }

  std::string Record(const char* name) {
    CVZSmartBuffer out;
    CVZString16 key;
    key.Append(name);
    if (!m_store.ReadZiXunData(key, out)) return "<none>";
    return std::string(out.GetBuffer(), static_cast<size_t>(out.GetBufferLen()));
  }
  void WriteRecord(const char* name, const std::string& text) {
    CVZString16 key;
    key.Append(name);
    m_store.SaveZiXunData(key, text.data(), static_cast<int>(text.size()));
  }

  // The folders first: the record store opens its file in them.
  vztest::ScopedAppFolders m_folders;
  std::unique_ptr<CVZSettingManager> m_pRecords;
  SettingStore m_store;
  IVZZiXunDataStore* m_pOld = nullptr;
};

// Four marks give three ids: the second 230 is ignored and keeps its first place. The saved text
// ends in a comma after the last id.
TEST_F(NewsFlagTest, MarksBeforeTheFirstTestAreKeptAndSavedInMarkingOrder) {
  NewsFlagManager news;
  news.setNewsHadRead(17);
  news.setNewsHadRead(230);
  news.setNewsHadRead(4);
  news.setNewsHadRead(230);
  EXPECT_TRUE(news.isNewsHadRead(17));
  EXPECT_FALSE(news.isNewsHadRead(18));
  EXPECT_EQ(news.GetCount(), 3);
  news.saveNewsFlag();
  EXPECT_EQ(Record(kNewsFlagRecordNews), "17,230,4,");

  // Nothing calls initNewsFlag here; the first isNewsHadRead loads the record by itself.
  NewsFlagManager again;
  EXPECT_TRUE(again.isNewsHadRead(230));
  // A reload drops marks that were not saved.
  again.setNewsHadRead(99);
  again.initNewsFlag();
  EXPECT_FALSE(again.isNewsHadRead(99));
}

TEST_F(NewsFlagTest, MarkingPastTheCapForgetsTheOldest) {
  NewsFlagManager news;
  // Fills the set exactly to the cap, so id 1 is still there. One more mark pushes out id 1 alone,
  // and the count stays at the cap.
  for (int id = 1; id <= kNewsFlagMaxCount; ++id) news.setNewsHadRead(id);
  EXPECT_TRUE(news.isNewsHadRead(1));
  news.setNewsHadRead(kNewsFlagMaxCount + 1);
  EXPECT_FALSE(news.isNewsHadRead(1));
  EXPECT_TRUE(news.isNewsHadRead(2));
  EXPECT_TRUE(news.isNewsHadRead(kNewsFlagMaxCount + 1));
  EXPECT_EQ(news.GetCount(), kNewsFlagMaxCount);
  news.saveNewsFlag();
  // rfind with position 0 can match only at the start, so this is a prefix test: the record now
  // begins with 2.
  EXPECT_EQ(Record(kNewsFlagRecordNews).rfind("2,3,", 0), 0u);
}

// Ids(3) gives "1,2,3,", the same form that saveNewsFlag writes.
std::string Ids(int count) {
  std::string text;
  for (int id = 1; id <= count; ++id) text += std::to_string(id) + ",";
  return text;
}

struct LoadCase {
  std::string record;
  int count;
  std::vector<int> read;
};

TEST_F(NewsFlagTest, RecordsLoadWithinTheCap) {
  // A record one id over the cap loads as empty instead of being cut down. Repeated ids count
  // once, negative ids are kept, and 99999999999 is dropped because it does not fit a 32-bit int.
  const std::vector<LoadCase> cases = {
      {Ids(kNewsFlagMaxCount), kNewsFlagMaxCount, {1, kNewsFlagMaxCount}},
      {Ids(kNewsFlagMaxCount + 1), 0, {}},
      {"5,5,7,", 2, {5, 7}},
      {"5,,x,7", 2, {5, 7}},  // a piece that is no number is skipped
      {"-3,99999999999,", 1, {-3}},
  };
  for (const LoadCase& c : cases) {
    WriteRecord(kNewsFlagRecordNews, c.record);
    NewsFlagManager news;
    news.initNewsFlag();
    // The longest records hold over a thousand ids, so a failure message shows just the first 20
    // characters.
    EXPECT_EQ(news.GetCount(), c.count) << c.record.substr(0, 20);
    for (int id : c.read) EXPECT_TRUE(news.isNewsHadRead(id)) << id;
    // A skipped piece must not turn into id 0, as a plain text-to-number conversion would make of
    // "x".
    EXPECT_FALSE(news.isNewsHadRead(0));
  }
}

TEST_F(NewsFlagTest, NewsAndMessageCentreKeepSeparateSets) {
  NewsFlagManager news;
  NewsFlagManager messages;
  // Chooses the message record, and comes before the first mark or test because those work on the
  // chosen record.
  messages.setObjForMsgCenter();
  news.setNewsHadRead(42);
  messages.setNewsHadRead(7);
  news.saveNewsFlag();
  messages.saveNewsFlag();
  EXPECT_EQ(Record(kNewsFlagRecordNews), "42,");
  EXPECT_EQ(Record(kNewsFlagRecordMsg), "7,");

  NewsFlagManager msgAgain;
  msgAgain.setObjForMsgCenter();
  EXPECT_TRUE(msgAgain.isNewsHadRead(7));
  EXPECT_FALSE(msgAgain.isNewsHadRead(42));

  // Never loaded: nothing is written.
  NewsFlagManager idle;
  // This object has neither marked nor tested an id. Saving its empty set would wipe the "42,"
  // stored above.
  idle.saveNewsFlag();
  EXPECT_EQ(Record(kNewsFlagRecordNews), "42,");
}

}  // namespace
