// The home web portal's rules: its address from the configured start, the version code, the build's
// customisation id and the user id; what it does with the refresh marker and App Store links.
#include <gtest/gtest.h>

#include "pages/home/main_page_ad_view.h"

namespace {

TEST(MainPageAdViewTest, ThePortalAddressCarriesVersionBuildAndUser) {
  VZPortalSource source;
  source.base = QStringLiteral("http://h/ad/mainpage.html?");
  source.versionCode = QStringLiteral("320");
  source.hasRecord = true;
  source.customisationId = QStringLiteral("X");
  source.hasConvertor = true;
  source.userId = QStringLiteral("123");
  EXPECT_EQ(VZPortalUrl(source).toStdString(), "http://h/ad/mainpage.html?appver=320&for=X&userid=123");

  // Values cannot add parameters; nobody logged in leaves the user id empty.
  source.customisationId = QStringLiteral("a&b=c d");
  source.userId.clear();
  EXPECT_EQ(VZPortalUrl(source).toStdString(),
            "http://h/ad/mainpage.html?appver=320&for=a%26b%3Dc%20d&userid=");

  // Without a build record or an id convertor only the version goes in.
  source.hasRecord = false;
  source.hasConvertor = false;
  EXPECT_EQ(VZPortalUrl(source).toStdString(), "http://h/ad/mainpage.html?appver=320");
}

TEST(MainPageAdViewTest, RefreshMarkersAndAppStoreLinks) {
  const struct {
    const char* url;
    bool load;
    bool refresh;
    const char* outside;
  } cases[] = {
      {"http://h/ad/news.html", true, false, ""},
      {"http://h/ad/news.html?close_newwindow_refresh_passport=1", true, true, ""},
      {"http://h/store/app/id1?from=portal&type=appstore", false, false,
       "http://h/store/app/id1?from=portal"},
      {"http://h/store/app/id1?type=appstore", true, false, ""},
  };
  for (const auto& c : cases) {
    const VZPortalNavigation navigation = VZPortalNavigationOf(QString::fromUtf8(c.url));
    EXPECT_EQ(navigation.load, c.load) << c.url;
    EXPECT_EQ(navigation.refresh, c.refresh) << c.url;
    EXPECT_EQ(navigation.outside.toStdString(), c.outside) << c.url;
  }
}

}  // namespace
