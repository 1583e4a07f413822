// The rows and settings that make a transfer form one page or another (see transfer_form.h): each row a
// caption, the control that hides it, the control its value goes under; the settings the requests, the
// confirmation texts and how a page treats its values and its keyboard.
#pragma once

#include <vector>

#include "trade/transfer_form/bank_cells.h"

// How a row takes part.
enum class TransferEntry {
  Secure,   // a password, typed and sent
  Plain,    // the amount, typed and sent
  Shown,    // the server's text in a field that refuses editing, never sent
  Heading,  // no row: the server's text heads its group
  Button,
};
// Which request a row's value goes with.
enum class TransferGroup { Transfer, Query };
// What a field is to the multi-bank keys.
enum class TransferKeyRole { BankPassword, FundPassword, Amount, Other };
// Which part of the server's text a shown row takes.
enum class TransferShownRule {
  None,
  // After a first line feed that stands after the first character, then up to the next; "null" is none.
  Balance,
  // After the first line feed wherever it stands, then up to the next.
  AfterFirstLine,
};

inline constexpr int kTransferCellOther = 2050;
// The tag of the nib field a form shows its read-only value in.
inline constexpr int kTransferReadOnlyTag = 25;

struct TransferRow {
  // The caption, or for a button the key of its title in "NormalNames".
  const char* caption = "";
  int tag = 0;
  TransferEntry entry = TransferEntry::Plain;
  // The control that hides the row (and carries a shown row's text).
  int ctrl = 0;
  TransferGroup group = TransferGroup::Transfer;
  // The control the typed value goes under (0: never sent).
  int sendCtrl = 0;
  // The text field's tag when it differs from the cell's.
  int fieldTag = 0;
  // The classes (top four bits >> 28) the hiding control may come as (0: the page checks).
  unsigned classes = 0;
  TransferKeyRole role = TransferKeyRole::Other;
  // The form's number of the field for the keys.
  int cellType = kTransferCellOther;
  TransferShownRule shown = TransferShownRule::None;
  // The control hides the row only while the form's switch for it is on.
  bool hideNeedsSwitch = false;
};

struct TransferFormConfig {
  std::vector<TransferRow> rows;
  // The form's lookup.
  int requestId = 0;
  // The lookup again after another bank or account is chosen (0: none).
  int changeId = 0;
  // The transfer's request id (0: the lookup's, with transferReqCtrl).
  int transferId = 0;
  int transferReqCtrl = 0;
  // The balance query's request id (0: the lookup's) and reqCtrl (both 0: no query).
  int queryId = 0;
  int queryReqCtrl = 0;
  // The control listing the banks or accounts.
  int listCtrl = 0;
  // The server's texts that open the confirmation.
  std::vector<int> confirmTextIds;
  const char* buttonReuseId = kCellBtcButton;
  // A field of this tag never starts editing (0: none).
  int readOnlyFieldTag = 0;
  // Every text ends in the device line.
  bool deviceLine = false;
  // The fields type on the app's number pad and stay out of the tab chain.
  bool numberPad = false;
  // The confirmation texts are the form's own, even one of the broker tips' id, never a tip.
  bool keepsConfirmTexts = false;
  // Single bank: the y the edited field's rectangle is moved to before it is scrolled into view.
  double fieldScrollY = 55;
  // Single bank: the transfer button stands in a third section of its own.
  bool buttonSection = false;
  // Single bank: the form is emptied before it is asked for.
  bool emptyBeforeLoad = false;
  // Single bank: an empty password goes as an empty line, as an unset one does.
  bool blankPasswordAsUnset = false;
  // Single bank: a shown amount of "null" stays unset.
  bool nullShownIsUnset = false;
  // Single bank: the submit needs the shown amount not to be empty.
  bool needsShownAmount = false;
  // Single bank: a text answer also empties the server's shown amount.
  bool cleanEmptiesShown = true;
  // Single bank: the points the table gives the keyboard while it shows (0: the form makes its room
  // another way).
  int keyboardShrink = 165;
  // Multi-bank: any class, its text, trimmed, is the balance (0: none).
  int trimmedBalanceCtrl = 0;
  // Multi-bank: a value made of the one character U+0000 counts as not typed.
  bool nulIsEmpty = false;
  // Multi-bank: leaving the page also shows every row again and drops the server's text.
  bool resetOnLeave = false;
  // Multi-bank: after a good answer the picker reloads before the table.
  bool pickerFirst = false;
};
