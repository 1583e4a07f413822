// The keypad check over the typed fields of the trading forms, for the tables of
// tests/e2e/keypad_*_forms_test.cpp: in the real program against vz-sim, reached by taps from the trading
// tab, a tap into the field brings the app's keyboard or pad up, and the form's submit button stands clear
// of it (above its top edge, beside the hide key over its right edge); on the forms whose button cannot
// stay above it, the pad's hide key takes it away again and the button is free. One program run a field.
#pragma once

#include <gtest/gtest.h>

#include <QRectF>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "support/temp_dir.h"
#include "trade_logins.h"
#include "typed_amounts.h"

namespace keypadforms {

// The keyboard's 216 points at the window's bottom, and the hide key above its right edge.
inline constexpr double kKeyboardTop = 480 - 216;
inline const QRectF kHideKey(257, kKeyboardTop - 25, 60, 25);

enum class Button { Clear, FreedByHideKey };

struct KeypadField {
  const char* name;
  // From the trading home's 更多 menu to the form.
  std::string toForm;
  // The tap into the field.
  std::string field;
  // The submit button's title as it is drawn.
  const char* submit;
  Button button = Button::Clear;
  // More ledger lines the form needs.
  std::string ledger = {};
  // A password field: the keyboard opens on its digits page, as the trading login's does.
  bool digitsPage = false;
};

// The multi-bank accounts of the inner transfer: the main one and a second in 人民币.
inline constexpr char kInnerAccounts[] =
    "trade-bank 880001 工商银行 password=111111 balance=100000.00\n"
    "trade-bank 880001 建设银行 password=222222 balance=20000.00 transfer-password=0\n"
    "trade-fund-account 880001 880001 人民币 main\n"
    "trade-fund-account 880001 880001-3 人民币 bank=建设银行 balance=30000.00 available=30000.00\n";

// One drawn text: its box and the area its widget shows, in window points.
struct Drawn {
  QString text;
  QRectF box;
  QRectF visible;
};

// The texts a shot drew (its FILE.txt).
inline std::vector<Drawn> DrawnOf(const std::string& shot) {
  std::vector<Drawn> drawn;
  const QString all = QString::fromStdString(vztest::ReadWholeFile(shot + ".txt"));
  for (const QString& line : all.split(QLatin1Char('\n'))) {
    const QStringList parts = line.split(QStringLiteral(" | "));
    if (parts.size() < 4) continue;
    auto rect = [](const QString& numbers) {
      const QStringList n = numbers.split(QLatin1Char(' '), Qt::SkipEmptyParts);
      return n.size() == 4 ? QRectF(n[0].toDouble(), n[1].toDouble(), n[2].toDouble(), n[3].toDouble())
                           : QRectF();
    };
    drawn.push_back({parts.mid(3).join(QStringLiteral(" | ")), rect(parts[0]), rect(parts[1])});
  }
  return drawn;
}

// Whether the keyboard or the pad is drawn: the digits of the pad, or the letters' top row, in its place
// (a keyboard slid away below the window draws its keys there).
inline QString KeyTexts(const std::vector<Drawn>& drawn) {
  QString keys;
  for (const Drawn& d : drawn)
    if (d.text.size() == 1 && d.box.top() >= kKeyboardTop)
      keys += QStringLiteral("%1@%2,%3 ").arg(d.text).arg(d.box.x()).arg(d.box.y());
  return keys;
}

// The keys drawn large in the keyboard's place among those of set.
inline QString KeysDrawn(const std::vector<Drawn>& drawn, const QString& set) {
  QString found;
  for (const Drawn& d : drawn) {
    if (d.text.size() != 1 || d.box.top() < kKeyboardTop || d.box.bottom() > 480 || d.box.height() < 20)
      continue;
    if (set.contains(d.text) && !found.contains(d.text)) found += d.text;
  }
  return found;
}

inline bool KeyboardShown(const std::vector<Drawn>& drawn) {
  // The keys' faces are drawn large (the book's small figures below a form read the same digits).
  QString digits, letters;
  for (const Drawn& d : drawn) {
    if (d.text.size() != 1 || d.box.top() < kKeyboardTop || d.box.bottom() > 480 || d.box.height() < 20)
      continue;
    if (QStringLiteral("123456789").contains(d.text) && !digits.contains(d.text)) digits += d.text;
    if (QStringLiteral("qwertyuiop").contains(d.text) && !letters.contains(d.text)) letters += d.text;
  }
  return digits.size() == 9 || letters.size() == 10;
}

// The submit button's area: where the lowest text of its title is drawn, as its widget shows it (the
// trading home's tabs above the form may read the same).
inline QRectF SubmitArea(const std::vector<Drawn>& drawn, const QString& title) {
  QRectF found;
  for (const Drawn& d : drawn)
    if (d.text == title && !d.visible.isEmpty() && d.visible.top() >= found.top()) found = d.visible;
  return found;
}

// Above the keyboard, its middle (where a finger taps it) beside the hide key.
inline bool ClearOfKeyboard(const QRectF& button) {
  return button.bottom() <= kKeyboardTop + 0.5 && !kHideKey.contains(button.center());
}

inline void CheckKeypadField(const KeypadField& f) {
  SCOPED_TRACE(f.name);
  vztest::StepsRun run("keypad_" + std::string(f.name).substr(0, 4));
  std::string steps = typedamounts::kTrading + f.toForm + f.field + typedamounts::kSettled + run.Shot("up");
  if (f.button == Button::FreedByHideKey)
    steps += std::string(typedamounts::kHideKey) + typedamounts::kSettled + run.Shot("hidden");
  ASSERT_NO_FATAL_FAILURE(run.Go(typedamounts::kTypedLedger + f.ledger, steps, 150, run.Texts()));
  const std::vector<Drawn> up = DrawnOf(run.shots[0]);
  EXPECT_TRUE(KeyboardShown(up)) << "no keyboard after the tap into the field";
  if (f.digitsPage) {
    EXPECT_EQ(KeysDrawn(up, QStringLiteral("1234567890")).size(), 10) << "the digits page";
    EXPECT_TRUE(KeysDrawn(up, QStringLiteral("qwertyuiop")).isEmpty()) << "not the letters";
  }
  const QString title = QString::fromUtf8(f.submit);
  if (f.button == Button::Clear) {
    const QRectF button = SubmitArea(up, title);
    ASSERT_FALSE(button.isEmpty()) << "no submit button " << f.submit;
    EXPECT_TRUE(ClearOfKeyboard(button))
        << "the button lies at y " << button.top() << " to " << button.bottom();
    return;
  }
  // The button may lie below the form's shown area while the keyboard is up; once it went, it shows.
  const std::vector<Drawn> hidden = DrawnOf(run.shots[1]);
  EXPECT_FALSE(KeyboardShown(hidden))
      << "the hide key left the keyboard up: " << KeyTexts(hidden).toStdString();
  const QRectF freed = SubmitArea(hidden, title);
  ASSERT_FALSE(freed.isEmpty()) << "no submit button " << f.submit;
  EXPECT_LE(freed.bottom(), 480 - 49) << "the button is above the tab bar once the keyboard went";
}

inline std::vector<KeypadField> Fields() {
  using typedamounts::Row;
  using typedamounts::Tap;
  using typedamounts::Typed;
  const std::string openFund = vztest::MoreMenuTopRow("开放式基金") + "settle\n";
  const std::string moneyFund = vztest::MoreMenuEndRow("货币基金");
  const std::string lof = vztest::MoreMenuEndRow("场内基金");
  const std::string credit = vztest::kCreditLogin;
  const std::string settled = typedamounts::kSettled;
  const std::string buyForm = "tap 23 85\n" + settled + Typed(60, 131, "600000");
  const std::string marginBuy = credit + Row("融资买入") + Typed(60, 85, "600000");
  const Button hide = Button::FreedByHideKey;
  return {
      // The stock form scrolls under the trading home's tabs: its pad's hide key gives 买入 back.
      {"2604 买入数量", buyForm, Tap(80, 244), "买入", hide},
      {"2604 买入价格", buyForm, Tap(85, 168), "买入", hide},
      {"2651 融资买入价格", marginBuy, Tap(85, 122), "融资买入"},
      {"2651 融资买入数量", marginBuy, Tap(85, 199), "融资买入"},
      {"2678 还款金额", credit + vztest::MenuRowBelow("直接还款") + settled, Tap(230, 207), "直接还款"},
      {"2693 银行密码", credit + vztest::MenuRowBelow("银证转账") + settled, Tap(200, 150), "转　账"},
      {"2693 转账金额", credit + vztest::MenuRowBelow("银证转账") + settled, Tap(200, 194), "转　账"},
      {"2694 资金密码", credit + vztest::MenuRowBelow("证券转银行") + settled, Tap(200, 160), "转　账"},
      {"2694 转账金额", credit + vztest::MenuRowBelow("证券转银行") + settled, Tap(200, 248), "转　账"},
      {"2632 认购金额", openFund + Row("基金认购") + Typed(200, 82, "001045"), Tap(200, 118), "认购", hide},
      {"2634 申购金额", openFund + Row("基金申购") + Typed(200, 82, "001001"), Tap(200, 118), "申购", hide},
      {"3011 申购金额", moneyFund + Row("货币基金申购") + Typed(200, 82, "519502"), Tap(200, 118), "申购",
       hide},
      {"3015 认购金额", lof + Row("场内基金认购") + Typed(200, 82, "501003"), Tap(200, 118), "认购", hide},
      {"3016 申购金额", lof + Row("场内基金申购") + Typed(200, 82, "501003"), Tap(200, 118), "申购", hide},
      {"2635 赎回份额", openFund + typedamounts::kFundQueries + Row("基金持仓") + Tap(40, 109) + settled,
       Tap(200, 118), "赎回"},
      {"2636 转换份额", openFund + Row("基金转换") + Typed(200, 118, "001001") + Typed(200, 216, "001012"),
       Tap(200, 278), "转换"},
      {"3013 赎回份额", moneyFund + Row("货币基金赎回") + Tap(100, 290) + settled, Tap(200, 118), "赎回",
       hide},
      {"3017 赎回份额", lof + Row("场内基金赎回") + Tap(100, 270) + settled, Tap(200, 118), "赎回"},
      {"3018 转换份额", lof + Row("场内基金转换") + Typed(145, 82, "501001") + Typed(145, 118, "501007"),
       Tap(200, 154), "转换"},
      {"2904 资金密码", vztest::MoreMenuEndRow("多银行资金管理") + Row("资金内部划转"), Tap(200, 288), "转账",
       Button::Clear, kInnerAccounts},
      {"2627 原密码", vztest::MoreMenuTopRow("修改交易密码"), Tap(200, 97), "确定", Button::Clear, {}, true},
      {"3022 买入金额",
       vztest::MoreMenuEndRow("报价回购") + "drag 160 100 160 360 300\nsettle\n" + Row("报价回购买入"),
       Tap(143, 151), "买入"},
  };
}

// The fields of the table whose names start with one of the pages.
inline std::vector<KeypadField> FieldsOf(std::initializer_list<std::string_view> pages) {
  std::vector<KeypadField> kept;
  for (const KeypadField& f : Fields())
    for (std::string_view page : pages)
      if (std::string_view(f.name).substr(0, page.size()) == page) {
        kept.push_back(f);
        break;
      }
  return kept;
}

}  // namespace keypadforms
