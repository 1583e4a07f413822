// The price-warning service frame: the request texts byte for byte, who they are for, the exact threshold
// value, the record parser over the service's documents, and the add page's rules (bounds from the head,
// what a "success" does, when the account info is asked for).
#include <gtest/gtest.h>

#include <QString>

#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "pages/home/warning/review_stock_price_warning.h"
#include "pages/home/warning/warning_condition_view.h"
#include "pages/home/warning/warning_service.h"

namespace {

// Both ids are plain digits, so the escaping done by VZWarningIdentityOf would leave them
// unchanged and the texts below show them as they stand.
const VZWarningIdentity kWho{QStringLiteral("13800000000"), QStringLiteral("10001")};

// Dereferences the parsed value unchecked, so the text must be one that VZWarningValue accepts.
// "12.3" is fine, "-12.3" is not; a negative amount is written as -V("12.3").
VZDecimal V(const char* text) {
  return *VZWarningValue(QString::fromUtf8(text));
}

// The select texts carry the account alone, while delete, change, templates and add carry the user
// id as well. The alarm requests stop right after their last parameter; the head request ends with
// a line break. An amount goes in with two decimals, so 12.3 reads as value=12.30. The stock name
// is trimmed and percent-encoded, so the & inside it cannot begin a new parameter.
TEST(WarningTexts, EveryOperationReadsByteForByte) {
  struct Case {
    QString text;
    const char* expected;
  } cases[] = {
      {VZWarningSelectText(7, kWho.account),
       "[7]\r\nid=1313\r\nhost=alarm\r\nurl=index.php?reqtype=selectalarm&account=13800000000&platform="
       "iphone"},
      {VZWarningSelectStateText(7, 3, kWho.account),
       "[7]\r\nid=1313\r\nhost=alarm\r\nurl=index.php?reqtype=selectalarm&state=3&account=13800000000"
       "&platform=iphone"},
      {VZWarningDeleteText(7, 1002, kWho),
       "[7]\r\nid=1313\r\nhost=alarm\r\nurl=index.php?reqtype=deletealarm&id=1002&account=13800000000"
       "&userid=10001&platform=iphone"},
      {VZWarningChangeText(7, 1002, V("12.3"), kWho),
       "[7]\r\nid=1313\r\nhost=alarm\r\nurl=index.php?reqtype=setalarmvalue&id=1002&value=12.30"
       "&account=13800000000&userid=10001&platform=iphone"},
      {VZWarningTemplatesText(9, kWho),
       "[9]\r\nid=1311\r\nhost=alarm\r\nurl=index.php?reqtype=gettemplates&account=13800000000&userid=10001"
       "&platform=iphone"},
      {VZWarningAddText(9,
                        VZWarningConditionList({{"a", V("12.5")}, {"d", V("3")}}) +
                            VZWarningStockPart("600000", QStringLiteral(" A&B银行\n")),
                        1, 0, kWho),
       "[9]\r\nid=1311\r\nhost=alarm\r\nurl=index.php?reqtype=addalarm&arr0=a,12.50|d,3.00&stockcode=600000"
       "&stockname=A%26B%E9%93%B6%E8%A1%8C&pushwarning=1&smswarning=0&account=13800000000&userid=10001"
       "&platform=iphone"},
      {VZWarningHeadText(9, "600000"), "[9]\r\nid=1280\r\nstockcode=600000\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, QString::fromUtf8(c.expected));
  // QString's == treats a null and an empty string as equal, so either passes for a list without
  // conditions.
  EXPECT_EQ(VZWarningConditionList({}), QString(""));
}

TEST(WarningTexts, TheAccountIsTrimmedAndBothIdsEncoded) {
  CVZString16 account, user, empty;
  CopyNSStringToVZString(QStringLiteral(" mx_a&b=c\r\n"), account);
  CopyNSStringToVZString(QStringLiteral("10001"), user);
  // The blanks and line ends around the account go first, then mx_a&b=c becomes mx_a%26b%3Dc. Left
  // unescaped, the & would end the account parameter early in the request address.
  const std::optional<VZWarningIdentity> who = VZWarningIdentityOf(&account, &user);
  ASSERT_TRUE(who);
  EXPECT_EQ(who->account, "mx_a%26b%3Dc");
  EXPECT_EQ(who->userId, "10001");
  CopyNSStringToVZString(QStringLiteral("1&2"), user);
  EXPECT_EQ(VZWarningIdentityOf(&account, &user)->userId, "1%262");
  // An identity needs both ids. With either one empty the result holds no value, so it has to be
  // checked before it is used.
  EXPECT_FALSE(VZWarningIdentityOf(&empty, &user));
  EXPECT_FALSE(VZWarningIdentityOf(&account, &empty));
}

// A typed value is digits with at most one point and at least one digit: "5." and ".5" pass, "."
// does not. Outer blanks are ignored and a sign is refused. The third decimal decides the
// rounding, so 0.004 falls to 0.00 and 0.005 rises to 0.01. Fifteen digits still parse, sixteen do
// not.
TEST(WarningValueTest, TypedValuesAreExactHundredthsRoundedHalfUp) {
  struct Case {
    const char* text;
    std::optional<const char*> shown;
  } cases[] = {
      {"12.3", "12.30"},
      {"12", "12.00"},
      {"0", "0.00"},
      {"1234.565", "1234.57"},
      {"99999.99", "99999.99"},
      {"99999.995", "100000.00"},
      {"0.004", "0.00"},
      {"0.005", "0.01"},
      {" 7.5 ", "7.50"},
      {"5.", "5.00"},
      {".5", "0.50"},
      {"1.2.3", std::nullopt},
      {"1a", std::nullopt},
      {"", std::nullopt},
      {".", std::nullopt},
      {"-1", std::nullopt},
      {"1234567890123456", std::nullopt},
      {"123456789012345", "922337203685477.58"},  // beyond money: above every bound
  };
  for (const Case& c : cases) {
    const std::optional<VZDecimal> v = VZWarningValue(QString::fromUtf8(c.text));
    // Asserted before the comparison because the next step dereferences both optionals.
    ASSERT_EQ(v.has_value(), c.shown.has_value()) << c.text;
    if (v) {
      EXPECT_EQ(v->Format2(), QString::fromUtf8(*c.shown)) << c.text;
    }
  }
  // 99999.995 is out of the price range, 99999.99 is not.
  EXPECT_GT(V("99999.995"), kVZWarningPriceMax);
  // The comparisons see the rounded amount: 99999.995 has already become 100000.00, one hundredth
  // above the limit.
  EXPECT_EQ(V("99999.99"), kVZWarningPriceMax);
  EXPECT_GT(V("123456789012345"), kVZWarningPriceMax);
}

// Unlike a typed value, a label may carry a minus sign and a tail such as "%", and one without a
// number counts as zero instead of failing. The caller therefore has no missing value to handle.
TEST(WarningValueTest, LabelsReadAsTheirLeadingNumber) {
  EXPECT_EQ(VZWarningLabelValue("2.50%").Format2(), "2.50");
  EXPECT_EQ(VZWarningLabelValue("-3.20%").Format2(), "-3.20");
  EXPECT_EQ(VZWarningLabelValue("--").Format2(), "0.00");
  EXPECT_EQ(VZWarningLabelValue("12.345").Format2(), "12.35");
  // Rounding goes by size, away from zero: -12.345 becomes -12.35, not -12.34. The expected amount
  // is negated after parsing because V cannot take a minus sign.
  EXPECT_EQ(VZWarningLabelValue("-12.345"), -V("12.35")) << "a label rounds to hundredths as a typed value";
  EXPECT_EQ(VZWarningIntValue(" -6x"), -6);
  EXPECT_EQ(VZWarningIntValue("-"), 0);
}

TEST(WarningBounds, RowsFollowTheHeadAndFixedRangesBeforeIt) {
  struct Case {
    int row;
    const char* price;
    const char* rise;
    const char* min;
    const char* max;
  } cases[] = {
      {0, "12.34", "2.50%", "12.34", "99999.99"}, {1, "12.34", "2.50%", "0.00", "12.34"},
      {2, "12.34", "2.50%", "2.50", "10.00"},     {3, "12.34", "2.50%", "0.00", "10.00"},
      {2, "12.34", "-3.20%", "0.00", "10.00"},    {3, "12.34", "-3.20%", "3.20", "10.00"},
      {0, "--", "--", "0.00", "99999.99"},        {1, "--", "--", "0.00", "0.00"},
  };
  for (const Case& c : cases) {
    VZDecimal min, max;
    VZConditionBounds(c.row, c.price, c.rise, min, max);
    EXPECT_EQ(min.Format2(), c.min) << c.row << " " << c.rise;
    EXPECT_EQ(max.Format2(), c.max) << c.row << " " << c.rise;
  }
}

// Stored needs exactly 1; a 2 fails just as a 0 does. The account info is asked for when the two
// numbers lie more than 600 apart: 601 and 0 pass, 600 and 0 do not, and 1000 and 500 are merely
// 500 apart.
TEST(WarningRules, SuccessCodesMarketsAndTheAccountInfoWait) {
  const std::pair<int, VZAddOutcome> outcomes[] = {
      {1, VZAddOutcome::Stored},   {-5, VZAddOutcome::Login}, {-6, VZAddOutcome::DailyLimit},
      {-11, VZAddOutcome::Silent}, {0, VZAddOutcome::Failed}, {2, VZAddOutcome::Failed}};
  for (const auto& [success, outcome] : outcomes) EXPECT_EQ(VZAddOutcomeOf(success), outcome) << success;
  for (int market : {17, 20, 33, 36}) EXPECT_TRUE(VZWarningMarketAllowed(market));
  for (int market : {16, 18, 32, 0}) EXPECT_FALSE(VZWarningMarketAllowed(market));
  EXPECT_TRUE(VZShouldAskAccountInfo(601, 0));
  EXPECT_FALSE(VZShouldAskAccountInfo(600, 0));
  EXPECT_FALSE(VZShouldAskAccountInfo(1000, 500));
}

// ---- parser

WarningRecordParser Parsed(const char* document) {
  WarningRecordParser parser = VZWarningListParser();
  // prepare() has to come before parse(); without it the parser keeps neither a request type nor
  // records.
  parser.prepare();
  // The result of parse() is dropped, so a document that failed shows up as missing records in the
  // caller's checks.
  parser.parse(QByteArray(document));
  return parser;
}

TEST(WarningParser, ItemsFollowTheEnvelopeAndTheRootValuesLandInTheLastRecord) {
  const WarningRecordParser p = Parsed(
      "<?xml version=\"1.0\" encoding=\"gbk\"?>\n<selectalarm>\n"
      "<item><id>1001</id><stockinfo>浦发银行(600000)</stockinfo><describe>股价上涨达到12.50元</describe>"
      "<state>1</state><value>12.50</value></item>\n"
      "<item><id>1002</id><stockinfo>A&amp;B(600001)</stockinfo><state>1</state></item>\n"
      "<success>1</success><history>4</history><state>3</state></selectalarm>");
  EXPECT_EQ(p.requestType(), "selectalarm");
  ASSERT_EQ(p.records().size(), 3);
  // In the list parser the root element opens record 0, so the first item is record 1. A field
  // that did not occur reads as "-".
  EXPECT_EQ(p.entry(0, "id"), "-");
  EXPECT_EQ(p.entry(1, "stockinfo"), "浦发银行(600000)");
  EXPECT_EQ(p.entry(1, "value"), "12.50");
  EXPECT_EQ(p.entry(1, "datatime"), "-");
  // The whole text of an element split by an entity.
  EXPECT_EQ(p.entry(2, "stockinfo"), "A&B(600001)");
  // A value outside the items goes to the record opened last: history 4 joins record 2, and the
  // root's state 3 replaces the 1 that this item brought itself.
  EXPECT_EQ(p.entry(2, "history"), "4");
  EXPECT_EQ(p.entry(2, "state"), "3");
  EXPECT_EQ(p.warningState(), 3);
}

TEST(WarningParser, EdgeDocuments) {
  // No item: only the envelope, with its history.
  WarningRecordParser none = Parsed(
      "<selectalarm><success>1</success><history>2</history><state>1</state>"
      "</selectalarm>");
  ASSERT_EQ(none.records().size(), 1);
  EXPECT_EQ(none.entry(0, "history"), "2");
  // History before the items stays with the envelope; the last record's is still "-".
  WarningRecordParser before =
      Parsed("<selectalarm><history>2</history><item><id>1</id></item></selectalarm>");
  EXPECT_EQ(before.entry(before.records().size() - 1, "history"), "-");
  // A CDATA state is stored but does not change the tab state.
  WarningRecordParser cdata = Parsed("<selectalarm><item><state><![CDATA[3]]></state></item></selectalarm>");
  EXPECT_EQ(cdata.entry(1, "state"), "3");
  // With the CDATA text passed over, the tab state is still at its starting value of 1.
  EXPECT_EQ(cdata.warningState(), 1);
  // Line ends alone are no text; other blanks are.
  WarningRecordParser lines =
      Parsed("<deletealarm><success>\r\n</success><content> </content></deletealarm>");
  EXPECT_EQ(lines.entry(0, "success"), "-");
  EXPECT_EQ(lines.entry(0, "content"), " ");
  // An unknown root: no request type, so no action.
  WarningRecordParser other = Parsed("<otheralarm><success>1</success></otheralarm>");
  EXPECT_TRUE(other.requestType().isNull());
  // Broken documents are dropped.
  WarningRecordParser broken = VZWarningListParser();
  broken.prepare();
  // The item had already opened when the text ran out, yet no record survives, so a caller does
  // not get half a document.
  EXPECT_FALSE(broken.parse("<selectalarm><item>"));
  EXPECT_TRUE(broken.records().isEmpty());
}

TEST(WarningParser, AnUnpreparedParserActsOnNothing) {
  WarningRecordParser p = VZWarningListParser();
  p.parse("<deletealarm><success>1</success></deletealarm>");
  EXPECT_TRUE(p.requestType().isNull());
  EXPECT_TRUE(p.records().isEmpty());
}

// Here the gettemplates root opens no record, so the first item is record 0, one lower than in the
// list parser. An addalarm answer has no items; its envelope opens the single record that holds
// success and content.
TEST(WarningParser, TheAddPageOpensRecordsOnlyAtItemsAndTheAddEnvelope) {
  WarningRecordParser templates = VZConditionParser();
  templates.prepare();
  templates.parse(
      "<gettemplates><item><itemname>a</itemname><include_max>99999.99</include_max></item>"
      "<item><itemname>b</itemname></item></gettemplates>");
  EXPECT_EQ(templates.requestType(), "gettemplates");
  ASSERT_EQ(templates.records().size(), 2);
  EXPECT_EQ(templates.entry(0, "include_max"), "99999.99");
  WarningRecordParser add = VZConditionParser();
  add.prepare();
  add.parse("<addalarm><success>-6</success><content>预警设置成功</content></addalarm>");
  ASSERT_EQ(add.records().size(), 1);
  // The parser keeps the number as text without judging it. VZAddOutcomeOf turns -6 into the daily
  // limit, whatever the content says.
  EXPECT_EQ(add.entry(0, "success"), "-6");
}

}  // namespace
