// Taps land where the forms draw what they aim at, in the real program against vz-sim, reached by taps:
// the keyboard's hide key takes its taps while the keyboard slides away (the order book under it keeps
// the price); a transfer form opened anew stands at its top, wherever it was left scrolled; a pop-up
// open while the device turns stands whole in the turned window; the code search list open under a typed
// prefix covers none of the form's fields, and a tap on 数量 closes it without a pick.
#include <gtest/gtest.h>

#include <QRectF>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "action_timeout.h"
#include "keypad_forms.h"
#include "page_run.h"
#include "trade_logins.h"
#include "typed_amounts.h"

namespace {

using keypadforms::Drawn;
using typedamounts::PadTaps;
using typedamounts::Tap;

std::optional<Drawn> Find(const std::vector<Drawn>& drawn, const QString& text) {
  for (const Drawn& d : drawn)
    if (d.text == text && !d.visible.isEmpty()) return d;
  return std::nullopt;
}

// The text drawn inside the area (the price field), empty when none.
QString TextIn(const std::vector<Drawn>& drawn, const QRectF& area) {
  for (const Drawn& d : drawn)
    if (area.contains(d.box.center()) && !d.visible.isEmpty()) return d.text;
  return QString();
}

QString Joined(const std::vector<Drawn>& drawn) {
  QStringList all;
  for (const Drawn& d : drawn)
    if (!d.visible.isEmpty()) all << d.text;
  return all.join(" | ");
}

// The stock buy form's price field, and the hide key over the keyboard's top-right corner, above the
// form's book panel.
const QRectF kPriceField(45, 150, 85, 30);
constexpr char kHideKeyTwice[] = "tap 287 251\ntap 287 251\nsettle\n";

TEST(FormTapsTest, TheHideKeyTakesItsTapsWhileTheKeyboardSlidesAway) {
  vztest::StepsRun run("form_taps_hide_key");
  // The buy form with 600000 typed on the pad, its price field's pad, and its hide key tapped twice: the
  // second tap comes while the keyboard still slides away.
  const std::string steps = typedamounts::kTrading + "tap 23 85\nsettle\n" + Tap(60, 131) +
                            PadTaps("600000") + run.Shot("looked_up") + Tap(100, 165) + kHideKeyTwice +
                            run.Shot("hidden");
  ASSERT_NO_FATAL_FAILURE(run.Go(typedamounts::kTypedLedger, steps, 240, run.Texts()));
  const std::vector<Drawn> before = keypadforms::DrawnOf(run.shots[0]);
  const std::vector<Drawn> after = keypadforms::DrawnOf(run.shots[1]);
  const QString price = TextIn(before, kPriceField);
  ASSERT_FALSE(price.isEmpty()) << Joined(before).toStdString();
  EXPECT_EQ(TextIn(after, kPriceField).toStdString(), price.toStdString())
      << "a tap on the hide key reached the book: " << Joined(after).toStdString();
}

// The bank transfers reached by the 更多 menu's rows, dragged up until the bank's row is out of sight,
// left for the menu and opened again by the same row.
struct TransferTop {
  const char* name;
  const char* row;
};

// Only the forms taller than the window scroll (证券转银行 fits it whole).
const TransferTop kTransferTops[] = {
    {"bank_to_securities", "银行转证券"},
};

std::string OpenedAgainSteps(vztest::StepsRun& run, const TransferTop& t) {
  const std::string row = std::string("tap-text ") + t.row + "\nsettle\n";
  // Back to the menu by the bar's 交易.
  const std::string back = "tap 45 42\nsettle\nfront 2608\n";
  return row + run.Shot(std::string(t.name) + "_opened") + "drag 60 400 60 140 400\nsettle\n" +
         run.Shot(std::string(t.name) + "_scrolled") + back + row + run.Shot(std::string(t.name) + "_again") +
         back;
}

TEST(FormTapsTest, ATransferFormOpenedAnewStandsAtItsTop) {
  vztest::StepsRun run("form_taps_transfer_top");
  std::string steps = vztest::kTradeLogin + vztest::kTradeMoreTab;
  for (const TransferTop& t : kTransferTops) steps += OpenedAgainSteps(run, t);
  ASSERT_NO_FATAL_FAILURE(run.Go(vztest::TradeLedger("fund=880001",
                                                     "trade-bank 880001 工商银行 "
                                                     "password=111111 balance=100000.00\n"),
                                 steps, 240, run.Texts()));
  for (size_t i = 0; i < std::size(kTransferTops); ++i) {
    const TransferTop& t = kTransferTops[i];
    const std::vector<Drawn> opened = keypadforms::DrawnOf(run.shots[3 * i]);
    const std::vector<Drawn> scrolled = keypadforms::DrawnOf(run.shots[3 * i + 1]);
    const std::vector<Drawn> again = keypadforms::DrawnOf(run.shots[3 * i + 2]);
    const std::optional<Drawn> bank = Find(opened, QStringLiteral("工商银行"));
    ASSERT_TRUE(bank) << t.name << ": " << Joined(opened).toStdString();
    const std::optional<Drawn> moved = Find(scrolled, QStringLiteral("工商银行"));
    ASSERT_TRUE(!moved || moved->box.top() < bank->box.top()) << t.name << ": the drag did not scroll";
    ASSERT_TRUE(!moved || moved->box != bank->box) << t.name;
    const std::optional<Drawn> back = Find(again, QStringLiteral("工商银行"));
    ASSERT_TRUE(back) << t.name << " opened again: " << Joined(again).toStdString();
    EXPECT_EQ(back->box, bank->box) << t.name;
  }
}

// The share-transfer 确认买入 form turns with the device: its confirmation, open while the device turns,
// stands whole in the wide window, its buttons above the window's foot.
TEST(FormTapsTest, APopUpOpenWhileTheDeviceTurnsStandsWholeInTheTurnedWindow) {
  vztest::StepsRun run("form_taps_pop_up_turn");
  const std::string steps = vztest::kTradeLogin + vztest::ShareAgreed("确认买入", "430002", false) +
                            run.Shot("confirm") + "rotate\nsettle\n" + run.Shot("turned");
  ASSERT_NO_FATAL_FAILURE(run.Go(vztest::TradeLedger("",
                                                     "trade-xsb 880001 position=430003:5000:3.20\n"
                                                     "answer 1211 file order-book\n"),
                                 steps, 240, run.Texts()));
  const QImage turned = run.Picture("turned");
  ASSERT_GT(turned.width(), turned.height());
  const std::vector<Drawn> drawn = keypadforms::DrawnOf(run.shots[1]);
  for (const char* button : {"确定", "取消"}) {
    const std::optional<Drawn> found = Find(drawn, QString::fromUtf8(button));
    ASSERT_TRUE(found) << button << ": " << Joined(drawn).toStdString();
    EXPECT_LE(found->box.bottom(), turned.height()) << button;
    EXPECT_TRUE(found->visible.contains(found->box)) << button;
  }
}

// The order forms' code search list, open under a five-digit prefix: a tap outside it (a blank of the form)
// closes it; opened again by a tap on the code field, the tap on 数量 lands on 数量
// (the typing goes there), the list closes and the code stays the prefix, no listed stock picked.
struct SearchListForm {
  const char* name;
  std::string toForm;
  int codeX, codeY;
  int amountX, amountY;
  // A blank of the form beside the price, outside the list.
  int blankX, blankY;
  const char* prefix;
  // Out of the form, for the next row.
  std::string back;
};

// A listed code: six characters under the prefix.
std::optional<Drawn> ListedCode(const std::vector<Drawn>& drawn, const QString& prefix) {
  for (const Drawn& d : drawn)
    if (d.text.size() == 6 && d.text.startsWith(prefix) && !d.visible.isEmpty()) return d;
  return std::nullopt;
}

TEST(FormTapsTest, TheCodeSearchListLeavesTheFormsFieldsToTheirTaps) {
  vztest::StepsRun run("form_taps_search_list");
  const std::string settled = "settle\n";
  const std::vector<SearchListForm> forms = {
      {"2604", "tap 23 85\n" + settled, 60, 131, 80, 244, 20, 198, "60000", std::string(kHideKeyTwice)},
      {"share_confirm_buy",
       std::string(vztest::kTradeMoreTab) + vztest::MoreMenuEndRow("股份转让") + "tap-text 确认买入\n" +
           settled,
       60, 85, 85, 199, 20, 152, "43000",
       std::string(kHideKeyTwice) + "tap 45 42\nsettle\ntap 45 42\nsettle\n"},
      {"2651", vztest::kCreditLogin + typedamounts::Row("融资买入"), 60, 85, 85, 199, 20, 152, "60000", ""},
  };
  std::string steps = vztest::kTradeLogin;
  for (const SearchListForm& f : forms)
    steps += f.toForm + Tap(f.codeX, f.codeY) + "type " + f.prefix + "\n" + settled +
             run.Shot(f.name + std::string("_open")) + Tap(f.blankX, f.blankY) +
             run.Shot(f.name + std::string("_closed")) + Tap(f.codeX, f.codeY) +
             run.Shot(f.name + std::string("_again")) + Tap(f.amountX, f.amountY) + "type 300\n" + settled +
             run.Shot(f.name + std::string("_typed")) + f.back;
  ASSERT_NO_FATAL_FAILURE(run.Go(typedamounts::kTypedLedger, steps, 360, run.Texts()));
  for (size_t i = 0; i < forms.size(); ++i) {
    const SearchListForm& f = forms[i];
    const QString prefix = QString::fromLatin1(f.prefix);
    const std::vector<Drawn> open = keypadforms::DrawnOf(run.shots[4 * i]);
    const std::vector<Drawn> closed = keypadforms::DrawnOf(run.shots[4 * i + 1]);
    const std::vector<Drawn> again = keypadforms::DrawnOf(run.shots[4 * i + 2]);
    const std::vector<Drawn> typed = keypadforms::DrawnOf(run.shots[4 * i + 3]);
    ASSERT_TRUE(ListedCode(open, prefix))
        << f.name << ": no list under " << f.prefix << ": " << Joined(open).toStdString();
    EXPECT_FALSE(ListedCode(closed, prefix)) << f.name << ": the tap outside left the list open";
    EXPECT_TRUE(Find(closed, prefix)) << f.name << ": " << Joined(closed).toStdString();
    ASSERT_TRUE(ListedCode(again, prefix)) << f.name << ": the code field did not open the list again";
    const std::optional<Drawn> picked = ListedCode(typed, prefix);
    EXPECT_FALSE(picked) << f.name << ": " << picked->text.toStdString()
                         << " after the tap on 数量: " << Joined(typed).toStdString();
    // The form may have moved up to keep 数量 above the keyboard.
    EXPECT_TRUE(Find(typed, prefix)) << f.name << ": " << Joined(typed).toStdString();
    EXPECT_TRUE(Find(typed, QStringLiteral("300")))
        << f.name << ": 数量 did not take the typing: " << Joined(typed).toStdString();
  }
}

}  // namespace
