// The pushed-news reader: its rules on their own (the article address, the step buttons, the entrances)
// and the reader over its nib, a real app frame and a real offscreen web view against vz-sim's pushed-news
// pages: the address by seq and text size, the size file shared with the article reader, the picker's
// sizes, previous and next, the in-page commands, the page-jump links, and the clicked page kept until a
// new reading.
#include "pages/home/message/push_news_web_view.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <memory>

#include "app/public_proxy.h"
#include "config/page_ids.h"
#include "config/setting_variables.h"
#include "config/setting_vars_proxy.h"
#include "kit/app_paths.h"
#include "pages/home/message/message_nib_classes.h"
#include "pages/home/message/push_news_rules.h"
#include "pages/news/news_web_rules.h"
#include "pages/web/web_nib_classes.h"
#include "pages/web/web_view_ex.h"
#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "support/qt_gui_app.h"
#include "support/qt_loop.h"
#include "support/test_paths.h"
#include "ui/tooles.h"
#include "web_face_frame_test.h"

namespace {

TEST(PushNewsRules, TheArticleAddressTakesSeqSizeWordAndVersionAsPathPieces) {
  struct Case {
    const char* host;
    const char* seq;
    int size;
    std::optional<QString> url;
  } cases[] = {
      {"http://news.example:8080/", "12345", 18, "http://news.example:8080/m12345/iphone/all_big_2.1_1_1/"},
      {"http://news.example", "12345", 21, "http://news.example/m12345/iphone/all_huge_2.1_1_1/"},
      {"http://news.example/zixun/", "7", 15, "http://news.example/m7/iphone/all_normal_2.1_1_1/"},
      // A seq from a payload cannot lead elsewhere on the host.
      {"http://news.example/", "1/../../admin?x", 16,
       "http://news.example/m1%2F..%2F..%2Fadmin%3Fx/iphone/all_normal_2.1_1_1/"},
      {"http://news.example/", "", 16, std::nullopt},
      {"https://news.example/", "1", 16, std::nullopt},
      {"", "1", 16, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(VZPushNewsUrl(c.host, c.seq, c.size, "2.1"), c.url) << c.seq;
}

TEST(PushNewsRules, StepButtonsFollowTheRowAndOnlySixEntrancesStartAFreshReading) {
  struct Case {
    int row, count;
    std::optional<std::pair<bool, bool>> steps;
  } cases[] = {{0, 1, {{false, false}}}, {0, 3, {{false, true}}}, {1, 3, {{true, true}}},
               {2, 3, {{true, false}}},  {-1, 3, std::nullopt},   {0, 0, std::nullopt}};
  for (const Case& c : cases) {
    const std::optional<VZStepButtons> steps = VZStepButtonsAt(c.row, c.count);
    ASSERT_EQ(steps.has_value(), c.steps.has_value()) << c.row << "/" << c.count;
    if (steps) {
      EXPECT_EQ(std::make_pair(steps->previous, steps->next), *c.steps) << c.row << "/" << c.count;
    }
  }
  for (const char* name : {"PushTable", "TopNews", "NewsTable", "Fendra", "BaoJia", "PushManager"}) {
    EXPECT_TRUE(VZIsReaderEntrance(name)) << name;
  }
  for (const char* name : {"", "pushmanager", "Other"}) {
    EXPECT_FALSE(VZIsReaderEntrance(name)) << name;
  }
}

class PushNewsWebViewTest : public vztest::WebFaceFrameTest {
 protected:
  void SetUp() override {
    WebFaceFrameTest::SetUp();
    if (HasFatalFailure()) return;
    SetUrls({{"ZiXunHost", m_origin + "/"}, {"StatisticsServer", m_origin}});
    VZRegisterWebNibClasses();
    VZRegisterMessageNibClasses();
  }
  void TearDown() override {
    tooles::SetUrlOpener({});
    m_nib.reset();
    WebFaceFrameTest::TearDown();
  }
  QString Folder() const { return QString::fromStdString(g_strDocumentPath); }
  void WriteSizeFile(const QByteArray& text) const {
    QFile file(QDir(Folder()).filePath(kVZReaderFontSizeFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  PushNewsWebView* Make() {
    m_nib = VZNib::Load(QDir(QString(vztest::BundleDir())).filePath("PushNewsPage.ui"));
    if (!m_nib) return nullptr;
    m_nib->Awake();
    m_reader = m_nib->Find<PushNewsWebView>("reader");
    if (!m_reader) return nullptr;
    m_reader->setPageId(kPagePushNews);
    m_reader->onFinishInflate();
    m_reader->resize(320, 416);
    return m_reader;
  }
  void Appear(const QVariantMap& data) {
    m_reader->setPageData(std::make_shared<QVariantMap>(data));
    m_reader->willAppear();
    m_reader->didAppear();
  }
  static QVariantMap Pushed(const QStringList& seqs, int row, const char* entrance = "PushManager") {
    return {{"seqAry", seqs}, {"urlAry", seqs}, {"selectedRow", row}, {"EntranceType", entrance}};
  }
  size_t Gets(const std::string& part) const { return m_sim.RecordLines("http-get", part).size(); }
  bool WaitGets(const std::string& part, size_t count = 1) const {
    return vztest::PumpUntil([&] { return Gets(part) >= count; }, 20000);
  }
  bool WaitIdle() {
    return vztest::PumpUntil([&] { return !m_reader->pWebView()->IsLoading(); }, 20000);
  }

  std::unique_ptr<VZNib> m_nib;
  PushNewsWebView* m_reader = nullptr;
};

TEST_F(PushNewsWebViewTest, APushedSeqLoadsAtTheFileSizeWithBothStepsOffAndTheCloseButton) {
  WriteSizeFile("18");
  ASSERT_NE(Make(), nullptr);
  Appear(Pushed({"12345"}, 0));
  EXPECT_EQ(m_reader->fontSize(), 18);
  EXPECT_EQ(m_reader->getSelectedFont(), "big");
  // The version is the build record's.
  EXPECT_TRUE(m_reader->lastLinkUrl().contains(QRegularExpression("^" + QRegularExpression::escape(m_origin) +
                                                                  "/m12345/iphone/all_big_[0-9.]+_1_1/$")))
      << m_reader->lastLinkUrl().toStdString();
  EXPECT_TRUE(WaitGets("/m12345/iphone/all_big_"));
  EXPECT_FALSE(m_reader->turnUpBtn()->isEnabled());
  EXPECT_FALSE(m_reader->turnDownBtn()->isEnabled());
  EXPECT_TRUE(QX_Middle_Public_Proxy::GetNewsHadRead(12345));
  EXPECT_FALSE(m_reader->getPageData()->contains("EntranceType"));
  EXPECT_FALSE(m_reader->getPageData()->contains("selectedRow"));
  EXPECT_TRUE(m_ui.calls.contains("SetCurNaviLeftBtn pushNewsClose")) << m_ui.calls.join('\n').toStdString();
  EXPECT_TRUE(m_ui.calls.contains("SetCurNaviRightBtn pushNewsButtons"));
  EXPECT_EQ(m_reader->closeItem()->title(), "关闭");
  ASSERT_NE(m_reader->rightBarItem(), nullptr);
  EXPECT_EQ(m_reader->rightBarItem()->customView()->size(), QSize(130, 31));
  EXPECT_EQ(m_reader->changeFontBtn()->parentWidget()->geometry(), QRect(0, 0, 35, 31));
  EXPECT_EQ(m_reader->turnDownBtn()->parentWidget()->geometry(), QRect(91, 0, 39, 31));
  m_reader->goBack();
  EXPECT_EQ(m_ui.calls.last(), "ClosePopPages");

  m_ui.Reset();
  m_reader->willDisappear();
  EXPECT_EQ(m_ui.m_publicValues.value("isRequestNewsData").toString(), "NO");
}

TEST_F(PushNewsWebViewTest, ThePickerWritesTheSizeFileAndReloadsOnlyForANewSize) {
  WriteSizeFile("15");
  ASSERT_NE(Make(), nullptr);
  Appear(Pushed({"12345"}, 0));
  EXPECT_EQ(m_reader->fontSize(), 16) << "a size that is none of the five reads as 16";
  EXPECT_EQ(m_reader->indexFocus(), 2);
  ASSERT_TRUE(WaitGets("/m12345/iphone/all_normal_"));

  // The names exist from the first press on; rows beyond them show "-".
  EXPECT_EQ(m_reader->titleForRow(nullptr, 0, 0), "-");
  m_reader->pressFontChangeBtn(m_reader->turnUpBtn());
  EXPECT_EQ(m_reader->numberOfRowsInComponent(nullptr, 0), 0) << "only the size button acts";
  m_reader->pressFontChangeBtn(m_reader->changeFontBtn());
  EXPECT_EQ(m_reader->numberOfRowsInComponent(nullptr, 0), 5);
  EXPECT_EQ(m_reader->titleForRow(nullptr, 4, 0), "极大");
  EXPECT_EQ(m_reader->titleForRow(nullptr, 5, 0), "-");

  m_reader->updateFontChange(4);
  EXPECT_EQ(VZReadReaderFontSize(Folder()), 21);
  EXPECT_TRUE(WaitGets("/m12345/iphone/all_huge_"));
  ASSERT_TRUE(WaitIdle());
  m_reader->updateFontChange(4);
  m_reader->updateFontChange(9);
  EXPECT_EQ(m_reader->fontSize(), 21);
  EXPECT_EQ(Gets("/m12345/"), 2u) << "the same size and a size outside the five load nothing";
}

TEST_F(PushNewsWebViewTest, PreviousAndNextStepThroughTheListAndEnableByRow) {
  ASSERT_NE(Make(), nullptr);
  Appear(Pushed({"501", "502", "503"}, 0, "NewsTable"));
  EXPECT_TRUE(WaitGets("/m501/"));
  EXPECT_FALSE(m_reader->turnUpBtn()->isEnabled());
  EXPECT_TRUE(m_reader->turnDownBtn()->isEnabled());
  m_reader->pressTurnUpBtn();
  EXPECT_EQ(m_reader->nSelectRow(), 0);
  m_reader->pressTurnDownBtn();
  m_reader->pressTurnDownBtn();
  EXPECT_EQ(m_reader->nSelectRow(), 2);
  EXPECT_TRUE(m_reader->turnUpBtn()->isEnabled());
  EXPECT_FALSE(m_reader->turnDownBtn()->isEnabled());
  m_reader->pressTurnDownBtn();
  EXPECT_EQ(m_reader->nSelectRow(), 2);
  EXPECT_TRUE(WaitGets("/m503/"));
  EXPECT_TRUE(QX_Middle_Public_Proxy::GetNewsHadRead(502));

  // A second pushed item handed to the reader on screen starts its reading; data without an entrance
  // changes nothing.
  m_reader->setPageData(std::make_shared<QVariantMap>(Pushed({"777"}, 0)));
  EXPECT_EQ(m_reader->nSelectRow(), 0);
  EXPECT_TRUE(m_reader->lastLinkUrl().contains("/m777/"));
  EXPECT_TRUE(WaitGets("/m777/"));
  m_reader->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"lastLinkUrl", m_origin + "/x.html"}}));
  EXPECT_TRUE(m_reader->lastLinkUrl().contains("/m777/"));
}

TEST_F(PushNewsWebViewTest, InPageCommandsLoadInPlaceOpenOutsideOrDoNothing) {
  ASSERT_NE(Make(), nullptr);
  Appear(Pushed({"12345"}, 0));
  ASSERT_TRUE(WaitGets("/m12345/"));
  ASSERT_TRUE(WaitIdle());
  QList<QUrl> opened;
  tooles::SetUrlOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  WebViewEx* view = m_reader->pWebView();
  constexpr int kTap = 0;
  const QString page = m_origin + "/m/command.html";
  struct Case {
    QString url;
    int callAd;
    bool load;
  } cases[] = {
      {page + "#*(call)2(/call)*_*(url)" + m_origin + "/message/page/9002.html(/url)", 2, false},
      {page + "#*(call)3(/call)*_*(url)http://www.sse.com.cn/(/url)", 3, false},
      {page + "#*(call)4(/call)*_*(url)http%3A%2F%2Fwww.szse.cn%2F(/url)", 4, false},
      {page + "#*(call)7(/call)*_*(url)http://h/x(/url)", 7, true},
      {page + "#*(url)http://h/x(/url)", -1, true},
      {page + "#*(call)1(/call)*_*(url)" + m_origin + "/message/page/9001.html(/url)", 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m_reader->shouldStartLoadWithRequest(view, QUrl(c.url), kTap), c.load) << c.url.toStdString();
    EXPECT_EQ(m_reader->callAd(), c.callAd) << c.url.toStdString();
  }
  EXPECT_EQ(opened, (QList<QUrl>{QUrl("http://www.sse.com.cn/"), QUrl("http://www.szse.cn/")}));
  EXPECT_TRUE(WaitGets("/q?ld=mobile&id=ZX_STORE", 2));
  EXPECT_TRUE(WaitGets("/message/page/9001.html")) << "command 1 loads its address in place";
  EXPECT_EQ(Gets("/message/page/9002.html"), 0u);
  EXPECT_EQ(m_reader->saveTypeLinkUrl().toStdString(),
            QUrl(page + "#*(url)http://h/x(/url)").toString(QUrl::FullyEncoded).toStdString())
      << "a tapped link that loads is kept; a refused command link is not";
}

TEST_F(PushNewsWebViewTest, JumpLinksUseTheReadersTableAndAClickedPageShowsAgainUntilANewReading) {
  ASSERT_NE(Make(), nullptr);
  Appear(Pushed({"12345"}, 0));
  ASSERT_TRUE(WaitGets("/m12345/"));
  WebViewEx* view = m_reader->pWebView();
  constexpr int kTap = 0, kOther = 5;
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarLastStockCode, "600036", kVZSegLastStockCode);
  struct Case {
    const char* url;
    QStringList calls;
  } cases[] = {
      {"client://client.html?webid=2214^stockcode=600000", {R"(GoToPageWithId 2214 {"stockCode":"600000"})"}},
      {"client://client.html?webid=2214", {R"(GoToPageWithId 2214 {"stockCode":"600036"})"}},
      {"client://client.html?webid=grzx^url=http://h/zone",
       {R"(GoToPageWithId 2050 {"PageTitleKey":"个人中心","bChangeTitleByWebView":"0"})",
        "GoToPageWithId 2051 {}"}},
  };
  for (const Case& c : cases) {
    m_ui.Reset();
    EXPECT_EQ(m_reader->shouldStartLoadWithRequest(view, QUrl(c.url), kOther), false) << c.url;
    EXPECT_TRUE(m_ui.calls.filter("GoToPageWithId").isEmpty()) << "only a tapped jump is followed";
    EXPECT_EQ(m_reader->shouldStartLoadWithRequest(view, QUrl(c.url), kTap), false) << c.url;
    EXPECT_EQ(m_ui.calls.filter("GoToPageWithId"), c.calls) << c.url;
  }
  EXPECT_EQ(m_ui.m_publicValues.value("MyZoneUrl").toString(), "http://h/zone");

  // A tapped page is what the reader shows when the user comes back to it.
  const QString clicked = m_origin + "/message/page/9004.html";
  EXPECT_EQ(m_reader->shouldStartLoadWithRequest(view, QUrl(clicked), kTap), true);
  m_reader->willDisappear();
  Appear({});
  EXPECT_EQ(m_reader->lastLinkUrl().toStdString(), clicked.toStdString());
  EXPECT_TRUE(WaitGets("/message/page/9004.html"));
  // A news list's entrance starts afresh: the article again.
  m_reader->willDisappear();
  Appear(Pushed({"12345"}, 0, "NewsTable"));
  EXPECT_TRUE(m_reader->lastLinkUrl().contains("/m12345/"));
  EXPECT_TRUE(m_reader->saveTypeLinkUrl().isEmpty());
}

}  // namespace
