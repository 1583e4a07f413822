// The open-end fund forms' amounts and shares: the point typed on the keyboard and on the pad reaches the
// field, the confirmation and the request (typed_amounts.h).
#include "typed_amounts.h"

namespace {

using namespace typedamounts;

const std::vector<TypedField>& TypedFundAmountsFields() {
  static const std::vector<TypedField> fields = FieldsOf({"2632", "2634", "2635", "2636"});
  return fields;
}

class TypedFundAmountsTest : public ::testing::TestWithParam<size_t> {};

TEST_P(TypedFundAmountsTest, TheFieldKeepsThePointFromTheKeyboardAndThePad) {
  CheckTypedField(TypedFundAmountsFields()[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(PadFields, TypedFundAmountsTest,
                         ::testing::Range(size_t{0}, TypedFundAmountsFields().size()));

}  // namespace
