// The helpers of many pages: the input checks with their edge cases, filling the user into a command
// text, the plist key/value store in the documents folder (round trip, nested keys, refused names),
// splitting key/value lists, and which addresses may be handed to the system.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "platform/plist.h"
#include "support/qt_gui_app.h"
#include "ui/tooles.h"
#include "ui_test_support.h"

namespace {

struct CheckCase {
  const char* text;
  bool expected;
};

class EmailTest : public ::testing::TestWithParam<CheckCase> {};
TEST_P(EmailTest, MatchesTheWholeText) {
  EXPECT_EQ(tooles::isEmailValid(QString::fromUtf8(GetParam().text)), GetParam().expected) << GetParam().text;
}
INSTANTIATE_TEST_SUITE_P(Cases, EmailTest,
                         ::testing::Values(CheckCase{"a.b_c%d+e-f@mail.example.cn", true},
                                           CheckCase{"user@host.info", true},
                                           CheckCase{"user@host.museum", false},
                                           CheckCase{"user@host.c", false},
                                           CheckCase{"user@@host.com", false},
                                           CheckCase{"x user@host.com", false}, CheckCase{"", false}));

class PhoneTest : public ::testing::TestWithParam<CheckCase> {};
TEST_P(PhoneTest, ElevenDigitsBeginningWithOne) {
  EXPECT_EQ(tooles::isPhoneNumberValid(GetParam().text), GetParam().expected) << GetParam().text;
}
INSTANTIATE_TEST_SUITE_P(Cases, PhoneTest,
                         ::testing::Values(CheckCase{"13912345678", true}, CheckCase{"1391234567", false},
                                           CheckCase{"23912345678", false}, CheckCase{"139123456789", false},
                                           CheckCase{"1391234567a", false}, CheckCase{"", false}));

class EasyPasswordTest : public ::testing::TestWithParam<CheckCase> {};
TEST_P(EasyPasswordTest, OneRepeatedCharacterOrAShortRun) {
  EXPECT_EQ(tooles::isPassWordEasy(GetParam().text), GetParam().expected) << GetParam().text;
}
INSTANTIATE_TEST_SUITE_P(Cases, EasyPasswordTest,
                         ::testing::Values(CheckCase{"aaaa", true}, CheckCase{"123456", true},
                                           CheckCase{"12", true}, CheckCase{"7", true},
                                           CheckCase{"1234567", false}, CheckCase{"", false},
                                           CheckCase{"abab", false}, CheckCase{"654321", false}));

struct UserNameCase {
  const char* text;
  int expected;
};
class UserNameTest : public ::testing::TestWithParam<UserNameCase> {};
TEST_P(UserNameTest, LengthThenMobileThenCharacters) {
  EXPECT_EQ(tooles::isUserNameValid(QString::fromUtf8(GetParam().text)), GetParam().expected)
      << GetParam().text;
}
INSTANTIATE_TEST_SUITE_P(
    Cases, UserNameTest,
    ::testing::Values(UserNameCase{"abcdefghijklm", kUserNameBadLength},
                      UserNameCase{"a", kUserNameBadLength}, UserNameCase{"ab", kUserNamePlain},
                      UserNameCase{"abcdefghijkl", kUserNamePlain},
                      UserNameCase{"13912345678", kUserNameMobile}, UserNameCase{"user_01", kUserNamePlain},
                      UserNameCase{"张三-zs", kUserNamePlain}, UserNameCase{"two words", kUserNameOther},
                      UserNameCase{"23912345678", kUserNamePlain}, UserNameCase{"a@b", kUserNameOther}));

TEST(DictionarySplitTest, KeyBeforeTheFirstSeparatorValueAfterItPiecesWithoutOneSkipped) {
  const QVariantMap map = tooles::dictionaryWithSeparator("a=1^b=2=3^c^a=4^=5", "=", "^");
  EXPECT_EQ(map, (QVariantMap{{"a", "4"}, {"b", "2=3"}, {"", "5"}}));
  EXPECT_EQ(tooles::dictionaryWithSeparator("a=1^b=2=3^c", "=", "^"),
            (QVariantMap{{"a", "1"}, {"b", "2=3"}}));
  EXPECT_TRUE(tooles::dictionaryWithSeparator("", "=", "^").isEmpty());
}

TEST(OpenUrlTest, OnlyWebPhoneAndMailAddressesReachTheSystem) {
  QStringList opened;
  tooles::SetUrlOpener([&](const QUrl& url) {
    opened << url.toString();
    return true;
  });
  EXPECT_TRUE(tooles::OpenUrl("http://www.example.cn/a?b=1"));
  EXPECT_TRUE(tooles::OpenUrl("HTTPS://www.example.cn"));
  EXPECT_TRUE(tooles::OpenUrl("tel:95555"));
  EXPECT_TRUE(tooles::OpenUrl("mailto:service@example.cn"));
  EXPECT_FALSE(tooles::OpenUrl("file:///etc/passwd"));
  EXPECT_FALSE(tooles::OpenUrl("javascript:alert(1)"));
  EXPECT_FALSE(tooles::OpenUrl("/usr/bin/xterm"));
  EXPECT_FALSE(tooles::OpenUrl(""));
  EXPECT_EQ(opened.size(), 4);
  tooles::SetUrlOpener(nullptr);
}

class PlistStoreTest : public ::testing::Test {
 protected:
  QString Documents() const { return QString::fromStdString(VZPlatformDocumentsFolder()); }
  vztest::ScopedAppFolders m_folders;
};

TEST_F(PlistStoreTest, WritesAndReadsBackKeysOfOneFile) {
  EXPECT_TRUE(tooles::writePlistFile("warmtip", "lastDate", "20261215"));
  EXPECT_TRUE(tooles::writePlistFile("warmtip", "count", 3));
  EXPECT_TRUE(tooles::writePlistFile("warmtip", "lastDate", "20261216"));
  EXPECT_TRUE(QFile::exists(Documents() + "/warmtip.plist"));
  EXPECT_EQ(tooles::readFromPlistFile("warmtip", "lastDate"), QVariant("20261216"));
  EXPECT_EQ(tooles::readFromPlistFile("warmtip", "count").toInt(), 3);
  EXPECT_FALSE(tooles::readFromPlistFile("warmtip", "missing").isValid());
  EXPECT_FALSE(tooles::readFromPlistFile("nofile", "lastDate").isValid());
  // The store sits in the platform's documents folder, not in the app's own folder inside it.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(g_strDocumentPath) + "/warmtip.plist"));
}

TEST_F(PlistStoreTest, DottedKeysWalkNestedDictionariesAndGiveTheirText) {
  ASSERT_EQ(
      VZWritePlistFile(Documents() + "/user.plist",
                       QVariantMap{{"account", QVariantMap{{"level", 2}, {"name", "zs"}}}, {"flat", "x"}}),
      1);
  EXPECT_EQ(tooles::readFromPlistFile("user", "account.level"), QVariant("2"));
  EXPECT_EQ(tooles::readFromPlistFile("user", "account.name"), QVariant("zs"));
  EXPECT_FALSE(tooles::readFromPlistFile("user", "account.missing").isValid());
  EXPECT_FALSE(tooles::readFromPlistFile("user", "flat.deeper").isValid());
  EXPECT_TRUE(tooles::writePlistFile("user", "account.city", "sz"));
  EXPECT_EQ(tooles::readFromPlistFile("user", "account.city"), QVariant("sz"));
  EXPECT_EQ(tooles::readFromPlistFile("user", "account.name"), QVariant("zs"));
}

TEST_F(PlistStoreTest, AnUnreadableFileCountsAsEmptyAndIsReplaced) {
  vztest::WriteWholeFile((Documents() + "/broken.plist").toStdString(), "not a plist");
  EXPECT_FALSE(tooles::readFromPlistFile("broken", "k").isValid());
  EXPECT_TRUE(tooles::writePlistFile("broken", "k", "v"));
  EXPECT_EQ(tooles::readFromPlistFile("broken", "k"), QVariant("v"));
}

class PlistNameTest : public PlistStoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PlistNameTest, NamesThatCouldLeaveTheDocumentsFolderAreRefused) {
  const QString name = QString::fromUtf8(GetParam());
  EXPECT_FALSE(tooles::writePlistFile(name, "k", "v"));
  EXPECT_FALSE(tooles::readFromPlistFile(name, "k").isValid());
  // Nothing was written anywhere next to or above the documents folder.
  QDir parent(Documents());
  parent.cdUp();
  EXPECT_TRUE(QDir(Documents()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
  EXPECT_FALSE(QFile::exists(parent.filePath("escape.plist")));
}

INSTANTIATE_TEST_SUITE_P(Names, PlistNameTest,
                         ::testing::Values("", "../escape", "..", "sub/escape", "/tmp/escape", "a\\b",
                                           "x..y"));

TEST_F(PlistStoreTest, NullKeysAndValuesAreRefused) {
  EXPECT_FALSE(tooles::writePlistFile("store", "", "v"));
  EXPECT_FALSE(tooles::writePlistFile("store", "k", QVariant()));
  EXPECT_FALSE(QFile::exists(Documents() + "/store.plist"));
}

class CheckSendCmdTest : public ::testing::Test {
 protected:
  void SetUser(const char* account, const char* id) {
    CVZString16 text;
    CopyNSStringToVZString(QString::fromUtf8(account), text);
    VZGetIDConvertor()->SetUserAccount(text);
    CVZString16 idText;
    CopyNSStringToVZString(QString::fromUtf8(id), idText);
    VZGetIDConvertor()->SetUserId(idText);
  }
  uitest::ScopedUiEnvironment m_env;
};

TEST_F(CheckSendCmdTest, NoRegisteredUserGivesNull) {
  ASSERT_NE(VZGetIDConvertor(), nullptr);
  EXPECT_TRUE(tooles::checkSendCmd("cmd=$$[userid]").isNull());
  SetUser("mt_12345", "77");
  EXPECT_TRUE(tooles::checkSendCmd("cmd=$$[userid]").isNull());
  EXPECT_TRUE(tooles::checkSendCmd(QString()).isNull());
}

TEST_F(CheckSendCmdTest, FillsTheIdAndTheStandInForTheAccountWhereNoTextMessageCanGo) {
  SetUser("13912345678", "77");
  EXPECT_EQ(tooles::checkSendCmd("u=$$[username]&id=$$[userid]&again=$$[userid]"),
            QString::fromUtf8("u=用户名&id=77&again=77"));
  EXPECT_EQ(tooles::checkSendCmd("plain"), "plain");
}

}  // namespace
