// The K-line cloud parameters: the file address per code and indicator, files this test enciphers under a
// known key (plain and gzip) read back, the key from "webkey" or the bundle's fallback, the parameters
// stored in the real indicator settings store, the signals by date, and the one download per stock the
// chart keeps on its way while it recalculates (the jobs are kept here instead of going to the worker).
#include <gtest/gtest.h>
#include <zlib.h>

#include <QJsonDocument>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/frame_test_support.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "chart/curve_kline.h"
#include "chart/kline_cloud.h"
#include "chart/kline_rules.h"
#include "chart_test_bars.h"
#include "comm/curve_data.h"
#include "kit/security.h"
#include "services/curve_setting_manager.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/qt_printers.h"
#include "ui/frame_ui_services.h"
#include "ui/frame_work.h"

namespace {

using charttest::Columns;

constexpr char kKey[] = "k3yS3v3n8extra";  // the first 8 bytes are the key

// Packs the data in a single deflate call, so the output buffer has to be large enough from the
// start.
QByteArray Gzip(const QByteArray& data) {
  z_stream z{};
  // Window bits of 16 + 15 ask zlib for a gzip header and trailer around the data, with the
  // largest window.
  EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound is asked after the init because its answer depends on the stream's settings.
  QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(data.size())) + 32), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // Z_STREAM_END is the proof that everything fitted; any other result would mean a cut file.
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(static_cast<qsizetype>(z.total_out));
  deflateEnd(&z);
  return out;
}

// A file as the server writes it: JSON, single DES under the key, Base64, optionally gzip.
QByteArray Seal(const QByteArray& json, const QByteArray& key, bool gzip) {
  // Exactly 8 bytes are taken from the key, so a shorter one must not be passed in.
  const std::optional<std::string> cipher =
      VZDesEcbPkcs7Encrypt(std::string_view(key.constData(), 8), json.toStdString());
  EXPECT_TRUE(cipher);
  // Base64 goes on before gzip, so a reader has to unpack first, then decode, then decipher.
  const QByteArray text = QByteArray::fromStdString(cipher.value_or("")).toBase64();
  return gzip ? Gzip(text) : text;
}

// Each entry exercises a different rule: macd has an item of a type that gives no mark, kdj an M
// of -1, rsi no item list at all, and wr two extra numbers that must not be stored.
const QByteArray kFileJson = R"({
  "macd": {"DIF_S": 10, "DIF_L": 24, "M": 7, "items": [{"type": 16, "date": "20250103"},
                                                       {"type": 32, "date": "20250110"},
                                                       {"type": 8, "date": "20250111"}]},
  "kdj": {"DIF_S": 8, "DIF_L": 3, "M": -1, "items": []},
  "rsi": {"DIF_S": 5, "DIF_L": 11, "M": 20},
  "wr": {"DIF_S": 13, "DIF_L": 99, "M": 98, "items": [{"type": 32, "date": "20250105"}]}
})";

// The chart with its way out to the network replaced: download jobs collect in a list, and the
// test decides when and how each one ends.
class CloudKline : public CurveKline {
 public:
  using CurveKline::CurveKline;
  std::vector<CloudJob> jobs;

  // Puts daily bars straight into the chart, starting on 2025-01-01, so bar i falls i days later.
  // The signal dates in the test file rely on this: 20250103 is bar 2 and 20250110 is bar 9.
  void hold(int bars) {
    Columns c;
    QDate d(2025, 1, 1);
    for (int i = 0; i < bars; ++i, d = d.addDays(1)) {
      const double close = 10.0 + std::sin(i / 5.0);
      // Dates are stored as one number: 2025 * 10000 + 1 * 100 + 3 = 20250103.
      c[kline::kTime].push_back(d.year() * 10000 + d.month() * 100 + d.day());
      c[chartdata::kOpen].push_back(close - 0.1);
      c[chartdata::kHigh].push_back(close + 0.2);
      c[chartdata::kLow].push_back(close - 0.2);
      c[chartdata::kClose].push_back(close);
      c[chartdata::kVolume].push_back(1000 + i);
    }
    _stuffData = charttest::MakeCurveData(c);
    _stuffCol = bars;
    // The bars are marked as those of the stock the chart shows now, so the page data must be set
    // before this runs.
    _currentStockCode = getStockCode();
    _columnStart = bars;
  }
  void setTech(int type) { _currentTechType = type; }
  void setMarket(int type) { _marketType = type; }
  // Reports the end of a collected job under the code it was queued with; no file stands for a
  // failed download. An index without a job throws.
  void end(size_t job, const std::optional<QVariantMap>& file) { cloudJobEnded(jobs.at(job).code, file); }

 protected:
  // True tells the chart that the job was taken, so it counts as on its way until end() reports on
  // it.
  bool queueCloudJob(const CloudJob& job) override {
    jobs.push_back(job);
    return true;
  }
  int sendRequest(bool, const QString&) override { return 1; }
  void cancelQueuedRequests() override {}
};

// Gives each test a frame, installed services and an indicator store of its own to start from; the
// chart comes from Make().
class KLineCloudTest : public testing::Test {
 protected:
  void SetUp() override {
    m_oldServices = VZSetUiServices(&m_services);
    g_uiframeWork = &m_uiFrame;
    // The keys of types 2 to 22 are saved with an empty set of values before each test, because
    // these tests write indicator parameters into the store and read them back.
    QVariantList all;
    for (int t = 2; t <= 22; ++t) all << CurveSettingManager::convertTypeToKey(t);
    m_appFrame->GetCurveSettingManager()->saveGroup(all, {});
  }
  // The page goes first, while the services and the frame it was built under are still installed.
  // Both globals must then be reset, since they point at members of this fixture that are about to
  // be destroyed.
  void TearDown() override {
    delete page;
    g_uiframeWork = nullptr;
    VZSetUiServices(m_oldServices);
  }

  // Replaces the page of an earlier call, so a chart pointer from before must not be used again.
  // The market, indicator and bars are set after onFinishInflate(), and hold() needs the stock
  // code from the page data.
  CloudKline* Make(const QString& code = "600000", int tech = kline::kTechMacdCloud) {
    delete page;
    page = new VZView;
    page->setTag(2216);
    page->setFrame(QRectF(0, 0, 325, 300));
    chart = new CloudKline(VZNibDecoding{}, page);
    chart->setPageId(2216);
    chart->setFrame(QRectF(0, 0, 325, 300));
    chart->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", code}}));
    chart->onFinishInflate();
    chart->setMarket(kline::kCloudMarketType);
    chart->setTech(tech);
    chart->hold(60);
    return chart;
  }

  // The parsed test file with its stock code added, which the JSON itself does not carry. Passing
  // a different code makes a file that belongs to another stock.
  static QVariantMap File(const QString& code) {
    QVariantMap file = QJsonDocument::fromJson(kFileJson).toVariant().toMap();
    file.insert("KeyOfStockCode", code);
    return file;
  }

  // Members are destroyed in reverse order, so the environment declared first outlives the frame
  // built inside it.
  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_appFrame = vztest::MakeFrame(true);
  QXUIFrameServices m_services;
  IVZUiServices* m_oldServices = nullptr;
  QXUIFrameWork m_uiFrame;
  VZView* page = nullptr;
  CloudKline* chart = nullptr;
};

TEST(KLineCloudFile, TheAddressOfACodesFile) {
  struct Case {
    const char* code;
    const char* url;
  };
  // The code is cut into directories of three characters, the last taking what remains: 0001 gives
  // 000/1. A code with a dot, slash, space or percent sign gives no address, so it cannot alter
  // the path.
  const Case cases[] = {
      {"600000", "http://files:81/macd/data/600/000/600000.txt"},
      {"A12", "http://files:81/macd/data/A12/A12.txt"},
      {"0001", "http://files:81/macd/data/000/1/0001.txt"},
      {"../x", ""},
      {"60 00", ""},
      {"6000%2F", ""},
      {"", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    EXPECT_EQ(klinecloud::FileUrl("http://files:81", k.code), k.url);
  }
  // Without a server there is no address, even for a good code.
  EXPECT_EQ(klinecloud::FileUrl("", "600000"), "");
}

TEST(KLineCloudFile, FilesReadBackPlainAndGzipAndFailuresGiveNothing) {
  const QByteArray key = QByteArray(kKey).left(8);
  for (bool gzip : {false, true}) {
    SCOPED_TRACE(gzip ? "gzip" : "plain");
    const QByteArray sealed = Seal(kFileJson, key, gzip);
    // These are the gzip signature and the deflate method byte. The check makes sure the two
    // rounds really differ, because ReadFile gets no flag and has to tell the forms apart from the
    // data.
    EXPECT_EQ(sealed.startsWith("\x1f\x8b\x08"), gzip);
    const std::optional<QVariantMap> file = klinecloud::ReadFile(sealed, key);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->value("macd").toMap().value("DIF_L").toInt(), 24);
    EXPECT_EQ(file->value("wr").toMap().value("DIF_S").toInt(), 13);
  }
  // Decrypt alone covers the plain form: Base64 text in, JSON text out, with the padding removed.
  EXPECT_EQ(klinecloud::Decrypt(Seal("{\"a\":1}", key, false), key), "{\"a\":1}");
  struct Bad {
    const char* name;
    QByteArray data;
  };
  // The inputs fail at different stages: deciphering, Base64, the shape of the JSON, its syntax,
  // unpacking. The broken gzip keeps 20 bytes, past the 10-byte header, so it still looks like
  // gzip at its start.
  const Bad bad[] = {
      {"another key", Seal(kFileJson, "otherkey", false)},
      {"no Base64", "@@not base64@@"},
      {"a JSON array", Seal("[1, 2]", key, false)},
      {"no JSON", Seal("macd=1", key, false)},
      {"broken gzip", Gzip(Seal(kFileJson, key, false)).left(20)},
      {"empty", QByteArray()},
  };
  for (const Bad& k : bad) {
    SCOPED_TRACE(k.name);
    EXPECT_FALSE(klinecloud::ReadFile(k.data, key));
  }
}

// The first 8 characters of "webkey" are the key. One that is too short is not padded but passed
// over for the fallback, which is cut to 8 in the same way. If neither is long enough the key is
// empty.
TEST(KLineCloudFile, TheKeyIsWebkeyElseTheFallback) {
  EXPECT_EQ(klinecloud::KeyOf("abcdefghXYZ", "fallback"), "abcdefgh");
  EXPECT_EQ(klinecloud::KeyOf("", "fallback"), "fallback");
  EXPECT_EQ(klinecloud::KeyOf("short", "fallbackLonger"), "fallback");
  EXPECT_EQ(klinecloud::KeyOf("", "short"), "");
}

TEST(KLineCloudFile, EntriesParametersAndSignals) {
  QVariantMap file = QJsonDocument::fromJson(kFileJson).toVariant().toMap();
  file.remove("rsi");
  file.insert("KeyOfStockCode", "600000");
  const QVariantMap entries = klinecloud::EntriesOf(file);
  // Entries go by upper-case names, and the stock code stays beside them under its own. The keys
  // come sorted because the map is ordered.
  EXPECT_EQ(entries.keys(), (QStringList{"KDJ", "KeyOfStockCode", "MACD", "WR"}));
  // KDJ's "M" of -1 stores nothing, the missing RSI nothing either, WR only its DIF_S.
  const auto params = klinecloud::ParamsOf(entries);
  ASSERT_EQ(params.size(), 2u);
  // The list order is DIF_S, DIF_L, M, stored under type 14 for MACD; WR goes under 17.
  EXPECT_EQ(params[0], (std::pair<int, QList<int>>{14, {10, 24, 7}}));
  EXPECT_EQ(params[1], (std::pair<int, QList<int>>{17, {13}}));
  // Type 8 is no signal; a later item of a date replaces an earlier one.
  EXPECT_EQ(klinecloud::SignalsOf(entries.value("MACD").toMap()),
            (QVariantMap{{"20250103", 1}, {"20250110", -1}}));
  const QVariantMap twice = QJsonDocument::fromJson(R"({"items": [{"type": 16, "date": "20250103"},
      {"type": 32, "date": "20250103"}]})")
                                .toVariant()
                                .toMap();
  EXPECT_EQ(klinecloud::SignalsOf(twice), (QVariantMap{{"20250103", -1}}));
}

TEST_F(KLineCloudTest, TheChartsAddressFollowsTheIndicatorAndTheConfiguredServer) {
  Make("600000", kline::kTechMacdCloud);
  EXPECT_EQ(chart->getCloudParamsURL(), "http://127.0.0.1:17080/macd/data/600/000/600000.txt");
  // The plain MACD has no parameter file, so its address is empty although stock and server are
  // unchanged.
  chart->setTech(kline::kTechMacd);
  EXPECT_EQ(chart->getCloudParamsURL(), "");
  Make("A12", kline::kTechWrCloud);
  EXPECT_EQ(chart->getCloudParamsURL(), "http://127.0.0.1:17080/macd/data/A12/A12.txt");
}

TEST_F(KLineCloudTest, OneDownloadPerStockOnItsWayAndAFailureWaitsForTheNextAppearance) {
  Make();
  // The job is not ended between these rounds, so the second and third must find it on its way and
  // queue nothing.
  for (int i = 0; i < 3; ++i) chart->calculateCurveData();
  ASSERT_EQ(chart->jobs.size(), 1u);
  EXPECT_EQ(chart->jobs[0].code, "600000");
  EXPECT_EQ(chart->jobs[0].url, "http://127.0.0.1:17080/macd/data/600/000/600000.txt");
  // Without "webkey": the bundle's fallback key.
  EXPECT_EQ(chart->jobs[0].key, "vzCloudK");
  // A failed download must not be repeated by the next recalculation, or a missing file would be
  // asked for again on each one.
  chart->end(0, std::nullopt);
  chart->calculateCurveData();
  EXPECT_EQ(chart->jobs.size(), 1u);
  // The next appearance tries again, now with the session's key.
  QX_UI_Public_Proxy::SetPublicValue("webkey", QString(kKey));
  chart->willAppear();
  // The appearance reloads the indicator list: the test's state again.
  chart->setTech(kline::kTechMacdCloud);
  chart->setMarket(kline::kCloudMarketType);
  chart->hold(60);
  chart->calculateCurveData();
  // The appearance may queue a job by itself, so the exact number is left open and the last job is
  // the one examined.
  ASSERT_GE(chart->jobs.size(), 2u);
  EXPECT_EQ(chart->jobs.back().key, "k3yS3v3n");
  const size_t queued = chart->jobs.size();
  // Still on its way: no other one.
  chart->calculateCurveData();
  EXPECT_EQ(chart->jobs.size(), queued);
  // A file with the chart's own code ends the wait. From here the data held, not the pending job,
  // keeps further downloads away.
  chart->end(queued - 1, File("600000"));
  EXPECT_TRUE(chart->haveCloudTechData());
  chart->calculateCurveData();
  EXPECT_EQ(chart->jobs.size(), queued);
  // The value was set through a static call and not on the chart, so the test takes it out again
  // itself.
  QX_UI_Public_Proxy::RemovePublicValue("webkey");
}

TEST_F(KLineCloudTest, AFileStoresItsParametersAndGivesTheMarks) {
  Make();
  chart->calculateCurveData();
  ASSERT_EQ(chart->jobs.size(), 1u);
  // KDJ's M of -1 must leave its stored parameters alone, so they are read beforehand and compared
  // with themselves afterwards.
  const std::optional<QList<int>> kdjBefore = QX_Middle_Public_Proxy::GetCurveParams(ECurveTechType(15));
  // This file carries no stock code; the chart has to add the one of the job that ended, as the
  // next check shows.
  chart->end(0, QJsonDocument::fromJson(kFileJson).toVariant().toMap());
  EXPECT_EQ(chart->receivedData().value("KeyOfStockCode"), "600000");
  EXPECT_EQ(QX_Middle_Public_Proxy::GetCurveParams(ECurveTechType(14)), (QList<int>{10, 24, 7}));
  EXPECT_EQ(QX_Middle_Public_Proxy::GetCurveParams(ECurveTechType(15)), kdjBefore);
  EXPECT_EQ(QX_Middle_Public_Proxy::GetCurveParams(ECurveTechType(16)), (QList<int>{5, 11, 20}));
  EXPECT_EQ(QX_Middle_Public_Proxy::GetCurveParams(ECurveTechType(17)), (QList<int>{13}));
  EXPECT_EQ(chart->getBuyAndSell(), (QVariantMap{{"20250103", 1}, {"20250110", -1}}));
  // The marks are drawn on those days: a buy on bar 2, a sell on bar 9.
  ASSERT_FALSE(chart->curveBuySell().empty());
  EXPECT_EQ(chart->curveBuySell()[0].size(), 1u);
  EXPECT_EQ(chart->curveBuySell()[1].size(), 1u);
  // Not a cloud indicator: no entry, no marks.
  chart->setTech(kline::kTechMacd);
  // The file is still held here, so the null comes from the indicator alone.
  EXPECT_EQ(chart->getCurrentTechData(), nullptr);
  EXPECT_TRUE(chart->getBuyAndSell().isEmpty());
}

TEST_F(KLineCloudTest, AFileOfAnotherStockStoresNothing) {
  Make();
  chart->calculateCurveData();
  ASSERT_EQ(chart->jobs.size(), 1u);
  // The chart shows 600000, so a file marked 600036 is an answer for another stock and must be
  // dropped whole, parameters included.
  chart->responderCloudParam(File("600036"));
  EXPECT_TRUE(chart->receivedData().isEmpty());
  EXPECT_FALSE(chart->haveCloudTechData());
  EXPECT_NE(QX_Middle_Public_Proxy::GetCurveParams(ECurveTechType(14)), (QList<int>{10, 24, 7}));
  // Entries held under another code do not count.
  chart->setDataType(File("600036"));
  EXPECT_FALSE(chart->haveCloudTechData());
}

// Each half breaks one condition and keeps the other: first a cloud indicator in another market,
// then the right market with the plain KDJ. Both have to hold before a download is queued.
TEST_F(KLineCloudTest, NoDownloadOutsideTheAShares) {
  Make();
  chart->setMarket(22);
  chart->calculateCurveData();
  EXPECT_TRUE(chart->jobs.empty());
  chart->setMarket(kline::kCloudMarketType);
  chart->setTech(kline::kTechKdj);
  chart->calculateCurveData();
  EXPECT_TRUE(chart->jobs.empty());
}

}  // namespace
