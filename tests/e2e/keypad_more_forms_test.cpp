// The fund redemption and conversion forms: a tap into the shares brings the pad, and the submit button
// stays clear of it (keypad_forms.h).
#include "keypad_forms.h"

namespace {

using namespace keypadforms;

const std::vector<KeypadField>& KeypadMoreFields() {
  static const std::vector<KeypadField> fields = FieldsOf({"2635", "2636", "3013", "3017", "3018", "2627"});
  return fields;
}

class KeypadMoreFormsTest : public ::testing::TestWithParam<size_t> {};

TEST_P(KeypadMoreFormsTest, TheKeyboardShowsAndLeavesTheSubmitButtonFree) {
  CheckKeypadField(KeypadMoreFields()[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(Fields, KeypadMoreFormsTest, ::testing::Range(size_t{0}, KeypadMoreFields().size()));

}  // namespace
