// The post-login handler over the account service's GB18030 XML answers: which answers stay quiet, which
// show the server's message, the declaration rewrite, and the one binding request a confirmation sends.
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "app/app_frame.h"
#include "app/login_later.h"
#include "app/public_proxy.h"
#include "comm/comm_manager.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "frame_test_support.h"
#include "kit/text_codec.h"
#include "kit/vz_string.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"

namespace {

// The answer as the server sends it: GB18030 bytes.
std::string Gb(const QString& xml) {
  std::string out;
  VZString16ToGB18030(reinterpret_cast<const unsigned short*>(xml.utf16()), static_cast<int>(xml.size()),
                      out);
  return out;
}

class LoginLaterTest : public testing::Test {
 protected:
  void SetUp() override {
    ui().Reset();
    m_frame = vztest::MakeFrame(true);
    ASSERT_NE(nullptr, VZGetIDConvertor());
    VZGetIDConvertor()->SetUserAccount(CVZString16(VZU16(u"user01"), 6));
  }
  void TearDown() override {
    m_frame.reset();
    ui().Reset();
  }
  static CVZRecordingUiServices& ui() { return *VZGetRecordingUiServices(); }
  void Answer(const QString& xml) {
    const std::string bytes = Gb(xml);
    m_handler.ShowAccountInfoDlg(bytes.data(), static_cast<int>(bytes.size()));
  }
  // Names the account in the prompt-test record of mobile numbers.
  static void RecordMobileCheck(const char16_t* account) {
    CVZString16 name;
    name.Append("check_Mobile");
    const std::u16string text(account);
    QX_Middle_Public_Proxy::SetRecordset(name, reinterpret_cast<char*>(const_cast<char16_t*>(text.data())),
                                         static_cast<int>(text.size() * 2));
  }

  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  LoginLater m_handler;
};

struct AnswerCase {
  const char* name;
  bool accountChecked;  // the prompt-test record names the current account
  QString xml;
  QStringList calls;
};

class LoginLaterAnswerTest : public LoginLaterTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(LoginLaterAnswerTest, ShowsWhatTheAnswerCallsFor) {
  const AnswerCase& c = GetParam();
  if (c.accountChecked) RecordMobileCheck(u"user01");
  Answer(c.xml);
  EXPECT_EQ(c.calls, ui().calls);
  EXPECT_FALSE(m_handler._first);
  EXPECT_TRUE(m_handler._headTag.isNull());
}

const QString kDecl = QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>");

INSTANTIATE_TEST_SUITE_P(
    Answers, LoginLaterAnswerTest,
    testing::Values(
        AnswerCase{"QueryWithoutMobileAndSuccessIsQuiet",
                   false,
                   kDecl + "<query_account><ret code=\"0\" msg=\"ok\"/></query_account>",
                   {}},
        AnswerCase{
            "QueryWithoutMobileAndErrorIsQuietWhilePromptTestSaysYes",
            false,
            kDecl + "<query_account><item ckemail=\"a@b\"/><ret code=\"1\" msg=\"err\"/></query_account>",
            {}},
        AnswerCase{
            "QueryWithMobileShowsTheServersMessage",
            false,
            kDecl +
                "<query_account><item ckmobile=\"138\"/><ret code=\"5\" msg=\"账号异常\"/></query_account>",
            {"ShowAlert 提示 账号异常 确定"}},
        AnswerCase{"CheckedAccountIsNotQuiet",
                   true,
                   kDecl + "<query_account><ret code=\"1\" msg=\"err\"/></query_account>",
                   {"ShowAlert 提示 err 确定"}},
        AnswerCase{"NoRetElementShowsAnEmptyMessage",
                   false,
                   kDecl + "<other_kind><item/></other_kind>",
                   {"ShowAlert 提示  确定"}},
        AnswerCase{
            "BindingDoneShowsTheMessage",
            false,
            kDecl + "<pa_modify_active_info><ret code=\"0\" msg=\"绑定成功\"/></pa_modify_active_info>",
            {"ShowAlert 提示 绑定成功 确定"}},
        AnswerCase{"BindingAsksForConfirmation",
                   false,
                   kDecl + "<pa_modify_active_info><ret code=\"3\" msg=\"已绑定\"/></pa_modify_active_info>",
                   {"ShowAlert 提示 已绑定 关闭|确定"}},
        AnswerCase{"ErrorWithEmptyMessageShowsNothing",
                   false,
                   kDecl + "<pa_modify_active_info><ret code=\"7\" msg=\"\"/></pa_modify_active_info>",
                   {}},
        // Any spelling of the declaration is read as the GB18030 text it is; the content stays as sent.
        AnswerCase{"CapitalGbkDeclarationIsReadAsGbk",
                   false,
                   "<?xml version=\"1.0\" encoding=\"GBK\"?><query_account><item ckmobile=\"1\"/>"
                   "<ret code=\"2\" msg=\"gbk 与 GB2312 不同\"/></query_account>",
                   {"ShowAlert 提示 gbk 与 GB2312 不同 确定"}}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST_F(LoginLaterTest, SingleLineFeedIsIgnoredWithoutClearingTheFields) {
  m_handler._code = QStringLiteral("kept");
  const char lf = '\n';
  m_handler.ShowAccountInfoDlg(&lf, 1);
  m_handler.ShowAccountInfoDlg(nullptr, 5);
  EXPECT_EQ(QStringLiteral("kept"), m_handler._code);
  EXPECT_TRUE(ui().calls.isEmpty());
}

TEST_F(LoginLaterTest, MalformedAnswerShowsTheParseErrorAndTheNextAnswerIsReadAfresh) {
  Answer(kDecl + "<query_account><item ckmobile=\"138\"/><ret code=\"5\"");
  EXPECT_EQ(QStringList({"ShowAlert 提示 数据解析异常 确认"}), ui().calls);
  EXPECT_EQ(QStringLiteral("138"), m_handler._ckMobile);
  ui().Reset();
  Answer(kDecl + "<pa_modify_active_info><ret code=\"0\" msg=\"done\"/></pa_modify_active_info>");
  EXPECT_EQ(QStringList({"ShowAlert 提示 done 确定"}), ui().calls);
}

TEST_F(LoginLaterTest, UndecodableBytesAreDroppedSilently) {
  const std::string bytes("\x81\x30\xFF\xFF<query_account/>", 20);
  m_handler.ShowAccountInfoDlg(bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_TRUE(ui().calls.isEmpty());
}

TEST_F(LoginLaterTest, ConfirmationSendsExactlyOneRequestOnlyForTheConfirmButton) {
  CVZCommunicationManager* comm = m_frame->GetCommuniManager();
  ASSERT_NE(nullptr, comm);
  ui().SetPublicValue(QStringLiteral("accountValue"), QStringLiteral("13800000000"));
  const QString confirm =
      kDecl + "<pa_modify_active_info><ret code=\"3\" msg=\"m\"/></pa_modify_active_info>";
  const int before = comm->GetRequestCount();

  Answer(confirm);
  ASSERT_EQ(1, ui().PressAlertButton(0));  // "关闭"
  EXPECT_EQ(before, comm->GetRequestCount());

  Answer(confirm);
  ASSERT_EQ(1, ui().PressAlertButton(1));  // "确定"
  ASSERT_EQ(before + 1, comm->GetRequestCount());
  EXPECT_EQ(1003u, comm->GetRequestAt(comm->GetRequestCount() - 1)->m_nPageId);

  // Without a number to bind nothing is sent.
  ui().RemovePublicValue(QStringLiteral("accountValue"));
  Answer(confirm);
  ui().PressAlertButton(1);
  EXPECT_EQ(before + 1, comm->GetRequestCount());
}

TEST_F(LoginLaterTest, BoundAlertClosesThePopUpDialogs) {
  Answer(kDecl + "<pa_modify_active_info><ret code=\"0\" msg=\"ok\"/></pa_modify_active_info>");
  ui().PressAlertButton(0);
  EXPECT_EQ(QStringList({"ShowAlert 提示 ok 确定", "CloseDlgs"}), ui().calls);
}

TEST(XmlDeclarationTest, OnlyTheDeclaredEncodingIsRewritten) {
  EXPECT_EQ(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><a m=\"gbk GB2312\"/>"),
            VZRewriteXmlDeclarationToUtf8(
                QStringLiteral("<?xml version=\"1.0\" encoding=\"gbk\"?><a m=\"gbk GB2312\"/>")));
  EXPECT_EQ(QStringLiteral("<?xml version='1.0' encoding='utf-8'?><a/>"),
            VZRewriteXmlDeclarationToUtf8(QStringLiteral("<?xml version='1.0' encoding='GBK'?><a/>")));
  EXPECT_EQ(QStringLiteral("<a encoding=\"gbk\"/>"),
            VZRewriteXmlDeclarationToUtf8(QStringLiteral("<a encoding=\"gbk\"/>")));
}

}  // namespace
