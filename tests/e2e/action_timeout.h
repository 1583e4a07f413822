// What the lost-answer files share: a case is one request whose every answer vz-sim's "unanswered" fault
// loses (the request done, its answer never sent) after the steps that lead to it by taps; an action goes
// out once however long the page waits and the page says the answer did not come, a query is asked once
// more, silently. Once an action's message is dismissed its form holds nothing typed for it and shows the
// broker's figures after it. A late case has vz-sim answer after the time-out's message: one dialog, the
// result, one request however often the form's button is tapped meanwhile.
// The answer time-out is short so that two of them pass within a run. Every file's cases are listed in
// ActionTimeoutCaseTables(), which the coverage check of the rule's table reads.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

#include "page_checks.h"
#include "page_run.h"
#include "sim_process.h"
#include "text_fit.h"
#include "trade_logins.h"
#include "typed_amounts.h"

namespace vztest {

inline constexpr int kShortAnswerTimeOutMs = 1500;

// Two time-outs and some.
inline std::string PastTwoTimeOuts() {
  return "wait " + std::to_string(2 * kShortAnswerTimeOutMs + 1500) + "\nsettle\n";
}

// After the trading login: the credit login, the margin menu's order row, the code typed, the amount,
// the form's button (the server's confirmation) and the panel's 确定, which sends the order's confirm.
inline std::string MarginOrderConfirm(const std::string& row, const std::string& code,
                                      const std::string& amount) {
  return kCreditLogin + MenuRowAbove(row) + "tap 60 85\nsettle\ntype " + code + "\nsettle\n" +
         "tap 85 199\nsettle\ntype " + amount +
         "\nsettle\ntap 287 251\nsettle\ntap 62 255\nsettle\ntap 95 320\nsettle\n";
}

// After the trading login: the credit login, the margin menu's order row, the code typed, the amount, the
// pad hidden, 市价委托's box (the market's first order type) and the form's button, which sends the
// market order; confirmed: and the panel's 确定, which sends its confirm.
inline std::string MarginMarketOrder(const std::string& row, const std::string& code,
                                     const std::string& amount, bool confirmed) {
  return kCreditLogin + MenuRowAbove(row) + "tap 60 85\nsettle\ntype " + code + "\nsettle\n" +
         "tap 85 199\nsettle\ntype " + amount + "\nsettle\ntap 287 251\nsettle\ntap 22 283\nsettle\n" +
         "tap 62 255\nsettle\n" + (confirmed ? "tap 95 320\nsettle\n" : "");
}

// After the trading login: 更多 → 股份转让, a confirm form of its menu: the code, 1000 shares, the agreement
// number and the other side's seat, the form's button (the order) and the panel's 确定 (its confirm).
inline std::string ShareAgreed(const std::string& row, const std::string& code, bool confirmed) {
  return std::string(kTradeMoreTab) + MoreMenuEndRow("股份转让") + "settle\ntap-text " + row +
         "\nsettle\ntap 60 85\nsettle\ntype " + code + "\nsettle\ntap 85 199\nsettle\ntype 1000\nsettle\n" +
         "tap 85 231\nsettle\ntype 100005\nsettle\ntap 85 263\nsettle\ntype 0021034\nsettle\n"
         "tap 287 251\nsettle\ntap 85 296\nsettle\n" +
         (confirmed ? "tap 95 320\nsettle\n" : "");
}

// After the trading login: a fund form of the typed amounts' table (typed_amounts.h, by its page) from
// the trading "more" page, 1000 typed and the form's submit up to the server's confirmation (the question
// of a fund riskier than the account too); confirmed: and the confirmation's 确定.
inline std::string FundFormSteps(const char* page, bool confirmed) {
  const typedamounts::TypedField f = typedamounts::FieldsOf({page}).front();
  return std::string(kTradeMoreTab) + f.toForm + f.field + "type 1000\nsettle\n" + f.submit +
         (confirmed ? "tap-text 确定\nsettle\n" : "");
}
// The account's funds: open-end, money and listed.
inline constexpr char kFundHoldingLines[] =
    "trade-fund 880001 holding=001001:10000.00:1.0500 holding=002012:5000.00:1.2000:1\n"
    "trade-money-fund 880001 holding=519501:20000.00 holding=519503:5000.00\n"
    "trade-lof 880001 holding=501001:3000.00 holding=160102:1200.00\n";

struct UnansweredCase {
  const char* name;
  const char* words;  // more of the account's ledger line
  int requestId;      // its every answer lost
  const char* steps;  // after the trading login, up to the tap that sends it
  int expectedRequests;
  bool action;
  const char* more = "";  // further ledger lines
  // Only the requests of the id with this reqctrl lose their answers (a submit whose look-ups share its
  // id); 0: all of the id's.
  int reqctrl = 0;
  const char* login = nullptr;  // the steps before steps (null: the trading login of 880001)
  // The one line ("key=value") of a request sent past the trading kit that the fault touches, so that the
  // look-ups of the same id are answered; empty: every request of the id.
  const char* when = "";
  // Sent past the trading kit: vz-sim's record of each such request (its start and a part of it), and of
  // each answer lost. Null: the trading texts and "trade unanswered request=<id>".
  const char* sentRecord = nullptr;
  const char* sentPart = "";
  const char* lostRecord = nullptr;
  const char* lostPart = "";
  // An action's message dismissed: a figure the page then draws, the broker's after the booked action
  // (null: none checked), and a value typed for the action that no drawn text is any longer (null: none).
  const char* figureAfter = nullptr;
  const char* typedGone = nullptr;
};

// The cases of one file, for the coverage check.
struct UnansweredCaseTable {
  const UnansweredCase* cases;
  size_t count;
};

// The tables of the lost-answer files besides action_timeout_test.cpp, each defined in its file
// (action_timeout_<name>_test.cpp).
extern const UnansweredCaseTable kTradeActionCases;
extern const UnansweredCaseTable kBankActionCases;
extern const UnansweredCaseTable kMutibankActionCases;
extern const UnansweredCaseTable kMutibankCollectActionCases;
extern const UnansweredCaseTable kMarginActionCases;
extern const UnansweredCaseTable kCollateralActionCases;
extern const UnansweredCaseTable kRepayActionCases;
extern const UnansweredCaseTable kCreditActionCases;
extern const UnansweredCaseTable kPasswordActionCases;
extern const UnansweredCaseTable kFundActionCases;
extern const UnansweredCaseTable kFundConfirmActionCases;
extern const UnansweredCaseTable kMoneyFundActionCases;
extern const UnansweredCaseTable kExchangeFundActionCases;
extern const UnansweredCaseTable kShareActionCases;
extern const UnansweredCaseTable kShareSellActionCases;
extern const UnansweredCaseTable kShareConfirmActionCases;
extern const UnansweredCaseTable kShareAgreedSellActionCases;
extern const UnansweredCaseTable kShareCancelActionCases;
extern const UnansweredCaseTable kLockActionCases;
extern const UnansweredCaseTable kMarginSubmitActionCases;
extern const UnansweredCaseTable kCollateralSubmitActionCases;
extern const UnansweredCaseTable kRepaySubmitActionCases;
extern const UnansweredCaseTable kExchangeFundSubmitActionCases;
extern const UnansweredCaseTable kMoveSubmitActionCases;
extern const UnansweredCaseTable kRepoActionCases;
extern const UnansweredCaseTable kWarningActionCases;
extern const UnansweredCaseTable kMarginMarketActionCases;
extern const UnansweredCaseTable kCollateralMarketActionCases;
extern const UnansweredCaseTable kCancelActionCases;

inline std::vector<UnansweredCaseTable> ActionTimeoutCaseTables() {
  return {kTradeActionCases,
          kBankActionCases,
          kMutibankActionCases,
          kMutibankCollectActionCases,
          kMarginActionCases,
          kCollateralActionCases,
          kRepayActionCases,
          kCreditActionCases,
          kPasswordActionCases,
          kFundActionCases,
          kFundConfirmActionCases,
          kMoneyFundActionCases,
          kExchangeFundActionCases,
          kShareActionCases,
          kShareSellActionCases,
          kShareConfirmActionCases,
          kShareAgreedSellActionCases,
          kShareCancelActionCases,
          kLockActionCases,
          kMarginSubmitActionCases,
          kCollateralSubmitActionCases,
          kRepaySubmitActionCases,
          kExchangeFundSubmitActionCases,
          kMoveSubmitActionCases,
          kRepoActionCases,
          kWarningActionCases,
          kMarginMarketActionCases,
          kCollateralMarketActionCases,
          kCancelActionCases};
}

// The trading texts vz-sim opened, as text: 8-bit, or UTF-16 where they hold Chinese.
inline std::vector<std::string> Payloads(const SimProcess& sim) {
  std::vector<std::string> out;
  for (const std::string& line : sim.RecordLines("plain ")) {
    const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(RecordField(line, "payload")));
    std::string text = bytes.toStdString();
    if (text.find("id=") == std::string::npos)
      text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2)
                 .toStdString();
    while (!text.empty() && text.back() == '\0') text.pop_back();
    out.push_back(text);
  }
  return out;
}

// The page tool's arguments of the lost-answer runs: the short time-out, the drawn texts beside each
// picture.
inline QStringList ShortTimeOutArguments(const StepsRun& run) {
  return {"--shot-setting", QStringLiteral("AnswerTimeOut=%1").arg(kShortAnswerTimeOutMs), "--shot-texts",
          QString::fromStdString(run.dir.File("end.txt"))};
}

inline std::string FaultLine(int requestId, const std::string& rest, int reqctrl,
                             const std::string& when = "") {
  return "fault " + std::to_string(requestId) + " " + rest +
         (reqctrl ? " reqctrl=" + std::to_string(reqctrl) : std::string()) +
         (when.empty() ? "" : " " + when) + "\n";
}

// How many trading texts of the id vz-sim opened (with the reqctrl line, unless 0).
inline int SentTexts(const SimProcess& sim, int requestId, int reqctrl) {
  const std::string asked = "\r\nid=" + std::to_string(requestId) + "\r\n";
  const std::string acts = "\nreqctrl=" + std::to_string(reqctrl);
  // The bank forms spell the key reqCtrl; the line ends the text or a CR follows it.
  auto carries = [&acts](const std::string& text) {
    const std::string lower = QString::fromStdString(text).toLower().toStdString();
    const size_t at = lower.find(acts);
    return at != std::string::npos && (at + acts.size() == lower.size() || lower[at + acts.size()] == '\r');
  };
  int sent = 0;
  for (const std::string& p : Payloads(sim))
    sent += p.find(asked) != std::string::npos && (!reqctrl || carries(p)) ? 1 : 0;
  return sent;
}

// Once an action's message is dismissed the form offers nothing on old figures: it emptied what the action
// would send and asked its figures again (figure: one the broker's ledger holds after the action; typed:
// a value typed for it, which no drawn text is any longer).
inline void ExpectBrokersFiguresAfterLoss(const StepsRun& run, const std::string& log, const char* figure,
                                          const char* typed) {
  EXPECT_NE(log.find("action outcome unknown"), std::string::npos) << log;
  const std::string file = run.dir.File("dismissed.png.txt");
  const std::string drawn = ReadWholeFile(file);
  EXPECT_EQ(drawn.find("未收到应答"), std::string::npos) << drawn;
  if (figure) EXPECT_NE(drawn.find(figure), std::string::npos) << "the broker's " << figure << "\n" << drawn;
  if (!typed) return;
  for (const Text& t : ReadTexts(QString::fromStdString(file)))
    EXPECT_FALSE(Shown(t) && t.text == QString::fromUtf8(typed)) << "still typed: " << typed << "\n" << drawn;
}

// The case's run and its checks: how often the request went out and was lost, what the program logged
// of it and whether the page said the answer did not come.
inline void RunUnansweredCase(const UnansweredCase& c) {
  StepsRun run(std::string("unanswered_") + c.name);
  ASSERT_NO_FATAL_FAILURE(
      run.Go(TradeLedger(c.words, c.more) + FaultLine(c.requestId, "unanswered 0", c.reqctrl, c.when),
             (c.login ? c.login : kTradeLogin) + c.steps + PastTwoTimeOuts() + run.Shot("waited") +
                 (c.action ? "tap-text 确定\nsettle\n" + run.Shot("dismissed") : std::string()),
             90, ShortTimeOutArguments(run)));
  int sent = SentTexts(run.sim, c.requestId, c.reqctrl);
  if (c.sentRecord) sent = int(run.sim.RecordLines(c.sentRecord, c.sentPart).size());
  const size_t lost =
      c.lostRecord ? run.sim.RecordLines(c.lostRecord, c.lostPart).size()
                   : run.sim.RecordLines("trade unanswered request=" + std::to_string(c.requestId)).size();
  run.sim.Stop();
  EXPECT_EQ(sent, c.expectedRequests) << "requests " << c.requestId;
  EXPECT_EQ(lost, size_t(c.expectedRequests));
  const std::string log = ReadWholeFile(run.dir.File("documents/crashlog.txt"));
  EXPECT_EQ(log.find("an action: not sent again") != std::string::npos, c.action) << log;
  if (!c.action) EXPECT_NE(log.find("asking again"), std::string::npos) << log;
  // The page says that the answer did not come (the texts the last picture drew).
  const std::string drawn = ReadWholeFile(run.dir.File("waited.png.txt"));
  EXPECT_EQ(drawn.find("未收到应答") != std::string::npos, c.action) << drawn;
  if (c.action) ExpectBrokersFiguresAfterLoss(run, log, c.figureAfter, c.typedGone);
}

struct LateCase {
  const char* name;
  const char* words;
  int requestId;       // its first answer late
  const char* steps;   // after the trading login, up to the tap that sends it
  const char* result;  // a text of the result's dialog
  const char* more = "";
  int reqctrl = 0;
  // Steps once the time-out's message shows and before the result: its 确定, then the form's button
  // tapped again, which must send nothing a second time (no settle: the late answer holds it to its
  // limit). Empty: the message stays until the result replaces it.
  const char* again = "";
  // The form's submit before the confirm (id and reqctrl; 0: none), sent once as well.
  int againSubmit = 0;
  int againSubmitReqctrl = 0;
  // Sent past the trading kit: the one line of the request the fault touches (see UnansweredCase), vz-sim's
  // record of each such request (its start and a part of it) and of its late answer. Null: the trading
  // texts and "trade late request=<id>".
  const char* when = "";
  const char* sentRecord = nullptr;
  const char* sentPart = "";
  const char* lateRecord = nullptr;
  // Once the result shows: the steps that dismiss it (a tip goes by itself).
  const char* dismiss = "tap-text 确定\nsettle\n";
};

// The action's answer comes after the time-out's message: the result replaces it, one dialog, and once it
// is dismissed no time-out message is left.
inline void RunLateCase(const LateCase& c) {
  StepsRun run(std::string("late_") + c.name);
  // Later than the settle after the tap, which outlasts the time-out and the message's fade-in.
  ASSERT_NO_FATAL_FAILURE(
      run.Go(TradeLedger(c.words, c.more) + FaultLine(c.requestId, "late 1 16000", c.reqctrl, c.when),
             kTradeLogin + c.steps + "wait-text 8000 未收到应答\n" + run.Shot("lost") + c.again +
                 "wait-text 30000 " + c.result + "\n" + run.Shot("late") + c.dismiss + run.Shot("dismissed"),
             90, ShortTimeOutArguments(run)));
  const std::string late = c.lateRecord ? c.lateRecord : "trade late request=" + std::to_string(c.requestId);
  EXPECT_EQ(run.sim.RecordLines(late).size(), 1u);
  const int sent = c.sentRecord ? int(run.sim.RecordLines(c.sentRecord, c.sentPart).size())
                                : SentTexts(run.sim, c.requestId, c.reqctrl);
  EXPECT_EQ(sent, 1) << "requests " << c.requestId;
  if (c.againSubmit)
    EXPECT_EQ(SentTexts(run.sim, c.againSubmit, c.againSubmitReqctrl), 1) << "submits " << c.againSubmit;
  run.sim.Stop();
  const std::string lost = ReadWholeFile(run.dir.File("lost.png.txt"));
  EXPECT_NE(lost.find("未收到应答"), std::string::npos) << lost;
  if (*c.again) return;
  const std::string shown = ReadWholeFile(run.dir.File("late.png.txt"));
  EXPECT_EQ(shown.find("未收到应答"), std::string::npos) << "the time-out's message under the result\n"
                                                         << shown;
  EXPECT_EQ(CountOf(shown, c.result), 1) << "one dialog of the result\n" << shown;
  const std::string after = ReadWholeFile(run.dir.File("dismissed.png.txt"));
  EXPECT_EQ(after.find("未收到应答"), std::string::npos) << after;
  EXPECT_EQ(after.find(c.result), std::string::npos) << after;
}

}  // namespace vztest
