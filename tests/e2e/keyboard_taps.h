// The app's keyboard as the runs' steps tap it in the 320 x 480 window: it lies over the window's lowest
// 216 points while a field that asks for it edits. Fields of numbers and punctuation (the trading login,
// the bank transfers, the lock codes) open it on its digits row; its return key, titled Done there,
// closes it.
#pragma once

#include <string>

namespace vztest {

inline constexpr int kKeyboardTop = 480 - 216;

// Taps of the digits and signs layout that type text: digits on its top row, the point on its third
// (any other character becomes a step the page tool refuses, so a run cannot type something else unseen).
inline std::string KeyboardDigits(const std::string& text) {
  std::string steps;
  for (char c : text) {
    int x = 0, y = kKeyboardTop + 32;
    if (c >= '0' && c <= '9') {
      x = 16 + 32 * (c == '0' ? 9 : c - '1');
    } else if (c == '.') {
      x = 64;
      y = kKeyboardTop + 140;
    } else {
      steps += std::string("not-a-key-of-the-digits ") + c + "\n";
      continue;
    }
    steps += "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
  }
  return steps;
}

// The return key (Done), which closes the keyboard; the form takes its room back.
inline constexpr char kKeyboardDone[] = "tap 280 458\nsettle\n";

// The field at the point tapped, the keyboard awaited, the digits typed on it and Done.
inline std::string KeyboardTyped(int x, int y, const std::string& digits) {
  return "tap " + std::to_string(x) + " " + std::to_string(y) + "\nsettle\n" + KeyboardDigits(digits) +
         kKeyboardDone;
}

}  // namespace vztest
