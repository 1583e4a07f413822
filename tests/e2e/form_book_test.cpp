// The order forms' book in the real program against vz-sim, reached by taps: the panel beside the form and
// the two tables below it show one book. vz-sim's minutes pass quickly, so the panel's pushes bring new
// levels after the form's lookup; the tables follow the panel, level by level.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "keypad_forms.h"
#include "page_run.h"
#include "trade_logins.h"
#include "typed_amounts.h"

namespace {

using keypadforms::Drawn;

struct BookForm {
  const char* name;
  // From the trading home's 更多 menu to the form with its code typed.
  std::string toForm;
  // Where the panel's 买1 … 买5 prices and volumes lie, and the lower left table's.
  QRectF panelBids;
  QRectF tableBids;
};

// The prices and the volumes drawn in the area, top to bottom (a book row's index is no volume: it stands
// left of its figures).
std::pair<std::vector<QString>, std::vector<QString>> Levels(const std::vector<Drawn>& drawn,
                                                             const QRectF& area) {
  static const QRegularExpression price(QStringLiteral("^\\d+\\.\\d\\d$"));
  static const QRegularExpression volume(QStringLiteral("^\\d+$"));
  std::vector<const Drawn*> inside;
  for (const Drawn& d : drawn)
    if (area.contains(d.box.center())) inside.push_back(&d);
  std::sort(inside.begin(), inside.end(),
            [](const Drawn* a, const Drawn* b) { return a->box.top() < b->box.top(); });
  std::vector<QString> prices, volumes;
  for (const Drawn* d : inside) {
    if (price.match(d->text).hasMatch()) prices.push_back(d->text);
    if (volume.match(d->text).hasMatch() && d->box.left() > area.left() + area.width() / 3)
      volumes.push_back(d->text);
  }
  return {prices, volumes};
}

void PrintTo(const BookForm& f, std::ostream* os) {
  *os << f.name;
}

class FormBookTest : public ::testing::TestWithParam<BookForm> {};

TEST_P(FormBookTest, TheTablesBelowTheFormShowThePanelsBook) {
  const BookForm& f = GetParam();
  vztest::StepsRun run(std::string("book_") + f.name);
  // The minutes pass every second: the panel gets new levels while the form stands.
  ASSERT_NO_FATAL_FAILURE(run.Go("push-interval 1000\n" + typedamounts::kTypedLedger,
                                 typedamounts::kTrading + f.toForm + "settle\n" + run.Shot("book"), 150,
                                 run.Texts()));
  const std::vector<Drawn> drawn = keypadforms::DrawnOf(run.shots[0]);
  const auto [panelPrices, panelVolumes] = Levels(drawn, f.panelBids);
  const auto [tablePrices, tableVolumes] = Levels(drawn, f.tableBids);
  ASSERT_GE(panelPrices.size(), 3u);
  ASSERT_GE(tablePrices.size(), 3u);
  ASSERT_GE(tableVolumes.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(tablePrices[i].toStdString(), panelPrices[i].toStdString()) << "买" << i + 1;
    EXPECT_EQ(tableVolumes[i].toStdString(), panelVolumes[i].toStdString()) << "买" << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FormBookTest,
    ::testing::Values(
        // The stock form under the trading home's tabs (from y 125), its tables cut by the tab bar.
        BookForm{"2604",
                 "tap 23 85\n" + std::string(typedamounts::kSettled) + typedamounts::Typed(60, 131, "600000"),
                 QRectF(187, 222, 126, 98), QRectF(10, 357, 146, 74)},
        BookForm{"2651",
                 vztest::kCreditLogin + typedamounts::Row("融资买入") + typedamounts::Typed(60, 85, "600000"),
                 QRectF(187, 161, 126, 98), QRectF(10, 330, 146, 100)}),
    [](const ::testing::TestParamInfo<BookForm>& info) { return std::string("page") + info.param.name; });

}  // namespace
