// The small JSON reader and writer: quoted values keep their quotes, other values read as integers,
// nested objects, unbalanced or missing braces, keys that end the reading; and the character scan.
#include <gtest/gtest.h>

#include "platform/easy_json.h"

namespace {

// The expected index counts from the beginning of the text, not from start: in "a:b:c" a scan from
// 2 finds the second colon at 3.
struct ScanCase {
  const char* text;
  char c;
  char stop;
  int start;
  int expected;
};

class FindFirstTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(FindFirstTest, IndexOfTheCharacterMinusTwoForTheStopMinusOneForNeither) {
  const ScanCase& c = GetParam();
  EXPECT_EQ(findFirstCharcter(QString::fromLatin1(c.text), QChar(c.c), QChar(c.stop), c.start), c.expected)
      << c.text;
}

// Whichever character comes first decides. In "ab}c:" the brace at 2 is met before the colon at 4,
// so the result is -2. With '\0' as the stop, the brace in "a}b" is an ordinary character and the
// scan ends with -1.
INSTANTIATE_TEST_SUITE_P(Cases, FindFirstTest,
                         ::testing::Values(ScanCase{"ab:c}", ':', '}', 0, 2},
                                           ScanCase{"ab}c:", ':', '}', 0, -2},
                                           ScanCase{"abc", ':', '}', 0, -1},
                                           ScanCase{"a:b:c", ':', '}', 2, 3},
                                           ScanCase{"a}b", ':', '\0', 0, -1}, ScanCase{"", ':', '}', 0, -1}));

// An absent expected value means the text was refused; an empty map means it was read and held
// nothing.
struct ReadCase {
  const char* name;
  const char* text;
  std::optional<QVariantMap> expected;
};

class ReadJsonTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadJsonTest, ReadsTheObjectAsTheAppAlwaysHas) {
  EXPECT_EQ(easyJSON::convertJsonToDictionary(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// A quoted value keeps the blanks around its quotes too, as "b" in the first case shows. A bad key
// ends the reading without discarding earlier pairs, so {"a":1,b:2,"c":3} gives only a.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadJsonTest,
    ::testing::Values(ReadCase{"Flat", R"({"a":1,"b": "x y" ,"c":-7})",
                               QVariantMap{{"a", 1}, {"b", R"( "x y" )"}, {"c", -7}}},
                      ReadCase{"Nested", R"({"a":{"b":2,"c":"t"},"d":3})",
                               QVariantMap{{"a", QVariantMap{{"b", 2}, {"c", R"("t")"}}}, {"d", 3}}},
                      ReadCase{"NotANumber", R"({"a":abc})", QVariantMap{{"a", 0}}},
                      ReadCase{"Empty", "{}", QVariantMap{}}, ReadCase{"CloseFirst", "}{", QVariantMap{}},
                      ReadCase{"Unbalanced", R"({"a":{"b":1})", std::nullopt},
                      ReadCase{"NoBrace", "plain", std::nullopt},
                      ReadCase{"UnquotedKeyStops", R"({"a":1,b:2,"c":3})", QVariantMap{{"a", 1}}},
                      ReadCase{"EmptyKeyStops", R"({"":1})", QVariantMap{}}));

TEST(WriteJsonTest, WritesNestedObjectsTextsAsTheyAreAndNumbersAsIntegers) {
  EXPECT_EQ(easyJSON::convertDictionaryToJson({}), "{}");
  // The number 2.9 is cut to 2, not rounded. Texts get no quotes from the writer, so a value has
  // to carry its own, as "t" does and raw does not.
  const QVariantMap map{{"a", 1}, {"b", QVariantMap{{"c", R"("t")"}}}, {"d", 2.9}, {"e", "raw"}};
  EXPECT_EQ(easyJSON::convertDictionaryToJson(map), R"({"a":1,"b":{"c":"t"},"d":2,"e":raw})");
}

// The round trip works because the reader leaves the quotes in the value and the writer adds none.
// QVariantMap sorts its keys, so the sample has them in order already; "b" before "a" would come
// back swapped.
TEST(WriteJsonTest, ATextReadComesBackAsItWas) {
  const QString text = R"({"a":1,"b":{"c":"t"}})";
  const auto read = easyJSON::convertJsonToDictionary(text);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(easyJSON::convertDictionaryToJson(*read), text);
}

}  // namespace
