/*
 * Runs a bank transfer as a cycle of look-up, typing, submit and confirmation. requestData asks
 * the server, and applyControls turns the control answer into row visibility (m_flags), shown
 * amounts (m_values) and the picker's banks. Typed text lands in the same m_values, from which
 * transForm and reSearch build a request through sendPairs. A text answer goes through m_texts,
 * which can call showConfirm; didSumbitOk then books the transfer and starts the cycle again.
 * onFinishInflate has to run before the first answer, since it creates the picker and, if there is
 * none yet, the text handler.
 */
#include "trade/transfer_form/bank_transfer_form.h"

#include <QApplication>
#include <QLabel>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/control_types.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "platform/strings_table.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_animation.h"
#include "trade/transfer_form/bank_form_steps.h"

namespace {

constexpr char kTitleCellId[] = "Cell_BTC_TITLE";

// The transfer's head: its reqctrl key has always been spelt "reqCtrl", the count covers the bank row's
// pair 0 and the form's pairs after it.
VZRequestText TransferRequest(int instance, int requestId, int reqCtrl, int count, int listCtrl, int bank) {
  return VZRequestText(instance, requestId)
      .line("reqCtrl", reqCtrl)
      .line("ctrlcount", count)
      .continuedControls(0, {{listCtrl, QString::number(bank)}});
}

// Starts at the field's parent and climbs to the nearest BankSecText; a null field, or one outside
// such a cell, gives null.
BankSecText* CellOfField(VZTextField* field) {
  for (QWidget* w = field ? field->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* cell = qobject_cast<BankSecText*>(w)) return cell;
  return nullptr;
}

}  // namespace

BankTransferForm::BankTransferForm(TransferFormConfig config, QWidget* parent)
    : TransferForm(std::move(config), parent) {}

BankTransferForm::BankTransferForm(TransferFormConfig config, VZNibDecoding decoding, QWidget* parent)
    : TransferForm(std::move(config), decoding, parent) {}

BankTransferForm::~BankTransferForm() {
  // The picker is not deleted here, so it must stop answering to this form before the form is
  // gone.
  if (_picker) _picker->setDelegate(nullptr);
}

void BankTransferForm::onFinishInflate() {
  // Values go back to unset here, not to the empty text that cleanData leaves; sendPairs can write
  // the two differently.
  for (auto& v : m_values) v.reset();
  removeAllContent();
  // A second inflation replaces the picker. The old one is deleted only now because
  // removeAllContent above still uses it.
  delete _picker;
  _picker = new SinglePicker(this);
  VZBankSetUpPicker(_picker, this);
  _picker->hide();
  if (_tradeConfirm) _tradeConfirm->hide();
  // A handler made earlier through setTextEffects is kept, together with its effects.
  if (!m_texts) makeTextHandler(nullptr);
  if (VZTableView* t = table()) {
    t->setDataSource(this);
    t->setDelegate(this);
  }
}

void BankTransferForm::makeTextHandler(std::shared_ptr<TradeTextEffects> effects) {
  // The form's own confirmation rows come first and the login row last; a call replaces the whole
  // handler.
  std::vector<TradeTextRow> rows = confirmRows();
  rows.push_back(VZTradeLoginAtOnceRow());
  m_texts = std::make_unique<TradeTextHandler>(std::move(rows), TradeTipStyle::Tip, std::move(effects));
}

void BankTransferForm::setTextEffects(std::shared_ptr<TradeTextEffects> effects) {
  makeTextHandler(std::move(effects));
}

// Values and rows.

void BankTransferForm::cleanData() {
  for (size_t i = 0; i < m_values.size(); ++i) {
    // A value never set stays unset, while one that was set becomes empty. Where cleanEmptiesShown
    // is false, as in SecToBank, the server's amount survives, so transForm can still check it.
    if (!m_values[i]) continue;
    if (m_config.rows[i].entry == TransferEntry::Shown && !m_config.cleanEmptiesShown) continue;
    emptyValue(int(i));
  }
}

// Makes all rows visible and clears the picker. m_values is left alone, so what the user typed
// survives this call.
void BankTransferForm::removeAllContent() {
  showAllRows();
  if (_picker) _picker->clearData();
}

int BankTransferForm::rows() const {
  return int(m_flags.count(true));
}

int BankTransferForm::groupRows(TransferGroup group) const {
  int n = 0;
  for (size_t i = 0; i < m_config.rows.size(); ++i) {
    const TransferRow& r = m_config.rows[i];
    if (r.entry != TransferEntry::Button && r.group == group && m_flags.value(int(i))) ++n;
  }
  return n;
}

// A kind is an index into m_config.rows, while row counts the visible kinds: with kind 0 hidden,
// row 0 is kind 1. Buttons count here, unlike in createCellWithFind when they have a section of
// their own.
int BankTransferForm::kindOfRow(int row) const {
  int shown = -1;
  for (int i = 0; i < m_flags.size(); ++i)
    if (m_flags[i] && ++shown == row) return i;
  return -1;
}

// Lifecycle.

void BankTransferForm::didAppear() {
  cleanData();
  reloadData();
  requestData(true);
}

void BankTransferForm::willDisappear() {
  if (_keyboardShown && textFied) {
    // With isResetFrame false, textFieldShouldEndEditing leaves the table's height alone.
    // textFieldDidEndEditing may still restore it and clear _tableShort, so the check below keeps
    // the height from being added twice.
    isResetFrame = false;
    textFied->resignFirstResponder();
    if (_tableShort) resizeTable(m_config.keyboardShrink);
  }
  if (_picker) _picker->setHidden(true);
  cleanData();
  _keyboardShown = false;
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void BankTransferForm::requestData(bool queue) {
  if (m_config.emptyBeforeLoad) removeAllContent();
  setParentViewWaitViewActivity(true);
  sendLookup(queue);
}

// Answers.

void BankTransferForm::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  // No answer empties what the user typed: a refusal leaves it to be put right, a look-up's answer (the
  // balance, the bank's rows) comes beside it. A booked transfer empties it when it is confirmed.
  if (answer->IsTextData()) {
    m_texts->ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
    reloadData();
    return;
  }
  if (!answer->IsCtrlData()) return;
  if (!applyControls(static_cast<CVZStuffCtrlStruct*>(answer))) {
    // applyControls may have hidden some rows before it met the control it refused, so all are
    // shown again.
    removeAllContent();
    return;
  }
  reloadData();
  if (_picker) _picker->setData(answer);
  reloadData();
}

bool BankTransferForm::applyControls(CVZStuffCtrlStruct* ctrl) {
  // Each answer states its hidden rows afresh, so all rows are shown before the walk. A known
  // control of the wrong type class ends the walk with false, while a control that belongs to no
  // row is passed over.
  removeAllContent();
  // The server's amount lives until the next control answer.
  for (size_t i = 0; i < m_values.size(); ++i)
    if (m_config.rows[i].entry == TransferEntry::Shown && !m_config.cleanEmptiesShown) m_values[i].reset();
  return VZBankWalkControls(*ctrl, [&](const VZControl& c) {
    if (c.id == m_config.listCtrl) {
      if ((c.type & kVZCtrlTypeClassMask) != kVZCtrlTypeList) return false;
      // The list control carries the chosen bank's index in its type, under kVZCtrlTypeRowMask,
      // and the banks' names in its text.
      _picker->setSelRowIdx(0, int(c.type & kVZCtrlTypeRowMask));
      CVZString16 names;
      CopyNSStringToVZString(CopyVZStringToNsString(c.text), names);
      _picker->setData(0, &names);
      return true;
    }
    const int row = rowOfCtrl(c.id);
    if (row < 0) return true;
    if ((c.type & kVZCtrlTypeClassMask) != kVZCtrlTypeValue) return false;
    // This stands before the return for typed rows because they can be hidden too; sendPairs then
    // leaves a hidden row out of the request.
    if (c.type & kVZCtrlTypeHidden) hideRow(row);
    if (m_config.rows[size_t(row)].entry != TransferEntry::Shown) return true;
    const QString text = CopyVZStringToNsString(c.text);
    if (m_config.nullShownIsUnset && text == QLatin1String("null")) return true;
    m_values[size_t(row)] = shownAmount(text);
    return true;
  });
}

void BankTransferForm::showConfirm(CVZStuffTextStruct& text) {
  if (!_tradeConfirm) return;
  _tradeConfirm->setTextData(text.GetStrText());
  _tradeConfirm->onFinishInflate();
  _tradeConfirm->setDelegate(this);
  // The keyboard is closed before the pop-up is shown. isResetFrame lets textFieldShouldEndEditing
  // give the table its height back, and endKeyboard does so itself if that has not happened.
  if (_keyboardShown) {
    isResetFrame = true;
    endKeyboard(textFied);
  }
  VZBankPopUpConfirm(_tradeConfirm);
}

void BankTransferForm::didSumbitOk(int requestId, int reqctrl) {
  // The booking request is built from the ids and reqctrl, not from typed values, so these can be
  // emptied right after. The look-up is asked for last, once the booking has been handed over.
  if (std::optional<QString> text = VZRequestText(getInstanceId(), requestId).reqctrl(reqctrl).text())
    sendText(*text, false);
  cleanData();
  reloadData();
  closeConfirm();
  requestData(false);
}

void BankTransferForm::clearActionFields() {
  cleanData();
  reloadData();
}

// Submits.

void BankTransferForm::badInput() {
  auto* alert = new VZAlertView(QString::fromUtf8(kBankBadInputTitle), QString::fromUtf8(kBankBadInput),
                                nullptr, QString::fromUtf8(kBankOk));
  alert->show();
}

bool BankTransferForm::sendPairs(int reqCtrl, TransferGroup group, bool blankAsUnset) {
  struct Sent {
    int ctrl;
    const QString* value;  // null: unset
  };
  std::vector<Sent> sent;
  for (size_t i = 0; i < m_config.rows.size(); ++i) {
    const TransferRow& r = m_config.rows[i];
    // Left out are the other group's rows, hidden rows and rows without a sendCtrl, such as
    // SecToBank's transferable amount.
    if (r.group != group || !m_flags.value(int(i)) || !r.sendCtrl) continue;
    const std::optional<QString>& v = m_values[i];
    // With blankAsUnset, a password that cleanData emptied goes the same way as one never typed.
    // Without it, the empty text is sent as a value that was set.
    const bool unset = !v || (blankAsUnset && r.entry == TransferEntry::Secure && v->isEmpty());
    if (!unset && !VZBankFieldTextAllowed(*v)) return false;
    // Holds a pointer into m_values, so the values must not change until the loop below has
    // written them.
    sent.push_back(Sent{r.sendCtrl, unset ? nullptr : &*v});
  }
  const int bank = _picker ? _picker->getSelRowIdx(0) : 0;
  // The bank takes pair 0, hence the + 1 here and n starting at 1. BankToSec with its three
  // transfer rows visible sends ctrlcount 4 and pairs 0 to 3; with one password row hidden,
  // ctrlcount 3 and pairs 0 to 2.
  VZRequestText request = TransferRequest(getInstanceId(), m_config.requestId, reqCtrl, int(sent.size()) + 1,
                                          m_config.listCtrl, bank);
  int n = 1;
  for (const Sent& s : sent) {
    // An unset value has always gone as an empty value and a blank line.
    request.continuedControls(n++, {{s.ctrl, s.value ? *s.value : QString(), !s.value}});
  }
  std::optional<QString> text = request.text();
  if (!text) return false;
  sendText(*text, false);
  // Overwritten once sent, since the request can hold typed passwords.
  text->fill(QChar(0));
  return true;
}

void BankTransferForm::transForm() {
  isResetFrame = true;
  // The result is used as an index without a check, so a configuration must have a Plain row in
  // the Transfer group: kind 2 in BankToSec, kind 3 in SecToBank. shownRow may be -1, as in
  // BankToSec, whose balance belongs to the Query group.
  const int amountRow = rowOf(TransferGroup::Transfer, TransferEntry::Plain);
  const int shownRow = rowOf(TransferGroup::Transfer, TransferEntry::Shown);
  std::optional<QString>& amount = m_values[size_t(amountRow)];
  // The amount goes as the number it reads ("0100." as 100), and none of nothing.
  if (amount) amount = VZFieldKindSettled(VZFieldKind::Amount, amount->trimmed());
  // Stops the transfer when the server's amount is set but empty; an amount that is unset does not
  // stop it.
  const bool noShown = m_config.needsShownAmount && shownRow >= 0 && m_values[size_t(shownRow)] &&
                       m_values[size_t(shownRow)]->isEmpty();
  if (!amount || !VZFieldKindAboveZero(*amount) || noShown) {
    badInput();
    return;
  }
  sendPairs(m_config.transferReqCtrl, TransferGroup::Transfer, m_config.blankPasswordAsUnset);
}

void BankTransferForm::reSearch() {
  isResetFrame = true;
  // A queryReqCtrl of zero means the form has no balance query, and nothing is sent.
  if (m_config.queryReqCtrl) sendPairs(m_config.queryReqCtrl, TransferGroup::Query, false);
}

// Table.

int BankTransferForm::numberOfSectionsInTableView(VZTableView*) {
  // Section 0 is the bank's title, section 1 the rows, and section 2, where configured, the
  // button.
  return m_config.buttonSection ? 3 : 2;
}

int BankTransferForm::numberOfRowsInSection(VZTableView*, int section) {
  // rows() counts the button too, so it is taken off when it sits in section 2: SecToBank shows 4
  // of its 5 kinds here, or 3 with one password hidden. This relies on the button staying visible,
  // which holds for server answers because rowOfCtrl skips buttons.
  if (section == 1) return m_config.buttonSection ? rows() - 1 : rows();
  return 1;
}

VZTableViewCell* BankTransferForm::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  if (indexPath.section == 0) {
    VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(QLatin1String(kTitleCellId));
    if (!cell) cell = new VZTableViewCell(VZTableViewCellStyle::Default, QLatin1String(kTitleCellId));
    cell->textLabel()->setAlignment(Qt::AlignCenter);
    cell->textLabel()->setText(_bankTitle);
    // Remembered so that setPickerSelected can change the title in place, without a reload.
    _titleCell = cell;
    return cell;
  }
  if (indexPath.section == 2) {
    for (size_t i = 0; i < m_config.rows.size(); ++i)
      if (m_config.rows[i].entry == TransferEntry::Button) return tableCellInRow(table, int(i));
    return nullptr;
  }
  return createCellWithFind(table, indexPath.row);
}

VZTableViewCell* BankTransferForm::createCellWithFind(VZTableView* table, int row) {
  int shown = -1;
  for (int i = 0; i < m_flags.size(); ++i) {
    if (!m_flags[i]) continue;
    // A button with its own section must not take a number here, or the rows after it would shift.
    // In SecToBank with kind 1 hidden, row 1 is kind 2, the transferable amount.
    if (m_config.buttonSection && m_config.rows[size_t(i)].entry == TransferEntry::Button) continue;
    if (++shown == row) return tableCellInRow(table, i);
  }
  return nullptr;
}

VZTableViewCell* BankTransferForm::tableCellInRow(VZTableView* table, int kind) {
  const TransferRow& r = m_config.rows[size_t(kind)];
  // A button's caption is a name to be resolved by VZNormalName, while a text row's caption is the
  // label itself. kind indexes m_config.rows; it is not the table's row number.
  if (r.entry == TransferEntry::Button) return buttonCell(table, VZNormalName(r.caption), r.group, false);
  return textCell(table, kind, kBankSecTextNib, m_values[size_t(kind)]);
}

void BankTransferForm::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  table->deselectRowAtIndexPath(indexPath, false);
  if (indexPath.section == 0 && _picker) _picker->setHidden(false);
}

// Fields and the keyboard.

bool BankTransferForm::textFieldShouldBeginEditing(VZTextField* field) {
  // A readOnlyFieldTag of zero means that no field is locked. SecToBank gives its transferable
  // amount this tag, so tapping that field does not start editing.
  return !(m_config.readOnlyFieldTag && field && field->tag() == m_config.readOnlyFieldTag);
}

bool BankTransferForm::shouldChangeCharactersInRange(VZTextField*, VZTextRange, const QString& replacement) {
  return VZBankFieldTextAllowed(replacement);
}

// A negative by shortens the table and a positive one gives the room back; _tableShort records
// which came last. Callers test it first, so that one shrink is matched by one growth.
void BankTransferForm::resizeTable(int by) {
  VZTableView* t = table();
  if (!t) return;
  QRectF frame = t->frame();
  frame.setHeight(frame.height() + by);
  VZViewAnimation::beginAnimations(QStringLiteral("bank_keyboard"));
  VZViewAnimation::setAnimationDuration(kBankKeyboardSeconds);
  VZViewAnimation::setAnimationCurve(VZAnimationCurve::EaseIn);
  VZSetFrame(t, frame);
  VZViewAnimation::commitAnimations();
  _tableShort = by < 0;
}

void BankTransferForm::textFieldDidBeginEditing(VZTextField* field) {
  VZTableView* t = table();
  if (!t || !field) return;
  if (BankSecText* cell = CellOfField(field)) cell->didBeganEdit(field);
  isResetFrame = false;
  textFied = field;
  const QRectF moved(QPointF(0, m_config.fieldScrollY), QSizeF(field->size()));
  // Takes a point fieldScrollY below the field's top, in the table's coordinates. mapTo requires
  // the table to be an ancestor of the field.
  const QPointF at = field->mapTo(t, moved.topLeft().toPoint());
  // The app's keyboard covers the form's lower part: the form gives it that room while it is up, and
  // the row with the button under it scrolls into what is left.
  const int shrink = m_config.keyboardShrink;
  // Worked out before the resize, while _tableShort still tells whether the keyboard's room is
  // already off the frame's height. Subtracting it for a short table would count it twice.
  const double visible = VZFrame(t).height() - (_tableShort ? 0 : shrink);
  if (!_tableShort && shrink > 0) resizeTable(-shrink);
  const QPointF offset = t->contentOffset();
  // Adding the offset turns the point into a content position. With fieldScrollY 55, a field 30
  // high at 200, offset 0 and 240 visible, bottom is 285 and the table scrolls to 45.
  const double top = at.y() + offset.y(), bottom = top + moved.height();
  if (bottom > offset.y() + visible) t->setContentOffset(QPointF(offset.x(), bottom - visible), true);
  _keyboardShown = true;
}

void BankTransferForm::endKeyboard(VZTextField* field) {
  // Giving up the focus can run the end-editing methods, which may already have restored the
  // table; the _tableShort test below then skips the second growth.
  if (field && field->isFirstResponder()) field->resignFirstResponder();
  if (_keyboardShown && _tableShort) resizeTable(m_config.keyboardShrink);
  _keyboardShown = false;
}

bool BankTransferForm::textFieldShouldEndEditing(VZTextField*) {
  if (!table()) return true;
  // Set when typing is really over, by the return key, a submit or a confirmation. Otherwise
  // textFieldDidEndEditing decides, since the focus may just be moving to another field.
  if (isResetFrame) {
    if (_keyboardShown && _tableShort) resizeTable(m_config.keyboardShrink);
    _keyboardShown = false;
  }
  return true;
}

void BankTransferForm::textFieldDidEndEditing(VZTextField*) {
  // Another of the form's fields took the keys: the keyboard stays up and the form short. Anything else
  // took them, and the keyboard went: the room comes back.
  const auto* next = qobject_cast<const VZTextField*>(QApplication::focusWidget());
  VZTableView* t = table();
  if (next && t && t->isAncestorOf(next) && VZWantsSoftKeyboard(next)) return;
  if (_keyboardShown && _tableShort) resizeTable(m_config.keyboardShrink);
  _keyboardShown = false;
}

bool BankTransferForm::textFieldShouldReturn(VZTextField* field) {
  if (!table()) return false;
  isResetFrame = true;
  endKeyboard(field);
  return true;
}

// The two pages.

TransferFormConfig BankToSec::configuration() {
  using E = TransferEntry;
  using G = TransferGroup;
  // The order of the rows is the order on screen and of the pairs sent, and a row's index is its
  // kind in m_flags and m_values. The two password pairs share captions, so only tag and ctrl tell
  // them apart; both must stay unique.
  return {
      .rows =
          {
              {.caption = "银行密码",
               .tag = 13,
               .entry = E::Secure,
               .ctrl = kTradeCtrlBankInBankPassword,
               .sendCtrl = kTradeCtrlBankInBankPassword},
              {.caption = "资金密码",
               .tag = 14,
               .entry = E::Secure,
               .ctrl = kTradeCtrlBankInFundPassword,
               .sendCtrl = kTradeCtrlBankInFundPassword},
              {.caption = "转账金额",
               .tag = 15,
               .entry = E::Plain,
               .ctrl = kTradeCtrlBankInAmount,
               .sendCtrl = kTradeCtrlBankInAmount},
              {.caption = "zhuanzhangBtn", .entry = E::Button},
              {.caption = "银行密码",
               .tag = 16,
               .entry = E::Secure,
               .ctrl = kTradeCtrlBankInQueryBankPassword,
               .group = G::Query,
               .sendCtrl = kTradeCtrlBankInQueryBankPassword},
              {.caption = "资金密码",
               .tag = 17,
               .entry = E::Secure,
               .ctrl = kTradeCtrlBankInQueryFundPassword,
               .group = G::Query,
               .sendCtrl = kTradeCtrlBankInQueryFundPassword},
              {.caption = "银行资金",
               .tag = 18,
               .entry = E::Shown,
               .ctrl = kTradeCtrlBankInBalance,
               .group = G::Query},
              {.caption = "chaxunBtn", .entry = E::Button, .group = G::Query},
          },
      .requestId = kRequestIdBankToSecurities,
      .transferReqCtrl = kTradeReqCtrlBankToSecurities,
      .queryReqCtrl = kTradeReqCtrlBankBalance,
      .listCtrl = kTradeCtrlBankInRow,
      .confirmTextIds = {kTradeTextBankInConfirm},
      .buttonReuseId = kCellBtcButton,
      .deviceLine = true,
      .fieldScrollY = 55,
      .emptyBeforeLoad = true,
      .blankPasswordAsUnset = true,
      .nullShownIsUnset = true,
  };
}

BankToSec::BankToSec(QWidget* parent) : BankTransferForm(configuration(), parent) {}

BankToSec::BankToSec(VZNibDecoding decoding, QWidget* parent)
    : BankTransferForm(configuration(), decoding, parent) {}

TransferFormConfig SecToBank::configuration() {
  using E = TransferEntry;
  // Order comes from the list and not from the tags: the amount, tag 22, stands after tag 24. No
  // queryReqCtrl is given, as this page has no query rows, and the transferable amount has no
  // sendCtrl because it is the server's own figure.
  return {
      .rows =
          {
              {.caption = "银行密码",
               .tag = 21,
               .entry = E::Secure,
               .ctrl = kTradeCtrlBankOutBankPassword,
               .sendCtrl = kTradeCtrlBankOutBankPassword},
              {.caption = "资金密码",
               .tag = 23,
               .entry = E::Secure,
               .ctrl = kTradeCtrlBankOutFundPassword,
               .sendCtrl = kTradeCtrlBankOutFundPassword},
              {.caption = "可转账金额",
               .tag = 24,
               .entry = E::Shown,
               .ctrl = kTradeCtrlBankOutTransferable,
               .fieldTag = kTransferReadOnlyTag},
              {.caption = "转账金额",
               .tag = 22,
               .entry = E::Plain,
               .ctrl = kTradeCtrlBankOutAmount,
               .sendCtrl = kTradeCtrlBankOutAmount},
              {.caption = "zhuanzhangBtn", .entry = E::Button},
          },
      .requestId = kRequestIdSecuritiesToBank,
      .transferReqCtrl = kTradeReqCtrlSecuritiesToBank,
      .listCtrl = kTradeCtrlBankOutRow,
      .confirmTextIds = {kTradeTextBankOutConfirm},
      .buttonReuseId = kCellCtbButton,
      .readOnlyFieldTag = kTransferReadOnlyTag,
      .deviceLine = true,
      .fieldScrollY = 75,
      .buttonSection = true,
      .needsShownAmount = true,
      .cleanEmptiesShown = false,
  };
}

SecToBank::SecToBank(QWidget* parent) : BankTransferForm(configuration(), parent) {}

SecToBank::SecToBank(VZNibDecoding decoding, QWidget* parent)
    : BankTransferForm(configuration(), decoding, parent) {}
