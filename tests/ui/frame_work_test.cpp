// The frame object's base: the factory and the shared instance, the page factory (tall variants, the
// tag shift of numbered nibs, pages by page id), the answer entry's routing, the public-value board and
// the page-scroll lock, and the broker tips the frame takes before any page.
#include <gtest/gtest.h>

#include "comm/answer_structs.h"
#include "comm/trade_text_ids.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "support/qt_gui_app.h"
#include "ui/common_process.h"
#include "ui/page_view.h"
#include "ui_test_support.h"

namespace {

using uitest::TestComp;
using uitest::TestFrame;

class FrameWorkTest : public ::testing::Test {
 protected:
  uitest::ScopedUiEnvironment m_env{false};
};

TEST_F(FrameWorkTest, NumberedNibShiftsTheTagsOfItsLaterTopLevelViews) {
  std::unique_ptr<VZNib> nib = QXUIFrameWork::loadNib("2203");
  ASSERT_TRUE(nib);
  ASSERT_EQ(nib->count(), 4);
  // The first top-level view keeps its own tag; later ones get the nib number times 1000 added, so
  // tag 6 becomes 2203006. This keeps equal small tags in different numbered nibs apart.
  EXPECT_EQ(VZTag(nib->object(0)), 5);
  EXPECT_EQ(VZTag(nib->object(1)), 0);  // the navigation item is no view
  EXPECT_EQ(VZTag(nib->object(2)), 2203 * 1000 + 6);
  EXPECT_EQ(VZTag(nib->object(3)), 2203 * 1000 + 7);

  std::unique_ptr<VZNib> named = QXUIFrameWork::loadNib("testpage");
  ASSERT_TRUE(named);
  // A name without leading digits has number 0, so the same position in this nib keeps its tag
  // unshifted.
  EXPECT_EQ(VZTag(named->object(2)), 3);
}

TEST_F(FrameWorkTest, NibNumberIsTheLeadingDigits) {
  EXPECT_EQ(QXUIFrameWork::nibNumber("2203"), 2203);
  EXPECT_EQ(QXUIFrameWork::nibNumber("2203_x"), 2203);
  // A name that doesn't start with a digit gives 0, which callers can take as "not numbered".
  EXPECT_EQ(QXUIFrameWork::nibNumber("IndexComptTemplate"), 0);
}

struct VariantCase {
  double screenHeight;
  const char* nib;
  // The tag tells which nib was really loaded: the two forms of "tallpage" carry 568 and 480,
  // while "shortonly" has a single form with tag 1 that serves both heights.
  int expectedTag;
};

class NibVariantTest : public FrameWorkTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(NibVariantTest, TallScreensLoadTheTallTwinWhenThereIsOne) {
  // Must come before the page is made, since the factory chooses the nib by the screen height at
  // that time.
  VZMainScreen::setBounds(QRectF(0, 0, 320, GetParam().screenHeight));
  VZRef<VZView> view;
  VZView* made = QXUIFrameWork::createPageFromXibFile(GetParam().nib);
  ASSERT_TRUE(made);
  // The factory hands over a view with one reference owned by the caller. The VZRef adds its own
  // and the release drops the factory's, so the view lives exactly as long as the VZRef. Without
  // the release it would leak.
  view.reset(made);
  made->release();
  EXPECT_EQ(view->tag(), GetParam().expectedTag);
}

INSTANTIATE_TEST_SUITE_P(Screens, NibVariantTest,
                         ::testing::Values(VariantCase{568, "tallpage", 568},
                                           VariantCase{480, "tallpage", 480},
                                           VariantCase{568, "shortonly", 1},
                                           VariantCase{480, "shortonly", 1}));

TEST_F(FrameWorkTest, PageFactoryGivesNullForMissingBrokenAndNonViewNibs) {
  int before = VZTraceAssertionCount();
  EXPECT_EQ(QXUIFrameWork::createPageFromXibFile("no-such-nib"), nullptr);
  EXPECT_EQ(QXUIFrameWork::getObjFromXibFile(QString()), nullptr);
  // A missing nib or an empty name is an ordinary null result; only a nib that is found but can't
  // give a view, as in the loop below, counts as an assertion.
  EXPECT_EQ(VZTraceAssertionCount(), before);
  for (const char* name : {"unknownclass", "broken", "itemfirst"}) {
    before = VZTraceAssertionCount();
    EXPECT_EQ(QXUIFrameWork::createPageFromXibFile(name), nullptr) << name;
    EXPECT_GT(VZTraceAssertionCount(), before) << name;
  }
}

TEST_F(FrameWorkTest, PageWithoutNibNameLoadsTheNibNamedByItsIdAfterAnAssertion) {
  const int before = VZTraceAssertionCount();
  VZView* page = QXUIFrameWork::createPageFromXibFileWithPageId(2203);
  ASSERT_TRUE(page);
  // Tag 5 is that of the first view in nib 2203, which shows that the page id was used as the
  // nib's name.
  EXPECT_EQ(page->tag(), 5);
  EXPECT_EQ(page->retainCount(), 1);
  EXPECT_EQ(VZTraceAssertionCount(), before + 1);
  page->release();
}

TEST_F(FrameWorkTest, ComponentFromItsOwnNibGetsOnFinishInflate) {
  VZView* page = QXUIFrameWork::createPageFromXibFile("testpage");
  ASSERT_TRUE(qobject_cast<PageView*>(page));
  // A page made by nib name alone has no page id, and -1 stands for that.
  EXPECT_EQ(qobject_cast<PageView*>(page)->getPageId(), -1);
  EXPECT_FALSE(uitest::Log().contains("head onFinishInflate"));  // the page's own lookup calls it
  page->release();
}

TEST_F(FrameWorkTest, FactoryMakesRegisteredTypesUnlockedAndRefusesReservedOnes) {
  for (int reserved : {1, 2}) {
    const int before = VZTraceAssertionCount();
    EXPECT_EQ(QXUIFrameWork::createFrameWorkWithType(reserved), nullptr);
    EXPECT_EQ(VZTraceAssertionCount(), before + 1);
  }
  // A type nobody registered also gives null; the number of assertions is checked only for the
  // reserved types.
  EXPECT_EQ(QXUIFrameWork::createFrameWorkWithType(7), nullptr);
  QXUIFrameWork::registerFrameType(5, [] { return new TestFrame; });
  QStringList notices;
  // The observer has to be in place before the frame is made, because the notice is posted during
  // creation.
  const int token = VZNotificationCenter::Default().AddObserver(
      kVZNoticeUnlockPageScroll, nullptr, [&](const QString& name, const QVariantMap&) { notices << name; });
  std::unique_ptr<QXUIFrameWork> frame(QXUIFrameWork::createFrameWorkWithType(5));
  // Removed before the first ASSERT, which may leave the test early: the handler writes to the
  // local list and must not outlive it.
  VZNotificationCenter::Default().RemoveObserver(token);
  ASSERT_TRUE(frame);
  EXPECT_FALSE(frame->lockPageScroll());
  // Creation sets the lock to false explicitly, and that posts one unlock notice although nothing
  // was locked.
  EXPECT_EQ(notices, QStringList{kVZNoticeUnlockPageScroll});
  EXPECT_EQ(frame->getPagesOrientation(), 1);
  EXPECT_FALSE(frame->goToPageWithId(2203, nullptr));
}

TEST_F(FrameWorkTest, ScrollLockPostsOnEverySet) {
  TestFrame frame;
  QStringList notices;
  auto note = [&](const QString& name, const QVariantMap&) { notices << name; };
  const int lock = VZNotificationCenter::Default().AddObserver(kVZNoticeLockPageScroll, nullptr, note);
  const int unlock = VZNotificationCenter::Default().AddObserver(kVZNoticeUnlockPageScroll, nullptr, note);
  frame.setLockPageScroll(true);
  // Setting the same value again posts again, so observers must cope with repeated lock notices
  // and can't count them in pairs with unlocks.
  frame.setLockPageScroll(true);
  EXPECT_TRUE(frame.lockPageScroll());
  frame.setLockPageScroll(false);
  VZNotificationCenter::Default().RemoveObserver(lock);
  VZNotificationCenter::Default().RemoveObserver(unlock);
  EXPECT_EQ(notices,
            (QStringList{kVZNoticeLockPageScroll, kVZNoticeLockPageScroll, kVZNoticeUnlockPageScroll}));
}

TEST_F(FrameWorkTest, PublicValueBoardReplacesAndIgnoresNulls) {
  TestFrame frame;
  EXPECT_FALSE(frame.getPublicValue("ModalViewFocus").isValid());
  frame.setPublicValue("ModalViewFocus", "YES");
  frame.setPublicValue("ModalViewFocus", "NO");
  frame.setPublicValue(QString(), "x");
  // An invalid value stores nothing, and reading the key gives an invalid QVariant just as for a
  // key never set.
  frame.setPublicValue("empty", QVariant());
  EXPECT_EQ(frame.getPublicValue("ModalViewFocus").toString(), "NO");
  EXPECT_FALSE(frame.getPublicValue("empty").isValid());
  EXPECT_FALSE(frame.getPublicValue(QString()).isValid());
  frame.removePublicValue("ModalViewFocus");
  // Removing a null key is allowed and has no effect.
  frame.removePublicValue(QString());
  EXPECT_FALSE(frame.getPublicValue("ModalViewFocus").isValid());
}

struct EntryCase {
  unsigned short instanceId;
  bool withIndexBar;
  bool pageInFront;
  // Expected numbers of answers, not flags, so an answer delivered twice would fail as well.
  int barAnswers;
  int pageAnswers;
};

class AnswerEntryTest : public FrameWorkTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(AnswerEntryTest, RoutesByInstanceId) {
  const EntryCase& c = GetParam();
  TestFrame frame;
  VZView* made = QXUIFrameWork::createPageFromXibFile("testpage");
  ASSERT_TRUE(made);
  VZRef<VZView> page(made);
  made->release();
  auto* head = page->findChild<TestComp*>("head");
  ASSERT_TRUE(head);
  TestComp bar(VZNibDecoding{}, nullptr);
  if (c.withIndexBar) frame.indexBar = &bar;
  // A plain view that isn't a PageView, so with it in front there is no page to look up a
  // component in.
  VZView notAPage;
  frame.curPage = c.pageInFront ? static_cast<QWidget*>(page.get()) : &notAPage;
  // The component's id is known only once the page has been made, so the table can't hold it and
  // it is filled in here.
  const unsigned short id = c.instanceId == 0xFFFF ? head->getInstanceId() : c.instanceId;
  CVZStuffTextStruct answer;
  // True is expected in every case, even when neither the bar nor the component takes the answer,
  // so the result doesn't tell whether anybody received it.
  EXPECT_TRUE(frame.setComptData(id, &answer, 0));
  EXPECT_EQ(bar.answers, c.barAnswers);
  EXPECT_EQ(head->answers, c.pageAnswers);
}

// 0xFFFF stands for the instance id of the page's first component.
INSTANTIATE_TEST_SUITE_P(Ids, AnswerEntryTest,
                         ::testing::Values(EntryCase{2, true, true, 1, 0}, EntryCase{2, false, true, 0, 0},
                                           EntryCase{8002, true, true, 0, 0},
                                           EntryCase{8003, true, true, 0, 0},
                                           EntryCase{0xFFFF, true, true, 0, 1},
                                           EntryCase{0xFFFF, true, false, 0, 0}));

// Broker tips come right after a login's confirmation, when the page that logged in has often gone: the
// frame takes them whatever page is in front, and the page's component never sees them.
TEST_F(FrameWorkTest, BrokerTipsAreTakenByTheFrameBeforeAnyPage) {
  QStringList opened;
  // Records the nib name in place of opening a dialog. The opener is global and refers to the
  // local list, so the test clears it at the end.
  CCommonProcess::SetDlgOpener([&](const QString& nib, bool) { opened << nib; });
  TestFrame frame;
  VZView* made = QXUIFrameWork::createPageFromXibFile("testpage");
  ASSERT_TRUE(made);
  VZRef<VZView> page(made);
  made->release();
  auto* head = page->findChild<TestComp*>("head");
  ASSERT_TRUE(head);
  frame.curPage = page.get();
  // The same tips are sent once with the page in front and once with no page at all; both must
  // open the dialog, which is why the name is expected twice.
  for (QWidget* front : {static_cast<QWidget*>(page.get()), static_cast<QWidget*>(nullptr)}) {
    frame.curPage = front;
    CVZStuffTextStruct tips;
    tips.SetTextId(kTradeTextMultiBankOutConfirm);
    tips.SetType(kVZTextTypeTip);
    const char16_t text[] = u"<p>提示</p>";
    tips.SetStrText(reinterpret_cast<const unsigned short*>(text), 8);
    EXPECT_TRUE(frame.setComptData(head->getInstanceId(), &tips, 0));
  }
  EXPECT_EQ(head->answers, 0);
  EXPECT_EQ(opened, QStringList({"BrokerageTipsView", "BrokerageTipsView"}));
  // Other texts still go to their component.
  frame.curPage = page.get();
  // Same component and same page, only the text id differs, so it is the text that decides whether
  // the frame keeps an answer and not the instance id.
  CVZStuffTextStruct other;
  other.SetTextId(0);
  EXPECT_TRUE(frame.setComptData(head->getInstanceId(), &other, 0));
  EXPECT_EQ(head->answers, 1);
  CCommonProcess::SetDlgOpener(nullptr);
}

// A request sent as its page left (a refused login's follow-up) is answered while another page is in
// front: the answer reaches no component, yet it answers that request, so the component's next wait
// ends with the answers to its own requests instead of lasting until its time-out asks again.
TEST_F(FrameWorkTest, AnAnswerThatReachesNoComponentStillAnswersItsRequest) {
  TestFrame frame;
  VZView* made = QXUIFrameWork::createPageFromXibFile("testpage");
  ASSERT_TRUE(made);
  VZRef<VZView> page(made);
  made->release();
  auto* head = page->findChild<TestComp*>("head");
  ASSERT_TRUE(head);
  const unsigned short id = head->getInstanceId();
  VZView other;
  // The component's page still exists but isn't in front, so an answer to its id finds no
  // receiver.
  frame.curPage = &other;
  VZNoteRequestSent(id, QStringLiteral("[%1]\r\nid=20307\r\n").arg(id));
  CVZStuffTextStruct lost;
  EXPECT_TRUE(frame.setComptData(id, &lost, 0));
  EXPECT_EQ(head->answers, 0);

  frame.curPage = page.get();
  // The wait starts after the lost answer. Two requests are noted in all, one before the wait and
  // one within it. Had the lost answer not been counted against the first, one request would still
  // be open after the single answer below and the component would go on waiting.
  head->setParentViewWaitViewActivity(true);
  VZNoteRequestSent(id, QStringLiteral("[%1]\r\nid=1818\r\n").arg(id));
  CVZStuffTextStruct answer;
  EXPECT_TRUE(frame.setComptData(id, &answer, 0));
  EXPECT_EQ(head->answers, 1);
  EXPECT_FALSE(head->isWaitingForAnswer()) << "the one request of this wait is answered";
}

}  // namespace
