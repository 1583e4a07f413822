// The cache-id web page's rules: what each cache id loads, one query parameter more, and the feedback
// start address built from the URL table's address and the build's description.
#include <gtest/gtest.h>

#include "pages/account/web_view_cache_id_page.h"

namespace {

TEST(CacheIdPageTest, EachCacheIdLoadsItsKindOfPage) {
  const struct {
    int cacheId;
    VZCacheIdLoad load;
  } cases[] = {
      {0, VZCacheIdLoad::PublicUrl},  {1, VZCacheIdLoad::StringUrl},   {3, VZCacheIdLoad::StringUrl},
      {4, VZCacheIdLoad::StringUrl},  {5, VZCacheIdLoad::Component},   {7, VZCacheIdLoad::Component},
      {21, VZCacheIdLoad::Component}, {2022, VZCacheIdLoad::Feedback}, {-1, VZCacheIdLoad::Nothing},
  };
  for (const auto& c : cases) EXPECT_EQ(VZCacheIdLoadOf(c.cacheId), c.load) << c.cacheId;
}

TEST(CacheIdPageTest, AParameterJoinsTheQueryOnceAndEncoded) {
  const struct {
    const char* url;
    const char* name;
    const char* value;
    const char* out;
  } cases[] = {
      {"http://h/f", "platform", "iphone", "http://h/f?platform=iphone"},
      {"http://h/f?a=1", "platform", "iphone", "http://h/f?a=1&platform=iphone"},
      {"http://h/f?", "platform", "iphone", "http://h/f?platform=iphone"},
      // The name anywhere in the address: nothing is added.
      {"http://h/platform/f", "platform", "iphone", "http://h/platform/f"},
      {"", "platform", "iphone", ""},
      {"http://h/f", "", "iphone", "http://h/f"},
      {"http://h/f", "appver", "", "http://h/f"},
      {"http://h/f", "appver", "1.0&x=2", "http://h/f?appver=1.0%26x%3D2"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VZAddParameterToUrl(c.url, c.name, c.value).toStdString(), c.out) << c.url << " " << c.name;
}

VZFeedbackSource Source(const char* url, const char* device) {
  VZFeedbackSource source;
  source.suggestionUrl = QString::fromUtf8(url);
  source.hasRecord = true;
  source.appVersion = QStringLiteral("3.2");
  source.customisationId = QStringLiteral("qhl iphone");
  source.deviceInfo = QString::fromUtf8(device);
  source.serverAddress = QStringLiteral("127.0.0.1: 8001");
  return source;
}

TEST(CacheIdPageTest, TheFeedbackStartAddressCarriesTheBuildAndTheDevice) {
  const char kDevice[] = "MAC=02:00:00_x\r\nsysName=Linux\r\nsysVer=6.1\r\n ";
  const struct {
    const char* url;
    const char* device;
    const char* out;
  } cases[] = {
      {"http://h/fb", kDevice,
       "http://h/fb?platform=iphone&appver=3.2&for=qhliphone&type=02%3A00%3A00_x&sdkn=6.1"
       "&serverAddr=127.0.0.1%3A8001"},
      // A query already there: the first parameter joins with "&".
      {"http://h/fb?x=1", kDevice,
       "http://h/fb?x=1&platform=iphone&appver=3.2&for=qhliphone&type=02%3A00%3A00_x&sdkn=6.1"
       "&serverAddr=127.0.0.1%3A8001"},
      // No system version: its parameter goes, the "&" around it stays.
      {"http://h/fb", "MAC=m1\r\nsysName=Linux\r\n",
       "http://h/fb?platform=iphone&appver=3.2&for=qhliphone&type=m1&&serverAddr=127.0.0.1%3A8001"},
      // "platform" already in the address.
      {"http://h/platform/fb", "",
       "http://h/platform/fb?appver=3.2&for=qhliphone&&&serverAddr=127.0.0.1%3A8001"},
      {"", kDevice, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VZFeedbackStartUrl(Source(c.url, c.device)).toStdString(), c.out) << c.url;

  VZFeedbackSource bare;
  bare.suggestionUrl = QStringLiteral("http://h/f b");
  EXPECT_EQ(VZFeedbackStartUrl(bare).toStdString(), "http://h/fb?platform=iphone");
}

TEST(CacheIdPageTest, ALineValueIsReadFromItsLineOnly) {
  EXPECT_EQ(VZLineValue("a=1\r\nMAC=x\r\n", "MAC=").toStdString(), "x");
  EXPECT_TRUE(VZLineValue("a=1\r\nxMAC=x\r\n", "MAC=").isNull());
  EXPECT_EQ(VZLineValue("MAC=\r\n", "MAC=").toStdString(), "");
  EXPECT_FALSE(VZLineValue("MAC=\r\n", "MAC=").isNull());
}

}  // namespace
