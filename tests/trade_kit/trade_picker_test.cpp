// The server-fed pickers: columns filled from control texts, the selection text of the login page's two
// columns, OK and Cancel through the shared pop-up, and the dependent lookups by page (1803 at once when
// the branch column turns, 1826 with the device line, nothing from a choice picker on a fund page).
#include "trade/kit/trade_picker.h"

#include "picker_test_fixture.h"

namespace {

using namespace pickertest;

class TradePickerTest : public PickerTest {};

TEST_F(TradePickerTest, ColumnsTakeTheLinesOfTheirTexts) {
  SinglePicker* picker = Make<SinglePicker>(2, 2602);
  const CVZString16 branches = S(u"A\nB\n\nC\n");
  picker->setData(0, &branches, -1);
  EXPECT_EQ(picker->rowCount(0), 3);
  EXPECT_EQ(picker->getValueOfSelRowInx(0, 2), "C");

  QString twenty;
  for (int i = 0; i < 20; ++i) twenty += QString("t%1\n").arg(i);
  const CVZString16 types = S(reinterpret_cast<const char16_t*>(twenty.utf16()));
  picker->setData(1, &types, 12);
  EXPECT_EQ(picker->rowCount(1), 12);
  EXPECT_EQ(picker->getValueOfSelRowInx(1, 0), "t0");
  EXPECT_EQ(picker->getValueOfSelRowInx(1, 11), "t11");
  EXPECT_TRUE(picker->getValueOfSelRowInx(1, 12).isNull());

  picker->clearData();
  picker->setData(0, nullptr);
  EXPECT_EQ(picker->rowCount(0), 0);
  EXPECT_TRUE(picker->getValueOfSelRowInx(0, 0).isNull());
}

TEST_F(TradePickerTest, TheSelectionTextNamesTheBranchAndTheAccountType) {
  struct Case {
    const char16_t* types;
    const char* text;
  } cases[] = {
      {u"1Y\n", "X###帐户类型(Y)"},
      {u"1\n", "X###帐户类型(1)"},
      {u"", "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SinglePicker* picker = Make<SinglePicker>(2, 2602);
    const CVZString16 branches = S(u"X\n");
    const CVZString16 types = S(c.types);
    picker->setData(0, &branches, -1);
    picker->setData(1, &types, -1);
    picker->reloadAllComponents();
    EXPECT_EQ(owner->heard, QStringList{QString::fromUtf8(c.text)});
  }
  // Without columns: nothing to show, nil to tell.
  SinglePicker* none = Make<SinglePicker>(0, 2602);
  none->reloadAllComponents();
  EXPECT_EQ(owner->heard, QStringList{"<nil>"});
  EXPECT_EQ(none->getSelRowIdx(0), 0);
}

TEST_F(TradePickerTest, TurningTheBranchesSendsTheLookupAtOnceAndCancelKeepsTheRow) {
  SinglePicker* picker = Make<SinglePicker>(2, 2602);
  const CVZString16 branches = S(u"浦东\n福田\n南山\n");
  const CVZString16 types = S(u"0资金账号\n1上海A股\n");
  picker->setData(0, &branches, -1);
  picker->setData(1, &types, -1);
  picker->setHidden(false);
  QPointer<CustomPickerView> panel = picker->pickerView();
  ASSERT_TRUE(panel);
  // The wheel tells of the user's turn of the branch column.
  picker->didSelectRow(panel->picker(), 2, 0);
  ASSERT_EQ(sent.size(), 1u);
  const int instance = owner->getInstanceId();
  EXPECT_EQ(sent[0].requestType, 0);
  EXPECT_EQ(sent[0].pageId, 2602);
  EXPECT_EQ(sent[0].instanceId, instance);
  EXPECT_FALSE(sent[0].queue);
  // No device manager here: the device line is the empty text.
  EXPECT_EQ(sent[0].text, QString("[%1]\r\nid=1803\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=36609\r\n"
                                  "ctrlvalue_0=2\r\nreqctrl=4483\r\n")
                              .arg(instance));
  // The other column commits nothing before OK.
  picker->didSelectRow(panel->picker(), 1, 1);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(picker->getSelRowIdx(1), 0);

  vztest::Finger(panel->cancelButton()).Tap(QPointF(10, 10));
  Settle(panel);
  EXPECT_EQ(picker->getSelRowIdx(0), 2);
  EXPECT_EQ(picker->getSelRowIdx(1), 0);
  EXPECT_TRUE(owner->heard.isEmpty());
  EXPECT_TRUE(picker->isHidden());
}

TEST_F(TradePickerTest, OkReportsTheChosenRowsAndCommitsThem) {
  SinglePicker* picker = Make<SinglePicker>(2, 2602);
  const CVZString16 branches = S(u"浦东\n福田\n");
  const CVZString16 types = S(u"0资金账号\n1上海A股\n");
  picker->setData(0, &branches, -1);
  picker->setData(1, &types, -1);
  picker->setSelRowIdx(0, 1);
  picker->setHidden(false);
  QPointer<CustomPickerView> panel = picker->pickerView();
  ASSERT_TRUE(panel);
  // The pop-up opens at the committed rows.
  EXPECT_EQ(panel->picker()->selectedRowInComponent(0), 1);
  panel->picker()->selectRow(1, 1);
  vztest::Finger(panel->okButton()).Tap(QPointF(10, 10));
  Settle(panel);
  EXPECT_EQ(owner->heard, QStringList{QString::fromUtf8("福田###帐户类型(上海A股)")});
  EXPECT_EQ(picker->getSelRowIdx(0), 1);
  EXPECT_EQ(picker->getSelRowIdx(1), 1);

  // Selecting by title turns the open wheel of a single picker only.
  picker->setHidden(false);
  QPointer<CustomPickerView> again = picker->pickerView();
  picker->setRowInxByValue(1, QString::fromUtf8("0资金账号"));
  // The wheel spins there.
  clock.Advance(1000);
  again->picker()->stepAnimation();
  EXPECT_EQ(again->picker()->selectedRowInComponent(1), 0);
}

TEST_F(TradePickerTest, LookupsGoByPageAndTheChoicePickerLeavesTheDeviceLineOut) {
  const CVZString16 banks = S(u"工商银行\n建设银行\n农业银行\n");
  struct Case {
    bool choice;
    int pageId;
    int id;
    int ctrl;
    int type;
  } cases[] = {
      {false, 2621, 1826, 116, 0xa0000},
      {false, 2624, 1828, 118, 0xa0000},
      {true, 2621, 1826, 116, 0xa0000},
      {true, 2640, 0, 0, 0},
      {false, 2205, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pageId);
    sent.clear();
    TradePickerBase* picker = c.choice ? static_cast<TradePickerBase*>(Make<ChoicePicker>(1, c.pageId))
                                       : Make<SinglePicker>(1, c.pageId);
    picker->setData(0, &banks, -1);
    picker->setSelRowIdx(0, 2);
    picker->request(true);
    if (c.id == 0) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].requestType, c.type);
    EXPECT_TRUE(sent[0].queue);
    EXPECT_EQ(sent[0].text,
              QString("[%1]\r\nid=%2\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=%3\r\nctrlvalue_0=2\r\n")
                  .arg(owner->getInstanceId())
                  .arg(c.id)
                  .arg(c.ctrl));
  }
}

TEST_F(TradePickerTest, AChoicePickerTellsItsOwnerWithItselfAndCannotSelectByTitle) {
  ChoicePicker* picker = Make<ChoicePicker>(1, 2640);
  const CVZString16 funds = S(u"货币基金\n债券基金\n");
  picker->setData(0, &funds, -1);
  picker->setHidden(false);
  QPointer<CustomPickerView> panel = picker->pickerView();
  ASSERT_TRUE(panel);
  picker->setRowInxByValue(0, QString::fromUtf8("债券基金"));
  clock.Advance(1000);
  panel->picker()->stepAnimation();
  EXPECT_EQ(panel->picker()->selectedRowInComponent(0), 0);
  panel->picker()->selectRow(1, 0);
  vztest::Finger(panel->okButton()).Tap(QPointF(10, 10));
  Settle(panel);
  EXPECT_EQ(owner->heard, QStringList{QString::fromUtf8("choice 债券基金")});
  EXPECT_EQ(picker->getSelRowIdx(0), 1);
  EXPECT_TRUE(sent.empty());
}

}  // namespace
