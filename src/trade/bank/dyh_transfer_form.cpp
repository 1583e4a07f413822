/*
 * Turns a row configuration into a money form: server controls decide which slots show, the table
 * draws those, and what is typed goes back as control pairs. One slot index runs through
 * m_config.rows, m_flags, m_values and m_fields, so a row keeps its number while hidden.
 * requestData resets the slots, hides the switched ones and sends the lookup; setData walks the
 * answer through applyControl and reloads the table. transForm and reSearch check the shown slots,
 * then sendPairs builds the text. onFinishInflate must run before text answers arrive, since it
 * makes their handler.
 */
#include "trade/bank/dyh_transfer_form.h"

#include <QLabel>
#include <QSignalBlocker>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/control_types.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "platform/strings_table.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/text_field.h"
#include "trade/kit/trade_request.h"
#include "trade/transfer_form/bank_form_steps.h"
#include "ui/common_process.h"

namespace {

constexpr char kTitleBack[] = "btn_back_normal.png";

}  // namespace

DYHTransferForm::DYHTransferForm(TransferFormConfig config, QWidget* parent)
    : TransferForm(std::move(config), parent) {
  // Sized from m_config, since config has been moved from by now. There is one entry per
  // configured row, null until tableCellInRow builds that row's cell.
  m_fields.resize(int(m_config.rows.size()));
}

DYHTransferForm::DYHTransferForm(TransferFormConfig config, VZNibDecoding decoding, QWidget* parent)
    : TransferForm(std::move(config), decoding, parent) {
  m_fields.resize(int(m_config.rows.size()));
}

DYHTransferForm::~DYHTransferForm() {
  // The picker and the fields may outlive the form or be gone already, hence the guarded pointers;
  // one still alive must not call back into a destroyed delegate.
  if (_picker) _picker->setDelegate(nullptr);
  // A field that has meanwhile been given another delegate keeps it.
  for (const QPointer<VZTextField>& field : m_fields)
    if (field && field->delegate() == this) field->setDelegate(nullptr);
}

void DYHTransferForm::awakeFromNib(const VZNib& nib) {
  TransferForm::awakeFromNib(nib);
  // Without a picker in the nib, requests carry account row 0.
  _picker = nib.Find<DYHSinglePicker>(QStringLiteral("_picker"));
}

void DYHTransferForm::onFinishInflate() {
  dropValues();
  m_shown.reset();
  _bankTitle.clear();
  removeAllContent();
  VZBankSetUpPicker(_picker, this);
  if (_tradeConfirm) _tradeConfirm->hide();
  // Made once, so a second inflate keeps the same keys and callbacks.
  if (!m_keys) {
    m_keys = new DYHTransferKeys(this);
    // Read at the time of the call, since reloading the table can replace or reuse fields; a slot
    // without a live field comes as null.
    m_keys->setFields([this] {
      std::vector<VZTextField*> fields;
      for (const QPointer<VZTextField>& f : m_fields) fields.push_back(f);
      return fields;
    });
    // Changes that come through the keys pass the same check as those from the text field
    // delegate.
    m_keys->setAmountRule([this](VZTextField* field, VZTextRange range, const QString& text) {
      return shouldChangeCharactersInRange(field, range, text);
    });
  }
  if (!m_texts) {
    std::vector<TradeTextRow> rows = confirmRows();
    rows.push_back(VZTradeLoginAtOnceRow());
    m_texts = std::make_unique<TradeTextHandler>(std::move(rows));
  }
  if (VZTableView* t = table()) {
    t->setDataSource(this);
    t->setDelegate(this);
  }
}

// Slots.

void DYHTransferForm::removeAllContent() {
  // requestData and pickerRequest run hideSwitchedSlots after this, because showAllRows brings the
  // switched rows back too.
  showAllRows();
  dropValues();
  m_shown.reset();
}

// Empties the live fields and the values of rows that send something. Unlike removeAllContent it
// leaves the row flags and the server's text alone.
void DYHTransferForm::clearData() {
  for (const QPointer<VZTextField>& field : m_fields)
    if (field) field->setText(QString());
  for (size_t i = 0; i < m_values.size(); ++i)
    if (m_config.rows[i].sendCtrl) emptyValue(int(i));
}

void DYHTransferForm::hideSwitchedSlots() {
  // A switched row is hidden here before the answer comes, and applyControl then leaves it hidden.
  for (size_t i = 0; i < m_config.rows.size(); ++i)
    if (m_config.rows[i].hideNeedsSwitch && !switchOn()) hideRow(int(i));
}

// In the bank to securities form with nothing hidden, -1 gives 6: three transfer rows, two query
// passwords and the heading.
int DYHTransferForm::shownCount(int group) const {
  int n = 0;
  for (int i = 0; i < m_flags.size(); ++i)
    if (m_flags[i] && (group < 0 || m_config.rows[size_t(i)].group == TransferGroup(group))) ++n;
  return n;
}

// Counts only shown slots that are not headings. If the bank to securities form hides its fund
// password (slot 1), transfer rows 0 and 1 are slots 0 and 2, and row 2 gives -1.
int DYHTransferForm::slotOfRow(int group, int row) const {
  int shown = -1;
  for (int i = 0; i < m_flags.size(); ++i) {
    const TransferRow& s = m_config.rows[size_t(i)];
    if (!m_flags[i] || s.group != TransferGroup(group) || s.entry == TransferEntry::Heading) continue;
    if (++shown == row) return i;
  }
  return -1;
}

// The test on field matters: slots without a cell hold null and would otherwise match a null
// argument.
int DYHTransferForm::slotOfField(VZTextField* field) const {
  for (int i = 0; i < m_fields.size(); ++i)
    if (field && m_fields[i] == field) return i;
  return -1;
}

// Without a query request there is no query group, and the table ends after the transfer button.
int DYHTransferForm::groupCount() const {
  return m_config.queryId ? 2 : 1;
}

// Lifecycle.

void DYHTransferForm::willAppear() {
  TransferForm::willAppear();
  VZSetMutiBankBackItem(this);
  if (m_keys) m_keys->resetForAppearance();
}

void DYHTransferForm::didAppear() {
  // Cleared before the lookup, because requestData reads the switch when it hides slots; a switch
  // set earlier does not survive an appearance.
  _isHavekeTransmoney = 0;
  VZSetMutiBankTitle(getPageId(), getPageData());
  requestData(true);
}

void DYHTransferForm::willDisappear() {
  if (_picker) _picker->setHidden(true);
  // Runs whatever resetOnLeave says; that setting adds the reset of row flags and server text.
  clearData();
  if (m_config.resetOnLeave) removeAllContent();
  closeKeyboard();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void DYHTransferForm::requestData(bool wait) {
  removeAllContent();
  hideSwitchedSlots();
  setParentViewWaitViewActivity(true);
  sendLookup(wait);
}

void DYHTransferForm::pickerRequest(bool wait) {
  removeAllContent();
  hideSwitchedSlots();
  // The picker's row number stands for the bank, here as in sendPairs.
  const int row = _picker ? _picker->getSelRowIdx(0) : 0;
  const auto text =
      VZRequestText(getInstanceId(), m_config.changeId).control(kTradeCtrlAccountRow, row).text();
  if (text) sendText(*text, wait);
}

void DYHTransferForm::pickerEnsureBtnSelected(const QString& text) {
  setPickerSelected(text);
  pickerRequest(false);
}

// Answers.

void DYHTransferForm::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  if (answer->IsTextData()) {
    m_texts->ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
    return;
  }
  if (!answer->IsCtrlData()) return;
  // A bad entry may follow others already applied, so the row flags and server text they set are
  // reset.
  if (!walkControls(static_cast<CVZStuffCtrlStruct*>(answer))) {
    removeAllContent();
    return;
  }
  // Securities to bank fills the picker before the table is rebuilt, bank to securities after it.
  if (m_config.pickerFirst) {
    if (_picker) _picker->setData(answer);
    reloadData();
  } else {
    reloadData();
    if (_picker) _picker->setData(answer);
  }
}

bool DYHTransferForm::walkControls(CVZStuffCtrlStruct* ctrl) {
  return VZBankWalkControls(*ctrl, [&](const VZControl& c) {
    const int id = c.id;
    const unsigned long type = c.type;
    // Null for an entry without text.
    const std::optional<QString> text = CopyVZStringToNsString(c.text);
    if (id == m_config.listCtrl) {
      const unsigned long cls = type & kVZCtrlTypeClassMask;
      // The list is accepted with the list class or with no class at all; another class makes the
      // answer bad.
      if (cls != 0 && cls != kVZCtrlTypeList) return false;
      if (text && _picker) {
        // Old rows go first, then the chosen row is set, then the new rows come in. A list entry
        // without text leaves the picker as it was.
        _picker->clearData();
        _picker->setSelRowIdx(0, int(type & kVZCtrlTypeRowMask));
        const CVZString16 rows(reinterpret_cast<const unsigned short*>(text->utf16()), int(text->size()));
        _picker->setData(0, &rows);
      }
      return true;
    }
    // An entry that no row claims is Ignored and does not spoil the answer; Bad does.
    if (applyControl(id, type, text ? &*text : nullptr) == Walk::Bad) return false;
    return true;
  });
}

DYHTransferForm::Walk DYHTransferForm::applyControl(int id, unsigned long type, const QString* text) {
  // Zero turns this rule off. Otherwise the control sets the server text and no row is looked at.
  if (m_config.trimmedBalanceCtrl && id == m_config.trimmedBalanceCtrl) {
    if (text) m_shown = text->trimmed();
    return Walk::Done;
  }
  for (size_t i = 0; i < m_config.rows.size(); ++i) {
    const TransferRow& s = m_config.rows[i];
    if (s.ctrl != id) continue;
    // The class number from the type word becomes a bit tested against the row's set: class n
    // needs bit 1 << n.
    if (!(s.classes & (1u << ((type & kVZCtrlTypeClassMask) >> kVZCtrlTypeClassShift)))) return Walk::Bad;
    // An answer can hide a slot here but not show one; that is left to removeAllContent at the
    // next request. With the switch off, a switched row is hidden already.
    if ((type & kVZCtrlTypeHidden) && (!s.hideNeedsSwitch || switchOn())) hideRow(int(i));
    if (text && s.shown == TransferShownRule::Balance) {
      // The word "null" in place of a balance means there is none, so groupHeader falls back to
      // the bare caption.
      const QString balance = shownAmount(*text);
      if (balance == QLatin1String("null"))
        m_shown.reset();
      else
        m_shown = balance;
    } else if (text && s.shown == TransferShownRule::AfterFirstLine) {
      m_shown = afterFirstLine(*text);
    }
    return Walk::Done;
  }
  return Walk::Ignored;
}

// Server texts and the confirmation.

void DYHTransferForm::didSumbitOk(int requestId, int reqctrl) {
  // On this path the panel closes, but the typed values stay and no new lookup is sent.
  if (requestId < 0) {
    // A panel of no known business: nothing the server could book.
    VZ_ASSERT_FAIL();
    closeConfirm();
    return;
  }
  if (const auto text = VZRequestText(getInstanceId(), requestId).reqctrl(reqctrl).text())
    sendText(*text, false);
  clearData();
  closeConfirm();
  // The transfer changes the balances the form shows: asked for again, after the confirm.
  requestData(false);
}

// Submits.

bool DYHTransferForm::valueMissing(int slot) const {
  // A lone line break counts as nothing typed, and so does a single NUL where the page sets
  // nulIsEmpty. Blanks are not trimmed, so a value of two spaces is not missing.
  const std::optional<QString>& v = m_values[size_t(slot)];
  if (!v || v->isEmpty() || *v == QLatin1String("\r\n")) return true;
  return m_config.nulIsEmpty && *v == QString(QChar(0));
}

void DYHTransferForm::sendPairs(int requestId, int reqCtrl, TransferGroup group) {
  std::optional<QString> text;
  {
    // The account row goes first as pair 0; the writer is gone before the text is wiped.
    VZRequestText request(getInstanceId(), requestId);
    // Zero leaves the reqCtrl line out, as for a transfer; the balance query passes its own
    // number.
    if (reqCtrl) request.line("reqCtrl", reqCtrl);
    request.controls({{kTradeCtrlAccountRow, QString::number(_picker ? _picker->getSelRowIdx(0) : 0)}});
    for (size_t i = 0; i < m_config.rows.size(); ++i) {
      const TransferRow& s = m_config.rows[i];
      // Pairs follow configuration order: with nothing hidden, a bank to securities transfer sends
      // account row, bank password, fund password, amount. The group test keeps the transfer and
      // query passwords apart, since they share their send ids.
      if (s.group != group || !s.sendCtrl || !m_flags[int(i)]) continue;
      // The value must exist: transForm and reSearch run valueMissing over these slots first, and
      // a new caller has to do the same.
      const QString& v = *m_values[i];
      // A value that could add a line of its own is never sent.
      if (!VZBankFieldTextAllowed(v)) {
        // Leaving here drops the pairs already written, so nothing goes out in part.
        VZ_ASSERT_FAIL();
        return;
      }
      request.control(s.sendCtrl, v);
    }
    text = request.text();
  }
  if (!text) return;
  sendText(*text, false);
  text->fill(QChar(0));
}

void DYHTransferForm::transForm() {
  closeKeyboard();
  // The amount is the Plain row of the transfer group; the passwords are Secure. A hidden amount,
  // or one whose field is not built, counts as no amount.
  const int amountSlot = rowOf(TransferGroup::Transfer, TransferEntry::Plain);
  VZTextField* amount = amountSlot >= 0 && isShown(amountSlot) ? m_fields.value(amountSlot).data() : nullptr;
  // The amount goes as the number it reads and shows it ("0100." as 100); none of nothing.
  if (amount) {
    const QString settled = VZFieldKindSettled(VZFieldKind::Amount, amount->text().trimmed());
    if (settled != amount->text()) amount->setText(settled);
  }
  if (!amount || !VZFieldKindAboveZero(amount->text())) {
    QX_UI_Public_Proxy::ShowTipNs(QString::fromUtf8(kDYHNeedAmount));
    return;
  }
  // Hidden slots are skipped: a password the bank does not need is neither demanded here nor sent
  // by sendPairs.
  for (size_t i = 0; i < m_config.rows.size(); ++i) {
    const TransferRow& s = m_config.rows[i];
    if (s.group != TransferGroup::Transfer || !s.sendCtrl || !isShown(int(i))) continue;
    if (valueMissing(int(i))) {
      QX_UI_Public_Proxy::ShowTipNs(QString::fromUtf8(kDYHNeedPassword));
      return;
    }
  }
  // What was typed stays until the transfer is confirmed: a refusal leaves it to be put right.
  sendPairs(m_config.transferId, 0, TransferGroup::Transfer);
}

void DYHTransferForm::reSearch() {
  if (!m_config.queryId) return;
  // Checks the query's own password rows, so a balance can be asked for with no amount typed.
  for (size_t i = 0; i < m_config.rows.size(); ++i) {
    const TransferRow& s = m_config.rows[i];
    if (s.group != TransferGroup::Query || !s.sendCtrl || !isShown(int(i))) continue;
    if (valueMissing(int(i))) {
      QX_UI_Public_Proxy::ShowTipNs(QString::fromUtf8(kDYHNeedPassword));
      return;
    }
  }
  sendPairs(m_config.queryId, m_config.queryReqCtrl, TransferGroup::Query);
  QX_UI_Public_Proxy::ShowTipAutoCloseNs(QString::fromUtf8(kDYHBalanceAsked));
}

// Table: the bank row, then for each group its rows and its button.

int DYHTransferForm::numberOfSectionsInTableView(VZTableView*) {
  // Two groups give 5 sections: 0 the bank row, 1 and 2 the transfer rows and button, 3 and 4 the
  // query rows and button. The other table methods rely on rows being odd and buttons even.
  return 1 + 2 * groupCount();
}

int DYHTransferForm::numberOfRowsInSection(VZTableView*, int section) {
  if (section < 0 || section >= 1 + 2 * groupCount()) return 0;
  if (section == 0 || section % 2 == 0) return 1;
  // Section 3 gives group (3 - 1) / 2 = 1. The rows are counted by asking slotOfRow until it
  // answers -1, so the count and the cells follow one rule.
  const int group = (section - 1) / 2;
  int n = 0;
  while (slotOfRow(group, n) >= 0) ++n;
  return n;
}

// The heading slot is no table row: its server text goes behind the caption in the section header.
// A group without a heading row gets an empty header.
QString DYHTransferForm::groupHeader(int group) const {
  for (const TransferRow& s : m_config.rows)
    if (s.group == TransferGroup(group) && s.entry == TransferEntry::Heading) {
      const QString header = QString::fromUtf8(kDYHBalanceHeader);
      return m_shown && !m_shown->isEmpty() ? header + *m_shown : header;
    }
  return QString();
}

QString DYHTransferForm::titleForHeaderInSection(VZTableView*, int section) {
  if (section <= 0 || section % 2 == 0) return QString();
  return groupHeader((section - 1) / 2);
}

VZTableViewCell* DYHTransferForm::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  if (indexPath.section == 0) return titleCell(table);
  if (indexPath.section % 2 == 0) {
    // Section 2 gives 0 and section 4 gives 1, cast directly, so the order of TransferGroup has to
    // match the order of the sections.
    const auto group = TransferGroup((indexPath.section - 2) / 2);
    const char* title = group == TransferGroup::Transfer ? "zhuanzhangBtn" : "chaxunBtn";
    return buttonCell(table, VZNormalName(title), group, true);
  }
  // A row number beyond the shown slots yields a null cell.
  const int slot = slotOfRow((indexPath.section - 1) / 2, indexPath.row);
  return slot >= 0 ? tableCellInRow(table, slot) : nullptr;
}

VZTableViewCell* DYHTransferForm::titleCell(VZTableView*) {
  auto* cell = new VZTableViewCell(VZTableViewCellStyle::Default, QString());
  auto* back = new VZImageView(cell);
  back->setImage(UIImagePlus::imageNamed(QLatin1String(kTitleBack)));
  back->setGeometry(cell->rect());
  back->setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
  // The image goes behind the label, whose background is made transparent below so that the image
  // shows through.
  back->lower();
  cell->textLabel()->setAlignment(Qt::AlignCenter);
  cell->textLabel()->setText(_bankTitle);
  cell->textLabel()->setStyleSheet(QStringLiteral("background: transparent;"));
  cell->setShowsSelectionColour(false);
  _titleCell = cell;
  return cell;
}

VZTableViewCell* DYHTransferForm::tableCellInRow(VZTableView* table, int slot) {
  // A Shown slot displays the server's text, the others the value held for them, so a rebuilt cell
  // gets its content back.
  const bool shown = m_config.rows[size_t(slot)].entry == TransferEntry::Shown;
  BankSecText* cell = textCell(table, slot, kDYHTextCell, shown ? m_shown : m_values[size_t(slot)]);
  VZTextField* field = cell ? cell->inputText() : nullptr;
  if (!field) return cell;
  // A reused cell brings a field that may still be noted under another slot. That slot lets go of
  // it, or slotOfField could return the old slot and apply the wrong role.
  for (QPointer<VZTextField>& held : m_fields)
    if (held == field) held = nullptr;
  // A Shown field is not recorded, so slotOfField gives -1 for it and clearData does not touch it.
  if (!shown) m_fields[slot] = field;
  return cell;
}

void DYHTransferForm::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  table->deselectRowAtIndexPath(indexPath, false);
  // Only the bank row reacts, and only with a picker; the keyboard closes before the picker comes
  // up.
  if (indexPath.section != 0 || !_picker) return;
  closeKeyboard();
  _picker->setHidden(false);
  _picker->raise();
}

// Fields and the keyboard.

bool DYHTransferForm::textFieldShouldBeginEditing(VZTextField* field) {
  // Refused by tag, because the read-only field has no slot to look up.
  if (!field || field->tag() == m_config.readOnlyFieldTag) return false;
  const int slot = slotOfField(field);
  // A field without a slot is still passed to the keys, under the role Other.
  const TransferKeyRole role = slot >= 0 ? m_config.rows[size_t(slot)].role : TransferKeyRole::Other;
  const int cellType = slot >= 0 ? m_config.rows[size_t(slot)].cellType : kTransferCellOther;
  if (m_keys) m_keys->beginEditing(field, role, cellType);
  return true;
}

void DYHTransferForm::textFieldDidBeginEditing(VZTextField* field) {
  if (auto* scroll = qobject_cast<VZScrollView*>(table())) VZDYHScrollToField(scroll, field);
}

bool DYHTransferForm::shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                                    const QString& replacement) {
  // Applies to whichever field is edited, as the request is built of lines; sendPairs checks the
  // whole value again before sending.
  if (!VZBankFieldTextAllowed(replacement)) return false;
  const int slot = slotOfField(field);
  // The amount format binds the amount slot alone; a password takes what the check above lets
  // through.
  if (slot < 0 || m_config.rows[size_t(slot)].role != TransferKeyRole::Amount) return true;
  return VZDYHAmountChangeAllowed(field->text(), range, replacement);
}

bool DYHTransferForm::textFieldShouldReturn(VZTextField* field) {
  // The return key ends editing; it neither moves to the next field nor submits.
  if (field) field->resignFirstResponder();
  return true;
}

void DYHTransferForm::closeKeyboard() {
  // m_keys exists from onFinishInflate on; a call before that does nothing.
  if (m_keys) m_keys->closeKeyboard();
}

void DYHTransferForm::btnKeyBoardClick() {
  if (m_keys) m_keys->btnKeyBoardClick();
}

// The two pages.

namespace {

// A row's classes as bits of their class numbers.
constexpr unsigned kClassValue = 1u << (kVZCtrlTypeValue >> kVZCtrlTypeClassShift);
// The class number is shifted down before it becomes a bit, so a row can accept several classes
// joined with |.
constexpr unsigned kClassPlain = 1u << (kVZCtrlTypeDisplay >> kVZCtrlTypeClassShift);

// The passwords both pages ask (where the bank does), under the page's tags and numbers for the keys.
TransferRow DYHBankPassword(int tag, int cellType, int hideCtrl = kTradeCtrlBankPasswordFlag) {
  // hideCtrl is the control by which the server hides the row, sendCtrl the one that carries the
  // password back. The query's row brings its own hideCtrl, so it can be hidden separately from
  // the transfer's.
  return {.caption = "银行密码",
          .tag = tag,
          .entry = TransferEntry::Secure,
          .ctrl = hideCtrl,
          .sendCtrl = kTradeCtrlBankPassword,
          .classes = kClassValue,
          .role = TransferKeyRole::BankPassword,
          .cellType = cellType};
}

TransferRow DYHFundPassword(int tag, int cellType, int hideCtrl = kTradeCtrlFundPasswordFlag) {
  return {.caption = "资金密码",
          .tag = tag,
          .entry = TransferEntry::Secure,
          .ctrl = hideCtrl,
          .sendCtrl = kTradeCtrlFundPassword,
          .classes = kClassValue,
          .role = TransferKeyRole::FundPassword,
          .cellType = cellType};
}

// Two ids are needed because bank to securities uses one control for both purposes, while
// securities to bank hides by one and sends under another.
TransferRow DYHAmount(int tag, int hideCtrl, int sendCtrl) {
  return {.caption = "转账金额",
          .tag = tag,
          .entry = TransferEntry::Plain,
          .ctrl = hideCtrl,
          .sendCtrl = sendCtrl,
          .classes = kClassValue,
          .role = TransferKeyRole::Amount,
          .cellType = 2};
}

// Works on a copy and changes the group alone; tag, ids and classes stay as built.
TransferRow InQuery(TransferRow row) {
  row.group = TransferGroup::Query;
  return row;
}

}  // namespace

// A row's position is its slot number and sets its order in the table and the request: transfer
// rows are slots 0 to 2, query passwords 3 and 4, the heading 5. The heading's control and
// trimmedBalanceCtrl both write m_shown, so within an answer the later one with text wins.
TransferFormConfig DYHBankToSec::configuration() {
  return {
      .rows = {DYHBankPassword(13, 0),
               DYHFundPassword(14, 1),
               DYHAmount(15, kTradeCtrlMutiBankAmount, kTradeCtrlMutiBankAmount),
               InQuery(DYHBankPassword(16, 3, kTradeCtrlQueryBankPasswordFlag)),
               InQuery(DYHFundPassword(17, 4, kTradeCtrlQueryFundPasswordFlag)),
               {.caption = "银行资金",
                .entry = TransferEntry::Heading,
                .ctrl = kTradeCtrlBankBalance,
                .group = TransferGroup::Query,
                .classes = kClassValue,
                .shown = TransferShownRule::Balance}},
      .requestId = kRequestIdMultiBankToSecurities,
      .changeId = kRequestIdMultiBankToSecuritiesChange,
      .transferId = kRequestIdMultiBankToSecuritiesMove,
      .queryId = kRequestIdMultiBankBalance,
      .queryReqCtrl = kTradeReqCtrlBankBalance,
      .listCtrl = kTradeCtrlAccountList,
      .confirmTextIds = {kTradeTextMultiBankInConfirm},
      .buttonReuseId = kCellBtcButton,
      .readOnlyFieldTag = kTransferReadOnlyTag,
      .numberPad = true,
      .keepsConfirmTexts = true,
      .trimmedBalanceCtrl = kTradeCtrlBankBalanceText,
      .nulIsEmpty = true,
      .resetOnLeave = true,
      .pickerFirst = false,
  };
}

DYHBankToSec::DYHBankToSec(QWidget* parent) : DYHTransferForm(configuration(), parent) {}

DYHBankToSec::DYHBankToSec(VZNibDecoding decoding, QWidget* parent)
    : DYHTransferForm(configuration(), decoding, parent) {}

// Slots are bank password 0, fund password 1, transferable amount 2 and amount 3. With the switch
// off and nothing else hidden, slot 2 drops out and table row 2 is slot 3.
TransferFormConfig DYHSecToBank::configuration() {
  return {
      .rows = {DYHBankPassword(21, 0),
               DYHFundPassword(23, 1),
               {.caption = "可转账金额",
                .tag = 24,
                .entry = TransferEntry::Shown,
                .ctrl = kTradeFieldMoneyMoved,
                .fieldTag = kTransferReadOnlyTag,
                .classes = kClassValue | kClassPlain,
                .shown = TransferShownRule::AfterFirstLine,
                .hideNeedsSwitch = true},
               DYHAmount(22, kTradeCtrlBankOutAmount, kTradeFieldFundOrderMoney)},
      .requestId = kRequestIdMultiBankToBank,
      .changeId = kRequestIdMultiBankToBankChange,
      .transferId = kRequestIdMultiBankToBankMove,
      .listCtrl = kTradeCtrlAccountList,
      .confirmTextIds = {kTradeTextMultiBankOutConfirm, kTradeTextBankOutConfirm},
      .buttonReuseId = kCellCtbButton,
      .readOnlyFieldTag = kTransferReadOnlyTag,
      .numberPad = true,
      .keepsConfirmTexts = true,
      .nulIsEmpty = false,
      .resetOnLeave = false,
      .pickerFirst = true,
  };
}

DYHSecToBank::DYHSecToBank(QWidget* parent) : DYHTransferForm(configuration(), parent) {}

DYHSecToBank::DYHSecToBank(VZNibDecoding decoding, QWidget* parent)
    : DYHTransferForm(configuration(), decoding, parent) {}
