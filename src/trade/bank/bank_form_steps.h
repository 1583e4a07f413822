// The confirmation panel a bank page holds, shown as the page's pop-up. The pop-up lets the panel go when
// it closes: the page takes it back, hidden, for the next confirmation.
#pragma once

class CVZString16;
class QWidget;
class TradeConfirm;
class TradeConfirmDelegate;

// Fills the panel with the server's text when there is one, answers to delegate, and pops it up.
void VZBankShowConfirm(TradeConfirm* panel, const CVZString16* text, TradeConfirmDelegate* delegate);
// Pops the filled panel up.
void VZBankPopUpConfirm(TradeConfirm* panel);
// Closes the pop-up and takes the panel back, hidden, into owner.
void VZBankTakeBackConfirm(QWidget* owner, TradeConfirm* panel);
