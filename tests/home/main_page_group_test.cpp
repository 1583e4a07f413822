// The home page group from the bundle's nib of page 2790: its screens, the bar items it sets on its page,
// the display name of each kind of account, the account query, the avatar, the message-centre blink, the
// settings dot over the openings and the pages of its buttons; and offscreen pictures of the page.
#include "pages/home/main_page_group.h"
#include "pages/home/main_page_ad_view.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStringEncoder>

#include <thread>

#include "app/app_globals.h"
#include "app/ui_public_proxy.h"
#include "comm/receive_process.h"
#include "home_test_support.h"
#include "pages/account/broker/broker_nib_classes.h"
#include "pages/home/home_nib_classes.h"
#include "pages/home/main_page.h"
#include "pages/home/main_page_first_view.h"
#include "platform/notification_center.h"
#include "platform/ui/nib.h"
#include "platform/user_defaults.h"
#include "support/qt_loop.h"
#include "support/test_paths.h"
#include "ui/frame_ui_services.h"
#include "ui/page_view.h"

using namespace hometest;

namespace {

class MainPageGroupTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    VZRegisterFrameworkNibClasses();
    VZRegisterHomeNibClasses();
    // The second screen holds the broker content's entry list.
    VZRegisterBrokerNibClasses();
    m_oldLocal = g_bLocalApp;
    g_bLocalApp = 1;
  }
  void TearDown() override {
    m_nib.reset();
    g_bLocalApp = m_oldLocal;
    HomeTest::TearDown();
  }
  // The page of the bundle's nib, inflated as the frame does, not yet shown.
  MainPageGroup* load() {
    m_nib = VZNib::Load(QDir(QString(vztest::BundleDir())).filePath("FirstPage.ui"));
    if (!m_nib) return nullptr;
    m_nib->Awake();
    m_page = m_nib->Find<PageView>("page");
    if (!m_page) return nullptr;
    m_page->resize(320, 367);
    m_page->setPageId(2790);
    m_page->onFinishInflate();
    return m_page->findChild<MainPageGroup*>("group");
  }
  MainPageGroup* shown() {
    MainPageGroup* group = load();
    if (group) {
      m_page->willAppear();
      m_page->didAppear();
    }
    return group;
  }
  static QString title(VZButton* button) { return button->title(VZControlState::Normal); }
  // The page with its bar items drawn above it (the navigation bar's share: 44 points).
  QImage picture(MainPageGroup* group) {
    QImage image(320, 44 + 367, QImage::Format_ARGB32);
    image.fill(QColor(160, 16, 16));
    QPainter painter(&image);
    if (QWidget* left = group->leftBarView())
      left->render(&painter, QPoint(5, 0), QRegion(), QWidget::DrawChildren);
    if (QWidget* right = group->rightBarView())
      right->render(&painter, QPoint(320 - 5 - right->width(), 0), QRegion(), QWidget::DrawChildren);
    m_page->render(&painter, QPoint(0, 44));
    painter.end();
    if (const char* keep = getenv("VZ_HOME_SHOTS")) {
      const QString name =
          QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
      image.save(QString("%1/%2_%3.png").arg(keep, name).arg(m_shots++));
    }
    return image;
  }

  std::unique_ptr<VZNib> m_nib;
  PageView* m_page = nullptr;
  int m_oldLocal = 0;
  int m_shots = 0;
};

TEST_F(MainPageGroupTest, TheNibGivesBothScreensAndTheBarItems) {
  setAccount("mt_guest");
  MainPageGroup* group = load();
  ASSERT_TRUE(group);
  // The first screen, the web portal, the second screen.
  ASSERT_EQ(group->screens().size(), 3);
  EXPECT_EQ(group->screens()[0].data(), group->firstScreen());
  EXPECT_TRUE(qobject_cast<MainPageAdView*>(group->screens()[1].data()));
  EXPECT_TRUE(qobject_cast<MainPageSecondView*>(group->screens()[2].data()));
  EXPECT_TRUE(group->screens()[2]->findChild<MainPage*>("_panel"));
  EXPECT_EQ(group->getCurFocusView(), group->firstScreen());

  QWidget* left = group->leftBarView();
  QWidget* right = group->rightBarView();
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->size(), QSize(200, 44));
  EXPECT_EQ(right->size(), QSize(107, 44));
  EXPECT_EQ(group->loginButton()->parentWidget(), left);
  EXPECT_EQ(group->avatarButton()->parentWidget(), left);
  EXPECT_EQ(group->messageCenterButton()->parentWidget(), right);
  EXPECT_EQ(group->settingButton()->parentWidget(), right);
}

TEST_F(MainPageGroupTest, EmbeddedTheLeftItemIsExit) {
  g_bLocalApp = 0;
  MainPageGroup* group = load();
  ASSERT_TRUE(group);
  VZNavigationItem* item = m_page->titleItem();
  ASSERT_TRUE(item && item->leftBarButtonItem());
  EXPECT_EQ(item->leftBarButtonItem()->title(), "退出");
  EXPECT_FALSE(item->leftBarButtonItem()->customView());
}

TEST_F(MainPageGroupTest, DisplayNameOfEachAccountKind) {
  const struct {
    const char* account;
    const char* shown;
    int width;
  } cases[] = {
      {"mt_guest", "登录", 50},          {"MT_guest", "登录", 50},        {"13812345678", "1381*****78", 0},
      {"15412345678", "15412345678", 0}, {"1381234567", "1381234567", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    setAccount(c.account);
    MainPageGroup* group = shown();
    ASSERT_TRUE(group);
    EXPECT_EQ(title(group->loginButton()), QString::fromUtf8(c.shown));
    const int width = static_cast<int>(group->loginButton()->frame().width());
    if (c.width) {
      EXPECT_EQ(width, c.width);
    }
    EXPECT_GE(width, 50);
    EXPECT_LE(width, 115) << "up to 110 measured, plus 5";
    EXPECT_FALSE(group->hasRequestedAccountInfo());
  }
}

TEST_F(MainPageGroupTest, UnregisteredAndRegisteredPages) {
  setAccount("mt_guest");
  MainPageGroup* group = shown();
  ASSERT_TRUE(group);
  EXPECT_EQ(group->avatarButton()->imageName(), "default_avatar.png");
  const QImage guest = picture(group);

  setAccount("13812345678");
  group = shown();
  ASSERT_TRUE(group);
  EXPECT_EQ(title(group->loginButton()), "1381*****78");
  EXPECT_GT(group->loginButton()->frame().width(), 60);
  const QImage member = picture(group);
  // The bar differs (a wider name); the screens are the same.
  EXPECT_NE(guest.copy(0, 0, 200, 44), member.copy(0, 0, 200, 44));
  EXPECT_EQ(guest.copy(0, 100, 320, 300), member.copy(0, 100, 320, 300));
}

TEST_F(MainPageGroupTest, AnMxAccountAsksOncePerAppearanceUntilItsNumberArrives) {
  setAccount("mx_alice");
  MainPageGroup* group = shown();
  ASSERT_TRUE(group);
  EXPECT_EQ(title(group->loginButton()), "mx_alice");
  EXPECT_TRUE(group->hasRequestedAccountInfo());
  // A second refresh in the same appearance sends nothing more; the next appearance asks again.
  group->refreshView();
  m_page->willDisappear();
  m_page->didDisappear();
  m_page->willAppear();
  EXPECT_TRUE(group->hasRequestedAccountInfo());

  // The account service's answer is GBK text; the decoder finds the mobile number in it.
  QStringEncoder gbk("GB18030");
  const QByteArray answer =
      gbk.encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"gbk\"?><账户 ckmobile=\"13812345678\"/>"));
  const QString number = getMobile(answer.constData(), static_cast<int>(answer.size()));
  ASSERT_EQ(number, "13812345678");
  VZNotificationCenter::Default().Post("UpdateUsernNameSuccess", {{kVZNotificationObjectKey, number}});
  EXPECT_EQ(title(group->loginButton()), "1381*****78");
  EXPECT_EQ(group->shownUserName(), "1381*****78");
}

TEST_F(MainPageGroupTest, TheAccountQueryTextByteForByte) {
  EXPECT_EQ(MainPageGroup::accountQueryText("mx_alice"),
            "[2050]\r\nid=2016\r\nhost=auth\r\nurl=verify?reqtype=query_account&notcheck=1&account=mx_alice"
            "&mode=2&encoding=gbk");
  // The value stays one query component, in the service's charset.
  EXPECT_EQ(MainPageGroup::accountQueryText("mx_a&b=1\r\nid=9"),
            "[2050]\r\nid=2016\r\nhost=auth\r\nurl=verify?reqtype=query_account&notcheck=1"
            "&account=mx_a%26b%3D1%0D%0Aid%3D9&mode=2&encoding=gbk");
  EXPECT_EQ(MainPageGroup::accountQueryText("mx_张"),
            "[2050]\r\nid=2016\r\nhost=auth\r\nurl=verify?reqtype=query_account&notcheck=1&account=mx_%D5%C5"
            "&mode=2&encoding=gbk");
}

TEST_F(MainPageGroupTest, NameNotificationsFromAnotherThreadArriveOnTheMainThread) {
  setAccount("13800000000");
  MainPageGroup* group = shown();
  ASSERT_TRUE(group);
  std::thread([] {
    VZNotificationCenter::Default().Post("StartUpdateUserName", {{kVZNotificationObjectKey, "18912345678"}});
  }).join();
  ASSERT_TRUE(vztest::RunLoopUntil([&] { return title(group->loginButton()) == "1891*****78"; }));
}

TEST_F(MainPageGroupTest, TheAvatarIsTheDownloadedPictureRounded) {
  setAccount("13812345678");
  QImage square(30, 30, QImage::Format_ARGB32);
  square.fill(QColor(20, 120, 220));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  square.save(&buffer, "PNG");
  VZUserDefaults::Standard().SetObject("avatarData", bytes);
  MainPageGroup* group = shown();
  ASSERT_TRUE(group);
  const QImage avatar = group->avatarButton()->backgroundImage(VZControlState::Normal).image();
  ASSERT_EQ(avatar.size(), QSize(30, 30));
  EXPECT_EQ(avatar.pixelColor(15, 15), QColor(20, 120, 220));
  EXPECT_LT(avatar.pixelColor(0, 0).alpha(), 255) << "corners rounded";
  picture(group);
}

TEST_F(MainPageGroupTest, MessageCentreBlinksWhileALetterWaitsForARegisteredAccount) {
  const struct {
    const char* account;
    int mail;
    bool blinks;
  } cases[] = {{"13812345678", 1, true}, {"13812345678", 0, false}, {"mt_guest", 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    setAccount(c.account);
    QX_Middle_Public_Proxy::SetUintOnce("PersonalMail", c.mail);
    MainPageGroup* group = shown();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->isBlinking(), c.blinks);
    if (!c.blinks) continue;
    EXPECT_EQ(group->messageCenterButton()->highlightedImageName(), "letter_selected.png");
    const QImage before = picture(group);
    group->timerFunPrompt();
    EXPECT_TRUE(group->messageCenterButton()->isHighlighted());
    const QImage lit = picture(group);
    EXPECT_NE(before.copy(213, 0, 107, 44), lit.copy(213, 0, 107, 44));
    group->timerFunPrompt();
    EXPECT_FALSE(group->messageCenterButton()->isHighlighted());
    // An appearance without the letter stops it.
    QX_Middle_Public_Proxy::SetUintOnce("PersonalMail", 0);
    m_page->willAppear();
    EXPECT_FALSE(group->isBlinking());
  }
}

TEST_F(MainPageGroupTest, LettersAnswersOpenTheirPagesAndMoveTheNewestIdOn) {
  setAccount("13800000003");
  QX_Middle_Public_Proxy::SetUintOnce("PersonalMail", 1);
  MainPageGroup* group = shown();
  ASSERT_TRUE(group);
  ASSERT_TRUE(group->isBlinking());
  EXPECT_EQ(MainPageGroup::keyOfMaxLetterID(), "13800000003_letters");

  // Nothing to do: no page, no id.
  for (const char* body :
       {R"({"code":0,"count":3,"item":[]})", R"({"code":[1],"count":3})", "not json",
        R"({"code":1,"count":2,"item":{}})", R"({"code":"1","count":1,"item":[{"id":"9"}]})"}) {
    group->parseData(body);
    EXPECT_TRUE(m_services.routes.empty()) << body;
  }
  EXPECT_FALSE(VZUserDefaults::Standard().ObjectForKey("13800000003_letters").isValid());
  EXPECT_TRUE(group->isBlinking());

  // Three letters: the list, the first letter's id kept, the letter no longer waiting.
  group->parseData(R"({"code":"1","count":"3","item":[{"id":"303","title":"c"},{"id":"302"},{"id":"301"}]})");
  ASSERT_EQ(m_services.lastPage(), 2032);
  EXPECT_EQ(m_services.routes.back().params.value("LetterList").toList().size(), 3);
  EXPECT_EQ(VZUserDefaults::Standard().ObjectForKey("13800000003_letters").toString(), "303");
  EXPECT_EQ(QX_Middle_Public_Proxy::GetUintOnce("PersonalMail"), 0);
  EXPECT_FALSE(group->isBlinking());

  // One letter whose address takes the account.
  group->parseData(R"({"code":1,"count":1,"item":[{"id":"304","url":"http://h/l.html?id=1&account="}]})");
  ASSERT_EQ(m_services.lastPage(), 2727);
  EXPECT_EQ(m_services.routes.back().params.value("detailURL").toString(),
            "http://h/l.html?id=1&account=13800000003");
  EXPECT_EQ(m_services.routes.back().params.value("TYPE").toString(), "HomePage");
  EXPECT_EQ(VZUserDefaults::Standard().ObjectForKey("13800000003_letters").toString(), "304");

  // None: the message centre's column of letters, the id unchanged.
  group->parseData(R"({"code":1,"count":0,"item":[]})");
  EXPECT_EQ(m_services.lastPage(), 2722);
  EXPECT_EQ(VZUserDefaults::Standard().ObjectForKey("13800000003_letters").toString(), "304");

  // Without a waiting letter the button opens the message service's list.
  m_page->willAppear();
  group->gotoMessageCenter();
  EXPECT_EQ(m_services.lastPage(), 2795);
}

TEST_F(MainPageGroupTest, SettingsDotGoesAtTheAppearanceAfterTheSecondOpening) {
  setAccount("13812345678");
  MainPageGroup* group = shown();
  ASSERT_TRUE(group);
  auto dot = [&] {
    for (VZView* v : group->rightBarView()->findChildren<VZView*>(Qt::FindDirectChildrenOnly))
      if (v->tag() == kVZSettingDotTag) return v;
    return static_cast<VZView*>(nullptr);
  };
  ASSERT_TRUE(dot());
  EXPECT_EQ(dot()->frame(), QRectF(65, 10.5, 9, 10));
  const int stored[] = {1, 2, 2};
  const bool dotAfter[] = {true, false, false};
  for (int i = 0; i < 3; ++i) {
    group->gotoSettingView();
    EXPECT_EQ(m_services.lastPage(), 2030);
    EXPECT_EQ(VZUserDefaults::Standard().ObjectForKey("FirstClickSetting").toInt(), stored[i]);
    m_page->willDisappear();
    m_page->willAppear();
    EXPECT_EQ(dot() != nullptr, dotAfter[i]) << i;
  }
  // A start with the value 1 shows no dot.
  VZUserDefaults::Standard().SetObject("FirstClickSetting", 1);
  group = shown();
  EXPECT_FALSE(dot());
}

TEST_F(MainPageGroupTest, BarButtonsOpenTheirPages) {
  setAccount("mt_guest");
  MainPageGroup* group = shown();
  ASSERT_TRUE(group);
  group->gotoMessageCenter();
  EXPECT_EQ(m_services.lastPage(), 2795);
  group->gotoStockSearch();
  ASSERT_EQ(m_services.lastPage(), 2800);
  EXPECT_EQ(m_services.routes.back().params.value("SearchModel"), "chicang");
  group->gotoMyZone();
  EXPECT_TRUE(m_services.lastIsLogin());
  setAccount("13812345678");
  group->gotoMyZone();
  EXPECT_EQ(m_services.lastPage(), 2050);
}

TEST_F(MainPageGroupTest, EveryButtonOfTheNibOpensItsPage) {
  setAccount("13812345678");
  MainPageGroup* group = shown();
  ASSERT_TRUE(group);
  const struct {
    const char* button;
    int page;
  } cases[] = {
      {"_btnHQ", 2202},        {"_btnPH", 2203},          {"_btnBK", 2204},      {"_btnQQSC", 2271},
      {"_btnLevel2", 2784},    {"_btnXG", 2782},          {"_btnJCMM", 2786},    {"_btnZiXun", 2703},
      {"_btnZX", 2722},        {"_btnWarnning", 2105},    {"_btnTZZBH", 2749},   {"_btnLNCF", 2752},
      {"_btnCC", 2252},        {"_btnRZRQ", 2602},        {"_btnZXG", 2201},     {"_btnPanelWT", 2602},
      {"_btnPanelCC", 2252},   {"_btnGRZX", 2050},        {"_btnXTSZ", 2007},    {"_btnZXFK", 2022},
      {"_btnPanelDP", 2202},   {"_btnPanelPH", 2203},     {"_btnPanelBK", 2204}, {"_btnPanelQQSC", 2271},
      {"_btnPanelJCMM", 2786}, {"_btnPanelLevel2", 2784}, {"_btnPanelXG", 2782}, {"_btnPanelZX", 2701},
  };
  for (const auto& c : cases) {
    auto* button = m_page->findChild<VZButton*>(c.button);
    ASSERT_TRUE(button) << c.button;
    m_services.routes.clear();
    emit button->clicked();
    EXPECT_EQ(m_services.lastPage(), c.page) << c.button;
  }
  // The first screen's trading button opens the trading tab.
  m_services.tabs.clear();
  emit m_page->findChild<VZButton*>("_btnWT")->clicked();
  EXPECT_EQ(m_services.tabs, std::vector<int>{3});
  // Shown and hidden by the string table.
  EXPECT_TRUE(m_page->findChild<VZButton*>("_btnWarnning")->isVisibleTo(m_page));
  EXPECT_FALSE(m_page->findChild<VZButton*>("_btnRZRQ")->isVisibleTo(m_page));
  EXPECT_FALSE(m_page->findChild<QWidget*>("_RZRQ")->isVisibleTo(m_page));
}

TEST_F(MainPageGroupTest, FirstDisplayIsRecordedOnceAfterASessionReply) {
  setAccount("13812345678");
  QX_UI_Public_Proxy::SetPublicValue("author", "1");
  shown();
  int shownOnce = 0;
  EXPECT_TRUE(QX_Setting_Vars_Proxy::GetVariableValue("2790_FirstDisp", shownOnce, "default"));
  EXPECT_EQ(shownOnce, 1);
  EXPECT_EQ(QX_Middle_Public_Proxy::GetUintOnce("MainPage_TipCount"), 0);
  m_page->willAppear();
  m_page->didAppear();
  EXPECT_EQ(QX_Middle_Public_Proxy::GetUintOnce("MainPage_TipCount"), 0);
}

}  // namespace
