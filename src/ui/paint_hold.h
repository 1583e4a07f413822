// A page switch whose requests went out holds the window's paint until the page's answers are in, for at
// most about a frame: the page is drawn once with its figures, not first empty and at once again.
#pragma once

class QWidget;

namespace VZPaintHold {

constexpr int kHoldMs = 16;

// Keeps window's update requests back until AnswerArrived or limitMs. A hold still on (of an earlier switch)
// ends first.
void HoldForAnswer(QWidget* window, int limitMs = kHoldMs);
// The answers are in: the window paints what changed meanwhile.
void AnswerArrived();
bool IsHolding();

}  // namespace VZPaintHold
