/*
 * Shows a user's stock price warnings under two tabs, running and past, and lets one row at a time
 * be opened to change or delete its warning. Requests leave through VZWarningSend; answers arrive
 * in setData, pass through m_parser and are handled by request type. A list answer fills
 * _dataArray and then _tableDataAry, which the table draws from, while a successful change or
 * delete asks for the current tab's list again. The cell hands its button taps to the page as its
 * delegate. m_selected marks the open row and drives row height, the cell's panel, scrolling and
 * the delete confirmation. Keyboard observers and the two extra keys must come down when the page
 * leaves.
 */
#include "pages/home/warning/review_stock_price_warning.h"

#include <QLabel>
#include <QTimer>

#include "app/ui_public_proxy.h"
#include "config/config_manager.h"
#include "config/page_ids.h"
#include "kit/vz_trace.h"
#include "pages/home/warning/warning_keys.h"
#include "pages/quote/quote_head.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/screen.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/view.h"
#include "ui/frame_work.h"
#include "ui/look.h"

namespace {

constexpr const char* kActiveTitle = "预警中";
constexpr const char* kHistoryTitle = "历史预警";
constexpr const char* kDeleteOk = "删除成功";
constexpr const char* kDeleteFail = "删除失败";
constexpr const char* kChangeOk = "修改成功";
constexpr const char* kChangeFail = "修改失败";
constexpr const char* kWrongInput = "您输入有误，请重新输入";
constexpr const char* kRangeTip = "数值区间\n 0 - 99999.99";
constexpr int kRangeTipHeight = 70;
// A text of this length is already refused: "99999.99" has 8 characters and passes, "100000.00"
// has 9 and does not.
constexpr int kMaxValueChars = 9;
constexpr int kDeleteAlertTag = 1;
constexpr double kTallScreenExtra = 88;

const QColor kLightGrey(kVZFaintText);
const QColor kTabOnTitle(190, 20, 12);
const QColor kTabOffTitle(80, 84, 92);

void SetLabelColour(QLabel* label, const QColor& colour) {
  if (label) VZSetLabelColour(label, colour);
}

}  // namespace

// Records are read by position through the kWarningSlot constants, so this order and those
// constants have to change together.
QStringList VZWarningListSlotNames() {
  return {"id",   "stockinfo", "describe", "datatime", "state",
          "type", "success",   "content",  "history",  "value"};
}

// The root names are the same strings that parserDidEndDocument compares the request type with; a
// name changed in one place only would leave its answers unhandled.
WarningRecordParser VZWarningListParser() {
  const QStringList roots = {"selectalarm", "deletealarm", "setalarmvalue"};
  return WarningRecordParser(VZWarningListSlotNames(), roots, QStringList(roots) << QStringLiteral("item"));
}

// Decides between the grey look with an empty value field and the black look with an editable
// value. A state outside 2 to 4, such as 1 or an unknown number, counts as still running.
bool VZWarningStateEnded(int state) {
  return state == 2 || state == 3 || state == 4;
}

// A count below 1 leaves the bare title: 3 gives "预警中(3)", 0 gives "预警中". Passing 0 is therefore
// how the page blanks a number while a list is being fetched.
QString VZWarningTabTitle(bool history, int count) {
  const QString plain = QString::fromUtf8(history ? kHistoryTitle : kActiveTitle);
  return count >= 1 ? plain + QStringLiteral("(%1)").arg(count) : plain;
}

// ---- ReviewWarningCell

ReviewWarningCell::ReviewWarningCell(QWidget* parent) : VZTableViewCell(parent) {
  // Has to be the id that cellForRowAtIndexPath dequeues with, or cells would not be found for
  // reuse.
  setReuseIdentifier(QString::fromLatin1(kVZWarningCellId));
}

// Returns null after the assertion when the nib gives no cell, so the caller needs a fallback of
// its own.
ReviewWarningCell* ReviewWarningCell::loadFromNib() {
  auto* cell = QXUIFrameWork::takeFirstOfNib<ReviewWarningCell>(QString::fromLatin1(kVZWarningCellNib));
  if (!cell) VZ_ASSERT_FAIL();
  return cell;
}

// Any outlet may stay null if the nib lacks it, or if the cell was made without a nib, which is
// why the other methods test each one before use.
void ReviewWarningCell::awakeFromNib(const VZNib& nib) {
  stockNameLabel = nib.Find<QLabel>(QStringLiteral("stockNameLabel"));
  warningStyleLabel = nib.Find<QLabel>(QStringLiteral("warningStyleLabel"));
  warningTimeLabel = nib.Find<QLabel>(QStringLiteral("warningTimeLabel"));
  remindWayLabel = nib.Find<QLabel>(QStringLiteral("remindWayLabel"));
  cellView = nib.Find<VZView>(QStringLiteral("cellView"));
  modifyField = nib.Find<VZTextField>(QStringLiteral("modifyField"));
  finishedButton = nib.Find<VZButton>(QStringLiteral("finishedButton"));
  cancelButton = nib.Find<VZButton>(QStringLiteral("cancelButton"));
  deleteButton = nib.Find<VZButton>(QStringLiteral("deleteButton"));
  if (modifyField) {
    modifyField->setKeyboardType(VZKeyboardTypeNumberPad);
    modifyField->setShowsSoftKeyboard(true);
  }
}

// Every slot is set, an absent one shown empty: the cell may have shown another warning before.
void ReviewWarningCell::updateCellWithArray(const QStringList& record, const VZIndexPath& path) {
  // isOpened and cellStyle are read further down, so the caller has to set both before this call;
  // set afterwards, they would show only at the next update.
  index = path;
  auto slot = [&](int at) { return at < record.size() ? record.at(at) : QString(); };
  warningId = VZWarningIntValue(slot(kWarningSlotId));
  if (stockNameLabel) stockNameLabel->setText(slot(kWarningSlotStockInfo));
  if (warningStyleLabel) warningStyleLabel->setText(slot(kWarningSlotDescribe));
  warningState = VZWarningIntValue(slot(kWarningSlotState));
  const QString time = slot(kWarningSlotDataTime);
  // A record too short to hold a state counts as running, but its time label is left empty. With a
  // state of 3 and the time "10:00" the label reads "10:00预警", the text is grey and the value
  // field is empty; with state 1 it reads "10:00有效" in black with the value filled in.
  const bool ended = record.size() > kWarningSlotState && VZWarningStateEnded(warningState);
  colorStyle = ended ? 0 : 1;
  valueStr = ended ? QString() : slot(kWarningSlotValue);
  if (modifyField) {
    // Filling the field from a record is not user input, so its signals are held back while the
    // text is set.
    const QSignalBlocker quiet(modifyField);
    modifyField->setText(valueStr);
  }
  if (warningTimeLabel)
    warningTimeLabel->setText(record.size() > kWarningSlotState
                                  ? time + (ended ? QStringLiteral("预警") : QStringLiteral("有效"))
                                  : QString());
  // Reads colorStyle, so it has to come after the assignment above.
  setCellTextColor();
  warningType = VZWarningIntValue(slot(kWarningSlotType));
  if (remindWayLabel)
    remindWayLabel->setText(warningType == 1   ? QStringLiteral("使用短信预警提醒")
                            : warningType == 2 ? QStringLiteral("使用程序预警提醒")
                                               : QString());
  // The panel starts where the closed row ends, so it comes into view only when
  // heightForRowAtIndexPath gives the row its opened height.
  if (cellView) {
    cellView->setFrame(QRectF(0, kVZWarningRowHeight, 320, kVZWarningRowHeight));
    VZSetHidden(cellView, !isOpened);
  }
  setCellStyle();
}

// Style 1 is the running tab, anything else the history tab, where a warning can be deleted but
// not changed. With the field and finish button hidden, the other two are centred on a width of
// 320: delete spans 62 to 129 and cancel 191 to 258, leaving 62 on either side. In style 1 they
// sit at the right, cancel ending at 246 and delete starting at 249.
void ReviewWarningCell::setCellStyle() {
  const bool active = cellStyle == 1;
  if (modifyField) VZSetHidden(modifyField, !active);
  if (finishedButton) VZSetHidden(finishedButton, !active);
  if (deleteButton) deleteButton->setFrame(QRectF(active ? 249 : 62, 13, 67, 34));
  if (cancelButton) cancelButton->setFrame(QRectF(active ? 179 : 191, 13, 67, 34));
}

void ReviewWarningCell::setCellTextColor() {
  for (VZButton* button : {finishedButton, cancelButton, deleteButton}) {
    VZWarningSetFaces(button, "modify_button.png", "modify_button.png", 7);
    if (button) button->setTitleColor(kVZWarningButtonTitle, VZControlState::Normal);
  }
  const QColor colour = colorStyle == 0 ? kLightGrey : QColor(Qt::black);
  SetLabelColour(stockNameLabel, colour);
  SetLabelColour(warningStyleLabel, colour);
}

// Checks only the length. A short but large number such as "100000" gets through with 6
// characters, so the delegate still compares the value itself with the maximum.
void ReviewWarningCell::modifWarningAction() {
  if (modifyField && modifyField->text().size() >= kMaxValueChars) {
    QX_UI_Public_Proxy::ShowTipAutoCloseNsAtHeight(QString::fromUtf8(kRangeTip), kRangeTipHeight);
    return;
  }
  if (m_delegate) m_delegate->reviewWarningCellModify(this, warningId, index);
}

void ReviewWarningCell::cancelAction() {
  if (m_delegate) m_delegate->reviewWarningCellCancel(this, index);
}

void ReviewWarningCell::deleteWarningAction() {
  if (m_delegate) m_delegate->reviewWarningCellDelete(this, warningId, index);
}

// ---- ReviewStockPriceWarning

ReviewStockPriceWarning::ReviewStockPriceWarning(QWidget* parent)
    : CompView(parent), m_parser(VZWarningListParser()) {}

ReviewStockPriceWarning::ReviewStockPriceWarning(VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent), m_parser(VZWarningListParser()) {}

// The keyboard callbacks capture this page, the extra keys sit on the shared keyboard, and the
// table holds pointers back to the page, so each tie is cut before the page is gone.
ReviewStockPriceWarning::~ReviewStockPriceWarning() {
  observeKeyboard(false);
  takeOffKeys();
  if (_table) {
    _table->setDataSource(nullptr);
    _table->setDelegate(nullptr);
  }
}

void ReviewStockPriceWarning::awakeFromNib(const VZNib& nib) {
  _table = nib.Find<VZTableView>(QStringLiteral("table"));
  _addButton = nib.Find<VZButton>(QStringLiteral("addButton"));
  _warningButton = nib.Find<VZButton>(QStringLiteral("warningButton"));
  _historyButton = nib.Find<VZButton>(QStringLiteral("historyButton"));
  _hintLabel = nib.Find<QLabel>(QStringLiteral("hintLabel"));
  if (_table) {
    _table->setDataSource(this);
    _table->setDelegate(this);
  }
}

void ReviewStockPriceWarning::onFinishInflate() {
  selectTab(false);
  VZWarningSetFaces(_addButton, "addWarning_normal.png", "addWarning_selected.png", 4);
  m_parser.clearRequestType();
  m_parser.setWarningState(kVZWarningStateActive);
  // On a tall screen the table takes up the extra room: a height of 300 becomes 388.
  if (VZMainScreen::bounds().height() >= kVZTallScreenHeight && _table) {
    QRectF f = _table->frame();
    f.setHeight(f.height() + kTallScreenExtra);
    _table->setFrame(f);
  }
}

// Changes only the flag and the look of the buttons; the caller has to request the list that
// belongs to the tab. The flag also decides which list answers handleSelect accepts.
void ReviewStockPriceWarning::selectTab(bool history) {
  m_bHistory = history;
  const QColor &on = kTabOnTitle, &off = kTabOffTitle;
  if (_warningButton) _warningButton->setTitleColor(history ? off : on, VZControlState::Normal);
  if (_historyButton) _historyButton->setTitleColor(history ? on : off, VZControlState::Normal);
  VZWarningSetFaces(_warningButton, history ? "reviewtab_normal.png" : "reviewtab_selected.png",
                    "reviewtab_selected.png", 16);
  VZWarningSetFaces(_historyButton, history ? "reviewtab_selected.png" : "reviewtab_normal.png",
                    "reviewtab_selected.png", 16);
}

// Table and hint stand in for each other, so exactly one of them is visible.
void ReviewStockPriceWarning::showTable(bool shown) {
  if (_table) VZSetHidden(_table, !shown);
  if (_hintLabel) VZSetHidden(_hintLabel, shown);
}

void ReviewStockPriceWarning::willAppear() {
  // take() removes the entry, so the state passed in applies to this one appearance and later ones
  // keep the tab the user chose.
  if (_pageData && _pageData->contains(QString::fromLatin1(kVZWarningStateKey))) {
    const int state = _pageData->take(QString::fromLatin1(kVZWarningStateKey)).toInt();
    if (state == 1) selectTab(false);
  }
  refreshTitleOfButton(0, 0);
  const bool registered = VZWarningUserRegistered();
  showTable(registered);
  if (registered) initPreData();
  // willDisappear stops observing before it ends the editing, so keyboardWillHide may not have run
  // and the keyboard's inset could still be on the table.
  if (_table) _table->setContentInset(QMarginsF());
  if (m_activeField) m_activeField->resignFirstResponder();
  observeKeyboard(true);
  reloadData(nullptr);
  if (registered) reviewWarningWithState(m_bHistory ? kVZWarningStateHistory : kVZWarningStateActive);
  // The frame leaves the page request to its components.
  requestData(true);
}

void ReviewStockPriceWarning::requestData(bool) {
  const std::optional<VZWarningIdentity> who = VZWarningCurrentIdentity();
  if (!who) return;
  setParentViewWaitViewActivity(true);
  VZWarningSend(getPageId(), getInstanceId(), VZWarningSelectText(getInstanceId(), who->account));
}

// Empties the table before asking, so rows of the other tab don't stay under the new one. Without
// a registered user or an identity nothing is sent and the table stays empty.
void ReviewStockPriceWarning::reviewWarningWithState(int state) {
  _tableDataAry.clear();
  reloadData(nullptr);
  if (!VZGetIDConvertor() || !VZWarningUserRegistered()) return;
  const std::optional<VZWarningIdentity> who = VZWarningCurrentIdentity();
  if (!who) return;
  setParentViewWaitViewActivity(true);
  VZWarningSend(getPageId(), getInstanceId(), VZWarningSelectStateText(getInstanceId(), state, who->account));
  // Has to follow reloadData, which writes the stored counts into the titles. The numbers stay
  // away until handleSelect's reload puts them back.
  refreshTitleOfButton(0, 0);
}

// Only sends the request. The row goes when the "deletealarm" answer succeeds and handleChange
// fetches the list again.
void ReviewStockPriceWarning::cancleAlarm(int warningId) {
  const std::optional<VZWarningIdentity> who = VZWarningCurrentIdentity();
  if (!who) return;
  setParentViewWaitViewActivity(true);
  VZWarningSend(getPageId(), getInstanceId(), VZWarningDeleteText(getInstanceId(), warningId, *who));
}

// The open row is closed first because m_selected is just a position and would open an unrelated
// row of the next list.
void ReviewStockPriceWarning::reviewWarningAction() {
  closeRow();
  selectTab(false);
  reviewWarningWithState(kVZWarningStateActive);
}

void ReviewStockPriceWarning::reviewHistoryWarningAction() {
  closeRow();
  selectTab(true);
  reviewWarningWithState(kVZWarningStateHistory);
}

void ReviewStockPriceWarning::addWarningAction() {
  if (VZWarningUserRegistered()) {
    QX_UI_Public_Proxy::GogoPageWithIdAndParams(
        kPageStockSearch, {{QStringLiteral("KeyBoardType"), QStringLiteral("StockWarning")},
                           {QStringLiteral("SearchModel"), QStringLiteral("chicang")}});
    return;
  }
  // The answer comes back in clickedButtonAtIndex, which tells this alert from the delete question
  // by its tag.
  showAlert(QStringLiteral("请登录"), QStringLiteral("登录后可以添加预警"), QStringLiteral("取消"),
            QStringLiteral("确定"), kVZWarningLoginAlertTag);
}

// A null pointer keeps the current rows and only redraws them; a list is copied in and replaces
// them, even when it is empty.
void ReviewStockPriceWarning::reloadData(const QList<QStringList>* records) {
  if (records) _tableDataAry = *records;
  if (!_table) return;
  _table->reloadData();
  refreshTitleOfButton(_warningCount, _historyCount);
}

void ReviewStockPriceWarning::refreshTitleOfButton(int warningCount, int historyCount) {
  if (_warningButton)
    _warningButton->setTitle(VZWarningTabTitle(false, warningCount), VZControlState::Normal);
  if (_historyButton) _historyButton->setTitle(VZWarningTabTitle(true, historyCount), VZControlState::Normal);
}

// The reload is needed because row height and panel are worked out from m_selected only when the
// table asks for them.
void ReviewStockPriceWarning::closeRow() {
  m_selected = VZIndexPath();
  if (_table) _table->reloadData();
}

// An answer that yields no document or fails to parse changes nothing on the page.
void ReviewStockPriceWarning::setData(CVZStuffBaseStruct* answer) {
  const QByteArray document = VZWarningXmlBytes(answer);
  if (document.isNull()) return;
  if (!m_parser.parse(document)) return;
  parserDidEndDocument();
}

void ReviewStockPriceWarning::parserDidEndDocument() {
  const QString type = m_parser.requestType();
  if (type.isNull()) return;
  if (type == QLatin1String("deletealarm")) {
    handleChange(QString::fromUtf8(kDeleteOk), QString::fromUtf8(kDeleteFail));
  } else if (type == QLatin1String("setalarmvalue")) {
    handleChange(QString::fromUtf8(kChangeOk), QString::fromUtf8(kChangeFail));
  } else if (type == QLatin1String("selectalarm")) {
    handleSelect();
  }
  // Cleared once handled, so this type is not left behind for the next answer.
  m_parser.clearRequestType();
}

// Any success value other than 0 counts as done, and the visible tab is then fetched anew rather
// than the row edited in place. An answer without a success slot gives no tip. The parser's
// records are emptied in each case, so they can't mix with the next answer's.
void ReviewStockPriceWarning::handleChange(const QString& okTip, const QString& failTip) {
  QList<QStringList>& records = m_parser.records();
  if (!records.isEmpty() && records.first().size() > kWarningSlotSuccess) {
    if (VZWarningIntValue(records.first().at(kWarningSlotSuccess)) != 0) {
      showTip(okTip, kVZWarningTipHeight);
      m_selected = VZIndexPath();
      reviewWarningWithState(m_bHistory ? kVZWarningStateHistory : kVZWarningStateActive);
    } else {
      showTip(failTip, kVZWarningTipHeight);
    }
  }
  records.clear();
  m_selected = VZIndexPath();
}

void ReviewStockPriceWarning::handleSelect() {
  QList<QStringList>& records = m_parser.records();
  const int state = m_parser.warningState();
  if (!records.isEmpty()) {
    // An answer is used only if its state matches the visible tab: a history list arriving after
    // the user went back to the running tab is dropped.
    const bool taken =
        (state == kVZWarningStateActive && !m_bHistory) || (state == kVZWarningStateHistory && m_bHistory);
    if (!taken) {
      // The answer of a tab the user has left.
      records.clear();
      m_parser.setWarningState(kVZWarningStateActive);
      return;
    }
    _dataArray = records;
    // The history count comes from a slot of the last record, so it can be updated from either
    // tab, while the running count is taken from the rows themselves.
    if (records.last().size() > kWarningSlotHistory)
      _historyCount = VZWarningIntValue(records.last().at(kWarningSlotHistory));
    records.clear();
    // The first record is not shown as a row. An answer of 4 records gives 3 rows and, on the
    // running tab, a count of 3; one with a single record gives none and brings up the hint.
    _dataArray.removeFirst();
    if (!m_bHistory && state == kVZWarningStateActive) _warningCount = static_cast<int>(_dataArray.size());
  }
  showTable(!_dataArray.isEmpty());
  m_parser.setWarningState(kVZWarningStateActive);
  QPointer<ReviewStockPriceWarning> self(this);
  const QList<QStringList> shown = _dataArray;
  // The reload waits for the next turn of the event loop. It works on its own copy of the rows, so
  // a later change to _dataArray can't alter them, and it is skipped if the page has been
  // destroyed by then.
  QTimer::singleShot(0, this, [self, shown] {
    if (self) self->reloadData(&shown);
  });
}

int ReviewStockPriceWarning::numberOfRowsInSection(VZTableView*, int) {
  return static_cast<int>(_tableDataAry.size());
}

// Has to agree with setOpened in cellForRowAtIndexPath: both compare with m_selected, so the tall
// row is the one whose panel shows.
double ReviewStockPriceWarning::heightForRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  return indexPath == m_selected ? kVZWarningOpenedRowHeight : kVZWarningRowHeight;
}

VZTableViewCell* ReviewStockPriceWarning::cellForRowAtIndexPath(VZTableView* table,
                                                                const VZIndexPath& indexPath) {
  auto* cell = qobject_cast<ReviewWarningCell*>(
      table->dequeueReusableCellWithIdentifier(QString::fromLatin1(kVZWarningCellId)));
  if (!cell) cell = ReviewWarningCell::loadFromNib();
  // Last resort without a nib: the cell has no outlets and shows blank, but the table still gets a
  // cell.
  if (!cell) cell = new ReviewWarningCell;
  cell->setTag(indexPath.row + 1);
  cell->setDelegate(this);
  if (cell->modifyField) cell->modifyField->setDelegate(this);
  // Opened flag and style go in before updateCellWithArray, which lays out the panel and buttons
  // from them. Reused cells carry the values of their former row, so both are set each time.
  cell->setOpened(indexPath == m_selected);
  cell->setCellStyleValue(m_bHistory ? 2 : 1);
  if (indexPath.row >= 0 && indexPath.row < _tableDataAry.size())
    cell->updateCellWithArray(_tableDataAry.at(indexPath.row), indexPath);
  return cell;
}

// A tap on the open row closes it, and a tap on another row moves the opening there, so two rows
// are never open together. The reload comes before the scroll so that the scroll works with the
// new heights.
void ReviewStockPriceWarning::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  m_selected = indexPath == m_selected ? VZIndexPath() : indexPath;
  table->reloadData();
  table->scrollToRowAtIndexPath(indexPath, VZTableViewScrollPosition::Bottom, true);
}

void ReviewStockPriceWarning::scrollToBottom(const VZIndexPath& index) {
  if (!_table || !index.isValid() || index.row >= _tableDataAry.size()) return;
  // A row already in view stays where it is (a scroll re-tiles the rows, the edited field's with them).
  const QRectF row = _table->rectForRowAtIndexPath(index);
  const double top = _table->contentOffset().y();
  // The part covered by the keyboard counts as out of view. With an offset of 100, a height of 400
  // and a bottom inset of 216 the visible band runs from 100 to 284, so a row ending at 300 is
  // scrolled and one from 150 to 250 is left alone.
  const double bottom = top + _table->height() - _table->contentInset().bottom();
  if (row.top() >= top && row.bottom() <= bottom) return;
  _table->scrollToRowAtIndexPath(index, VZTableViewScrollPosition::Bottom, true);
}

bool ReviewStockPriceWarning::textFieldShouldBeginEditing(VZTextField* field) {
  m_activeField = field;
  // Relies on the field lying exactly two levels below its cell; with another nesting in the nib
  // the cast gives null and the row is not scrolled into view.
  if (auto* cell = field ? qobject_cast<ReviewWarningCell*>(field->parentWidget()->parentWidget()) : nullptr)
    scrollToBottom(cell->index);
  return true;
}

void ReviewStockPriceWarning::textFieldDidEndEditing(VZTextField*) {
  // The key goes with this editing (later, as its own tap may be what ends it).
  takeOffKeys();
}

// An empty text is ignored without a tip. Text that is not a number is replaced by the value last
// received, while one above the maximum stays in the field for the user to correct.
void ReviewStockPriceWarning::reviewWarningCellModify(ReviewWarningCell* cell, int warningId,
                                                      const VZIndexPath&) {
  if (!cell || !cell->modifyField) return;
  const QString text = cell->modifyField->text();
  if (text.isEmpty()) return;
  const std::optional<VZDecimal> value = VZWarningValue(text);
  if (!value) {
    cell->modifyField->setText(cell->valueStr);
    showTip(QString::fromUtf8(kWrongInput), kVZWarningTipHeight);
    return;
  }
  if (*value > kVZWarningPriceMax) {
    showTip(QString::fromUtf8(kRangeTip), kRangeTipHeight);
    return;
  }
  const std::optional<VZWarningIdentity> who = VZWarningCurrentIdentity();
  // The keyboard goes away even when there is no identity to send with; in that case the row stays
  // open and nothing is sent.
  if (m_activeField) m_activeField->resignFirstResponder();
  if (!who) return;
  setParentViewWaitViewActivity(true);
  VZWarningSend(getPageId(), getInstanceId(), VZWarningChangeText(getInstanceId(), warningId, *value, *who));
  // Comes last because the reload refills the cells from the old records; text and id have been
  // taken by then. The new value shows once the "setalarmvalue" answer has led to a fresh list.
  closeRow();
}

// The id passed in is not kept. The confirmation finds the warning again through m_selected, so
// the row has to stay selected while the alert is up.
void ReviewStockPriceWarning::reviewWarningCellDelete(ReviewWarningCell*, int, const VZIndexPath&) {
  if (m_activeField) m_activeField->resignFirstResponder();
  showAlert(QStringLiteral("提示"), QStringLiteral("确认删除?"), QStringLiteral("取消"),
            QStringLiteral("删除"), kDeleteAlertTag);
}

void ReviewStockPriceWarning::reviewWarningCellCancel(ReviewWarningCell*, const VZIndexPath&) {
  closeRow();
}

void ReviewStockPriceWarning::clickedButtonAtIndex(VZAlertView* alertView, int buttonIndex) {
  const int tag = alertView ? alertView->tag() : 0;
  if (tag == kVZWarningLoginAlertTag) {
    if (buttonIndex == 1) QX_UI_Public_Proxy::ShowLoginSignDlg();
    return;
  }
  // Index 1 is the confirming button, after cancel at 0. The row is checked against the current
  // list, which may have been replaced or emptied while the alert was open. Either answer ends
  // with the row closed.
  if (buttonIndex == 1 && m_selected.isValid() && m_selected.row < _tableDataAry.size()) {
    const QStringList& record = _tableDataAry.at(m_selected.row);
    if (record.size() > kWarningSlotId) cancleAlarm(VZWarningIntValue(record.at(kWarningSlotId)));
  }
  closeRow();
}

void ReviewStockPriceWarning::showTip(const QString& text, int height) {
  QX_UI_Public_Proxy::ShowTipAutoCloseNsAtHeight(text, height);
}

void ReviewStockPriceWarning::showAlert(const QString& title, const QString& message, const QString& cancel,
                                        const QString& other, int tag) {
  // The window layer keeps the shown alert and frees it after its dismissal.
  auto* alert = new VZAlertView(title, message, this, cancel, {other});
  alert->setTag(tag);
  alert->show();
}

// ---- keyboard

void ReviewStockPriceWarning::observeKeyboard(bool on) {
  m_keyboard.clear();
  if (!on) return;
  VZWarningObserveKeyboard(
      m_keyboard, [this](const QVariantMap& info) { keyboardWillShow(info); }, [this] { keyboardWillHide(); },
      [this] { keyboardDidShow(); });
}

// The inset goes on before the scroll because scrollToBottom subtracts it to find what is still
// visible.
void ReviewStockPriceWarning::keyboardWillShow(const QVariantMap& info) {
  if (!_table || !m_activeField) return;
  VZWarningInsetForKeyboard(_table, info);
  scrollToBottom(m_selected);
}

void ReviewStockPriceWarning::keyboardWillHide() {
  VZWarningClearKeyboardInset(_table);
}

void ReviewStockPriceWarning::keyboardDidShow() {
  VZSoftKeyboardView* keyboard = VZSoftKeyboard::shared().view();
  // m_activeField is not reset when editing ends, so the focus is checked as well; otherwise the
  // keys could appear on a keyboard raised for some other field.
  if (!keyboard || !m_activeField || !m_activeField->isFirstResponder()) return;
  // The keyboard can be reported as shown more than once during one edit; removing the earlier
  // pair keeps keys from piling up.
  takeOffKeys();
  m_point = VZWarningMakePointKey(keyboard);
  connect(m_point, &VZButton::clicked, this, &ReviewStockPriceWarning::buttonPressed);
  // The number pad has no key of its own to go away: the add page's hide key, here too.
  m_hide = VZWarningMakeHideKey(keyboard);
  connect(m_hide, &VZButton::clicked, this, &ReviewStockPriceWarning::hideKeyBoard);
}

// The pointers are reset because this runs from several places, among them the end of editing,
// hideKeyBoard, didDisappear and the destructor, and must not act on the same key twice.
void ReviewStockPriceWarning::takeOffKeys() {
  VZWarningTakeOffKey(m_point);
  VZWarningTakeOffKey(m_hide);
  m_point = nullptr;
  m_hide = nullptr;
}

// The number pad offers digits only, so a price such as 12.5 needs this key for its point.
void ReviewStockPriceWarning::buttonPressed() {
  if (m_activeField) m_activeField->typeText(QStringLiteral("."));
}

void ReviewStockPriceWarning::hideKeyBoard() {
  if (m_activeField) m_activeField->resignFirstResponder();
  scrollToBottom(m_selected);
  takeOffKeys();
}

// The rows can be dropped because willAppear requests the list again for a registered user. The
// selected row is reset later, in didDisappear.
void ReviewStockPriceWarning::willDisappear() {
  observeKeyboard(false);
  if (m_activeField) m_activeField->resignFirstResponder();
  _tableDataAry.clear();
}

void ReviewStockPriceWarning::didDisappear() {
  m_selected = VZIndexPath();
  takeOffKeys();
}
