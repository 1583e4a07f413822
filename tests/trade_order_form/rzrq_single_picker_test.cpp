// The order forms' picker of one or two columns: the remembered rows reported at each reload, OK and
// Cancel through the shared pop-up, two columns' texts told apart only to an owner of the two-text call,
// every column's pick kept as the wheel turns, touches only while it holds rows, no lookup of its own
// when a row turns, and the owner's follow-up query asked for with NO.
#include "trade/order_form/rzrq_single_picker.h"

#include "trade_kit/picker_test_fixture.h"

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

// An owner that also answers the two-text call and the follow-up query.
class RZRQPairOwner : public pickertest::Owner, public TradePickerPairOwner, public TradePickerRequestOwner {
 public:
  using Owner::Owner;
  using Owner::setPickerSelected;
  void setPickerSelected(const QString& first, const QString& second) override {
    heard << "pair " + (first.isNull() ? QString("<nil>") : first) + "|" +
                 (second.isNull() ? QString("<nil>") : second);
  }
  void pickerRequest(bool wait) override { heard << QString("request %1").arg(wait); }
};

const QStringList kRZRQNames = {"最优五档即时成交剩余撤销", "对手方最优价格", "本方最优价格"};
const QStringList kRZRQTypes = {"A股", "B股"};

struct RZRQPickerCase {
  const char* name;
  int columns;
  QStringList column0, column1;
  int row0, row1;
  bool pairOwner;
  QStringList heard;
};

class RZRQPickerTableTest : public PickerTest {
 protected:
  // A picker of the case's columns and rows and remembered rows, its owner of the case's kind; on the
  // trading login page, where the login's picker looks a turned column 0 up.
  RZRQSinglePicker* MakeFor(const RZRQPickerCase& c) {
    RZRQSinglePicker* picker = Make<RZRQSinglePicker>(c.columns, 2602);
    if (c.pairOwner) {
      delete owner;
      owner = new RZRQPairOwner(page);
      picker->setDelegate(owner);
    }
    picker->clearData();
    picker->setSelRowIdx(0, c.row0);
    picker->setSelRowIdx(1, c.row1);
    picker->setData(0, c.column0);
    if (c.columns > 1) picker->setData(1, c.column1);
    return picker;
  }
  // A tap on that row of the open wheel's column, the wheel then at rest.
  void TapRow(CustomPickerView* panel, int column, int row) {
    VZPickerView* wheel = panel->picker();
    const double step = wheel->rowHeightForComponent(column);
    const QPointF point(wheel->rectForComponent(column).center().x(),
                        wheel->height() / 2 + (row - wheel->selectedRowInComponent(column)) * step);
    vztest::Finger(wheel).Tap(point);
    clock.Advance(1000);
    wheel->stepAnimation();
    Turns();
  }
};

const RZRQPickerCase kRZRQReloads[] = {
    {"one column", 1, kRZRQNames, {}, 2, 0, false, {"本方最优价格"}},
    {"one column, pair owner", 1, kRZRQNames, {}, 2, 0, true, {"本方最优价格"}},
    {"two columns", 2, kRZRQNames, kRZRQTypes, 1, 1, true, {"pair 对手方最优价格|B股"}},
    {"two columns, row 0 outside", 2, kRZRQNames, kRZRQTypes, 5, 0, true, {"pair <nil>|A股"}},
    {"two columns, no two-text call", 2, kRZRQNames, kRZRQTypes, 1, 1, false, {}},
    {"no column", 0, kRZRQNames, {}, 0, 0, true, {}},
    {"one empty column", 1, {}, {}, 0, 0, false, {"<nil>"}},
};

TEST_F(RZRQPickerTableTest, AReloadTellsEachOwnerItsTextsNeverJoined) {
  for (const RZRQPickerCase& c : kRZRQReloads) {
    RZRQSinglePicker* picker = MakeFor(c);
    picker->setData(static_cast<CVZStuffBaseStruct*>(nullptr));
    EXPECT_EQ(owner->heard, c.heard) << c.name;
    EXPECT_TRUE(sent.empty()) << c.name;
    delete picker;
  }
}

const RZRQPickerCase kRZRQOks[] = {
    // Rows tapped on the wheel: row0 in column 0, row1 in column 1.
    {"one column", 1, kRZRQNames, {}, 1, 0, false, {"对手方最优价格"}},
    {"one column, pair owner", 1, kRZRQNames, {}, 2, 0, true, {"本方最优价格"}},
    {"two columns", 2, kRZRQNames, kRZRQTypes, 2, 1, true, {"pair 本方最优价格|B股"}},
    {"two columns, no two-text call", 2, kRZRQNames, kRZRQTypes, 2, 1, false, {}},
};

TEST_F(RZRQPickerTableTest, OkTellsTheTappedRowsAndEveryColumnKeepsItsPickAtOnce) {
  for (const RZRQPickerCase& c : kRZRQOks) {
    RZRQSinglePicker* picker = MakeFor({c.name, c.columns, c.column0, c.column1, 0, 0, c.pairOwner, {}});
    picker->setHidden(false);
    QPointer<CustomPickerView> panel = picker->pickerView();
    ASSERT_TRUE(panel) << c.name;
    TapRow(panel, 0, c.row0);
    if (c.columns > 1) TapRow(panel, 1, c.row1);
    // Kept as the wheel turned, before OK, and no lookup went out for column 0.
    EXPECT_EQ(picker->getSelRowIdx(0), c.row0) << c.name;
    if (c.columns > 1) {
      EXPECT_EQ(picker->getSelRowIdx(1), c.row1) << c.name;
      owner->heard.clear();
      picker->reloadAllComponents();
      EXPECT_EQ(owner->heard, c.heard) << c.name << ": the reload while the panel is up";
    }
    EXPECT_TRUE(sent.empty()) << c.name;
    owner->heard.clear();
    vztest::Finger(panel->okButton()).Tap(QPointF(10, 10));
    Settle(panel);
    EXPECT_EQ(owner->heard, c.heard) << c.name;
    EXPECT_TRUE(picker->isHidden()) << c.name;
    EXPECT_EQ(picker->getSelRowIdx(0), c.row0) << c.name << ": after OK";
    delete picker;
  }
}

TEST_F(RZRQPickerTableTest, CancelKeepsThePicksAndTellsNothing) {
  RZRQSinglePicker* picker = MakeFor({"two columns", 2, kRZRQNames, kRZRQTypes, 0, 0, true, {}});
  picker->setHidden(false);
  QPointer<CustomPickerView> panel = picker->pickerView();
  ASSERT_TRUE(panel);
  TapRow(panel, 1, 1);
  vztest::Finger(panel->cancelButton()).Tap(QPointF(10, 10));
  Settle(panel);
  EXPECT_TRUE(owner->heard.isEmpty());
  EXPECT_TRUE(picker->isHidden());
  EXPECT_EQ(picker->getSelRowIdx(1), 1);
}

TEST_F(RZRQPickerTableTest, TheRequestAsksTheOwnerWithNo) {
  RZRQSinglePicker* picker = MakeFor({"pair owner", 1, kRZRQNames, {}, 0, 0, true, {}});
  picker->request(true);
  EXPECT_EQ(owner->heard, QStringList({"request 0"}));
  EXPECT_TRUE(sent.empty());
  // An owner without the call hears nothing, and nothing goes out.
  RZRQSinglePicker* plain = Make<RZRQSinglePicker>(1, 2604);
  plain->request(false);
  EXPECT_TRUE(owner->heard.isEmpty());
  EXPECT_TRUE(sent.empty());
}

TEST_F(RZRQPickerTableTest, ColumnsAreSlicesOfOneListAndClearDataStartsItAgain) {
  RZRQSinglePicker* picker = MakeFor({"two columns", 2, {"甲", "乙"}, {"一", "二", "三"}, 0, 0, true, {}});
  // Row 1 of column 1 is element 3 of the flat list.
  EXPECT_EQ(picker->titleForRow(nullptr, 1, 1), "二");
  EXPECT_EQ(picker->rowCount(1), 3);
  // An empty text is a row as well.
  picker->clearData();
  picker->setData(0, QStringList({"", "对手方最优价格"}));
  EXPECT_EQ(picker->rowCount(0), 2);
  EXPECT_EQ(picker->titleForRow(nullptr, 1, 0), "对手方最优价格");
  // The touches follow the last list loaded, on the open panel's wheel too.
  picker->setHidden(false);
  QPointer<CustomPickerView> panel = picker->pickerView();
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->picker()->isEnabled());
  picker->setData(1, QStringList());
  EXPECT_FALSE(picker->takesTouches());
  EXPECT_FALSE(panel->picker()->isEnabled());
}

}  // namespace
