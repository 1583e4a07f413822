// The credit transfer, records, password and assets pages from their bundle nibs: the request texts byte
// for byte, control and table answers from the encoder decoded for real, the confirm panel, the layouts
// and rules that string-table entries switch on.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <vector>

#include "config/string_table.h"
#include "trade/bank/bank_nib_classes.h"
#include "trade/margin/margin_nib_classes.h"
#include "trade/margin/rzrq_bank_transfer.h"
#include "trade/margin/rzrq_change_password.h"
#include "trade/margin/rzrq_data_grid.h"
#include "trade/margin/rzrq_holder.h"
#include "trade/margin/rzrq_tran_rec.h"
#include "trade/margin/table_zi_chan.h"
#include "trade_kit/trade_page_fixture.h"

namespace {

// The white page palette's red.
constexpr uint8_t kRed = 12;

using tradetest::kHideCtrl;
using tradetest::ValueType;

// A string table holding the given entries.
class Strings {
 public:
  explicit Strings(const std::u16string& lines) {
    m_table.LoadHashContextFromBuffer(reinterpret_cast<const char*>(lines.data()), int(lines.size() * 2));
    m_before = VZSetStringTable(&m_table);
  }
  ~Strings() { VZSetStringTable(m_before); }

 private:
  CVZStringLoader m_table;
  CVZStringLoader* m_before = nullptr;
};

class CreditPagesTest : public tradetest::TradePageTest {
 protected:
  void SetUp() override {
    TradePageTest::SetUp();
    VZRegisterTradeBankNibClasses();
    VZRegisterTradeMarginNibClasses();
  }
};

// The bank to credit form with bank 1 preselected and the given inputs hidden.
void InForm(CompView* form, const std::vector<uint16_t>& hidden, std::vector<VZCtrlRecord> more = {}) {
  std::vector<VZCtrlRecord> controls = {{36701, 1, 0, u"工商银行\n建设银行"}};
  for (uint16_t id : {36702, 36703, 36704}) controls.push_back({id, ValueType(id, hidden), 0, u""});
  controls.insert(controls.end(), more.begin(), more.end());
  CreditPagesTest::Controls(form, controls);
}

TEST_F(CreditPagesTest, TransferTextsByTheShownInputs) {
  const QString head = "id=1996\r\nreqCtrl=5113\r\n";
  struct Case {
    bool in;
    std::vector<uint16_t> hidden;
    QString body;
  } cases[] = {
      {true, {36702, 36703, 36704}, "ctrlcount=1\r\nctrlid_0=36702\r\nctrlvalue_0=1\r\n"},
      {true,
       {36702, 36703},
       "ctrlcount=2\r\nctrlid_0=36702\r\nctrlvalue_0=1\r\nctrlid_1=36704\r\nctrlvalue_1=500\r\n"},
      // The fund password hidden: byte for byte the server's layout.
      {true,
       {36703},
       "ctrlcount=3\r\nctrlid_0=36702\r\nctrlvalue_0=111111\r\nctrlid_1=36703\r\nctrlvalue_1=\r\n"
       "ctrlid_2=36704\r\nctrlvalue_2=500\r\n"},
      // The amount or the bank password hidden: each pair keeps its own input.
      {true,
       {36704},
       "ctrlcount=3\r\nctrlid_0=36702\r\nctrlvalue_0=111111\r\nctrlid_1=36703\r\nctrlvalue_1=246810\r\n"
       "ctrlid_2=36704\r\nctrlvalue_2=\r\n"},
      {true,
       {36702},
       "ctrlcount=3\r\nctrlid_0=36702\r\nctrlvalue_0=\r\nctrlid_1=36703\r\nctrlvalue_1=246810\r\n"
       "ctrlid_2=36704\r\nctrlvalue_2=500\r\n"},
      {true,
       {},
       "ctrlcount=4\r\nctrlid_0=36702\r\nctrlvalue_0=1\r\nctrlid_1=36702\r\nctrlvalue_1=111111\r\n"
       "ctrlid_2=36703\r\nctrlvalue_2=246810\r\nctrlid_3=36704\r\nctrlvalue_3=500\r\n"},
      {false, {36702, 36703, 36704}, "ctrlcount=1\r\nctrlid_0=36702\r\nctrlvalue_0=1\r\n"},
      {false,
       {36702, 36704},
       "ctrlcount=2\r\nctrlid_0=36702\r\nctrlvalue_0=1\r\nctrlid_1=36703\r\nctrlvalue_1=246810\r\n"},
      {false,
       {36702},
       "ctrlcount=3\r\nctrlid_0=36702\r\nctrlvalue_0=\r\nctrlid_1=36703\r\nctrlvalue_1=246810\r\n"
       "ctrlid_2=36704\r\nctrlvalue_2=500\r\n"},
      {false,
       {},
       "ctrlcount=4\r\nctrlid_0=36702\r\nctrlvalue_0=1\r\nctrlid_1=36702\r\nctrlvalue_1=111111\r\n"
       "ctrlid_2=36703\r\nctrlvalue_2=246810\r\nctrlid_3=36704\r\nctrlvalue_3=500\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.toStdString());
    RZRQBankTransfer* form =
        c.in ? static_cast<RZRQBankTransfer*>(Open<RZRQBankToSec>("MarginBankToCreditPage", 2693))
             : Open<RZRQSecToBank>("MarginCreditToBankPage", 2694);
    ASSERT_TRUE(form);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, Head(form) + (c.in ? "id=1996\r\n" : "id=1998\r\n"));
    EXPECT_TRUE(sent[0].queue) << "the form is asked with the page's flush";
    std::vector<VZCtrlRecord> controls = {{36701, 1, 0, u"工商银行\n建设银行"}};
    for (uint16_t id : {36702, 36703, 36704}) controls.push_back({id, ValueType(id, c.hidden), 0, u""});
    if (!c.in) controls.push_back({36705, 0, 0, u"可转金额\n800.00\n"});
    Controls(form, controls);
    EXPECT_EQ(form->shownInputs(), 3 - int(c.hidden.size()));
    const int tags[3] = {c.in ? 13 : 21, c.in ? 14 : 23, c.in ? 15 : 22};
    form->setCellContent("111111", tags[0]);
    form->setCellContent("246810", tags[1]);
    form->setCellContent("500", tags[2]);
    sent.clear();
    form->transForm();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, Head(form) + (c.in ? head : QString("id=1998\r\nreqCtrl=5113\r\n")) + c.body);
    EXPECT_EQ(sent[0].requestType, kTradeRequestBusiness);
    EXPECT_FALSE(sent[0].queue);
    EXPECT_EQ(form->value(0).value_or("<none>"), "111111") << "kept for a refusal until the confirm";
    if (!c.in) {
      ASSERT_TRUE(form->value(2));
      EXPECT_EQ(*form->value(2), "800.00") << "the transferable amount stays";
    }
    page->release();
    page = nullptr;
    sent.clear();
  }
}

TEST_F(CreditPagesTest, UntypedInputsGoAsEmptyLinesAndEmptiedOnesAreRefused) {
  RZRQBankToSec* form = Open<RZRQBankToSec>("MarginBankToCreditPage", 2693);
  ASSERT_TRUE(form);
  InForm(form, {36703});
  sent.clear();
  form->transForm();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(
      sent[0].text.contains("ctrlvalue_0=\r\n\r\nctrlid_1=36703\r\nctrlvalue_1=\r\nctrlid_2=36704\r\n"
                            "ctrlvalue_2=\r\n\r\n"));
  form->setCellContent("5", 15);
  form->transForm();
  EXPECT_EQ(sent.size(), 2u) << "the typed amount stays for a second tap";
  form->setCellContent("", 15);
  sent.clear();
  // The amount was typed and erased: now refused.
  form->transForm();
  EXPECT_TRUE(sent.empty());
  // A value kept for a hidden row still counts.
  form->didAppear();
  InForm(form, {36703});
  form->setCellContent("", 14);
  sent.clear();
  form->transForm();
  EXPECT_TRUE(sent.empty());
}

// The transfer texts whose untyped inputs carry an empty line after their value, byte for byte.
TEST_F(CreditPagesTest, UntypedTransferTextsByteForByte) {
  struct Case {
    const char* what;
    bool in;
    std::vector<uint16_t> hidden;
    bool query;
    QString text;
  } cases[] = {
      {"bank to credit, nothing typed, the fund password hidden",
       true,
       {36703},
       false,
       "id=1996\r\nreqCtrl=5113\r\nctrlcount=3\r\nctrlid_0=36702\r\nctrlvalue_0=\r\n\r\nctrlid_1=36703\r\n"
       "ctrlvalue_1=\r\nctrlid_2=36704\r\nctrlvalue_2=\r\n\r\n"},
      {"bank to credit, nothing typed, every input shown",
       true,
       {},
       false,
       "id=1996\r\nreqCtrl=5113\r\nctrlcount=4\r\nctrlid_0=36702\r\nctrlvalue_0=1\r\nctrlid_1=36702\r\n"
       "ctrlvalue_1=\r\n\r\nctrlid_2=36703\r\nctrlvalue_2=\r\n\r\nctrlid_3=36704\r\nctrlvalue_3=\r\n\r\n"},
      {"credit to bank, nothing typed, the bank password hidden",
       false,
       {36702},
       false,
       "id=1998\r\nreqCtrl=5113\r\nctrlcount=3\r\nctrlid_0=36702\r\nctrlvalue_0=\r\nctrlid_1=36703\r\n"
       "ctrlvalue_1=\r\n\r\nctrlid_2=36704\r\nctrlvalue_2=\r\n\r\n"},
      {"balance query, the bank password untyped",
       true,
       {36703},
       true,
       "id=1996\r\nreqCtrl=5114\r\nctrlcount=2\r\nctrlid_0=36706\r\nctrlvalue_0=\r\n\r\nctrlid_1=36707\r\n"
       "ctrlvalue_1=\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RZRQBankTransfer* form =
        c.in ? static_cast<RZRQBankTransfer*>(Open<RZRQBankToSec>("MarginBankToCreditPage", 2693))
             : Open<RZRQSecToBank>("MarginCreditToBankPage", 2694);
    ASSERT_TRUE(form);
    std::vector<VZCtrlRecord> more;
    if (!c.in) more.push_back({36705, 0, 0, u"可转金额\n800.00\n"});
    InForm(form, c.hidden, more);
    sent.clear();
    if (c.query) {
      form->reSearch();
    } else {
      form->transForm();
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text.toStdString(), (Head(form) + c.text).toStdString());
    page->release();
    page = nullptr;
    sent.clear();
  }
}

TEST_F(CreditPagesTest, FormAnswerEdgeCases) {
  struct Case {
    const char* what;
    std::u16string transferable;
    uint32_t type;
    bool shown;
    QString value;
  } cases[] = {
      {"a caption, then zero", u"可转金额\n0.00\n", 0, false, "0.00"},
      {"the second line", u"可转金额\n523.40\n", 0, true, "523.40"},
      {"no line break", u"88.5", 0, true, "88.5"},
      {"no number", u"可转金额\nabc", 0, false, "abc"},
      {"hidden", u"可转金额\n9.00", kHideCtrl, false, "9.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RZRQSecToBank* form = Open<RZRQSecToBank>("MarginCreditToBankPage", 2694);
    Controls(form, {{36701, 0, 0, u"A\nB"}, {36705, c.type, 0, c.transferable}});
    EXPECT_EQ(form->isShown(2), c.shown);
    ASSERT_TRUE(form->value(2));
    EXPECT_EQ(*form->value(2), c.value);
    EXPECT_EQ(form->table()->numberOfRowsInSection(1), c.shown ? 4 : 3);
    page->release();
    page = nullptr;
  }
  // A bank list of the value kind, or a control without a type: every row again, the picker emptied.
  RZRQBankToSec* in = Open<RZRQBankToSec>("MarginBankToCreditPage", 2693);
  InForm(in, {36703});
  EXPECT_FALSE(in->isShown(1));
  EXPECT_FALSE(in->isShown(5)) << "the balance query asks for the bank password alone";
  Controls(in, {{36701, kVZCtrlTypeValue, 0, u"A\nB"}});
  for (int kind = 0; kind < 7; ++kind) EXPECT_TRUE(in->isShown(kind)) << kind;
  EXPECT_TRUE(in->picker()->getValueOfSelRowInx(0, 0).isEmpty());
  // The preselected bank shows in the title row.
  InForm(in, {});
  EXPECT_EQ(in->bankTitle(), "建设银行");
}

TEST_F(CreditPagesTest, BalanceQueryBeforeAndAfterTheFormAnswer) {
  RZRQBankToSec* form = Open<RZRQBankToSec>("MarginBankToCreditPage", 2693);
  ASSERT_TRUE(form);
  form->setCellContent("333333", 16);
  form->setCellContent("246810", 17);
  sent.clear();
  form->reSearch();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text,
            Head(form) +
                "id=1996\r\nreqCtrl=5114\r\nctrlcount=3\r\nctrlid_0=36706\r\nctrlvalue_0=0\r\n"
                "ctrlid_1=36706\r\nctrlvalue_1=333333\r\nctrlid_2=36707\r\nctrlvalue_2=246810\r\n");
  InForm(form, {36703});
  form->setCellContent("333333", 16);
  sent.clear();
  form->reSearch();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text,
            Head(form) +
                "id=1996\r\nreqCtrl=5114\r\nctrlcount=2\r\nctrlid_0=36706\r\nctrlvalue_0=333333\r\n"
                "ctrlid_1=36707\r\nctrlvalue_1=\r\n");
}

TEST_F(CreditPagesTest, TheConfirmationOpensThePanelAndOkBooksIt) {
  for (auto [in, nib, page, textId, confirm] :
       {std::tuple{true, "MarginBankToCreditPage", 2693, 3014, "id=1997\r\n"},
        std::tuple{false, "MarginCreditToBankPage", 2694, 3015, "id=1999\r\n"}}) {
    RZRQBankTransfer* form =
        in ? static_cast<RZRQBankTransfer*>(Open<RZRQBankToSec>(nib, page)) : Open<RZRQSecToBank>(nib, page);
    ASSERT_TRUE(form);
    frame.log.clear();
    form->setCellContent("500", in ? 15 : 22);
    Text(form, u"您将转账，请确认。", textId);
    ASSERT_TRUE(frame.log.contains("show"));
    auto* panel = qobject_cast<TradeConfirm*>(frame.shown.data());
    ASSERT_TRUE(panel);
    sent.clear();
    ASSERT_TRUE(panel->delegate());
    panel->delegate()->didSumbitOk(panel->getProtocalId(), -1);
    // The confirm, then the form (its transferable amount) asked for again.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].text, Head(form) + confirm);
    EXPECT_TRUE(sent[1].text.startsWith(Head(form) + "id=")) << sent[1].text.toStdString();
    EXPECT_FALSE(sent[1].text.contains("ctrlcount")) << sent[1].text.toStdString();
    EXPECT_TRUE(frame.log.contains("close"));
    EXPECT_EQ(form->value(in ? 2 : 3).value_or("<none>"), "") << "the confirmed transfer's amount goes";
    this->page->release();
    this->page = nullptr;
  }
}

TEST_F(CreditPagesTest, RecordLayoutsByString10023) {
  struct Case {
    std::u16string strings;
    QStringList titles;
    QStringList row;
  } cases[] = {
      {u"", {"类型", "转账金额", "状态"}, {"银行转证券", "500.00", "成功"}},
      {u"10023=2\r\n", {"银行名称", "操作", "转帐金额"}, {"工商银行", "转入", "500.00"}},
      {u"10023=7\r\n", {"类型", "转账金额", "状态"}, {"转入", "500.00", "成功"}},
  };
  for (const Case& c : cases) {
    Strings strings(c.strings);
    RZRQTranRec* records = Open<RZRQTranRec>("MarginTransferRecordsPage", 2695);
    ASSERT_TRUE(records);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().text, Head(records) + "id=2011\r\n");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(records->titleLabel(i)->text(), c.titles[i]);
    Table(records,
          {{999, {u"银行转证券"}},
           {2109, {u"转入"}},
           {2110, {u"500.00"}},
           {2105, {u"成功"}},
           {2138, {u"工商银行"}}},
          kRed);
    ASSERT_EQ(records->table()->numberOfRowsInSection(0), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(records->column(i).value(0), c.row[i]) << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(records->colours(i).size(), 1) << "each column's own colours";
    sent.clear();
    records->onFreshData();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, Head(records) + "id=2011\r\n");
    page->release();
    page = nullptr;
    sent.clear();
  }
}

TEST_F(CreditPagesTest, PasswordChangesGoAsTradingRequests) {
  for (auto [nib, pageId, kind] : {std::tuple{"MarginTradePasswordPage", 2698, "1558"},
                                   std::tuple{"MarginFundPasswordPage", 2699, "1560"}}) {
    RZRQChangePassword* form = Open<RZRQChangePassword>(nib, pageId);
    ASSERT_TRUE(form);
    form->requestData(true);
    EXPECT_TRUE(sent.empty()) << "a re-request sends nothing";
    form->prePassWordField()->setText(" 246810");
    form->getNewPassWordField()->setText("135790 ");
    form->secNewPassWordField()->setText("135790 ");
    form->changePasswordButtonClicked();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].requestType, kTradeRequestBusiness);
    EXPECT_EQ(sent[0].text,
              Head(form) +
                  "id=2016\r\nreqctrl=2027\r\nctrlcount=3\r\nctrlid_0=36708\r\nctrlvalue_0= 246810\r\n"
                  "ctrlid_1=36709\r\nctrlvalue_1=135790 \r\nctrlid_2=36710\r\nctrlvalue_2=" +
                  QString(kind) + "\r\n");
    EXPECT_TRUE(form->prePassWordField()->text().isEmpty());
    page->release();
    page = nullptr;
    sent.clear();
  }
}

TEST_F(CreditPagesTest, TheSixDigitRule) {
  RZRQChangeJYPassword* form = Open<RZRQChangeJYPassword>("MarginTradePasswordPage", 2698);
  ASSERT_TRUE(form);
  VZTextField* field = form->getNewPassWordField();
  EXPECT_TRUE(form->shouldChangeCharactersInRange(field, {0, 0}, "a")) << "no entry: anything goes";
  Strings strings(u"10042=1\r\n");
  EXPECT_FALSE(form->shouldChangeCharactersInRange(field, {0, 0}, "a"));
  EXPECT_TRUE(form->shouldChangeCharactersInRange(field, {0, 0}, "7"));
  field->setText("123456");
  EXPECT_FALSE(form->shouldChangeCharactersInRange(field, {6, 0}, "7")) << "a seventh digit";
  EXPECT_FALSE(form->shouldChangeCharactersInRange(field, {5, 1}, "")) << "six held: not even a deletion";
  EXPECT_TRUE(RZRQChangeJYPassword::checkFormat(""));
  EXPECT_FALSE(RZRQChangeJYPassword::checkFormat("12a"));
}

std::vector<std::u16string> Items(int n) {
  const std::u16string names[] = {u"总资产",       u"净资产",   u"证券市值", u"总负债",   u"可用资金",
                                  u"可取资金",     u"冻结资金", u"维持比例", u"授信额度", u"可用额度",
                                  u"融资负债",     u"融资利息", u"融券负债", u"融券费用", u"其他费用",
                                  u"融券卖出资金", u"融资额度", u"融券额度", u"担保资产", u"币种"};
  return std::vector<std::u16string>(names, names + n);
}

TEST_F(CreditPagesTest, AssetsKeepTheirListTypesRows) {
  struct Case {
    const char* nib;
    int items;
    QStringList names;
    const char* text;
  } cases[] = {
      {"MarginCollateralAssetsPage",
       20,
       {"总资产", "    证券市值", "    可用资金", "    融资负债", "    融资利息", "    融券负债",
        "    融券费用", "    其他费用"},
       "id=1974\r\n"},
      {"MarginDebtAssetsPage", 12, {"总资产", "    可用资金", "    融资负债", "    融资利息"}, "id=1974\r\n"},
      {"MarginCashAssetsPage", 3, {"总资产", "净资产", "    证券市值"}, "id=1974\r\nreqctrl=5113\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nib);
    TableZiChan* list = Open<TableZiChan>(c.nib, 2685);
    ASSERT_TRUE(list);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().text, Head(list) + c.text);
    EXPECT_EQ(sent.back().pageId, 2604) << "always the trading home's page";
    EXPECT_TRUE(sent.back().queue);
    std::vector<std::u16string> values;
    for (int i = 0; i < c.items; ++i) values.push_back(u"1.00");
    Table(list, {{98, Items(c.items)}, {99, values}});
    ASSERT_EQ(list->numberOfRowsInSection(nullptr, 0), c.names.size());
    QStringList shown;
    for (int r = 0; r < c.names.size(); ++r) {
      auto* cell = qobject_cast<TableCellZiChan*>(list->cellForRowAtIndexPath(list->tableView(), {0, r}));
      ASSERT_TRUE(cell && cell->name());
      shown << cell->name()->text();
    }
    EXPECT_EQ(shown, c.names);
    page->release();
    page = nullptr;
    sent.clear();
  }
  TableZiChan* full = Open<TableZiChan>("MarginAssetsPage", 2684);
  Table(full, {{98, Items(5)}, {99, {u"1", u"2", u"3", u"4", u"5"}}});
  EXPECT_EQ(full->rowNames().size(), 5) << "the full list keeps every item";
  Table(full, {{98, Items(5)}});
  EXPECT_EQ(full->rowNames().size(), 0) << "no value column, no rows";
}

// The day orders, day trades and credit securities pages: the holder beside the grid, and the grid's
// request chosen by the page id (the whole day's orders; the others a page of 20 at a time).
TEST_F(CreditPagesTest, HolderPagesAskTheirListsByTheirPageIds) {
  const char* kPaged =
      "reqctrl=5113\r\nctrlcount=3\r\nctrlid_0=36647\r\nctrlvalue_0=%1\r\nctrlid_1=36694\r\nctrlvalue_1=0\r\n"
      "ctrlid_2=36695\r\nctrlvalue_2=20\r\n";
  const struct {
    const char* nib;
    int pageId;
    const char* holder;
    QString text;
  } cases[] = {
      {"MarginDayTrustPage", 2660, "dayTrust", "id=2015\r\n"},
      {"MarginDayTradePage", 2686, "dayTrade", "id=2014\r\n" + QString::fromLatin1(kPaged).arg(1)},
      {"MarginCreditStockPage", 2689, "creditStock", "id=2010\r\n" + QString::fromLatin1(kPaged).arg(0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nib);
    RZRQDataGridComponent* grid = Open<RZRQDataGridComponent>(c.nib, c.pageId);
    ASSERT_TRUE(grid);
    const RZRQHolder* holder = page->findChild<RZRQHolder*>();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->objectName(), QLatin1String(c.holder));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, Head(grid) + c.text);
    page->release();
    page = nullptr;
    sent.clear();
  }
}

}  // namespace
