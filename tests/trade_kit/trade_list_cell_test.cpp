// The margin and fund list cell: the columns each layout gives a table type, the walk that stops at the
// values or the labels, the placement (fund type 0 keeps the nib's), the reused cell's older texts.
#include "trade/kit/trade_list_cell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/qt_gui_app.h"

namespace {

// Fills fund and margin list cells and checks which labels take a value, at what height, and which
// are hidden. MakeCell builds a cell over known frames and texts, setText puts numbered values
// into it, and the tests read the labels back, one by one or through Filled and Layout as a single
// string. Even indexes are upper labels and odd ones lower, two to a column, so the x values come
// in pairs.
constexpr int kNibX[] = {2, 2, 82, 82, 162, 162, 242, 242};

// A cell with its first `connected` outlets set, labels at the nib's frames reading "old".
template <typename Cell>
std::unique_ptr<Cell> MakeCell(int connected = kTradeListCellLabels) {
  auto cell = std::make_unique<Cell>();
  for (int i = 0; i < kTradeListCellLabels; ++i) {
    auto* label = new QLabel(QStringLiteral("old"), cell.get());
    // Upper labels start 22 high and lower ones 21, so a height of 44 shows that setText gave one
    // value the whole column.
    label->setGeometry(kNibX[i], i % 2 ? 21 : 0, 76, i % 2 ? 21 : 22);
    if (i < connected) cell->setLabel(i, label);
  }
  return cell;
}

QStringList Values(int n) {
  QStringList values;
  for (int i = 0; i < n; ++i) values << QStringLiteral("v%1").arg(i);
  return values;
}

// A copy of a label's state, since Filled destroys its cell on return.
struct Shown {
  QString text;
  int height;
  bool hidden;
};

// Dereferences every label without a null check, so pass only cells built with all outlets
// connected.
template <typename Cell>
std::vector<Shown> Labels(const Cell& cell) {
  std::vector<Shown> shown;
  for (int i = 0; i < kTradeListCellLabels; ++i) {
    QLabel* label = cell.label(i);
    // isHidden gives the label's own state; isVisible would be false for all, as the cell is never
    // shown.
    shown.push_back({label->text(), label->height(), label->isHidden()});
  }
  return shown;
}

// The labels as shown: text/height each, "-" after a hidden one.
std::string Layout(const std::vector<Shown>& shown) {
  QStringList out;
  for (const Shown& s : shown)
    out << QStringLiteral("%1/%2").arg(s.text).arg(s.height) + (s.hidden ? "-" : "");
  return out.join(' ').toStdString();
}

// The labels of a cell of that kind after the type's values in red.
template <typename Cell>
std::vector<Shown> Filled(int type, int values) {
  auto cell = MakeCell<Cell>();
  cell->setText(type, Values(values), Qt::red);
  return Labels(*cell);
}

// With fund type 3, column 1 has a single line: v2 fills label 2, label 3 is hidden and v3 moves
// on to label 4. Spare values are dropped, as v6 and v7 are with margin type 11; with too few, the
// remaining labels keep their old text and height.
TEST(TradeListCellTest, ColumnsFollowTheLayoutOfTheType) {
  enum Kind { kFund, kMargin };
  struct Case {
    const char* what;
    Kind kind;
    int type;
    int values;
    // Per label: its text ("old" untouched) and height, "-" when hidden.
    const char* labels;
  } cases[] = {
      {"empty values", kFund, 2, 0, "old/22 old/21 old/22 old/21 old/22 old/21 old/22 old/21"},
      {"fund dividend list", kFund, 5, 4, "v0/44 old/21- v1/44 old/21- v2/44 old/21- v3/44 old/21-"},
      {"fund day orders", kFund, 3, 8, "v0/22 v1/21 v2/44 old/21- v3/22 v4/21 v5/22 v6/21"},
      {"nine values", kFund, 2, 9, "v0/22 v1/21 v2/22 v3/21 v4/22 v5/21 v6/22 v7/21"},
      {"three values", kFund, 1, 3, "v0/22 v1/21 v2/22 old/21 old/22 old/21 old/22 old/21"},
      {"fund type 7", kFund, 7, 8, "old/22 old/21 old/22 old/21 old/22 old/21 old/22 old/21"},
      {"margin type 14", kMargin, 14, 8, "old/22 old/21 old/22 old/21 old/22 old/21 old/22 old/21"},
      {"margin day trades", kMargin, 11, 8, "v0/22 v1/21 v2/44 old/21- v3/44 old/21- v4/22 v5/21"},
      {"margin collateral cancel", kMargin, 4, 7, "v0/22 v1/21 v2/22 v3/21 v4/44 old/21- v5/22 v6/21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Shown> shown =
        c.kind == kFund ? Filled<KFSJJTableCell>(c.type, c.values) : Filled<RZRQTableCell>(c.type, c.values);
    EXPECT_EQ(Layout(shown), c.labels);
  }
}

// The x values tell the placements apart: label 5 is at 162 in the nib, but at 5 / 2 * 80 = 160
// once placed.
TEST(TradeListCellTest, FundTypeZeroKeepsTheNibPlacementMarginTypesArePlaced) {
  auto fund = MakeCell<KFSJJTableCell>();
  fund->setText(0, Values(8), Qt::black);
  auto margin = MakeCell<RZRQTableCell>();
  margin->setText(0, Values(8), Qt::black);
  auto fundHoldings = MakeCell<KFSJJTableCell>();
  fundHoldings->setText(2, Values(8), Qt::black);
  for (int i = 0; i < kTradeListCellLabels; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fund->label(i)->x(), kNibX[i]);
    EXPECT_EQ(fund->label(i)->width(), 76);
    EXPECT_EQ(margin->label(i)->x(), (i / 2) * 80);
    EXPECT_EQ(margin->label(i)->width(), 80);
    EXPECT_EQ(fundHoldings->label(i)->x(), (i / 2) * 80);
  }
}

TEST(TradeListCellTest, TheColourGoesToEveryFilledLabelAndALowerLabelShowsAgain) {
  auto cell = MakeCell<KFSJJTableCell>();
  cell->setText(5, Values(4), Qt::red);
  ASSERT_TRUE(cell->label(1)->isHidden());
  // Type 5 fills only upper labels, so label 3 is still unwritten when the three values of type 2
  // end at label 2.
  cell->setText(2, Values(3), Qt::blue);
  EXPECT_FALSE(cell->label(1)->isHidden()) << "a two-line column shows its lower line again";
  EXPECT_EQ(cell->label(0)->palette().color(QPalette::WindowText), QColor(Qt::blue));
  EXPECT_EQ(cell->label(2)->palette().color(QPalette::WindowText), QColor(Qt::blue));
  EXPECT_EQ(cell->label(3)->text(), "old") << "column 1's lower line without a value";
}

TEST(TradeListCellTest, TheWalkStopsAtTheLastConnectedLabel) {
  // Five outlets leave column 2 with its upper label only: v0 to v3 fill columns 0 and 1, and v4
  // to v7 go nowhere.
  auto cell = MakeCell<KFSJJTableCell>(5);
  cell->setText(2, Values(8), Qt::black);
  EXPECT_EQ(cell->labels().size(), 5);
  EXPECT_EQ(cell->label(0)->text(), "v0");
  EXPECT_EQ(cell->label(3)->text(), "v3");
  EXPECT_EQ(cell->label(4)->text(), "old") << "label 4 is the last label: column 2 has no lower line";
}

}  // namespace
