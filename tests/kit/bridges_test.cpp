#include "kit/bridges.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "support/temp_dir.h"

namespace {

QString Units(const char16_t* text, qsizetype n) {
  return QString(reinterpret_cast<const QChar*>(text), n);
}

std::u16string Text(const CVZString16& s) {
  if (!s.Ptr()) return u"<no buffer>";
  return std::u16string(reinterpret_cast<const char16_t*>(s.Ptr()), static_cast<size_t>(s.GetLength()));
}

TEST(StringBridge, NullOrEmptyPlatformStringsLeaveTheKitStringAlone) {
  CVZString16 out;
  out = VZU16(u"keep");
  EXPECT_EQ(CopyNSStringToVZString(QString(), out), 0);
  EXPECT_EQ(CopyNSStringToVZString(QString(""), out), 0);
  EXPECT_EQ(Text(out), u"keep");
  EXPECT_EQ(CopyNSStringToNewVZString(QString()), nullptr);
  EXPECT_EQ(CopyNSStringToNewVZString(QString("")), nullptr);
}

TEST(StringBridge, PlatformTextReplacesTheKitTextUpToAnEmbeddedNul) {
  CVZString16 out;
  out = VZU16(u"a much longer old text");
  ASSERT_EQ(CopyNSStringToVZString(QString::fromUtf8("股票 abc"), out), 1);
  EXPECT_EQ(Text(out), u"股票 abc");
  EXPECT_EQ(out.Length(), 6);

  ASSERT_EQ(CopyNSStringToVZString(Units(u"ab\0cd", 5), out), 1);
  EXPECT_EQ(Text(out), u"ab");

  std::unique_ptr<CVZString16> made(CopyNSStringToNewVZString(Units(u"x\0y", 3)));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Text(*made), u"x");
  made.reset(CopyNSStringToNewVZString(QString::fromUtf8("代码")));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Text(*made), u"代码");
}

TEST(StringBridge, KitToPlatformUsesTheScannedLength) {
  EXPECT_TRUE(CopyVZStringToNsString(nullptr).isNull());
  EXPECT_TRUE(CopyVZStringToNewNsString(nullptr).isNull());
  CVZString16 none;
  EXPECT_TRUE(CopyVZStringToNsString(&none).isNull());

  // Widened from bytes, the stored length counts the NUL too.
  CVZString16 widened;
  widened = "abc";
  ASSERT_EQ(widened.Length(), 4);
  EXPECT_EQ(CopyVZStringToNsString(&widened), QString("abc"));
  EXPECT_EQ(CopyVZStringToNsString(&widened).size(), 3);

  CVZString16 chinese;
  chinese = VZU16(u"沪深");
  EXPECT_EQ(CopyVZStringToNewNsString(&chinese), QString::fromUtf8("沪深"));

  CVZString16 blank;
  blank = VZU16(u"");
  EXPECT_TRUE(CopyVZStringToNsString(&blank).isNull());
}

TEST(Sleep, SleepsForPositiveValuesOnly) {
  auto start = std::chrono::steady_clock::now();
  VZSleep(0);
  VZSleep(-3);
  VZSleep(std::nanf(""));
  VZSleep(0.02f);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

class RecordingSink : public IVZAlertSink {
 public:
  void ShowAlert(const QString& title, const QString& message, const QString& cancelTitle) override {
    calls.push_back("alert|" + title.toStdString() + "|" + message.toStdString() + "|" +
                    cancelTitle.toStdString());
  }
  void ShowTip(const QString& text) override { calls.push_back("tip|" + text.toStdString()); }
  void ShowTip(const QString& title, const QString& text, int flag) override {
    calls.push_back("tip|" + title.toStdString() + "|" + text.toStdString() + "|" + std::to_string(flag));
  }
  std::vector<std::string> calls;
};

class Alert : public testing::Test {
 protected:
  void SetUp() override { VZSetAlertSink(&m_sink); }
  void TearDown() override {
    VZSetAlertSink(nullptr);
    VZSetAlertCancelTitleLookup(nullptr);
  }
  RecordingSink m_sink;
};

TEST_F(Alert, SystemAlertCaptionComesFromTheLookupOrIsClose) {
  VZAlert("标题", "message");
  VZSetAlertCancelTitleLookup([] { return QString::fromUtf8("关闭"); });
  VZAlert("t", nullptr);
  VZSetAlertCancelTitleLookup([] { return QString(); });
  VZAlert(nullptr, "m");
  EXPECT_EQ(m_sink.calls,
            (std::vector<std::string>{"alert|标题|message|close", "alert|t||关闭", "alert||m|close"}));
}

TEST_F(Alert, KitStringAlertsBecomeTips) {
  CVZString16 title;
  title = VZU16(u"提示");
  CVZString16 text;
  text = "net down";  // stored length counts the NUL
  VZAlert(text);
  VZAlert(title, text);
  EXPECT_EQ(m_sink.calls, (std::vector<std::string>{"tip|net down", "tip|提示|net down|0"}));
}

TEST(AlertWithoutSink, GoesToStandardError) {
  VZSetAlertSink(nullptr);
  testing::internal::CaptureStderr();
  VZAlert("net state", "all down");
  CVZString16 text;
  text = VZU16(u"tip text");
  VZAlert(text);
  std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_NE(logged.find("net state"), std::string::npos);
  EXPECT_NE(logged.find("all down"), std::string::npos);
  EXPECT_NE(logged.find("tip text"), std::string::npos);
}

TEST(AlertDelegate, ButtonOnTheTaggedAlertLogsAnAssertion) {
  vztest::ScopedAppFolders folders;
  VZAlertDelegate delegate;
  int before = VZTraceAssertionCount();
  delegate.alertView(7, 0);
  EXPECT_EQ(VZTraceAssertionCount(), before);
  delegate.alertView(VZAlertDelegate::kAssertAlertTag, 0);
  EXPECT_EQ(VZTraceAssertionCount(), before + 1);
}

struct UrlCase {
  const char* text;
  const char* encoded;
};

class UrlEncoding : public testing::TestWithParam<UrlCase> {};

TEST_P(UrlEncoding, EscapesEverythingButUnreservedCharacters) {
  QString encoded = Tools::getEncodeUrlString(QString::fromUtf8(GetParam().text));
  EXPECT_FALSE(encoded.isNull());
  EXPECT_EQ(encoded, QString(GetParam().encoded));
}

INSTANTIATE_TEST_SUITE_P(Tools, UrlEncoding,
                         testing::Values(UrlCase{"a b&c", "a%20b%26c"}, UrlCase{"AZaz09-._~", "AZaz09-._~"},
                                         UrlCase{"!*'();:@&=+$,/?%#[]",
                                                 "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
                                         UrlCase{"中", "%E4%B8%AD"},
                                         UrlCase{"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
                                         UrlCase{"", ""}));

struct DecodeCase {
  const char* text;
  const char* decoded;  // null: the result is null
};

class PercentDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(PercentDecoding, TurnsPlusIntoSpaceThenReplacesEscapes) {
  QString result = Tools::decodeFromPercentEscapeString(QString::fromUtf8(GetParam().text));
  if (!GetParam().decoded) {
    EXPECT_TRUE(result.isNull()) << result.toStdString();
  } else {
    EXPECT_FALSE(result.isNull());
    EXPECT_EQ(result, QString::fromUtf8(GetParam().decoded));
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, PercentDecoding,
                         testing::Values(DecodeCase{"a+b%20c", "a b c"}, DecodeCase{"%2B+%2b", "+ +"},
                                         DecodeCase{"%E4%B8%AD%e6%96%87", "中文"}, DecodeCase{"股票", "股票"},
                                         DecodeCase{"", ""}, DecodeCase{"100%", nullptr},
                                         DecodeCase{"%zz", nullptr}, DecodeCase{"%4", nullptr},
                                         DecodeCase{"%E4%B8", nullptr}, DecodeCase{"%FF", nullptr}));

TEST(Tools, NullTextsStayNull) {
  EXPECT_TRUE(Tools::getEncodeUrlString(QString()).isNull());
  EXPECT_TRUE(Tools::decodeFromPercentEscapeString(QString()).isNull());
}

TEST(Tools, ChineseMeansACharacterOfThreeUtf8Bytes) {
  EXPECT_FALSE(Tools::isContainChinese(QString()));
  EXPECT_FALSE(Tools::isContainChinese(QString("")));
  EXPECT_FALSE(Tools::isContainChinese(QString("abc")));
  EXPECT_FALSE(Tools::isContainChinese(QString::fromUtf8("é")));
  EXPECT_FALSE(Tools::isContainChinese(QString::fromUtf8("😀")));  // four bytes
  EXPECT_TRUE(Tools::isContainChinese(QString::fromUtf8("abc中")));
  EXPECT_TRUE(Tools::isContainChinese(QString::fromUtf8("\u0800")));
  EXPECT_TRUE(Tools::isContainChinese(QString::fromUtf8("\uFFFD")));
}

}  // namespace
