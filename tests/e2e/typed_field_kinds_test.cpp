// The order forms' fields keep what was typed, in the real program against vz-sim (typed_amounts.h): a
// whole-share amount refuses "100.5" with its word and sends what it shows; the form looks the code up once
// and sends no price look-up per typed digit; a fund's price keeps its third place when the amount is
// tapped, the price sent is the price typed, and the order is booked and listed at it.
#include "typed_amounts.h"

namespace {

using namespace typedamounts;

int Count(const vztest::SimProcess& sim, const std::string& part) {
  int count = 0;
  for (const std::string& text : RequestTexts(sim))
    if (text.find(part) != std::string::npos) ++count;
  return count;
}

bool AnyHolds(const vztest::SimProcess& sim, const std::string& part) {
  return Count(sim, part) > 0;
}

const char kCodeLookup[] = "ctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=600000\r\n";
const char kPriceLookup[] = "ctrlcount=1\r\nctrlid_0=2127\r\n";

TEST(TypedFieldKindsTest, AWholeShareAmountRefusesAFractionAndTheFormLooksUpOnce) {
  vztest::StepsRun run("kinds_2651");
  const std::string steps = kTrading + vztest::kCreditLogin + Row("融资买入") + Typed(60, 85, "600000") +
                            Tap(85, 199) + "type 100.5\nsettle\n" + run.Shot("refused") +
                            "tap-text 确定\nsettle\n" + run.Shot("kept") + kHideKey + "tap 62 255\n" +
                            kSettled + run.Shot("confirm");
  ASSERT_NO_FATAL_FAILURE(run.Go(kTypedLedger, steps, 150, run.Texts()));
  EXPECT_TRUE(DrawnTexts(run.shots[0]).contains(QString::fromUtf8("数量只能是整数"))) << "the word";
  EXPECT_FALSE(DrawnTexts(run.shots[1]).contains("1005")) << "the key typed under the word went nowhere";
  EXPECT_TRUE(DrawnTexts(run.shots[2]).contains("100")) << "the confirmation of what the field shows";
  EXPECT_FALSE(AnyHolds(run.sim, "100.5")) << "no fraction sent";
  EXPECT_FALSE(AnyHolds(run.sim, "=1005")) << "no other number sent";
  EXPECT_TRUE(Requested(run.sim, "=100\r\n")) << "what is shown is what is sent";
  EXPECT_EQ(Count(run.sim, kCodeLookup), 1) << "the code is looked up once";
  EXPECT_LE(Count(run.sim, kPriceLookup), 1) << "no price look-up per typed digit";
}

TEST(TypedFieldKindsTest, AFundsTypedPriceKeepsItsThirdPlaceAndIsSent) {
  vztest::StepsRun run("kinds_2604");
  std::string backspaces = "key End\n";
  for (int i = 0; i < 8; ++i) backspaces += "key Backspace\n";
  const std::string steps = kTrading + "tap 23 85\n" + kSettled + Typed(60, 131, "510050") + Tap(85, 168) +
                            backspaces + "type 1.995\nsettle\n" + Typed(80, 244, "100") + run.Shot("kept") +
                            kHideKey + "tap 62 300\n" + kSettled + run.Shot("confirm") + Tap(95, 320) +
                            run.Shot("accepted") + Tap(160, 261) + Tap(237, 85) + Tap(100, 199) +
                            run.Shot("dayorders");
  ASSERT_NO_FATAL_FAILURE(run.Go(kTypedLedger, steps, 150, run.Texts()));
  EXPECT_TRUE(DrawnTexts(run.shots[0]).contains("1.995")) << "the look-up left the typed price";
  EXPECT_TRUE(Requested(run.sim, "=1.995")) << "the price sent is the price typed";
  EXPECT_FALSE(Requested(run.sim, "ctrlvalue_1=1.99\r\n")) << "no order at another price";
  // vz-sim's look-up of the typed price answers it in li, as typed.
  const std::vector<std::string> priced = run.sim.RecordLines("trade buy-price code=510050 asked=1.995");
  ASSERT_FALSE(priced.empty()) << "the typed price was looked up";
  EXPECT_EQ(vztest::RecordField(priced.back(), "price"), "1.995") << priced.back();
  // The broker books a fund at its 0.001 step: the order is placed at the price typed.
  EXPECT_TRUE(DrawnTexts(run.shots[1]).contains("1.995")) << "the confirmation names the price";
  EXPECT_TRUE(DrawnTexts(run.shots[2]).contains(QString::fromUtf8("委托已受理"))) << "the order is placed";
  const std::vector<std::string> booked = run.sim.RecordLines("trade buy-confirm");
  ASSERT_EQ(booked.size(), 1u);
  EXPECT_EQ(vztest::RecordField(booked[0], "price"), "1.995");
  EXPECT_TRUE(DrawnTexts(run.shots[3]).contains("1.995")) << "today's orders list it at 1.995";
}

// 银行转证券 (2621) to the bank that asks no bank password: the fund password, then an amount typed with a
// second point and a third place. The amount refuses both, each with its word, and keeps what it holds.
TEST(TypedFieldKindsTest, ATransferAmountRefusesWhatIsNoAmountOfMoney) {
  const std::string banks = vztest::TradeLedger(
      "fund=880001",
      "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
      "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n");
  vztest::StepsRun run("kinds_2621");
  const std::string steps = vztest::kTradeLogin + vztest::kMoreBankToSecurities + vztest::kSecondBank +
                            vztest::KeyboardTyped(200, 160, "246810") + Tap(200, 205) +
                            vztest::KeyboardDigits("12.5.") + kSettled + run.Shot("point") + Row("确定") +
                            vztest::KeyboardDigits("55") + kSettled + run.Shot("places") + Row("确定") +
                            run.Shot("kept");
  ASSERT_NO_FATAL_FAILURE(run.Go(banks, steps, 150, run.Texts()));
  EXPECT_TRUE(DrawnTexts(run.shots[0]).contains(QString::fromUtf8("只能有一个小数点"))) << "the second point";
  EXPECT_TRUE(DrawnTexts(run.shots[1]).contains(QString::fromUtf8("金额最多两位小数"))) << "the third place";
  const QString kept = DrawnTexts(run.shots[2]);
  EXPECT_TRUE(kept.contains("12.55")) << "the amount as far as it was an amount";
  EXPECT_FALSE(kept.contains("12.5.")) << "no second point shown";
  EXPECT_FALSE(kept.contains("12.555")) << "no third place shown";
}

}  // namespace
