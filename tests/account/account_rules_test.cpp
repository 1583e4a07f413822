// The account pages' rules: the request texts byte for byte, the verdict of an answer in the encodings the
// account service uses, the registration form's check order, the bridge's origins, buffers and kept name,
// the answer script, and the update dates of the login files.
#include "pages/account/account_rules.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "kit/text_codec.h"
#include "pages/web/custom_web_view.h"

namespace {

QByteArray Gb(const QString& text) {
  std::string bytes;
  VZString16ToGB18030(reinterpret_cast<const unsigned short*>(text.utf16()), int(text.size()), bytes);
  return QByteArray::fromStdString(bytes);
}

TEST(AccountRequestTexts, LoginCodeAndRegistrationTextsAreExact) {
  EXPECT_EQ(
      VZLoginRequestText(17, "13800000001", "pw"),
      "[17]\r\nid=1001\r\nctrlcount=2\r\nctrlid_0=34338\r\nctrlvalue_0=13800000001\r\nctrlid_1=34339\r\n"
      "ctrlvalue_1=pw\r\nreqctrl=4304\r\n");
  EXPECT_EQ(VZSmsCodeRequestText(17, "13800000001"),
            "[17]\r\nid=739\r\nctrlcount=1\r\nctrlid_0=34338\r\nctrlvalue_0=13800000001\r\nreqctrl=4304\r\n");
  EXPECT_EQ(VZRegisterRequestText(9, "13800000002", "a1b2", "a1b2", "", "x@y.cn"),
            "[9]\r\nid=1007\r\nctrlcount=5\r\nctrlid_0=34340\r\nctrlvalue_0=13800000002\r\nctrlid_1=34341\r\n"
            "ctrlvalue_1=a1b2\r\nctrlid_2=34342\r\nctrlvalue_2=a1b2\r\nctrlid_3=34346\r\nctrlvalue_3=\r\n"
            "ctrlid_4=34345\r\nctrlvalue_4=x@y.cn\r\nreqctrl=4325\r\n");
}

// What a page's buffer becomes on the wire: its lines as they stand, a last line without its line end
// included; a value or buffer that would start a line of its own sends nothing.
TEST(AccountRequestTexts, PageBuffersAndTypedValuesGoAsTheyStandOrNotAtAll) {
  const struct {
    const char* what;
    QString text;
    const char* bytes;
  } rows[] = {
      {"a buffer of whole lines", VZWebRequestText(17, "1001", "ctrlcount=0\r\nreqctrl=4304\r\n"),
       "[17]\r\nid=1001\r\nctrlcount=0\r\nreqctrl=4304\r\n"},
      {"a buffer whose last line is open", VZWebRequestText(17, "739", "ctrlcount=0\r\nreqctrl=4304"),
       "[17]\r\nid=739\r\nctrlcount=0\r\nreqctrl=4304"},
      {"an empty buffer", VZWebRequestText(17, "1001", ""), "[17]\r\nid=1001\r\n"},
      {"a buffer with a lone line feed", VZWebRequestText(17, "1001", "ctrlcount=0\n[9]\r\n"), ""},
      {"a login name holding a line break", VZLoginRequestText(17, "138\r\nreqctrl=1", "pw"), ""},
      {"a mobile number holding a line feed", VZSmsCodeRequestText(17, "138\n"), ""},
      {"a registration e-mail holding a return", VZRegisterRequestText(9, "1", "a", "a", "", "x\r"), ""},
  };
  for (const auto& row : rows) EXPECT_EQ(row.text.toStdString(), std::string(row.bytes)) << row.what;
}

TEST(AccountRequestTexts, APageRequestWithWrittenLineBreaksIsTheNativeLoginsText) {
  const QString link =
      "file:///b/myCache/localLogin/client.html?action=request%5Eframeid=1001%5Epageid=2001%5Ebuffer="
      "ctrlcount%3D2%5Cr%5Cnctrlid_0%3D34338%5Cr%5Cnctrlvalue_0%3D13800000001%5Cr%5Cnctrlid_1%3D34339%5Cr%5Cn"
      "ctrlvalue_1%3Dpw%5Cr%5Cnreqctrl%3D4304%5Cr%5Cn";
  const VZWebParams params = CustomWebView::dictionaryWithSeparator(link, "=", "^");
  EXPECT_EQ(VZWebRequestText(17, params.value("frameid"), params.value("buffer")),
            VZLoginRequestText(17, "13800000001", "pw"));
  EXPECT_TRUE(VZIsForwardableBuffer(params.value("frameid"), params.value("pageid"), params.value("buffer")));
  EXPECT_EQ(VZInputNameOfBuffer(params.value("frameid"), params.value("buffer")), QString("13800000001"));
}

TEST(AccountBridge, OnlyALoginOrCodeRequestsNameIsKeptAndBuffersStayOneSection) {
  const QString code = "ctrlcount=1\r\nctrlid_0=34338\r\nctrlvalue_0=13900000000\r\nreqctrl=4304\r\n";
  EXPECT_EQ(VZInputNameOfBuffer("739", code), QString("13900000000"));
  // Another request's first value is no login name.
  EXPECT_EQ(VZInputNameOfBuffer("1007", "ctrlcount=1\r\nctrlid_0=34340\r\nctrlvalue_0=x\r\n"), std::nullopt);
  EXPECT_EQ(VZInputNameOfBuffer("1001", "ctrlcount=1\r\nctrlid_0=34339\r\nctrlvalue_0=secret\r\n"),
            std::nullopt);
  EXPECT_EQ(VZInputNameOfBuffer("1001", "ctrlcount=1\r\n"), std::nullopt);
  struct Case {
    const char* frame;
    const char* page;
    const char* buffer;
    bool ok;
  } cases[] = {
      {"1001", "2001", "ctrlcount=0\r\n", true},
      {"1001", "2001", "ctrlcount=0\r\n[frame]\r\nid=1\r\n", false},
      {"1001x", "2001", "ctrlcount=0\r\n", false},
      {"1001", "", "ctrlcount=0\r\n", false},
      {"1001", "-1", "ctrlcount=0\r\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(VZIsForwardableBuffer(c.frame, c.page, c.buffer), c.ok) << c.buffer;
}

TEST(AccountBridge, ServesMainFramePagesOfTheTwoFoldersAndTheLoginAddressOnly) {
  const QString bundle = "/app/bundle/myCache/localLogin";
  const QString cache = "/docs/myCache/localLogin";
  const QString web = "http://127.0.0.1:17080/account";
  struct Case {
    const char* page;
    bool mainFrame;
    bool ok;
  } cases[] = {
      {"file:///app/bundle/myCache/localLogin/m_login.html", true, true},
      {"file:///docs/myCache/localLogin/m_login.html", true, true},
      {"file:///docs/myCache/localLogin/m_login.html", false, false},
      {"file:///docs/myCache/localLogin/../other/x.html", true, false},
      {"file:///docs/myCache/localLoginX/m_login.html", true, false},
      {"http://127.0.0.1:17080/account/m_login.html", true, true},
      {"http://127.0.0.1:17080/accounts/m_login.html", true, false},
      {"http://127.0.0.1:17081/account/m_login.html", true, false},
      {"https://127.0.0.1:17080/account/m_login.html", true, false},
      {"http://evil.example/account/m_login.html", true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VZIsLoginBridgeOrigin(QUrl(c.page), c.mainFrame, bundle, cache, web), c.ok) << c.page;
}

TEST(AccountBridge, AnApostropheAndABackslashReachReceiveWhole) {
  const QString script = VZReceiveScript("<ret msg=\"it's a\\b\"/>");
  EXPECT_EQ(script, "receive('%3Cret%20msg%3D%22it%27s%20a%5Cb%22%2F%3E')");
  EXPECT_EQ(QUrl::fromPercentEncoding(script.mid(9, script.size() - 11).toLatin1()),
            "<ret msg=\"it's a\\b\"/>");
  EXPECT_EQ(VZTelNumberOfBridgeText("x tel:95555^id=7"), "95555");
  EXPECT_EQ(VZTelNumberOfBridgeText("tel:4008"), "4008");
}

TEST(AccountVerdicts, TheRetElementIsReadWhateverTheDeclaredEncoding) {
  struct Case {
    const char* what;
    QByteArray bytes;
    VZVerdict::Kind kind;
    bool hasRet;
    QString code;
    QString msg;
  } cases[] = {
      {"GB2312 declared, GB18030 bytes",
       Gb("<?xml version=\"1.0\" encoding=\"GB2312\"?><ret code=\"0\" msg=\"登录成功\"/>"), VZVerdict::Read,
       true, "0", "登录成功"},
      {"GBK declared", Gb("<?xml version=\"1.0\" encoding=\"GBK\"?><ret code=\"-1\" msg=\"密码错误\"/>"),
       VZVerdict::Read, true, "-1", "密码错误"},
      {"UTF-8, odd padding",
       QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><ret code=\"2\"/>") + QByteArray(1, 0),
       VZVerdict::Read, true, "2", QString()},
      {"no ret", Gb("<?xml version=\"1.0\" encoding=\"GB2312\"?><other/>"), VZVerdict::Read, false, QString(),
       QString()},
      {"not XML", QByteArray("login ok"), VZVerdict::ParseError, false, QString(), QString()},
      {"nothing", QByteArray(), VZVerdict::Dropped, false, QString(), QString()},
  };
  for (const Case& c : cases) {
    const VZVerdict v = VZReadVerdict(c.bytes);
    EXPECT_EQ(v.kind, c.kind) << c.what;
    EXPECT_EQ(v.hasRet, c.hasRet) << c.what;
    EXPECT_EQ(v.code, c.code) << c.what;
    EXPECT_EQ(v.msg, c.msg) << c.what;
  }
  // Only the declaration is rewritten: a "GBK" in the content stays.
  EXPECT_EQ(VZReadVerdictOfText("<?xml version=\"1.0\" encoding=\"GBK\"?><ret code=\"1\" msg=\"GBK\"/>").msg,
            "GBK");
}

TEST(AccountForm, TheChecksComeInTheirOrder) {
  struct Case {
    const char* name;
    const char* password;
    const char* confirm;
    const char* message;
  } cases[] = {
      {"", "a1b2c3", "a1b2c3", "请完成必填项"},
      {"13800000001", "", "x", "请完成必填项"},
      // Different and both simple: the difference first.
      {"13800000001", "111111", "123456", "密码不一致"},
      {"13800000001", "aaaaaa", "aaaaaa", "密码过于简单"},
      {"13800000001", "123456", "123456", "密码过于简单"},
      {"1380000000", "a1b2c3", "a1b2c3", "输入的手机号不合法"},
      {"23800000001", "a1b2c3", "a1b2c3", "输入的手机号不合法"},
      {"13800000001", "1234567", "1234567", nullptr},
  };
  for (const Case& c : cases) {
    const QString got = VZRegisterFormCheck(c.name, c.password, c.confirm);
    if (c.message) {
      EXPECT_EQ(got, QString::fromUtf8(c.message)) << c.name << " " << c.password;
    } else {
      EXPECT_TRUE(got.isNull()) << got.toStdString();
    }
  }
}

TEST(AccountLoginFiles, AFileIsDueWithoutADateOrAfterADay) {
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
  EXPECT_TRUE(VZLoginFileDue(std::nullopt, now));
  EXPECT_FALSE(VZLoginFileDue(now.addSecs(-86400), now));
  EXPECT_TRUE(VZLoginFileDue(now.addSecs(-86401), now));
  EXPECT_EQ(VZStoredLoginPage("<html><head><meta><meta></head></html>"),
            "<html><head><meta charset=\"UTF-8\"><meta charset=\"UTF-8\"></head></html>");
  EXPECT_EQ(VZStoredLoginPage("<meta charset=\"UTF-8\"><meta>"), "<meta charset=\"UTF-8\"><meta>");
}

}  // namespace
