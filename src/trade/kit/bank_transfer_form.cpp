/*
 * Runs a bank transfer form as a table whose rows, request ids and special rules come from a
 * BankFormConfig. didAppear asks for the form, and the control answer passes through setData and
 * applyControls, which hide rows, fill the bank picker and store the server's amount. Typed text
 * comes back through setCellContent, and transForm or reSearch sends it with sendPairs. A
 * confirmation text opens the confirm panel, whose OK sends the booking and loads the form again.
 * m_config.kinds, m_flags and m_values share one index, the kind, so they must keep the same
 * length and order.
 */
#include "trade/kit/bank_transfer_form.h"

#include <QApplication>
#include <QLabel>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/control_types.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "platform/strings_table.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/view_animation.h"
#include "trade/kit/bank_form_steps.h"
#include "trade/kit/trade_request.h"

namespace {

constexpr char kNames[] = "NormalNames";
// The first marker takes the instance id and the second the request id. Both templates end with a
// line break because sendText puts the device line straight after them.
constexpr char kFormTemplate[] = "[%1]\r\nid=%2\r\n";
constexpr char kConfirmTemplate[] = "[%1]\r\nid=%2\r\nreqctrl=%3\r\n";
constexpr char kTitleCellId[] = "Cell_BTC_TITLE";
constexpr char kCrLf[] = "\r\n";

QString Name(const char* key) {
  return VZLocalizedString(QString::fromLatin1(key), QString::fromLatin1(kNames));
}

// Climbs from the field through its parents to the first BankSecText. A null field, or one outside
// such a cell, gives null.
BankSecText* CellOfField(VZTextField* field) {
  for (QWidget* w = field ? field->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* cell = qobject_cast<BankSecText*>(w)) return cell;
  return nullptr;
}

}  // namespace

BankTransferForm::BankTransferForm(BankFormConfig config, QWidget* parent)
    : CompView(parent), m_config(std::move(config)) {
  // Sized from m_config because config has already been moved from. m_flags stays empty until
  // removeAllContent runs.
  m_values.resize(m_config.kinds.size());
}

BankTransferForm::BankTransferForm(BankFormConfig config, VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent), m_config(std::move(config)) {
  m_values.resize(m_config.kinds.size());
}

// The child widgets are destroyed by the QWidget base after this class's part is gone, so the
// table, the picker and the panel must lose their pointers to the form first.
BankTransferForm::~BankTransferForm() {
  if (_table) {
    _table->setDataSource(nullptr);
    _table->setDelegate(nullptr);
  }
  if (_picker) _picker->setDelegate(nullptr);
  if (_tradeConfirm) _tradeConfirm->setDelegate(nullptr);
}

void BankTransferForm::awakeFromNib(const VZNib& nib) {
  _table = nib.Find<VZTableView>(QStringLiteral("_table"));
  // A panel given earlier through setTradeConfirm wins over the nib's.
  if (!_tradeConfirm) _tradeConfirm = nib.Find<TradeConfirm>(QStringLiteral("_tradeConfirm"));
}

VZTableView* BankTransferForm::table() const {
  return VZBankFormTable(this, _table);
}

// May run more than once: the values go back to unset and the old picker is replaced, while a text
// handler that already exists is kept, along with any effects given to it. The form has to pass
// through here before an answer arrives, since setData and applyControls use m_texts and _picker
// without a null check.
void BankTransferForm::onFinishInflate() {
  for (auto& v : m_values) v.reset();
  removeAllContent();
  delete _picker;
  _picker = new SinglePicker(this);
  VZBankSetUpPicker(_picker, this);
  _picker->hide();
  if (_tradeConfirm) _tradeConfirm->hide();
  if (!m_texts) makeTextHandler(nullptr);
  if (VZTableView* t = table()) {
    t->setDataSource(this);
    t->setDelegate(this);
  }
}

void BankTransferForm::makeTextHandler(std::shared_ptr<TradeTextEffects> effects) {
  // The confirmation's text id leads to showConfirm. The callback holds a bare this, which is
  // valid because the form owns the handler.
  const TradeTextRow confirm =
      VZTradeConfirmRow(m_config.confirmTextId, [this](CVZStuffTextStruct& text) { showConfirm(text); });
  m_texts = std::make_unique<TradeTextHandler>(std::vector<TradeTextRow>{confirm, VZTradeLoginAtOnceRow()},
                                               TradeTipStyle::Tip, std::move(effects));
}

void BankTransferForm::setTextEffects(std::shared_ptr<TradeTextEffects> effects) {
  makeTextHandler(std::move(effects));
}

// Values and rows.

int BankTransferForm::kindOfTag(int tag) const {
  // Buttons carry tag 0 and control id 0 in the tables, so without this exclusion a lookup of 0
  // would find a button. kindOfCtrl leaves them out for the same reason.
  for (size_t i = 0; i < m_config.kinds.size(); ++i)
    if (m_config.kinds[i].entry != BankRowEntry::Button && m_config.kinds[i].tag == tag) return int(i);
  return -1;
}

int BankTransferForm::kindOfCtrl(int ctrlId) const {
  for (size_t i = 0; i < m_config.kinds.size(); ++i)
    if (m_config.kinds[i].entry != BankRowEntry::Button && m_config.kinds[i].ctrlId == ctrlId) return int(i);
  return -1;
}

// A value that was set becomes empty, while an unset one stays unset, a difference sendPairs
// writes out. With cleanEmptiesShown off, the server's amount is passed over and survives.
void BankTransferForm::cleanData() {
  for (size_t i = 0; i < m_values.size(); ++i) {
    if (!m_values[i]) continue;
    if (m_config.kinds[i].entry == BankRowEntry::Shown && !m_config.cleanEmptiesShown) continue;
    m_values[i]->fill(QChar(0));
    m_values[i] = QString(QLatin1String(""));
  }
}

// Makes every kind visible again and clears the picker, but leaves m_values alone. Controls can
// only hide rows, so each control answer has to start from this state.
void BankTransferForm::removeAllContent() {
  m_flags = QVector<bool>(int(m_config.kinds.size()), true);
  if (_picker) _picker->clearData();
}

// Buttons count as rows here. No control can hide them, because kindOfCtrl does not find them.
int BankTransferForm::rows() const {
  return int(m_flags.count(true));
}

int BankTransferForm::groupRows(BankRowGroup group) const {
  int n = 0;
  for (size_t i = 0; i < m_config.kinds.size(); ++i) {
    const BankRowKind& k = m_config.kinds[i];
    if (k.entry != BankRowEntry::Button && k.group == group && m_flags.value(int(i))) ++n;
  }
  return n;
}

int BankTransferForm::kindOfRow(int row) const {
  int shown = -1;
  for (int i = 0; i < m_flags.size(); ++i) {
    if (m_flags[i] && ++shown == row) {
      // The button of a three-section form is not among the kinds' rows.
      return i;
    }
  }
  return -1;
}

// The tag is the one tableCellInRow gave the cell. Unknown tags and the server's amount are
// ignored, so text from a cell cannot replace what the server sent.
void BankTransferForm::setCellContent(const QString& text, int cellTag) {
  const int kind = kindOfTag(cellTag);
  if (kind < 0 || m_config.kinds[size_t(kind)].entry == BankRowEntry::Shown) return;
  if (m_values[size_t(kind)]) m_values[size_t(kind)]->fill(QChar(0));
  m_values[size_t(kind)] = text;
}

// The title is kept as well as shown, because the title cell may not exist yet and is filled from
// _bankTitle whenever the table asks for it. A null text changes nothing, but an empty one is
// taken.
void BankTransferForm::setPickerSelected(const QString& text) {
  if (text.isNull()) return;
  _bankTitle = text;
  if (_titleCell && _titleCell->textLabel()) _titleCell->textLabel()->setText(text);
}

void BankTransferForm::reloadData() {
  VZBankReloadTables(this);
}

// Lifecycle.

void BankTransferForm::didAppear() {
  // The values are emptied before the table is drawn, so text typed on an earlier visit does not
  // reappear while the request is under way.
  cleanData();
  reloadData();
  requestData(true);
}

void BankTransferForm::willDisappear() {
  if (_keyboardShown && textFied) {
    // With the flag off, textFieldShouldEndEditing leaves the table's height alone when the field
    // gives up the focus. _tableShort is looked at again afterwards because textFieldDidEndEditing
    // may already have given the height back, and adding it twice would make the table too tall.
    isResetFrame = false;
    textFied->resignFirstResponder();
    if (_tableShort) resizeTable(m_config.keyboardShrink);
  }
  if (_picker) _picker->setHidden(true);
  cleanData();
  _keyboardShown = false;
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void BankTransferForm::sendText(const QString& text, bool queue) {
  VZBankSendText(*this, text + TradeArg::DeviceLine().text(), queue);
}

void BankTransferForm::requestData(bool queue) {
  // BankToSec shows all rows and an empty picker while it waits; SecToBank keeps its present rows
  // until the answer comes. For instance 7, BankToSec then sends [7] and id=1826 on two lines,
  // followed by the device line.
  if (m_config.emptyBeforeLoad) removeAllContent();
  setParentViewWaitViewActivity(true);
  sendText(QString::fromLatin1(kFormTemplate).arg(getInstanceId()).arg(m_config.formRequestId), queue);
}

// Answers.

void BankTransferForm::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  // Every answer empties the typed values, texts included, so after a tip or a confirmation the
  // customer starts with blank fields. sendPairs has already put the values into its request by
  // then.
  cleanData();
  if (answer->IsTextData()) {
    m_texts->ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
    reloadData();
    return;
  }
  if (!answer->IsCtrlData()) return;
  if (!applyControls(static_cast<CVZStuffCtrlStruct*>(answer))) {
    removeAllContent();
    return;
  }
  reloadData();
  if (_picker) _picker->setData(answer);
  reloadData();
}

// Applies one control answer on top of a fully visible form. A known id whose type has the wrong
// class makes the callback return false, and setData drops the rows' state when the walk fails. An
// id the form does not know is passed over.
bool BankTransferForm::applyControls(CVZStuffCtrlStruct* ctrl) {
  removeAllContent();
  // The server's amount lives until the next control answer.
  for (size_t i = 0; i < m_values.size(); ++i)
    if (m_config.kinds[i].entry == BankRowEntry::Shown && !m_config.cleanEmptiesShown) m_values[i].reset();
  return VZBankWalkControls(*ctrl, [&](const VZControl& c) {
    const int id = c.id;
    const unsigned long type = c.type;
    if (id == m_config.listCtrlId) {
      if ((type & kVZCtrlTypeClassMask) != kVZCtrlTypeList) return false;
      // One number carries both the class and the selected row, so each is read through its own
      // mask. The control's text holds the names for the picker's first column.
      _picker->setSelRowIdx(0, int(type & kVZCtrlTypeRowMask));
      CVZString16 names;
      CopyNSStringToVZString(CopyVZStringToNsString(c.text), names);
      _picker->setData(0, &names);
      return true;
    }
    const int kind = kindOfCtrl(id);
    if (kind < 0) return true;
    if ((type & kVZCtrlTypeClassMask) != kVZCtrlTypeValue) return false;
    // A kind hidden twice is still one row.
    if (type & kVZCtrlTypeHidden) m_flags[kind] = false;
    // Typed kinds take only their visibility from the server; the text of their controls is not
    // stored.
    if (m_config.kinds[size_t(kind)].entry != BankRowEntry::Shown) return true;
    const QString text = CopyVZStringToNsString(c.text);
    // Leaves the value as the clean-up before it left it: unset if no amount has come yet,
    // otherwise empty.
    if (m_config.nullShownIsUnset && text == QLatin1String("null")) return true;
    m_values[size_t(kind)] = shownAmount(text);
    return true;
  });
}

// For example, a label, a line feed, 100.00, a line feed and a note give 100.00, and text without
// a line feed is returned whole. A line feed in first place is not skipped, so such a text is cut
// to nothing by the second step.
QString BankTransferForm::shownAmount(const QString& text) {
  QString out = text;
  const int br = out.indexOf(QLatin1Char('\n'));
  if (br >= 1) out = out.mid(br + 1);
  const int next = out.indexOf(QLatin1Char('\n'));
  if (next >= 0) out = out.left(next);
  return out;
}

void BankTransferForm::showConfirm(CVZStuffTextStruct& text) {
  if (!_tradeConfirm) return;
  // The panel gets its text before onFinishInflate runs and the form as its delegate after it.
  _tradeConfirm->setTextData(text.GetStrText());
  _tradeConfirm->onFinishInflate();
  _tradeConfirm->setDelegate(this);
  if (_keyboardShown) {
    // The flag lets the end of editing restore the table's height, so the keyboard is gone and the
    // form is full size before the panel comes up.
    isResetFrame = true;
    endKeyboard(textFied);
  }
  VZBankPopUpConfirm(_tradeConfirm);
}

void BankTransferForm::closeConfirm() {
  VZBankTakeBackConfirm(this, _tradeConfirm);
}

// The ids come from the panel. The booking goes out first, then the panel closes and the form is
// asked for again, so rows and banks are rebuilt from a new answer.
void BankTransferForm::didSumbitOk(int requestId, int reqctrl) {
  sendText(QString::fromLatin1(kConfirmTemplate).arg(getInstanceId()).arg(requestId).arg(reqctrl), false);
  closeConfirm();
  requestData(false);
}

void BankTransferForm::didSumbitCancel() {
  closeConfirm();
}

// Submits.

void BankTransferForm::badInput() {
  auto* alert = new VZAlertView(QString::fromUtf8(kBankBadInputTitle), QString::fromUtf8(kBankBadInput),
                                nullptr, QString::fromUtf8(kBankOk));
  alert->show();
}

// Numbers the visible typed kinds of one group from 1, since place 0 belongs to the bank, and n
// ends up as the total including it. SecToBank with no row hidden sends ctrlcount=4: control 118
// with the bank, then 99, 100 and 101, the shown amount being left out. A refused value returns
// false before anything is sent.
bool BankTransferForm::sendPairs(int reqCtrl, BankRowGroup group, bool blankAsUnset) {
  QString pairs;
  int n = 1;
  for (size_t i = 0; i < m_config.kinds.size(); ++i) {
    const BankRowKind& k = m_config.kinds[i];
    if (k.group != group || !m_flags.value(int(i))) continue;
    if (k.entry == BankRowEntry::Button || k.entry == BankRowEntry::Shown) continue;
    const std::optional<QString>& v = m_values[i];
    const bool unset = !v || (blankAsUnset && k.entry == BankRowEntry::Secure && v->isEmpty());
    if (!unset && !VZBankFieldTextAllowed(*v)) return false;
    pairs += QStringLiteral("ctrlid_%1=%2\r\nctrlvalue_%1=").arg(n).arg(k.ctrlId);
    // An unset value adds a line break of its own before the common one, so a blank line follows
    // its pair. A value that is set but empty gets just the common one.
    pairs += unset ? QString::fromLatin1(kCrLf) : *v;
    pairs += QLatin1String(kCrLf);
    ++n;
  }
  // The bank goes as its row number in the picker, not by name, and as 0 when there is no picker.
  const int bank = _picker ? _picker->getSelRowIdx(0) : 0;
  QString text =
      QStringLiteral("[%1]\r\nid=%2\r\nreqCtrl=%3\r\nctrlcount=%4\r\nctrlid_0=%5\r\nctrlvalue_0=%6\r\n")
          .arg(getInstanceId())
          .arg(m_config.formRequestId)
          .arg(reqCtrl)
          .arg(n)
          .arg(m_config.listCtrlId)
          .arg(bank);
  // Typed text is joined on after the last arg call; put in earlier, a typed %1 would be taken for
  // a place marker and replaced.
  sendText(text + pairs, false);
  pairs.fill(QChar(0));
  return true;
}

// Finds the amount rows by their entry instead of by a fixed index. A configuration must therefore
// have a Plain kind in the Transfer group, because the index found is used unchecked.
void BankTransferForm::transForm() {
  isResetFrame = true;
  int amountKind = -1, shownKind = -1;
  for (size_t i = 0; i < m_config.kinds.size(); ++i) {
    if (m_config.kinds[i].group != BankRowGroup::Transfer) continue;
    if (m_config.kinds[i].entry == BankRowEntry::Plain) amountKind = int(i);
    if (m_config.kinds[i].entry == BankRowEntry::Shown) shownKind = int(i);
  }
  const std::optional<QString>& amount = m_values[size_t(amountKind)];
  // Holds when the server's amount is set but empty. An amount that is still unset does not stop
  // the submit.
  const bool noShown = m_config.needsShownAmount && shownKind >= 0 && m_values[size_t(shownKind)] &&
                       m_values[size_t(shownKind)]->isEmpty();
  if (!amount || amount->isEmpty() || noShown) {
    badInput();
    return;
  }
  sendPairs(m_config.transferReqCtrl, BankRowGroup::Transfer, m_config.blankPasswordAsUnset);
}

void BankTransferForm::reSearch() {
  isResetFrame = true;
  // A form without a query id, such as SecToBank, sends nothing. Blank passwords go as empty
  // values here, even in BankToSec, whose transfer sends them as unset.
  if (m_config.queryReqCtrl) sendPairs(m_config.queryReqCtrl, BankRowGroup::Query, false);
}

// Table.

int BankTransferForm::numberOfSectionsInTableView(VZTableView*) {
  return m_config.buttonSection ? 3 : 2;
}

int BankTransferForm::numberOfRowsInSection(VZTableView*, int section) {
  // rows() includes the button, which has a section of its own in this layout, so one is taken
  // off. With nothing hidden, SecToBank has 4 rows here and BankToSec, whose two buttons stand
  // among the rows, has 8. A form with buttonSection must have exactly one button kind.
  if (section == 1) return m_config.buttonSection ? rows() - 1 : rows();
  return 1;
}

VZTableViewCell* BankTransferForm::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  if (indexPath.section == 0) {
    VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(QLatin1String(kTitleCellId));
    if (!cell) cell = new VZTableViewCell(VZTableViewCellStyle::Default, QLatin1String(kTitleCellId));
    cell->textLabel()->setAlignment(Qt::AlignCenter);
    cell->textLabel()->setText(_bankTitle);
    // Remembered so that setPickerSelected can change the title without a reload.
    _titleCell = cell;
    return cell;
  }
  if (indexPath.section == 2) {
    for (size_t i = 0; i < m_config.kinds.size(); ++i)
      if (m_config.kinds[i].entry == BankRowEntry::Button) return tableCellInRow(table, int(i));
    return nullptr;
  }
  return createCellWithFind(table, indexPath.row);
}

// Turns a row of the middle section into a kind by counting visible kinds. If SecToBank's kind 1
// is hidden, rows 0, 1 and 2 are kinds 0, 2 and 3, and row 3 gives null because the button is
// skipped. The skipping has to agree with numberOfRowsInSection.
VZTableViewCell* BankTransferForm::createCellWithFind(VZTableView* table, int row) {
  int shown = -1;
  for (int i = 0; i < m_flags.size(); ++i) {
    if (!m_flags[i]) continue;
    if (m_config.buttonSection && m_config.kinds[size_t(i)].entry == BankRowEntry::Button) continue;
    if (++shown == row) return tableCellInRow(table, i);
  }
  return nullptr;
}

void BankTransferForm::initBtnStyle(VZButton* button, const QString& imageNormal, const QString& imagePress) {
  TradeConfirm::initBtnStyle(button, imageNormal, imagePress);
}

VZTableViewCell* BankTransferForm::tableCellInRow(VZTableView* table, int kind) {
  const BankRowKind& k = m_config.kinds[size_t(kind)];
  if (k.entry == BankRowEntry::Button) {
    auto* cell =
        VZBankCell<BankSecButton>(table, m_config.buttonReuseId, kBankSecButtonNib, __FILE__, __LINE__);
    if (!cell || !cell->cellButton()) return cell;
    VZButton* button = cell->cellButton();
    initBtnStyle(button, QStringLiteral("login_btn.png"), QStringLiteral("login_btn_hover.png"));
    button->setNormalTitle(Name(k.caption));
    button->setTitleColor(Qt::black, VZControlState::Normal);
    // Cells are reused, so the earlier connection is removed first; otherwise one tap would submit
    // once for each time the cell had been handed out.
    disconnect(button, &VZButton::clicked, this, nullptr);
    const bool transfer = k.group == BankRowGroup::Transfer;
    // Both slots are virtual, so a subclass's override is what the tap runs.
    connect(button, &VZButton::clicked, this,
            transfer ? &BankTransferForm::transForm : &BankTransferForm::reSearch);
    return cell;
  }
  auto* cell = VZBankCell<BankSecText>(table, kCellBtcText, kBankSecTextNib, __FILE__, __LINE__);
  if (!cell) return nullptr;
  if (cell->label()) cell->label()->setText(QString::fromUtf8(k.caption));
  // This tag is how setCellContent finds the kind again.
  cell->setTag(k.tag);
  cell->setDelegate(this);
  if (VZTextField* field = cell->inputText()) {
    // Every hand-out sets the text and the entry: a reused row never shows another row's password.
    const QSignalBlocker quiet(field);
    field->setSecureTextEntry(k.entry == BankRowEntry::Secure);
    // Unset and empty values look the same in the field; the difference stays in m_values.
    const std::optional<QString>& v = m_values[size_t(kind)];
    field->setText(v ? *v : QString());
    // SecToBank's server amount has cell tag 24 but field tag 25, the one its readOnlyFieldTag
    // names.
    field->setTag(k.fieldTag ? k.fieldTag : k.tag);
    field->setDelegate(this);
  }
  return cell;
}

void BankTransferForm::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  table->deselectRowAtIndexPath(indexPath, false);
  if (indexPath.section == 0 && _picker) _picker->setHidden(false);
}

// Fields and the keyboard.

bool BankTransferForm::textFieldShouldBeginEditing(VZTextField* field) {
  return !(m_config.readOnlyFieldTag && field && field->tag() == m_config.readOnlyFieldTag);
}

bool BankTransferForm::shouldChangeCharactersInRange(VZTextField*, VZTextRange, const QString& replacement) {
  // sendPairs applies the same check to the whole value, because setCellContent stores text
  // without testing it.
  return VZBankFieldTextAllowed(replacement);
}

// A negative value shortens the table and a positive one gives the room back: 400 with -165
// becomes 235, and +165 makes it 400 again. _tableShort records which state holds, and callers
// test it so that the two steps alternate.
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
  // While the customer moves between fields, textFieldShouldEndEditing must not restore the
  // height; the flag is set again when editing is really to end.
  isResetFrame = false;
  textFied = field;
  const QRectF moved(QPointF(0, m_config.fieldScrollY), QSizeF(field->size()));
  const QPointF at = field->mapTo(t, moved.topLeft().toPoint());
  // The app's keyboard covers the form's lower part: the form gives it that room while it is up, and
  // the row with the button under it scrolls into what is left.
  const int shrink = m_config.keyboardShrink;
  // Worked out before the resize, which would otherwise take the shrink off twice. Take a table
  // 400 high, unscrolled, with a shrink of 165: 235 stays visible. A field 30 high whose top lies
  // at 200 is aimed at 255 with fieldScrollY 55, so its bottom is 285 and the table scrolls by 50.
  const double visible = VZFrame(t).height() - (_tableShort ? 0 : shrink);
  if (!_tableShort && shrink > 0) resizeTable(-shrink);
  const QPointF offset = t->contentOffset();
  const double top = at.y() + offset.y(), bottom = top + moved.height();
  if (bottom > offset.y() + visible) t->setContentOffset(QPointF(offset.x(), bottom - visible), true);
  _keyboardShown = true;
}

void BankTransferForm::endKeyboard(VZTextField* field) {
  // Giving up the focus can run the end-editing callbacks, which may restore the height
  // themselves. The flags are therefore read after this call, not before.
  if (field && field->isFirstResponder()) field->resignFirstResponder();
  if (_keyboardShown && _tableShort) resizeTable(m_config.keyboardShrink);
  _keyboardShown = false;
}

bool BankTransferForm::textFieldShouldEndEditing(VZTextField*) {
  if (!table()) return true;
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
  // Returning here leaves _keyboardShown and _tableShort set, so the next field does not shorten
  // the table a second time.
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

BankFormConfig BankToSec::configuration() {
  BankFormConfig c;
  using E = BankRowEntry;
  using G = BankRowGroup;
  // The order is both the row order and the order of the pairs sent. The captions repeat between
  // the two groups, so tags and control ids must differ: lookups return the first match.
  c.kinds = {
      {"银行密码", 13, E::Secure, 96, G::Transfer}, {"资金密码", 14, E::Secure, 97, G::Transfer},
      {"转账金额", 15, E::Plain, 98, G::Transfer},  {"zhuanzhangBtn", 0, E::Button, 0, G::Transfer},
      {"银行密码", 16, E::Secure, 103, G::Query},   {"资金密码", 17, E::Secure, 120, G::Query},
      {"银行资金", 18, E::Shown, 104, G::Query},    {"chaxunBtn", 0, E::Button, 0, G::Query},
  };
  // The same id loads the form and carries the submits; reqCtrl tells transfer and query apart.
  c.formRequestId = 1826;
  c.listCtrlId = 116;
  c.transferReqCtrl = 6011;
  c.queryReqCtrl = 6015;
  c.confirmTextId = 3014;
  c.fieldScrollY = 55;
  c.buttonReuseId = kCellBtcButton;
  c.emptyBeforeLoad = true;
  c.blankPasswordAsUnset = true;
  c.nullShownIsUnset = true;
  return c;
}

BankToSec::BankToSec(QWidget* parent) : BankTransferForm(configuration(), parent) {}

BankToSec::BankToSec(VZNibDecoding decoding, QWidget* parent)
    : BankTransferForm(configuration(), decoding, parent) {}

BankFormConfig SecToBank::configuration() {
  BankFormConfig c;
  using E = BankRowEntry;
  using G = BankRowGroup;
  // The server's amount is a Transfer kind here, so transForm finds it for the needsShownAmount
  // test. There is no Query kind, and queryReqCtrl stays 0.
  c.kinds = {
      {"银行密码", 21, E::Secure, 99, G::Transfer},       {"资金密码", 23, E::Secure, 100, G::Transfer},
      {"可转账金额", 24, E::Shown, 102, G::Transfer, 25}, {"转账金额", 22, E::Plain, 101, G::Transfer},
      {"zhuanzhangBtn", 0, E::Button, 0, G::Transfer},
  };
  c.formRequestId = 1828;
  c.listCtrlId = 118;
  c.transferReqCtrl = 6012;
  c.confirmTextId = 3015;
  c.fieldScrollY = 75;
  c.buttonReuseId = kCellCtbButton;
  c.buttonSection = true;
  c.needsShownAmount = true;
  // If a text answer emptied the server's amount, needsShownAmount would turn down the next submit
  // until the form was loaded again.
  c.cleanEmptiesShown = false;
  c.readOnlyFieldTag = 25;
  return c;
}

SecToBank::SecToBank(QWidget* parent) : BankTransferForm(configuration(), parent) {}

SecToBank::SecToBank(VZNibDecoding decoding, QWidget* parent)
    : BankTransferForm(configuration(), decoding, parent) {}
