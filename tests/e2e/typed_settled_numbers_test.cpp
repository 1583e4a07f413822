// What a form sends is the number it shows, in the real program against vz-sim (typed_amounts.h): numbers
// typed on the app's pad with leading zeros or a bare point go as the figures the confirmation names, a key
// past a field's length is refused with its word once, and a fund's price step keeps its third place. One
// program run a form: the stock buy form, a fund purchase and a margin buy.
#include "typed_amounts.h"

namespace {

using namespace typedamounts;

// The pad's keys typed into the field the steps tapped, after emptying it.
std::string PadTyped(const std::string& tap, const std::string& text) {
  std::string steps = tap + "key End\n";
  for (int i = 0; i < 14; ++i) steps += "key Backspace\n";
  return steps + PadTaps(text);
}

struct SettledForm {
  const char* name;
  // From the trading home's 更多 menu into the field whose length is tried, and from the field emptied
  // after the word to the confirmation.
  std::string toField, toConfirm;
  // The field's length, and the word a key past it says.
  int length;
  const char* lengthWord;
  // The confirmation shows each of these; the requests carry each of sent and none of notSent.
  std::vector<const char*> shown, sent, notSent;
};

const std::vector<SettledForm>& Forms() {
  static const std::vector<SettledForm> forms = [] {
    return std::vector<SettledForm>{
        // The fund's price 1.995, one step up; the amount one key past its eight digits, then 00100.
        {"2604",
         "tap 23 85\n" + std::string(kSettled) + PadTyped(Tap(60, 131), "510050") +
             PadTyped(Tap(85, 168), "1.995") + Tap(144, 168) + Tap(80, 244),
         PadTyped(std::string(), "00100") + kHideKey + "tap 62 300\n" + kSettled,
         8,
         "数量最多8位",
         {"1.996", "100"},
         {"ctrlvalue_1=1.996\r\n", "ctrlvalue_2=100\r\n"},
         {"=1.995\r\n", "=2.01\r\n", "=00100", "=11111111"}},
        {"2634",
         vztest::MoreMenuTopRow("开放式基金") + "settle\n" + Row("基金申购") + Typed(200, 82, "001001") +
             Tap(200, 118),
         PadTyped(std::string(), "01000.") + kHideKey + Row("申购"),
         12,
         "金额最多12位",
         {"1000"},
         {"=1000"},
         {"=01000", "=1000.", "=1111"}},
        {"2651",
         vztest::kCreditLogin + Row("融资买入") + PadTyped(Tap(60, 85), "600000") + Tap(85, 199),
         PadTyped(std::string(), "01000") + kHideKey + PadTyped(Tap(85, 122), "7.85") + kHideKey +
             "tap 62 255\n" + kSettled,
         12,
         "数量最多12位",
         {"7.85", "1000"},
         {"=7.85\r\n", "=1000\r\n"},
         {"=01000", "=1111"}},
    };
  }();
  return forms;
}

class TypedSettledNumbersTest : public ::testing::TestWithParam<size_t> {};

TEST_P(TypedSettledNumbersTest, TheRequestCarriesTheNumbersTheConfirmationShows) {
  const SettledForm& f = Forms()[GetParam()];
  SCOPED_TRACE(f.name);
  vztest::StepsRun run("settled_" + std::string(f.name));
  const std::string digits(size_t(f.length) + 1, '1');
  const std::string steps = kTrading + f.toField + PadTyped(std::string(), digits) + run.Shot("cut") +
                            "tap-text 确定\n" + kSettled + run.Shot("kept") + f.toConfirm +
                            run.Shot("confirm");
  ASSERT_NO_FATAL_FAILURE(run.Go(kTypedLedger, steps, 150, run.Texts()));
  // The word's runs of letters and digits are drawn one by one.
  const QString cut = DrawnTexts(run.shots[0]).remove(QLatin1Char('\n'));
  EXPECT_EQ(cut.count(QString::fromUtf8(f.lengthWord)), 1)
      << "the length is said once: " << cut.toStdString();
  const QString kept = DrawnTexts(run.shots[1]);
  EXPECT_TRUE(kept.contains(QString::fromStdString(digits.substr(1)))) << "the field keeps its length";
  EXPECT_FALSE(kept.contains(QString::fromStdString(digits))) << "and no key more";
  EXPECT_FALSE(QString(kept).remove(QLatin1Char('\n')).contains(QString::fromUtf8(f.lengthWord)))
      << "one word";
  const QString confirm = DrawnTexts(run.shots[2]);
  for (const char* figure : f.shown) EXPECT_TRUE(confirm.contains(figure)) << "shown: " << figure;
  for (const char* part : f.sent) EXPECT_TRUE(Requested(run.sim, part)) << "sent: " << part;
  for (const std::string& text : RequestTexts(run.sim))
    for (const char* part : f.notSent) EXPECT_EQ(text.find(part), std::string::npos) << "not sent: " << part;
}

INSTANTIATE_TEST_SUITE_P(Forms, TypedSettledNumbersTest, ::testing::Range(size_t{0}, Forms().size()));

}  // namespace
