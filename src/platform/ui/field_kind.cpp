/*
 * Decides what an input field accepts and how it behaves from its kind: the refusal message for a
 * text, the length limit, the keyboard and the tidied form of a number. A field's kind is found
 * from its owner's and its own name, through a table that is turned into a hash on first use. The
 * text checks return a message to show, with an empty string meaning the text is accepted. Prices
 * also take a number of places, which sets both the check and the size of a step.
 */
#include "platform/ui/field_kind.h"

#include <QHash>

#include "platform/ui/text_field.h"

namespace {

// The messages are Chinese, so they must be read as UTF-8; Latin-1 would turn each byte into a
// character of its own.
QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

struct KindName {
  VZFieldKind kind;
  const char* name;
};

// Read in both directions, by kind and by name, so one row keeps the two lookups in step. Unset
// has no row: its name is empty, and an unknown name leads back to it.
constexpr KindName kKindNames[] = {
    {VZFieldKind::Text, "text"},     {VZFieldKind::Code, "code"},     {VZFieldKind::Digits, "digits"},
    {VZFieldKind::Secret, "secret"}, {VZFieldKind::Shares, "shares"}, {VZFieldKind::Amount, "amount"},
    {VZFieldKind::Price, "price"},
};

// Only the ASCII digits count, so full-width digits are refused. An empty text passes, which lets
// a cleared field and an empty fraction through.
bool AllDigits(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

// A decimal typed so far: digits, at most one point, at most `places` after it.
QString DecimalRefusal(const QString& text, int places, const char* placesWord) {
  // The text is split at the first point. A further point therefore ends up in the fraction, where
  // it is looked for first: "1.2.3" leaves "2.3" and is told about the second point, not about a
  // wrong character.
  const qsizetype point = text.indexOf('.');
  const QString whole = point < 0 ? text : text.left(point);
  const QString fraction = point < 0 ? QString() : text.mid(point + 1);
  if (fraction.contains('.')) return U("只能有一个小数点");
  if (!AllDigits(whole) || !AllDigits(fraction)) return U("请输入数字");
  // Reached by "." and ".5", whose whole part is empty and so passed the digit check.
  if (point == 0) return U("请先输入整数部分");
  // With two places "12.34" passes and "12.345" does not. "12." passes too, since it is a number
  // still being typed.
  if (fraction.size() > places) return U(placesWord);
  return QString();
}

const char* PricePlacesWord(int places) {
  switch (places) {
    case 0:
      return "价格只能是整数";
    case 1:
      return "价格最多一位小数";
    case 2:
      return "价格最多两位小数";
    // Covers three places and more, in line with the upper limit of 3 that the price check
    // applies.
    default:
      return "价格最多三位小数";
  }
}

}  // namespace

QString VZFieldKindName(VZFieldKind kind) {
  for (const KindName& row : kKindNames)
    if (row.kind == kind) return QString::fromLatin1(row.name);
  // A kind without a row, such as Unset, gives an empty name.
  return QString();
}

VZFieldKind VZFieldKindNamed(const QString& name) {
  // The match is exact, capitals included: "price" is found and "Price" gives Unset.
  for (const KindName& row : kKindNames)
    if (name == QLatin1String(row.name)) return row.kind;
  return VZFieldKind::Unset;
}

QString VZFieldKindRefusal(VZFieldKind kind, int places, const QString& text) {
  // The kinds are listed without a default label, so a compiler that warns about unhandled enum
  // values will point here when one is added.
  switch (kind) {
    case VZFieldKind::Unset:
    case VZFieldKind::Text:
    case VZFieldKind::Secret:
      // These kinds take any text, so a field missing from the table, being Unset, is not
      // restricted.
      return QString();
    case VZFieldKind::Code:
      // isLetterOrNumber() alone would also accept Chinese characters; the test against 0x80
      // narrows it to ASCII. "SH600000" passes, "60-1" does not. An empty text never enters the
      // loop and is accepted.
      for (QChar c : text)
        if (c.unicode() >= 0x80 || !c.isLetterOrNumber()) return U("代码只能是字母和数字");
      return QString();
    case VZFieldKind::Digits:
      return AllDigits(text) ? QString() : U("请输入数字");
    case VZFieldKind::Shares:
      // The same test as for Digits, with a message that speaks of a quantity. A point is refused
      // here, so a quantity stays whole.
      return AllDigits(text) ? QString() : U("数量只能是整数");
    case VZFieldKind::Amount:
      // Amounts have a fixed number of places, so the caller's places are not used for them.
      return DecimalRefusal(text, kVZAmountPlaces, "金额最多两位小数");
    case VZFieldKind::Price:
      // A request for more than three places is held to three, the most the messages can describe.
      return DecimalRefusal(text, std::clamp(places, 0, 3), PricePlacesWord(places));
  }
  return QString();
}

int VZFieldKindLength(VZFieldKind kind) {
  switch (kind) {
    case VZFieldKind::Shares:
      return kVZSharesLength;
    case VZFieldKind::Amount:
      return kVZAmountLength;
    case VZFieldKind::Price:
      return kVZPriceLength;
    default:
      // The other kinds have no length of their own here and report zero.
      return 0;
  }
}

QString VZFieldKindLengthWord(VZFieldKind kind, int length) {
  // The length comes from the caller and is not looked up, so the message can name a limit other
  // than the kind's own. Shares with a length of 8 gives "数量最多8位".
  switch (kind) {
    case VZFieldKind::Shares:
      return U("数量最多%1位").arg(length);
    case VZFieldKind::Amount:
      return U("金额最多%1位").arg(length);
    case VZFieldKind::Price:
      return U("价格最多%1位").arg(length);
    default:
      return U("最多%1位").arg(length);
  }
}

// Tidies a finished number without changing its value: leading zeros go, and so does a point with
// nothing after it. "007.50" becomes "7.50", its last zero kept, and "12." becomes "12". What is
// not a plain number comes back as it was, so a wrong entry stays visible to the checks.
QString VZFieldKindSettled(VZFieldKind kind, const QString& text) {
  const bool decimal = kind == VZFieldKind::Amount || kind == VZFieldKind::Price;
  // Codes, secrets and digit strings must not be touched, because a leading zero is part of them:
  // a code "000001" would otherwise turn into "1".
  if (text.isEmpty() || (!decimal && kind != VZFieldKind::Shares)) return text;
  const qsizetype point = text.indexOf('.');
  // A quantity with a point is not a valid one; cutting the fraction off here would silently
  // change what was typed.
  if (point >= 0 && !decimal) return text;
  QString whole = point < 0 ? text : text.left(point);
  const QString fraction = point < 0 ? QString() : text.mid(point + 1);
  // Stops ".5", "12a" and "1.2.3" from being rewritten in part.
  if (whole.isEmpty() || !AllDigits(whole) || !AllDigits(fraction) || fraction.contains('.')) return text;
  qsizetype zeros = 0;
  while (zeros + 1 < whole.size() && whole[zeros] == QLatin1Char('0')) ++zeros;
  // The count of zeros stops one short of the end, so at least one digit is left: "000" gives "0",
  // and the "0" of "0.5" stays.
  whole = whole.mid(zeros);
  return fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
}

bool VZFieldKindAboveZero(const QString& text) {
  // A text that cannot be parsed gives no value and counts as not above zero, the same answer as
  // for a zero.
  const std::optional<VZDecimal> value = VZDecimal::Parse(text);
  return value && *value > VZDecimal();
}

VZDecimal VZPriceTick(int places) {
  int64_t tick = 1;
  // The tick starts as one unit of the last place VZDecimal keeps and grows tenfold for each place
  // the price does not show. At kPlaces it stays 1 unit; two places fewer make it 100. The clamp
  // bounds the loop, so a negative number of places gives the same tick as zero places.
  for (int i = std::clamp(places, 0, VZDecimal::kPlaces); i < VZDecimal::kPlaces; ++i) tick *= 10;
  return VZDecimal::FromUnits(tick);
}

QString VZPriceStepped(VZDecimal price, int places, int count) {
  // Rounding comes before stepping, so the steps start from a price that fits the shown places.
  // Stepping first would carry the hidden digits along. The tick and the format use the same
  // places, so a single step changes the last digit shown.
  return price.Rounded(places).Stepped(VZPriceTick(places), count).Format(places);
}

int VZFieldKindKeyboardType(VZFieldKind kind) {
  switch (kind) {
    case VZFieldKind::Code:
    case VZFieldKind::Digits:
    case VZFieldKind::Shares:
      // Codes may hold letters too, but they share the number pad with the kinds made of digits
      // only.
      return VZKeyboardTypeNumberPad;
    case VZFieldKind::Amount:
    case VZFieldKind::Price:
      // These two accept a point, which the plain number pad is not meant for.
      return VZKeyboardTypeDecimalPad;
    case VZFieldKind::Secret:
      // Trading passwords and account numbers: the digits page first, the letters one key away.
      return VZKeyboardTypeNumbersAndPunctuation;
    case VZFieldKind::Unset:
    case VZFieldKind::Text:
      break;
  }
  return VZKeyboardTypeDefault;
}

// Each row joins an owner, a field and a kind. The owner is needed because a field name alone does
// not settle the kind: "t_payAmount" is an amount on MarginDirectRepayPage and a number of shares
// on MarginDirectReturnPage.
const QList<VZFieldKindEntry>& VZFieldKindTable() {
  using K = VZFieldKind;
  // Built at the first call and kept until the program ends, so the returned reference can be
  // held. The names are string literals and need no owner.
  static const QList<VZFieldKindEntry> table = {
      // The repo buy form.
      {"BJHGProductPage", "productCodeTF", K::Code},
      {"BJHGProductPage", "buyAmountTF", K::Amount},
      // Bank transfer rows: amounts and passwords in one cell kind.
      {"BankSecText", "inputText", K::Secret},
      {"DYHBankSecText", "inputText", K::Secret},
      // Fund forms: codes, money amounts and fund shares (which have places).
      {"FundPurchasePage", "_fundCodeTF", K::Code},
      {"FundPurchasePage", "_purchaseSumTF", K::Amount},
      {"FundRedeemListPage", "_redeemSumTF", K::Amount},
      {"FundRedeemPage", "_redeemSumTF", K::Amount},
      {"FundSubscribePage", "_fundCodeTF", K::Code},
      {"FundSubscribePage", "_subscriptionSumTF", K::Amount},
      {"FundTransformPage", "transOutTF", K::Code},
      {"FundTransformPage", "transInTF", K::Code},
      {"FundTransformPage", "transMoneyTF", K::Amount},
      {"LOFPurchasePage", "_fundCodeTF", K::Code},
      {"LOFPurchasePage", "_subscriptionSumTF", K::Amount},
      {"LOFRedeemPage", "_fundCodeTF", K::Code},
      {"LOFRedeemPage", "_subscriptionSumTF", K::Amount},
      {"LOFSubscriptionPage", "_fundCodeTF", K::Code},
      {"LOFSubscriptionPage", "_subscriptionSumTF", K::Amount},
      {"LOFTransformPage", "_fundCodeOutTF", K::Code},
      {"LOFTransformPage", "_fundCodeInTF", K::Code},
      {"LOFTransformPage", "_subscriptionSumTF", K::Amount},
      {"MoneyFundPurchasePage", "_fundCodeTF", K::Code},
      {"MoneyFundPurchasePage", "_purchaseSumTF", K::Amount},
      {"MoneyFundRedeemPage", "_fundCodeTF", K::Code},
      {"MoneyFundRedeemPage", "_purchaseSumTF", K::Amount},
      // Account-lock pages: dynamic passwords.
      {"LockOffPage", "_curDynPwd", K::Secret},
      {"LockOnPage", "_curDynPwd", K::Secret},
      {"LockSyncPage", "_curDynPwd", K::Secret},
      {"LockSyncPage", "_nextDynPwd", K::Secret},
      // Margin order forms.
      {"MarginBuyToReturnDebtPage", "m_pStockCode", K::Code},
      {"MarginBuyToReturnDebtPage", "m_pPrice", K::Price},
      {"MarginBuyToReturnDebtPage", "m_pAmount", K::Shares},
      {"MarginBuyToReturnPage", "m_pStockCode", K::Code},
      {"MarginBuyToReturnPage", "m_pPrice", K::Price},
      {"MarginBuyToReturnPage", "m_pAmount", K::Shares},
      {"MarginCollateralBuyPage", "m_pStockCode", K::Code},
      {"MarginCollateralBuyPage", "m_pPrice", K::Price},
      {"MarginCollateralBuyPage", "m_pAmount", K::Shares},
      {"MarginCollateralSellPage", "m_pStockCode", K::Code},
      {"MarginCollateralSellPage", "m_pPrice", K::Price},
      {"MarginCollateralSellPage", "m_pAmount", K::Shares},
      {"MarginFinancingBuyPage", "m_pStockCode", K::Code},
      {"MarginFinancingBuyPage", "m_pPrice", K::Price},
      {"MarginFinancingBuyPage", "m_pAmount", K::Shares},
      {"MarginSellToRepayDebtPage", "m_pStockCode", K::Code},
      {"MarginSellToRepayDebtPage", "m_pPrice", K::Price},
      {"MarginSellToRepayDebtPage", "m_pAmount", K::Shares},
      {"MarginSellToRepayPage", "m_pStockCode", K::Code},
      {"MarginSellToRepayPage", "m_pPrice", K::Price},
      {"MarginSellToRepayPage", "m_pAmount", K::Shares},
      {"MarginShortSellPage", "m_pStockCode", K::Code},
      {"MarginShortSellPage", "m_pPrice", K::Price},
      {"MarginShortSellPage", "m_pAmount", K::Shares},
      // Collateral transfers and direct repayment.
      {"MarginCollateralInPage", "_stockCode", K::Code},
      {"MarginCollateralInPage", "_transAmount", K::Shares},
      {"MarginCollateralInPage", "_normalSeat", K::Code},
      {"MarginCollateralInPage", "_normalAccount", K::Code},
      {"MarginCollateralOutPage", "_stockCode", K::Code},
      {"MarginCollateralOutPage", "_transAmount", K::Shares},
      {"MarginCollateralOutPage", "_normalSeat", K::Code},
      {"MarginCollateralOutPage", "_normalAccount", K::Code},
      {"MarginDirectRepayPage", "t_payAmount", K::Amount},
      {"MarginDirectReturnPage", "t_stockCode", K::Code},
      {"MarginDirectReturnPage", "t_payAmount", K::Shares},
      {"MarginLendingTargetsPage", "searchTextField", K::Code},
      // Password changes.
      {"MarginFundPasswordPage", "prePassWordField", K::Secret},
      {"MarginFundPasswordPage", "newPassWordField", K::Secret},
      {"MarginFundPasswordPage", "secNewPassWordField", K::Secret},
      {"MarginTradePasswordPage", "prePassWordField", K::Secret},
      {"MarginTradePasswordPage", "newPassWordField", K::Secret},
      {"MarginTradePasswordPage", "secNewPassWordField", K::Secret},
      {"TradeLockedPage", "prePasswordCellField", K::Secret},
      {"TradeLockedPage", "firstPasswordCellField", K::Secret},
      {"TradeLockedPage", "secondPasswordCellField", K::Secret},
      {"TradePasswordPage", "prePassWordField", K::Secret},
      {"TradePasswordPage", "newPassWordField", K::Secret},
      {"TradePasswordPage", "secNewPassWordField", K::Secret},
      {"TradeTxPasswordPage", "prePassWordField", K::Secret},
      {"TradeTxPasswordPage", "newPassWordField", K::Secret},
      {"TradeTxPasswordPage", "secNewPassWordField", K::Secret},
      // The app account's login and registration: names, phone numbers, mail and passwords as typed.
      {"NativeLoginPage", "_userNameField", K::Text},
      {"NativeLoginPage", "_passWordField", K::Text},
      {"RegisterFormPage", "_userNameField", K::Text},
      {"RegisterFormPage", "_telephoneNumberField", K::Text},
      {"RegisterFormPage", "_passWordField", K::Text},
      {"RegisterFormPage", "_emailAdressField", K::Text},
      {"RegisterFormPage", "_secPassWordField", K::Text},
      // Price warnings: prices and percents, two places.
      {"ReviewWarningCell", "modifyField", K::Price},
      {"WarningConditionCell", "valueField", K::Price},
      // Stock search: codes, initials and names.
      {"StockSearchAddPage", "_searchBar", K::Text},
      {"StockSearchHoldingsPage", "_searchBar", K::Text},
      {"StockSearchPage", "_searchBar", K::Text},
      // Holdings settings: the quantity, the cost (three places, set by the cell) and the cash.
      {"TableCell_ChicangEdit", "stockMount", K::Shares},
      {"TableCell_ChicangEdit", "stockCost", K::Price},
      {"TableCell_chicang", "stockMount", K::Amount},
      // Stock order forms.
      {"TradeBuyPage", "m_pStockCode", K::Code},
      {"TradeBuyPage", "m_pPrice", K::Price},
      {"TradeBuyPage", "m_pAmount", K::Shares},
      {"TradeSellPage", "m_pStockCode", K::Code},
      {"TradeSellPage", "m_pPrice", K::Price},
      {"TradeSellPage", "m_pAmount", K::Shares},
      // Share transfer.
      {"XSBCancelPage", "_searchTextField", K::Code},
      {"XSBDayOrdersPage", "_searchTextField", K::Code},
      {"XSBIntentionsPage", "_searchTextField", K::Code},
      {"XSBPositionsListPage", "_searchTextField", K::Code},
      {"XSBQueryIntentionsPage", "_searchTextField", K::Code},
      {"XSBConfirmBuyPage", "m_pStockCode", K::Code},
      {"XSBConfirmBuyPage", "m_pPrice", K::Price},
      {"XSBConfirmBuyPage", "m_pAmount", K::Shares},
      {"XSBConfirmBuyPage", "_textFieldNumber", K::Digits},
      {"XSBConfirmBuyPage", "_textFieldSeat", K::Code},
      {"XSBConfirmSellPage", "m_pStockCode", K::Code},
      {"XSBConfirmSellPage", "m_pPrice", K::Price},
      {"XSBConfirmSellPage", "m_pAmount", K::Shares},
      {"XSBConfirmSellPage", "_textFieldNumber", K::Digits},
      {"XSBConfirmSellPage", "_textFieldSeat", K::Code},
      {"XSBIntentBuyPage", "m_pStockCode", K::Code},
      {"XSBIntentBuyPage", "m_pPrice", K::Price},
      {"XSBIntentBuyPage", "m_pAmount", K::Shares},
      {"XSBIntentSellPage", "m_pStockCode", K::Code},
      {"XSBIntentSellPage", "m_pPrice", K::Price},
      {"XSBIntentSellPage", "m_pAmount", K::Shares},
      {"XSBMakeBuyPage", "m_pStockCode", K::Code},
      {"XSBMakeBuyPage", "m_pPrice", K::Price},
      {"XSBMakeBuyPage", "m_pAmount", K::Shares},
      {"XSBMakeSellPage", "m_pStockCode", K::Code},
      {"XSBMakeSellPage", "m_pPrice", K::Price},
      {"XSBMakeSellPage", "m_pAmount", K::Shares},
      // Fields made in code, by the class that makes them.
      {"VZSearchBar", "field", K::Text},
      {"SearchStockTextField", "field", K::Text},
      {"TableCellWt", "inputText", K::Secret},
      {"LoginBindAlert", "mobileField", K::Digits},
      {"TableWeiTuoSet", "passwordField", K::Secret},
      {"TableTradeSearchDay", "dateField", K::Digits},
      {"CurveParamCell", "valueField", K::Digits},
  };
  return table;
}

VZFieldKind VZFieldKindOf(const QString& owner, const QString& object) {
  // The hash is filled once, by the lambda's first run, and later calls only look up. Were an
  // owner and field listed twice, the later row would win, because insert() replaces the value of
  // an existing key.
  static const QHash<QString, VZFieldKind> byName = [] {
    QHash<QString, VZFieldKind> names;
    for (const VZFieldKindEntry& entry : VZFieldKindTable())
      names.insert(QString::fromLatin1(entry.owner) + QLatin1Char('/') + QString::fromLatin1(entry.object),
                   entry.kind);
    return names;
  }();
  // The key must be joined just as it was when the hash was filled: "TradeBuyPage/m_pPrice" finds
  // Price. The slash keeps the two names apart, so "AB" with "C" and "A" with "BC" stay different
  // keys. Both names must match exactly, and a pair not listed gives Unset.
  return byName.value(owner + QLatin1Char('/') + object, VZFieldKind::Unset);
}
