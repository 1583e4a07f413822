// The steps the bank pages' forms share: their table, their requests, their bank picker and the
// confirmation panel they hold. The panel is shown as the page's pop-up; the pop-up lets the panel go
// when it closes, and the page takes it back, hidden, for the next confirmation.
#pragma once

#include <functional>

class CompView;
class CVZStuffCtrlStruct;
class CVZString16;
class QString;
class QWidget;
class TradeConfirm;
class TradeConfirmDelegate;
class TradePickerBase;
class TradePickerOwner;
class VZTableView;
struct VZControl;

// The form's table: the nib's, else the form's first subview when that is a table.
VZTableView* VZBankFormTable(const QWidget* form, VZTableView* fromNib);
// Reloads every table among the form's children.
void VZBankReloadTables(const QWidget* form);
// Walks a control answer's controls in order, up to its shortest array, while each says so; false when
// one did not.
bool VZBankWalkControls(const CVZStuffCtrlStruct& ctrl, const std::function<bool(const VZControl&)>& each);
// Sends a business text under the form's page and instance: queued for the page's flush, or at once.
void VZBankSendText(CompView& form, const QString& text, bool queue);
// A one-column picker answering to owner, hidden until the bank row is tapped.
void VZBankSetUpPicker(TradePickerBase* picker, TradePickerOwner* owner);

// Fills the panel with the server's text when there is one, answers to delegate, and pops it up.
void VZBankShowConfirm(TradeConfirm* panel, const CVZString16* text, TradeConfirmDelegate* delegate);
// Pops the filled panel up.
void VZBankPopUpConfirm(TradeConfirm* panel);
// Closes the pop-up and takes the panel back, hidden, into owner.
void VZBankTakeBackConfirm(QWidget* owner, TradeConfirm* panel);
