// The trading login page over a real app frame: its row tables by mode, the 1818 page data decoded from
// the encoder's bytes (branches, types, default account, credit flag, saved rows), the login cases with
// the blocks they send or the alerts that stop them, the saved accounts, the mobile-number binding with
// its number pad's DONE key, the keyboard's shrink, the tall screen, and the nib's setting button,
// notice and configuration button.
#include "trade/session/wt_login_gj.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include <optional>
#include <vector>

#include "app/device_test_support.h"
#include "app/frame_test_support.h"
#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "pages/account/check_box.h"
#include "platform/notification_center.h"
#include "platform/plist.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window_layers.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/qt_loop.h"
#include "support/scoped_user_defaults.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/touch.h"
#include "trade/kit/trade_request.h"
#include "trade/session/trade_login_packet.h"
#include "ui/frame_work.h"
#include "ui/page_view.h"
#include "wire_encode/page_answers.h"

namespace {

std::vector<QByteArray> Fields(const QByteArray& block) {
  std::vector<QByteArray> out;
  for (int offset = 2; offset + 3 <= block.size();) {
    const int length =
        static_cast<unsigned char>(block[offset + 1]) | (static_cast<unsigned char>(block[offset + 2]) << 8);
    out.push_back(block.mid(offset + 3, length));
    offset += 3 + length;
  }
  return out;
}

class WtLoginGjTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZViewAnimation::setAnimationsEnabled(false);
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      sent.push_back(r);
      return 1;
    });
    setAccount(u"13812345678");
    g_strPlatformDocumentsPath = m_platformDocuments.path();
  }
  void TearDown() override {
    delete page;
    g_strPlatformDocumentsPath.clear();
    VZSetTradeRequestSink(nullptr);
    VZViewAnimation::setAnimationsEnabled(true);
  }
  void setAccount(const std::u16string& account) {
    CVZString16 a(reinterpret_cast<const unsigned short*>(account.data()), int(account.size()));
    VZGetIDConvertor()->SetUserAccount(a);
  }
  // A page 2602 with the login form in its table, built and shown as the nib's would be.
  WtLoginGj* Make() {
    page = new PageView;
    page->setTag(2602);
    auto* login = new WtLoginGj(page);
    login->setPageId(2602);
    login->setGeometry(0, 0, 320, 367);
    auto* table = new VZTableView(VZTableViewStyle::Grouped, login);
    table->setObjectName("groupedTable");
    table->setGeometry(0, 0, 320, 367);
    login->setGroupedTable(table);
    login->onFinishInflate();
    login->willAppear();
    login->didAppear();
    return login;
  }

  // The page data: branches (type word's low byte preselects), types, the default account, the flag.
  static void Answer(WtLoginGj* login, const std::u16string& account, const std::u16string& credit,
                     uint32_t branchRow = 0, uint32_t typeRow = 0) {
    const std::optional<std::string> bytes = VZEncodeCtrlPage({
        {36609, kVZCtrlTypeList | branchRow, 0, u"上海浦东营业部\n深圳福田营业部"},
        {36610, kVZCtrlTypeList | typeRow, 0, u"0资金账号\n1上海A股"},
        {36611, kVZCtrlTypeValue, 0, account},
        {36642, kVZCtrlTypeValue, 0, credit},
    });
    ASSERT_TRUE(bytes);
    CVZStuffCtrlStruct ctrl;
    ASSERT_EQ(CVZMobileDbFile::StuffCtrlPage(bytes->data(), int(bytes->size()), ctrl), 1);
    login->setData(&ctrl);
  }
  std::vector<TradeRequest> Logins() const {
    std::vector<TradeRequest> out;
    for (const TradeRequest& r : sent)
      if (!r.data.isEmpty()) out.push_back(r);
    return out;
  }

  vztest::ScopedUserDefaults m_defaults;
  vztest::TempDir m_platformDocuments;
  std::unique_ptr<CVZAppFrame> m_appFrame = vztest::MakeFrame(true);
  std::vector<TradeRequest> sent;
  PageView* page = nullptr;
};

TEST_F(WtLoginGjTest, RowTablesFollowTheSwitchesAndModes) {
  struct Case {
    const char16_t* strings;
    int modeType;
    int authType;
    int rows;
    std::vector<int> tags;
    std::vector<bool> secure;
  } cases[] = {
      {u"10012=0\r\n10014=0\r\n", 0, 0, 2, {10, 11}, {false, true}},
      {u"10012=1\r\n10014=0\r\n", 0, 0, 3, {10, 11, 13}, {false, true, true}},
      {u"10012=1\r\n10014=0\r\n10054=0\r\n", 0, 0, 3, {10, 11, 13}, {false, true, false}},
      {u"10012=0\r\n10014=1\r\n", 0, 0, 3, {10, 11, 12}, {false, true, true}},
      {u"10012=1\r\n10014=1\r\n", 0, 0, 4, {10, 11, 12, 13}, {false, true, true, true}},
      {u"10012=1\r\n10014=1\r\n10040=1\r\n", 2, 0, 3, {10, 11, 13}, {false, true, true}},
      {u"10014=1\r\n10053=1\r\n", 0, 0, 3, {10, 11, 12}, {false, true, true}},
      {u"10014=1\r\n10053=1\r\n", 0, 2, 3, {10, 11, 14}, {false, true, true}},
  };
  for (const Case& c : cases) {
    vztest::ScopedStringTable strings(c.strings);
    WtLoginGj* login = Make();
    login->setModeType(c.modeType);
    login->setAuthType(c.authType);
    SCOPED_TRACE(QString::fromStdU16String(c.strings).toStdString());
    ASSERT_EQ(login->sectionOneRowCount(), c.rows);
    for (int row = 0; row < c.rows; ++row) {
      EXPECT_EQ(login->inputRow(row).tag, c.tags[row]) << row;
      EXPECT_EQ(login->inputRow(row).secure, c.secure[row]) << row;
      EXPECT_EQ(login->inputRow(row).fieldWidth, row < 2 ? 189 : 199) << row;
    }
    delete page;
    page = nullptr;
  }
}

TEST_F(WtLoginGjTest, ThePageDataFillsThePickerAccountAndCreditFlag) {
  struct Case {
    std::u16string account;
    std::u16string credit;
    QString expected;
    int flag;
  } cases[] = {
      {u"880001", u"0", "880001", 0},  {u"null", u"0", "", 0},
      {u"\n880001", u"0", "", 0},      {u"first\n880009\nthird", u" 1\n", "880009", 1},
      {u"  880003", u"", "880003", 0},
  };
  for (const Case& c : cases) {
    WtLoginGj* login = Make();
    Answer(login, c.account, c.credit);
    EXPECT_EQ(login->account(), c.expected);
    EXPECT_EQ(login->creditFlag(), c.flag);
    EXPECT_EQ(login->yybInfo(), QString::fromUtf8("上海浦东营业部"));
    EXPECT_EQ(login->zjType(), QString::fromUtf8("帐户类型(资金账号)"));
    EXPECT_EQ(login->picker()->rowCount(0), 2);
    EXPECT_EQ(login->picker()->rowCount(1), 2);
    delete page;
    page = nullptr;
  }
}

// The page shown again (back from the lock service) asks for its data again; the branch and type the
// customer chose stay, whatever row the answer preselects. A first showing takes the answer's.
TEST_F(WtLoginGjTest, ThePageShownAgainKeepsTheChosenBranch) {
  WtLoginGj* login = Make();
  Answer(login, u"null", u"0", 1, 0);
  EXPECT_EQ(login->yybInfo(), QString::fromUtf8("深圳福田营业部"));
  login->picker()->setSelRowIdx(1, 1);
  login->picker()->reloadAllComponents();
  login->willDisappear();
  login->willAppear();
  login->didAppear();
  Answer(login, u"null", u"0", 0, 0);
  EXPECT_EQ(login->yybInfo(), QString::fromUtf8("深圳福田营业部"));
  EXPECT_EQ(login->zjType(), QString::fromUtf8("帐户类型(上海A股)"));
  // Further answers (a turn of the branch column) preselect as they say.
  Answer(login, u"null", u"0", 0, 0);
  EXPECT_EQ(login->yybInfo(), QString::fromUtf8("上海浦东营业部"));
}

TEST_F(WtLoginGjTest, LoginCasesSendTheRightBlockOrStop) {
  struct Case {
    const char16_t* strings;
    std::u16string credit;
    int modeType;
    QString account;
    QString password;
    int requestType;  // 0: nothing sent
    size_t fields;
    QByteArray tradeField;
    QByteArray dynField;
  } cases[] = {
      {u"", u"0", 0, "", "246810", 0, 0, "", ""},
      {u"", u"0", 0, "880001", "", 0, 0, "", ""},
      {u"", u"0", 0, "880001", "246810", 0x11188, 9, "246810", ""},
      {u"", u" 1\n", 0, "880001", "246810", 0x11192, 4, "246810", ""},
      {u"10040=1\r\n", u"0", 1, "880001", "123456", 0, 0, "", ""},
      {u"10040=1\r\n", u"0", 1, "880001", "1234569999", 0x11188, 9, "9999", "123456"},
      {u"", u"0", 0, QString::fromUtf8("帐号"), "246810", 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    vztest::ScopedStringTable strings(c.strings);
    WtLoginGj* login = Make();
    Answer(login, u"null", c.credit, 1);
    login->setModeType(c.modeType);
    login->setCellContent(c.account, kTagAccount);
    login->setCellContent(c.password, kTagTradePwd);
    sent.clear();
    login->submitWtLogin();
    const std::vector<TradeRequest> logins = Logins();
    SCOPED_TRACE(c.account.toStdString() + "/" + c.password.toStdString());
    if (!c.requestType) {
      EXPECT_TRUE(logins.empty());
    } else {
      ASSERT_EQ(logins.size(), 1u);
      EXPECT_EQ(logins[0].requestType, c.requestType);
      EXPECT_EQ(logins[0].pageId, 2602);
      const std::vector<QByteArray> f = Fields(logins[0].data);
      ASSERT_EQ(f.size(), c.fields);
      EXPECT_EQ(f[0], "1");  // the preselected branch row
      EXPECT_EQ(f[2], "880001");
      EXPECT_EQ(f[3], c.tradeField);
      if (c.fields > 5) {
        EXPECT_EQ(f[5], c.dynField);
      }
    }
    delete page;
    page = nullptr;
  }
}

TEST_F(WtLoginGjTest, SavedAccountsComeBackOnAPickAndNeverHoldAPassword) {
  WtLoginGj* login = Make();
  Answer(login, u"null", u"0", 1, 1);
  // No type saved for the branch: column 1 starts at row 0; the customer turns it to row 1.
  EXPECT_EQ(login->picker()->getSelRowIdx(1), 0);
  login->picker()->setSelRowIdx(1, 1);
  login->passCheckBox()->checkBoxClick();
  login->setCellContent("880001", kTagAccount);
  login->setCellContent("246810", kTagTradePwd);
  login->submitWtLogin();
  login->willDisappear();
  const QVariantMap accounts = VZReadPlistFile(VZWtSavedFile(kWtAccountFile)).toMap();
  const QVariantMap types = VZReadPlistFile(VZWtSavedFile(kWtBranchTypeFile)).toMap();
  EXPECT_EQ(accounts, (QVariantMap{{QString::fromUtf8("深圳福田营业部1"), "880001"}}));
  ASSERT_EQ(types.keys(), QStringList{QString::fromUtf8("深圳福田营业部")});
  EXPECT_EQ(types.first().toString().toStdString(), "1");
  // Shown again: the passwords are blank, and the page data's branch brings its saved type and account.
  login->willAppear();
  login->didAppear();
  EXPECT_TRUE(login->tradePwd().isEmpty());
  Answer(login, u"null", u"0", 1, 0);
  EXPECT_EQ(login->picker()->getSelRowIdx(1), 1);
  EXPECT_EQ(login->account(), "880001");
  // A branch without a saved account empties the field.
  Answer(login, u"880777", u"0", 0, 0);
  EXPECT_TRUE(login->account().isEmpty());
}

TEST_F(WtLoginGjTest, TheBindingAsksTheHostOnceAndTakesItsReplies) {
  setAccount(u"");
  WtLoginGj* login = Make();
  // Not registered: the app's own login comes first and nothing is sent.
  sent.clear();
  login->setCellContent("880001", kTagAccount);
  login->setCellContent("246810", kTagTradePwd);
  login->submitWtLogin();
  EXPECT_TRUE(sent.empty());
  login->startBinding();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].pageId, 1002);
  EXPECT_EQ(sent[0].requestType, 0);
  EXPECT_TRUE(sent[0].text.endsWith(
      "\r\nid=2016\r\nhost=auth\r\nurl=verify?reqtype=query_account&notcheck=1&account="))
      << sent[0].text.toStdString();
  // No number on record for a registered user: the binding alert comes up; a malformed number is refused, a
  // good one sent sealed.
  setAccount(u"mx_bob");
  login->parseHostReply("<?xml version=\"1.0\"?><query_account><item ckmobile=\"\"/></query_account>");
  ASSERT_NE(login->bindMobile()->alert(), nullptr);
  for (const char* bad : {"", "1381234567", "23812345678", "1381234567a"}) {
    EXPECT_FALSE(login->CheckMobileNumber(bad)) << bad;
  }
  EXPECT_TRUE(login->CheckMobileNumber("13812345678"));
  sent.clear();
  login->bindMobile()->field()->setText("13812345678");
  login->didSumbitBind();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].sealed);
  EXPECT_NE(sent[0].text.indexOf("reqtype=pa_modify_active_info&account=mx_bob&passwd="), -1)
      << sent[0].text.toStdString();
  EXPECT_TRUE(sent[0].text.endsWith("&mode=2&mobile=13812345678&source=001007&ismobile=1&type=1"));
  // "ret" 3 offers a second confirmation; its OK resends with secflag.
  sent.clear();
  login->parseHostReply("<pa_modify_active_info><ret code=\"3\" msg=\"again?\"/></pa_modify_active_info>");
  login->clickedButtonAtIndex(nullptr, 1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].text.endsWith("&type=1&secflag=1"));
  login->clickedButtonAtIndex(nullptr, 0);
  EXPECT_EQ(sent.size(), 1u);
  // A number on record: the page data is asked again and the record store keeps it.
  sent.clear();
  login->parseHostReply("<query_account><item ckmobile=\"13800000000\"/></query_account>");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].text.indexOf("id=1818"), -1);
}

// The app's keyboard covers the form's lower part while a row is edited: the form gives it 200 points
// then and takes them back after, so that two uses in a row leave it as tall as before.
TEST_F(WtLoginGjTest, EditingARowShrinksTheFormOnceAndGrowsItBack) {
  WtLoginGj* login = Make();
  VZTableView* table = login->groupedTable();
  const double height = VZFrame(table).height();
  auto* cell = qobject_cast<TableCellWt*>(table->cellForRowAtIndexPath({1, 1}));
  ASSERT_NE(cell, nullptr);
  VZTextField* field = cell->inputText();
  for (int use = 0; use < 2; ++use) {
    SCOPED_TRACE(use);
    // Through the row, as the field's editing reports it, and a second field's start.
    cell->textFieldDidBeginEditing(field);
    EXPECT_TRUE(login->isKeyBoardShown());
    EXPECT_EQ(VZFrame(table).height(), height - kWtKeyboardShrink);
    EXPECT_EQ(field->keyboardType(), VZKeyboardTypeNumbersAndPunctuation);
    EXPECT_TRUE(field->showsSoftKeyboard());
    login->textFieldDidBeginEditing(field);
    EXPECT_EQ(VZFrame(table).height(), height - kWtKeyboardShrink) << "once";
    cell->textFieldDidEndEditing(field);
    EXPECT_FALSE(login->isKeyBoardShown());
    EXPECT_EQ(VZFrame(table).height(), height);
    login->textFieldDidEndEditing(field);
    EXPECT_EQ(VZFrame(table).height(), height);
  }
  // Left while a field edits (a login from the last field): the page comes back whole.
  cell->textFieldDidBeginEditing(field);
  login->willDisappear();
  EXPECT_FALSE(login->isKeyBoardShown());
  EXPECT_EQ(VZFrame(table).height(), height);
  // Without a number on record the field takes no keyboard, and the form keeps its height.
  setAccount(u"");
  cell->textFieldDidBeginEditing(field);
  EXPECT_FALSE(login->isKeyBoardShown());
  EXPECT_EQ(VZFrame(table).height(), height);
}

// What is typed into each row comes back in its own row, with its own secure entry, after the form's
// table hands its cells out again on a reload.
TEST_F(WtLoginGjTest, RowsReloadedShowWhatWasTypedIntoThem) {
  vztest::ScopedStringTable strings(u"10012=1\r\n10014=1\r\n");
  WtLoginGj* login = Make();
  VZTableView* table = login->groupedTable();
  auto cellAt = [table](int row) {
    return qobject_cast<TableCellWt*>(table->cellForRowAtIndexPath({1, row}));
  };
  // The rows on screen: the account, the trading password and the one under it.
  const int rows = 3;
  QStringList typed;
  for (int row = 0; row < rows; ++row) {
    ASSERT_NE(cellAt(row), nullptr) << row;
    typed << (row == 0 ? QStringLiteral("12345678") : QString::number(900 + row));
    QTest::keyClicks(cellAt(row)->inputText(), typed.last());
  }
  for (int pass = 0; pass < 2; ++pass) {
    table->reloadData();
    for (int row = 0; row < rows; ++row) {
      SCOPED_TRACE(row);
      TableCellWt* cell = cellAt(row);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->inputText()->text(), typed[row]);
      EXPECT_EQ(cell->inputText()->isSecureTextEntry(), login->inputRow(row).secure);
    }
  }
}

TEST_F(WtLoginGjTest, ATallScreenGivesTheTable88MorePoints) {
  for (double screen : {480.0, 568.0}) {
    VZMainScreen::setBounds(QRectF(0, 0, 320, screen));
    WtLoginGj* login = Make();
    EXPECT_EQ(VZFrame(login->groupedTable()).height(), screen == 568 ? 367 + 88 : 367) << screen;
    EXPECT_EQ(VZFrame(login).height(), screen == 568 ? 367 + 88 : 367) << screen;
    delete page;
    page = nullptr;
  }
  VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
}

TEST_F(WtLoginGjTest, TheNibsSettingButtonNoticeAndConfigButton) {
  CVZRecordingUiServices ui;
  IVZUiServices* old = VZSetUiServices(&ui);
  g_strPackagePath = vztest::BundleDir();
  VZRegisterFrameworkNibClasses();
  VZRegisterTradeSessionNibClasses();
  VZView* made = QXUIFrameWork::createPageFromXibFile("TradeLoginPage");
  ASSERT_NE(made, nullptr);
  VZRef<VZView> nibPage(made);
  made->release();
  auto* login = nibPage->findChild<WtLoginGj*>();
  ASSERT_NE(login, nullptr);
  login->onFinishInflate();
  login->willAppear();
  // The notice lies in the table, which scrolls because of it.
  ASSERT_NE(login->textTipView(), nullptr);
  EXPECT_EQ(login->textTipView()->parentWidget(), login->groupedTable());
  EXPECT_TRUE(login->textTipView()->isReadOnly());
  EXPECT_TRUE(login->groupedTable()->scrollEnabled());
  // The bar's setting button is off while the page shows; its tap opens the trading settings.
  ASSERT_NE(login->wtSetting(), nullptr);
  EXPECT_FALSE(login->wtSetting()->isEnabled());
  ui.calls.clear();
  emit login->wtSetting()->triggered();
  EXPECT_EQ(ui.calls, QStringList{"GoToPageWithId 2608 {}"});
  // The configuration button opens the broker settings.
  auto* config = nibPage->findChild<VZButton*>("pressConfig");
  ASSERT_NE(config, nullptr);
  ui.calls.clear();
  emit config->clicked();
  EXPECT_TRUE(ui.calls.contains("GoToPageWithId 2015 {}")) << ui.calls.join("; ").toStdString();
  // Without a notice the form does not scroll.
  WtLoginGj* plain = Make();
  EXPECT_EQ(plain->textTipView(), nullptr);
  EXPECT_FALSE(plain->groupedTable()->scrollEnabled());
  VZSetUiServices(old);
}

TEST_F(WtLoginGjTest, TheBindingNumberPadGetsTheDoneKeyWhileItsFieldEdits) {
  g_strPackagePath = vztest::BundleDir();
  QWidget window;
  VZWindowLayers layers{&window};
  window.resize(320, 480);
  setAccount(u"mx_bob");
  WtLoginGj* login = Make();
  // The page goes back to the fixture before the window does.
  struct Unparent {
    PageView*& held;
    ~Unparent() {
      if (held) held->setParent(nullptr);
    }
  } unparent{page};
  page->setParent(layers.layer(VZWindowLevel::Content));
  page->show();
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  login->bindMobile()->ShowUiAlert(login);
  UIAlertViewPlus* alert = login->bindMobile();
  ASSERT_NE(alert->field(), nullptr);
  alert->field()->setFocus();
  ASSERT_TRUE(vztest::RunLoopUntil([&] { return alert->doneKey() != nullptr; }, 3000))
      << "no DONE on the pad";
  EXPECT_EQ(VZSoftKeyboard::shared().view()->layout(), VZSoftKeyboardLayout::NumberPad);
  EXPECT_EQ(alert->doneKey()->parentWidget(), VZSoftKeyboard::shared().view());
  EXPECT_EQ(VZFrame(alert->doneKey()), QRectF(0, 163, 105, 53));
  EXPECT_FALSE(alert->doneKey()->backgroundImage(VZControlState::Normal).isNull()) << "DoneUp.png";
  EXPECT_FALSE(alert->doneKey()->backgroundImage(VZControlState::Highlighted).isNull()) << "DoneDown.png";
  EXPECT_EQ(alert->doneKey()->title(VZControlState::Normal), "DONE");
  // DONE submits the typed number: the binding goes out sealed, and the key goes with the editing.
  QTest::keyClicks(alert->field(), "13812345678");
  sent.clear();
  QPointer<VZButton> done = alert->doneKey();
  vztest::Finger(done).Tap(QPointF(50, 25));
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].sealed);
  EXPECT_TRUE(sent[0].text.contains("&mobile=13812345678&")) << sent[0].text.toStdString();
  EXPECT_EQ(alert->doneKey(), nullptr);
}

}  // namespace
