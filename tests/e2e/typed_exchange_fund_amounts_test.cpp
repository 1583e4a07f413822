// The money funds' and listed funds' amounts and shares: the point typed on the keyboard and on the pad
// reaches the field, the confirmation and the request (typed_amounts.h).
#include "typed_amounts.h"

namespace {

using namespace typedamounts;

const std::vector<TypedField>& TypedExchangeFundAmountsFields() {
  static const std::vector<TypedField> fields = FieldsOf({"3011", "3013", "3015", "3016", "3017", "3018"});
  return fields;
}

class TypedExchangeFundAmountsTest : public ::testing::TestWithParam<size_t> {};

TEST_P(TypedExchangeFundAmountsTest, TheFieldKeepsThePointFromTheKeyboardAndThePad) {
  CheckTypedField(TypedExchangeFundAmountsFields()[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(PadFields, TypedExchangeFundAmountsTest,
                         ::testing::Range(size_t{0}, TypedExchangeFundAmountsFields().size()));

}  // namespace
