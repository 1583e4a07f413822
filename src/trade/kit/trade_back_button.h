// The trading pages' one back button: "返回" in white, system font of size 12, on the picture
// "back_btn.png" at the picture's size, in a navigation bar item. A tap calls the page's `onClickGoBack:`
// (by default one navigation level back).
#pragma once

#include <functional>

class QWidget;
class VZBarButtonItem;
class VZButton;

inline constexpr char kTradeBackTitle[] = "返回";
inline constexpr char kTradeBackPicture[] = "back_btn.png";
inline constexpr int kTradeBackFontSize = 12;

// The button, a child of parent; onClickGoBack runs on each tap (empty: one navigation level back).
VZButton* VZMakeTradeBackButton(QWidget* parent, std::function<void()> onClickGoBack = {});
// The button wrapped in a bar item (the page's `_pNaviBackBtn`), both children of parent.
VZBarButtonItem* VZMakeTradeBackItem(QWidget* parent, std::function<void()> onClickGoBack = {});
// One navigation level back.
void VZTradeGoBack();
