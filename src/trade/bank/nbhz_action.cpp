/*
 * Runs a transfer between two of the customer's own accounts, from lookup to confirmation.
 * requestData asks for the accounts; setData walks the answer, fills the lists and reloads the
 * table. An account is known by its index in _accAry: _curAcc holds the chosen currency's entries
 * under those indexes, and _indexOut and _indexIn are what requests send. A new currency or out
 * account sends a change lookup, whose answer refreshes the form around the choice. transForm
 * sends the transfer, and didSumbitOk answers the confirmation and looks everything up again.
 */
#include "trade/bank/nbhz_action.h"

#include <QLabel>
#include <QSignalBlocker>

#include <iterator>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/control_types.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_text_ids.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view.h"
#include "trade/kit/trade_confirm.h"
#include "trade/transfer_form/bank_form_steps.h"
#include "ui/common_process.h"

namespace {

// The rows of the form.
enum NBHZRow { kPasswordRow = 0, kFundsRow = 1, kAmountRow = 2 };
constexpr int kMaxPieces = 99999;
constexpr QRectF kPickerFrame{0, 58, 320, 267};
constexpr const char* kCurrencies[] = {"人民币", "美元", "港币"};

QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Shifts the class bits down to a small number, which walkControls compares with 0, 1 and 2.
unsigned long ClassOf(unsigned long type) {
  return (type & kVZCtrlTypeClassMask) >> kVZCtrlTypeClassShift;
}

}  // namespace

QString VZNBHZCurrencyOfCode(const QString& code) {
  if (code == QLatin1String("R") || code == QLatin1String("0")) return U(kCurrencies[0]);
  if (code == QLatin1String("2")) return U(kCurrencies[1]);
  if (code == QLatin1String("1")) return U(kCurrencies[2]);
  return QString(QLatin1String(""));
}

// The place of an entry in the result is the account index used throughout the page, and blank
// lines take up no index. "12345R" becomes "12345 人民币".
QStringList VZNBHZEntries(const QString& text) {
  QStringList entries;
  const QStringList pieces = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (int i = 0; i < pieces.size() && i < kMaxPieces; ++i) {
    // Trimming also drops a carriage return, which would otherwise be read as the currency code.
    const QString line = pieces[i].trimmed();
    if (line.isEmpty()) continue;
    // An unknown code leaves the name empty. The entry still keeps its index, but fillCtrl and
    // changeType find no currency name in that part, so it gives the wheel no currency of its own.
    entries << QStringLiteral("%1 %2").arg(line.left(line.size() - 1), VZNBHZCurrencyOfCode(line.right(1)));
  }
  return entries;
}

// The rows stand in the order of NBHZRow, since those values are used as row numbers in isShown,
// hideRow, value and textCell. The funds row has no sendCtrl, being shown only. The cellType
// values 1 and 2 are the same numbers textFieldShouldBeginEditing gives the keys.
TransferFormConfig NBHZAction::configuration() {
  using E = TransferEntry;
  using R = TransferKeyRole;
  return {
      .rows =
          {
              // Hidden by the answer: the out account asks no fund password.
              {.caption = "资金密码",
               .tag = kNBHZPasswordTag,
               .entry = E::Secure,
               .ctrl = kTradeCtrlFundPasswordFlag,
               .sendCtrl = kTradeCtrlFundPassword,
               .role = R::FundPassword,
               .cellType = 1},
              {.caption = "可转资金",
               .tag = kNBHZFundsTag,
               .entry = E::Shown,
               .ctrl = kTradeFieldMoneyMoved,
               .fieldTag = kNBHZFundsFieldTag},
              {.caption = "转账金额",
               .tag = kNBHZAmountTag,
               .entry = E::Plain,
               .sendCtrl = kTradeFieldFundOrderMoney,
               .role = R::Amount,
               .cellType = 2},
          },
      .requestId = kRequestIdInnerTransferLookup,
      .changeId = kRequestIdInnerTransferChange,
      .transferId = kRequestIdInnerTransfer,
      .listCtrl = kTradeCtrlAccountList,
      .confirmTextIds = {kTradeTextMultiBankOutConfirm},
      .buttonReuseId = kCellBtcButton,
      .readOnlyFieldTag = kNBHZFundsFieldTag,
      .numberPad = true,
      // The confirmation comes as 3046, the broker tips' id: it is this page's own.
      .keepsConfirmTexts = true,
  };
}

NBHZAction::NBHZAction(QWidget* parent) : TransferForm(configuration(), parent) {}

NBHZAction::NBHZAction(VZNibDecoding decoding, QWidget* parent)
    : TransferForm(configuration(), decoding, parent) {}

NBHZAction::~NBHZAction() {
  // The wheel and the fields may outlive the page, so their pointers back to it are cleared. A
  // field is touched only while this page is still its delegate, as another owner may have taken
  // it over.
  if (_picker) _picker->setDelegate(nullptr);
  for (VZTextField* field : {_zjmmField.data(), _zzjeField.data()})
    if (field && field->delegate() == this) field->setDelegate(nullptr);
}

// The visibility of this one row decides the table's row count, the mapping in fieldCell and
// whether transForm insists on a password.
bool NBHZAction::needsPassword() const {
  return isShown(kPasswordRow);
}

void NBHZAction::awakeFromNib(const VZNib& nib) {
  TransferForm::awakeFromNib(nib);
  _picker = nib.Find<DYHSinglePicker>(QStringLiteral("_picker"));
  _cellTitle.reset(nib.Find<VZTableViewCell>(QStringLiteral("_cellTitle")));
  _cellAccout.reset(nib.Find<VZTableViewCell>(QStringLiteral("_cellAccout")));
  _cellAccin.reset(nib.Find<VZTableViewCell>(QStringLiteral("_cellAccin")));
  _btnTitle = nib.Find<VZButton>(QStringLiteral("_btnTitle"));
  _btnAccout = nib.Find<VZButton>(QStringLiteral("_btnAccout"));
  _btnAccin = nib.Find<VZButton>(QStringLiteral("_btnAccin"));
  // One handler serves all three buttons; popPicker tells them apart by the button passed in.
  for (VZButton* button : {_btnTitle.data(), _btnAccout.data(), _btnAccin.data()})
    if (button) connect(button, &VZButton::clicked, this, [this, button] { popPicker(button); });
  // The layout's cells belong to the page, not to the table's queue.
  for (VZTableViewCell* cell : {_cellTitle.get(), _cellAccout.get(), _cellAccin.get()})
    if (cell) cell->hide();
}

void NBHZAction::onFinishInflate() {
  _indexIn = _indexOut = 0;
  showAllRows();
  VZBankSetUpPicker(_picker, this);
  if (_tradeConfirm) _tradeConfirm->hide();
  // Created once, so running this method again adds no second set of keys.
  if (!m_keys) {
    m_keys = new DYHTransferKeys(this);
    // The fields are read at each call rather than stored, because fieldCell points them at other
    // cells' fields as the table reloads.
    m_keys->setFields([this] { return std::vector<VZTextField*>{_zjmmField, _zzjeField}; });
    // The extra key's "." goes through the same check as a character typed on the keyboard.
    m_keys->setAmountRule([this](VZTextField* field, VZTextRange range, const QString& text) {
      return shouldChangeCharactersInRange(field, range, text);
    });
  }
  // setData hands text answers straight to m_texts, so this has to have run before the first
  // answer arrives.
  if (!m_texts) {
    std::vector<TradeTextRow> rows;
    rows.push_back(VZTradeLoginAtOnceRow());
    for (int id :
         {kTradeTextBuyAccepted, kTradeTextSellAccepted, kTradeTextBankInDone, kTradeTextBankInDoneToo}) {
      TradeTextRow row;
      row.textId = id;
      // Each of these four texts empties the form and looks the accounts up again without waiting,
      // so the amounts shown are fresh.
      row.step = [this](CVZStuffTextStruct&) {
        clearData();
        requestData(false);
      };
      rows.push_back(row);
    }
    for (TradeTextRow& confirm : confirmRows()) rows.push_back(std::move(confirm));
    m_texts = std::make_unique<TradeTextHandler>(std::move(rows));
  }
  for (VZButton* button : {_btnAccout.data(), _btnAccin.data()})
    if (button) button->setTitleEdgeInsets(QMarginsF(0, 0, 30, 0));
  for (VZButton* button : {_btnTitle.data(), _btnAccout.data(), _btnAccin.data()})
    if (button) button->setTitleColor(Qt::black, VZControlState::Normal);
  if (_table) {
    _table->setDataSource(this);
    _table->setDelegate(this);
  }
}

// State.

void NBHZAction::removeAllContent() {
  // Only the lists and the wheel's content go. Button titles, typed values and both indexes stay,
  // which is the difference from clearData.
  _titleAry.clear();
  _accAry.clear();
  _curAcc.clear();
  if (_picker) _picker->clearData();
}

void NBHZAction::clearData() {
  removeAllContent();
  for (VZButton* button : {_btnTitle.data(), _btnAccout.data(), _btnAccin.data()})
    if (button) button->setNormalTitle(QString(QLatin1String("")));
  for (VZTextField* field : {_zjmmField.data(), _zzjeField.data()})
    if (field) field->setText(QString());
  // The values kept for the rows are dropped along with the fields' text, since fieldCell fills a
  // cell from value() and would bring the old input back.
  dropValues();
  _kzzjField = QString(QLatin1String(""));
  _indexIn = _indexOut = 0;
}

// Lifecycle.

void NBHZAction::willAppear() {
  TransferForm::willAppear();
  VZSetMutiBankBackItem(this);
  if (m_keys) m_keys->resetForAppearance();
}

void NBHZAction::didAppear() {
  VZSetMutiBankTitle(getPageId(), getPageData());
  // Every appearance starts with a fresh lookup, because willDisappear has emptied the form.
  requestData(true);
}

void NBHZAction::willDisappear() {
  // The wheel is hidden and the typed password and amount are emptied before the page's id is
  // unregistered, so nothing entered waits for the next visit.
  if (_picker) _picker->setHidden(true);
  clearData();
  closeKeyboard();
  if (m_room) m_room->giveBack();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void NBHZAction::requestData(bool wait) {
  removeAllContent();
  showAllRows();
  // A full lookup starts from the first currency and its first accounts instead of the earlier
  // choice.
  m_bKeepChoice = false;
  setParentViewWaitViewActivity(true);
  sendLookup(wait);
}

// The request names the out account by _indexOut, so callers set that index first: pickerRequest
// does so directly, or through changeType when the currency changes.
void NBHZAction::sendChangeLookup(bool wait) {
  // The out account's own answer says whether it needs the password; its list keeps the choice.
  showAllRows();
  m_bKeepChoice = true;
  const auto text =
      VZRequestText(getInstanceId(), m_config.changeId).control(kTradeCtrlAccountRow, _indexOut).text();
  if (text) sendText(*text, wait);
}

// Answers.

void NBHZAction::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  if (answer->IsTextData()) {
    // A text answer leaves m_bKeepChoice alone, so a message arriving before the change lookup's
    // own answer does not lose the choice.
    m_texts->ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
    return;
  }
  if (!answer->IsCtrlData()) return;
  const bool good = walkControls(static_cast<CVZStuffCtrlStruct*>(answer));
  // The flag serves one control answer, good or bad; a later one starts from the defaults unless
  // another change lookup sets it.
  m_bKeepChoice = false;
  // After a bad answer the lists are emptied, so accounts from a half-read answer cannot be
  // picked.
  if (!good) {
    removeAllContent();
    return;
  }
  reloadData();
}

// QStringList::value gives an empty string for an index outside the list, so this also works
// before accounts have arrived.
NBHZAction::Choice NBHZAction::choice() const {
  return Choice{_btnTitle ? _btnTitle->normalTitle() : QString(), _accAry.value(_indexOut),
                _accAry.value(_indexIn), _indexOut, _indexIn};
}

// Runs after fillCtrl has set the defaults and overrides them only where the earlier choice still
// holds. If the currency is gone, the defaults of the first one stay.
void NBHZAction::restoreChoice(const Choice& before) {
  const int row = int(_titleAry.indexOf(before.currency));
  if (row < 0) return;
  if (_btnTitle) _btnTitle->setNormalTitle(before.currency);
  changeType(row);
  // Each side stays on its account while the list still holds it at the same index.
  auto keep = [this](int index, const QString& entry, int& side, VZButton* button) {
    auto found = _curAcc.find(index);
    // Index and text must both match, because the index is what gets sent: the same number may now
    // stand for another account. With "12345 美元" chosen at 2, a new list holding it at 3 leaves
    // that side on its default.
    if (found == _curAcc.end() || found->second != entry) return;
    side = index;
    if (button) button->setNormalTitle(entry);
  };
  keep(before.out, before.outEntry, _indexOut, _btnAccout);
  keep(before.in, before.inEntry, _indexIn, _btnAccin);
}

// A control of interest with an unexpected class returns false, which setData treats as a bad
// answer; other ids are passed over.
bool NBHZAction::walkControls(CVZStuffCtrlStruct* ctrl) {
  return VZBankWalkControls(*ctrl, [&](const VZControl& c) {
    const int id = c.id;
    const unsigned long type = c.type;
    const std::optional<QString> text =
        c.text ? std::optional<QString>(CopyVZStringToNsString(c.text)) : std::optional<QString>();
    if (id == kTradeFieldMoneyMoved) {
      if (ClassOf(type) != 2 && ClassOf(type) != 0) return false;
      if (text) _kzzjField = afterFirstLine(*text).trimmed();  // the transferable funds
    } else if (id == kTradeCtrlFundPasswordFlag) {
      if (ClassOf(type) != 2) return false;
      // The answer can only hide the row. It comes back through showAllRows, which both lookups
      // call before sending.
      if (type & kVZCtrlTypeHidden) hideRow(kPasswordRow);
    } else if (id == m_config.listCtrl) {
      if (ClassOf(type) != 1 && ClassOf(type) != 0) return false;
      if (!text) return true;
      // Taken before _accAry is replaced, since choice() reads the entries through the old
      // indexes.
      const Choice before = choice();
      _accAry = VZNBHZEntries(*text);
      if (_accAry.isEmpty()) return true;
      fillCtrl();
      if (m_bKeepChoice) restoreChoice(before);
    }
    return true;
  });
}

// Currencies and accounts.

void NBHZAction::fillCtrl() {
  _titleAry.clear();
  _curAcc.clear();
  // The order of kCurrencies, not the server's, sets the order of the wheel, and the break adds a
  // currency once however many accounts it has. Entries in 港币, 人民币 and 港币 give 人民币, 港币.
  for (const char* name : kCurrencies) {
    for (const QString& entry : _accAry)
      if (entry.contains(U(name))) {
        _titleAry << U(name);
        break;
      }
  }
  if (_titleAry.isEmpty()) return;
  if (_btnTitle) _btnTitle->setNormalTitle(_titleAry.first());
  // The first present currency: without 人民币 the accounts shown are still the currency's own.
  changeType(0);
}

// Keeps the accounts of one currency under their index in the whole list. With entries in 人民币, 美元
// and 人民币, row 0 gives keys 0 and 2, so out becomes 0 and in becomes 2. Equal entries share the
// index of the first and appear once.
void NBHZAction::changeType(int row) {
  if (row < 0 || row >= _titleAry.size()) return;
  _curAcc.clear();
  for (const QString& entry : _accAry)
    if (entry.contains(_titleAry[row])) _curAcc.emplace(int(_accAry.indexOf(entry)), entry);
  setBothAccounts();
}

void NBHZAction::setBothAccounts() {
  if (_curAcc.empty()) return;
  // Out of the first account, into the next one of the currency: a transfer to itself is refused anyway.
  const auto& [index, entry] = *_curAcc.begin();
  // With a single account both sides get the same index, and transForm then refuses the transfer.
  const auto& [inIndex, inEntry] = _curAcc.size() > 1 ? *std::next(_curAcc.begin()) : *_curAcc.begin();
  _indexOut = index;
  _indexIn = inIndex;
  if (_btnAccout) _btnAccout->setNormalTitle(entry);
  if (_btnAccin) _btnAccin->setNormalTitle(inEntry);
}

// The wheel.

VZButton* NBHZAction::buttonOfTag(int tag) const {
  if (tag == kNBHZTagTitle) return _btnTitle;
  if (tag == kNBHZTagOut) return _btnAccout;
  if (tag == kNBHZTagIn) return _btnAccin;
  return nullptr;
}

void NBHZAction::popPicker(QObject* sender) {
  auto* button = qobject_cast<VZButton*>(sender);
  if (!button || !_picker) return;
  // Editing ends before the wheel is shown, so the keyboard and the wheel do not compete for the
  // screen.
  closeKeyboard();
  _picker->clearData();
  // Turns an account index into its row on the wheel, as the two differ once a currency is picked
  // out: with keys 0 and 2, index 2 is row 1. An index not in the map falls back to the first row.
  auto rowOf = [this](int index) {
    int r = 0;
    for (const auto& [key, entry] : _curAcc) {
      if (key == index) return r;
      ++r;
    }
    return 0;
  };
  QStringList entries;
  for (const auto& [key, entry] : _curAcc) entries << entry;
  if (button == _btnTitle) {
    _picker->setData(0, _titleAry);
    _picker->setSelRowIdx(0, std::max(0, int(_titleAry.indexOf(_btnTitle->normalTitle()))));
    // The tag remembers which button opened the wheel; setPickerSelected and pickerRequest rely on
    // it when the choice comes back.
    VZSetTag(_picker, kNBHZTagTitle);
  } else if (button == _btnAccout || button == _btnAccin) {
    _picker->setData(0, entries);
    _picker->setSelRowIdx(0, rowOf(button == _btnAccout ? _indexOut : _indexIn));
    VZSetTag(_picker, button == _btnAccout ? kNBHZTagOut : kNBHZTagIn);
  } else {
    return;
  }
  _picker->setGeometry(kPickerFrame.toRect());
  _picker->reloadAllComponents();
  _picker->setHidden(false);
  _picker->raise();
}

void NBHZAction::setPickerSelected(const QString& text) {
  // A null text means no choice and changes nothing, while an empty but non-null one is still
  // written to the button.
  if (text.isNull()) return;
  if (VZButton* button = _picker ? buttonOfTag(VZTag(_picker)) : nullptr) button->setNormalTitle(text);
}

void NBHZAction::pickerEnsureBtnSelected(const QString& text) {
  if (text.isNull()) return;
  // The title is written first, then pickerRequest reads the selected row again and acts on it.
  setPickerSelected(text);
  pickerRequest(false);
}

void NBHZAction::pickerRequest(bool wait) {
  if (!_picker) return;
  const int tag = VZTag(_picker);
  const int r = _picker->getSelRowIdx(0);
  if (tag == kNBHZTagTitle) {
    // The lists may have changed while the wheel was open.
    if (r < 0 || r >= _titleAry.size()) return;
    // changeType also moves both sides to the new currency's accounts, so the lookup below asks
    // about the new out account.
    changeType(r);
    setPickerSelected(_titleAry[r]);
    sendChangeLookup(wait);
    return;
  }
  if (tag != kNBHZTagOut && tag != kNBHZTagIn) return;
  if (r < 0 || r >= int(_curAcc.size())) return;
  auto it = _curAcc.begin();
  // The reverse of rowOf in popPicker: the map is ordered by index, so advancing r steps reaches
  // the entry shown on row r.
  std::advance(it, r);
  // The in side needs no request, because the funds and the password flag belong to the out
  // account.
  if (tag == kNBHZTagIn) {
    setPickerSelected(it->second);
    _indexIn = it->first;
    return;
  }
  _indexOut = it->first;
  sendChangeLookup(wait);
}

// The transfer and its confirmation.

void NBHZAction::transForm() {
  closeKeyboard();
  const QString amount = _zzjeField ? _zzjeField->text() : QString();
  QString password = needsPassword() && _zjmmField ? _zjmmField->text() : QString(QLatin1String(""));
  // Also stops a form emptied by clearData, where both indexes are 0.
  if (_indexIn == _indexOut) {
    QX_UI_Public_Proxy::ShowTipNs(U(kNBHZSelf));
    return;
  }
  if (amount.isEmpty()) {
    QX_UI_Public_Proxy::ShowTipNs(U(kNBHZNeedAmount));
    return;
  }
  if (needsPassword() && password.isEmpty()) {
    QX_UI_Public_Proxy::ShowTipNs(U(kNBHZNeedPassword));
    return;
  }
  // A value that could add a line of its own is never sent.
  if (!VZBankFieldTextAllowed(password) || !VZBankFieldTextAllowed(amount)) {
    VZ_ASSERT_FAIL();
    return;
  }
  // The writer is gone before the password is wiped, so no copy of it outlives the wipe.
  std::optional<QString> text = VZRequestText(getInstanceId(), m_config.transferId)
                                    .controls({{kTradeCtrlRefreshFlag, QString::number(_indexOut)},
                                               {kTradeCtrlInAccount, QString::number(_indexIn)},
                                               {kTradeCtrlFundPassword, password},
                                               {kTradeFieldFundOrderMoney, amount}})
                                    .text();
  // The request text holds the password too, so it is overwritten once it has been handed to
  // sendText.
  if (text) {
    sendText(*text, false);
    text->fill(QChar(0));
  }
  password.fill(QChar(0));
  // What was typed stays until the transfer is confirmed: a refusal leaves it to be put right.
}

// Clears what the customer typed but keeps the accounts, the chosen sides and the funds, unlike
// clearData.
void NBHZAction::emptyTyped() {
  for (VZTextField* field : {_zjmmField.data(), _zzjeField.data()})
    if (field) field->setText(QString());
  dropValues();
}

void NBHZAction::didSumbitOk(int requestId, int) {
  // A negative id cannot be sent: the panel closes and the typed values stay.
  if (requestId < 0) {
    VZ_ASSERT_FAIL();
    closeConfirm();
    return;
  }
  if (const auto text = VZRequestText(getInstanceId(), requestId).text()) sendText(*text, false);
  emptyTyped();
  closeConfirm();
  // The transfer changes the amounts the form shows: asked for again, after the confirm.
  requestData(false);
}

// Table: currency, out account, in account, the fields, the button.

int NBHZAction::numberOfSectionsInTableView(VZTableView*) {
  return 5;
}

int NBHZAction::numberOfRowsInSection(VZTableView*, int section) {
  if (section >= 0 && section <= 2) return 1;
  // Three rows with the password and two without; fieldCell shifts its row numbers by the same
  // condition.
  if (section == 3) return needsPassword() ? 3 : 2;
  if (section == 4) return 1;
  return 0;
}

VZTableViewCell* NBHZAction::layoutCell(VZTableViewCell* cell) {
  if (!cell) return nullptr;
  // The table asks for these cells again on each reload, so the background is looked for by name
  // and added only once. It is lowered to lie behind the cell's own controls.
  if (!cell->findChild<VZImageView*>(QStringLiteral("back"), Qt::FindDirectChildrenOnly)) {
    auto* back = new VZImageView(cell);
    back->setObjectName(QStringLiteral("back"));
    back->setImage(UIImagePlus::imageNamed(QStringLiteral("btn_back_normal.png")));
    back->setGeometry(cell->rect());
    back->setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
    back->lower();
  }
  if (cell->textLabel()) cell->textLabel()->setStyleSheet(QStringLiteral("background: transparent;"));
  cell->setShowsSelectionColour(false);
  // Undoes the hiding done in awakeFromNib, now that the table is placing the cell.
  cell->show();
  return cell;
}

VZTableViewCell* NBHZAction::fieldCell(VZTableView* table, int row) {
  // Without the password row, table rows 0 and 1 stand for the funds (1) and the amount (2); row 2
  // would become 3 and gets the empty cell below.
  const int kind = needsPassword() ? row : row + 1;
  if (kind < kPasswordRow || kind > kAmountRow) {
    // Past the rows: an empty cell, as the nib gives it.
    return VZBankCell<BankSecText>(table, kCellBtcText, "DYHBankSecText", __FILE__, __LINE__);
  }
  const std::optional<QString> text = kind == kFundsRow ? std::optional<QString>(_kzzjField) : value(kind);
  BankSecText* cell = textCell(table, kind, "DYHBankSecText", text);
  VZTextField* field = cell ? cell->inputText() : nullptr;
  if (!field) return cell;
  // A reused cell may bring a field that last served another row. Its old pointer is cleared
  // first, so one field is never taken for both the password and the amount.
  for (QPointer<VZTextField>* held : {&_zjmmField, &_zzjeField})
    if (*held == field) *held = nullptr;
  if (kind == kPasswordRow) _zjmmField = field;
  if (kind == kAmountRow) _zzjeField = field;
  return cell;
}

VZTableViewCell* NBHZAction::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  switch (indexPath.section) {
    case 0:
      return layoutCell(_cellTitle.get());
    case 1:
      return layoutCell(_cellAccout.get());
    case 2:
      return layoutCell(_cellAccin.get());
    case 3:
      return fieldCell(table, indexPath.row);
    case 4:
      return buttonCell(table, U("转账"), TransferGroup::Transfer, true);
    default:
      return nullptr;
  }
}

void NBHZAction::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  if (table) table->deselectRowAtIndexPath(indexPath, false);
}

// Fields and the keyboard.

bool NBHZAction::textFieldShouldBeginEditing(VZTextField* field) {
  // The funds field is recognised by its tag and never opens for editing.
  if (!field || field->tag() == m_config.readOnlyFieldTag) return false;
  // The role follows from the pointers fieldCell set, so a field that is neither of the two gets
  // the plain number pad.
  const bool password = field == _zjmmField, amount = field == _zzjeField;
  if (m_keys)
    m_keys->beginEditing(field,
                         password ? TransferKeyRole::FundPassword
                         : amount ? TransferKeyRole::Amount
                                  : TransferKeyRole::Other,
                         password ? 1
                         : amount ? 2
                                  : kTransferCellOther);
  return true;
}

void NBHZAction::textFieldDidBeginEditing(VZTextField* field) {
  auto* scroll = qobject_cast<VZScrollView*>(_table.data());
  if (!scroll || !field) return;
  // The fund password leads to the amount, and both to 转账: they stay above the keyboard together.
  QWidget* button = nullptr;
  for (BankSecButton* cell : scroll->findChildren<BankSecButton*>())
    if (cell->cellButton() && cell->cellButton()->isVisible()) button = cell->cellButton();
  if (!m_room) m_room = new TradeKeyboardRoom(this);
  m_room->setMover(scroll);
  // The amount field is added only while the password is edited, and the visible button, if there
  // is one, in both cases.
  m_room->keep({field, field == _zjmmField ? _zzjeField.data() : nullptr, button});
}

bool NBHZAction::shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                               const QString& replacement) {
  // Applies to every field, while the length and decimal rules below concern the amount alone.
  if (!VZBankFieldTextAllowed(replacement)) return false;
  if (!field || field != _zzjeField) return true;
  return VZDYHAmountChangeAllowed(field->text(), range, replacement);
}

bool NBHZAction::textFieldShouldReturn(VZTextField* field) {
  if (field) field->resignFirstResponder();
  return true;
}

void NBHZAction::closeKeyboard() {
  // The keys end editing in both fields and forget the letter keyboard, so the next password edit
  // starts on the number pad.
  if (m_keys) m_keys->closeKeyboard();
}

void NBHZAction::btnKeyBoardClick() {
  if (m_keys) m_keys->btnKeyBoardClick();
}
