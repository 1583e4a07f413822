// The password change family over a real app frame: the local checks of the base members and of the
// forced page, the request texts byte for byte (control ids in order, reqctrl after the pairs, the device
// line last), what stays in the fields, the return key's walk, that showing sends nothing, and the forced
// page's back button.
#include "trade/session/change_password_page.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <memory>
#include <vector>

#include "app/frame_test_support.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "platform/strings_table.h"
#include "platform/ui/view_animation.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/scoped_user_defaults.h"
#include "trade/kit/trade_request.h"
#include "ui/page_view.h"

namespace {

// Three password change forms are built by hand and driven through their own handlers, while
// recorders stand in for the alert sink, the UI services and the trade request sink. A test gets a
// form from Make, fills its three fields with Type and presses confirm; the outcome is then read
// from alerts.shown, sent and ui.calls. Those lists grow until they are cleared, so a loop over
// cases has to empty them between passes. A second Make deletes the page made before it, and the
// form pointer from the first call must not be used after that.
class RecordingAlerts : public IVZAlertSink {
 public:
  void ShowAlert(const QString& title, const QString& message, const QString& cancel) override {
    shown << title + "|" + message + "|" + cancel;
  }
  void ShowTip(const QString& text) override { shown << "tip " + text; }
  void ShowTip(const QString&, const QString& text, int) override { shown << "tip " + text; }
  QStringList shown;
};

// The tag is the one mark put on the field, and it is the same in each cell, so the rows differ by
// their position in setRows alone. The field is made as a child of its cell, and the cell as a
// child of the holder.
VZTableViewCell* PasswordCell(QWidget* holder) {
  auto* cell = new VZTableViewCell(VZTableViewCellStyle::Default, QString(), holder);
  auto* field = new VZTextField(cell);
  field->setTag(kChangePasswordFieldTag);
  return cell;
}

class ChangePasswordTest : public ::testing::Test {
 protected:
  // The UI services call hands back the previous object, while the alert sink has to be read
  // before it is replaced. The request sink captures the fixture, so it must be gone before the
  // fixture is.
  void SetUp() override {
    VZViewAnimation::setAnimationsEnabled(false);
    m_oldUi = VZSetUiServices(&ui);
    m_oldAlerts = VZGetAlertSink();
    VZSetAlertSink(&alerts);
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      sent.push_back(r);
      return 1;
    });
  }
  // The page goes first, while the recorders it may still call are in place. The request sink is
  // reset to null, the other two to what SetUp found.
  void TearDown() override {
    delete page;
    VZSetTradeRequestSink(nullptr);
    VZSetAlertSink(m_oldAlerts);
    VZSetUiServices(m_oldUi);
    VZViewAnimation::setAnimationsEnabled(true);
  }

  // Takes a form through the steps of being shown: the rows are handed over before
  // onFinishInflate, and the appear and request calls follow. Tests can therefore treat whatever
  // is in sent right after Make as sent by showing the page.
  template <class Member>
  Member* Make(int pageId) {
    delete page;
    page = new PageView;
    page->setTag(pageId);
    auto* form = new Member(page);
    form->setPageId(pageId);
    form->setGeometry(0, 0, 320, 367);
    auto* table = new VZTableView(VZTableViewStyle::Grouped, form);
    table->setGeometry(0, 0, 320, 367);
    // The order is old, new, new again: row 0 focuses the old password and row 1 is the new one in
    // the focus test below.
    form->setRows({PasswordCell(form), PasswordCell(form), PasswordCell(form)}, table);
    form->onFinishInflate();
    form->willAppear();
    form->requestData(true);
    form->didAppear();
    return form;
  }
  static void Type(ChangePasswordPage* form, const QString& old, const QString& first,
                   const QString& second) {
    form->prePassWordField()->setText(old);
    form->getNewPassWordField()->setText(first);
    form->secNewPassWordField()->setText(second);
  }

  // Declared before the frame, so the scoped defaults are set up before it and are released after
  // it.
  vztest::ScopedUserDefaults m_defaults;
  std::unique_ptr<CVZAppFrame> m_appFrame = vztest::MakeFrame(true);
  CVZRecordingUiServices ui;
  IVZUiServices* m_oldUi = nullptr;
  RecordingAlerts alerts;
  IVZAlertSink* m_oldAlerts = nullptr;
  std::vector<TradeRequest> sent;
  // Owned by the fixture. It starts null so that the delete in the first Make does nothing.
  PageView* page = nullptr;
};

// The checks run in the order old, new, repeated, equal, and one alert is expected even when
// several fields are wrong: three empty fields give the old password's message alone.
TEST_F(ChangePasswordTest, ChecksStopAtTheFirstFailureAndSendNothing) {
  // The forced page differs in one case: with 111111, 222222 and an empty repeat it reports a
  // mismatch, where the base member asks for the repeat. Spaces count: "222222" against "222222 "
  // is a mismatch, but the same trailing space in both fields passes.
  struct Case {
    bool forced;
    const char* old;
    const char* first;
    const char* second;
    const char* message;  // "" when the checks pass
  } cases[] = {
      {false, "", "", "", "请输入原密码"},
      {false, "111111", "", "", "请输入新密码"},
      {false, "111111", "222222", "", "请再次输入新密码"},
      {true, "111111", "222222", "", "密码不一致"},
      {false, "111111", "222222", "222222 ", "密码不一致"},
      {true, "111111", "222222", "222222 ", "密码不一致"},
      {false, "111111", "222222 ", "222222 ", ""},
      {true, "", "", "", "请输入原密码"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.forced ? "forced " : "") + c.old + "/" + c.first + "/" + c.second);
    ChangePasswordPage* form = c.forced ? static_cast<ChangePasswordPage*>(Make<TableChangeTXMM_Force>(2630))
                                        : Make<TableChangeJYPassword>(2627);
    // A passing case leaves its request behind, which would spoil the next case's count.
    sent.clear();
    alerts.shown.clear();
    Type(form, QString::fromUtf8(c.old), QString::fromUtf8(c.first), QString::fromUtf8(c.second));
    // Goes through the button's signal, so the connection to the handler is covered too; the byte
    // test below calls the handler itself.
    form->confirmButton()->clicked();
    if (*c.message) {
      // The "NormalNames" text of the key, the key itself where the bundle has none.
      EXPECT_EQ(alerts.shown.join(";"),
                "|" + VZLocalizedString(QString::fromUtf8(c.message), "NormalNames") + "|好");
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(form->prePassWordField()->text(), QString::fromUtf8(c.old)) << "kept for correction";
    } else {
      EXPECT_TRUE(alerts.shown.isEmpty());
      ASSERT_EQ(sent.size(), 1u);
      // The trailing space must reach the request untrimmed in both new password values.
      EXPECT_NE(sent[0].text.indexOf("ctrlvalue_1=222222 \r\nctrlid_2=36632\r\nctrlvalue_2=222222 \r\n"), -1);
    }
  }
}

TEST_F(ChangePasswordTest, EachMemberSendsItsSealedTextByteForByte) {
  // clears tells whether the fields are emptied after sending: the forced page, 2630, keeps them.
  struct Case {
    int pageId;
    int requestId;
    int reqctrl;
    bool clears;
  } cases[] = {{2627, 1814, 4554, true}, {2628, 1815, 4558, true}, {2630, 1833, 3810, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requestId);
    ChangePasswordPage* form =
        c.pageId == 2627   ? static_cast<ChangePasswordPage*>(Make<TableChangeJYPassword>(2627))
        : c.pageId == 2628 ? static_cast<ChangePasswordPage*>(Make<TableChangeTXPassword>(2628))
                           : static_cast<ChangePasswordPage*>(Make<TableChangeTXMM_Force>(2630));
    // Showing the page sent nothing.
    EXPECT_TRUE(sent.empty());
    Type(form, "135790", "246813", "246813");
    form->changePasswordButtonClicked();
    ASSERT_EQ(sent.size(), 1u);
    const TradeRequest& r = sent[0];
    EXPECT_EQ(r.requestType, kTradeRequestPlain);
    EXPECT_TRUE(r.sealed);
    EXPECT_FALSE(r.queue);
    EXPECT_EQ(r.pageId, c.pageId);
    // The instance id differs from form to form, so it is taken from the form under test.
    const QString head =
        QString(
            "[%1]\r\nid=%2\r\nctrlcount=3\r\nctrlid_0=36630\r\nctrlvalue_0=135790\r\nctrlid_1=36631\r\n"
            "ctrlvalue_1=246813\r\nctrlid_2=36632\r\nctrlvalue_2=246813\r\nreqctrl=%3\r\n")
            .arg(form->getInstanceId())
            .arg(c.requestId)
            .arg(c.reqctrl);
    EXPECT_EQ(r.text, head + VZTradeDeviceLine());
    EXPECT_EQ(form->prePassWordField()->text().isEmpty(), c.clears);
    EXPECT_EQ(form->secNewPassWordField()->text().isEmpty(), c.clears);
    // The next pass expects nothing to be sent by Make, which holds only if this request is gone.
    sent.clear();
  }
}

TEST_F(ChangePasswordTest, TheFormsRowsFocusAndTheReturnKeyWalksOldNewAgain) {
  auto* form = Make<TableChangeTXPassword>(2628);
  EXPECT_EQ(form->numberOfSectionsInTableView(nullptr), 1);
  EXPECT_EQ(form->numberOfRowsInSection(nullptr, 0), 3);
  // An index path is section, then row: section 1 lies outside this form's single section and
  // gives no cell.
  EXPECT_EQ(form->cellForRowAtIndexPath(nullptr, {1, 0}), nullptr);
  EXPECT_EQ(form->cellForRowAtIndexPath(nullptr, {0, 1}), form->getNewPassWord());
  for (VZTextField* f : {form->prePassWordField(), form->getNewPassWordField(), form->secNewPassWordField()})
    EXPECT_TRUE(f->isSecureTextEntry());
  form->didSelectRowAtIndexPath(nullptr, {0, 0});
  EXPECT_TRUE(form->prePassWordField()->isFirstResponder());
  EXPECT_TRUE(form->textFieldShouldReturn(form->prePassWordField()));
  EXPECT_TRUE(form->getNewPassWordField()->isFirstResponder());
  form->textFieldShouldReturn(form->getNewPassWordField());
  EXPECT_TRUE(form->secNewPassWordField()->isFirstResponder());
  // The last field gives the focus up instead of going round to the first.
  form->textFieldShouldReturn(form->secNewPassWordField());
  EXPECT_FALSE(form->secNewPassWordField()->isFirstResponder());
  // Shown again: the fields start empty.
  Type(form, "1", "2", "3");
  form->willAppear();
  EXPECT_TRUE(form->prePassWordField()->text().isEmpty());
}

TEST_F(ChangePasswordTest, TheForcedPageHasItsNoticeRowRisesForTheKeyboardAndGivesTheLoginUp) {
  // Section 0 holds the 30 high notice and section 1 the three 44 high password rows.
  auto* form = Make<TableChangeTXMM_Force>(2630);
  EXPECT_EQ(form->numberOfSectionsInTableView(nullptr), 2);
  EXPECT_EQ(form->numberOfRowsInSection(nullptr, 0), 1);
  EXPECT_EQ(form->numberOfRowsInSection(nullptr, 1), 3);
  EXPECT_EQ(form->heightForRowAtIndexPath(nullptr, {0, 0}), 30);
  EXPECT_EQ(form->heightForRowAtIndexPath(nullptr, {1, 2}), 44);
  // Make gave the table a height of 367, so 406 comes from the form itself.
  EXPECT_EQ(form->table()->frame(), QRectF(0, 0, 320, 406));
  EXPECT_TRUE(form->textFieldShouldBeginEditing(form->prePassWordField()));
  // Editing moves the table up by 44, the height of one password row, and leaves its size alone.
  EXPECT_EQ(form->table()->frame(), QRectF(0, -44, 320, 406));
  // Starts from -1, and the local below from 7, so a 0 can come neither from an untouched variable
  // nor from a failed read.
  QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", -1, "default");
  form->backBtnClicked();
  int login = 7;
  QX_Setting_Vars_Proxy::GetVariableValue("WtLogin", login, "default");
  EXPECT_EQ(login, 0);
  // Other UI calls are filtered out, and section keeps the first two words, the call and the page
  // id, so the arguments after them are not compared.
  EXPECT_EQ(ui.calls.filter(QRegularExpression("^GoToPageWithId")).join(";").section(' ', 0, 1),
            "GoToPageWithId 2602");
}

}  // namespace
