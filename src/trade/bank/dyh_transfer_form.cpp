#include "trade/bank/dyh_transfer_form.h"

#include <QLabel>
#include <QSignalBlocker>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/control_types.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "platform/strings_table.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "trade/kit/bank_form_steps.h"
#include "ui/common_process.h"

namespace {

constexpr char kTransferFormNames[] = "NormalNames";
constexpr char kTitleBack[] = "btn_back_normal.png";
constexpr int kReadOnlyTag = 25;
constexpr int kTransferGroup = 0;

QString TransferFormName(const char* key) {
  return VZLocalizedString(QString::fromLatin1(key), QString::fromLatin1(kTransferFormNames));
}

QString BalanceLines(const QString& text) {
  QString out = text;
  const qsizetype br = out.indexOf(QLatin1Char('\n'));
  if (br >= 1) out = out.mid(br + 1);
  const qsizetype next = out.indexOf(QLatin1Char('\n'));
  return next >= 0 ? out.left(next) : out;
}

QString AfterFirstLine(const QString& text) {
  QString out = text;
  const qsizetype br = out.indexOf(QLatin1Char('\n'));
  if (br >= 0) out = out.mid(br + 1);
  const qsizetype next = out.indexOf(QLatin1Char('\n'));
  return next >= 0 ? out.left(next) : out;
}

// A typed value (a bank or fund password among them) is overwritten before it is let go.
void DropDYHValue(std::optional<QString>& value) {
  if (value) value->fill(QChar(0));
  value.reset();
}

}  // namespace

DYHTransferForm::DYHTransferForm(DYHFormConfig config, QWidget* parent)
    : DYHCompViewEx(parent), m_config(std::move(config)) {
  setUp();
}

DYHTransferForm::DYHTransferForm(DYHFormConfig config, VZNibDecoding decoding, QWidget* parent)
    : DYHCompViewEx(decoding, parent), m_config(std::move(config)) {
  setUp();
}

void DYHTransferForm::setUp() {
  m_values.resize(m_config.slotTable.size());
  m_fields.resize(int(m_config.slotTable.size()));
  resetSlots();
  // The confirmation texts are the form's own, 3046 too (the broker tips' id).
  QVariantList own;
  for (int id : m_config.confirmTextIds) own << id;
  setProperty(kVZKeepsTextIdsProperty, own);
}

DYHTransferForm::~DYHTransferForm() {
  if (_table) {
    _table->setDataSource(nullptr);
    _table->setDelegate(nullptr);
  }
  if (_picker) _picker->setDelegate(nullptr);
  if (_tradeConfirm) _tradeConfirm->setDelegate(nullptr);
  for (const QPointer<VZTextField>& field : m_fields)
    if (field && field->delegate() == this) field->setDelegate(nullptr);
  for (auto& v : m_values) DropDYHValue(v);
}

void DYHTransferForm::awakeFromNib(const VZNib& nib) {
  _table = nib.Find<VZTableView>(QStringLiteral("_table"));
  _picker = nib.Find<DYHSinglePicker>(QStringLiteral("_picker"));
  _tradeConfirm = nib.Find<DYHTradeConfirm>(QStringLiteral("_tradeConfirm"));
}

VZTableView* DYHTransferForm::table() const {
  return VZBankFormTable(this, _table);
}

void DYHTransferForm::onFinishInflate() {
  for (auto& v : m_values) DropDYHValue(v);
  m_shown.reset();
  _bankTitle.clear();
  removeAllContent();
  VZBankSetUpPicker(_picker, this);
  if (_tradeConfirm) _tradeConfirm->hide();
  if (!m_keys) {
    m_keys = new DYHTransferKeys(this);
    m_keys->setFields([this] {
      std::vector<VZTextField*> fields;
      for (const QPointer<VZTextField>& f : m_fields) fields.push_back(f);
      return fields;
    });
    m_keys->setAmountRule([this](VZTextField* field, VZTextRange range, const QString& text) {
      return shouldChangeCharactersInRange(field, range, text);
    });
  }
  if (!m_texts) {
    std::vector<TradeTextRow> rows;
    for (int id : m_config.confirmTextIds)
      rows.push_back(VZTradeConfirmRow(id, [this](CVZStuffTextStruct& text) { showConfirm(text); }));
    rows.push_back(VZTradeLoginAtOnceRow());
    m_texts = std::make_unique<TradeTextHandler>(std::move(rows));
  }
  if (VZTableView* t = table()) {
    t->setDataSource(this);
    t->setDelegate(this);
  }
}

// Slots.

void DYHTransferForm::resetSlots() {
  m_flags = QVector<bool>(int(m_config.slotTable.size()), true);
}

void DYHTransferForm::removeAllContent() {
  resetSlots();
  for (auto& v : m_values) DropDYHValue(v);
  m_shown.reset();
}

void DYHTransferForm::clearData() {
  for (const QPointer<VZTextField>& field : m_fields)
    if (field) field->setText(QString());
  for (size_t i = 0; i < m_values.size(); ++i) {
    if (!m_config.slotTable[i].sendCtrl) continue;
    DropDYHValue(m_values[i]);
    m_values[i] = QString(QLatin1String(""));
  }
}

void DYHTransferForm::hideSlot(int slot) {
  // A slot hidden twice is still one slot fewer.
  if (slot >= 0 && slot < m_flags.size()) m_flags[slot] = false;
}

int DYHTransferForm::shownCount(int group) const {
  int n = 0;
  for (int i = 0; i < m_flags.size(); ++i)
    if (m_flags[i] && (group < 0 || m_config.slotTable[size_t(i)].group == group)) ++n;
  return n;
}

int DYHTransferForm::slotOfRow(int group, int row) const {
  int shown = -1;
  for (int i = 0; i < m_flags.size(); ++i) {
    const DYHSlot& s = m_config.slotTable[size_t(i)];
    if (!m_flags[i] || s.group != group || s.entry == DYHSlotEntry::Heading) continue;
    if (++shown == row) return i;
  }
  return -1;
}

int DYHTransferForm::slotOfTag(int tag) const {
  for (size_t i = 0; i < m_config.slotTable.size(); ++i)
    if (m_config.slotTable[i].tag == tag) return int(i);
  return -1;
}

int DYHTransferForm::slotOfField(VZTextField* field) const {
  for (int i = 0; i < m_fields.size(); ++i)
    if (field && m_fields[i] == field) return i;
  return -1;
}

int DYHTransferForm::groupCount() const {
  return m_config.queryId ? 2 : 1;
}

void DYHTransferForm::setCellContent(const QString& text, int cellTag) {
  const int slot = slotOfTag(cellTag);
  if (slot < 0 || !m_config.slotTable[size_t(slot)].sendCtrl) return;
  if (m_values[size_t(slot)]) m_values[size_t(slot)]->fill(QChar(0));
  m_values[size_t(slot)] = text;
}

void DYHTransferForm::reloadData() {
  VZBankReloadTables(this);
}

// Lifecycle.

void DYHTransferForm::willAppear() {
  DYHCompViewEx::willAppear();
  if (VZTableView* t = table()) t->setContentOffset(QPointF(0, 0));
  if (m_keys) m_keys->resetForAppearance();
}

void DYHTransferForm::didAppear() {
  _isHavekeTransmoney = 0;
  DYHCompViewEx::didAppear();
  requestData(true);
}

void DYHTransferForm::willDisappear() {
  if (_picker) _picker->setHidden(true);
  clearData();
  if (m_config.resetOnLeave) removeAllContent();
  closeKeyboard();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void DYHTransferForm::sendText(const QString& text, bool wait) {
  VZBankSendText(*this, text, wait);
}

void DYHTransferForm::requestData(bool wait) {
  removeAllContent();
  for (size_t i = 0; i < m_config.slotTable.size(); ++i)
    if (m_config.slotTable[i].hideNeedsSwitch && !switchOn()) hideSlot(int(i));
  setParentViewWaitViewActivity(true);
  sendText(QStringLiteral("[%1]\r\nid=%2\r\n").arg(getInstanceId()).arg(m_config.startId), wait);
}

void DYHTransferForm::pickerRequest(bool wait) {
  removeAllContent();
  for (size_t i = 0; i < m_config.slotTable.size(); ++i)
    if (m_config.slotTable[i].hideNeedsSwitch && !switchOn()) hideSlot(int(i));
  const int row = _picker ? _picker->getSelRowIdx(0) : 0;
  sendText(QStringLiteral("[%1]\r\nid=%2\r\nctrlcount=1\r\nctrlid_0=%3\r\nctrlvalue_0=%4\r\n")
               .arg(getInstanceId())
               .arg(m_config.changeId)
               .arg(kDYHCtrlBankRow)
               .arg(row),
           wait);
}

void DYHTransferForm::setPickerSelected(const QString& text) {
  if (text.isNull()) return;
  _bankTitle = text;
  if (_titleCell && _titleCell->textLabel()) _titleCell->textLabel()->setText(text);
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
  if (!walkControls(static_cast<CVZStuffCtrlStruct*>(answer))) {
    removeAllContent();
    return;
  }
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
    if (id == kDYHCtrlBankList) {
      const unsigned long cls = type & kVZCtrlTypeClassMask;
      if (cls != 0 && cls != kVZCtrlTypeList) return false;
      if (text && _picker) {
        _picker->clearData();
        _picker->setSelRowIdx(0, int(type & kVZCtrlTypeRowMask));
        const CVZString16 rows(reinterpret_cast<const unsigned short*>(text->utf16()), int(text->size()));
        _picker->setData(0, &rows);
      }
      return true;
    }
    if (applyControl(id, type, text ? &*text : nullptr) == Walk::Bad) return false;
    return true;
  });
}

DYHTransferForm::Walk DYHTransferForm::applyControl(int id, unsigned long type, const QString* text) {
  if (m_config.trimmedBalanceCtrl && id == m_config.trimmedBalanceCtrl) {
    if (text) m_shown = text->trimmed();
    return Walk::Done;
  }
  for (size_t i = 0; i < m_config.slotTable.size(); ++i) {
    const DYHSlot& s = m_config.slotTable[i];
    if (s.hideCtrl != id) continue;
    if (!(s.classes & (1u << ((type & kVZCtrlTypeClassMask) >> kVZCtrlTypeClassShift)))) return Walk::Bad;
    if ((type & kVZCtrlTypeHidden) && (!s.hideNeedsSwitch || switchOn())) hideSlot(int(i));
    if (text && s.shown == DYHShownRule::Balance) {
      const QString balance = BalanceLines(*text);
      if (balance == QLatin1String("null"))
        m_shown.reset();
      else
        m_shown = balance;
    } else if (text && s.shown == DYHShownRule::AfterFirstLine) {
      m_shown = AfterFirstLine(*text);
    }
    return Walk::Done;
  }
  return Walk::Ignored;
}

// Server texts and the confirmation.

void DYHTransferForm::showConfirm(CVZStuffTextStruct& text) {
  VZBankShowConfirm(_tradeConfirm, text.GetStrText(), this);
}

void DYHTransferForm::closeConfirm() {
  VZBankTakeBackConfirm(this, _tradeConfirm);
}

void DYHTransferForm::didSumbitOk(int requestId, int reqctrl) {
  if (requestId < 0) {
    // A panel of no known business: nothing the server could book.
    VZ_ASSERT_FAIL();
    closeConfirm();
    return;
  }
  sendText(QStringLiteral("[%1]\r\nid=%2\r\nreqctrl=%3\r\n").arg(getInstanceId()).arg(requestId).arg(reqctrl),
           false);
  closeConfirm();
}

void DYHTransferForm::didSumbitCancel() {
  closeConfirm();
}

// Submits.

bool DYHTransferForm::valueMissing(int slot) const {
  const std::optional<QString>& v = m_values[size_t(slot)];
  if (!v || v->isEmpty() || *v == QLatin1String("\r\n")) return true;
  return m_config.nulIsEmpty && *v == QString(QChar(0));
}

void DYHTransferForm::sendPairs(int requestId, int reqCtrl, int group) {
  QString text = QStringLiteral("[%1]\r\nid=%2\r\n").arg(getInstanceId()).arg(requestId);
  if (reqCtrl) text += QStringLiteral("reqCtrl=%1\r\n").arg(reqCtrl);
  QString pairs;
  int n = 1;
  for (size_t i = 0; i < m_config.slotTable.size(); ++i) {
    const DYHSlot& s = m_config.slotTable[i];
    if (s.group != group || !s.sendCtrl || !m_flags[int(i)]) continue;
    const QString& v = *m_values[i];
    // A value that could add a line of its own is never sent.
    if (!VZBankFieldTextAllowed(v)) {
      VZ_ASSERT_FAIL();
      return;
    }
    pairs += QStringLiteral("ctrlid_%1=%2\r\nctrlvalue_%1=%3\r\n").arg(n).arg(s.sendCtrl).arg(v);
    ++n;
  }
  const int row = _picker ? _picker->getSelRowIdx(0) : 0;
  text += QStringLiteral("ctrlcount=%1\r\nctrlid_0=%2\r\nctrlvalue_0=%3\r\n")
              .arg(n)
              .arg(kDYHCtrlBankRow)
              .arg(row);
  sendText(text + pairs, false);
  pairs.fill(QChar(0));
  text.fill(QChar(0));
}

void DYHTransferForm::transForm() {
  closeKeyboard();
  int amountSlot = -1;
  for (size_t i = 0; i < m_config.slotTable.size(); ++i)
    if (m_config.slotTable[i].group == kTransferGroup && m_config.slotTable[i].entry == DYHSlotEntry::Plain)
      amountSlot = int(i);
  VZTextField* amount = amountSlot >= 0 && isShown(amountSlot) ? m_fields.value(amountSlot).data() : nullptr;
  if (!amount || amount->text().isEmpty()) {
    QX_UI_Public_Proxy::ShowTipNs(QString::fromUtf8(kDYHNeedAmount));
    return;
  }
  for (size_t i = 0; i < m_config.slotTable.size(); ++i) {
    const DYHSlot& s = m_config.slotTable[i];
    if (s.group != kTransferGroup || !s.sendCtrl || !isShown(int(i))) continue;
    if (valueMissing(int(i))) {
      QX_UI_Public_Proxy::ShowTipNs(QString::fromUtf8(kDYHNeedPassword));
      return;
    }
  }
  sendPairs(m_config.transferId, 0, kTransferGroup);
  clearData();
}

void DYHTransferForm::reSearch() {
  if (!m_config.queryId) return;
  for (size_t i = 0; i < m_config.slotTable.size(); ++i) {
    const DYHSlot& s = m_config.slotTable[i];
    if (s.group != 1 || !s.sendCtrl || !isShown(int(i))) continue;
    if (valueMissing(int(i))) {
      QX_UI_Public_Proxy::ShowTipNs(QString::fromUtf8(kDYHNeedPassword));
      return;
    }
  }
  sendPairs(m_config.queryId, m_config.queryReqCtrl, 1);
  clearData();
  QX_UI_Public_Proxy::ShowTipAutoCloseNs(QString::fromUtf8(kDYHBalanceAsked));
}

// Table: the bank row, then for each group its rows and its button.

int DYHTransferForm::numberOfSectionsInTableView(VZTableView*) {
  return 1 + 2 * groupCount();
}

int DYHTransferForm::numberOfRowsInSection(VZTableView*, int section) {
  if (section < 0 || section >= 1 + 2 * groupCount()) return 0;
  if (section == 0 || section % 2 == 0) return 1;
  const int group = (section - 1) / 2;
  int n = 0;
  while (slotOfRow(group, n) >= 0) ++n;
  return n;
}

QString DYHTransferForm::groupHeader(int group) const {
  for (const DYHSlot& s : m_config.slotTable)
    if (s.group == group && s.entry == DYHSlotEntry::Heading) {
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
  if (indexPath.section % 2 == 0) return buttonCell(table, (indexPath.section - 2) / 2);
  const int slot = slotOfRow((indexPath.section - 1) / 2, indexPath.row);
  return slot >= 0 ? tableCellInRow(table, slot) : nullptr;
}

VZTableViewCell* DYHTransferForm::titleCell(VZTableView*) {
  auto* cell = new VZTableViewCell(VZTableViewCellStyle::Default, QString());
  auto* back = new VZImageView(cell);
  back->setImage(UIImagePlus::imageNamed(QLatin1String(kTitleBack)));
  back->setGeometry(cell->rect());
  back->setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
  back->lower();
  cell->textLabel()->setAlignment(Qt::AlignCenter);
  cell->textLabel()->setText(_bankTitle);
  cell->textLabel()->setStyleSheet(QStringLiteral("background: transparent;"));
  cell->setShowsSelectionColour(false);
  _titleCell = cell;
  return cell;
}

VZTableViewCell* DYHTransferForm::buttonCell(VZTableView* table, int group) {
  auto* cell =
      VZBankCell<BankSecButton>(table, m_config.buttonReuseId, kBankSecButtonNib, __FILE__, __LINE__);
  if (!cell || !cell->cellButton()) return cell;
  VZButton* button = cell->cellButton();
  TradeConfirm::initBtnStyle(button, QStringLiteral("login_btn.png"), QStringLiteral("login_btn_hover.png"));
  button->setNormalTitle(TransferFormName(group == kTransferGroup ? "zhuanzhangBtn" : "chaxunBtn"));
  button->setTitleColor(Qt::black, VZControlState::Normal);
  button->setTitleColor(Qt::white, VZControlState::Highlighted);
  disconnect(button, &VZButton::clicked, this, nullptr);
  connect(button, &VZButton::clicked, this,
          group == kTransferGroup ? &DYHTransferForm::transForm : &DYHTransferForm::reSearch);
  if (group != kTransferGroup) _lookMoneyBtn = button;
  return cell;
}

VZTableViewCell* DYHTransferForm::tableCellInRow(VZTableView* table, int slot) {
  const DYHSlot& s = m_config.slotTable[size_t(slot)];
  auto* cell = VZBankCell<BankSecText>(table, kCellBtcText, kDYHTextCell, __FILE__, __LINE__);
  if (!cell) return nullptr;
  if (cell->label()) cell->label()->setText(QString::fromUtf8(s.caption));
  cell->setTag(s.tag);
  cell->setDelegate(this);
  VZTextField* field = cell->inputText();
  if (!field) return cell;
  // Every hand-out sets the text and the entry: a reused row never shows another row's password.
  const QSignalBlocker quiet(field);
  field->setSecureTextEntry(s.entry == DYHSlotEntry::Secure);
  const std::optional<QString>& v = s.entry == DYHSlotEntry::ReadOnly ? m_shown : m_values[size_t(slot)];
  field->setText(v ? *v : QString());
  field->setTag(s.fieldTag ? s.fieldTag : s.tag);
  field->setDelegate(this);
  field->setShowsSoftKeyboard(true);
  field->setKeyboardType(VZKeyboardTypeNumberPad);
  // Out of the tab chain: a window that gets its focus back from a closing alert hands it to the first
  // field of the chain, and the keyboard would come up untapped.
  field->setFocusPolicy(Qt::ClickFocus);
  for (QPointer<VZTextField>& held : m_fields)
    if (held == field) held = nullptr;
  if (s.entry != DYHSlotEntry::ReadOnly) m_fields[slot] = field;
  return cell;
}

void DYHTransferForm::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  table->deselectRowAtIndexPath(indexPath, false);
  if (indexPath.section != 0 || !_picker) return;
  closeKeyboard();
  _picker->setHidden(false);
  _picker->raise();
}

// Fields and the keyboard.

bool DYHTransferForm::textFieldShouldBeginEditing(VZTextField* field) {
  if (!field || field->tag() == kReadOnlyTag) return false;
  const int slot = slotOfField(field);
  const DYHKeyRole role = slot >= 0 ? m_config.slotTable[size_t(slot)].role : DYHKeyRole::Other;
  const int cellType = slot >= 0 ? m_config.slotTable[size_t(slot)].cellType : kDYHCellOther;
  if (m_keys) m_keys->beginEditing(field, role, cellType);
  return true;
}

void DYHTransferForm::textFieldDidBeginEditing(VZTextField* field) {
  if (auto* scroll = qobject_cast<VZScrollView*>(table())) VZDYHScrollToField(scroll, field);
}

bool DYHTransferForm::shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                                    const QString& replacement) {
  if (!VZBankFieldTextAllowed(replacement)) return false;
  const int slot = slotOfField(field);
  if (slot < 0 || m_config.slotTable[size_t(slot)].role != DYHKeyRole::Amount) return true;
  return VZDYHAmountChangeAllowed(field->text(), range, replacement);
}

bool DYHTransferForm::textFieldShouldReturn(VZTextField* field) {
  if (field) field->resignFirstResponder();
  return true;
}

void DYHTransferForm::closeKeyboard() {
  if (m_keys) m_keys->closeKeyboard();
}

void DYHTransferForm::btnKeyBoardClick() {
  if (m_keys) m_keys->btnKeyBoardClick();
}

// The two pages.

DYHFormConfig DYHBankToSec::configuration() {
  using E = DYHSlotEntry;
  using R = DYHKeyRole;
  constexpr unsigned kValue = 1u << 2;
  DYHFormConfig c;
  c.slotTable = {
      {"银行密码", 13, E::Secure, 36715, kValue, 36718, 0, R::BankPassword, 0},
      {"资金密码", 14, E::Secure, 36716, kValue, 36719, 0, R::FundPassword, 1},
      {"转账金额", 15, E::Plain, 36725, kValue, 36725, 0, R::Amount, 2},
      {"银行密码", 16, E::Secure, 36726, kValue, 36718, 1, R::BankPassword, 3},
      {"资金密码", 17, E::Secure, 36727, kValue, 36719, 1, R::FundPassword, 4},
      {"银行资金", 0, E::Heading, 36728, kValue, 0, 1, R::Other, kDYHCellOther, DYHShownRule::Balance},
  };
  c.startId = 20000;
  c.changeId = 20021;
  c.transferId = 20001;
  c.queryId = 20003;
  c.queryReqCtrl = 6015;
  c.trimmedBalanceCtrl = 36665;
  c.confirmTextIds = {3045};
  c.buttonReuseId = kCellBtcButton;
  c.nulIsEmpty = true;
  c.resetOnLeave = true;
  c.pickerFirst = false;
  return c;
}

DYHBankToSec::DYHBankToSec(QWidget* parent) : DYHTransferForm(configuration(), parent) {}

DYHBankToSec::DYHBankToSec(VZNibDecoding decoding, QWidget* parent)
    : DYHTransferForm(configuration(), decoding, parent) {}

DYHFormConfig DYHSecToBank::configuration() {
  using E = DYHSlotEntry;
  using R = DYHKeyRole;
  constexpr unsigned kValue = 1u << 2, kPlain = 1u << 0;
  DYHFormConfig c;
  c.slotTable = {
      {"银行密码", 21, E::Secure, 36715, kValue, 36718, 0, R::BankPassword, 0},
      {"资金密码", 23, E::Secure, 36716, kValue, 36719, 0, R::FundPassword, 1},
      {"可转账金额", 24, E::ReadOnly, 2110, kValue | kPlain, 0, 0, R::Other, kDYHCellOther,
       DYHShownRule::AfterFirstLine, kReadOnlyTag, true},
      {"转账金额", 22, E::Plain, 101, kValue, 2624, 0, R::Amount, 2},
  };
  c.startId = 20004;
  c.changeId = 20022;
  c.transferId = 20005;
  c.confirmTextIds = {3046, 3015};
  c.buttonReuseId = kCellCtbButton;
  c.nulIsEmpty = false;
  c.resetOnLeave = false;
  c.pickerFirst = true;
  return c;
}

DYHSecToBank::DYHSecToBank(QWidget* parent) : DYHTransferForm(configuration(), parent) {}

DYHSecToBank::DYHSecToBank(VZNibDecoding decoding, QWidget* parent)
    : DYHTransferForm(configuration(), decoding, parent) {}
