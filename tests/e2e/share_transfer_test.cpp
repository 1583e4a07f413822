// The share-transfer pages of the real program against vz-sim's ledger, reached by taps from the trading
// tab: after a login, 更多 → 股份转让 opens the menu 2950. 做市买入 looks 430002 up (name, stop prices,
// buyable amount, book), +0.01 steps the price, the zeros key fills the amount, 买入 asks (2027) and the
// panel's 确定 confirms (2028, answered 3004); 持仓 then lists the bought security. On 做市卖出 a positions
// row fills the code and the usable amount, 卖出 → 确定 sells, and after 刷新 the usable amount is lower.
// On 确认买入 the agreement number and the seat are typed on the pad; the seat field, under the pad's top
// where the form rests, is lifted above it while it edits, and both values go out with the order.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

#include "keyboard_taps.h"
#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "text_fit.h"
#include "trade_logins.h"
#include "typed_amounts.h"

namespace {

const std::string kShareTransferLedger =
    vztest::TradeLedger("",
                        "trade-xsb 880001 position=430003:5000:3.20 position=430005:2000:8.60\n"
                        "answer 1211 file order-book\n");

// Points of the 320 x 480 window: the trading tab, the login form, the trading home's 更多 tab, the more
// page's 股份转让 row, the menu's rows and the form's controls.
const std::string kShareTransferLogIn = vztest::kTradeLogin + vztest::kTradeMoreTab;
const std::string kShareTransferXSBRow = vztest::MoreMenuEndRow("股份转让") + "settle\n";

struct XSBRun : vztest::StepsRun {
  XSBRun() : StepsRun("xsb") {}
  void Go(const std::string& steps, const QStringList& more = {}) {
    StepsRun::Go(kShareTransferLedger, steps, 200, more);
  }
};

// Back to the menu, 确认买入: 430002 at its looked-up price, 1000 shares, the agreement number on the pad
// and the pad's hide key, then the seat field, lowest of the form, typed on the pad with the pad up.
const std::string kConfirmBuy = std::string("tap 30 43\nsettle\ntap 160 272\nsettle\n") +
                                "tap 60 85\nsettle\ntype 430002\nsettle\ntap 85 199\nsettle\ntype 1\n" +
                                "tap 53 453\nsettle\ntap 85 230\nsettle\n" + typedamounts::PadTaps("100002") +
                                "tap 287 252\nsettle\ntap 85 262\nsettle\n" +
                                typedamounts::PadTaps("0021034");
// The hide key, 买入, the panel's 确定 and the booking's tip.
constexpr char kConfirmBuySubmit[] =
    "tap 287 252\nsettle\ntap 85 296\nsettle\ntap 95 320\nsettle\ntap 160 261\nsettle\n";

TEST(ShareTransferTest, MakerBuyThenPositionsThenSell) {
  XSBRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(
      std::string(kShareTransferLogIn) + kShareTransferXSBRow + run.Shot("menu") + "tap 160 180\nsettle\n" +
          run.Shot("buy0") + "tap 60 85\nsettle\ntype 430002\nsettle\n" + run.Shot("buy1") +
          "tap 144 122\nsettle\ntap 85 199\nsettle\ntype 1\n" + "tap 53 453\nsettle\n" + run.Shot("buy2") +
          "tap 85 232\nsettle\n" + run.Shot("panel") + "tap 95 320\nsettle\n" + run.Shot("done") +
          "tap 160 261\nsettle\ntap 30 43\nsettle\ntap 160 360\nsettle\n" + run.Shot("positions") +
          "tap 30 43\nsettle\n" + "tap 160 229\nsettle\n" + run.Shot("sell0") + "tap 160 300\nsettle\n" +
          run.Shot("sell1") + "tap 85 199\nsettle\ntype 1000\ntap 85 232\nsettle\n" +
          "tap 95 320\nsettle\ntap 160 261\nsettle\n" + "tap 288 43\nsettle\ntap 160 300\nsettle\n" +
          run.Shot("sell2") + kConfirmBuy + run.Shot("seat") + kConfirmBuySubmit + run.Shot("agreed"),
      run.Texts()));
  auto one = [&run](const std::string& line) { EXPECT_EQ(run.sim.RecordLines(line).size(), 1u) << line; };
  EXPECT_FALSE(run.sim.RecordLines("trade xsb-lookup id=20104 code=430002 price=35.49").empty());
  one("trade xsb-order id=20104 code=430002 price=35.50 amount=1000");
  one("trade xsb-confirm id=20104 code=430002 amount=1000");
  one("trade xsb-order id=20105 code=430003 price=16.53 amount=1000");
  one("trade xsb-confirm id=20105 code=430003 amount=1000");
  // The seat field stays above the pad while it edits, and both typed values reach the order.
  bool seatShown = false;
  for (const vztest::Text& text : vztest::ReadTexts(QString::fromStdString(run.dir.File("seat.png.txt"))))
    if (text.text == QStringLiteral("0021034") && vztest::Shown(text)) {
      seatShown = true;
      EXPECT_LE(text.visible.bottom(), vztest::kKeyboardTop) << "the seat field under the pad";
    }
  EXPECT_TRUE(seatShown);
  one("trade xsb-order id=20106 code=430002 price=35.49 amount=1000 number=100002 seat=0021034");
  const std::vector<std::string> positions = run.sim.RecordLines("trade xsb-positions");
  ASSERT_GE(positions.size(), 3u);
  EXPECT_NE(positions.front().find("rows=3 430003:5000 430005:2000 430002:1000"), std::string::npos)
      << positions.front();
  EXPECT_NE(positions.back().find("430003:4000"), std::string::npos) << positions.back();
  // The lookup after the refreshed row: the server's sellable amount is lower too.
  const std::vector<std::string> lookups = run.sim.RecordLines("trade xsb-lookup id=20105 code=430003");
  ASSERT_GE(lookups.size(), 2u);
  EXPECT_NE(lookups.back().find("sellable=4000"), std::string::npos) << lookups.back();
}

// The code list under the form's code field: "430" typed on the app's pad lists the share-transfer codes
// it begins; a tap on 北京时代 hands 430003 over and the form looks it up once, no partial code going out.
TEST(ShareTransferTest, TheCodeListUnderTheFormHandsAChoiceOverOnce) {
  XSBRun run;
  ASSERT_NO_FATAL_FAILURE(run.Go(std::string(kShareTransferLogIn) + kShareTransferXSBRow +
                                     "tap 160 180\nsettle\n" + "tap 60 85\nsettle\n" +
                                     typedamounts::PadTaps("430") + "settle\n" + run.Shot("listed") +
                                     "tap-text 北京时代\nsettle\n" + run.Shot("chosen"),
                                 run.Texts()));
  const auto texts = [&run](size_t shot) {
    QStringList out;
    for (const vztest::Text& t : vztest::ReadTexts(QString::fromStdString(run.shots[shot] + ".txt")))
      out << t.text;
    return out;
  };
  const QStringList listed = texts(0);
  for (const char* code : {"430002", "430003", "430005"})
    EXPECT_TRUE(listed.contains(QString::fromLatin1(code))) << code << " not listed";
  EXPECT_EQ(run.sim.RecordLines("trade xsb-lookup id=20104 code=430003").size(), 1u);
  EXPECT_TRUE(texts(1).contains(QStringLiteral("北京时代")));
  EXPECT_EQ(run.sim.RecordLines("trade xsb-lookup id=20104").size(), 1u);
}

}  // namespace
