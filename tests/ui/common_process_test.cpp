// The shared handling of a server's text answers: for each text id the setting variables written, the
// broker tips record, the page asked for and the tip shown, through the recording UI services.
#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <string>
#include <vector>

#include "app/public_proxy.h"
#include "comm/answer_structs.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "ui/common_process.h"
#include "ui_test_support.h"

namespace {

constexpr int kUntouched = 7;
const char* const kLoginVariables[] = {"WtLogin", "XinYongWtLogin", "weituo_autoconnect_info_valid",
                                       "lockauthstate"};

using Variables = std::map<std::string, int>;

struct TextCase {
  const char* name;
  int textId;
  unsigned long type;
  const char16_t* text;  // null for an answer without a text
  VZTextSource source;
  Variables written;  // the login variables that change, with their new values
  QStringList calls;  // what the UI services were asked, in order
  bool brokerTipsOpened;
};

const TextCase kCases[] = {
    {"TradingLoginLostShowsLoginPageThenTip",
     3000,
     16,
     u"请重新登录",
     VZTextSource::Trading,
     {},
     {"GoToPageWithId 2602 {}", "ShowTip  请重新登录 0"},
     false},
    {"LoginVariablesClearedWithoutTipForEmptyText",
     3002,
     16,
     u"",
     VZTextSource::Trading,
     {{"WtLogin", 0}, {"XinYongWtLogin", 0}, {"weituo_autoconnect_info_valid", 0}},
     {"GoToPageWithId 2602 {}"},
     false},
    {"SilentIdClearsTheSearchText",
     2003,
     32,
     u"x",
     VZTextSource::Quote,
     {},
     {R"(GoToPageWithId 2602 {"ClearSearchText":"YES"})"},
     false},
    {"BrokerTipsStoredAndOpened", 3046, 32, u"券商提示", VZTextSource::Trading, {}, {}, true},
    {"MarginLoginSetsItsVariables",
     3044,
     16,
     nullptr,
     VZTextSource::Trading,
     {{"XinYongWtLogin", 1}, {"weituo_autoconnect_info_valid", 1}},
     {"GoToPageWithId 2650 {}"},
     false},
    {"LockStateOfId3045",
     3045,
     0,
     nullptr,
     VZTextSource::Trading,
     {{"WtLogin", -1}},
     {"GoToPageWithId 2630 {}"},
     false},
    {"AccountLockStates",
     3083,
     0,
     nullptr,
     VZTextSource::Trading,
     {{"lockauthstate", 2}},
     {"GoToPageWithId 3001 {}"},
     false},
    {"BuyPage", 3004, 0, nullptr, VZTextSource::Quote, {}, {"GoToPageWithId 2604 {}"}, false},
    {"SellConfirmPage", 3020, 0, nullptr, VZTextSource::Quote, {}, {"GoToPageWithId 2618 {}"}, false},
    {"TransferPage", 3011, 0, nullptr, VZTextSource::Quote, {}, {"GoToPageWithId 2621 {}"}, false},
    {"UnknownIdStillShowsItsTip", 4711, 32, u"维护中", VZTextSource::Quote, {}, {"ShowTip  维护中 0"}, false},
    {"UnknownIdOfOtherTypeDoesNothing", 4711, 48, u"维护中", VZTextSource::Quote, {}, {}, false},
    {"QuoteAnswerLeavesTradingLoginAlone",
     3002,
     16,
     u"会话失效",
     VZTextSource::Quote,
     {},
     {"ShowTip  会话失效 0"},
     false},
    {"QuoteAnswerLeavesLockStateAlone", 3081, 0, nullptr, VZTextSource::Quote, {}, {}, false},
};

class CommonProcessTest : public testing::TestWithParam<TextCase> {
 protected:
  void SetUp() override {
    VZGetRecordingUiServices()->Reset();
    for (const char* name : kLoginVariables)
      QX_Setting_Vars_Proxy::SetVariableValue(name, kUntouched, "default");
    CCommonProcess::SetDlgOpener([this](const QString& nib, bool animated) {
      opened << QStringLiteral("%1 %2").arg(nib).arg(animated);
    });
  }
  void TearDown() override { CCommonProcess::SetDlgOpener(nullptr); }

  static int Variable(const char* name) {
    int value = -100;
    QX_Setting_Vars_Proxy::GetVariableValue(name, value, "default");
    return value;
  }

  uitest::ScopedUiEnvironment env;
  QStringList opened;
};

void FillText(CVZStuffTextStruct& answer, int id, unsigned long type, const char16_t* text) {
  answer.SetTextId(id);
  answer.SetType(type);
  if (text) answer.SetStrText(VZU16(text), int(std::char_traits<char16_t>::length(text)));
}

TEST_P(CommonProcessTest, WritesStateSwitchesPageAndShowsTheTip) {
  const TextCase& c = GetParam();
  CVZStuffTextStruct answer;
  FillText(answer, c.textId, c.type, c.text);
  EXPECT_EQ(CCommonProcess::ProcessTipAndSwitchId(&answer, c.source), 1);

  for (const char* name : kLoginVariables) {
    const auto written = c.written.find(name);
    EXPECT_EQ(Variable(name), written == c.written.end() ? kUntouched : written->second) << name;
  }
  EXPECT_EQ(VZGetRecordingUiServices()->calls, c.calls);
  EXPECT_EQ(opened, c.brokerTipsOpened ? QStringList{"BrokerageTipsView 0"} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(TextIds, CommonProcessTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommonProcessTest, BrokerTipsRecordHoldsTheUnitsWithoutTerminator) {
  CVZStuffTextStruct answer;
  FillText(answer, 3046, 32, u"券商A");
  CCommonProcess::ProcessTipAndSwitchId(&answer);
  CVZString16 key;
  CopyNSStringToVZString("BrokerageTips", key);
  CVZSmartBuffer stored;
  ASSERT_EQ(QX_Middle_Public_Proxy::GetRecordset(key, stored), 1);
  const QByteArray bytes(stored.GetBuffer(), stored.GetBufferLen());
  EXPECT_EQ(bytes, QByteArray::fromHex("3852 4655 4100"));
}

TEST_F(CommonProcessTest, NullAndOverLongAnswersAreRefusedWithoutATip) {
  EXPECT_EQ(CCommonProcess::ProcessTipAndSwitchId(nullptr), 0);
  std::u16string longText(kVZMaxTipTextUnits + 1, u'长');
  CVZStuffTextStruct answer;
  FillText(answer, 3000, 16, longText.c_str());
  const int logged = VZTraceAssertionCount();
  EXPECT_EQ(CCommonProcess::ProcessTipAndSwitchId(&answer, VZTextSource::Trading), 1);
  EXPECT_EQ(VZGetRecordingUiServices()->calls, QStringList{"GoToPageWithId 2602 {}"});
  EXPECT_EQ(VZTraceAssertionCount(), logged) << "a bad text is a logged line, not an assertion";
}

TEST_F(CommonProcessTest, StateIdAloneSwitchesWhateverTheSource) {
  EXPECT_EQ(CCommonProcess::DoProcessStateId(3042), 0);
  EXPECT_EQ(Variable("WtLogin"), 0);
  EXPECT_EQ(VZGetRecordingUiServices()->calls, QStringList{"GoToPageWithId 2602 {}"});
  EXPECT_TRUE(CCommonProcess::ChangesTradingLogin(3082));
  EXPECT_FALSE(CCommonProcess::ChangesTradingLogin(3000));
}

}  // namespace
