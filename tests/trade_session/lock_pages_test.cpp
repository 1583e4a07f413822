// The account-lock service pages: the submit rule by lock state, the code checks and request texts, the
// answers (3000, 3055, tips), the reserved message's check box, its 3089 lines and its editor's byte
// limit, blank check, GB18030 escaping and Return key.
#include "trade/session/lock_pages.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <vector>

#include "app/frame_test_support.h"
#include "comm/answer_structs.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "pages/account/check_box.h"
#include "platform/ui/button.h"
#include "platform/user_defaults.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/scoped_user_defaults.h"
#include "trade/kit/trade_request.h"

namespace {

// The lock pages are put together without a nib and driven by direct calls, and the tests compare
// the requests and UI calls that come out. Requests land in sent, while UI calls go to a recorder
// shared beyond the fixture, which is why it is reset on both sides of a test. MakeLockPage
// supplies a page with its code fields and button, and Text plays the server by passing an answer
// to setData. Setting variables carry the lock state, the login and the changed-message mark
// between the pages and the tests.
class LockPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZGetRecordingUiServices()->Reset();
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      sent.push_back(r);
      return 1;
    });
  }
  void TearDown() override {
    VZSetTradeRequestSink(nullptr);
    VZGetRecordingUiServices()->Reset();
  }
  QStringList& calls() { return VZGetRecordingUiServices()->calls; }
  // The length is in UTF-16 units, not bytes. Both the units and the struct are locals, so the
  // page may rely on them only while setData runs. Type 16 is the one whose texts the pages act on
  // here; a text of type 0 is ignored below.
  static void Text(CompView& page, int id, const QString& body, unsigned long type = 16) {
    CVZStuffTextStruct text;
    const std::u16string units = body.toStdU16String();
    text.SetStrText(reinterpret_cast<const unsigned short*>(units.data()), int(units.size()));
    text.SetTextId(id);
    text.SetType(type);
    page.setData(&text);
  }
  // A page with one code gets a null next field, and must then check and send the current code
  // alone. The page has no parent, so m_pages owns it, and the fields and button are its children.
  template <class T>
  T* MakeLockPage(bool twoFields) {
    auto* page = new T(nullptr);
    auto* current = new VZTextField(page);
    auto* next = twoFields ? new VZTextField(page) : nullptr;
    page->setFields(current, next, new VZButton(page));
    m_pages.emplace_back(page);
    return page;
  }

  vztest::ScopedUserDefaults m_defaults;
  std::unique_ptr<CVZAppFrame> m_appFrame = vztest::MakeFrame(true);
  std::vector<TradeRequest> sent;
  // Declared last and so destroyed first: the pages go while the frame and the scoped defaults
  // still exist. TearDown has already removed the request sink by then.
  std::vector<std::unique_ptr<QWidget>> m_pages;
};

TEST_F(LockPagesTest, TheLockStateDecidesWhichPagesMaySubmit) {
  StartLock* on = MakeLockPage<StartLock>(false);
  StopLock* off = MakeLockPage<StopLock>(false);
  SynClock* sync = MakeLockPage<SynClock>(true);
  // State 0 lets all three pages submit, 1 leaves just the synchronising page, and 2 or an absent
  // variable none. The absent case must come first, because later cases write the variable and
  // nothing removes it.
  struct Case {
    int state;  // -1: the variable is absent
    bool on, off, sync;
  } cases[] = {
      {-1, false, false, false}, {0, true, true, true}, {1, false, false, true}, {2, false, false, false}};
  for (const Case& c : cases) {
    if (c.state >= 0) QX_Setting_Vars_Proxy::SetVariableValue(kLockVarState, c.state, "default");
    const std::vector<std::pair<LockPageBase*, bool>> pages = {{on, c.on}, {off, c.off}, {sync, c.sync}};
    for (auto [page, enabled] : pages) {
      // The same pages live through all the states, so willAppear has to read the state afresh and
      // both enable and disable the button: 0 turns StartLock on, 1 turns it off again.
      page->willAppear();
      EXPECT_EQ(page->submit()->isEnabled(), enabled) << c.state << " " << page->config().requestId;
      EXPECT_DOUBLE_EQ(page->submit()->property("alpha").toDouble(), enabled ? 1.0 : 0.4) << c.state;
    }
  }
}

TEST_F(LockPagesTest, CodesAreCheckedOnlyForEmptinessAndSentAsTyped) {
  SynClock* sync = MakeLockPage<SynClock>(true);
  sync->setPageId(3004);
  // One digit is enough, as no length is checked; the submit below stops at the empty second code.
  sync->currentCode()->setText("1");
  sync->didPressSubmit();
  EXPECT_TRUE(sent.empty()) << "the next code is empty";
  EXPECT_EQ(calls(), QStringList({"ShowTip  请正确输入动态口令 0"}));
  sync->nextCode()->setText("654321");
  sync->didPressSubmit();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].requestType, 0x140000);
  EXPECT_EQ(sent[0].pageId, 3004);
  EXPECT_FALSE(sent[0].queue);
  EXPECT_FALSE(sent[0].sealed);
  const int id = sync->getInstanceId();
  // An empty line follows the id here, which the password requests do not have. The count matches
  // the fields: 2 on this page, 1 on StopLock below.
  EXPECT_EQ(sent[0].text, QString("[%1]\r\nid=20302\r\n\r\nctrlcount=2\r\nctrlid_0=36901\r\nctrlvalue_0=1\r\n"
                                  "ctrlid_1=36902\r\nctrlvalue_1=654321\r\n")
                              .arg(id));

  StopLock* off = MakeLockPage<StopLock>(false);
  off->didPressSubmit();
  // The count is still the one from the synchronising page, so the empty code sent nothing.
  EXPECT_EQ(sent.size(), 1u);
  off->currentCode()->setText("123456");
  off->didPressSubmit();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].text,
            QString("[%1]\r\nid=20303\r\n\r\nctrlcount=1\r\nctrlid_0=36901\r\nctrlvalue_0=123456\r\n")
                .arg(off->getInstanceId()));
  // Return in a code field puts the keyboard away; the change is taken.
  EXPECT_TRUE(off->shouldChangeCharactersInRange(off->currentCode(), {0, 0}, "\n"));
}

TEST_F(LockPagesTest, AnswersEmptyTheCodesShowTipsAndLoseTheSessionOn3000) {
  StartLock* on = MakeLockPage<StartLock>(false);
  on->currentCode()->setText("123456");
  // An ordinary text empties the code as well as showing the tip, so the user has to type a new
  // one.
  Text(*on, -1, "动态口令错误");
  EXPECT_EQ(on->currentCode()->text(), "");
  EXPECT_EQ(calls(), QStringList({"ShowTip  动态口令错误 0"}));
  calls().clear();
  on->currentCode()->setText("123456");
  // Three answers that must leave the code and the screen alone: id 3055 even with a text, an
  // empty text, and a text of type 0.
  Text(*on, 3055, "不显示");
  Text(*on, -1, "");
  Text(*on, -1, "类型0", 0);
  EXPECT_EQ(on->currentCode()->text(), "123456");
  EXPECT_TRUE(calls().isEmpty()) << calls().join("\n").toStdString();
  QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", 1, "default");
  // The body is empty, yet the session ends, so id 3000 has to be handled before empty texts are
  // dropped. WtLogin goes from 1 to 0 and the login page 2602 opens.
  Text(*on, 3000, "");
  int login = -1;
  QX_Setting_Vars_Proxy::GetVariableValue("WtLogin", login, "default");
  EXPECT_EQ(login, 0);
  EXPECT_EQ(calls(), QStringList({"GoToPageWithId 2602 {}"}));
}

TEST_F(LockPagesTest, TheReservedMessageFillsFourLabelsAndKeepsTheNoShowBox) {
  // Stored before onFinishInflate so that the check box is found ticked right after it.
  VZUserDefaults::Standard().SetObject(kLockDefaultNoShow, "1");
  auto info = std::make_unique<InfoSet>(nullptr);
  QList<QLabel*> labels;
  for (int i = 0; i < 4; ++i) labels << new QLabel(QString("old%1").arg(i), info.get());
  info->setLabels(labels);
  info->onFinishInflate();
  ASSERT_NE(info->passCheckBox(), nullptr);
  EXPECT_TRUE(info->passCheckBox()->isCheck());
  EXPECT_EQ(info->passCheckBox()->pictureName(), "com_btn_checked.png");
  EXPECT_EQ(info->passCheckBox()->frame(), QRectF(10, 260, 20, 20));
  ASSERT_NE(info->findChild<QLabel*>("noShowCaption"), nullptr);
  EXPECT_EQ(info->findChild<QLabel*>("noShowCaption")->text(), "下次登陆时不显示");
  info->passCheckBox()->checkBoxClick();
  // Unticking removes the key instead of storing another value; ticking again writes "1".
  EXPECT_FALSE(VZUserDefaults::Standard().HasKey(kLockDefaultNoShow));
  info->passCheckBox()->checkBoxClick();
  EXPECT_EQ(VZUserDefaults::Standard().ObjectForKey(kLockDefaultNoShow).toString(), "1");

  // 20305 until the message was changed, then 20308.
  info->willAppear();
  // Set between the two requests: the first has already gone out as 20305, and requestData then
  // picks 20308.
  QX_Setting_Vars_Proxy::SetVariableValue(kLockVarPromptModify, 1, "default");
  info->requestData(false);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].text, QString("[%1]\r\nid=20305\r\n").arg(info->getInstanceId()));
  EXPECT_TRUE(sent[0].queue);
  EXPECT_EQ(sent[0].requestType, 0xa0000);
  EXPECT_EQ(sent[1].text, QString("[%1]\r\nid=20308\r\n").arg(info->getInstanceId()));

  // Six lines: the first four; a CR LF pair makes an empty line between its parts.
  Text(*info, 3089, "一\r\n二\n三\n四\n五\n六");
  // CR and LF each end a line, so the text splits into "一", "", "二", "三" and three more that have
  // no label.
  EXPECT_EQ(QStringList({info->labelText(0), info->labelText(1), info->labelText(2), info->labelText(3)}),
            QStringList({"一", "", "二", "三"}));
  // The tip carries the whole message, with its line breaks and the lines that found no label.
  EXPECT_EQ(calls(), QStringList({"ShowTip  一\r\n二\n三\n四\n五\n六 0"}));
  Text(*info, 3089, "只有一行");
  EXPECT_EQ(info->labelText(0), "只有一行");
  EXPECT_EQ(info->labelText(1), "") << "labels without a line keep their text";
  EXPECT_EQ(info->labelText(3), "三");
}

// The limit is 25 bytes in GB18030, not 25 characters. The character 0x4e2d takes two bytes and a
// Latin letter one: 12 * 2 + 1 = 25 passes, 13 * 2 = 26 is too long. A text of nothing but spaces
// and line breaks counts as empty.
TEST_F(LockPagesTest, TheEditorChecksBytesAndBlanksEscapesAndMarksAChange) {
  InfoModify modify(nullptr);
  auto* view = new LockInfoTextView(&modify);
  modify.setTextView(view);
  struct Case {
    QString text;
    bool sent;
    QString tip;
  } cases[] = {
      {QString(12, QChar(0x4e2d)) + "a", true, ""},              // 25 bytes
      {QString(13, QChar(0x4e2d)), false, "预留信息内容过长!"},  // 26 bytes
      {QString(25, 'a'), true, ""},
      {QString(26, 'a'), false, "预留信息内容过长!"},
      {" \n \r\n ", false, "预留信息内容为空!"},
      {"", false, "预留信息内容为空!"},
      {"上\n下 x", true, ""},
  };
  for (const Case& c : cases) {
    // Clearing on each pass also means that sent[0] after the loop belongs to the last case, which
    // has to stay one that sends.
    sent.clear();
    calls().clear();
    view->setPlainText(c.text);
    modify.didPressSubmit();
    EXPECT_EQ(sent.size(), c.sent ? 1u : 0u) << c.text.toStdString();
    if (!c.tip.isEmpty()) {
      EXPECT_EQ(calls(), QStringList({"ShowTip  " + c.tip + " 0"})) << c.text.toStdString();
    }
  }
  // The last one: its GB18030 bytes escaped, inner line break and space too.
  EXPECT_EQ(sent[0].text,
            QString("[%1]").arg(modify.getInstanceId()) +
                "\r\nid=20306\r\nctrlcount=1\r\nctrlid_0=36910\r\nctrlvalue_0=%C9%CF%0A%CF%C2%20x\r\n");
  EXPECT_FALSE(sent[0].queue);

  // The answer 3088 sets the variable that makes InfoSet ask with 20308 instead of 20305.
  Text(modify, 3088, "修改成功");
  int prompt = -1;
  QX_Setting_Vars_Proxy::GetVariableValue(kLockVarPromptModify, prompt, "default");
  EXPECT_EQ(prompt, 1);
  EXPECT_EQ(view->toPlainText(), "上\n下 x") << "the text stays";

  // Return closes the keyboard and leaves the line break.
  view->setPlainText("ab");
  // The view must be shown and asked for the focus before the check that Return takes it away can
  // mean anything.
  view->show();
  view->setFocus();
  // setPlainText leaves the cursor at the start, so without End the line break would land before
  // "ab".
  QTest::keyClick(view, Qt::Key_End);
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(view->toPlainText(), "ab\n");
  EXPECT_FALSE(view->hasFocus());
  // Leaving the page empties the editor, which the server's answer did not.
  modify.willDisappear();
  EXPECT_EQ(view->toPlainText(), "");
}

}  // namespace
