// The order prices of the stock, margin and share-transfer forms and the direct repayment's amount: the point
// typed on the keyboard and on the pad reaches the field, the confirmation and the request (typed_amounts.h).
#include "typed_amounts.h"

namespace {

using namespace typedamounts;

const std::vector<TypedField>& TypedOrderAmountsFields() {
  static const std::vector<TypedField> fields = FieldsOf({"2604", "2651", "2678", "2952"});
  return fields;
}

class TypedOrderAmountsTest : public ::testing::TestWithParam<size_t> {};

TEST_P(TypedOrderAmountsTest, TheFieldKeepsThePointFromTheKeyboardAndThePad) {
  CheckTypedField(TypedOrderAmountsFields()[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(PadFields, TypedOrderAmountsTest,
                         ::testing::Range(size_t{0}, TypedOrderAmountsFields().size()));

}  // namespace
