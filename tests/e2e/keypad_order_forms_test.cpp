// The order and money forms of the stock, margin, bank and repo businesses: a tap into a typed field brings
// the keyboard or pad, and the submit button stays clear of it (keypad_forms.h).
#include "keypad_forms.h"

namespace {

using namespace keypadforms;

const std::vector<KeypadField>& KeypadOrderFields() {
  static const std::vector<KeypadField> fields =
      FieldsOf({"2604", "2651", "2678", "2693", "2694", "2904", "3022"});
  return fields;
}

class KeypadOrderFormsTest : public ::testing::TestWithParam<size_t> {};

TEST_P(KeypadOrderFormsTest, TheKeyboardShowsAndLeavesTheSubmitButtonFree) {
  CheckKeypadField(KeypadOrderFields()[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(Fields, KeypadOrderFormsTest,
                         ::testing::Range(size_t{0}, KeypadOrderFields().size()));

}  // namespace
