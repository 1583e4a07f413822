// The order lists of the real program against vz-sim after a real trading login: two buys of 600000 from
// the buy form (100 at 卖1, which fills, and 100 at the lower limit, which rests); both in 当日委托 (from
// 查询), the resting one in 撤单, cancelled through the panel (vz-sim's record: the row index, then 1822
// under page 2619) and gone from the list; 持仓 shows 600000 at its cost and the available cash lower by
// price × amount + commission; a tap on the position opens 卖出 with the code; a 7-day history query (ten
// deals a trading day before today), pulled past its end, asks for its rows from 41 on.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRectF>

#include <cstdlib>
#include <string>
#include <vector>

#include "market/sim_clock.h"
#include "market/sim_market.h"
#include "market/sim_market_universe.h"
#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "trade/stock/sim_trade_history.h"
#include "trade_logins.h"

namespace {

const std::string kTradeListsLedger = vztest::TradeLedger("fund=880001", "answer 1211 file order-book\n");

// Points of the 320 x 480 window: the trading tab and the login form; the home's tabs at y 85; on the buy
// form (its page starts at y 109) the code, price and amount fields, the book's 卖1, the keypad's hide key
// and the submit button, and the confirmation panel's OK (centred over the window).
const std::string& kTradeListsLogIn = vztest::kTradeLogin;
constexpr char kBuyTab[] = "tap 23 85\nsettle\n";
constexpr char kCancelTab[] = "tap 130 85\nsettle\n";
constexpr char kPositionsTab[] = "tap 183 85\nsettle\n";
constexpr char kQueryTab[] = "tap 237 85\nsettle\n";
constexpr char kCode600000[] = "tap 60 131\ntype 600000\nsettle\n";
// The "委托已受理" alert's button.
constexpr char kAcceptedOk[] = "tap 160 261\nsettle\n";
constexpr char kAskOne[] = "tap 250 196\nsettle\n";
constexpr char kAmount100[] = "tap 80 244\ntype 100\nsettle\n";
constexpr char kSubmitAndOk[] = "tap 287 251\nsettle\ntap 62 300\nsettle\ntap 95 320\nsettle\n";
// The query menu's rows (its header, then rows of 44) and the back button of a pushed page.
constexpr char kTradeListsDayOrdersRow[] = "tap 100 199\nsettle\n";
constexpr char kHistoryDealsRow[] = "tap 100 243\nsettle\n";
constexpr char kTradeListsBack[] = "tap 45 42\nsettle\n";
// The cancel list's first row (under its 33-point caption strip), the panel's OK; the positions list's
// first row under the 135-point fund panel; the history form's search button.
constexpr char kFirstCancelRow[] = "tap 160 164\nsettle\n";
constexpr char kPanelOk[] = "tap 95 320\nsettle\n";
constexpr char kFirstPositionRow[] = "tap 160 299\nsettle\n";
constexpr char kTradeListsSearch[] = "tap 160 172\nsettle\n";

// The decrypted trading texts vz-sim recorded.
std::vector<std::string> Payloads(const vztest::SimProcess& sim) {
  std::vector<std::string> out;
  for (const std::string& line : sim.RecordLines("plain ")) {
    const size_t at = line.find(" payload=");
    if (at == std::string::npos) continue;
    const size_t end = line.find(' ', at + 9);
    std::string text =
        QByteArray::fromHex(QByteArray::fromStdString(line.substr(at + 9, end - at - 9))).toStdString();
    while (!text.empty() && text.back() == '\0') text.pop_back();
    out.push_back(text);
  }
  return out;
}

// The texts a step's shot drew, joined in drawing order.
QString Drawn(const std::string& shot) {
  QFile file(QString::fromStdString(shot + ".txt"));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  QString all;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    const QStringList parts = line.split(QStringLiteral(" | "));
    // A line's runs of script and digits come apart: joined as they were drawn.
    if (parts.size() >= 4) all += parts.mid(3).join(QStringLiteral(" | "));
  }
  return all;
}

std::string TradeListsFen(int64_t fen) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(fen / 100),
                static_cast<long long>(fen % 100));
  return text;
}

TEST(TradeListsTest, OrdersCancelPositionsAndTheHistoryPages) {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
  // The lower limit of 600000 in vz-sim's market: 90 % of the previous close, to the fen.
  const int64_t lowerFen =
      (vzsim::SimFen(vzsim::TheSimMarket().Security("600000").dPreClose) * 90 + 50) / 100;
  const std::string lower = TradeListsFen(lowerFen);
  const std::string dayOrders = dir.File("day_orders.png"), cancelList = dir.File("cancel_list.png"),
                    panel = dir.File("panel.png"), cancelled = dir.File("cancelled.png"),
                    positions = dir.File("positions.png"), sell = dir.File("sell.png"),
                    history = dir.File("history.png"), paged = dir.File("paged.png"),
                    typed = dir.File("typed.png"), accepted = dir.File("accepted.png");
  // The week's history as vz-sim draws it (the day vz-sim shows pinned as the harness pins it): the
  // trading days from a week ago to yesterday, oldest first.
  vzsim::SimPinClock("today", vzsim::kSimDayMinutes);
  const int today = vzsim::SimNowDate();
  const std::vector<vzsim::SimHistoryDeal> week =
      vzsim::SimHistoryOf("880001", vzsim::SimAddDays(today, -7), today, today);
  // A week holds more than a page but on the longest holidays.
  const bool twoPages = week.size() > 40;
  auto contract = [&week](size_t i) { return std::to_string(week.at(i).nContract); };
  // Slow drags down the forty rows until rows near the first page's end are in view: its 30th row, then
  // its 36th, far enough from the end that no seek pulls past it. A seek's finger rests before it lifts, so
  // each drag moves the list by its own 150 points, less than the list's 206 less a row's text: no row
  // passes by unseen. Then pulls past the end, each followed by the wait for the next page's answer (once
  // it is in, a pull only moves down the last page, which asks for nothing more).
  std::string pull = twoPages ? "seek-text 160 400 160 250 " + contract(29) + "\nseek-text 160 400 160 250 " +
                                    contract(35) + "\n"
                              : std::string();
  for (int i = 0; i < 3; ++i) pull += "drag 160 400 160 200 400\nsettle\n";
  // The lower-limit price typed over the price field's text.
  std::string lowerPrice = "tap 85 168\nsettle\nkey End\n";
  for (int i = 0; i < 10; ++i) lowerPrice += "key Backspace\n";
  // The point comes from the keypad's key at the lower left.
  const size_t point = lower.find('.');
  lowerPrice +=
      "type " + lower.substr(0, point) + "\ntap 53 454\ntype " + lower.substr(point + 1) + "\nsettle\n";
  std::string steps = std::string(kTradeListsLogIn) + kBuyTab;
  steps += std::string(kCode600000) + kAskOne + kAmount100 + kSubmitAndOk;
  // The accepted alert goes first; no field takes the focus as it goes.
  steps += std::string(kAcceptedOk) + "settle\nshot " + accepted + "\n";
  steps += std::string(kCode600000) + lowerPrice + "shot " + typed + "\n" + kAmount100 + kSubmitAndOk;
  steps += kAcceptedOk;
  // 当日委托, then back to the home.
  steps += std::string(kQueryTab) + kTradeListsDayOrdersRow + "shot " + dayOrders + "\n" + kTradeListsBack;
  // 撤单: the resting order, its panel, the cancel.
  steps += std::string(kCancelTab) + "shot " + cancelList + "\n" + kFirstCancelRow + "shot " + panel + "\n";
  // The cancel's answer comes as an alert; the list under it asked again.
  steps += std::string(kPanelOk) + kAcceptedOk + "settle\nshot " + cancelled + "\n";
  // 持仓, and a tap on the position.
  steps +=
      std::string(kPositionsTab) + "shot " + positions + "\n" + kFirstPositionRow + "shot " + sell + "\n";
  // 历史成交 over the default week, pulled to its next page.
  steps += std::string(kQueryTab) + kHistoryDealsRow + kTradeListsSearch + "shot " + history + "\n" + pull;
  steps += "settle\nshot " + paged + "\n";
  vztest::WriteSteps(dir.File("steps.txt"), steps);
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(dir, sim, kTradeListsLedger,
                                              {"--shot", "2790", QString::fromStdString(dir.File("end.png")),
                                               "--shot-steps", QString::fromStdString(dir.File("steps.txt")),
                                               "--shot-texts", QString::fromStdString(dir.File("end.txt"))},
                                              300));
  if (const char* keep = getenv("VZ_TRADE_SHOTS"))
    for (const std::string& shot :
         {typed, dayOrders, cancelList, panel, cancelled, positions, sell, history, paged}) {
      const QString name = QFileInfo(QString::fromStdString(shot)).fileName();
      QImage(QString::fromStdString(shot)).save(QString("%1/lists_%2").arg(keep, name));
      QFile::copy(QString::fromStdString(shot + ".txt"), QString("%1/lists_%2.txt").arg(keep, name));
    }

  // No keyboard after the accepted order's alert (over the emptied form) nor after the cancel's.
  for (const std::string& shot : {accepted, cancelled})
    EXPECT_LT(vztest::CountPixelsWhere(QImage(QString::fromStdString(shot)), QRect(0, 264, 320, 216),
                                       [](const QColor& c) {
                                         return std::abs(c.red() - 206) < 3 &&
                                                std::abs(c.green() - 210) < 3 && std::abs(c.blue() - 217) < 3;
                                       }),
              500)
        << shot << ": a keyboard came up after the alert";

  // The two orders: one filled at 卖1, one resting at the lower limit.
  const std::vector<std::string> booked = sim.RecordLines("trade buy-confirm");
  ASSERT_EQ(booked.size(), 2u);
  EXPECT_EQ(vztest::RecordField(booked[0], "status"), "filled");
  EXPECT_EQ(vztest::RecordField(booked[1], "status"), "resting");
  EXPECT_EQ(vztest::RecordField(booked[1], "price"), lower);
  const std::string fill = vztest::RecordField(booked[0], "fill");
  const std::string restingContract = vztest::RecordField(booked[1], "contract");

  // Both in today's orders, with their states.
  const QString orders = Drawn(dayOrders);
  EXPECT_EQ(orders.count(QString::fromUtf8("浦发银行")), 2) << orders.toStdString();
  EXPECT_TRUE(orders.contains(QString::fromUtf8("已成")));
  EXPECT_TRUE(orders.contains(QString::fromUtf8("已报")));
  EXPECT_TRUE(orders.contains(QString::fromStdString(lower)));

  // Only the resting one can be cancelled; its row index, vz-sim's text in the panel, then 1822 under
  // page 2619; the list asks again and is empty.
  EXPECT_EQ(Drawn(cancelList).count(QString::fromUtf8("浦发银行")), 1);
  const std::vector<std::string> asked = sim.RecordLines("trade cancel-ask index=0");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(vztest::RecordField(asked[0], "contract"), restingContract);
  bool indexSent = false;
  for (const std::string& p : Payloads(sim))
    indexSent = indexSent ||
                p.find("\r\nid=1806\r\nreqtype=196608\r\nkeydown=ok\r\nindex=0\r\n") != std::string::npos;
  EXPECT_TRUE(indexSent);
  EXPECT_TRUE(Drawn(panel).contains(QString::fromUtf8("合同号：") + QString::fromStdString(restingContract)));
  const std::vector<std::string> cancels = sim.RecordLines("trade cancel reqctrl=2015");
  ASSERT_EQ(cancels.size(), 1u);
  EXPECT_EQ(vztest::RecordField(cancels[0], "contract"), restingContract);
  EXPECT_EQ(vztest::RecordField(cancels[0], "frozen"), "0.00");
  int confirms = 0;
  for (const std::string& p : Payloads(sim)) {
    if (p.find("\r\nid=1822\r\nreqctrl=2015\r\n") == std::string::npos) continue;
    ++confirms;
    EXPECT_EQ(p.rfind("[frame]\r\nid=2619\r\n", 0), 0u) << p;
  }
  EXPECT_EQ(confirms, 1);
  EXPECT_TRUE(Drawn(cancelled).contains(QString::fromUtf8("没有撤单信息"))) << Drawn(cancelled).toStdString();

  // The position at its cost; the available cash lower by the fill's value and commission.
  const size_t dot = fill.find('.');
  ASSERT_NE(dot, std::string::npos) << fill;
  const int64_t fillFen = std::stoll(fill.substr(0, dot)) * 100 + std::stoll(fill.substr(dot + 1));
  const int64_t value = fillFen * 100;
  const int64_t commission = std::max<int64_t>(500, (value * 3 + 5000) / 10000);
  const std::string available = TradeListsFen(25000000 - value - commission);
  const QString held = Drawn(positions);
  EXPECT_TRUE(held.contains(QString::fromUtf8("浦发银行")));
  EXPECT_TRUE(held.contains(QString::fromStdString(TradeListsFen((value + commission + 50) / 100))))
      << held.toStdString();
  EXPECT_TRUE(held.contains(QString::fromStdString(available))) << held.toStdString();
  const std::vector<std::string> funds = sim.RecordLines("trade funds");
  ASSERT_FALSE(funds.empty());
  EXPECT_EQ(vztest::RecordField(funds.back(), "available"), available);
  // The tap on the position opened 卖出 with its code.
  EXPECT_FALSE(sim.RecordLines("trade sell-", "code=600000").empty());
  EXPECT_TRUE(Drawn(sell).contains("600000"));

  // The week's history, then its rows from 41 on the pull: the oldest deal opens the first page, the newest
  // ends the second.
  const std::vector<std::string> query = sim.RecordLines("trade history-deals reqctrl=2011 rowcount=40");
  ASSERT_EQ(query.size(), 1u);
  EXPECT_EQ(vztest::RecordField(query[0], "rows"), std::to_string(week.size()));
  if (week.empty()) return;
  const QString oldest = QString::fromStdString(contract(0)),
                newest = QString::fromStdString(contract(week.size() - 1));
  EXPECT_TRUE(Drawn(history).contains(oldest)) << Drawn(history).toStdString();
  if (!twoPages) return;
  EXPECT_FALSE(Drawn(history).contains(newest));
  EXPECT_FALSE(sim.RecordLines("trade history-deal-page keydown=0 rows=41-" +
                               std::to_string(std::min<size_t>(80, week.size())))
                   .empty());
  EXPECT_TRUE(Drawn(paged).contains(newest)) << Drawn(paged).toStdString();
  EXPECT_FALSE(Drawn(paged).contains(oldest));
}

}  // namespace

namespace {

// 持仓's 刷新 asks the page once: one request each of the funds (1807) and the holdings (1808) a tap, in
// one frame, never the holdings alone ahead of them.
TEST(TradeListsTest, ATapOnRefreshAsksEachPartOfThePositionsOnce) {
  vztest::StepsRun run("refresh");
  constexpr int kTaps = 2;
  std::string steps = vztest::kTradeLogin + std::string("settle\n");
  for (int i = 0; i < kTaps; ++i) steps += "tap-text 刷新\nsettle\n";
  ASSERT_NO_FATAL_FAILURE(run.Go(kTradeListsLedger, steps, 90));
  int holdings = 0, funds = 0;
  std::string frames;
  for (const std::string& p : Payloads(run.sim)) {
    const bool holding = p.find("\r\nid=1808\r\n") != std::string::npos;
    const bool fund = p.find("\r\nid=1807\r\n") != std::string::npos;
    holdings += holding;
    funds += fund;
    if (holding || fund) frames += QByteArray::fromStdString(p).toPercentEncoding().toStdString() + "\n";
    EXPECT_FALSE(holding && !fund) << "the holdings asked alone";
  }
  // The page's first appearance and each tap.
  EXPECT_EQ(holdings, 1 + kTaps) << frames;
  EXPECT_EQ(funds, 1 + kTaps) << frames;
}

}  // namespace

namespace {

// After a trading login the positions page shows the account's security message in its alert; a tap on
// its 确定 (where the finger lands on the text) closes it and leaves the message on for the next login.
TEST(TradeListsTest, TheSecurityMessagesOkClosesItAndKeepsTheMessageOn) {
  vztest::StepsRun run("security");
  const std::string ledger = vztest::TradeLedger("fund=880001 lock-state=0 lock-info=澄川证券|预留信息：春风",
                                                 "answer 1211 file order-book\n");
  ASSERT_NO_FATAL_FAILURE(run.Go(ledger,
                                 vztest::kTradeLogin + "settle\n" + run.Shot("alert") + "rotate\nsettle\n" +
                                     run.Shot("landscape") + "rotate\nsettle\n" + "tap-text 确定\nsettle\n" +
                                     run.Shot("closed"),
                                 90, {"--shot-texts", QString::fromStdString(run.dir.File("end.txt"))}));
  EXPECT_EQ(run.sim.RecordLines("trade lock-info-text request=20305").size(), 1u);
  const std::string alert = vztest::ReadWholeFile(run.dir.File("alert.png.txt"));
  const std::string closed = vztest::ReadWholeFile(run.dir.File("closed.png.txt"));
  EXPECT_NE(alert.find("预留信息：春风"), std::string::npos) << alert;
  EXPECT_NE(alert.find("下次登陆时不显示"), std::string::npos) << alert;
  const std::string turned = vztest::ReadWholeFile(run.dir.File("landscape.png.txt"));
  EXPECT_NE(turned.find("下次登陆时不显示"), std::string::npos)
      << "the box and its title stay in the turned alert\n"
      << turned;
  EXPECT_EQ(closed.find("预留信息：春风"), std::string::npos) << "the alert stayed\n" << closed;
  const QDir documents(QString::fromStdString(run.dir.File("documents")));
  for (const QString& file : documents.entryList({"*.ini"}, QDir::Files))
    EXPECT_EQ(vztest::ReadWholeFile(documents.filePath(file).toStdString()).find("noshownexttime"),
              std::string::npos)
        << file.toStdString();
}

}  // namespace
