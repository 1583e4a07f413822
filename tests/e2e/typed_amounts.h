// The typed amounts' runs, for the tables of tests/e2e/typed_*_amounts_test.cpp: every amount and price
// field with the app's number pad and its point key, in the real program against vz-sim, reached by taps
// from the trading tab: the value is typed through the keyboard, then emptied and typed again through the
// pad's keys and its point key; both times the field shows it as typed, and after the submit the
// confirmation shows it and the request vz-sim read carries it. A dropped point would turn 1000.50 into
// 100050. One program run a field: the table is split over three files so its entries run side by side.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "trade_logins.h"

namespace typedamounts {

inline const std::string kTypedLedger =
    vztest::TradeLedger("credit=1 fund=880001 position=600000:1000:9.85",
                        "trade-fund 880001 holding=001001:10000.00:1.0500 holding=002012:5000.00:1.2000:1\n"
                        "trade-money-fund 880001 holding=519501:20000.00 holding=519503:5000.00\n"
                        "trade-lof 880001 holding=501001:3000.00 holding=160102:1200.00\n"
                        "trade-xsb 880001 position=430003:5000:3.20\n"
                        "answer 1211 file order-book\n");

inline constexpr char kSettled[] = "settle\n";
inline const std::string kTrading = vztest::kTradeLogin + vztest::kTradeMoreTab;

inline std::string Row(const std::string& title) {
  return "tap-text " + title + "\n" + kSettled;
}
inline std::string Tap(int x, int y) {
  return "tap " + std::to_string(x) + " " + std::to_string(y) + "\nsettle\n";
}
inline std::string Typed(int x, int y, const std::string& text) {
  return Tap(x, y) + "type " + text + "\n" + kSettled;
}

// The number pad's keys in the window (the keyboard's 216 points at its bottom); the point key lies over
// its empty lower-left key.
inline std::string PadTaps(const std::string& text) {
  std::string steps;
  for (char c : text) {
    int x = 160, y = 454;
    if (c == '.') {
      x = 53;
    } else if (c != '0') {
      const int n = c - '1';
      x = 53 + 107 * (n % 3);
      y = 291 + 54 * (n / 3);
    }
    steps += "tap " + std::to_string(x) + " " + std::to_string(y) + "\nsettle\n";
  }
  return steps + "settle\n";
}

// The fund menu dragged up to its queries.
inline constexpr char kFundQueries[] = "drag 160 400 160 250 800\nsettle\n";
// The keyboard's hide key, above its right edge.
inline constexpr char kHideKey[] = "tap 287 251\nsettle\n";

struct TypedField {
  const char* name;
  // From the trading home's 更多 menu to the form, its other fields filled.
  std::string toForm;
  // The tap into the field.
  std::string field;
  const char* value;
  // From the typed field to the confirmation shown.
  std::string submit;
};

inline std::vector<TypedField> Fields() {
  const std::string openFund = vztest::MoreMenuTopRow("开放式基金") + "settle\n";
  const std::string moneyFund = vztest::MoreMenuEndRow("货币基金");
  const std::string lof = vztest::MoreMenuEndRow("场内基金");
  // The margin menu 2650 after the credit login.
  const std::string credit = vztest::kCreditLogin;
  return {
      // The fund's risk is above the account's: the question comes first.
      {"2632 认购金额", openFund + Row("基金认购") + Typed(200, 82, "001045"), Tap(200, 118), "1000.50",
       kHideKey + Row("认购") + Row("是")},
      {"2634 申购金额", openFund + Row("基金申购") + Typed(200, 82, "001001"), Tap(200, 118), "1000.50",
       kHideKey + Row("申购")},
      {"2635 赎回份额", openFund + kFundQueries + Row("基金持仓") + Tap(40, 109) + kSettled, Tap(200, 118),
       "1000.50", Row("赎回")},
      {"2636 转换份额", openFund + Row("基金转换") + Typed(200, 118, "001001") + Typed(200, 216, "001012"),
       Tap(200, 278), "1000.50", kHideKey + Row("转换")},
      {"2604 买入价格",
       "tap 23 85\n" + std::string(kSettled) + Typed(60, 131, "600000") + Typed(80, 244, "100") + kHideKey,
       Tap(85, 168), "7.85", kHideKey + std::string("tap 62 300\n") + kSettled},
      {"2651 融资买入价格",
       credit + Row("融资买入") + Typed(60, 85, "600000") + Typed(85, 199, "1000") + kHideKey, Tap(85, 122),
       "7.85", kHideKey + std::string("tap 62 255\n") + kSettled},
      {"2678 还款金额", credit + vztest::MenuRowBelow("直接还款") + kSettled, Tap(230, 207), "1000.50",
       kHideKey + std::string("tap 160 240\n") + kSettled},
      {"2952 做市买入价格",
       vztest::MoreMenuEndRow("股份转让") + "settle\n" + Tap(160, 180) + kSettled + Typed(60, 85, "430002") +
           Typed(85, 199, "1000"),
       Tap(85, 122), "35.45", "tap 85 232\n" + std::string(kSettled)},
      {"3011 申购金额", moneyFund + Row("货币基金申购") + Typed(200, 82, "519502"), Tap(200, 118), "1000.50",
       kHideKey + Row("申购")},
      {"3013 赎回份额", moneyFund + Row("货币基金赎回") + Tap(100, 290) + kSettled, Tap(200, 118), "1000.50",
       kHideKey + Row("赎回")},
      {"3015 认购金额", lof + Row("场内基金认购") + Typed(200, 82, "501003"), Tap(200, 118), "1000.50",
       kHideKey + Row("认购")},
      {"3016 申购金额", lof + Row("场内基金申购") + Typed(200, 82, "501003"), Tap(200, 118), "1000.50",
       kHideKey + Row("申购")},
      {"3017 赎回份额", lof + Row("场内基金赎回") + Tap(100, 270) + kSettled, Tap(200, 118), "1000.50",
       kHideKey + Row("赎回")},
      {"3018 转换份额", lof + Row("场内基金转换") + Typed(145, 82, "501001") + Typed(145, 118, "501007"),
       Tap(200, 154), "1000.50", kHideKey + Row("转换")},
  };
}

// The texts a shot drew (its FILE.txt), joined.
inline QString DrawnTexts(const std::string& shot) {
  QFile file(QString::fromStdString(shot + ".txt"));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  QString all;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    const QStringList parts = line.split(QStringLiteral(" | "));
    if (parts.size() >= 4) all += parts.mid(3).join(QStringLiteral(" | ")) + QLatin1Char('\n');
  }
  return all;
}

// The trading texts vz-sim read, in order, each as 8-bit and as UTF-16 text.
inline std::vector<std::string> RequestTexts(const vztest::SimProcess& sim) {
  std::vector<std::string> texts;
  for (const std::string& line : sim.RecordLines("plain ")) {
    const size_t at = line.find(" payload=");
    if (at == std::string::npos) continue;
    const QByteArray bytes =
        QByteArray::fromHex(QByteArray::fromStdString(line.substr(at + 9, line.find(' ', at + 9) - at - 9)));
    const QString utf16 =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    texts.push_back(bytes.toStdString() + "\n" + utf16.toStdString());
  }
  return texts;
}

// Whether a trading text vz-sim read (8-bit or UTF-16) holds part, and no further digit after it.
inline bool Requested(const vztest::SimProcess& sim, const std::string& part) {
  for (const std::string& text : RequestTexts(sim))
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      if (at + part.size() == text.size() ||
          !std::isdigit(static_cast<unsigned char>(text[at + part.size()])))
        return true;
  return false;
}

// The fields of the table whose names start with one of the pages.
inline std::vector<TypedField> FieldsOf(std::initializer_list<std::string_view> pages) {
  std::vector<TypedField> kept;
  for (const TypedField& f : Fields())
    if (std::any_of(pages.begin(), pages.end(), [&](std::string_view page) {
          return std::string_view(f.name).substr(0, page.size()) == page;
        }))
      kept.push_back(f);
  return kept;
}

inline void CheckTypedField(const TypedField& f) {
  SCOPED_TRACE(f.name);
  vztest::StepsRun run("typed_" + std::string(f.name).substr(0, 4));
  const std::string value = f.value;
  // Empties the field (a lookup may have filled it).
  std::string backspaces = "key End\n";
  for (int i = 0; i < 12; ++i) backspaces += "key Backspace\n";
  ASSERT_NO_FATAL_FAILURE(run.Go(kTypedLedger,
                                 kTrading + f.toForm + f.field + backspaces + "type " + value + "\nsettle\n" +
                                     run.Shot("keyboard") + backspaces + PadTaps(value) + run.Shot("pad") +
                                     f.submit + run.Shot("confirm"),
                                 150, run.Texts()));
  const QString typed = QString::fromStdString(value);
  EXPECT_TRUE(DrawnTexts(run.shots[0]).contains(typed)) << "typed on the keyboard";
  EXPECT_TRUE(DrawnTexts(run.shots[1]).contains(typed)) << "typed on the pad";
  EXPECT_TRUE(DrawnTexts(run.shots[2]).contains(typed)) << "the confirmation";
  EXPECT_TRUE(Requested(run.sim, "=" + value)) << "the request";
}

}  // namespace typedamounts
