// The forms around the app's keyboard and pads, in the real program against vz-sim, read from what the
// window draws: a page opens at its top; the bank transfers stand where they stood once the keyboard's
// Done has taken it away; a tap beside the fields and a pad's hide key take the pad away, and the form
// comes back as it was; the field being typed into is never under the pad.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "keyboard_taps.h"
#include "page_run.h"
#include "text_fit.h"
#include "trade_logins.h"

namespace {

const std::string kFormKeyboardLedger =
    vztest::TradeLedger("fund=880001", "trade-bank 880001 工商银行 password=111111 balance=100000.00\n");

// The keyboard's top edge less the keys laid over it (a hide key), in the upright window's points.
constexpr double kPadTop = vztest::kKeyboardTop - 25;

std::vector<vztest::Text> ShownTexts(const vztest::StepsRun& run, const std::string& name) {
  std::vector<vztest::Text> shown;
  for (const vztest::Text& t : vztest::ReadTexts(QString::fromStdString(run.dir.File(name + ".png.txt"))))
    if (vztest::Shown(t)) shown.push_back(t);
  return shown;
}

std::optional<vztest::Text> Find(const std::vector<vztest::Text>& texts, const QString& text) {
  const auto found =
      std::find_if(texts.begin(), texts.end(), [&](const vztest::Text& t) { return t.text == text; });
  if (found == texts.end()) return std::nullopt;
  return *found;
}

QString Joined(const std::vector<vztest::Text>& texts) {
  QStringList all;
  for (const vztest::Text& t : texts) all << vztest::Describe(t);
  return all.join('\n');
}

// Every text of the page as it opened is drawn where it was (the fields' own texts aside).
void ExpectStandsAsItOpened(const std::vector<vztest::Text>& opened, const std::vector<vztest::Text>& now,
                            const QStringList& texts) {
  for (const QString& text : texts) {
    const std::optional<vztest::Text> before = Find(opened, text), after = Find(now, text);
    ASSERT_TRUE(before) << text.toStdString() << " at the open:\n" << Joined(opened).toStdString();
    ASSERT_TRUE(after) << text.toStdString() << " now:\n" << Joined(now).toStdString();
    EXPECT_EQ(after->box, before->box) << text.toStdString();
  }
}

struct TransferForm {
  const char* name;
  int page;
  // The amount field, and the texts that stand still once the keyboard has gone.
  int fieldX, fieldY;
  QStringList texts;
};

const TransferForm kTransferForms[] = {
    {"bank_to_securities", 2621, 200, 250, {"工商银行", "银行密码", "资金密码", "转账金额"}},
    {"securities_to_bank", 2624, 200, 292, {"工商银行", "银行密码", "资金密码", "可转账金额", "转账金额"}},
};

class FormKeyboardTransferTest : public ::testing::TestWithParam<TransferForm> {};

TEST_P(FormKeyboardTransferTest, TheFormStandsAsItOpenedOnceDoneTookTheKeyboardAway) {
  const TransferForm& f = GetParam();
  vztest::StepsRun run(std::string("keyboard_") + f.name);
  std::string steps = vztest::kTradeLogin + "settle\nopen " + std::to_string(f.page) + "\nsettle\n" +
                      run.Shot("opened") + "tap " + std::to_string(f.fieldX) + " " +
                      std::to_string(f.fieldY) + "\nsettle\n" + run.Shot("typing") +
                      vztest::KeyboardDigits("100") + vztest::kKeyboardDone + run.Shot("done");
  ASSERT_NO_FATAL_FAILURE(run.Go(kFormKeyboardLedger, steps, 240, run.Texts()));
  const std::vector<vztest::Text> opened = ShownTexts(run, "opened");
  // While typing, the edited row stands above the keyboard.
  const std::optional<vztest::Text> amount = Find(ShownTexts(run, "typing"), "转账金额");
  ASSERT_TRUE(amount) << Joined(ShownTexts(run, "typing")).toStdString();
  EXPECT_LE(amount->box.bottom(), kPadTop);
  ExpectStandsAsItOpened(opened, ShownTexts(run, "done"), f.texts);
}

INSTANTIATE_TEST_SUITE_P(Forms, FormKeyboardTransferTest, ::testing::ValuesIn(kTransferForms),
                         [](const ::testing::TestParamInfo<TransferForm>& info) { return info.param.name; });

// The lower of the two "%" units of the price warning: the row of 日跌幅达到.
std::optional<vztest::Text> FallRowUnit(const std::vector<vztest::Text>& texts) {
  std::optional<vztest::Text> lowest;
  for (const vztest::Text& t : texts)
    if (t.text == "%" && (!lowest || t.box.top() > lowest->box.top())) lowest = t;
  return lowest;
}

QColor At(const QImage& picture, int x, int y) {
  return picture.isNull() ? QColor() : picture.pixelColor(x, y);
}

// The settings open at their top; the holdings' pad hides by a tap beside its field and by its hide key,
// uncovering 完成 and 添加股票; the price warning's pad keeps 日跌幅's field above it and a tap beside the
// fields takes it away, the rows back where they were.
TEST(FormKeyboardTest, PagesOpenAtTheirTopAndPadsHideByATapBesideTheFields) {
  vztest::StepsRun run("keyboard_pads");
  const std::string steps = "open 2030\nsettle\n" + run.Shot("settings") +
                            // The holdings: its cash field, a tap on the empty list beside it.
                            "open 2253\nsettle\n" + run.Shot("holdings") + "tap 195 112\nsettle\n" +
                            run.Shot("holdings_pad") + "tap 150 250\nsettle\n" + run.Shot("holdings_beside") +
                            // Its pad again, and its hide key over the pad's top-right corner.
                            "tap 195 112\nsettle\ntap 287 " + std::to_string(vztest::kKeyboardTop - 12) +
                            "\nsettle\n" + run.Shot("holdings_hide_key") +
                            // The price warning's lowest field, then a tap on the stock's head.
                            "open 2104 600000\nsettle\n" + run.Shot("warning") + "tap 215 314\nsettle\n" +
                            run.Shot("warning_pad") + "tap 60 100\nsettle\n" + run.Shot("warning_beside");
  ASSERT_NO_FATAL_FAILURE(run.Go(kFormKeyboardLedger, steps, 240, run.Texts()));

  const std::optional<vztest::Text> service = Find(ShownTexts(run, "settings"), "服务");
  ASSERT_TRUE(service) << Joined(ShownTexts(run, "settings")).toStdString();
  EXPECT_LT(service->box.top(), 100) << "the settings opened scrolled";

  // 完成's blue, under the pad while it is up, drawn again once it went.
  const QImage holdings = run.Picture("holdings");
  const QColor done = At(holdings, 235, 406);
  EXPECT_NE(At(run.Picture("holdings_pad"), 235, 406), done);
  EXPECT_EQ(At(run.Picture("holdings_beside"), 235, 406), done);
  EXPECT_EQ(At(run.Picture("holdings_hide_key"), 235, 406), done);
  EXPECT_EQ(At(run.Picture("holdings_beside"), 85, 406), At(holdings, 85, 406));

  const std::optional<vztest::Text> opened = FallRowUnit(ShownTexts(run, "warning"));
  const std::optional<vztest::Text> typing = FallRowUnit(ShownTexts(run, "warning_pad"));
  const std::optional<vztest::Text> beside = FallRowUnit(ShownTexts(run, "warning_beside"));
  ASSERT_TRUE(opened && typing && beside) << Joined(ShownTexts(run, "warning_pad")).toStdString();
  EXPECT_LE(typing->box.bottom(), kPadTop) << "日跌幅's field under the pad";
  EXPECT_EQ(beside->box, opened->box);
  EXPECT_EQ(At(run.Picture("warning_beside"), 80, 368), At(run.Picture("warning"), 80, 368));
}

}  // namespace
