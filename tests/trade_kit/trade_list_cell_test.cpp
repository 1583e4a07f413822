// The margin and fund list cell: the columns each layout gives a table type, the walk that stops at the
// values or the labels, the placement (fund type 0 keeps the nib's), the reused cell's older texts.
#include "trade/kit/trade_list_cell.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/qt_gui_app.h"

namespace {

constexpr int kNibX[] = {2, 2, 82, 82, 162, 162, 242, 242};

// A cell with its first `connected` outlets set, labels at the nib's frames reading "old".
template <typename Cell>
std::unique_ptr<Cell> MakeCell(int connected = kTradeListCellLabels) {
  auto cell = std::make_unique<Cell>();
  for (int i = 0; i < kTradeListCellLabels; ++i) {
    auto* label = new QLabel(QStringLiteral("old"), cell.get());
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

struct Shown {
  QString text;
  int height;
  bool hidden;
};

template <typename Cell>
std::vector<Shown> Labels(const Cell& cell) {
  std::vector<Shown> shown;
  for (int i = 0; i < kTradeListCellLabels; ++i) {
    QLabel* label = cell.label(i);
    shown.push_back({label->text(), label->height(), label->isHidden()});
  }
  return shown;
}

TEST(TradeListCellTest, ColumnsFollowTheLayoutOfTheType) {
  struct Case {
    const char* what;
    bool fund;
    int type;
    int values;
    // Per label: its text ("old" untouched), its height.
    std::vector<const char*> texts;
    std::vector<int> heights;
    std::vector<bool> hidden;
  } cases[] = {
      {"empty values",
       true,
       2,
       0,
       {"old", "old", "old", "old", "old", "old", "old", "old"},
       {22, 21, 22, 21, 22, 21, 22, 21},
       {0, 0, 0, 0, 0, 0, 0, 0}},
      {"fund dividend list",
       true,
       5,
       4,
       {"v0", "old", "v1", "old", "v2", "old", "v3", "old"},
       {44, 21, 44, 21, 44, 21, 44, 21},
       {0, 1, 0, 1, 0, 1, 0, 1}},
      {"fund day orders",
       true,
       3,
       8,
       {"v0", "v1", "v2", "old", "v3", "v4", "v5", "v6"},
       {22, 21, 44, 21, 22, 21, 22, 21},
       {0, 0, 0, 1, 0, 0, 0, 0}},
      {"nine values",
       true,
       2,
       9,
       {"v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7"},
       {22, 21, 22, 21, 22, 21, 22, 21},
       {0, 0, 0, 0, 0, 0, 0, 0}},
      {"three values",
       true,
       1,
       3,
       {"v0", "v1", "v2", "old", "old", "old", "old", "old"},
       {22, 21, 22, 21, 22, 21, 22, 21},
       {0, 0, 0, 0, 0, 0, 0, 0}},
      {"fund type 7",
       true,
       7,
       8,
       {"old", "old", "old", "old", "old", "old", "old", "old"},
       {22, 21, 22, 21, 22, 21, 22, 21},
       {0, 0, 0, 0, 0, 0, 0, 0}},
      {"margin type 14",
       false,
       14,
       8,
       {"old", "old", "old", "old", "old", "old", "old", "old"},
       {22, 21, 22, 21, 22, 21, 22, 21},
       {0, 0, 0, 0, 0, 0, 0, 0}},
      {"margin day trades",
       false,
       11,
       8,
       {"v0", "v1", "v2", "old", "v3", "old", "v4", "v5"},
       {22, 21, 44, 21, 44, 21, 22, 21},
       {0, 0, 0, 1, 0, 1, 0, 0}},
      {"margin collateral cancel",
       false,
       4,
       7,
       {"v0", "v1", "v2", "v3", "v4", "old", "v5", "v6"},
       {22, 21, 22, 21, 44, 21, 22, 21},
       {0, 0, 0, 0, 0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Shown> shown;
    if (c.fund) {
      auto cell = MakeCell<KFSJJTableCell>();
      cell->setText(c.type, Values(c.values), Qt::red);
      shown = Labels(*cell);
    } else {
      auto cell = MakeCell<RZRQTableCell>();
      cell->setText(c.type, Values(c.values), Qt::red);
      shown = Labels(*cell);
    }
    for (int i = 0; i < kTradeListCellLabels; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(shown[size_t(i)].text, QString::fromLatin1(c.texts[size_t(i)]));
      EXPECT_EQ(shown[size_t(i)].height, c.heights[size_t(i)]);
      EXPECT_EQ(shown[size_t(i)].hidden, c.hidden[size_t(i)]);
    }
  }
}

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
  cell->setText(2, Values(3), Qt::blue);
  EXPECT_FALSE(cell->label(1)->isHidden()) << "a two-line column shows its lower line again";
  EXPECT_EQ(cell->label(0)->palette().color(QPalette::WindowText), QColor(Qt::blue));
  EXPECT_EQ(cell->label(2)->palette().color(QPalette::WindowText), QColor(Qt::blue));
  EXPECT_EQ(cell->label(3)->text(), "old") << "column 1's lower line without a value";
}

TEST(TradeListCellTest, TheWalkStopsAtTheLastConnectedLabel) {
  auto cell = MakeCell<KFSJJTableCell>(5);
  cell->setText(2, Values(8), Qt::black);
  EXPECT_EQ(cell->labels().size(), 5);
  EXPECT_EQ(cell->label(0)->text(), "v0");
  EXPECT_EQ(cell->label(3)->text(), "v3");
  EXPECT_EQ(cell->label(4)->text(), "old") << "label 4 is the last label: column 2 has no lower line";
}

}  // namespace
