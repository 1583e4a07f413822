// The K-line chart over a real app frame (setting variables, the indicator settings store, the stock list
// and the id convertor of the sample bundle), fed with K-line answer files written by the server side's
// encoder and read by the client's decoder, on a fixed clock: the request texts of every form, the merge
// of answers, older bars and indicator values, the offline day chart, the indicator list and the period
// and ex-rights switches. The chart's requests and offline-cache calls are recorded where they leave it.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

#include <memory>
#include <optional>
#include <ostream>

#include "app/frame_test_support.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "chart/curve_kline.h"
#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "comm/curve_data.h"
#include "config/setting_vars_proxy.h"
#include "kit/smart_buffer.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "services/curve_setting_manager.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/qt_printers.h"
#include "ui/frame_ui_services.h"
#include "ui/frame_work.h"
#include "wire_encode/fenshi_answer.h"
#include "wire_encode/kline_answer.h"

// Texts print as text in failure messages.
namespace {

// Drives the chart from both ends: it reads the request texts handed to sendRequest and checks the
// bars held once an answer has gone in. Bars start as plain structs, are encoded to bytes and
// decoded again before setData sees them, so the feeding tests cover the wire format too.
// KLineTest keeps one page and one chart at a time; Make replaces both and has already asked for
// data when it returns, which the request counts below include. Setting variables live outside the
// chart, so what one step writes is there for the next Make of the same test.
const QDate kToday(2025, 12, 15);

// Packs a date as yyyymmdd, so 15 December 2025 gives 20251215. This is the form of the day, week
// and month bar times and of the offline description.
int Ymd(const QDate& d) {
  return d.year() * 10000 + d.month() * 100 + d.day();
}

// count day bars, one per calendar day, the newest dated newest.
VZKLineAnswer DayBars(int count, const QDate& newest = kToday, int period = 5,
                      const std::u16string& code = u"600000") {
  VZKLineAnswer a;
  a.code = code;
  a.name = u"浦发银行";
  a.nPeriod = period;
  // Runs from the oldest bar to the newest, so index 0 is the oldest and i is the age in days.
  // With 100 bars, bars[0] has i = 99 and opens at 10.99, while bars[99] opens at 10.00. Prices
  // and volumes differ from bar to bar, so a shifted merge shows up in the values. Weekends get
  // bars as well, which keeps index and date arithmetic the same.
  for (int i = count - 1; i >= 0; --i) {
    VZKLineBar bar;
    bar.nTime = static_cast<uint32_t>(Ymd(newest.addDays(-i)));
    bar.dOpen = 10 + 0.01 * i;
    bar.dClose = bar.dOpen + 0.05;
    bar.dHigh = bar.dClose + 0.1;
    bar.dLow = bar.dOpen - 0.1;
    bar.dVolume = 1000 + i;
    bar.dAmount = bar.dVolume * bar.dClose;
    a.bars.push_back(bar);
  }
  return a;
}

// count minute bars of period 1 (5 minutes) with packed times, ending at 14:55 of today.
VZKLineAnswer MinuteBars(int count) {
  VZKLineAnswer a = DayBars(count, kToday, 1);
  for (int i = 0; i < count; ++i) {
    // 14:55 is minute 895 of the day, and each earlier bar lies 5 minutes before the next. With
    // 100 bars the first falls on minute 400, or 06:40. Above 180 bars the minute would go below
    // zero, because the date stays fixed.
    const int minute = 14 * 60 + 55 - 5 * (count - 1 - i);
    a.bars[i].nTime = VZFenShiTime(2025, 12, 15, minute);
  }
  return a;
}

// The indicator answer of a key with one column over bars first .. end - 1 of the bars.
VZKLineAnswer TechAnswer(const VZKLineAnswer& bars, const std::u16string& key, uint16_t column, int first) {
  // Starts from a copy of the bars, so the times of the indicator values match the held bars
  // exactly. Dropping the first bars leaves values for the newest part: first = 40 of 100 bars
  // gives values for indexes 40 to 99.
  VZKLineAnswer a = bars;
  a.techName = key;
  a.techIds = {column};
  a.bTechOnly = true;
  a.bars.erase(a.bars.begin(), a.bars.begin() + first);
  // The one value per bar matches the single entry in techIds; a second column would need a second
  // value here.
  for (VZKLineBar& bar : a.bars) bar.aTech = {1.5};
  return a;
}

std::vector<uint8_t> Bytes(const VZKLineAnswer& a) {
  return VZBuildKLineAnswer(a);
}

// Takes the path of a received answer: bytes, decoder, setData. A failed ASSERT_TRUE leaves this
// helper alone, not the calling test, so the test runs on with an unfed chart and its later checks
// fail as well.
void FeedBytes(CurveKline& chart, const std::vector<uint8_t>& bytes, bool pushed = false) {
  CVZMobileDbFile file(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
  CVZStuffBaseStruct* decoded = file.GetDataReady();
  ASSERT_TRUE(decoded && decoded->IsCurveData());
  decoded->SetRealData(pushed ? 1 : 0);
  chart.setData(decoded);
}

void KlineFeed(CurveKline& chart, const VZKLineAnswer& a) {
  FeedBytes(chart, Bytes(a));
}

// The chart with its requests and offline-cache calls recorded instead of sent.
class RecordingKline : public CurveKline {
 public:
  using CurveKline::CurveKline;
  // Request texts in the order they were sent, bars and indicators mixed. A test that needs a
  // fresh count clears the list itself.
  QStringList sent;
  QStringList saves;
  // The answer isSelfStock gives for every code. It is false while Make runs, so a test has to set
  // it before the request or answer that depends on it.
  bool self = false;
  // The description of the stored chart, a yyyymmdd date; while it is empty, readOfflineAnswer
  // reports that nothing is stored.
  std::optional<QByteArray> storedDate;
  std::vector<uint8_t> storedAnswer;
  int replays = 0;

  // Leaves out the indicator requests, which carry a tech= line, so the number of bar requests can
  // be checked whatever indicator is selected.
  QStringList klineTexts() const {
    QStringList out;
    for (const QString& t : sent)
      if (!t.contains("tech=")) out << t;
    return out;
  }

 protected:
  int sendRequest(bool, const QString& text) override {
    sent << text;
    return 1;
  }
  // Does nothing, so the sent list keeps texts that a real queue might have dropped.
  void cancelQueuedRequests() override {}
  bool isSelfStock(const QString&) const override { return self; }
  void registerOfflineSave(const QString& key, const QByteArray& description) override {
    saves << key + "=" + QString::fromLatin1(description);
  }
  // Fills in the description but leaves the buffer as it came. That is enough here because
  // replayOfflineAnswer ignores its buffer and feeds storedAnswer instead.
  bool readOfflineAnswer(const QString&, QByteArray& description, CVZSmartBuffer&) override {
    if (!storedDate) return false;
    description = *storedDate;
    return true;
  }
  void replayOfflineAnswer(CVZSmartBuffer&) override {
    ++replays;
    // Goes through the same decoder and setData as a server answer, so the chart itself has to
    // tell a replay from a direct answer.
    FeedBytes(*this, storedAnswer);
  }
};

// The opening lines shared by the bar and indicator requests. A test appends the rest, and the
// instance id in brackets has to be that of the current chart.
QString Head(int id, const QString& code = "600000") {
  return QString("[%1]\r\nid=1251\r\nstockcode=%2\r\n").arg(id).arg(code);
}

class KLineTest : public testing::Test {
 protected:
  void SetUp() override {
    // Keeps the services found here so that TearDown can put them back; without that, the global
    // would point into a destroyed fixture.
    m_oldServices = VZSetUiServices(&m_services);
    g_uiframeWork = &m_uiFrame;
    // The user shows every indicator (the built-in settings leave the large-order ones out).
    QVariantList all;
    for (int t = 2; t <= 22; ++t) all << CurveSettingManager::convertTypeToKey(t);
    m_appFrame->GetCurveSettingManager()->saveGroup(all, {});
  }
  void TearDown() override {
    // The page goes first, while the UI services and the frame pointer are still set, so that
    // views being destroyed can still reach them.
    delete page;
    g_uiframeWork = nullptr;
    VZSetUiServices(m_oldServices);
  }

  // A chart of 320 by 300 points on a page of that id, for the code, with a period set before it is made,
  // that has sent its first request as its page appeared.
  RecordingKline* Make(const QString& code = "600000", int pageId = 2216, std::optional<int> period = {}) {
    // Calling Make again within a test ends the previous page, so a chart pointer kept from before
    // must not be used afterwards.
    delete page;
    // Written before the chart is constructed, as the saved period is what the new chart starts
    // with. Without a period the variable is left alone, so a value from an earlier step still
    // counts.
    if (period) QX_Setting_Vars_Proxy::SetVariableValue("KLinePeriod", *period, "default");
    page = new VZView;
    page->setTag(pageId);
    page->setFrame(QRectF(0, 0, 320, 480));
    chart = new RecordingKline(VZNibDecoding{}, page);
    chart->setPageId(pageId);
    chart->setFrame(QRectF(0, 0, 320, 300));
    chart->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", code}}));
    chart->onFinishInflate();
    chart->requestData(true);
    return chart;
  }
  int Id() { return chart->getInstanceId(); }

  // Declared before the app frame, so it is built first and destroyed last; members are destroyed
  // in reverse order.
  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_appFrame = vztest::MakeFrame(true);
  QXUIFrameServices m_services;
  IVZUiServices* m_oldServices = nullptr;
  QXUIFrameWork m_uiFrame;
  // Fixes the time at 14:00 on kToday, so the requested counts and the age of a stored chart don't
  // depend on the day the tests run.
  CVZScopedTestClock m_clock{QDateTime(kToday, QTime(14, 0)).toSecsSinceEpoch()};
  VZView* page = nullptr;
  RecordingKline* chart = nullptr;
};

// ---- Request texts ----

TEST(KLineRequestTextTest, TheSixFormsByteForByte) {
  // An ex-rights value of -1 leaves the fuquan line out. The order of the lines is part of the
  // check: period, fuquan, count, end time.
  EXPECT_EQ(KLineRequestText(7, "600000", 5, -1, 100),
            "[7]\r\nid=1251\r\nstockcode=600000\r\nklineperiod=5\r\nklinecount=-100\r\n");
  EXPECT_EQ(KLineRequestText(7, "600000", 6, 81, 100),
            "[7]\r\nid=1251\r\nstockcode=600000\r\nklineperiod=6\r\nfuquan=81\r\nklinecount=-100\r\n");
  EXPECT_EQ(
      KLineRequestText(7, "600000", 5, -1, 101, 20251115u),
      "[7]\r\nid=1251\r\nstockcode=600000\r\nklineperiod=5\r\nklinecount=-101\r\nklineendtime=20251115\r\n");
  EXPECT_EQ(KLineRequestText(7, "600000", 7, 67, 101, 20251115u),
            "[7]\r\nid=1251\r\nstockcode=600000\r\nklineperiod=7\r\nfuquan=67\r\nklinecount=-101\r\n"
            "klineendtime=20251115\r\n");
  // The tech line goes between the code and the period, not at the end.
  EXPECT_EQ(KLineRequestText(7, "600000", 5, -1, 100, std::nullopt, "DDJE"),
            "[7]\r\nid=1251\r\nstockcode=600000\r\ntech=DDJE\r\nklineperiod=5\r\nklinecount=-100\r\n");
  // The value 81 is passed, yet no fuquan line is expected: an indicator request leaves it out
  // even for the week.
  EXPECT_EQ(KLineRequestText(7, "600000", 6, 81, 41, 20251115u, "BBD"),
            "[7]\r\nid=1251\r\nstockcode=600000\r\ntech=BBD\r\nklineperiod=6\r\nklinecount=-41\r\n"
            "klineendtime=20251115\r\n");
}

TEST_F(KLineTest, MainRequestByPeriodExRightsStateBarsHeldAndNewestDate) {
  struct Case {
    const char* name;
    int period;
    int exRights;
    // The answer fed before the request is made; empty means that the chart holds no bars.
    std::optional<VZKLineAnswer> held;
    QString tail;
  };
  // A day chart with 100 bars asks for the days since its newest bar plus 5: 3 + 5 = 8, and 0 + 5
  // = 5 when the newest is today. With 99 bars, or in a minute period, the full 100 is asked for.
  // The two day cases with 100 bars differ in ex-rights state, and neither text has a fuquan line.
  const Case cases[] = {
      {"day, 100 bars, newest 3 days ago", 5, 0, DayBars(100, kToday.addDays(-3)),
       "klineperiod=5\r\nklinecount=-8\r\n"},
      {"day, 100 bars, newest today", 5, 1, DayBars(100), "klineperiod=5\r\nklinecount=-5\r\n"},
      {"day, 99 bars", 5, 0, DayBars(99, kToday.addDays(-3)), "klineperiod=5\r\nklinecount=-100\r\n"},
      {"5 minutes, 100 bars", 1, 0, MinuteBars(100), "klineperiod=1\r\nklinecount=-100\r\n"},
      {"week, ex-rights", 6, 1, std::nullopt, "klineperiod=6\r\nfuquan=67\r\nklinecount=-100\r\n"},
      {"week, adjusted", 6, 0, std::nullopt, "klineperiod=6\r\nfuquan=81\r\nklinecount=-100\r\n"},
      {"month, adjusted", 7, 0, std::nullopt, "klineperiod=7\r\nfuquan=81\r\nklinecount=-100\r\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Make("600000", 2216, k.period);
    // Set after Make, so the request Make sent may still carry the earlier state. That is why the
    // check below takes the last text, which comes from the requestData call after this.
    QX_UI_Public_Proxy::SetChuQuanState(k.exRights);
    if (k.held) KlineFeed(*chart, *k.held);
    chart->requestData(true);
    ASSERT_FALSE(chart->klineTexts().isEmpty());
    EXPECT_EQ(chart->klineTexts().last(), Head(Id()) + k.tail);
  }
}

TEST_F(KLineTest, HistoryAsksForOneMoreThanACountEndingAtTheOldestBarInItsTimeForm) {
  Make();
  KlineFeed(*chart, DayBars(100));
  chart->requestHistory();
  // The oldest of 100 day bars is 99 days before kToday, so the end time is 20250907. That bar is
  // held already and comes again, hence 101 to gain 100.
  EXPECT_EQ(
      chart->klineTexts().last(),
      Head(Id()) +
          QString("klineperiod=5\r\nklinecount=-101\r\nklineendtime=%1\r\n").arg(Ymd(kToday.addDays(-99))));
  Make("600000", 2216, 1);
  const VZKLineAnswer minutes = MinuteBars(100);
  KlineFeed(*chart, minutes);
  // The packed minute times have to be recognised as such; the end time below is the raw number of
  // the oldest bar, not a yyyymmdd date.
  EXPECT_TRUE(chart->isNewTimeType());
  chart->requestHistory();
  EXPECT_EQ(
      chart->klineTexts().last(),
      Head(Id()) +
          QString("klineperiod=1\r\nklinecount=-101\r\nklineendtime=%1\r\n").arg(minutes.bars[0].nTime));
}

TEST_F(KLineTest, IndicatorValuesAreAskedOnlyForTheBarsLackingThem) {
  Make();
  const VZKLineAnswer bars = DayBars(100);
  KlineFeed(*chart, bars);
  chart->changeTechType(20);
  ASSERT_EQ(chart->currentTechType(), 20);
  // No values held: the whole count.
  chart->requestDataSecond(100);
  EXPECT_EQ(chart->sent.last(), Head(Id()) + "tech=BBD\r\nklineperiod=5\r\nklinecount=-100\r\n");
  // Values for the newest 60 bars: the 40 before them, ending at the first bar with a value.
  KlineFeed(*chart, TechAnswer(bars, u"BBD", 34380, 40));
  chart->requestDataSecond(100);
  // The end bar, index 40 and dated 20251017, is part of the range asked for, so 40 missing values
  // need a count of 41.
  EXPECT_EQ(chart->sent.last(), Head(Id()) + QString("tech=BBD\r\nklineperiod=5\r\nklinecount=-41\r\n"
                                                     "klineendtime=%1\r\n")
                                                 .arg(bars.bars[40].nTime));
  EXPECT_EQ(chart->isNeedRequest(0), 0);
}

// ---- Answers ----

TEST_F(KLineTest, OlderBarsGoInFrontAndTheShownBarsStayShown) {
  Make();
  // 60 bars are fewer than fit, so the view starts at the first bar and shows them all.
  KlineFeed(*chart, DayBars(60));
  EXPECT_EQ(chart->columnStart(), 0);
  EXPECT_EQ(chart->columnCount(), 60);
  Make();
  KlineFeed(*chart, DayBars(100));
  // 66 bars fit; the newest shown leaves two places empty at the right.
  ASSERT_EQ(chart->columnCount(), 64);
  // The view ends at the newest bar: 100 held minus 64 shown gives a start of 36.
  EXPECT_EQ(chart->columnStart(), 36);
  EXPECT_EQ(chart->decimalKLine(), 2);
  EXPECT_EQ(chart->getStockName(), QString::fromUtf16(u"浦发银行"));
  // The time of the first bar shown, kept for comparison after the merge. The bar has to be the
  // same one afterwards, though its index changes.
  const double shown = chart->stuffData()->GetCurveDataItemVal(1, 36, 1);
  chart->requestHistory();
  EXPECT_TRUE(chart->isRequestingHistory());
  // The newest of these 101 bars has the date of the oldest one held, so it is merged and not
  // added: 100 + 101 - 1 = 200. The first shown index moves by the 100 new bars, from 36 to 136.
  KlineFeed(*chart, DayBars(101, kToday.addDays(-99)));
  EXPECT_FALSE(chart->isRequestingHistory());
  EXPECT_EQ(chart->stuffCol(), 200);
  EXPECT_EQ(chart->columnStart(), 136);
  EXPECT_EQ(chart->stuffData()->GetCurveDataItemVal(1, 136, 1), shown);
}

TEST_F(KLineTest, AnswersOfAnotherCodeOrPeriodChangeNothing) {
  Make();
  KlineFeed(*chart, DayBars(100));
  // Both foreign answers reach 5 days past the newest held bar, so merging either of them would
  // change the bar count and the last date alike.
  KlineFeed(*chart, DayBars(30, kToday.addDays(5), 5, u"000001"));
  KlineFeed(*chart, DayBars(30, kToday.addDays(5), 6));
  EXPECT_EQ(chart->stuffCol(), 100);
  EXPECT_EQ(chart->stuffData()->GetCurveDataItemVal(1, 99, 1), Ymd(kToday));
}

TEST_F(KLineTest, AnAnswerWithoutVolumeMovesTheLowerPaneOffVol) {
  Make();
  chart->requestData(true);
  chart->changeTechType(2);
  ASSERT_EQ(chart->currentTechType(), 2);
  VZKLineAnswer a = DayBars(100);
  // Marks the whole answer as having no volume, although the bars still carry numbers.
  a.bNoVolume = true;
  KlineFeed(*chart, a);
  EXPECT_FALSE(chart->getTechTypeListValid(2));
  EXPECT_NE(chart->currentTechType(), 2);
  EXPECT_TRUE(chart->getTechTypeListValid(chart->currentTechType()));
  // The replacement choice must be stored too, or the next chart would start on the entry that has
  // just become invalid.
  int saved = 0;
  QX_Setting_Vars_Proxy::GetVariableValue("TechForKLineGG", saved, "default");
  EXPECT_EQ(saved, chart->currentTechType());
}

TEST_F(KLineTest, AnIndicatorAnswerNewerThanTheBarsAsksForTheBarsOnce) {
  Make();
  KlineFeed(*chart, DayBars(100));
  chart->changeTechType(21);
  ASSERT_EQ(chart->currentTechType(), 21);
  // Emptied so that the counts below cover just what the indicator answers set off.
  chart->sent.clear();
  // Its newest bar is one day later than the newest held, so the values cannot all be placed on
  // existing bars.
  const VZKLineAnswer newer = TechAnswer(DayBars(100, kToday.addDays(1)), u"DDJE", 33009, 0);
  KlineFeed(*chart, newer);
  EXPECT_EQ(chart->klineTexts().size(), 1);
  // The first answer leads to a bar request and its values are not taken over.
  EXPECT_EQ(chart->stuffData()->GetCurveDataItemWithID(33009, 1), nullptr);
  // The same answer again, with no bars received in between. This time the values are taken and no
  // second request goes out, so a server that stays behind cannot cause an endless exchange.
  KlineFeed(*chart, newer);
  EXPECT_EQ(chart->klineTexts().size(), 1);
  EXPECT_NE(chart->stuffData()->GetCurveDataItemWithID(33009, 1), nullptr);
}

TEST_F(KLineTest, OnlyADirectDayAnswerOfAFullCountForASelfSelectedStockIsKeptOffline) {
  struct Case {
    const char* name;
    int period;
    int bars;
    bool self;
    bool indicator;
    bool kept;
  };
  // Each later case changes one condition of the first. The indicator case keeps all 100 bars, so
  // the bar count cannot be what rejects it.
  const Case cases[] = {
      {"day, 100 bars, self-selected", 5, 100, true, false, true},
      {"not self-selected", 5, 100, false, false, false},
      {"week", 6, 100, true, false, false},
      {"99 bars", 5, 99, true, false, false},
      {"indicator answer", 5, 100, true, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Make("600000", 2216, k.period);
    chart->self = k.self;
    VZKLineAnswer a = DayBars(k.bars, kToday, k.period);
    if (k.indicator) a = TechAnswer(a, u"DDJE", 33009, 0);
    KlineFeed(*chart, a);
    EXPECT_EQ(chart->saves,
              k.kept ? QStringList{QString("kline_600000=%1").arg(Ymd(kToday))} : QStringList());
  }
}

TEST_F(KLineTest, AStoredDayChartIsShownWhileYoungerThanAWeek) {
  // One age on each side of the seven-day limit, counted from the fixed clock.
  for (int age : {6, 8}) {
    SCOPED_TRACE(age);
    Make();
    // Set after Make, whose own request therefore found nothing stored. The requestData call below
    // is the one that reads it.
    chart->storedDate = QByteArray::number(Ymd(kToday.addDays(-age)));
    chart->storedAnswer = Bytes(DayBars(100, kToday.addDays(-age)));
    // With a self-selected stock and 100 day bars the other conditions for storing hold, so an
    // empty saves list shows that the replay itself is left out.
    chart->self = true;
    chart->requestData(true);
    EXPECT_EQ(chart->replays, age < 7 ? 1 : 0);
    EXPECT_EQ(chart->stuffCol(), age < 7 ? 100 : 0);
    // A replayed answer is never stored again and never counts as a direct answer.
    EXPECT_TRUE(chart->saves.isEmpty());
    EXPECT_FALSE(chart->receiveDataKLine());
  }
  // Seven digits are not a full yyyymmdd date, so such a description counts as stale.
  EXPECT_FALSE(KLineStoredChartFresh("2025121", 0));
}

TEST_F(KLineTest, HistoryIsAskedOnceWhileOutstandingAndNoMoreOnceExhausted) {
  Make();
  KlineFeed(*chart, DayBars(100));
  chart->requestHistory();
  chart->requestHistory();
  // One text from Make and one for the first history call; the second call adds nothing while the
  // first is unanswered.
  EXPECT_EQ(chart->klineTexts().size(), 2);
  // The server has nothing older: the same bars come again.
  KlineFeed(*chart, DayBars(100));
  chart->requestHistory();
  EXPECT_EQ(chart->klineTexts().size(), 2);
  // Another period starts over.
  chart->changePeriod(6);
  chart->requestData(true);
  KlineFeed(*chart, DayBars(100, kToday, 6));
  chart->requestHistory();
  // The two new texts are the week bars and the week history. The exhausted mark of the day chart
  // must not carry over to the new period.
  EXPECT_EQ(chart->klineTexts().size(), 4);
  EXPECT_TRUE(chart->klineTexts().last().contains("klineendtime="));
}

TEST_F(KLineTest, HistoryAsksForTheHeldCodeNotTheSettingsCode) {
  Make();
  KlineFeed(*chart, DayBars(100));
  // Moves the global stock code away from the chart, as happens when another page picks a stock.
  // Older bars of that other code could not be joined to the bars held.
  QX_Setting_Vars_Proxy::SetStockCode("000001");
  chart->requestHistory();
  EXPECT_TRUE(chart->klineTexts().last().startsWith(Head(Id(), "600000")));
}

// ---- Indicator list ----

TEST_F(KLineTest, ValidityByCode) {
  struct Case {
    const char* code;
    int page;
    // The flags are checked against types 18, 13 and 20, in this order. Go by the numbers:
    // getTechString gives the text BBD for type 20, not for 18.
    bool bbd, dpqyb, ddjl;
  };
  const Case cases[] = {
      {"1A0001", 2225, true, true, false},   // market 16, an index market: no large-order indicators
      {"399001", 2225, true, false, false},  // market 32 has no large-order indicators
      {"600000", 2216, false, false, true},  // market 17
      {"HK0700", 2216, false, false, true},  // not in the stock list
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    Make(k.code, k.page);
    EXPECT_EQ(chart->getTechTypeListValid(18), k.bbd);
    EXPECT_EQ(chart->getTechTypeListValid(13), k.dpqyb);
    EXPECT_EQ(chart->getTechTypeListValid(20), k.ddjl);
    EXPECT_TRUE(chart->getTechTypeListValid(3));
  }
}

TEST_F(KLineTest, TheSelectionMovesOnToAValidEntryAndIsSavedPerPageKind) {
  // Written before Make so that the new chart starts with type 18, which is valid for 1A0001.
  QX_Setting_Vars_Proxy::SetVariableValue("TechForKLineDP", 18, "default");
  Make("1A0001", 2225);
  chart->requestData(true);
  ASSERT_EQ(chart->currentTechType(), 18);
  EXPECT_EQ(QX_UI_Public_Proxy::GetPublicValue("BBD_DP").toString(), "YES");
  // Changes the code on the same chart instead of making a new one, so the selection has to be
  // checked again when data is next requested.
  chart->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", "000300"}}));
  chart->requestData(true);
  // BBD is invalid now: the selection moves on, wrapping past the invalid entries after it, to a valid one.
  EXPECT_NE(chart->currentTechType(), 18);
  EXPECT_TRUE(chart->getTechTypeListValid(chart->currentTechType()));
  // The public value set for the first code has to be withdrawn along with the selection, not just
  // overwritten.
  EXPECT_FALSE(QX_UI_Public_Proxy::GetPublicValue("BBD_DP").isValid());
  int saved = 0;
  QX_Setting_Vars_Proxy::GetVariableValue("TechForKLineDP", saved, "default");
  EXPECT_EQ(saved, chart->currentTechType());
}

TEST_F(KLineTest, AHiddenIndicatorIsSkippedAndLeftOutOfThePickerButMacdStays) {
  CurveSettingManager* settings = m_appFrame->GetCurveSettingManager();
  ASSERT_TRUE(settings);
  // Types 3 and 14 are hidden together, to show that the hidden state counts for 14 while 3 stays
  // valid and in the picker.
  QVariantList shown, hidden;
  for (int t = 2; t <= 22; ++t) {
    const QString key = CurveSettingManager::convertTypeToKey(t);
    (t == 3 || t == 14 ? hidden : shown) << key;
  }
  settings->saveGroup(shown, hidden);
  Make();
  chart->requestData(true);
  EXPECT_FALSE(chart->getTechTypeListValid(14));
  EXPECT_TRUE(chart->getTechTypeListValid(3));
  const QStringList rows = chart->techPickerRows();
  EXPECT_FALSE(rows.contains(QX_Middle_Public_Proxy::convertTypeToShowName(ECurveTech_MACD_CLOUD)));
  EXPECT_TRUE(rows.contains(QX_Middle_Public_Proxy::convertTypeToShowName(ECurveTech_MACD)));
  // From MACD the next tap skips the hidden cloud MACD.
  chart->changeTechType(3);
  ASSERT_EQ(chart->currentTechType(), 3);
  // Without a type the call moves on to the next valid entry. In the built-in order 14 comes right
  // after 3, so a missing check would land on it.
  chart->changeTechType();
  EXPECT_NE(chart->currentTechType(), 14);
  EXPECT_TRUE(chart->getTechTypeListValid(chart->currentTechType()));
}

TEST_F(KLineTest, AStoreThatDoesNotKnowAll21GivesTheBuiltInOrder) {
  // The precondition of the test: a store that reports 21 types could supply an order of its own,
  // and the list below would prove nothing.
  ASSERT_NE(QX_Middle_Public_Proxy::GetCurveTechTypeIndex(ECurveTech_None), 21);
  Make();
  // The order is not numeric: 14 comes right after 3 and 15 right after 4, each cloud form behind
  // its plain one. All types from 2 to 22 appear once.
  EXPECT_EQ(chart->techTypeArray(),
            std::vector<int>({2, 3, 14, 4, 15, 5, 16, 6, 17, 7, 8, 12, 9, 10, 11, 13, 18, 19, 20, 21, 22}));
  EXPECT_EQ(CurveKline::getTechString(20), "BBD");
  EXPECT_EQ(CurveKline::getTechString(19), "TJ");
  EXPECT_EQ(CurveKline::getTechString(13), "QKX");
}

TEST_F(KLineTest, CloudIndicatorsFallBackToTheirPlainParameters) {
  // Parameters are saved for type 4 alone, so the values returned for type 15 can come from there.
  m_appFrame->GetCurveSettingManager()->saveParam(4, {9, 3, 3});
  Make();
  EXPECT_EQ(chart->getTechParams(15), QList<int>({9, 3, 3}));
  EXPECT_EQ(chart->getTechParams(4), QList<int>({9, 3, 3}));
}

// ---- Period and ex-rights ----

TEST_F(KLineTest, SavedPeriodOutsideTheTableOrMissingGivesTheDay) {
  Make();
  EXPECT_EQ(chart->klinePeriod(), 5);
  EXPECT_EQ(chart->periodButton()->title(VZControlState::Normal), QString("日"));
  // 9 lies outside the table and gives the day, while 0 is a real period, one minute, and must not
  // be taken for a missing value.
  for (std::optional<int> saved : {std::optional<int>(9), std::optional<int>(0)}) {
    Make("600000", 2216, saved);
    const bool day = *saved == 9;
    EXPECT_EQ(chart->klinePeriod(), day ? 5 : 0);
    EXPECT_EQ(chart->periodButton()->title(VZControlState::Normal), day ? QString("日") : QString("1分"));
  }
  chart->didSelectRow(6, "周期选择", "周");
  EXPECT_EQ(chart->klinePeriod(), 6);
  EXPECT_EQ(chart->periodButton()->title(VZControlState::Normal), "周");
  int saved = 0;
  QX_Setting_Vars_Proxy::GetVariableValue("KLinePeriod", saved, "default");
  EXPECT_EQ(saved, 6);
  EXPECT_EQ(chart->convertTimeString("2312151455"), "2312151455");
  chart->changePeriod(1);
  // The first two digits count years from 1990, so 23 reads as 2013 and not 2023. Under the week
  // period above, the same text came back unchanged.
  EXPECT_EQ(chart->convertTimeString("2312151455"), "201312151455");
}

// A period chosen in the picker decides how a bar time reads: the minute periods write the year of their
// yymmddhhmm times in full, the day, week and month dates (yyyymmdd) stay as they are.
TEST_F(KLineTest, ThePickedPeriodDecidesHowBarTimesRead) {
  struct Case {
    int row;
    const char* title;
    const char* time;
    const char* shown;
  };
  // The year 36 of the minute times gives 1990 + 36 = 2026. The row number is also the period
  // number, which the loop relies on.
  const Case cases[] = {
      {0, "1分", "3612160931", "202612160931"},  {1, "5分", "3612160935", "202612160935"},
      {2, "15分", "3612160945", "202612160945"}, {3, "30分", "3612161000", "202612161000"},
      {4, "60分", "3612161030", "202612161030"}, {5, "日", "20261216", "20261216"},
      {6, "周", "20261211", "20261211"},         {7, "月", "20261130", "20261130"},
  };
  Make();
  for (const Case& c : cases) {
    // From a period of the other kind, so every row is a change.
    chart->changePeriod(c.row < 5 ? 6 : 1);
    chart->didSelectRow(c.row, "周期选择", c.title);
    EXPECT_EQ(chart->klinePeriod(), c.row) << c.title;
    EXPECT_EQ(chart->convertTimeString(c.time), c.shown) << c.title;
  }
}

TEST_F(KLineTest, WeekToggleAsksAgainWithTheOtherFormDayToggleConvertsInPlace) {
  Make("600000", 2216, 6);
  // The notification is posted while the chart is on show; willDisappear ends that before the next
  // Make replaces it.
  chart->willAppear();
  chart->requestData(true);
  KlineFeed(*chart, DayBars(100, kToday, 6));
  VZNotificationCenter::Default().Post("changeExcludeRight");
  // The week bars came from the server in one form and cannot be turned into the other here, so
  // they are dropped and the new form is asked for.
  EXPECT_EQ(chart->stuffCol(), 0);
  EXPECT_EQ(chart->klineTexts().last(), Head(Id()) + "klineperiod=6\r\nfuquan=67\r\nklinecount=-100\r\n");
  EXPECT_EQ(QX_UI_Public_Proxy::GetOnChuQuanState(), 1);
  chart->willDisappear();

  Make("600000", 2216, 5);
  VZKLineAnswer day = DayBars(100);
  // One event 50 days back, at index 49, with a dividend of 0.5 and nothing else. Bars before it
  // are lowered by 0.5 in the adjusted form.
  day.exRights.aDates = {Ymd(kToday.addDays(-50))};
  day.exRights.aRightsPrice = {0};
  day.exRights.aDividend = {0.5};
  day.exRights.aRightsRatio = {0};
  day.exRights.aBonusRatio = {0};
  KlineFeed(*chart, day);
  // The chart starts adjusted: the ex-rights answer was converted on arrival.
  const double adjusted = chart->stuffData()->GetCurveDataItemVal(7, 0, 1);
  // Bar 0 is older than the event: its open of 10.99 reads 10.49 when adjusted, and 10.99 again
  // after the toggle.
  EXPECT_NEAR(adjusted, day.bars[0].dOpen - 0.5, 0.001);
  const int before = static_cast<int>(chart->sent.size());
  EXPECT_TRUE(chart->changeExcludeRight());
  // An unchanged count of texts, indicator requests included, shows that the day chart converts
  // the bars it holds without asking the server.
  EXPECT_EQ(static_cast<int>(chart->sent.size()), before);
  EXPECT_NEAR(chart->stuffData()->GetCurveDataItemVal(7, 0, 1), day.bars[0].dOpen, 0.001);
  EXPECT_EQ(QX_UI_Public_Proxy::GetOnChuQuanState(), 1);
}

}  // namespace
