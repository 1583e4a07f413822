// The order forms' strategy picker: one column loaded from a list of names, the remembered row reported
// at each reload, OK and Cancel through the shared pop-up, touches only while it holds rows, and no
// lookup of its own when a row turns.
#include "trade/kit/rzrq_single_picker.h"

#include "picker_test_fixture.h"

namespace {

using namespace pickertest;

class RZRQPickerTest : public PickerTest {};

TEST_F(RZRQPickerTest, AReloadReportsTheRememberedRowAtOnce) {
  RZRQSinglePicker* picker = Make<RZRQSinglePicker>(1, 2604);
  picker->clearData();
  picker->setSelRowIdx(0, 2);
  picker->setData(0, QStringList({"最优五档即时成交剩余撤销", "对手方最优价格", "本方最优价格"}));
  EXPECT_EQ(picker->rowCount(0), 3);
  picker->setData(static_cast<CVZStuffBaseStruct*>(nullptr));
  EXPECT_EQ(owner->heard, QStringList({"本方最优价格"}));
  // Beyond the rows: the owner hears none.
  picker->setSelRowIdx(0, 5);
  picker->reloadAllComponents();
  EXPECT_EQ(owner->heard.last(), "<nil>");
}

TEST_F(RZRQPickerTest, TouchesOnlyWithRowsAndNoLookupOfItsOwn) {
  RZRQSinglePicker* picker = Make<RZRQSinglePicker>(1, 2604);
  picker->setData(0, QStringList());
  EXPECT_FALSE(picker->takesTouches());
  EXPECT_EQ(picker->rowCount(0), 0);
  picker->setData(0, QStringList({"对手方最优价格", "本方最优价格"}));
  EXPECT_TRUE(picker->takesTouches());
  picker->setHidden(false);
  QPointer<CustomPickerView> panel = picker->pickerView();
  ASSERT_TRUE(panel);
  picker->didSelectRow(panel->picker(), 1, 0);
  EXPECT_TRUE(sent.empty());
  panel->picker()->selectRow(1, 0, false);
  vztest::Finger(panel->okButton()).Tap(QPointF(10, 10));
  Settle(panel);
  EXPECT_EQ(owner->heard, QStringList({"本方最优价格"}));
  EXPECT_TRUE(picker->isHidden());
}

TEST_F(RZRQPickerTest, OkWithoutRowsOnlyHides) {
  RZRQSinglePicker* picker = Make<RZRQSinglePicker>(1, 2604);
  picker->setHidden(false);
  QPointer<CustomPickerView> panel = picker->pickerView();
  ASSERT_TRUE(panel);
  vztest::Finger(panel->okButton()).Tap(QPointF(10, 10));
  Settle(panel);
  EXPECT_TRUE(owner->heard.isEmpty());
  EXPECT_TRUE(picker->isHidden());
}

}  // namespace
