// The description page 6013 from its nib: the eleven keys' titles, the navigation title, an unknown key,
// the page growing with its text, and the settings file untouched by a visit.
#include <QFile>

#include "pages/kline/settings/other_tech.h"
#include "settings_test_support.h"
#include "support/qt_gui_app.h"

namespace {

class OtherTechTest : public settingstest::SettingsTest {
 protected:
  OtherTech* Open(const QString& key) {
    OtherTech* page = Load<OtherTech>(QStringLiteral("IndicatorNotePage"), 6013);
    if (!page) return nullptr;
    auto data = std::make_shared<QVariantMap>();
    if (!key.isNull()) data->insert(QStringLiteral("name"), key);
    page->setPageData(data);
    m_ui.calls.clear();
    page->willAppear();
    return page;
  }
};

TEST_F(OtherTechTest, EveryDescribedKeyShowsItsTitleTextAndNavigationTitle) {
  struct Case {
    const char* key;
    const char* title;
    const char* navi;
    const char* starts;
  } cases[] = {
      {"KWTR", "澜汐谱线", "澜汐谱线", "当出现红柱时"},
      {"DDJL", "大单净量", "大单净量", "指标只适用于日线周期。\n个股大单净量"},
      {"BBD", "大盘BBD", "大盘BBD", "指标只适用于日线周期。\n上证BBD"},
      {"DDJE", "大单金额", "大单金额", "指标只适用于日线周期。\n大单金额"},
      {"ZLMM", "主力买卖", "主力买卖", "指标只适用于日线周期。\n主力买卖"},
      {"DPQYB", "大盘晴雨表", "大盘晴雨表", "该指标仅对上证指数有效。"},
      {"SAR", "SAR（停损指标）", "SAR", "1.任何时候都可以使用SAR 为参考停损点；"},
      {"MACD_CLOUD", "MACD云参数", "MACD云参数", "该指标只适用于日线周期；\nMACD云参数"},
      {"KDJ_CLOUD", "KDJ云参数", "KDJ云参数", "该指标只适用于日线周期；\nKDJ指标"},
      {"RSI_CLOUD", "RSI云参数", "RSI云参数", "该指标只适用于日线周期；\nRSI指标"},
      {"WR_CLOUD", "WR云参数", "WR云参数", "该指标只适用于日线周期；\nWR指标"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(CurveSettingManager::getSettingPageID(QString::fromLatin1(c.key)), 6013);
    OtherTech* page = Open(QString::fromLatin1(c.key));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->techTitle()->text(), QString::fromUtf8(c.title));
    EXPECT_TRUE(page->techContent()->text().startsWith(QString::fromUtf8(c.starts)));
    EXPECT_EQ(m_ui.calls.filter("SetCurTitle"),
              QStringList{QStringLiteral("SetCurTitle %1 ").arg(QString::fromUtf8(c.navi))});
    EXPECT_EQ(page->techTitle()->geometry(), QRect(106, 13, 157, 22));
    EXPECT_EQ(page->techContent()->geometry().topLeft(), QPoint(10, 50));
    EXPECT_EQ(page->techContent()->width(), 285);
    // As tall as the text, and the scroll view reaches the page's end.
    EXPECT_EQ(page->frame().height(), page->techContent()->geometry().bottom() + 1 + 10);
    EXPECT_EQ(page->scrollSuperview()->contentInset().bottom(), page->frame().bottom());
  }
}

TEST_F(OtherTechTest, ALongerTextMakesATallerPage) {
  const double sar = Open(QStringLiteral("SAR"))->frame().height();
  const double dpqyb = Open(QStringLiteral("DPQYB"))->frame().height();
  EXPECT_GT(dpqyb, sar);
  EXPECT_GT(Page()->findChild<OtherTech*>()->techContent()->height(), 150);
}

TEST_F(OtherTechTest, AnUnknownKeyShowsEmptyLabelsAndKeepsTheTitleAndNoKeyChangesNothing) {
  OtherTech* page = Open(QStringLiteral("MACD"));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->techTitle()->text(), "");
  EXPECT_EQ(page->techContent()->text(), "");
  EXPECT_TRUE(m_ui.calls.filter("SetCurTitle").isEmpty());
  page = Open(QString());
  EXPECT_TRUE(m_ui.calls.filter("SetCurTitle").isEmpty());
  EXPECT_FALSE(VZFindTechDescription(QStringLiteral("sar")));
}

TEST_F(OtherTechTest, AVisitLeavesTheSettingsFileAsItWas) {
  // A first change writes the user's file.
  ASSERT_TRUE(QX_Middle_Public_Proxy::SaveCurveParam(ECurveTech_MACD, settingstest::Variants({12, 26, 9})));
  QFile file(CurveSettingManager::GetLocalCachePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  for (const char* key : {"SAR", "KWTR", "BBD"}) {
    OtherTech* page = Open(QString::fromLatin1(key));
    ASSERT_NE(page, nullptr);
    page->willDisappear();
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  EXPECT_TRUE(m_ui.calls.filter("ShowTip").isEmpty());
}

}  // namespace
