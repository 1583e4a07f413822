// Pages and their components: which components the page-wide calls reach, instance ids taken on first
// use and given back when freed, the routing of answers, the request flush of each appearance, the
// spinner, the stop of real-time data and one page held by several holders.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "app/public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/comp_instance.h"
#include "config/setting_vars_proxy.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/scroll_view.h"
#include "support/qt_gui_app.h"
#include "ui/page_view.h"
#include "ui_test_support.h"

namespace {

using uitest::Log;
using uitest::TestComp;

// The fixture page, held as the frame's page cache holds it, with its stack id, inflate and page id.
VZRef<PageView> LoadPage(int pageId = 2203) {
  VZView* made = QXUIFrameWork::createPageFromXibFile("testpage");
  auto* page = qobject_cast<PageView*>(made);
  VZRef<PageView> held(page);
  if (made) made->release();
  if (page) {
    page->setStackId(5);
    page->onFinishInflate();
    page->setPageId(pageId);
  }
  return held;
}

QStringList Calls(const QString& call) {
  QStringList who;
  for (const QString& line : Log()) {
    if (line.endsWith(' ' + call)) who << line.section(' ', 0, 0);
  }
  return who;
}

// A notice answer as the communication layer makes one.
class NoticeAnswer : public CVZStuffBaseStruct {
 public:
  NoticeAnswer() { m_nKind = kStuffKindNotice; }
};

class PageViewTest : public ::testing::Test {
 protected:
  uitest::ScopedUiEnvironment m_env;
};

TEST_F(PageViewTest, PageWideCallsReachDirectAndTopLevelScrollViewComponentsOnly) {
  VZRef<PageView> page = LoadPage();
  ASSERT_TRUE(page);
  EXPECT_EQ(Calls("onFinishInflate"), (QStringList{"head", "list", "holder"}));
  EXPECT_EQ(Calls("setPageId 2203"), (QStringList{"head", "list", "holder"}));
  EXPECT_EQ(page->getStackId(), 5);
  EXPECT_EQ(page->tag(), 77);

  VZPageData data = page->getPageData();
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->isEmpty());
  for (TestComp* comp : page->findChildren<TestComp*>()) {
    if (comp->objectName() == "deep") {
      EXPECT_FALSE(comp->getPageData());
    } else {
      EXPECT_EQ(comp->getPageData().get(), data.get()) << comp->objectName().toStdString();
    }
  }
  EXPECT_EQ(page->getPageData().get(), data.get());
}

TEST_F(PageViewTest, OutletsOfTheNibAreReachableFromThePageButAreNoSubviews) {
  VZRef<PageView> page = LoadPage();
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->titleItem());
  EXPECT_EQ(page->titleItem()->title(), QString::fromUtf8("行情"));
  ASSERT_TRUE(page->menu());
  EXPECT_EQ(page->menu()->objectName(), "_menu");
  EXPECT_EQ(page->getTitleView(), page->titleItem()->titleView());
  // The menu's button carries tag 3 like the menu itself; neither is found from the page.
  EXPECT_EQ(VZViewWithTag(page.get(), 3), nullptr);
  EXPECT_EQ(VZViewWithTagWithoutSelf(page->menu(), 3)->objectName(), "menuButton");
  page->setTitle("600000", "sub");
  EXPECT_EQ(qobject_cast<QLabel*>(page->getTitleView())->text(), "600000");
}

TEST_F(PageViewTest, InstanceIdIsTakenOnFirstUseAndGivenBackWhenThePageIsFreed) {
  CCompInstanceManager* ids = m_env.appFrame()->GetCompInstanceManager();
  ASSERT_TRUE(ids);
  unsigned short headId = 0;
  {
    VZRef<PageView> page = LoadPage();
    auto* head = page->findChild<TestComp*>("head");
    headId = head->getInstanceId();
    EXPECT_GE(headId, 10001);
    EXPECT_EQ(head->getInstanceId(), headId);
    EXPECT_EQ(ids->FindInstanceId(headId), -1);
    // Routing an answer asks the components it passes, so they hold ids as well.
    CVZStuffTextStruct answer;
    page->setComponentData(0xFFF0, &answer, false);
  }
  EXPECT_GE(ids->FindInstanceId(headId), 0);
  EXPECT_EQ(ids->GetReleasedCount(), 4);
  // A component made in code never asks for one and gives back nothing.
  {
    TestComp inCode;
    EXPECT_EQ(inCode.getInstanceId(), 0);
  }
  EXPECT_EQ(ids->GetReleasedCount(), 4);
  EXPECT_LT(ids->FindInstanceId(0), 0);
}

TEST_F(PageViewTest, AnswersGoToTheComponentOfTheirInstanceIdAtAnyRoutedDepth) {
  VZRef<PageView> page = LoadPage();
  QHash<QString, TestComp*> comps;
  for (TestComp* comp : page->findChildren<TestComp*>()) comps.insert(comp->objectName(), comp);
  CVZStuffTextStruct text;
  for (const char* name : {"deep", "list", "head", "holder"}) {
    page->setComponentData(comps[name]->getInstanceId(), &text, false);
  }
  EXPECT_EQ(Calls("setData"), (QStringList{"deep", "list", "head", "holder"}));
  // An id nobody holds is dropped.
  page->setComponentData(9, &text, false);
  EXPECT_EQ(Calls("setData").size(), 4);
}

TEST_F(PageViewTest, NoticeWithIdZeroGoesToTheFirstComponentOtherNoticesByTheirId) {
  VZRef<PageView> page = LoadPage();
  auto* list = page->findChild<TestComp*>("list");
  NoticeAnswer notice;
  ASSERT_TRUE(notice.IsNoticeData());
  page->setComponentData(0, &notice, false);
  page->setComponentData(list->getInstanceId(), &notice, false);
  EXPECT_EQ(Calls("setData"), (QStringList{"head", "list"}));
}

TEST_F(PageViewTest, SpinnerIsOneAndOnlineAnswersRemoveIt) {
  VZRef<PageView> page = LoadPage();
  page->setRequestWaitView(true);
  VZActivityIndicator* spinner = page->waitActivityView();
  page->setRequestWaitView(true);
  ASSERT_TRUE(spinner);
  EXPECT_EQ(page->waitActivityView(), spinner);
  EXPECT_TRUE(spinner->isAnimating());
  EXPECT_EQ(page->findChildren<VZActivityIndicator*>().size(), 1);
  EXPECT_EQ(spinner->frame(), QRectF(150, 195.5, 20, 20));
  EXPECT_TRUE(VZStatusBar::networkActivityIndicatorVisible());

  CVZStuffTextStruct text;
  page->setComponentData(1, &text, true);
  EXPECT_TRUE(page->waitActivityView());
  page->setComponentData(1, &text, false);
  EXPECT_FALSE(page->waitActivityView());
  EXPECT_FALSE(VZStatusBar::networkActivityIndicatorVisible());
  page->setRequestWaitView(false);
  EXPECT_FALSE(page->waitActivityView());
}

// A page that asks before it has its final size keeps its spinner in its middle once it has it.
TEST_F(PageViewTest, SpinnerFollowsThePagesSize) {
  VZRef<PageView> page = LoadPage();
  page->setFrame(QRectF(0, 0, 640, 620));
  page->setRequestWaitView(true);
  ASSERT_TRUE(page->waitActivityView());
  EXPECT_EQ(page->waitActivityView()->frame(), QRectF(310, 300, 20, 20));
  page->setFrame(QRectF(0, 0, 320, 367));
  EXPECT_EQ(page->waitActivityView()->frame(), QRectF(150, 173.5, 20, 20));
  page->setRequestWaitView(false);
}

TEST_F(PageViewTest, ComponentShowsTheSpinnerOfThePageAroundItOrNone) {
  VZRef<PageView> page = LoadPage();
  page->findChild<TestComp*>("deep")->setParentViewWaitViewActivity(true);
  EXPECT_FALSE(page->waitActivityView());
  EXPECT_EQ(page->findChild<TestComp*>("deep")->getPageidWithGj(), 77);
  page->findChild<TestComp*>("list")->setParentViewWaitViewActivity(true);
  EXPECT_TRUE(page->waitActivityView());
  page->findChild<TestComp*>("head")->setParentViewWaitViewActivity(false);
  EXPECT_FALSE(page->waitActivityView());
  TestComp alone;
  EXPECT_EQ(alone.getPageidWithGj(), -1);
  alone.setParentViewWaitViewActivity(true);
}

// A component that showed the spinner and got no answer within the answer time-out: the spinner goes and
// it asks once more; a second loss in a row leaves it; an answer or the page's leaving ends the wait.
TEST_F(PageViewTest, AComponentWithoutItsAnswerGivesUpAfterTheTimeOutAndAsksOnce) {
  QX_Setting_Vars_Proxy::SetVariableValue("AnswerTimeOut", 30, "default");
  VZRef<PageView> page = LoadPage();
  auto* list = page->findChild<TestComp*>("list");
  auto waitEnded = [&] { return !list->isWaitingForAnswer(); };

  list->setParentViewWaitViewActivity(true);
  EXPECT_TRUE(list->isWaitingForAnswer());
  ASSERT_TRUE(vztest::PumpUntil(waitEnded));
  EXPECT_FALSE(page->waitActivityView());
  EXPECT_EQ(Calls("requestData now"), QStringList{"list"});

  list->setParentViewWaitViewActivity(true);
  ASSERT_TRUE(vztest::PumpUntil(waitEnded));
  EXPECT_EQ(Calls("requestData now"), QStringList{"list"}) << "asked again after a second loss";

  // The answer comes: the next loss is asked for again.
  CVZStuffTextStruct text;
  list->setParentViewWaitViewActivity(true);
  page->setComponentData(list->getInstanceId(), &text, false);
  EXPECT_FALSE(list->isWaitingForAnswer());
  list->setParentViewWaitViewActivity(true);
  ASSERT_TRUE(vztest::PumpUntil(waitEnded));
  EXPECT_EQ(Calls("requestData now"), (QStringList{"list", "list"}));

  // Hiding the spinner (the component's own answer handling) or leaving the page ends the wait.
  list->setParentViewWaitViewActivity(true);
  list->setParentViewWaitViewActivity(false);
  EXPECT_FALSE(list->isWaitingForAnswer());
  list->setParentViewWaitViewActivity(true);
  page->willDisappear();
  EXPECT_FALSE(list->isWaitingForAnswer());
  vztest::Pump(60);
  EXPECT_EQ(Calls("requestData now"), (QStringList{"list", "list"}));
  QX_Setting_Vars_Proxy::SetVariableValue("AnswerTimeOut", 0, "default");
}

// The time-out's message on screen, if any.
VZAlertView* ShownAnswerLostAlert() {
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* alert = qobject_cast<VZAlertView*>(widget);
    if (alert && alert->isShown() && alert->message() == QString::fromUtf8(kVZActionAnswerLost)) return alert;
  }
  return nullptr;
}

// Takes the time-out's messages an earlier case left on screen away.
void DismissAnswerLostAlerts() {
  while (VZAlertView* alert = ShownAnswerLostAlert()) alert->dismissWithClickedButtonIndex(0, false);
}

// What the time-out rule was shown, and what it answers: a request of id 1820 acts.
QStringList g_ruleSaw;
bool ActsWhen1820(const CompView&, const QStringList& shapes) {
  g_ruleSaw = shapes;
  return shapes.join(u'\n').contains(QLatin1String("id=1820"));
}

// Two requests under one instance id: one answer does not end the wait for the other, and the time-out
// rule decides by the requests left unanswered, which it sees without their values: a query is asked
// once more, an action never.
TEST_F(PageViewTest, TheWaitLastsUntilEveryRequestIsAnsweredAndOnlyAnUnansweredQueryIsAskedAgain) {
  QX_Setting_Vars_Proxy::SetVariableValue("AnswerTimeOut", 30, "default");
  VZSetActingRequestRule(&ActsWhen1820);
  VZRef<PageView> page = LoadPage();
  auto* list = page->findChild<TestComp*>("list");
  const unsigned short id = list->getInstanceId();
  auto waitEnded = [&] { return !list->isWaitingForAnswer(); };
  CVZStuffTextStruct text;

  list->setParentViewWaitViewActivity(true);
  VZNoteRequestSent(id, QStringLiteral("[%1]\r\nid=1807\r\nreqCtrl=5\r\n").arg(id));
  VZNoteRequestSent(id, QStringLiteral("[%1]\r\nid=20305\r\n").arg(id));
  page->setComponentData(id, &text, false);
  EXPECT_TRUE(list->isWaitingForAnswer()) << "one answer of two";
  ASSERT_TRUE(vztest::PumpUntil(waitEnded));
  EXPECT_EQ(g_ruleSaw, (QStringList{"id=1807\nreqctrl=5", "id=20305"}));
  EXPECT_EQ(Calls("requestData now"), QStringList{"list"});

  // Both answered: the wait ends at the second.
  list->setParentViewWaitViewActivity(true);
  VZNoteRequestSent(id, QStringLiteral("[%1]\r\nid=1807\r\n").arg(id));
  VZNoteRequestSent(id, QStringLiteral("[%1]\r\nid=20305\r\n").arg(id));
  page->setComponentData(id, &text, false);
  page->setComponentData(id, &text, false);
  EXPECT_FALSE(list->isWaitingForAnswer());

  // An order's confirm left unanswered, after a look-up that was answered: not sent again.
  g_ruleSaw.clear();
  list->setParentViewWaitViewActivity(true);
  VZNoteRequestSent(id, QStringLiteral("[%1]\r\nid=1820\r\nctrlcount=1\r\nctrlid_0=2127\r\n"
                                       "ctrlvalue_0=1000.50\r\n")
                            .arg(id));
  ASSERT_TRUE(vztest::PumpUntil(waitEnded));
  EXPECT_EQ(g_ruleSaw, QStringList{"id=1820\nctrlcount=1\nctrlid_0=2127"}) << "no typed value kept";
  EXPECT_EQ(Calls("requestData now"), QStringList{"list"});
  EXPECT_TRUE(ShownAnswerLostAlert());
  DismissAnswerLostAlerts();

  VZSetActingRequestRule(nullptr);
  QX_Setting_Vars_Proxy::SetVariableValue("AnswerTimeOut", 0, "default");
}

// An action noted without any spinner still waits for its answer, and neither hiding the spinner nor
// leaving the page ends that wait: its loss is told once, with "确定", and nothing is asked again. A
// server text that comes late takes the message's place.
TEST_F(PageViewTest, AnUnansweredActionIsToldWhateverThePageShowsAndALateResultReplacesTheMessage) {
  QX_Setting_Vars_Proxy::SetVariableValue("AnswerTimeOut", 30, "default");
  VZSetActingRequestRule(&ActsWhen1820);
  DismissAnswerLostAlerts();
  VZRef<PageView> page = LoadPage();
  auto* list = page->findChild<TestComp*>("list");
  const unsigned short id = list->getInstanceId();
  auto waitEnded = [&] { return !list->isWaitingForAnswer(); };
  const QString confirm = QStringLiteral("[%1]\r\nid=1820\r\nreqctrl=2001\r\n").arg(id);

  VZNoteRequestSent(id, confirm);
  EXPECT_TRUE(list->isWaitingForAnswer()) << "no spinner, yet the wait started";
  list->setParentViewWaitViewActivity(false);
  page->willDisappear();
  EXPECT_TRUE(list->isWaitingForAnswer()) << "an action's wait outlives the spinner and the page";
  ASSERT_TRUE(vztest::PumpUntil(waitEnded));
  VZAlertView* alert = ShownAnswerLostAlert();
  ASSERT_TRUE(alert);
  ASSERT_EQ(alert->numberOfButtons(), 1);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("确定"));
  EXPECT_TRUE(Calls("requestData now").isEmpty()) << "an action is never sent again";

  // A second lost action while the message stands: still one message.
  VZNoteRequestSent(id, confirm);
  ASSERT_TRUE(vztest::PumpUntil(waitEnded));
  int shown = 0;
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* other = qobject_cast<VZAlertView*>(widget);
    shown += other && other->isShown() && other->message() == alert->message() ? 1 : 0;
  }
  EXPECT_EQ(shown, 1);

  // The result comes late: the message goes.
  CVZStuffTextStruct text;
  page->setComponentData(id, &text, false);
  EXPECT_FALSE(ShownAnswerLostAlert());

  // A query noted without a spinner is asked again once, silently.
  VZNoteRequestSent(id, QStringLiteral("[%1]\r\nid=1807\r\n").arg(id));
  ASSERT_TRUE(vztest::PumpUntil(waitEnded));
  EXPECT_EQ(Calls("requestData now"), QStringList{"list"});
  EXPECT_FALSE(ShownAnswerLostAlert());

  VZSetActingRequestRule(nullptr);
  QX_Setting_Vars_Proxy::SetVariableValue("AnswerTimeOut", 0, "default");
}

// An action whose outcome is unknown: once its loss is told, every component of its page in front asks
// for its figures again (queued, as a booked answer's refresh), nothing is sent now; its late result,
// once handled, has them ask once more. A page no longer in front asks nothing (it asks when it shows).
TEST_F(PageViewTest, AnActionsLossAndItsLateResultHaveThePageInFrontAskAgain) {
  QX_Setting_Vars_Proxy::SetVariableValue("AnswerTimeOut", 30, "default");
  VZSetActingRequestRule(&ActsWhen1820);
  DismissAnswerLostAlerts();
  VZRef<PageView> page = LoadPage();
  page->show();
  auto* list = page->findChild<TestComp*>("list");
  const unsigned short id = list->getInstanceId();
  auto waitEnded = [&] { return !list->isWaitingForAnswer(); };
  const QString confirm = QStringLiteral("[%1]\r\nid=1820\r\n").arg(id);
  const QStringList everyComponent{"head", "list", "holder"};

  VZNoteRequestSent(id, confirm);
  ASSERT_TRUE(vztest::PumpUntil(waitEnded));
  ASSERT_TRUE(ShownAnswerLostAlert());
  EXPECT_EQ(Calls("requestData queue"), everyComponent);
  EXPECT_TRUE(Calls("requestData now").isEmpty()) << "an action is never sent again";

  CVZStuffTextStruct late;
  page->setComponentData(id, &late, false);
  EXPECT_FALSE(ShownAnswerLostAlert());
  vztest::Pump(20);
  EXPECT_EQ(Calls("requestData queue"), everyComponent + everyComponent) << "asked again after the result";
  // A text that comes later still is no late result any more.
  page->setComponentData(id, &late, false);
  vztest::Pump(20);
  EXPECT_EQ(Calls("requestData queue").size(), 6);

  page->hide();
  VZNoteRequestSent(id, confirm);
  ASSERT_TRUE(vztest::PumpUntil(waitEnded));
  EXPECT_TRUE(ShownAnswerLostAlert());
  EXPECT_EQ(Calls("requestData queue").size(), 6) << "a page not in front asks when it shows";
  DismissAnswerLostAlerts();

  VZSetActingRequestRule(nullptr);
  QX_Setting_Vars_Proxy::SetVariableValue("AnswerTimeOut", 0, "default");
}

TEST_F(PageViewTest, EachAppearanceFlushesTheRequestsAllComponentsQueued) {
  ASSERT_EQ(uitest::PendingRequests(), 0);
  VZRef<PageView> page = LoadPage();
  for (CompView* comp : page->components()) static_cast<TestComp*>(comp)->requestsOnAppear = true;
  page->willAppear();
  // The second component still sees the first one's request: one flush after all of them.
  EXPECT_EQ(page->findChild<TestComp*>("head")->pendingSeen, 0);
  EXPECT_EQ(page->findChild<TestComp*>("list")->pendingSeen, 1);
  EXPECT_EQ(page->findChild<TestComp*>("holder")->pendingSeen, 2);
  EXPECT_EQ(uitest::PendingRequests(), 0);

  const unsigned short headId = page->findChild<TestComp*>("head")->getInstanceId();
  QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, 2203, headId, nullptr, 0, nullptr, 0);
  page->didAppear();
  EXPECT_EQ(uitest::PendingRequests(), 0);
  EXPECT_EQ(g_curPageid, 2203);
}

TEST_F(PageViewTest, LeavingRecordsTheLastPageAndRequestAgainQueuesThenFlushes) {
  VZRef<PageView> page = LoadPage(2216);
  page->willDisappear();
  page->didDisappear();
  int last = 0;
  ASSERT_TRUE(QX_Setting_Vars_Proxy::GetVariableValue("last_page", last, "default"));
  EXPECT_EQ(last, 2216);
  EXPECT_EQ(Calls("willDisappear"), (QStringList{"head", "list", "holder"}));
  EXPECT_EQ(Calls("didDisappear"), (QStringList{"head", "list", "holder"}));
  page->setNeedRequest();
  EXPECT_EQ(Calls("requestData queue"), (QStringList{"head", "list", "holder"}));
}

TEST_F(PageViewTest, NotifyReachesTheComponentOfTheIdOnly) {
  VZRef<PageView> page = LoadPage();
  auto* list = page->findChild<TestComp*>("list");
  EXPECT_EQ(page->notifyComponentProcess(list->getInstanceId(), 42), 42);
  EXPECT_EQ(page->notifyComponentProcess(page->findChild<TestComp*>("deep")->getInstanceId(), 5), 0);
  EXPECT_EQ(Calls("onNotifyProcess 42"), QStringList{"list"});
}

struct ParamCase {
  QVariant value;
  bool landscape;
};

class LandscapeParamTest : public PageViewTest, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(LandscapeParamTest, LandscapePageIsATextContainingYes) {
  VZRef<PageView> page = LoadPage();
  auto data = std::make_shared<QVariantMap>();
  if (GetParam().value.isValid()) data->insert("isLandScapePage", GetParam().value);
  page->setPageData(data);
  EXPECT_EQ(page->isLandscapePage(), GetParam().landscape);
  EXPECT_FALSE(page->isPopupPage());
}

INSTANTIATE_TEST_SUITE_P(Values, LandscapeParamTest,
                         ::testing::Values(ParamCase{"YES", true}, ParamCase{"isYES!", true},
                                           ParamCase{"NO", false}, ParamCase{1, false},
                                           ParamCase{QVariant(), false}));

TEST_F(PageViewTest, LandscapeRectIsWideAtTheOrigin) {
  EXPECT_EQ(PageView::getLandscapeRect(QRectF(5, 5, 320, 480)), QRectF(0, 0, 480, 320));
}

TEST_F(PageViewTest, OnePageHeldByTwoHoldersLivesUntilBothLetGo) {
  QPointer<PageView> watch;
  CCompInstanceManager* ids = m_env.appFrame()->GetCompInstanceManager();
  {
    VZRef<PageView> cache = LoadPage();
    watch = cache.get();
    VZRef<PageView> tabber(cache.get());
    auto* container = new VZView;
    VZAddSubview(container, cache.get());
    cache->findChild<TestComp*>("head")->getInstanceId();
    delete container;
    ASSERT_TRUE(watch);
    cache.reset();
    ASSERT_TRUE(watch);
    EXPECT_EQ(ids->GetReleasedCount(), 0);
  }
  EXPECT_FALSE(watch);
  EXPECT_EQ(ids->GetReleasedCount(), 1);
}

}  // namespace
