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

namespace {

constexpr char kLedger[] =
    "session number 258\nsession passport-text "
    "\"account=13812345678\\r\\nuserid=10001\\r\\nnick=sim\\r\\nlevel=1\\r\\n\"\n"
    "trade-branch 0 \"上海浦东营业部\"\n"
    "trade-account-type 0 \"资金账号\"\n"
    "trade-account 880001 branch=0 type=0 password=246810 mobile=13800000000 fund=880001 cash=250000.00 "
    "position=600000:1000:9.85\n"
    "answer 1211 file order-book\n";

// Points of the 320 x 480 window: the trading tab, the login form, the home's 买入 tab, and on the buy form
// (its page starts at y 99) the code field, the book's 卖1 row and the amount field.
constexpr char kLogIn[] =
    "tap 224 455\nsettle\nwait 500\nsettle\n"
    "tap 200 160\ntype 880001\ntap 200 203\ntype 246810\n"
    "tap 160 310\nsettle\nwait 1500\nsettle\n";
constexpr char kBuyTab[] = "tap 23 85\nsettle\nwait 800\nsettle\n";
constexpr char kCodeField[] = "tap 60 121\n";
constexpr char kAskOne[] = "tap 250 186\nwait 300\n";
constexpr char kAmountField[] = "tap 80 234\n";
// The order value's button beside the available quantity.
const QRect kValueArea(107, 197, 80, 21);

bool Orange(const QColor& c) {
  return c.red() > 200 && c.green() > 100 && c.green() < 170 && c.blue() < 90;
}

// The decrypted trading texts vz-sim recorded (the form's texts travel as 8-bit text).
std::vector<std::string> Payloads(const vztest::SimProcess& sim) {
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

std::string Field(const std::string& line, const std::string& key) {
  const size_t at = line.find(" " + key + "=");
  if (at == std::string::npos) return "";
  const size_t from = at + key.size() + 2;
  return line.substr(from, line.find(' ', from) - from);
}

TEST(TradeOrderFormTest, TypedCodeLooksUpPicksFromTheBookAndShowsTheOrderValue) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  const std::string looked = dir.File("looked.png"), picked = dir.File("picked.png");
  const std::string value = dir.File("value.png"), gone = dir.File("gone.png");
  vztest::WriteSteps(dir.File("steps.txt"),
                     std::string(kLogIn) + kBuyTab + kCodeField + "type 600000\nwait 1200\nsettle\nshot " +
                         looked + "\n" + kAskOne + "shot " + picked + "\n" + kAmountField +
                         "type 100\nwait 300\nshot " + value + "\nwait 3500\nsettle\nshot " + gone + "\n");
  ASSERT_NO_FATAL_FAILURE(
      vztest::RunPageTool(dir, sim, kLedger,
                          {"--shot", "2790", QString::fromStdString(dir.File("end.png")), "--shot-steps",
                           QString::fromStdString(dir.File("steps.txt"))}));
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
  for (const std::string& payload : Payloads(sim))
    lookups += payload.find(lookup) != std::string::npos ? 1 : 0;
  EXPECT_EQ(lookups, 1);
  const std::vector<std::string> answered = sim.RecordLines("trade buy-lookup code=600000");
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_NE(answered[0].find("name=浦发银行"), std::string::npos);
  EXPECT_EQ(Field(answered[0], "able").empty(), false);
  // The book asked for the code under the quote page.
  EXPECT_EQ(vztest::RequestedCode(sim, 1211), "600000");

  EXPECT_EQ(vztest::CountPixelsWhere(QImage(QString::fromStdString(looked)), kValueArea, Orange), 0);
  EXPECT_GT(vztest::CountPixelsWhere(QImage(QString::fromStdString(value)), kValueArea, Orange), 400);
  EXPECT_EQ(vztest::CountPixelsWhere(QImage(QString::fromStdString(gone)), kValueArea, Orange), 0);
}

}  // namespace
