// The fund forms whose submit button cannot stay above the pad: a tap into the amount brings the pad, and
// its hide key gives the button back (keypad_forms.h).
#include "keypad_forms.h"

namespace {

using namespace keypadforms;

const std::vector<KeypadField>& KeypadFundFields() {
  static const std::vector<KeypadField> fields = FieldsOf({"2632", "2634", "3011", "3015", "3016"});
  return fields;
}

class KeypadFundFormsTest : public ::testing::TestWithParam<size_t> {};

TEST_P(KeypadFundFormsTest, TheKeyboardShowsAndItsHideKeyFreesTheSubmitButton) {
  CheckKeypadField(KeypadFundFields()[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(Fields, KeypadFundFormsTest, ::testing::Range(size_t{0}, KeypadFundFields().size()));

}  // namespace
