// The self-stock store: newest code first, the "][" file round trip, refusals while the quote link is
// down, and replacement by the server's list (which a list without codes may not empty).
#include "services/self_stocks.h"

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <memory>

#include "comm/comm_manager.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "services/service_context.h"
#include "services/stock_database.h"
#include "stock_db_test_support.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

using namespace stockdbtest;

namespace {

// Collects the text of alerts and both kinds of tip in one list and drops the titles, so a test
// can count messages however they were shown.
class TipRecorder : public IVZAlertSink {
 public:
  void ShowAlert(const QString&, const QString& message, const QString&) override { tips.push_back(message); }
  void ShowTip(const QString& text) override { tips.push_back(text); }
  void ShowTip(const QString&, const QString& text, int) override { tips.push_back(text); }
  std::vector<QString> tips;
};

const char16_t kOfflineTip[] = u"\u7F51\u7EDC\u672A\u8FDE\u63A5";  // 网络未连接

class SelfStocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Builds a one-line string table in UTF-16 whose entry 35 is the text the store shows when it
    // refuses a change. The loader takes a length in bytes, hence the size times two.
    std::u16string strings = u"35=" + std::u16string(kOfflineTip) + u"\r\n";
    m_strings.LoadHashContextFromBuffer(reinterpret_cast<const char*>(strings.data()),
                                        static_cast<int>(strings.size() * 2));
    m_pOldStrings = VZSetStringTable(&m_strings);
    m_pOldSink = VZGetAlertSink();
    VZSetAlertSink(&m_tips);
    m_manager = std::make_unique<CVZCommunicationManager>(nullptr);
    // Marks the quote link as up. Without this the store would refuse every add and remove in
    // these tests.
    m_manager->SetConnectToServer(1, kVZLinkQuote);
    m_pOldManager = VZSetServiceCommuniManager(m_manager.get());
  }
  // The global pointer is put back before m_manager is destroyed, so it never points at a freed
  // manager. The sink and the string table are put back before their members go away.
  void TearDown() override {
    VZSetServiceCommuniManager(m_pOldManager);
    m_manager.reset();
    VZSetAlertSink(m_pOldSink);
    VZSetStringTable(m_pOldStrings);
  }

  // Copies the codes out as UTF-8 text. The list belongs to the store, so nothing is destroyed
  // here, and the result stays valid when the store changes.
  static std::vector<std::string> Codes(SelfStocksManager& store) {
    std::vector<std::string> out;
    CVZArrayPtr<CVZString16>* list = store.GetSelfStockAryPtr();
    for (int i = 0; i < list->GetSize(); ++i) out.push_back(Utf8(list->GetAt(i)));
    return out;
  }
  std::string File() const { return vztest::ReadWholeFile(m_folders.documents().File(kSelfStocksFile)); }
  void SetFile(const std::string& bytes) {
    vztest::WriteWholeFile(m_folders.documents().File(kSelfStocksFile), bytes);
  }

  vztest::ScopedAppFolders m_folders;
  CVZStringLoader m_strings;
  CVZStringLoader* m_pOldStrings = nullptr;
  TipRecorder m_tips;
  IVZAlertSink* m_pOldSink = nullptr;
  std::unique_ptr<CVZCommunicationManager> m_manager;
  CVZCommunicationManager* m_pOldManager = nullptr;
};

// Each new code goes to the front, so 600000 followed by 000001 gives 000001, 600000. The return
// value says that the request was acceptable, not that something changed: a repeated add returns
// 1, and just the empty code returns 0.
TEST_F(SelfStocksTest, AddedCodesComeFirstAndSaveJoinsThem) {
  SelfStocksManager store;
  EXPECT_EQ(store.UpdateDBWithSelfStock(S8("600000"), 1), 1);
  EXPECT_EQ(store.UpdateDBWithSelfStock(S8("000001"), 1), 1);
  EXPECT_EQ(Codes(store), (std::vector<std::string>{"000001", "600000"}));
  // Adding a present code or removing an absent one changes nothing.
  EXPECT_EQ(store.UpdateDBWithSelfStock(S8("600000"), 1), 1);
  EXPECT_EQ(store.UpdateDBWithSelfStock(S8("300750"), 0), 1);
  EXPECT_EQ(store.UpdateDBWithSelfStock(S8(""), 1), 0);
  EXPECT_EQ(Codes(store), (std::vector<std::string>{"000001", "600000"}));
  EXPECT_EQ(store.IsInSelfStock(S8("600000")), 1);
  EXPECT_EQ(store.IsInSelfStock(S8("600519")), 0);
  EXPECT_EQ(store.IsInSelfStock(S8("")), 0);

  store.SaveSelfStocksToFile(kSelfStocksFile);
  EXPECT_EQ(File(), "000001][600000");
  // A new store reads the file by itself, so the order on disk is the order in memory.
  SelfStocksManager reloaded;
  EXPECT_EQ(Codes(reloaded), (std::vector<std::string>{"000001", "600000"}));
  EXPECT_TRUE(m_tips.tips.empty());
}

TEST_F(SelfStocksTest, FileLoadsItsNonEmptyPiecesInOrder) {
  struct Case {
    std::string file;
    std::vector<std::string> codes;
    std::string saved;
  };
  // Empty pieces vanish, but repeated codes stay, as "A][A" shows. The NUL case needs an explicit
  // length of 9, since the literal would otherwise end at its first byte: its first piece starts
  // with a NUL and is dropped, and "A\0B" is cut to "A".
  const Case cases[] = {
      {"600000][000001][300750", {"600000", "000001", "300750"}, "600000][000001][300750"},
      {"A][][B", {"A", "B"}, "A][B"},
      {"][A][", {"A"}, "A"},
      {"A][A", {"A", "A"}, "A][A"},
      // A NUL ends a code; a piece that starts with one is no code (it came in as an empty entry).
      {std::string("\0\0\t0][A\0B", 9), {"A"}, "A"},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    SetFile(c.file);
    // Must come after SetFile, because each case needs a new store that loads that case's file.
    SelfStocksManager store;
    EXPECT_EQ(Codes(store), c.codes) << c.file;
    store.SaveSelfStocksToFile(kSelfStocksFile);
    EXPECT_EQ(File(), c.saved) << c.file;
  }
}

TEST_F(SelfStocksTest, SavingWritesBackEveryByteTheFileHeld) {
  // Bytes above 0x7F came back as '?', so keeping a damaged or foreign file changed it.
  for (const std::string file : {"600000][\xD6\xD0\xB9\xFA][\xFF", "\x80", "A\x7F][\xC0\xC1"}) {
    // The samples hold bytes that are not valid UTF-8, so the file is compared byte for byte and
    // not as decoded text.
    SetFile(file);
    SelfStocksManager store;
    store.SaveSelfStocksToFile(kSelfStocksFile);
    EXPECT_EQ(File(), file);
    SelfStocksManager reloaded;
    EXPECT_EQ(Codes(reloaded), Codes(store));
  }
  // A code made of high bytes can also be looked up, provided the caller's text is converted in
  // the same way.
  SetFile("600000][\xD6\xD0");
  SelfStocksManager store;
  EXPECT_EQ(store.IsInSelfStock(S8("\xD6\xD0")), 1);
}

// The file stores one byte for each character, so a code with Chinese characters cannot be
// written. Saving leaves that code out, keeps its neighbours joined by a single separator, and
// raises the assertion count so the loss is noticed.
TEST_F(SelfStocksTest, CodeNoByteTextHoldsIsLeftOutOfTheFile) {
  SelfStocksManager store;
  CVZArrayPtr<CVZString16> codes;
  for (const char16_t* code : {u"600000", u"\u4E07\u79D1", u"000001"}) codes.Add(new CVZString16(S16(code)));
  store.UpdateSelfstockToDB(&codes);
  codes.DestroyAll();
  const int assertions = VZTraceAssertionCount();
  store.SaveSelfStocksToFile(kSelfStocksFile);
  EXPECT_EQ(File(), "600000][000001");
  EXPECT_GT(VZTraceAssertionCount(), assertions);
}

// A file may hold the same code twice. Removing just the first A would leave the code listed and
// IsInSelfStock still answering 1.
TEST_F(SelfStocksTest, RemovingACodeTakesEveryEntryOfIt) {
  SetFile("A][B][A");
  SelfStocksManager store;
  EXPECT_EQ(store.UpdateDBWithSelfStock(S8("A"), 0), 1);
  EXPECT_EQ(Codes(store), (std::vector<std::string>{"B"}));
  EXPECT_EQ(store.IsInSelfStock(S8("A")), 0);
  store.SaveSelfStocksToFile(kSelfStocksFile);
  EXPECT_EQ(File(), "B");
}

// The link is checked before the list is touched, for removing as well as adding. Having no
// communication manager counts as offline too, so the three refusals give three tips.
TEST_F(SelfStocksTest, ChangesWhileOfflineShowTheTipAndChangeNothing) {
  SetFile("600000");
  SelfStocksManager store;
  m_manager->SetConnectToServer(0, kVZLinkQuote);
  EXPECT_EQ(store.UpdateDBWithSelfStock(S8("000001"), 1), 0);
  EXPECT_EQ(store.UpdateDBWithSelfStock(S8("600000"), 0), 0);
  VZSetServiceCommuniManager(nullptr);
  EXPECT_EQ(store.UpdateDBWithSelfStock(S8("000001"), 1), 0);
  EXPECT_EQ(Codes(store), (std::vector<std::string>{"600000"}));
  ASSERT_EQ(m_tips.tips.size(), 3u);
  EXPECT_EQ(m_tips.tips[0], QString::fromUtf16(kOfflineTip));
}

// Unlike single adds, a replacement keeps the caller's order. Empty and null entries are skipped,
// and a null list empties the store.
TEST_F(SelfStocksTest, ReplacementKeepsTheGivenOrderWithoutEmptyCodes) {
  SetFile("OLD");
  SelfStocksManager store;
  CVZArrayPtr<CVZString16> codes;
  for (const char16_t* code : {u"X", u"", u"Y"}) codes.Add(new CVZString16(S16(code)));
  codes.Add(nullptr);
  store.UpdateSelfstockToDB(&codes);
  // The caller's strings are destroyed before the store is read again, so this also shows that the
  // store holds its own copies.
  codes.DestroyAll();
  EXPECT_EQ(Codes(store), (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(store.IsInSelfStock(S8("OLD")), 0);
  EXPECT_EQ(File(), "OLD");  // written at the next save
  store.UpdateSelfstockToDB(nullptr);
  EXPECT_TRUE(Codes(store).empty());
}

// Four replies that carry no codes come first: a list with names only, bytes that form no list, an
// empty buffer and null. Each must return 0 and leave both memory and file as they were.
TEST_F(SelfStocksTest, ServerListReplacesTheStoreOnlyWhenItCarriesCodes) {
  SetFile("600000][000001");
  CDataBaseService service;
  SelfStocksManager store;
  // The service reaches the store through this global pointer, so the local store is installed for
  // the test and must be taken out again before it goes out of scope.
  SelfStocksManager* old = VZSetSelfStocksManager(&store);

  CVZSmartBuffer names = Buffer(BuildCodeList({u"\u4E07\u79D1A"}, false));
  EXPECT_EQ(service.UpdataSelfStockFromServer(&names), 0);
  CVZSmartBuffer junk = Buffer(std::vector<uint8_t>(40, 0x33));
  EXPECT_EQ(service.UpdataSelfStockFromServer(&junk), 0);
  CVZSmartBuffer empty;
  EXPECT_EQ(service.UpdataSelfStockFromServer(&empty), 0);
  EXPECT_EQ(service.UpdataSelfStockFromServer(nullptr), 0);
  EXPECT_EQ(Codes(store), (std::vector<std::string>{"600000", "000001"}));
  EXPECT_EQ(File(), "600000][000001");

  CVZSmartBuffer list = Buffer(BuildCodeList({u"300750", u"600519"}));
  // An accepted list is in the file as soon as the call returns. The checks below read it without
  // pumping the loop, so they do not depend on the save delay.
  EXPECT_EQ(service.UpdataSelfStockFromServer(&list), 1);
  EXPECT_EQ(service.IsSelfStock(S8("300750")), 1);
  EXPECT_EQ(service.IsSelfStock(S8("600000")), 0);
  CVZArrayPtr<CVZString16> out;
  EXPECT_EQ(service.GetSelfCodeList(out), 1);
  EXPECT_EQ(out.GetSize(), 2);
  // The caller destroys the strings it received; the array is used again further down.
  out.DestroyAll();
  EXPECT_EQ(File(), "300750][600519");

  // A reply of no rows holds no list: the user's list stays as it is.
  CVZSmartBuffer none = Buffer(BuildCodeList({}));
  EXPECT_EQ(service.UpdataSelfStockFromServer(&none), 0);
  EXPECT_EQ(service.GetSelfCodeList(out), 1);
  out.DestroyAll();
  EXPECT_EQ(File(), "300750][600519");

  EXPECT_EQ(service.AddSelfCode(S8("000001")), 1);
  EXPECT_EQ(service.DeleteSelfCode(S8("000001")), 1);
  // From here the service no longer works on the local store. With the previous pointer back,
  // adding and asking both return 0 instead of reaching a list.
  VZSetSelfStocksManager(old);
  EXPECT_EQ(service.AddSelfCode(S8("000001")), 0);
  EXPECT_EQ(service.IsSelfStock(S8("000001")), 0);
}

// Codes are checked one by one. When none passes, as with "-inf", an empty text, "60 00" with its
// space or Chinese characters, the reply counts as having no codes and the store stays. In a mixed
// reply the good ones replace the list; "1A0001" passes although it has a letter.
TEST_F(SelfStocksTest, ServerCodesWithoutACodesFormAreDropped) {
  SetFile("600000");
  CDataBaseService service;
  SelfStocksManager store;
  SelfStocksManager* old = VZSetSelfStocksManager(&store);
  CVZSmartBuffer garbage = Buffer(BuildCodeList({u"-inf", u"", u"60 00", u"\u4E07\u79D1"}));
  EXPECT_EQ(service.UpdataSelfStockFromServer(&garbage), 0);
  EXPECT_EQ(Codes(store), (std::vector<std::string>{"600000"}));
  CVZSmartBuffer mixed = Buffer(BuildCodeList({u"300750", u"-inf", u"1A0001"}));
  EXPECT_EQ(service.UpdataSelfStockFromServer(&mixed), 1);
  EXPECT_EQ(Codes(store), (std::vector<std::string>{"300750", "1A0001"}));
  VZSetSelfStocksManager(old);
}

// Each change reaches the file by itself within the save delay; changes close together go in one save.
TEST_F(SelfStocksTest, ChangesAreSavedSoonWithoutAnExplicitSave) {
  // Three adds and one remove leave 300750, 600000: 000001 went in between them and was taken out
  // before the save ran.
  SelfStocksManager store;
  EXPECT_EQ(store.HasPendingSave(), 0);
  EXPECT_EQ(store.UpdateDBWithSelfStock(S8("600000"), 1), 1);
  EXPECT_EQ(store.UpdateDBWithSelfStock(S8("000001"), 1), 1);
  EXPECT_EQ(store.UpdateDBWithSelfStock(S8("300750"), 1), 1);
  EXPECT_EQ(store.UpdateDBWithSelfStock(S8("000001"), 0), 1);
  EXPECT_EQ(store.HasPendingSave(), 1);
  // The timer needs a running event loop, so the loop is pumped, with up to three delays allowed
  // for a slow machine.
  EXPECT_TRUE(vztest::PumpUntil([&] { return store.HasPendingSave() == 0; }, 3 * kSelfStocksSaveDelayMs));
  EXPECT_EQ(File(), "300750][600000");

  // Nothing changed, nothing pending; a replacement is saved the same way.
  EXPECT_EQ(store.UpdateDBWithSelfStock(S8("600000"), 1), 1);
  EXPECT_EQ(store.HasPendingSave(), 0);
  CVZArrayPtr<CVZString16> codes;
  codes.Add(new CVZString16(S16(u"600519")));
  store.UpdateSelfstockToDB(&codes);
  codes.DestroyAll();
  EXPECT_TRUE(vztest::PumpUntil([&] { return File() == "600519"; }, 3 * kSelfStocksSaveDelayMs));

  // An explicit save does the pending one; the timer then has nothing left to do.
  EXPECT_EQ(store.UpdateDBWithSelfStock(S8("000002"), 1), 1);
  store.SaveSelfStocksToFile(kSelfStocksFile);
  EXPECT_EQ(store.HasPendingSave(), 0);
  EXPECT_EQ(File(), "000002][600519");
}

// A kill between the temporary file and its rename leaves the temporary file; loading removes it.
TEST_F(SelfStocksTest, LoadingRemovesTemporaryFilesAKillLeft) {
  SetFile("600000");
  // A temporary name is a dot, the file's name, another dot and six characters. The contents end
  // in the middle of a code, as an interrupted write would leave them.
  for (const char* name : {".vzselfstocks.dat.a1B2c3", ".vzselfstocks.dat.ZZZZZZ"}) {
    vztest::WriteWholeFile(m_folders.documents().File(name), "600000][0000");
  }
  // Names that are not its temporary files stay.
  for (const char* name : {".vzselfstocks.dat.toolong7", "vzselfstocks.dat.a1B2c3", ".other.dat.a1B2c3"}) {
    vztest::WriteWholeFile(m_folders.documents().File(name), "x");
  }
  // The temporary files must be in place before this line and are looked for after the list was
  // read. The real file must still load in full beside them.
  SelfStocksManager store;
  EXPECT_EQ(Codes(store), (std::vector<std::string>{"600000"}));
  EXPECT_FALSE(std::filesystem::exists(m_folders.documents().File(".vzselfstocks.dat.a1B2c3")));
  EXPECT_FALSE(std::filesystem::exists(m_folders.documents().File(".vzselfstocks.dat.ZZZZZZ")));
  for (const char* name : {".vzselfstocks.dat.toolong7", "vzselfstocks.dat.a1B2c3", ".other.dat.a1B2c3"}) {
    EXPECT_TRUE(std::filesystem::exists(m_folders.documents().File(name))) << name;
  }
}

}  // namespace
