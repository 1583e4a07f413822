/*
 * Both overloads run the same template, so wide and byte text follow one rule.
 */
#include "kit/stock_code_form.h"

namespace {

template <typename Unit>
bool HasCodeForm(std::basic_string_view<Unit> code) {
  if (code.empty() || code.size() > static_cast<size_t>(kStockCodeMaxLength)) return false;
  for (Unit unit : code) {
    // A negative char becomes a huge unsigned value here, so it fails all three ranges.
    const auto c = static_cast<unsigned int>(unit);
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!alnum) return false;
  }
  return true;
}

}  // namespace

bool VZIsStockCodeForm(std::u16string_view code) {
  return HasCodeForm(code);
}

bool VZIsStockCodeForm(std::string_view code) {
  return HasCodeForm(code);
}
