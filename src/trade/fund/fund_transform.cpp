/*
 * Moves units of a held fund into another fund. The chosen or typed out fund's code fetches its
 * possible targets; the chosen target, the amount and the delay flag then go to the base form as
 * control pairs. Answers are kept in m_lists, held funds at 0 and targets at 1, and m_RequestType,
 * set before a request goes out, tells fileTable which list to fill. The left and right indices
 * are rows in those lists, -1 meaning no choice. Pickers and typed codes set the same indices, and
 * redrawing the cells copies the chosen row into the fields and labels.
 */
#include "trade/fund/fund_transform.h"

#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "kit/bridges.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/table_view_cell.h"
#include "trade/kit/trade_request.h"

namespace {

VZRequestText HeldFundsRequest(int instanceId) {
  return VZRequestText(instanceId, kRequestIdFundList);
}

// The targets of the held fund of that code.
VZRequestText TargetsRequest(int instanceId, int requestId, int codeCtrl, const QString& code) {
  return std::move(
      VZRequestText(instanceId, requestId).reqctrl(kTradeReqCtrlFundLookup).controls({{codeCtrl, code}}));
}
// Row 0 the held funds, row 1 the targets: names, codes, shares or charge, net value.
constexpr int kKeyIds[2][4] = {
    {kTradeFieldFundName, kTradeFieldFundCode, kTradeFieldFundUsableUnits, kTradeFieldFundNav},
    {kTradeFieldFundName, kTradeFieldFundCode, kTradeFieldFundCharge, kTradeFieldFundListNav}};
constexpr char kFundName[] = "基金名称";
constexpr char kTransformChargeCaption[] = "转入基金收费方式";
// Spaces between the charge caption and its value in the bottom table's row.
constexpr int kTransformChargeGap = 9;
constexpr int kTransformPickerIndent = 15;
const QColor kOutColour(0, 104, 7);
const QColor kInColour(Qt::red);

// Shortens a name for its table cell alone; submitPairs reads the full name from the list.
QString Cut(const QString& name) {
  return name.size() > kFundTransformNameChars ? name.left(kFundTransformNameChars) : name;
}

// present tells a column the answer lacks from one that is there with no rows. A table without a
// body counts as lacking every column.
QStringList Column(CVZStuffTableStruct& table, int dataId, bool& present) {
  QStringList texts;
  auto* body = table.GetBodyText();
  const CVZArrayPtr<CVZString16>* column = body ? body->FindObj(dataId) : nullptr;
  present = column != nullptr;
  if (!column) return texts;
  // A null cell keeps its row, so the four columns stay row for row.
  for (int i = 0; i < column->GetSize(); ++i) {
    const CVZString16* cell = column->GetAt(i);
    texts.append(cell ? CopyVZStringToNsString(cell) : QString(QLatin1String("")));
  }
  return texts;
}

}  // namespace

// Values are matched by position, so their order must not change. TargetsRequest sits here as the
// lookup, which is how the base form comes to ask for targets when it is given a fund code.
const FundFormMember kFundTransformMember{"FundTransform",
                                          kRequestIdFundTransform,
                                          kRequestIdFundTransformConfirm,
                                          0,
                                          "转换",
                                          "基金转换确认",
                                          "请输入转换份额",
                                          "transOutTF",
                                          "transMoneyTF",
                                          kTradeCtrlFundTransformUnits,
                                          "btn_buy_normal.png",
                                          "btn_buy_on.png",
                                          QRectF(10, 305, 300, 37),
                                          {},
                                          0,
                                          nullptr,
                                          TargetsRequest,
                                          kTradeReqCtrlFundSubmit,
                                          true,
                                          true,
                                          false,
                                          true};

FundTransform::FundTransform(QWidget* parent) : FundOrderForm(kFundTransformMember, parent) {}

FundTransform::FundTransform(VZNibDecoding decoding, QWidget* parent)
    : FundOrderForm(kFundTransformMember, decoding, parent) {}

FundTransform::~FundTransform() {
  // The field, tables and pickers may outlive this destructor, as Qt deletes child widgets later,
  // so none of them may keep a pointer to this object as delegate or data source.
  if (transInTF) transInTF->setDelegate(nullptr);
  for (VZTableView* table : m_tables) {
    if (!table) continue;
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
  }
  for (ChoicePicker* picker : m_pickers)
    if (picker) picker->setDelegate(nullptr);
}

void FundTransform::awakeFromNib(const VZNib& nib) {
  FundOrderForm::awakeFromNib(nib);
  // This order fixes the meaning of m_tables: 0 the out fund, 1 the target, 2 the charge.
  // m_pickers uses the same numbers, and didSelectRowAtIndexPath relies on that pairing.
  const char* tables[] = {"leftTable", "rightTable", "bottomTable"};
  for (int i = 0; i < 3; ++i) m_tables[size_t(i)] = nib.Find<VZTableView>(QString::fromLatin1(tables[i]));
  transInTF = nib.Find<VZTextField>(QStringLiteral("transInTF"));
  transOutNetValue = nib.Find<QLabel>(QStringLiteral("transOutNetValue"));
  transInNetValue = nib.Find<QLabel>(QStringLiteral("transInNetValue"));
  transableMoney = nib.Find<QLabel>(QStringLiteral("transableMoney"));
  largeTransOpt = nib.Find<QLabel>(QStringLiteral("largeTransOpt"));
  delayBtn = nib.Find<VZButton>(QStringLiteral("delayBtn"));
}

void FundTransform::onFinishInflate() {
  FundOrderForm::onFinishInflate();
  for (VZTableView* table : m_tables) {
    if (!table) continue;
    table->setDataSource(this);
    table->setDelegate(this);
  }
  if (transInTF) {
    transInTF->setDelegate(this);
    transInTF->setKeyboardType(VZKeyboardTypeNumberPad);
    transInTF->setShowsSoftKeyboard(true);
    // The handler is shared with the out code field and tells the two apart by the sender, so the
    // field is passed along.
    connect(transInTF, &QLineEdit::textChanged, this, [this] { fundCodeTextFiledValueChanged(transInTF); });
  }
  for (auto& picker : m_pickers) {
    if (picker) continue;
    picker = new ChoicePicker(this);
    picker->setGeometry(0, 0, 0, 0);
    picker->setNumOfComps(1);
    picker->onFinishInflate();
    picker->setDelegate(this);
    picker->setHidden(true);
    picker->hide();
  }
  if (delayBtn) {
    delayBtn->show();
    connect(delayBtn, &VZButton::clicked, this, &FundTransform::onClickRedeemDelay, Qt::UniqueConnection);
  }
  // Sets the flag and the button image together, so the button starts out matching the value that
  // would be submitted.
  setDelaySelected(false);
  leftTablePickerIndex = rightTablePickerIndex = -1;
  m_RequestType = 0;
}

void FundTransform::didAppear() {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(backItem());
  setTitleFromConfig();
  requestData(true);
  _yesno = false;
}

// Requests.

void FundTransform::requestData(bool queued) {
  setParentViewWaitViewActivity(true);
  // Set before sending, so that the answer is filed as held funds.
  m_RequestType = 0;
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), queued,
                  HeldFundsRequest(getInstanceId()));
}

void FundTransform::requestDataWithCode(const QString& code) {
  // The base form builds and sends the request, but the type has to be 1 by then: fileTable goes
  // by this value, not by anything in the answer, to file the table as targets.
  m_RequestType = 1;
  FundOrderForm::requestDataWithCode(code);
}

// The lists.

int FundTransform::getKeyIDAtIndex(int list, int column) {
  // Outside the two lists and four columns the result is -1, so the table of ids is never read out
  // of bounds.
  if (list < 0 || list > 1 || column < 0 || column > 3) return -1;
  return kKeyIds[list][column];
}

QString FundTransform::at(int list, int column, int row) const {
  // Gives the trimmed cell, or a null string when the row is missing, so an index of -1 needs no
  // check by the caller. The list and column must be valid, since only the row is tested.
  return holds(list, column, row) ? m_lists[size_t(list)][size_t(column)].at(row).trimmed() : QString();
}

bool FundTransform::holds(int list, int column, int row) const {
  // Tests one column by itself: a column the answer lacked is empty while the others have rows, so
  // a row found in the names may be missing from the net values.
  return row >= 0 && row < m_lists[size_t(list)][size_t(column)].size();
}

void FundTransform::setData(CVZStuffBaseStruct* answer) {
  // Tables are filed here; everything else, a null answer included, goes to the base form.
  if (answer && answer->IsTableData()) {
    fileTable(*static_cast<CVZStuffTableStruct*>(answer));
    return;
  }
  FundOrderForm::setData(answer);
}

void FundTransform::fileTable(CVZStuffTableStruct& table) {
  // Any type other than 1 is filed as held funds.
  const int list = m_RequestType == 1 ? 1 : 0;
  Columns& columns = m_lists[size_t(list)];
  for (int c = 0; c < 4; ++c) {
    bool present = false;
    QStringList texts = Column(table, getKeyIDAtIndex(list, c), present);
    // A missing column empties the stored one; otherwise rows of the previous answer would stand
    // beside the new ones.
    columns[size_t(c)] = present ? texts : QStringList();
  }
  // The picker shows row 0 after this, yet the index is set to -1: the old row number means
  // nothing in the new list, and a fund counts as chosen only once the user picks or types it.
  setPickerData(m_pickers[size_t(list)], columns[0]);
  (list == 0 ? leftTablePickerIndex : rightTablePickerIndex) = -1;
  const QString typed = codeField() ? codeField()->text() : QString();
  // Covers a code that was typed before its table came. If it stands at row 2, the net value of
  // row 2 is shown, but only while the label is still empty, so a value already there is not
  // replaced.
  const int row = columns[1].indexOf(typed);
  if (row >= 0 && transOutNetValue && transOutNetValue->text().isEmpty())
    transOutNetValue->setText(at(list, 3, row));
}

void FundTransform::setPickerData(ChoicePicker* picker, const QStringList& names) {
  if (!picker) return;
  picker->clearData();
  const QString text = VZFundNamePickerText(names);
  // text owns the UTF-16 buffer and must live until content has been built from it; the length is
  // in UTF-16 units.
  CVZString16 content(reinterpret_cast<const unsigned short*>(text.utf16()), int(text.size()));
  picker->setData(0, &content, -1);
  picker->setSelRowIdx(0, 0);
}

void FundTransform::resetPicker(ChoicePicker* picker) {
  if (!picker) return;
  picker->clearData();
  picker->setSelRowIdx(0, 0);
}

void FundTransform::dropTargets() {
  // Picker, lists and index are all emptied before the reload, so the right table finds no target
  // and blanks its code field and net value as well.
  resetPicker(m_pickers[1]);
  for (QStringList& c : m_lists[1]) c.clear();
  rightTablePickerIndex = -1;
  if (m_tables[1]) m_tables[1]->reloadData();
}

void FundTransform::reloadTables() {
  for (VZTableView* table : m_tables)
    if (table) table->reloadData();
}

void FundTransform::resignAll() {
  for (VZTextField* field : {codeField(), transInTF.data(), amountField()})
    if (field) field->resignFirstResponder();
}

// Choosing.

void FundTransform::setPickerSelected(const QString&, ChoicePicker* picker) {
  // A null first row means the picker is empty, so there is nothing to choose and the report is
  // ignored.
  if (!picker || picker->getValueOfSelRowInx(0, 0).isNull()) return;
  const int row = picker->getSelRowIdx(0);
  if (picker == m_pickers[0]) {
    // The row is checked against the codes rather than the names, because the code is what the
    // lookup needs.
    if (row >= 0 && row < m_lists[0][1].size()) {
      leftTablePickerIndex = row;
      // The old targets go before the new request, so no target of the previous fund can be
      // submitted while the answer is awaited.
      dropTargets();
      requestDataWithCode(at(0, 1, row));
      setDelaySelected(false);
    }
  } else if (picker == m_pickers[1]) {
    rightTablePickerIndex = row;
    // A changed fund on either side switches the delay option off again, so it has to be chosen
    // anew for the new pair.
    setDelaySelected(false);
  }
  reloadTables();
}

void FundTransform::fundCodeTextFiledValueChanged(QObject* sender) {
  auto* field = qobject_cast<VZTextField*>(sender);
  // Runs on every change of the text but acts only when the code reaches its full length; shorter
  // input is left alone.
  if (!field || field->text().size() != kFundCodeChars) return;
  const QString code = field->text();
  field->resignFirstResponder();
  if (field == codeField()) {
    // While no held funds are known the code cannot be checked, so it is looked up as typed.
    // leftTablePickerIndex is not set in that case, and submitPairs still asks for an out fund.
    if (!m_lists[0][1].isEmpty()) {
      const int row = m_lists[0][1].indexOf(code);
      if (row < 0) {
        showTip("持仓中没有该基金代码");
        return;
      }
      // Picker and index are set together, so a typed code leaves the same state as a choice in
      // the picker.
      if (m_pickers[0]) m_pickers[0]->setSelRowIdx(0, row);
      leftTablePickerIndex = row;
      if (m_tables[0]) m_tables[0]->reloadData();
    }
    // The old targets go with the old fund, as after a choice in the picker.
    dropTargets();
    requestDataWithCode(code);
  } else if (field == transInTF) {
    // Targets exist only after an out fund has been looked up, so an empty list is answered with a
    // request to choose that fund first.
    if (m_lists[1][1].isEmpty()) {
      showTip("请先选择转出基金");
      return;
    }
    const int row = m_lists[1][1].indexOf(code);
    if (row < 0) {
      showTip("基金代码不存在");
      return;
    }
    if (m_pickers[1]) m_pickers[1]->setSelRowIdx(0, row);
    rightTablePickerIndex = row;
    if (m_tables[1]) m_tables[1]->reloadData();
  }
}

void FundTransform::onClickRedeemDelay() {
  setDelaySelected(!m_bDelay);
}

void FundTransform::setDelaySelected(bool selected) {
  // The flag is stored before the button is checked, so submitPairs sends the right value even if
  // the nib has no such button.
  m_bDelay = selected;
  if (!delayBtn) return;
  delayBtn->setBackgroundImage(UIImagePlus::imageNamed(selected ? QStringLiteral("wt_selected_btn.png")
                                                                : QStringLiteral("wt_unselected_btn.png")),
                               VZControlState::Normal);
  delayBtn->update();
}

// Submit.

std::optional<std::vector<std::pair<int, QString>>> FundTransform::submitPairs() {
  // The checks run in the order the form is filled in: out fund, target, codes, amount. The first
  // one that fails ends the submission, so the user deals with one problem at a time.
  if (leftTablePickerIndex < 0) {
    showTip("请选择转出基金");
    return std::nullopt;
  }
  const QString outName = at(0, 0, leftTablePickerIndex), outCode = at(0, 1, leftTablePickerIndex);
  const QString shares = VZSettledText(amountField());
  if (rightTablePickerIndex < 0) {
    showTip("请选择转入基金");
    return std::nullopt;
  }
  const QString inName = at(1, 0, rightTablePickerIndex), inCode = at(1, 1, rightTablePickerIndex);
  // An index can be set while the code column lacks that row; at() then gives an empty code, and
  // this check has to deal with it.
  if (!checkProductCodeValid(outCode) || !checkProductCodeValid(inCode) || !checkBuyAmountValid(shares))
    return std::nullopt;
  return std::vector<std::pair<int, QString>>{
      {kTradeCtrlFundOutCode, outCode},       {kTradeCtrlFundOutName, outName},
      {kTradeCtrlFundInCode, inCode},         {kTradeCtrlFundInName, inName},
      {kTradeCtrlFundTransformUnits, shares}, {kTradeCtrlFundDeferred, m_bDelay ? "1" : "0"}};
}

// Table.

QString FundTransform::chargeRowText(const QString& charge) {
  // Takes the second field: "a|b|c" and "a|b" both show "b", and "a" shows "a".
  const QStringList fields = charge.split(QLatin1Char('|'));
  // A text without "|" shows itself.
  const QString shown = fields.size() > 1 ? fields.at(1).trimmed() : charge.trimmed();
  return QString::fromUtf8(kTransformChargeCaption) + QString(kTransformChargeGap, QLatin1Char(' ')) + shown;
}

QString FundTransform::chargePickerLine(const QString& charge) {
  // Unlike chargeRowText this needs three fields before it takes the second: "a|b|c" gives "b",
  // but "a|b" is listed whole.
  const QStringList fields = charge.split(QLatin1Char('|'));
  return QString(kTransformPickerIndent, QLatin1Char(' ')) +
         (fields.size() < 3 ? charge.trimmed() : fields.at(1).trimmed()) + QLatin1Char('\n');
}

VZTableViewCell* FundTransform::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  if (!table) return nullptr;
  if (table == m_tables[0]) return outCell(table, indexPath.section);
  if (table == m_tables[1]) return inCell(table, indexPath.section);
  // Any table that is not the left or right one is drawn as the bottom table.
  return bottomCell(table, indexPath.section);
}

VZTableViewCell* FundTransform::outCell(VZTableView* table, int section) {
  VZTableViewCell* cell = reusedCell(table, kFundTransformCellId);
  cell->textLabel()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (section == 0) {
    cell->setAccessoryType(VZTableViewCellAccessory::DisclosureIndicator);
    QPalette palette = cell->textLabel()->palette();
    palette.setColor(QPalette::WindowText, kOutColour);
    cell->textLabel()->setPalette(palette);
    const bool named = holds(0, 0, leftTablePickerIndex);
    // The generic caption stands in until a held fund is chosen.
    cell->textLabel()->setText(named ? Cut(at(0, 0, leftTablePickerIndex)) : QString::fromUtf8(kFundName));
  }
  // This runs for every section, not just the first. With no fund chosen the code field is left as
  // it is, so a reload does not wipe a code still being typed.
  if (holds(0, 1, leftTablePickerIndex)) {
    if (VZTextField* code = codeField()) {
      // Blocks textChanged while the code is written; otherwise a full code set here would look
      // like typing and could start another lookup and another redraw.
      const QSignalBlocker quiet(code);
      code->setText(at(0, 1, leftTablePickerIndex));
    }
    if (transableMoney) transableMoney->setText(at(0, 2, leftTablePickerIndex));
    // If the answer had no net value column, the label keeps the text it has.
    if (transOutNetValue && !m_lists[0][3].isEmpty())
      transOutNetValue->setText(at(0, 3, leftTablePickerIndex));
  }
  return cell;
}

VZTableViewCell* FundTransform::inCell(VZTableView* table, int section) {
  VZTableViewCell* cell = reusedCell(table, kFundTransformCellId);
  cell->textLabel()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (section != 0) return cell;
  cell->setAccessoryType(VZTableViewCellAccessory::DisclosureIndicator);
  QPalette palette = cell->textLabel()->palette();
  palette.setColor(QPalette::WindowText, kInColour);
  cell->textLabel()->setPalette(palette);
  // One test governs the name, the code and the net value, so all three are filled or emptied
  // together. Unlike outCell, this clears the code field when no target is chosen.
  const bool named = holds(1, 0, rightTablePickerIndex);
  cell->textLabel()->setText(named ? Cut(at(1, 0, rightTablePickerIndex)) : QString::fromUtf8(kFundName));
  if (transInTF) {
    // Without the blocker, writing a full code would call fundCodeTextFiledValueChanged, which
    // reloads this table again.
    const QSignalBlocker quiet(transInTF);
    transInTF->setText(named ? at(1, 1, rightTablePickerIndex) : QString());
  }
  if (transInNetValue) transInNetValue->setText(named ? at(1, 3, rightTablePickerIndex) : QString());
  return cell;
}

VZTableViewCell* FundTransform::bottomCell(VZTableView* table, int section) {
  VZTableViewCell* cell = reusedCell(table, kFundTransformCellId);
  if (section == 0) {
    cell->textLabel()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
  }
  cell->setAccessoryType(VZTableViewCellAccessory::DisclosureIndicator);
  // The charge belongs to the chosen target, so its picker is rebuilt with that single line
  // whenever this cell is drawn. Until a target is chosen only the caption shows.
  if (holds(1, 2, rightTablePickerIndex)) {
    const QString charge = m_lists[1][2].at(rightTablePickerIndex);
    if (ChoicePicker* picker = m_pickers[2]) {
      picker->clearData();
      const QString line = chargePickerLine(charge);
      CVZString16 content(reinterpret_cast<const unsigned short*>(line.utf16()), int(line.size()));
      picker->setData(0, &content, -1);
      picker->setSelRowIdx(0, 0);
    }
    cell->textLabel()->setText(chargeRowText(charge));
  } else {
    cell->textLabel()->setText(QString::fromUtf8(kTransformChargeCaption));
  }
  return cell;
}

void FundTransform::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  // The fields give up the focus first, so the keyboard is not left open over the picker.
  resignAll();
  ChoicePicker* picker = nullptr;
  if (table == m_tables[0] && indexPath.section == 0) picker = m_pickers[0];
  if (table == m_tables[1] && indexPath.section == 0) picker = m_pickers[1];
  // In the bottom table the charge is in section 1, while the two fund tables open their pickers
  // from section 0. A tap elsewhere opens nothing.
  if (table == m_tables[2] && indexPath.section == 1) picker = m_pickers[2];
  if (picker) picker->setHidden(false);
}

bool FundTransform::shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                                  const QString& replacement) {
  // Positions count from 0, so typing at the end stops once kFundCodeChars characters are there,
  // while edits inside the code still pass. Other fields follow the base form's rule.
  if (field && field == transInTF) return range.location < kFundCodeChars;
  return FundOrderForm::shouldChangeCharactersInRange(field, range, replacement);
}

// Clearing.

void FundTransform::clearData() {
  for (QLabel* label :
       {transOutNetValue.data(), transInNetValue.data(), transableMoney.data(), largeTransOpt.data()})
    if (label) label->clear();
}

void FundTransform::clearState() {
  resignAll();
  for (VZTextField* field : {codeField(), transInTF.data(), amountField()}) {
    if (!field) continue;
    // Emptying the fields in code must not be taken for the user's typing.
    const QSignalBlocker quiet(field);
    field->clear();
  }
  clearData();
  for (Columns& list : m_lists)
    for (QStringList& c : list) c.clear();
  for (ChoicePicker* picker : m_pickers) resetPicker(picker);
  // The lists are empty and the indices are -1 before the tables reload, so the cells come back
  // with their captions and no old fund.
  leftTablePickerIndex = rightTablePickerIndex = -1;
  reloadTables();
}
