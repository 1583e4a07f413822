// The form every security code the servers hand out has: one to kStockCodeMaxLength ASCII letters and
// digits ("600000", "1A0001"). A code of any other form (an empty cell, "-inf", a name) never enters a
// request or a stored list.
#pragma once

#include <string_view>

constexpr int kStockCodeMaxLength = 16;

bool VZIsStockCodeForm(std::u16string_view code);
bool VZIsStockCodeForm(std::string_view code);
