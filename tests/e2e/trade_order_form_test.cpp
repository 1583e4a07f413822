// The buy form of the real program against vz-sim: logged in through the trading login page, 买入 opened
// from the trading home, 600000 typed into the code field. vz-sim receives the lookup text byte for byte
// and answers name, limits, quantity and book; the book asks for the code; a tap on the book's 卖1 puts its
// price in the field (its pick itself is the book test's); typing 100 shows the order value, gone after 3 s.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "trade_logins.h"

namespace {

const std::string kTradeOrderFormLedger =
    vztest::TradeLedger("fund=880001 position=600000:1000:9.85", "answer 1211 file order-book\n");

// Points of the 320 x 480 window: the trading tab, the login form, the home's 买入 tab, and on the buy form
// (its page starts at y 99) the code field, the book's 卖1 row and the amount field.
const std::string& kTradeOrderFormLogIn = vztest::kTradeLogin;
constexpr char kTradeOrderFormBuyTab[] = "tap 23 85\nsettle\n";
constexpr char kTradeOrderFormCodeField[] = "tap 60 131\n";
constexpr char kTradeOrderFormAskOne[] = "tap 250 196\nsettle\n";
constexpr char kSellTab[] = "tap 80 85\nsettle\n";
constexpr char kBidOne[] = "tap 250 215\nsettle\n";
constexpr char kTradeOrderFormAmountField[] = "tap 80 244\n";
// The order value's button beside the available quantity.
const QRect kValueArea(107, 207, 80, 21);
// The price field and the book's 卖1 price in the window.
const QRectF kPriceArea(44, 153, 83, 31);
const QRectF kAskOneArea(214, 187, 50, 18);
// The submit button, and the confirmation panel's OK (the panel shows centred over the window).
// The keypad's hide button above the keyboard, then the submit button under it.
constexpr char kTradeOrderFormSubmit[] = "tap 287 251\nsettle\ntap 62 300\nsettle\n";
constexpr char kTradeOrderFormPanelOk[] = "tap 95 320\nsettle\n";

bool Orange(const QColor& c) {
  return c.red() > 200 && c.green() > 100 && c.green() < 170 && c.blue() < 90;
}

// The decrypted trading texts vz-sim recorded (the form's texts travel as 8-bit text).
std::vector<std::string> TradeOrderFormPayloads(const vztest::SimProcess& sim) {
  std::vector<std::string> out;
  for (const std::string& line : sim.RecordLines("plain ")) {
    const size_t at = line.find(" payload=");
    if (at == std::string::npos) continue;
    const size_t end = line.find(' ', at + 9);
    out.push_back(
        QByteArray::fromHex(QByteArray::fromStdString(line.substr(at + 9, end - at - 9))).toStdString());
  }
  return out;
}

// The texts drawn with a step's shot (its FILE.txt): each text with its box.
struct TradeOrderFormDrawn {
  QRectF box;
  QString text;
};
std::vector<TradeOrderFormDrawn> TradeOrderFormDrawnTexts(const std::string& shot) {
  std::vector<TradeOrderFormDrawn> out;
  QFile file(QString::fromStdString(shot + ".txt"));
  if (!file.open(QIODevice::ReadOnly)) return out;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    const QStringList parts = line.split(QStringLiteral(" | "));
    if (parts.size() < 4) continue;
    const QStringList n = parts[0].split(QLatin1Char(' '));
    if (n.size() != 4) continue;
    out.push_back({QRectF(n[0].toDouble(), n[1].toDouble(), n[2].toDouble(), n[3].toDouble()),
                   parts.mid(3).join(QStringLiteral(" | "))});
  }
  return out;
}
// The text drawn inside area (its box's centre there); empty when none.
QString TextIn(const std::vector<TradeOrderFormDrawn>& texts, const QRectF& area) {
  for (const TradeOrderFormDrawn& d : texts)
    if (area.contains(d.box.center()) && !d.text.trimmed().isEmpty()) return d.text.trimmed();
  return QString();
}
// Whether the texts, joined in drawing order (a line's runs of script and digits come apart), hold part.
bool Drew(const std::vector<TradeOrderFormDrawn>& texts, const QString& part) {
  QString all;
  for (const TradeOrderFormDrawn& d : texts) all += d.text;
  return all.contains(part);
}

TEST(TradeOrderFormTest, TypedCodeLooksUpPicksFromTheBookAndShowsTheOrderValue) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  const std::string looked = dir.File("looked.png"), picked = dir.File("picked.png");
  const std::string value = dir.File("value.png"), gone = dir.File("gone.png");
  vztest::WriteSteps(dir.File("steps.txt"),
                     std::string(kTradeOrderFormLogIn) + kTradeOrderFormBuyTab + kTradeOrderFormCodeField +
                         "type 600000\nsettle\nshot " + looked + "\n" + kTradeOrderFormAskOne + "shot " +
                         picked + "\n" + kTradeOrderFormAmountField +
                         // The order value shows as the amount's last key is handled, for 3 s on the form's
                         // timer, which a settle outwaits: pictured at once, then gone after a settle.
                         "type 100\nshot " + value + "\nsettle\nshot " + gone + "\n");
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(dir, sim, kTradeOrderFormLedger,
                                              {"--shot", "2790", QString::fromStdString(dir.File("end.png")),
                                               "--shot-steps", QString::fromStdString(dir.File("steps.txt")),
                                               "--shot-texts", QString::fromStdString(dir.File("end.txt"))}));
  if (const char* keep = getenv("VZ_TRADE_SHOTS"))
    for (const std::string& shot : {looked, picked, value, gone})
      QImage(QString::fromStdString(shot))
          .save(QString("%1/order_%2").arg(keep, QFileInfo(QString::fromStdString(shot)).fileName()));

  // The lookup as the form writes it, device line last.
  const std::string lookup =
      "\r\nid=1804\r\nreqtype=262144\r\n\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0="
      "600000\r\n\r\nreqctrl=4491\r\n"
      "HDInfo=";
  int lookups = 0;
  for (const std::string& payload : TradeOrderFormPayloads(sim))
    lookups += payload.find(lookup) != std::string::npos ? 1 : 0;
  EXPECT_EQ(lookups, 1);
  const std::vector<std::string> answered = sim.RecordLines("trade buy-lookup code=600000");
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_NE(answered[0].find("name=浦发银行"), std::string::npos);
  const std::string able = vztest::RecordField(answered[0], "able");
  EXPECT_TRUE(!able.empty() && able != vztest::kNoField) << answered[0];
  // The book asked for the code under the quote page.
  EXPECT_EQ(vztest::RequestedCode(sim, 1211), "600000");

  // The tap on 卖1 put the book's price into the price field.
  const std::vector<TradeOrderFormDrawn> pickedTexts = TradeOrderFormDrawnTexts(picked);
  const QString askOne = TextIn(pickedTexts, kAskOneArea);
  bool isPrice = false;
  askOne.toDouble(&isPrice);
  EXPECT_TRUE(isPrice) << askOne.toStdString();
  EXPECT_EQ(TextIn(pickedTexts, kPriceArea), askOne);

  EXPECT_EQ(vztest::CountPixelsWhere(QImage(QString::fromStdString(looked)), kValueArea, Orange), 0);
  EXPECT_GT(vztest::CountPixelsWhere(QImage(QString::fromStdString(value)), kValueArea, Orange), 400);
  EXPECT_EQ(vztest::CountPixelsWhere(QImage(QString::fromStdString(gone)), kValueArea, Orange), 0);
}

// The order path: 100 of 600000 at the book's 卖1, submitted, vz-sim's confirmation in the panel, OK sends
// the confirm text byte for byte, vz-sim books and fills the order, its answer shows and the form empties.
TEST(TradeOrderFormTest, ABuyAtSellOneIsConfirmedInThePanelAndFilledOnTheLedger) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  const std::string picked = dir.File("picked.png"), panel = dir.File("panel.png"),
                    done = dir.File("done.png");
  vztest::WriteSteps(dir.File("steps.txt"),
                     std::string(kTradeOrderFormLogIn) + kTradeOrderFormBuyTab + kTradeOrderFormCodeField +
                         "type 600000\nsettle\n" + kTradeOrderFormAskOne + "shot " + picked + "\n" +
                         kTradeOrderFormAmountField + "type 100\nsettle\n" + kTradeOrderFormSubmit + "shot " +
                         panel + "\n" + kTradeOrderFormPanelOk + "shot " + done + "\n");
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(dir, sim, kTradeOrderFormLedger,
                                              {"--shot", "2790", QString::fromStdString(dir.File("end.png")),
                                               "--shot-steps", QString::fromStdString(dir.File("steps.txt")),
                                               "--shot-texts", QString::fromStdString(dir.File("end.txt"))}));
  if (const char* keep = getenv("VZ_TRADE_SHOTS"))
    for (const std::string& shot : {picked, panel, done}) {
      const QString name = QFileInfo(QString::fromStdString(shot)).fileName();
      QImage(QString::fromStdString(shot)).save(QString("%1/submit_%2").arg(keep, name));
      QFile::copy(QString::fromStdString(shot + ".txt"), QString("%1/submit_%2.txt").arg(keep, name));
    }

  const QString askOne = TextIn(TradeOrderFormDrawnTexts(picked), kAskOneArea);
  ASSERT_FALSE(askOne.isEmpty());
  // The order as the form writes it, and vz-sim's confirmation in the panel.
  const std::vector<std::string> submitted = sim.RecordLines("trade buy-submit code=600000");
  ASSERT_EQ(submitted.size(), 1u);
  EXPECT_EQ(vztest::RecordField(submitted[0], "price"), askOne.toStdString());
  EXPECT_EQ(vztest::RecordField(submitted[0], "amount"), "100");
  const std::vector<TradeOrderFormDrawn> panelTexts = TradeOrderFormDrawnTexts(panel);
  EXPECT_TRUE(Drew(panelTexts, QStringLiteral("价格：") + askOne));
  EXPECT_TRUE(Drew(panelTexts, QStringLiteral("数量：100")));

  // OK sent the confirm step as the buy page writes it, nothing after it.
  const std::string confirm =
      "\r\nid=1820\r\nreqctrl=2001\r\nctrlcount=1\r\nctrlid_0=36641\r\nctrlvalue_0=1\r\n";
  int confirms = 0;
  for (std::string payload : TradeOrderFormPayloads(sim)) {
    // The sealed text's padding follows it.
    while (!payload.empty() && payload.back() == '\0') payload.pop_back();
    if (payload.size() >= confirm.size() &&
        payload.compare(payload.size() - confirm.size(), confirm.size(), confirm) == 0)
      ++confirms;
  }
  EXPECT_EQ(confirms, 1);

  const std::vector<std::string> booked = sim.RecordLines("trade buy-confirm");
  ASSERT_EQ(booked.size(), 1u);
  EXPECT_EQ(vztest::RecordField(booked[0], "status"), "filled");
  EXPECT_EQ(vztest::RecordField(booked[0], "amount"), "100");
  // vz-sim's answer shows as the tip; the form is empty again.
  const std::vector<TradeOrderFormDrawn> doneTexts = TradeOrderFormDrawnTexts(done);
  EXPECT_TRUE(Drew(doneTexts, QStringLiteral("委托已受理")));
  EXPECT_TRUE(TextIn(doneTexts, kPriceArea).isEmpty());
}

// The sell form from the 卖出 tab: 100 of the account's 1000 shares of 600000 at the book's 买1 (a buyer
// waits there, so it fills), confirmed in the panel; the ledger's position and cash move.
// The market-price switch and its strategy picker: the picker opens on the market's strategies, a tap on
// its second row and 确定 put that strategy on the button, and the order names its key.
constexpr char kMarketPriceSwitch[] = "tap 22 318\nsettle\n";
constexpr char kStrategyButton[] = "tap 138 318\nsettle\n";
// The picker's wheel (its band at y 305, rows 44 apart) and its bar's 确定.
constexpr char kStrategySecondRow[] = "tap 160 349\nsettle\n";
constexpr char kStrategyOk[] = "tap 246 446\nsettle\n";

TEST(TradeOrderFormTest, TheStrategyPickedOnThePickerIsTheOrdersStrategy) {
  vztest::StepsRun run("strategy");
  ASSERT_NO_FATAL_FAILURE(run.Go(kTradeOrderFormLedger,
                                 std::string(kTradeOrderFormLogIn) + kTradeOrderFormBuyTab +
                                     kTradeOrderFormCodeField + "type 600000\nsettle\n" + kMarketPriceSwitch +
                                     kStrategyButton + run.Shot("picker") + kStrategySecondRow + kStrategyOk +
                                     run.Shot("picked") + kTradeOrderFormAmountField + "type 100\nsettle\n" +
                                     kTradeOrderFormSubmit + run.Shot("panel") + kTradeOrderFormPanelOk,
                                 90, run.Texts()));
  // Shanghai's two strategies on the wheel, the first in its band.
  const std::vector<TradeOrderFormDrawn> picker = TradeOrderFormDrawnTexts(run.dir.File("picker.png"));
  EXPECT_EQ(TextIn(picker, QRectF(0, 290, 320, 30)), QStringLiteral("最优五档即时成交剩余撤销"));
  EXPECT_EQ(TextIn(picker, QRectF(0, 335, 320, 30)), QStringLiteral("最优五档即时成交剩余转限价"));
  // The button shows the picked strategy (its end, as it is narrow); the picker is gone.
  const std::vector<TradeOrderFormDrawn> picked = TradeOrderFormDrawnTexts(run.dir.File("picked.png"));
  EXPECT_TRUE(Drew(picked, QStringLiteral("转限价"))) << "the button's title";
  EXPECT_FALSE(Drew(picked, QStringLiteral("确 定")));
  // The confirmation names the strategy in place of a price.
  const std::vector<TradeOrderFormDrawn> panel = TradeOrderFormDrawnTexts(run.dir.File("panel.png"));
  EXPECT_TRUE(Drew(panel, QStringLiteral("委托策略：最优五档即时成交剩余转限")));
  // The order went with the second strategy's key, once.
  int orders = 0;
  for (const std::string& payload : TradeOrderFormPayloads(run.sim))
    if (payload.find("id=1804") != std::string::npos && payload.find("ctrlid_3=36647") != std::string::npos) {
      ++orders;
      EXPECT_NE(payload.find("ctrlid_3=36647\r\nctrlvalue_3=b\r\n"), std::string::npos) << payload;
    }
  EXPECT_EQ(orders, 1);
}

TEST(TradeOrderFormTest, ASellAtBuyOneFromThePositionIsConfirmedAndFilled) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  const std::string panel = dir.File("panel.png"), done = dir.File("done.png");
  vztest::WriteSteps(dir.File("steps.txt"), std::string(kTradeOrderFormLogIn) + kSellTab +
                                                kTradeOrderFormCodeField + "type 600000\nsettle\n" + kBidOne +
                                                kTradeOrderFormAmountField + "type 100\nsettle\n" +
                                                kTradeOrderFormSubmit + "shot " + panel + "\n" +
                                                kTradeOrderFormPanelOk + "shot " + done + "\n");
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(dir, sim, kTradeOrderFormLedger,
                                              {"--shot", "2790", QString::fromStdString(dir.File("end.png")),
                                               "--shot-steps", QString::fromStdString(dir.File("steps.txt")),
                                               "--shot-texts", QString::fromStdString(dir.File("end.txt"))}));
  if (const char* keep = getenv("VZ_TRADE_SHOTS"))
    for (const std::string& shot : {panel, done}) {
      const QString name = QFileInfo(QString::fromStdString(shot)).fileName();
      QImage(QString::fromStdString(shot)).save(QString("%1/sell_%2").arg(keep, name));
    }

  ASSERT_EQ(sim.RecordLines("trade sell-lookup code=600000").size(), 1u);
  EXPECT_TRUE(Drew(TradeOrderFormDrawnTexts(panel), QStringLiteral("数量：100")));
  const std::vector<std::string> booked = sim.RecordLines("trade sell-confirm");
  ASSERT_EQ(booked.size(), 1u);
  EXPECT_EQ(vztest::RecordField(booked[0], "status"), "filled");
  EXPECT_EQ(vztest::RecordField(booked[0], "amount"), "100");
  EXPECT_TRUE(sim.RecordLines("trade buy-confirm").empty());
}

// The keypad and the search list: "6" and "0" on the number pad drop the list, a tap on its first row hands
// the code over and the form looks it up; on the amount, "1" and the "000" key make 1000.
TEST(TradeOrderFormTest, TheKeypadDropsTheSearchListAndItsZerosKey) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  const std::string listed = dir.File("listed.png"), chosen = dir.File("chosen.png"),
                    zeros = dir.File("zeros.png");
  // Keys of the number pad under the window's 264: 6, 0, 1 and the extra key at the lower left.
  const std::string six = "tap 267 345\n", zero = "tap 160 454\n", one = "tap 52 291\n",
                    extra = "tap 53 454\n";
  vztest::WriteSteps(dir.File("steps.txt"), std::string(kTradeOrderFormLogIn) + kTradeOrderFormBuyTab +
                                                kTradeOrderFormCodeField + "settle\n" + six + zero +
                                                "settle\nshot " + listed + "\ntap 235 135\nsettle\nshot " +
                                                chosen + "\n" + kTradeOrderFormAmountField + "settle\n" +
                                                one + extra + "settle\nshot " + zeros + "\n");
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(dir, sim, kTradeOrderFormLedger,
                                              {"--shot", "2790", QString::fromStdString(dir.File("end.png")),
                                               "--shot-steps", QString::fromStdString(dir.File("steps.txt")),
                                               "--shot-texts", QString::fromStdString(dir.File("end.txt"))}));
  if (const char* keep = getenv("VZ_TRADE_SHOTS"))
    for (const std::string& shot : {listed, chosen, zeros}) {
      const QString name = QFileInfo(QString::fromStdString(shot)).fileName();
      QImage(QString::fromStdString(shot)).save(QString("%1/keypad_%2").arg(keep, name));
      QFile::copy(QString::fromStdString(shot + ".txt"), QString("%1/keypad_%2.txt").arg(keep, name));
    }

  // The list beside the code field, over the book, shows codes that start with 60; its first row is the
  // one tapped.
  const std::vector<TradeOrderFormDrawn> listTexts = TradeOrderFormDrawnTexts(listed);
  EXPECT_EQ(TextIn(listTexts, QRectF(164, 116, 147, 40)).isEmpty(), false);
  const QString first = TextIn(listTexts, QRectF(166, 136, 56, 18));
  ASSERT_TRUE(first.startsWith("60")) << first.toStdString();
  // The pick reached vz-sim as the form's lookup.
  EXPECT_EQ(sim.RecordLines("trade buy-lookup code=" + first.toStdString()).size(), 1u);
  EXPECT_EQ(TextIn(TradeOrderFormDrawnTexts(chosen), QRectF(12, 115, 80, 30)), first);
  EXPECT_EQ(TextIn(TradeOrderFormDrawnTexts(zeros), QRectF(12, 230, 147, 28)), "1000");
}

}  // namespace
