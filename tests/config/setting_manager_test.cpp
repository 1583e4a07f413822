#include "config/setting_manager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/config_test_support.h"
#include "config/cookie_manager.h"
#include "config/setting_variables.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_time.h"
#include "kit/vz_trace.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

constexpr char kStoreName[] = "vzsettingfile.dat";
constexpr int64_t kFreshSize = 37577;
constexpr int64_t kSegmentStart = 37564;
// The committed seed of the store's fuzz target; VZ_WRITE_FUZZ_SEEDS=1 makes the seed test rewrite it.
std::string SeedPath() {
  return std::string(vztest::SourceDir()) + "/fuzz/corpus/setting_store/populated_store.dat";
}
constexpr int kSeedCapacity = 24;

CVZString16 K(const std::u16string& text) {
  CVZString16 key;
  key = VZU16(text.c_str());
  return key;
}

std::optional<std::string> Read(CVZSettingManager& store, const std::u16string& key) {
  CVZSmartBuffer out;
  if (!store.GetRecordset(K(key), out)) {
    EXPECT_EQ(out.GetBufferLen(), 0);
    return std::nullopt;
  }
  return std::string(out.GetBuffer(), out.GetBufferLen());
}

int Write(CVZSettingManager& store, const std::u16string& key, const std::string& data) {
  return store.SetRecordset(K(key), data.data(), static_cast<int>(data.size()));
}

uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b.at(at + i));
  return v;
}

uint16_t SettingManagerU16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b.at(at)) |
                               (static_cast<unsigned char>(b.at(at + 1)) << 8));
}

void PutU32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A unit as the file holds it, decoded independently of the store.
struct FileUnit {
  std::u16string key;
  int16_t length;
  int32_t offset;
  uint16_t reserved;
  uint16_t writeCount;
  uint8_t inUse;
};

FileUnit UnitAt(const std::string& file, int slot) {
  size_t at = 64 + 75 * static_cast<size_t>(slot);
  FileUnit unit;
  for (int i = 0; i < 32; ++i) {
    char16_t c = static_cast<char16_t>(SettingManagerU16(file, at + 2 * i));
    if (c == 0) break;
    unit.key.push_back(c);
  }
  unit.length = static_cast<int16_t>(SettingManagerU16(file, at + 64));
  unit.offset = static_cast<int32_t>(U32(file, at + 66));
  unit.reserved = SettingManagerU16(file, at + 70);
  unit.writeCount = SettingManagerU16(file, at + 72);
  unit.inUse = static_cast<uint8_t>(file.at(at + 74));
  return unit;
}

int32_t CapacityOf(const std::string& file) {
  return static_cast<int32_t>(U32(file, 56));
}
int32_t CountOf(const std::string& file) {
  return static_cast<int32_t>(U32(file, 60));
}

std::string Segment(const std::string& data) {
  std::string s = "$%^&";
  s.push_back('\0');
  s.push_back(static_cast<char>(data.size() & 0xFF));
  s.push_back(static_cast<char>(data.size() >> 8));
  s += data;
  s += "~!@#";
  s.push_back('\0');
  return s;
}

// An empty store of any capacity, written from the format rather than by the store: the extended head,
// index head {capacity, 1}, the free unit "test11", filler and the segment "a".
std::string EmptyStoreImage(int capacity) {
  std::string image(56, '\0');
  image[0] = 56;
  std::string index(8, '\0');
  PutU32(index, 0, static_cast<uint32_t>(capacity));
  PutU32(index, 4, 1);
  image += index;
  std::string unit(75, '\0');
  const char16_t first[] = u"test11";
  for (int i = 0; i < 6; ++i) unit[2 * i] = static_cast<char>(first[i]);
  unit[64] = 1;
  size_t segmentStart = 64 + 75 * static_cast<size_t>(capacity);
  PutU32(unit, 66, static_cast<uint32_t>(segmentStart));
  unit[72] = 1;
  image += unit;
  image.resize(segmentStart, '\0');
  return image + Segment("a");
}

// Records of every shape: a moved record, records rewritten in place, a removed key, a Chinese key, a
// maximal key and a small cached-answer table. Returns what each live key reads.
std::map<std::u16string, std::string> Populate(CVZSettingManager& store) {
  std::map<std::u16string, std::string> live;
  auto put = [&](const std::u16string& key, const std::string& data) {
    EXPECT_EQ(Write(store, key, data), 1);
    live[key] = data;
  };
  put(u"alpha", "first");
  put(u"alpha", "a longer second value");  // moves
  put(u"beta", "0123456789");
  put(u"beta", "short");  // in place
  put(u"gamma", "doomed");
  EXPECT_EQ(store.RemoveRecordset(K(u"gamma")), 1);
  live.erase(u"gamma");
  put(u"\u81ea\u9009\u80a1", std::string("\x00\x01\xff binary", 10));
  put(std::u16string(31, u'k'), "max key");
  // Two entries of the cached-answer table: version, count, {id, stamp, length, name}, zero padding.
  std::string table(140, '\0');
  PutU32(table, 0, 11);
  PutU32(table, 4, 2);
  size_t at = 8;
  for (const std::u16string& name : {std::u16string(u"600000_1"), std::u16string(u"a/b_2")}) {
    PutU32(table, at, name == u"600000_1" ? 1 : 2);
    PutU32(table, at + 4, 1000);
    table[at + 8] = static_cast<char>(name.size());
    for (size_t i = 0; i < name.size(); ++i) table[at + 10 + 2 * i] = static_cast<char>(name[i]);
    at += 10 + 2 * name.size();
  }
  put(u"StockFileInfoTable", table);
  return live;
}

void ExpectReads(CVZSettingManager& store, const std::map<std::u16string, std::string>& live) {
  for (const auto& [key, data] : live) {
    auto got = Read(store, key);
    ASSERT_TRUE(got.has_value()) << "key of " << key.size() << " units";
    EXPECT_EQ(*got, data);
  }
}

class SettingManagerTest : public ::testing::Test {
 protected:
  std::string StorePath() const { return m_folders.documents().File(kStoreName); }
  std::string StoreBytes() const { return vztest::ReadWholeFile(StorePath()); }
  void PutStore(const std::string& bytes) { vztest::WriteWholeFile(StorePath(), bytes); }
  int64_t StoreSize() const { return static_cast<int64_t>(std::filesystem::file_size(StorePath())); }
  std::string DocFile(const std::string& name) const { return m_folders.documents().File(name); }

  vztest::ScopedConfigFolders m_folders;
};

TEST_F(SettingManagerTest, MissingFileIsCreatedWithItsFixedLayoutAndFirstRecordTakesSlotOne) {
  CVZSettingManager store;
  ASSERT_TRUE(store.IsLoaded());
  std::string file = StoreBytes();
  ASSERT_EQ(static_cast<int64_t>(file.size()), kFreshSize);
  EXPECT_EQ(SettingManagerU16(file, 0), 56);
  EXPECT_EQ(file.substr(2, 54), std::string(54, '\0'));
  EXPECT_EQ(CapacityOf(file), 500);
  EXPECT_EQ(CountOf(file), 1);
  FileUnit first = UnitAt(file, 0);
  EXPECT_EQ(first.key, u"test11");
  EXPECT_EQ(first.length, 1);
  EXPECT_EQ(first.offset, kSegmentStart);
  EXPECT_EQ(first.writeCount, 1);
  EXPECT_EQ(first.inUse, 0);
  EXPECT_EQ(file.substr(kSegmentStart), Segment("a"));
  EXPECT_FALSE(Read(store, u"test11").has_value());

  ASSERT_EQ(Write(store, u"k", "hello"), 1);
  file = StoreBytes();
  EXPECT_EQ(static_cast<int64_t>(file.size()), kFreshSize + 12 + 5);
  EXPECT_EQ(CountOf(file), 2);
  FileUnit unit = UnitAt(file, 1);
  EXPECT_EQ(unit.key, u"k");
  EXPECT_EQ(unit.length, 5);
  EXPECT_EQ(unit.offset, kFreshSize);
  EXPECT_EQ(unit.writeCount, 0);
  EXPECT_EQ(unit.inUse, 1);
  EXPECT_EQ(file.substr(kFreshSize), Segment("hello"));
  EXPECT_EQ(Read(store, u"k"), "hello");
}

TEST_F(SettingManagerTest, SameOrShorterDataIsRewrittenInPlaceLongerDataMovesToTheNextSlot) {
  CVZSettingManager store;
  ASSERT_EQ(Write(store, u"key", "0123456789"), 1);
  int64_t size = StoreSize();

  struct Step {
    std::string data;
    int slot;
    uint16_t writeCount;
    int32_t count;
    int64_t growth;
  };
  const Step steps[] = {
      {"abcdefghij", 1, 1, 2, 0},                // same size: in place
      {"xyz", 1, 2, 2, 0},                       // shorter: in place
      {std::string(40, 'L'), 2, 3, 3, 12 + 40},  // longer: a new unit and segment
      {std::string(40, 'M'), 2, 4, 3, 0},
  };
  for (const Step& step : steps) {
    int32_t offsetBefore = UnitAt(StoreBytes(), step.slot).offset;
    ASSERT_EQ(Write(store, u"key", step.data), 1);
    std::string file = StoreBytes();
    EXPECT_EQ(static_cast<int64_t>(file.size()), size + step.growth);
    EXPECT_EQ(CountOf(file), step.count);
    FileUnit unit = UnitAt(file, step.slot);
    EXPECT_EQ(unit.inUse, 1);
    EXPECT_EQ(unit.writeCount, step.writeCount);
    EXPECT_EQ(unit.length, static_cast<int16_t>(step.data.size()));
    if (step.growth == 0) {
      EXPECT_EQ(unit.offset, offsetBefore);
    }
    if (step.growth > 0) {
      EXPECT_EQ(unit.offset, size);
      EXPECT_EQ(UnitAt(file, 1).inUse, 0);
    }
    EXPECT_EQ(Read(store, u"key"), step.data);
    size = static_cast<int64_t>(file.size());
  }
}

TEST_F(SettingManagerTest, KeyAndDataLimitsRefuseWithoutWriting) {
  CVZSettingManager store;
  struct Case {
    std::u16string key;
    size_t length;
    int result;
  };
  const Case cases[] = {
      {std::u16string(31, u'a'), 5, 1},
      {std::u16string(32, u'b'), 5, 0},
      {u"", 5, 0},
      {u"big", 32767, 1},
      {u"bigger", 32768, 0},
      {u"none", 0, 0},
  };
  for (const Case& c : cases) {
    std::string before = StoreBytes();
    EXPECT_EQ(Write(store, c.key, std::string(c.length, 'x')), c.result) << c.key.size() << "/" << c.length;
    if (c.result == 0) {
      EXPECT_EQ(StoreBytes(), before);
      if (!c.key.empty()) {
        EXPECT_FALSE(Read(store, c.key).has_value());
      }
    } else {
      EXPECT_EQ(Read(store, c.key)->size(), c.length);
    }
  }
  EXPECT_EQ(store.SetRecordset(K(u"null"), nullptr, 4), 0);
}

TEST_F(SettingManagerTest, RemovedKeysReadAsMissingAndUnknownKeysRemoveFine) {
  {
    CVZSettingManager store;
    EXPECT_EQ(store.RemoveRecordset(K(u"never")), 1);
    ASSERT_EQ(Write(store, u"gone", "bytes"), 1);
    ASSERT_EQ(Write(store, u"kept", "other"), 1);
    EXPECT_EQ(store.RemoveRecordset(K(u"gone")), 1);
    CVZSmartBuffer out;
    out.Append("stale", 5);
    EXPECT_EQ(store.GetRecordset(K(u"gone"), out), 0);
    EXPECT_EQ(out.GetBufferLen(), 0);
    EXPECT_EQ(UnitAt(StoreBytes(), 1).inUse, 0);
  }
  CVZSettingManager reopened;
  EXPECT_FALSE(Read(reopened, u"gone").has_value());
  EXPECT_EQ(Read(reopened, u"kept"), "other");
}

TEST_F(SettingManagerTest, RemovedKeyStaysGoneWhenAnOlderLiveCopyIsOnFile) {
  {
    CVZSettingManager store;
    ASSERT_EQ(Write(store, u"dup", "older"), 1);
    ASSERT_EQ(Write(store, u"xyz", "newer"), 1);
  }
  // Slot 2 becomes a second live unit of "dup", as a move that could not free its old unit leaves it.
  std::string file = StoreBytes();
  const char16_t dup[] = u"dup";
  for (int i = 0; i < 3; ++i) file[64 + 75 * 2 + 2 * i] = static_cast<char>(dup[i]);
  PutStore(file);
  {
    CVZSettingManager store;
    EXPECT_EQ(Read(store, u"dup"), "newer");
    EXPECT_EQ(store.RemoveRecordset(K(u"dup")), 1);
  }
  CVZSettingManager reopened;
  EXPECT_FALSE(Read(reopened, u"dup").has_value());
}

TEST_F(SettingManagerTest, ReopenedStoreReadsEveryRecordBack) {
  std::map<std::u16string, std::string> live;
  int32_t count = 0;
  {
    CVZSettingManager store;
    live = Populate(store);
    count = store.GetIndexHead().m_nCount;
  }
  CVZSettingManager reopened;
  ASSERT_TRUE(reopened.IsLoaded());
  EXPECT_EQ(reopened.GetIndexHead().m_nCount, count);
  ExpectReads(reopened, live);
  EXPECT_FALSE(Read(reopened, u"gamma").has_value());
}

// Fills every slot: live keys first, then moves of the first key until the count reaches the capacity.
std::map<std::u16string, std::string> FillAllSlots(CVZSettingManager& store, int liveKeys) {
  std::map<std::u16string, std::string> live;
  for (int i = 0; i < liveKeys; ++i) {
    std::u16string key = u"key" + std::u16string(1, static_cast<char16_t>(u'A' + i / 100)) +
                         std::u16string(1, static_cast<char16_t>(u'0' + i / 10 % 10)) +
                         std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
    live[key] = "value " + std::to_string(i);
    EXPECT_EQ(Write(store, key, live[key]), 1);
  }
  std::string grow = "m";
  while (store.GetIndexHead().m_nCount < 500) {
    grow += "m";
    EXPECT_EQ(Write(store, u"keyA00", grow), 1);
  }
  live[u"keyA00"] = grow;
  return live;
}

TEST_F(SettingManagerTest, FullStoreCompactsWhenAtMostEightyPercentOfSlotsAreLive) {
  CVZSettingManager store;
  auto live = FillAllSlots(store, 400);
  ASSERT_EQ(store.GetIndexHead().m_nCount, 500);
  // An answer listed only in memory must outlive the compaction.
  ASSERT_EQ(store.SaveStockData(1, K(u"unsaved"), "answer", 6), 1);
  ASSERT_EQ(Write(store, u"newcomer", "fits"), 1);
  live[u"newcomer"] = "fits";
  std::string file = StoreBytes();
  EXPECT_EQ(CountOf(file), 401);
  // Live units only, in order, each segment right after the one before.
  int64_t expectedOffset = kSegmentStart;
  for (int slot = 0; slot < 401; ++slot) {
    FileUnit unit = UnitAt(file, slot);
    EXPECT_EQ(unit.inUse, 1) << slot;
    EXPECT_EQ(unit.offset, expectedOffset) << slot;
    expectedOffset += unit.length + 12;
  }
  EXPECT_EQ(static_cast<int64_t>(file.size()), expectedOffset);
  ExpectReads(store, live);
  CVZSmartBuffer out;
  EXPECT_EQ(store.GetStockData(1, K(u"unsaved"), out), 1);

  CVZSettingManager reopened;
  ExpectReads(reopened, live);
}

TEST_F(SettingManagerTest, FullStoreRefusesNewKeysButCompactsForARecordThatMustMove) {
  CVZSettingManager store;
  auto live = FillAllSlots(store, 401);
  ASSERT_EQ(store.GetIndexHead().m_nCount, 500);
  std::string before = StoreBytes();

  EXPECT_EQ(Write(store, u"newcomer", "no room"), 0);
  EXPECT_FALSE(Read(store, u"newcomer").has_value());
  EXPECT_EQ(StoreBytes(), before);
  // Rewrites in place need no slot.
  ASSERT_EQ(Write(store, u"keyA05", "value"), 1);
  live[u"keyA05"] = "value";
  // A record that must move frees its own slot, so it compacts the full index first: 401 live units,
  // then its new one.
  ASSERT_EQ(Write(store, u"keyA06", std::string(100, 'g')), 1);
  live[u"keyA06"] = std::string(100, 'g');
  EXPECT_EQ(store.GetIndexHead().m_nCount, 402);
  ExpectReads(store, live);

  CVZSettingManager reopened;
  ExpectReads(reopened, live);
  EXPECT_FALSE(Read(reopened, u"newcomer").has_value());
}

TEST_F(SettingManagerTest, StoreNeverGrowsPastTheSizeItCanLoad) {
  std::map<std::u16string, std::string> live;
  {
    CVZSettingManager store;
    // Every long write moves its record and appends a full segment; the file must stay loadable.
    for (int round = 0; round < 30; ++round) {
      for (int k = 0; k < 10; ++k) {
        std::u16string key = u"big" + std::u16string(1, static_cast<char16_t>(u'0' + k));
        ASSERT_EQ(Write(store, key, "s"), 1);
        std::string data(32767, static_cast<char>('a' + round % 26));
        ASSERT_EQ(Write(store, key, data), 1) << round << "/" << k;
        live[key] = data;
        ASSERT_LE(StoreSize(), 9000000);
      }
    }
    ExpectReads(store, live);
  }
  CVZSettingManager reopened;
  ASSERT_TRUE(reopened.IsLoaded());
  ExpectReads(reopened, live);
}

TEST_F(SettingManagerTest, DamagedHeadIsReplacedByAFreshStore) {
  std::string fresh(56, '\0');
  fresh[0] = 56;
  std::string wrongLength = fresh + std::string(200, '\0');
  wrongLength[0] = 57;
  std::string dataPastEnd = fresh + std::string(64, '\0');
  PutU32(dataPastEnd, 52, 100);
  const std::string damaged[] = {std::string(10, 'x'), wrongLength, dataPastEnd};
  for (const std::string& bytes : damaged) {
    PutStore(bytes);
    CVZSettingManager store;
    ASSERT_TRUE(store.IsLoaded());
    EXPECT_EQ(StoreSize(), kFreshSize);
    EXPECT_EQ(Write(store, u"k", "v"), 1);
    EXPECT_EQ(Read(store, u"k"), "v");
  }
}

TEST_F(SettingManagerTest, EmptyOrHeadOnlyFileIsNotLoadedAndLeftAlone) {
  std::string headOnly(56, '\0');
  headOnly[0] = 56;
  for (const std::string& bytes : {std::string(), headOnly}) {
    PutStore(bytes);
    CVZSettingManager store;
    EXPECT_FALSE(store.IsLoaded());
    EXPECT_EQ(Write(store, u"k", "v"), 0);
    EXPECT_FALSE(Read(store, u"k").has_value());
    EXPECT_EQ(store.RemoveRecordset(K(u"k")), 0);
    EXPECT_EQ(store.SaveStockData(1, K(u"k"), "v", 1), 0);
    EXPECT_EQ(StoreBytes(), bytes);
  }
}

TEST_F(SettingManagerTest, DamagedSegmentReadsAsFailureAndCanBeStoredAgain) {
  int32_t offset = 0;
  {
    CVZSettingManager store;
    ASSERT_EQ(Write(store, u"hurt", "payload"), 1);
    ASSERT_EQ(Write(store, u"fine", "intact"), 1);
    offset = UnitAt(StoreBytes(), 1).offset;
  }
  std::string file = StoreBytes();
  file[offset + 7 + 7] = '?';  // the end marker
  PutStore(file);
  {
    CVZSettingManager store;
    int asserts = VZTraceAssertionCount();
    EXPECT_FALSE(Read(store, u"hurt").has_value());
    EXPECT_GT(VZTraceAssertionCount(), asserts);
    EXPECT_EQ(Read(store, u"fine"), "intact");
    ASSERT_EQ(Write(store, u"hurt", "healed"), 1);
    EXPECT_EQ(Read(store, u"hurt"), "healed");
  }
  CVZSettingManager reopened;
  EXPECT_EQ(Read(reopened, u"hurt"), "healed");
  EXPECT_EQ(reopened.RemoveRecordset(K(u"hurt")), 1);
  CVZSettingManager again;
  EXPECT_FALSE(Read(again, u"hurt").has_value());
}

TEST_F(SettingManagerTest, BadIndexHeadLeavesTheStoreAnsweringNothing) {
  {
    CVZSettingManager store;
    ASSERT_EQ(Write(store, u"k", "v"), 1);
  }
  const std::string good = StoreBytes();
  struct Case {
    const char* what;
    uint32_t capacity;
    uint32_t count;
  };
  const Case cases[] = {
      {"count past the limit", 500, 90001},
      {"negative capacity", 0xFFFFFFFFu, 1},
      {"count past the capacity", 500, 501},
      {"index area past the end", 600, 2},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    PutU32(bytes, 56, c.capacity);
    PutU32(bytes, 60, c.count);
    PutStore(bytes);
    CVZSettingManager store;
    EXPECT_FALSE(Read(store, u"k").has_value()) << c.what;
    EXPECT_EQ(Write(store, u"k", "new"), 0) << c.what;
    EXPECT_EQ(store.RemoveRecordset(K(u"k")), 1) << c.what;
    EXPECT_EQ(store.SaveStockData(1, K(u"k"), "v", 1), 0) << c.what;
    EXPECT_EQ(StoreBytes(), bytes) << c.what;
  }
}

// Every prefix of bytes loads as a closed store or as one whose records read exactly or not at all, and
// whatever the store then writes loads again.
// Lengths to cut a store file of size bytes to. Cuts shorter than the 56-byte head all read as a damaged
// head and cuts inside the index area all leave it longer than the file, so a sample of each stands for
// all; cuts through the segments are tried every step bytes.
std::vector<size_t> Cuts(size_t size, size_t segmentStart, size_t step) {
  std::vector<size_t> lengths = {0, 1, 2, 3, 28, 54, 55};
  for (size_t n = 56; n < segmentStart - 2; n += 97) lengths.push_back(n);
  for (size_t n = segmentStart - 2; n < size; n += step) lengths.push_back(n);
  return lengths;
}

// Each key of live reads its exact bytes or not at all.
void ExpectExactOrMissing(CVZSettingManager& store, const std::map<std::u16string, std::string>& live,
                          size_t length) {
  for (const auto& [key, data] : live) {
    CVZSmartBuffer out;
    if (store.GetRecordset(K(key), out)) {
      EXPECT_EQ(std::string(out.GetBuffer(), out.GetBufferLen()), data) << "cut at " << length;
    }
  }
}

// Every prefix of bytes loads as a closed store or as one whose records read exactly or not at all; what
// the store then appends never shows through an old unit, and the file it leaves loads again.
void CheckEveryPrefix(const std::string& bytes, const std::map<std::u16string, std::string>& live,
                      const std::vector<size_t>& lengths, const std::string& storePath) {
  for (size_t length : lengths) {
    vztest::WriteWholeFile(storePath, bytes.substr(0, length));
    int stored = 0;
    {
      CVZSettingManager store;
      ExpectExactOrMissing(store, live, length);
      stored = Write(store, u"fresh", "after the cut");
      if (stored) {
        ASSERT_EQ(Read(store, u"fresh"), "after the cut") << length;
        ExpectExactOrMissing(store, live, length);
      }
    }
    if (stored) {
      CVZSettingManager reopened;
      ASSERT_TRUE(reopened.IsLoaded()) << length;
      ASSERT_EQ(Read(reopened, u"fresh"), "after the cut") << length;
      ExpectExactOrMissing(reopened, live, length);
    }
  }
}

TEST_F(SettingManagerTest, TruncationsOfASmallStoreLoadAsFailureOrSafely) {
  PutStore(EmptyStoreImage(kSeedCapacity));
  std::map<std::u16string, std::string> live;
  {
    CVZSettingManager store;
    live = Populate(store);
  }
  const std::string bytes = StoreBytes();
  CheckEveryPrefix(bytes, live, Cuts(bytes.size(), 64 + 75 * kSeedCapacity, 1), StorePath());
}

TEST_F(SettingManagerTest, TruncationsOfAFullSizeStoreLoadAsFailureOrSafely) {
  std::map<std::u16string, std::string> live;
  {
    CVZSettingManager store;
    live = Populate(store);
  }
  const std::string bytes = StoreBytes();
  CheckEveryPrefix(bytes, live, Cuts(bytes.size(), kSegmentStart, 5), StorePath());
}

TEST_F(SettingManagerTest, FailedWritesReturnZeroAndKeepTheOldRecords) {
  CVZSettingManager store;
  ASSERT_EQ(Write(store, u"old", "12345"), 1);
  {
    // Any write that lengthens a file now fails.
    vztest::ScopedFileSizeLimit limit(static_cast<rlim_t>(StoreSize()));
    EXPECT_EQ(Write(store, u"new", "appended"), 0);
    EXPECT_EQ(Write(store, u"old", "1234567890"), 0);  // would move
    EXPECT_EQ(Read(store, u"old"), "12345");
    EXPECT_FALSE(Read(store, u"new").has_value());
    EXPECT_EQ(Write(store, u"old", "abc"), 1);  // in place needs no growth
    EXPECT_EQ(store.SaveStockData(1, K(u"600000"), std::string(100000, 'z').data(), 100000), 0);
    EXPECT_EQ(store.GetStockEntryCount(), 0);
  }
  ASSERT_EQ(Write(store, u"new", "appended"), 1);
  CVZSettingManager reopened;
  EXPECT_EQ(Read(reopened, u"old"), "abc");
  EXPECT_EQ(Read(reopened, u"new"), "appended");
}

TEST_F(SettingManagerTest, CachedAnswersAreFilesNamedByKeyAndIdAndListedInTheTable) {
  CSettingVariablesMgr vars;
  VZSetSettingVariablesMgr(&vars);
  vars.SetVariableValue("WtLogin", 1, "default");
  {
    CVZSettingManager store;
    ASSERT_EQ(store.SaveStockData(3, K(u"600000"), "answer", 6), 1);
    ASSERT_EQ(store.SaveStockData(-7, K(u"news"), "negative", 8), 1);
    EXPECT_EQ(vztest::ReadWholeFile(DocFile("600000_3")), "answer");
    EXPECT_EQ(vztest::ReadWholeFile(DocFile("news_-7")), "negative");
    CVZSmartBuffer out;
    ASSERT_EQ(store.GetStockData(3, K(u"600000"), out), 1);
    EXPECT_EQ(std::string(out.GetBuffer(), out.GetBufferLen()), "answer");
    // A file nobody saved through the table is not an answer.
    vztest::WriteWholeFile(DocFile("stray_1"), "planted");
    EXPECT_EQ(store.GetStockData(1, K(u"stray"), out), 0);
    EXPECT_EQ(store.SaveStockData(1, K(u"empty"), "", 0), 0);
    EXPECT_EQ(store.SaveStockData(1, K(std::u16string(32, u'x')), "v", 1), 0);
    store.SaveLastSetting();
  }
  int wtLogin = -1;
  EXPECT_EQ(vars.GetVariableValue("WtLogin", wtLogin, "default"), 1);
  EXPECT_EQ(wtLogin, 0);
  VZSetSettingVariablesMgr(nullptr);

  CVZSettingManager reopened;
  CVZSmartBuffer out;
  ASSERT_EQ(reopened.GetStockData(-7, K(u"news"), out), 1);
  EXPECT_EQ(std::string(out.GetBuffer(), out.GetBufferLen()), "negative");
  // Saving again replaces the file.
  ASSERT_EQ(reopened.SaveStockData(-7, K(u"news"), "newer", 5), 1);
  EXPECT_EQ(vztest::ReadWholeFile(DocFile("news_-7")), "newer");
}

TEST_F(SettingManagerTest, TableWithoutSaveLastSettingIsForgottenAtTheNextStart) {
  {
    CVZSettingManager store;
    ASSERT_EQ(store.SaveStockData(1, K(u"k"), "v", 1), 1);
  }
  CVZSettingManager reopened;
  CVZSmartBuffer out;
  EXPECT_EQ(reopened.GetStockData(1, K(u"k"), out), 0);
}

TEST_F(SettingManagerTest, UnsafeKeysNeverNameAFileOutsideTheDocumentFolder) {
  struct Case {
    std::u16string key;
    const char* file;
  };
  const Case cases[] = {
      {u"../escape", "%2E%2E%2Fescape_1"},
      {u"a/b", "a%2Fb_1"},
      {u"a\\b", "a%5Cb_1"},
      {u"..", "%2E%2E_1"},
      {u"a%2Fb", "a%252Fb_1"},
      {u"x.y", "x.y_1"},
      {u"\u81ea\u9009", "\xe8\x87\xaa\xe9\x80\x89_1"},
  };
  CVZSettingManager store;
  for (const Case& c : cases) {
    std::string data = "data of " + std::string(c.file);
    ASSERT_EQ(store.SaveStockData(1, K(c.key), data.data(), static_cast<int>(data.size())), 1) << c.file;
    EXPECT_EQ(vztest::ReadWholeFile(DocFile(c.file)), data) << c.file;
  }
  for (const Case& c : cases) {
    CVZSmartBuffer out;
    ASSERT_EQ(store.GetStockData(1, K(c.key), out), 1) << c.file;
    EXPECT_EQ(std::string(out.GetBuffer(), out.GetBufferLen()), "data of " + std::string(c.file));
  }
  std::filesystem::path documents = m_folders.documents().path();
  EXPECT_FALSE(std::filesystem::exists(documents.parent_path() / "escape_1"));
  for (const auto& entry : std::filesystem::directory_iterator(documents))
    EXPECT_TRUE(entry.is_regular_file()) << entry.path();
  // Invalid UTF-16 has no file name at all.
  const unsigned short lone[] = {0xD800, 'x', 0};
  CVZString16 key;
  key = lone;
  EXPECT_EQ(store.SaveStockData(1, key, "v", 1), 0);
}

struct TableEntry {
  int32_t id;
  uint32_t stamp;
  std::u16string name;
};

// The cached-answer table as its record holds it, written from the format.
std::string TableRecord(const std::vector<TableEntry>& entries) {
  std::string table(19200, '\0');
  PutU32(table, 0, 11);
  PutU32(table, 4, static_cast<uint32_t>(entries.size()));
  size_t at = 8;
  for (const TableEntry& e : entries) {
    PutU32(table, at, static_cast<uint32_t>(e.id));
    PutU32(table, at + 4, e.stamp);
    table[at + 8] = static_cast<char>(e.name.size());
    for (size_t i = 0; i < e.name.size(); ++i) {
      table[at + 10 + 2 * i] = static_cast<char>(e.name[i] & 0xFF);
      table[at + 11 + 2 * i] = static_cast<char>(e.name[i] >> 8);
    }
    at += 10 + 2 * e.name.size();
  }
  return table;
}

uint32_t StampNow() {
  CVZTime clock;
  return VZTimeValToUInt(clock.GetCurrentLocalTime());
}

std::u16string Ascii(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

std::u16string ShortKey(int i) {
  return u"k" + Ascii(std::to_string(i));
}

class CachedAnswerTableTest : public SettingManagerTest {
 protected:
  // Lists 199 answers (key(i), id(i)) with their files in place, then opens a store on that table.
  std::unique_ptr<CVZSettingManager> OpenWithListedAnswers(const std::function<uint32_t(int)>& stamp,
                                                           const std::function<std::u16string(int)>& key,
                                                           const std::function<int(int)>& id) {
    {
      CVZSettingManager store;
      std::vector<TableEntry> entries;
      for (int i = 0; i < 199; ++i) {
        entries.push_back({id(i), stamp(i), key(i) + Ascii("_" + std::to_string(id(i)))});
        std::string name(entries.back().name.begin(), entries.back().name.end());
        vztest::WriteWholeFile(DocFile(name), "answer " + std::to_string(i));
      }
      EXPECT_EQ(Write(store, u"StockFileInfoTable", TableRecord(entries)), 1);
    }
    auto store = std::make_unique<CVZSettingManager>();
    EXPECT_EQ(store->GetStockEntryCount(), 199);
    return store;
  }
};

TEST_F(CachedAnswerTableTest, TwoHundredthAnswerEvictsTheOldestByFirstSaveTime) {
  CVZScopedTestClock clock(1700000000);
  auto store = OpenWithListedAnswers([](int i) { return 1000u + static_cast<uint32_t>(i); }, ShortKey,
                                     [](int i) { return i; });
  // Saving the oldest again keeps its first stamp, so it still goes first.
  ASSERT_EQ(store->SaveStockData(0, K(u"k0"), "again", 5), 1);
  ASSERT_EQ(store->SaveStockData(500, K(u"new"), "y", 1), 1);
  EXPECT_EQ(store->GetStockEntryCount(), 199);
  CVZSmartBuffer out;
  EXPECT_EQ(store->GetStockData(0, K(u"k0"), out), 0);
  EXPECT_FALSE(std::filesystem::exists(DocFile("k0_0")));
  EXPECT_EQ(store->GetStockData(1, K(u"k1"), out), 1);
  EXPECT_EQ(std::string(out.GetBuffer(), out.GetBufferLen()), "answer 1");
  EXPECT_EQ(store->GetStockData(500, K(u"new"), out), 1);
}

TEST_F(CachedAnswerTableTest, AnswerJustSavedSurvivesWhenAllStampsAreEqual) {
  CVZScopedTestClock clock(1700000000);
  uint32_t now = StampNow();
  auto store = OpenWithListedAnswers([now](int) { return now; }, ShortKey, [](int i) { return i; });
  ASSERT_EQ(store->SaveStockData(500, K(u"same"), "z", 1), 1);
  CVZSmartBuffer out;
  EXPECT_EQ(store->GetStockData(500, K(u"same"), out), 1);
  EXPECT_EQ(store->GetStockEntryCount(), 199);
}

TEST_F(CachedAnswerTableTest, FullTableOfTheLongestNamesSurvivesARestart) {
  CVZScopedTestClock clock(1700000000);
  // 31-unit keys with eleven-character ids: the longest names the store makes (43 units).
  const std::u16string longKey(31, u'Q');
  auto id = [](int i) { return -2147483647 - 1 + i; };
  {
    auto store = OpenWithListedAnswers([](int i) { return 1000u + static_cast<uint32_t>(i); },
                                       [&](int) { return longKey; }, id);
    ASSERT_EQ(store->SaveStockData(id(199), K(longKey), "x", 1), 1);
    int asserts = VZTraceAssertionCount();
    store->SaveLastSetting();
    EXPECT_EQ(VZTraceAssertionCount(), asserts);
  }
  CVZSettingManager reopened;
  EXPECT_EQ(reopened.GetStockEntryCount(), 199);
  CVZSmartBuffer out;
  for (int i = 1; i <= 199; ++i) EXPECT_EQ(reopened.GetStockData(id(i), K(longKey), out), 1) << i;
  EXPECT_EQ(reopened.GetStockData(id(0), K(longKey), out), 0);
}

// The end offset of the segment each live key reads, decoded from the file: the last live unit of a key
// below the count is the one that reads.
std::map<std::u16string, int64_t> SegmentEnds(const std::string& file) {
  std::map<std::u16string, int64_t> ends;
  for (int slot = 0; slot < CountOf(file); ++slot) {
    FileUnit unit = UnitAt(file, slot);
    if (!unit.inUse) continue;
    ends[unit.key] = unit.offset + 12 + SettingManagerU16(file, static_cast<size_t>(unit.offset) + 5);
  }
  return ends;
}

TEST_F(SettingManagerTest, FileCutAnywhereKeepsEveryRecordThatEndsBeforeTheCut) {
  std::map<std::u16string, std::string> live;
  {
    CVZSettingManager store;
    live = Populate(store);
    // Records that span pages, one rewritten to the same length (it moves, as the cached-answer table does).
    for (char c : {'p', 'q'}) {
      ASSERT_EQ(Write(store, u"wide", std::string(kVZStockTableSize, c)), 1);
      live[u"wide"] = std::string(kVZStockTableSize, c);
    }
    ASSERT_EQ(Write(store, u"last", "the last record"), 1);
    live[u"last"] = "the last record";
  }
  const std::string bytes = StoreBytes();
  const std::map<std::u16string, int64_t> ends = SegmentEnds(bytes);
  ASSERT_EQ(ends.size(), live.size());
  std::vector<size_t> cuts;
  for (const auto& [key, end] : ends) {
    for (int64_t delta : {-1, 0, 1}) cuts.push_back(static_cast<size_t>(end + delta));
  }
  for (size_t n = kSegmentStart; n < bytes.size(); n += 1009) cuts.push_back(n);
  for (size_t cut : cuts) {
    if (cut > bytes.size()) continue;
    PutStore(bytes.substr(0, cut));
    CVZSettingManager store;
    ASSERT_TRUE(store.IsLoaded()) << cut;
    for (const auto& [key, data] : live) {
      std::optional<std::string> got = Read(store, key);
      if (ends.at(key) <= static_cast<int64_t>(cut)) {
        EXPECT_EQ(got, data) << "cut at " << cut;
      } else {
        EXPECT_FALSE(got.has_value()) << "cut at " << cut;
      }
    }
  }
}

// The child of a kill test stops the process after this many pieces of a write reached the file.
int g_nPiecesBeforeKill = 0;
constexpr int kChildKilled = 17;
constexpr int kChildFinished = 18;

void KillAfterPieces() {
  if (--g_nPiecesBeforeKill == 0) ::_exit(kChildKilled);
}

// Runs the rewrite in a child that dies after pieces writes; true when the child died before it finished.
bool RewriteKilledAfter(int pieces, const std::u16string& key, const std::string& data) {
  g_nPiecesBeforeKill = pieces;
  pid_t child = ::fork();
  if (child == 0) {
    VZSetSettingWriteHook(KillAfterPieces);
    CVZSettingManager store;
    int ok = Write(store, key, data);
    ::_exit(ok ? kChildFinished : 1);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  EXPECT_TRUE(code == kChildKilled || code == kChildFinished) << "child exit " << code;
  return code == kChildKilled;
}

TEST_F(SettingManagerTest, AKillBetweenAnyTwoWritesOfARewriteLeavesTheOldRecordOrTheNewOne) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"the cached-answer table rewritten at its fixed size", std::string(kVZStockTableSize, 'o'),
       std::string(kVZStockTableSize, 'n')},
      {"a long record made shorter", std::string(9000, 'o'), std::string(5000, 'n')},
      {"a record that grows across pages", std::string(3000, 'o'), std::string(12000, 'n')},
      {"a small record rewritten in place", "old value", "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::u16string, std::string> others;
    std::filesystem::remove(StorePath());
    {
      CVZSettingManager store;
      others = Populate(store);
      ASSERT_EQ(Write(store, u"victim", c.before), 1);
      ASSERT_EQ(Write(store, u"after", "written after the victim"), 1);
      others[u"after"] = "written after the victim";
    }
    const std::string image = StoreBytes();
    bool sawNew = false;
    for (int pieces = 1; pieces < 64; ++pieces) {
      PutStore(image);
      bool killed = RewriteKilledAfter(pieces, u"victim", c.after);
      CVZSettingManager store;
      ASSERT_TRUE(store.IsLoaded()) << pieces;
      std::optional<std::string> got = Read(store, u"victim");
      ASSERT_TRUE(got.has_value()) << "killed after " << pieces;
      EXPECT_TRUE(*got == c.before || *got == c.after) << "killed after " << pieces << ": a mix";
      if (!killed) {
        EXPECT_EQ(*got, c.after);
      }
      sawNew = sawNew || *got == c.after;
      ExpectReads(store, others);
      // The store goes on: a later write and a reopen read as they should.
      ASSERT_EQ(Write(store, u"victim", "later"), 1);
      CVZSettingManager reopened;
      EXPECT_EQ(Read(reopened, u"victim"), "later");
      ExpectReads(reopened, others);
      if (!killed) break;
    }
    EXPECT_TRUE(sawNew);
  }
}

// A batch of sets and removals (a record that moves, one rewritten in place, a new key and a removed one):
// reads see it at once, the file only at the outermost commit, and a kill at any write of the batch leaves
// all of it or none; a commit whose write fails leaves the store and its file as before the batch.
TEST_F(SettingManagerTest, ABatchLandsWholeAtItsCommitOrNotAtAll) {
  std::map<std::u16string, std::string> before;
  {
    CVZSettingManager store;
    before = Populate(store);
  }
  std::map<std::u16string, std::string> after = before;
  after[u"alpha"] = std::string(5000, 'm');
  after[u"beta"] = "tiny";
  after[u"fresh"] = "a new key";
  after.erase(u"\u81ea\u9009\u80a1");
  auto batch = [](CVZSettingManager& store) {
    int ok = store.BeginBatch();
    ok = ok && Write(store, u"alpha", std::string(5000, 'm'));
    ok = ok && store.BeginBatch() && Write(store, u"beta", "tiny") && store.CommitBatch();
    ok = ok && Write(store, u"fresh", "a new key") && store.RemoveRecordset(K(u"\u81ea\u9009\u80a1"));
    return ok;
  };
  const std::string image = StoreBytes();
  auto expectState = [](CVZSettingManager& store, const std::map<std::u16string, std::string>& state) {
    for (const std::u16string& key : {std::u16string(u"alpha"), std::u16string(u"beta"),
                                      std::u16string(u"fresh"), std::u16string(u"\u81ea\u9009\u80a1")}) {
      const auto it = state.find(key);
      EXPECT_EQ(Read(store, key), it == state.end() ? std::nullopt : std::optional<std::string>(it->second));
    }
  };
  {
    CVZSettingManager store;
    ASSERT_TRUE(batch(store));
    expectState(store, after);
    EXPECT_EQ(StoreBytes(), image) << "the file changes only at the outermost commit";
    ASSERT_EQ(store.CommitBatch(), 1);
    CVZSettingManager reopened;
    expectState(reopened, after);
    ExpectReads(reopened, after);
  }
  // Killed after each write of the batch, the file reads the state before it or the state after it.
  bool sawAfter = false;
  for (int pieces = 1; pieces < 16; ++pieces) {
    PutStore(image);
    g_nPiecesBeforeKill = pieces;
    const pid_t child = ::fork();
    if (child == 0) {
      VZSetSettingWriteHook(KillAfterPieces);
      CVZSettingManager store;
      const int ok = batch(store) && store.CommitBatch();
      ::_exit(ok ? kChildFinished : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int code = WEXITSTATUS(status);
    ASSERT_TRUE(code == kChildKilled || code == kChildFinished) << code;
    CVZSettingManager store;
    const bool isAfter = Read(store, u"fresh").has_value();
    SCOPED_TRACE(testing::Message() << "killed after write " << pieces);
    ExpectReads(store, isAfter ? after : before);
    expectState(store, isAfter ? after : before);
    sawAfter = sawAfter || isAfter;
    if (code == kChildFinished) break;
  }
  EXPECT_TRUE(sawAfter);
  // A commit whose file write fails (the child may not grow any file): all of the batch is gone, from the
  // memory too, and the store goes on.
  PutStore(image);
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{0, RLIM_INFINITY};
    CVZSettingManager store;
    if (!batch(store) || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(1);
    const bool failed = store.CommitBatch() == 0;
    const bool asBefore = !Read(store, u"fresh") && Read(store, u"alpha") == "a longer second value" &&
                          Read(store, u"beta") == "short" && Read(store, u"\u81ea\u9009\u80a1").has_value();
    ::_exit(failed && asBefore ? kChildFinished : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kChildFinished) << "the failed commit left part of the batch in memory";
  EXPECT_EQ(StoreBytes(), image);
  CVZSettingManager store;
  ExpectReads(store, before);
  EXPECT_EQ(Write(store, u"later", "still written"), 1);
}

TEST_F(SettingManagerTest, FuzzSeedIsAPopulatedSmallStoreThatLoads) {
  PutStore(EmptyStoreImage(kSeedCapacity));
  std::map<std::u16string, std::string> live;
  {
    CVZSettingManager store;
    live = Populate(store);
  }
  const std::string built = StoreBytes();
  EXPECT_LT(built.size(), 8192u);
  if (std::getenv("VZ_WRITE_FUZZ_SEEDS")) vztest::WriteWholeFile(SeedPath(), built);

  const std::string seed = vztest::ReadWholeFile(SeedPath());
  ASSERT_FALSE(seed.empty());
  EXPECT_EQ(seed, built);
  PutStore(seed);
  CVZSettingManager store;
  EXPECT_EQ(store.GetIndexHead().m_nCapacity, kSeedCapacity);
  ExpectReads(store, live);
  EXPECT_EQ(store.GetStockEntryCount(), 2);
}

}  // namespace
