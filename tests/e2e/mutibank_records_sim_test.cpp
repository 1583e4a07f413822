// The simulated broker's multi-bank lists and moves over the real communication manager after a real
// trading login: the fund accounts (20013), the record lists paged with 34056 and the 5100 turns, the
// internal transfer's account lines, password flag, checks, confirmation and booking, and the fund
// collection (20010, 20011, 20012) leaving zeros outside the main account.
#include <gtest/gtest.h>

#include <QDate>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/device_test_support.h"
#include "comm/answer_structs.h"
#include "comm/comm_manager.h"
#include "comm/comm_session.h"
#include "comm/login_test_support.h"
#include "config/config_manager.h"
#include "config/config_test_support.h"
#include "config/setting_variables.h"
#include "config/setting_vars_proxy.h"
#include "sim_comm_fixture.h"
#include "sim_process.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"
#include "trade/kit/trade_request.h"
#include "trade/session/trade_login_packet.h"
#include "trade_logins.h"

namespace {

const std::string kMutibankRecordsSimLedger = vztest::TradeAccounts(
    "fund=880001",
    "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
    "trade-bank 880001 建设银行 password=222222 balance=20000.00\n"
    "trade-fund-account 880001 880001 人民币 main\n"
    "trade-fund-account 880001 880001-1 美元 balance=5000.00 available=4500.00\n"
    "trade-fund-account 880001 880001-2 港币 balance=20000.00 available=20000.00\n"
    "trade-fund-account 880001 880001-3 人民币 bank=建设银行 balance=30000.00 available=30000.00\n"
    "trade-fund-account 880001 880001-4 人民币 bank=建设银行 balance=8000.00 available=8000.00 "
    "fund-password=0\n"
    "trade-fund-records 880001 yzzz 25\n"
    "trade-fund-records 880001 zjls 4 days=30\n");
constexpr int kLoginInstance = 40;
constexpr int kListInstance = 42;

struct MutibankRecordsSimTable {
  std::map<int, std::vector<std::string>> columns;
  std::map<int, long> ints;
};

class AnswerLog : public vztest::LoginAppUpcalls {
 public:
  int SetComptData(unsigned short instance, CVZStuffBaseStruct* answer, int offline) override {
    if (answer && instance == kListInstance) Keep(answer);
    return LoginAppUpcalls::SetComptData(instance, answer, offline);
  }
  void Keep(CVZStuffBaseStruct* answer) {
    ++answers;
    if (answer->IsTextData()) {
      auto* text = static_cast<CVZStuffTextStruct*>(answer);
      texts.push_back({text->GetTextId(), text->GetType(),
                       text->GetStrText() ? vztest::Utf8(*text->GetStrText()) : std::string()});
    } else if (answer->IsCtrlData()) {
      auto* ctrl = static_cast<CVZStuffCtrlStruct*>(answer);
      controls.clear();
      for (int i = 0; ctrl->GetCtrlId() && i < ctrl->GetCtrlId()->GetSize(); ++i) {
        const CVZString16* text = ctrl->GetStrText()->GetAt(i);
        controls[ctrl->GetCtrlId()->GetAt(i)] = {ctrl->GetType()->GetAt(i),
                                                 text ? vztest::Utf8(*text) : std::string()};
      }
    } else if (answer->IsTableData()) {
      auto* t = static_cast<CVZStuffTableStruct*>(answer);
      table = MutibankRecordsSimTable();
      for (int id : {2908, 2138, 2112, 2173, 2116, 2110, 2104, 2142, 2109, 2105, 2160, 2140, 3757, 3617, 3758,
                     3618, 2143}) {
        CVZArrayPtr<CVZString16>* column = t->GetBodyText() ? t->GetBodyText()->FindObj(id) : nullptr;
        for (int r = 0; column && r < column->GetSize(); ++r)
          table.columns[id].push_back(column->GetAt(r) ? vztest::Utf8(*column->GetAt(r)) : std::string());
      }
      for (int id : {34055, 34056, 33283, 33280}) {
        long* v = t->GetExIntText() ? t->GetExIntText()->FindObj(id) : nullptr;
        if (v) table.ints[id] = *v;
      }
    }
  }
  struct Text {
    int id;
    unsigned long type;
    std::string text;
  };
  struct Control {
    unsigned long type;
    std::string text;
  };
  int answers = 0;
  std::vector<Text> texts;
  std::map<int, Control> controls;
  MutibankRecordsSimTable table;
};

class MutiBankRecordsSimTest : public vztest::TradeSimTest<AnswerLog> {
 protected:
  void SetUp() override {
    TradeSimTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartSimAndConnect(kMutibankRecordsSimLedger));
    ASSERT_NO_FATAL_FAILURE(LogInAs880001(kLoginInstance));
  }

  // Sends a list component's text and waits for its answer.
  void Send(const std::string& body) {
    const int before = m_app.answers;
    TradeRequest request;
    request.pageId = 2903;
    request.instanceId = kListInstance;
    request.text = QString::fromStdString("[" + std::to_string(kListInstance) + "]\r\n" + body);
    ASSERT_EQ(VZSendTradeRequest(request), 1);
    ASSERT_TRUE(vztest::PumpUntil([&] { return m_app.answers > before; }));
  }
  std::string LastText() const { return m_app.texts.empty() ? std::string() : m_app.texts.back().text; }
  int LastTextId() const { return m_app.texts.empty() ? -1 : m_app.texts.back().id; }

  static std::string Transfer(int out, int in, const std::string& password, const std::string& amount) {
    return "id=20008\r\nctrlcount=4\r\nctrlid_0=36720\r\nctrlvalue_0=" + std::to_string(out) +
           "\r\nctrlid_1=36721\r\nctrlvalue_1=" + std::to_string(in) +
           "\r\nctrlid_2=36719\r\nctrlvalue_2=" + password + "\r\nctrlid_3=2624\r\nctrlvalue_3=" + amount +
           "\r\n";
  }
};

TEST_F(MutiBankRecordsSimTest, FundAccountsAndPagedRecords) {
  Send("id=20013\r\n");
  const MutibankRecordsSimTable& funds = m_app.table;
  EXPECT_EQ(funds.columns.at(2908),
            (std::vector<std::string>{"工商银行(880001)", "工商银行(880001-1)", "工商银行(880001-2)",
                                      "建设银行(880001-3)", "建设银行(880001-4)"}));
  EXPECT_EQ(funds.columns.at(2138)[0], "(主)");
  EXPECT_EQ(funds.columns.at(2173), (std::vector<std::string>{"人民币", "美元", "港币", "人民币", "人民币"}));
  EXPECT_EQ(funds.columns.at(2112)[0], "250000.00");
  EXPECT_EQ(funds.columns.at(2116)[1], "4500.00");
  EXPECT_EQ(funds.columns.at(2110)[1], "4500.00");

  const std::string first =
      "id=20015\r\nctrlcount=5\r\nctrlid_0=3619\r\nctrlvalue_0=\r\nctrlid_1=3620\r\nctrlvalue_1=\r\n"
      "ctrlid_2=36722\r\nctrlvalue_2=0\r\nctrlid_3=36723\r\nctrlvalue_3=10\r\nctrlid_4=36717\r\nctrlvalue_4="
      "0\r\n";
  Send(first);
  EXPECT_EQ(m_app.table.ints.at(34056), 25);
  EXPECT_EQ(m_app.table.columns.at(2104).size(), 10u);
  EXPECT_EQ(m_app.table.columns.at(2109)[0], "100.00");
  Send(
      "id=20015\r\nreqctrl=5100\r\nctrlcount=3\r\nctrlid_0=36722\r\nctrlvalue_0=20\r\nctrlid_1=36723\r\n"
      "ctrlvalue_1=10\r\nctrlid_2=36732\r\nctrlvalue_2=1\r\n");
  EXPECT_EQ(m_app.table.ints.at(34055), 20);
  EXPECT_EQ(m_app.table.columns.at(2104).size(), 5u);
  EXPECT_EQ(m_app.table.columns.at(2109)[0], "2100.00");
  EXPECT_EQ(m_sim.RecordLines("trade mutibank-records id=20015 total=25 first=20 rows=10 turn").size(), 1u);

  // The seeded flows spread over a month, oldest first, money out as a negative amount.
  Send("id=20019\r\n");
  EXPECT_EQ(m_app.table.ints.at(34056), 4);
  ASSERT_EQ(m_app.table.columns.at(2109).size(), 4u);
  EXPECT_EQ(m_app.table.columns.at(2109)[1], "-200.25");
  EXPECT_LT(m_app.table.columns.at(2142)[0], m_app.table.columns.at(2142)[3]);
}

TEST_F(MutiBankRecordsSimTest, InternalTransferAsksConfirmsAndBooks) {
  Send("id=20007\r\n");
  EXPECT_EQ(
      m_app.controls.at(36714).text,
      "880001 工商银行R\n880001-1 工商银行2\n880001-2 工商银行1\n880001-3 建设银行R\n880001-4 建设银行R\n");
  EXPECT_EQ(m_app.controls.at(36714).type >> 28, 1u);
  EXPECT_EQ(m_app.controls.at(2110).text, "可转资金\n250000.00\n");
  EXPECT_EQ(m_app.controls.at(36716).type, 0x20000000u);
  Send("id=20023\r\nctrlcount=1\r\nctrlid_0=36717\r\nctrlvalue_0=4\r\n");
  EXPECT_EQ(m_app.controls.at(36716).type, 0x28000000u) << "no fund password for it";
  EXPECT_EQ(m_app.controls.at(2110).text, "可转资金\n8000.00\n");

  const struct {
    std::string text;
    std::string refusal;
  } refused[] = {
      {Transfer(0, 0, "246810", "300.00"), "不允许自身划转"},
      {Transfer(0, 1, "246810", "300.00"), "币种不同的账户之间不能划转"},
      {Transfer(0, 3, "000000", "300.00"), "资金密码错误"},
      {Transfer(0, 3, "246810", "3.001"), "划转金额格式错误"},
      {Transfer(3, 0, "246810", "30000.01"), "划转金额超过可转资金"},
      {Transfer(0, 9, "246810", "1"), "资金账户选择错误"},
      {"id=20009\r\n", "没有待确认的划转"},
  };
  for (const auto& r : refused) {
    Send(r.text);
    EXPECT_EQ(LastText(), r.refusal) << r.text;
  }
  Send(Transfer(0, 3, "246810", "300.00"));
  EXPECT_EQ(LastTextId(), 3046);
  EXPECT_EQ(LastText(), "您将从工商银行(880001)划转300.00元(人民币)到建设银行(880001-3)，请确认。");
  Send("id=20009\r\n");
  EXPECT_EQ(LastTextId(), 3004);
  Send(Transfer(4, 0, "", "8000"));
  EXPECT_EQ(LastTextId(), 3046) << "the password-free account needs none";
  Send("id=20013\r\n");
  EXPECT_EQ(m_app.table.columns.at(2112)[0], "249700.00");
  EXPECT_EQ(m_app.table.columns.at(2112)[3], "30300.00");
  Send("id=20017\r\nctrlcount=2\r\nctrlid_0=36722\r\nctrlvalue_0=0\r\nctrlid_1=36723\r\nctrlvalue_1=10\r\n");
  EXPECT_EQ(m_app.table.columns.at(3758), (std::vector<std::string>{"300.00"}));
  EXPECT_EQ(m_app.table.columns.at(3757)[0], "880001");
  EXPECT_EQ(m_app.table.columns.at(3617)[0], "880001-3");
  EXPECT_TRUE(m_sim.RecordLines("password").empty()) << "no password in the record";
}

TEST_F(MutiBankRecordsSimTest, CollectionMovesEveryAmountIntoTheMainAccount) {
  Send("id=20010\r\n");
  EXPECT_EQ(m_app.table.columns.at(2908),
            (std::vector<std::string>{"工商银行(880001)*", "建设银行(880001-3)", "建设银行(880001-4)"}));
  EXPECT_EQ(m_app.table.columns.at(2116), (std::vector<std::string>{"250000.00", "30000.00", "8000.00"}));
  Send("id=20012\r\nreqctrl=-1\r\n");
  EXPECT_EQ(LastText(), "没有待确认的归集");
  Send("id=20011\r\n");
  EXPECT_EQ(LastTextId(), 3045);
  EXPECT_EQ(LastText(), "您将把2个账户的资金共38000.00元(人民币)归集到主资金账户工商银行(880001)，请确认。");
  Send("id=20012\r\nreqctrl=-1\r\n");
  EXPECT_EQ(LastTextId(), 3004);
  Send("id=20010\r\n");
  EXPECT_EQ(m_app.table.columns.at(2116), (std::vector<std::string>{"288000.00", "0.00", "0.00"}));
  Send("id=20011\r\n");
  EXPECT_EQ(LastText(), "没有可归集的资金");
  Send("id=20019\r\n");
  EXPECT_EQ(m_app.table.ints.at(34056), 4 + 4) << "two flows per move";
}

}  // namespace

// The history forms' account lists, and the histories' dates, account row, sort echo and turns.
TEST_F(MutiBankRecordsSimTest, HistoriesListAccountsAndFilterTheirRecords) {
  for (const char* lookup : {"id=20014\r\n", "id=20016\r\n", "id=20018\r\n"}) {
    Send(lookup);
    EXPECT_EQ(m_app.controls.at(36714).type >> 28, 1u) << lookup;
    EXPECT_EQ(m_app.controls.at(36714).text,
              "工商银行(880001) 人民币\n工商银行(880001-1) 美元\n工商银行(880001-2) 港币\n建设银行(880001-3) "
              "人民币\n建设银行(880001-4) 人民币\n");
  }
  auto search = [](const std::string& from, const std::string& to, int fund) {
    return "id=20020\r\nctrlcount=5\r\nctrlid_0=3619\r\nctrlvalue_0=" + from +
           "\r\nctrlid_1=3620\r\nctrlvalue_1=" + to +
           "\r\nctrlid_2=36722\r\nctrlvalue_2=0\r\nctrlid_3=36723\r\nctrlvalue_3=2\r\nctrlid_4=36717\r\n"
           "ctrlvalue_4=" +
           std::to_string(fund) + "\r\n";
  };
  const QDate today = QDate::currentDate();
  const std::string monthBack = today.addDays(-30).toString("yyyyMMdd").toStdString();
  const std::string day = today.toString("yyyyMMdd").toStdString();
  // The four seeded flows lie 30, 20, 10 and 0 days back: a month has all, empty dates today's one.
  Send(search(monthBack, day, 0));
  EXPECT_EQ(m_app.table.ints.at(34056), 4);
  EXPECT_EQ(m_app.table.columns.at(2109).size(), 2u) << "2 rows a page";
  EXPECT_EQ(m_app.table.ints.at(33283), 2142) << "the date column";
  EXPECT_EQ(m_app.table.ints.at(33280), 0);
  // A turn keeps the month.
  Send(
      "id=20020\r\nreqctrl=5100\r\nctrlcount=3\r\nctrlid_0=36722\r\nctrlvalue_0=2\r\nctrlid_1=36723\r\n"
      "ctrlvalue_1=2\r\nctrlid_2=36732\r\nctrlvalue_2=1\r\n");
  EXPECT_EQ(m_app.table.ints.at(34056), 4);
  EXPECT_EQ(m_app.table.ints.at(34055), 2);
  Send(search("", "", 0));
  EXPECT_EQ(m_app.table.ints.at(34056), 1);
  Send(search(monthBack, day, 1));
  EXPECT_EQ(m_app.table.ints.at(34056), 0) << "none of the second account";
  EXPECT_EQ(m_sim.RecordLines("trade mutibank-records id=20020 total=4 first=2 rows=2 turn from=" + monthBack)
                .size(),
            1u);
}
