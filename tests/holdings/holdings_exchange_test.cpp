// The holdings exchange over a real app frame and record store: the seven request texts byte for byte,
// the form text and its escaping, the form and stocklist readers, the back-office documents, what each
// reply does to the records, the records per user and the holdings entry rule.
#include "pages/selfstock/holdings/holdings_exchange.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "config/ext_file.h"
#include "config/id_convertor.h"
#include "config/setting_manager.h"
#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "market/market_test_support.h"
#include "pages/selfstock/holdings/holdings_records.h"
#include "support/qt_gui_app.h"

namespace {

// Records are keyed by the current user id, so this call decides which set of records later reads
// and writes touch.
void SetUser(const QString& user) {
  CVZString16 u;
  CopyNSStringToVZString(user, u);
  VZGetIDConvertor()->SetUserId(u);
}

// One call of the exchange's sender. The -1 defaults cannot be mistaken for a page id a test
// expects.
struct Sent {
  int requestType = -1;
  int pageId = -1;
  QString text;
};

class HoldingsExchangeTest : public markettest::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    SetUser(QStringLiteral("10001"));
    m_exchange.setInstanceId(7);
    // Requests end in m_sent and go no further. Each test plays the service itself by passing a
    // reply to handleServiceText, so the order of requests and replies is entirely in the test's
    // hands.
    m_exchange.setSender([this](int type, int page, const QString& text) {
      m_sent.push_back({type, page, text});
    });
    m_exchange.setStockListReader([this](const QString& list) { m_lists.append(list); });
  }
  QString Record(const char* word) { return VZReadHoldingsRecord(word).value_or(QStringLiteral("<none>")); }

  VZHoldingsExchange m_exchange;
  std::vector<Sent> m_sent;
  QStringList m_lists;
};

TEST(HoldingsTextsTest, TheSevenRequestsAreWrittenByteForByte) {
  // The empty third argument becomes '0'. The escape leaves the quotes, the commas and the
  // ready-made %20 as they are; turning its percent sign into %25 would change the parameter the
  // service receives.
  const QString params = VZHoldingsEscape(VZHoldingsParamList("10001", "88001234", "", "5"));
  EXPECT_EQ(params, "'%20',10001,'88001234','0',5");
  const struct {
    QString text;
    const char* expected;
  } cases[] = {
      {VZHoldingsReadText(7, "10001", "-1"), "[7]\r\nid=1310\r\nhost=mammon\r\nurl=?usrid=10001&zjzh=-1\r\n"},
      {VZHoldingsSaveText(7, "usrid=1"), "[7]\r\nid=1310\r\nhost=mammon\r\nurl=usrid=1\r\nflag=post\r\n"},
      {VZHoldingsDeleteText(7, "10001", "88001234"),
       "[7]\r\nid=1310\r\nhost=mammon\r\nurl=?usrid=10001&zjzh=88001234&delete=1\r\n"},
      {VZHoldingsBackOfficePositionsText(7, params),
       "[7]\r\nid=1310\r\nhost=get_chichang\r\nurl=?xdate=20090807&param='%20',10001,'88001234','0',5\r\n"},
      {VZHoldingsBackOfficeAccountText(7, params),
       "[7]\r\nid=1310\r\nhost=zhgl\r\nurl=xdate=20090807&param='%20',10001,'88001234','0',5\r\n"},
      {VZHoldingsFundSummaryText(7), "[7]\r\nid=1807\r\n"},
      {VZHoldingsTradePositionsText(7), "[7]\r\nid=1808\r\nstartrow=0\r\n"},
  };
  // The texts differ in small ways that have to stay: only the save carries flag=post, and neither
  // the save nor the zhgl request has a question mark after "url=".
  for (const auto& c : cases) EXPECT_EQ(c.text, QString::fromLatin1(c.expected));
}

TEST(HoldingsTextsTest, TheFormTextKeepsItsTwelveKeysAndEscapesWhatAUrlMayNotHold) {
  // Only three of the twelve keys are given. The others are still written, in fixed order, with
  // zjye defaulting to 0, zhlx to 3 and the rest to empty.
  VZHoldingsFields fields{{"usrid", "10001"}, {"zjzh", "-1"}, {"stocklist", "浦发银行|600000|100|10.000"}};
  const QString form = VZHoldingsFormText(fields);
  EXPECT_EQ(form,
            "usrid=10001&zjzh=-1&hblx=&wtid=&zjye=0&zhname=&zhlx=3&khrq=&sjtbsj=&scdm=&gdzh=&stocklist="
            "浦发银行|600000|100|10.000\r\n");
  // The second argument fills sjtbsj in its own place; it is not appended as a second pair.
  EXPECT_EQ(VZHoldingsFormText(fields, "202612161030").count("sjtbsj=202612161030&"), 1);
  // The escape works on UTF-8 bytes, so one Chinese character becomes three %XX groups, the bar
  // becomes %7C and CR LF becomes %0D%0A. The & and = signs stay, since they separate the pairs.
  const QString escaped = VZHoldingsEscape(form);
  EXPECT_TRUE(escaped.contains("usrid=10001&zjzh=-1&")) << "the service still splits it";
  EXPECT_TRUE(
      escaped.contains("stocklist=%E6%B5%A6%E5%8F%91%E9%93%B6%E8%A1%8C%7C600000%7C100%7C10.000%0D%0A"))
      << escaped.toStdString();
  EXPECT_EQ(VZHoldingsUnescape(escaped), form);
}

TEST(HoldingsTextsTest, FormPiecesOfOtherShapesAreSkipped) {
  // A piece counts as a pair only with exactly one equals sign. "zhname=a=b" has two and "bare"
  // has none, so both are dropped, while "gdzh=" is kept as a key with an empty value. Five pieces
  // give three pairs.
  const auto pairs = VZHoldingsFormPairs("usrid=1&zhname=a=b&gdzh=&bare&stocklist=A|1|2|3\r\n");
  ASSERT_EQ(pairs.size(), 3);
  EXPECT_EQ(pairs[0], qMakePair(QString("usrid"), QString("1")));
  EXPECT_EQ(pairs[1], qMakePair(QString("gdzh"), QString("")));
  EXPECT_EQ(pairs[2].second, "A|1|2|3\r\n") << "the trailing CR LF stays with the last value";
}

TEST(HoldingsTextsTest, StockListsRoundTripAndShortRowsLeaveFieldsEmpty) {
  const QList<VZHoldingRow> rows = {{"A", "600000", "100", "10.000"}, {"B", "000001", "200", "8.500"}};
  const QString text = VZHoldingsStockListText(rows);
  EXPECT_EQ(text, "A|600000|100|10.000#B|000001|200|8.500");
  EXPECT_EQ(VZHoldingsParseStockList(text), rows);
  EXPECT_TRUE(VZHoldingsParseStockList("").isEmpty());
  // Empty rows before, between and after the # signs are dropped. The short row C is filled up
  // with empty fields to four, and the fifth field of D is cut off.
  const QList<VZHoldingRow> odd = VZHoldingsParseStockList("##C|600036#D|1|2|3|extra#");
  ASSERT_EQ(odd.size(), 2);
  EXPECT_EQ(odd[0], (VZHoldingRow{"C", "600036", "", ""}));
  EXPECT_EQ(odd[1], (VZHoldingRow{"D", "1", "2", "3"}));
}

TEST_F(HoldingsExchangeTest, AFormTextSetsTheFieldsAndHandsTheStockListToTheGrid) {
  m_exchange.parserData("usrid=10001&zjzh=-1&stocklist=A|600000|100|10.000#B|000001|200|8.500\r\n");
  EXPECT_EQ(m_exchange.fields().size(), 3);
  EXPECT_EQ(m_exchange.field("zjzh"), "-1");
  ASSERT_EQ(m_lists.size(), 1);
  // The reader gets the value with its CR LF still on it, so whoever takes the list has to cope
  // with that ending.
  EXPECT_EQ(m_lists[0], "A|600000|100|10.000#B|000001|200|8.500\r\n");
  // The first piece has two equals signs and is skipped; the second sets zhname to empty. The
  // check with contains shows that the key was really stored and not just read back as an empty
  // default.
  m_exchange.parserData("zhname=x=y&zhname=");
  EXPECT_EQ(m_exchange.field("zhname"), "");
  EXPECT_TRUE(m_exchange.fields().contains("zhname"));
}

TEST_F(HoldingsExchangeTest, AReadFindingTheAccountWritesTheRecordsAndTheLocalCopy) {
  // A deletion mark for this same user is planted first, so that its absence further down proves
  // the successful read removed it.
  VZWriteHoldingsRecord(kVZHoldingsKeyDelUserId, "10001");
  m_exchange.sendRead("10001", "-1");
  ASSERT_EQ(m_sent.size(), 1u);
  EXPECT_EQ(m_sent[0].pageId, 2254);
  const QString reply = "usrid=10001&zjzh=-1&zjye=500.00&stocklist=A|600000|100|10.000\r\n";
  m_exchange.handleServiceText(reply);
  EXPECT_TRUE(m_exchange._bHaveGetDataFromWeb);
  EXPECT_EQ(Record("usrid"), "10001");
  EXPECT_EQ(Record("del_userid"), "<none>");
  // Only the length is compared here, not the value.
  EXPECT_EQ(Record("lastreqtimeweb").size(), 12);
  // The local copy is the whole reply in escaped form, CR LF included, while the field "chicang"
  // keeps the same reply unescaped.
  EXPECT_EQ(Record("localdata"), VZHoldingsEscape(reply));
  EXPECT_EQ(m_exchange.field("chicang"), reply);

  // The next read shows the local copy at once, before its reply.
  VZHoldingsExchange next;
  QStringList shown;
  next.setStockListReader([&](const QString& list) { shown.append(list); });
  // This sender drops the request and no reply is ever passed in, so whatever the reader receives
  // can only have come from the local copy.
  next.setSender([](int, int, const QString&) {});
  next.sendRead("10001", "-1");
  EXPECT_TRUE(next._bHaveGetDataFromLocal);
  EXPECT_EQ(shown, QStringList{"A|600000|100|10.000\r\n"});
  VZHoldingsExchange other;
  other.setSender([](int, int, const QString&) {});
  other.sendRead("10001", "88001234");
  EXPECT_FALSE(other._bHaveGetDataFromLocal) << "another account's copy";
}

TEST_F(HoldingsExchangeTest, AReadWithoutTheAccountLeavesTheRecords) {
  VZWriteHoldingsRecord(kVZHoldingsKeyDelUserId, "10001");
  m_exchange.sendRead("10001", "-1");
  // An empty reply does not name the account, so it is treated as "not found": the deletion mark
  // planted above stays and no usrid is written.
  m_exchange.handleServiceText("");
  EXPECT_FALSE(m_exchange._bHaveGetDataFromWeb);
  EXPECT_EQ(Record("del_userid"), "10001");
  EXPECT_EQ(Record("usrid"), "<none>");
}

TEST_F(HoldingsExchangeTest, SaveAndDeleteRepliesSetTheMarkAndClearTheRecords) {
  // The form is filled through parserData because sendSave takes no arguments; it builds its text
  // from the fields held at that moment.
  m_exchange.parserData("usrid=10001&zjzh=88001234&zhname=张三");
  m_exchange.sendSave();
  ASSERT_EQ(m_sent.size(), 1u);
  const QString escaped = VZHoldingsEscape(VZHoldingsFormText(m_exchange.fields()));
  EXPECT_EQ(m_sent[0].text, VZHoldingsSaveText(7, escaped));
  // The local copy is already written when the request goes out, before any reply. A refusal
  // therefore does not show in this record, only in the flag checked below.
  EXPECT_EQ(Record("localdata"), escaped);
  // handleServiceText is given nothing but the text, so how it reads a reply depends on the
  // request sent before it. For a save "0" is a refusal and "1" is success; the same method treats
  // a read's reply as form text.
  m_exchange.handleServiceText("0");
  EXPECT_FALSE(m_exchange._bHaveGetDataFromWeb) << "a refused save";
  m_exchange.handleServiceText("1");
  EXPECT_TRUE(m_exchange._bHaveGetDataFromWeb);

  // The four records are planted so that their removal can be seen. The reply below is arbitrary
  // text: for a delete, these records are cleared without the text having to say "1".
  for (const char* word : {"usrid", "zjzh", "lastreqtimeweb", "lastreqtime"})
    VZWriteHoldingsRecord(word, "x");
  m_exchange.sendDelete("10001", "88001234");
  m_exchange.handleServiceText("whatever");
  EXPECT_FALSE(m_exchange._bHaveGetDataFromWeb);
  for (const char* word : {"usrid", "zjzh", "lastreqtimeweb", "lastreqtime"})
    EXPECT_EQ(Record(word), "<none>");
}

// The child of a kill test ends the process once this many pieces of the store's writes reached its file.
int g_nHoldingsPiecesBeforeKill = 0;
// The two codes differ from 0 and 1, so an ordinary exit of the child is not taken for either
// outcome.
constexpr int kHoldingsChildKilled = 17;
constexpr int kHoldingsChildFinished = 18;

// The countdown reaches zero on the chosen piece: with 1 the first call ends the process, with 3
// the third does. _exit runs no destructors, no exit handlers and no stream flushes, so nothing
// can complete the interrupted write afterwards, which is what makes it stand in for a kill.
void KillHoldingsSaveAfterPieces() {
  if (--g_nHoldingsPiecesBeforeKill == 0) ::_exit(kHoldingsChildKilled);
}

std::string StoreFile() {
  return g_strDocumentPath + "/" + kVZSettingFileName;
}

// Binary mode keeps the bytes exact, as the result is written back later as the store's file. A
// file that cannot be opened gives an empty string.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is flushed and closed by the end of the statement. The file is
// complete before a child is forked to work on it.
void PutFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The local copy as a fresh store reads it from the file: what the next start would see.
std::optional<QString> LocalCopyOnDisk() {
  // A store object of its own is used because the parent's running store knows nothing of what a
  // child wrote; asking that one could give the value from before the fork.
  CVZSettingManager store;
  CVZString16 key;
  CopyNSStringToVZString(VZHoldingsRecordKey(kVZHoldingsKeyLocalData), key);
  CVZSmartBuffer buffer;
  if (!store.GetRecordset(key, buffer)) return std::nullopt;
  // The length comes from the buffer, not from a terminator. Latin-1 is enough since the escaped
  // copy holds ASCII only.
  return QString::fromLatin1(QByteArray(buffer.GetBuffer(), buffer.GetBufferLen()));
}

// A kill after each piece of every write a holdings save makes (and a read reply's, which writes the same
// copy): the copy on disk is the old value or the new one, never gone.
TEST_F(HoldingsExchangeTest, AKillAtAnyWriteOfASaveLeavesTheOldLocalCopyOrTheNew) {
  const QString oldCopy =
      VZHoldingsEscape(QStringLiteral("usrid=10001&zjzh=-1&stocklist=A|600000|100|9.000"));
  VZWriteHoldingsRecord(kVZHoldingsKeyLocalData, oldCopy);
  m_exchange.parserData("usrid=10001&zjzh=-1&zjye=800.00&stocklist=B|000001|300|7.500");
  // The expected text is worked out in the parent before any child runs, because a child's memory,
  // and with it anything it computed, is gone once it exits.
  const QString savedCopy = VZHoldingsEscape(VZHoldingsFormText(m_exchange.fields(), QString()));
  const QString readReply = QStringLiteral("usrid=10001&zjzh=-1&zjye=900.00&stocklist=C|600036|200|30.000");
  struct Step {
    const char* what;
    std::function<void()> run;
    QString newCopy;
  };
  const Step steps[] = {
      {"a save", [this] { m_exchange.sendSave(); }, savedCopy},
      {"a read reply",
       [this, readReply] {
         // The read has to be sent first, so that the exchange takes the text as a read's reply.
         // Both calls run in the child, so writes made by either one are cut in turn.
         m_exchange.sendRead("10001", "-1");
         m_exchange.handleServiceText(readReply);
       },
       VZHoldingsEscape(readReply)},
  };
  // This is the file with the old copy in it. It is put back before each run, so that every kill
  // hits the same starting state and not the remains of the last one.
  const std::string image = FileBytes(StoreFile());
  // If the old copy were not on disk at the start, the "old or new" check below would prove
  // nothing.
  ASSERT_EQ(LocalCopyOnDisk(), oldCopy);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    bool finished = false;
    // The kill point moves forward by one piece per run until a child gets through untouched. If a
    // step wrote five pieces, runs 1 to 5 would be killed and run 6 would finish. The bound of 64
    // ends the loop if that never happens, and the check after the loop reports it.
    for (int pieces = 1; pieces < 64 && !finished; ++pieces) {
      PutFileBytes(StoreFile(), image);
      // The count is set before the fork so that the child inherits it. The child counts down its
      // own copy, and the parent's value does not move.
      g_nHoldingsPiecesBeforeKill = pieces;
      const pid_t child = ::fork();
      // The child has to leave through _exit on both paths. Returning from here would let it carry
      // on with the rest of the test program as a second process.
      if (child == 0) {
        // The hook is installed in the child alone, so writes made by the parent are not counted
        // or cut.
        VZSetSettingWriteHook(KillHoldingsSaveAfterPieces);
        step.run();
        ::_exit(kHoldingsChildFinished);
      }
      int status = 0;
      // Waiting comes before the file is looked at, since the child may still be writing until
      // then.
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      const int code = WEXITSTATUS(status);
      ASSERT_TRUE(code == kHoldingsChildKilled || code == kHoldingsChildFinished) << code;
      finished = code == kHoldingsChildFinished;
      const std::optional<QString> copy = LocalCopyOnDisk();
      ASSERT_TRUE(copy.has_value()) << "the local copy is gone after a kill at write piece " << pieces;
      EXPECT_TRUE(*copy == oldCopy || *copy == step.newCopy) << "killed at piece " << pieces;
      // Old or new is acceptable after a kill, but a run that finished must have left the new
      // copy.
      if (finished) EXPECT_EQ(*copy, step.newCopy);
    }
    EXPECT_TRUE(finished) << "the step never finished";
  }
  // The steps ran only in children, so the parent's store still stands at the old state. Putting
  // the file back makes the two agree again.
  PutFileBytes(StoreFile(), image);
}

// What the child of a failed-write run saw: the local copy it reads after the save, and whether it said so.
constexpr int kHoldingsChildSavedAndSilent = 20;
constexpr int kHoldingsChildKeptOldAndTold = 21;
// Covers every other mix: a missing or torn copy, the new copy together with a failure tip, or the
// old copy kept in silence.
constexpr int kHoldingsChildWrong = 22;

// A save whose writes really fail: the child may grow the store's file by `room` bytes only (RLIMIT_FSIZE,
// SIGXFSZ ignored, so the write that would pass the limit stops short and the next fails with EFBIG), for
// every room from none to enough. The copy read at once and from the file is the old one, told as a
// failed save, or the new one, told nothing; never gone, never torn.
TEST_F(HoldingsExchangeTest, AFailedWriteOfASaveKeepsTheOldLocalCopyAndSaysSo) {
  const QString oldCopy =
      VZHoldingsEscape(QStringLiteral("usrid=10001&zjzh=-1&stocklist=A|600000|100|9.000"));
  // The write reports success as 1. The test needs the old copy to be really stored, so it stops
  // here otherwise.
  ASSERT_EQ(VZWriteHoldingsRecord(kVZHoldingsKeyLocalData, oldCopy), 1);
  m_exchange.parserData("usrid=10001&zjzh=-1&zjye=800.00&stocklist=B|000001|300|7.500#C|600036|200|30.000");
  const QString newCopy = VZHoldingsEscape(VZHoldingsFormText(m_exchange.fields(), QString()));
  ASSERT_GT(newCopy.size(), oldCopy.size()) << "a longer copy moves, so its write grows the file";
  // The tip is looked up as the recorded UI call, which is the call's name, a space and the text.
  // A change to either half breaks the match.
  const QString tip = QStringLiteral("ShowTipAutoClose ") + QString::fromUtf8(kVZHoldingsSaveFailedTip);
  const std::string image = FileBytes(StoreFile());
  int failed = 0;
  bool saved = false;
  // The room grows one byte at a time, so each possible cut of the write is tried once. The first
  // save that gets through ends the loop.
  for (rlim_t room = 0; room < 4096 && !saved; ++room) {
    PutFileBytes(StoreFile(), image);
    const pid_t child = ::fork();
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      // The limit is on the size of the file, not on the bytes written, so the present size is
      // added to the room. With a room of 0 the file may be rewritten in place but not grown. It
      // applies to this child only; the parent keeps its own limits.
      const rlimit limit{static_cast<rlim_t>(image.size()) + room, RLIM_INFINITY};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(kHoldingsChildWrong);
      m_exchange.sendSave();
      // This read goes through the running process's own store, so it shows what the user would
      // see right after the save. The file itself is checked by the parent.
      const std::optional<QString> copy = VZReadHoldingsRecord(kVZHoldingsKeyLocalData);
      const bool told = m_ui.calls.contains(tip);
      // The copy and the tip have to agree. A missing record is an empty optional, which equals
      // neither text and so falls through to the wrong code.
      if (copy == newCopy && !told) ::_exit(kHoldingsChildSavedAndSilent);
      if (copy == oldCopy && told) ::_exit(kHoldingsChildKeptOldAndTold);
      ::_exit(kHoldingsChildWrong);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal did not exit normally and is stopped here, as it would be if the
    // limit's signal were not ignored.
    ASSERT_TRUE(WIFEXITED(status)) << "room " << room;
    const int code = WEXITSTATUS(status);
    ASSERT_TRUE(code == kHoldingsChildSavedAndSilent || code == kHoldingsChildKeptOldAndTold)
        << "room " << room << ": the copy read after the save is neither the old one told as failed nor the "
        << "new one";
    saved = code == kHoldingsChildSavedAndSilent;
    failed += saved ? 0 : 1;
    // A fresh store must find on disk the same copy the child saw in memory. A save that claims
    // success but left the old bytes would show up here.
    EXPECT_EQ(LocalCopyOnDisk(), saved ? newCopy : oldCopy) << "room " << room;
  }
  EXPECT_TRUE(saved) << "the save never got through";
  // The rooms are tried upwards from 0 and the loop stops at the first success, so this count is
  // also the smallest room that works. It has to exceed the length of the copy, because the full
  // text must fit into the added bytes. A smaller count would mean a save had passed without
  // growing the file enough.
  EXPECT_GT(failed, newCopy.size()) << "every cut of the new record's write failed";
  PutFileBytes(StoreFile(), image);
}

TEST_F(HoldingsExchangeTest, BackOfficeDocumentsGiveTheRowsAndTheAccountThenTheSave) {
  // The documents below do not carry the account number. It is set here beforehand and written to
  // the zjzh record once the rows are in.
  m_exchange.setStrZjzhId("88001234");
  // A row without GPSL gives nothing; the next complete row is the first.
  m_exchange.handleBackOfficeXml(
      "<ROWS><ROW><ZQMC>甲</ZQMC><ZQDM>600000</ZQDM><YYB_CBJG>1.000</YYB_CBJG></ROW>"
      "<ROW><ZQMC>乙</ZQMC><ZQDM>600036</ZQDM><GPSL>300</GPSL><YYB_CBJG>30.500</YYB_CBJG></ROW>"
      "<ROW><ZQMC>丙</ZQMC><ZQDM>601318</ZQDM><GPSL>100</GPSL><YYB_CBJG>45.000</YYB_CBJG></ROW></ROWS>");
  // Each row becomes name, code, amount and cost from ZQMC, ZQDM, GPSL and YYB_CBJG, in document
  // order. The row for 600000 lacks GPSL and is left out whole instead of appearing with a gap.
  EXPECT_EQ(m_exchange.field("stocklist"), "乙|600036|300|30.500#丙|601318|100|45.000");
  EXPECT_TRUE(m_exchange._bCXSChicangOk);
  EXPECT_EQ(Record("zjzh"), "88001234");
  EXPECT_EQ(Record("lastreqtime").size(), 12);
  EXPECT_TRUE(m_sent.empty()) << "the account document is still missing";

  m_exchange.handleBackOfficeXml("<ROOT><ZJYE>1234.50</ZJYE><WTID>7</WTID><HBLX>0</HBLX></ROOT>");
  EXPECT_TRUE(m_exchange._bZjyeDataOk);
  EXPECT_EQ(m_exchange.field("zjye"), "1234.50");
  // The rows alone sent nothing; the account document completes the pair and triggers one save
  // without a call to sendSave here.
  ASSERT_EQ(m_sent.size(), 1u) << "both documents in: the save goes out";
  EXPECT_TRUE(m_sent[0].text.contains("host=mammon"));
  EXPECT_TRUE(m_sent[0].text.contains("flag=post"));
}

TEST_F(HoldingsExchangeTest, ADocumentWithoutRowsOrDamagedOrWithEntitiesIsNoSync) {
  m_exchange.setStrZjzhId("88001234");
  // ZJYE before the rows: an account document, whose rows are not positions.
  m_exchange.handleBackOfficeXml(
      "<ROOT><ZJYE>1</ZJYE><ROW><ZQMC>乙</ZQMC><ZQDM>600036</ZQDM><GPSL>300</GPSL><YYB_CBJG>3</YYB_CBJG></"
      "ROW></ROOT>");
  // The row is complete, with all four values, so it is the ZJYE ahead of it that keeps it from
  // becoming a stock list.
  EXPECT_FALSE(m_exchange.fields().contains("stocklist"));
  EXPECT_FALSE(m_exchange._bCXSChicangOk);
  m_exchange.handleBackOfficeXml("<ROWS></ROWS>");
  EXPECT_FALSE(m_exchange._bCXSChicangOk);
  // An empty list of rows is not taken as "no positions": neither the flag nor the time record is
  // set, so the account does not look synchronised.
  EXPECT_EQ(Record("lastreqtime"), "<none>");
  // fields() hands out the exchange's own map, so this plants a value that the two documents below
  // must leave alone. The first of them breaks off in the middle of a row, the second declares an
  // entity.
  m_exchange.fields().insert("zhname", "kept");
  m_exchange.handleBackOfficeXml("<ROWS><ROW><ZQMC>x</ZQMC>");
  m_exchange.handleBackOfficeXml(
      "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><ROWS><ROW><ZQMC>&e;</ZQMC></ROW></ROWS>");
  EXPECT_EQ(m_exchange.field("zhname"), "kept");
  // Elements are stored under their lower-case names, ZQMC as zqmc, even when a row gives no
  // position. The broken document also held a complete ZQMC with "x", which would be here had its
  // contents been applied before its end was reached.
  EXPECT_EQ(m_exchange.field("zqmc"), "乙") << "the account document's row field, not the damaged ones'";
}

TEST_F(HoldingsExchangeTest, RecordsArePerUser) {
  VZWriteHoldingsRecord(kVZHoldingsKeyZjzh, "-1");
  EXPECT_EQ(Record("zjzh"), "-1");
  SetUser("20002");
  EXPECT_EQ(Record("zjzh"), "<none>");
  // The key is the user id, an underscore and the word. The first user's record is hidden while
  // another user is set, not deleted, and is found again after the switch back.
  EXPECT_EQ(VZHoldingsRecordKey("zjzh"), "20002_zjzh");
  SetUser("10001");
  EXPECT_EQ(Record("zjzh"), "-1");
}

// Page 2252 is the result unless several things hold: the account is not empty, the third value
// equals the first, and the fourth value does not. Then an account of "-1" gives 2266 and another
// number gives 2254. So {"10001", "-1", "10001", "20002"} still gives 2266, because the fourth
// value names a different user.
TEST(HoldingsEntryTest, TheRecordsPickTheHoldingsPage) {
  const struct {
    VZHoldingsRecords records;
    int page;
  } cases[] = {
      {{"10001", "88001234", "10001", ""}, 2254}, {{"10001", "-1", "10001", ""}, 2266},
      {{"10001", "-1", "10001", "10001"}, 2252},  {{"10001", "-1", "10001", "20002"}, 2266},
      {{"10001", "", "10001", ""}, 2252},         {{"10001", "88001234", "20002", ""}, 2252},
      {{"10001", "88001234", "", ""}, 2252},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VZHoldingsEntryPageId(c.records), c.page) << c.records.zjzh.toStdString();
}

}  // namespace
