/*
 * Runs a search form for account histories: it learns once from a label which history it serves,
 * fetches the fund accounts, lets the user choose dates and an account in one shared panel, and
 * sends the search in the name of the grid beside it. The button titles are the store of the
 * chosen dates and are read back when the search is built, while the account is kept as a row
 * index into the fetched list. The type must be read before a request goes out, since it picks the
 * request ids.
 */
#include "trade/bank/dyh_history.h"
#include "comm/request_ids.h"
#include "trade/kit/history_search.h"

#include <QDateTime>
#include <QLabel>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/control_types.h"
#include "comm/trade_field_ids.h"
#include "config/page_ids.h"
#include "kit/vz_containers.h"
#include "kit/vz_time.h"
#include "kit/vz_trace.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/view.h"
#include "trade/bank/dyh_data_grid.h"
#include "trade/bank/dyh_requests.h"
#include "trade/kit/trade_confirm.h"
#include "trade/kit/trade_request.h"

namespace {

// Upper limit of the rows kept from one account list; pieces past it are dropped.
constexpr int kMaxAccounts = 99999;
const QColor kFormGrey = QColor::fromRgbF(0.5, 0.5, 0.5, 0.2);

// Pairs a label value with the request id of its account query. The position in kKinds is the
// DYHHistoryType itself, so table and enum must keep the same order.
struct HistoryKind {
  const char* value;
  int lookupId;
};
// In the order the "histype=" value is tried.
constexpr HistoryKind kKinds[] = {{"yzzz", kRequestIdMultiBankTransferHistory},
                                  {"nbhz", kRequestIdInnerTransferHistory},
                                  {"zjls", kRequestIdFundFlowHistory}};

// Digits only, the form the range check compares: 10 May 2024 gives 20240510.
QString Today() {
  return VZTradeToday().toString(QStringLiteral("yyyyMMdd"));
}

QString HistoryTextOf(const CVZString16* text) {
  if (!text || !text->Ptr()) return QString();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text->Ptr()), text->GetLength());
}

}  // namespace

// The key may stand anywhere in the value, so blanks or further text around it do not matter. If
// several keys were present, the earliest in the table would win.
int VZDYHHistoryTypeOf(const QString& value) {
  for (int i = 0; i < static_cast<int>(std::size(kKinds)); ++i)
    if (value.contains(QLatin1String(kKinds[i].value))) return i;
  return -1;
}

int VZDYHHistoryLookupId(int type) {
  return type >= 0 && type < static_cast<int>(std::size(kKinds)) ? kKinds[type].lookupId : -1;
}

// Year-first dates of fixed width order like plain numbers, so no date parsing is needed. With
// today 20240510, the range 20240509 to 20240508 gives 1, 20240511 to 20240512 gives 2, and
// 20240501 to 20240512 gives 0, because an end after today is accepted.
int VZDYHCheckDateRange(const QString& from, const QString& to, const QString& today) {
  if (from.isEmpty() || to.isEmpty()) return -1;
  const qlonglong f = from.toLongLong();
  const qlonglong t = to.toLongLong();
  if (t < f) return 1;
  if (today.toLongLong() < f) return 2;
  return 0;
}

DYHHistory::DYHHistory(QWidget* parent) : DYHCompViewEx(parent) {}

DYHHistory::DYHHistory(VZNibDecoding decoding, QWidget* parent) : DYHCompViewEx(decoding, parent) {}

void DYHHistory::awakeFromNib(const VZNib& nib) {
  takeOutlets(&nib);
  readType();
}

void DYHHistory::takeOutlets(const VZNib* nib) {
  // Without a nib the outlets are found by name on the page (the panel may lie beside the form).
  QWidget* scope = parentWidget() ? parentWidget() : this;
  auto find = [&]<class T>(QPointer<T>& outlet, const char* name) {
    // An outlet already filled is kept, so the search by name in onFinishInflate adds only what
    // the nib did not give.
    if (outlet) return;
    const QString key = QString::fromLatin1(name);
    outlet = nib ? nib->Find<T>(key) : scope->findChild<T*>(key);
  };
  find(_startTimeLabel, "_startTimeLabel");
  find(_endTimeLabel, "_endTimeLabel");
  find(_accbtn, "_accbtn");
  find(_confbtn, "_confbtn");
  find(_dpView, "_dpView");
  find(_pickerDate, "_pickerDate");
  find(_picker, "_picker");
  find(_btnok, "_btnok");
  find(_btncancel, "_btncancel");
  find(_tableDYH, "_tableDYH");
}

// Only the first call looks, and only at direct child labels; when none carries the key, the type
// stays at the default, the bank transfers.
void DYHHistory::readType() {
  if (m_typeRead) return;
  m_typeRead = true;
  for (QWidget* child : VZSubviews(this)) {
    auto* label = qobject_cast<QLabel*>(child);
    if (!label) continue;
    const QString text = label->text();
    const qsizetype at = text.indexOf(QLatin1String(kDYHHistoryTypeKey));
    if (at < 0) continue;
    // For "histype=nbhz" the key starts at 0 and is 8 characters long, so "nbhz" is looked up and
    // gives 1.
    const int type = VZDYHHistoryTypeOf(text.mid(at + qsizetype(qstrlen(kDYHHistoryTypeKey))));
    if (type < 0)
      Fun_Vz_Trace_ToFile("DYHHistory: unknown history type \"%s\", taken as yzzz", qPrintable(text));
    // A -1 must not reach m_type: getProtocalId would return -1 and didSearch would derive its
    // request id from that.
    m_type = type < 0 ? kDYHHistoryTransfers : type;
    return;
  }
}

void DYHHistory::onFinishInflate() {
  DYHCompViewEx::onFinishInflate();
  takeOutlets(nullptr);
  readType();
  setBackgroundColor(kFormGrey);
  TradeConfirm::initBtnStyle(_confbtn, QStringLiteral("login_btn.png"),
                             QStringLiteral("login_btn_hover.png"));
  TradeConfirm::initBtnStyle(_btnok, QStringLiteral("pick_btn_sure.png"),
                             QStringLiteral("pick_btn_ok_press.png"));
  TradeConfirm::initBtnStyle(_btncancel, QStringLiteral("pick_btn_cancle.png"),
                             QStringLiteral("pick_btn_cancel_press.png"));
  // The dates and the account read in black on their light buttons.
  for (VZButton* button : {_startTimeLabel.data(), _endTimeLabel.data(), _accbtn.data()})
    if (button) button->setTitleColor(Qt::black, VZControlState::Normal);
  if (_dpView) VZSetHidden(_dpView, true);
  _accStr.clear();
  if (_picker) {
    _picker->setDataSource(this);
    _picker->setDelegate(this);
    _picker->reloadAllComponents();
  }
  wire();
}

void DYHHistory::wire() {
  auto on = [this](VZButton* button, auto action) {
    if (!button) return;
    // Drops the form's earlier click connections, so wiring a second time does not run an action
    // twice per click.
    disconnect(button, &VZButton::clicked, this, nullptr);
    connect(button, &VZButton::clicked, this, action);
  };
  on(_startTimeLabel, [this] { didSelectDate(_startTimeLabel); });
  on(_endTimeLabel, [this] { didSelectDate(_endTimeLabel); });
  on(_accbtn, [this] { didSelectType(); });
  on(_btnok, [this] { didOk(_btnok); });
  on(_btncancel, [this] { didCancel(); });
  on(_confbtn, [this] { didSearch(); });
}

DYHDataGridComponent* DYHHistory::siblingGrid() const {
  if (_tableDYH) return _tableDYH;
  QWidget* page = parentWidget();
  if (!page) return nullptr;
  for (QWidget* sibling : VZSubviews(page))
    if (auto* grid = qobject_cast<DYHDataGridComponent*>(sibling)) return grid;
  return nullptr;
}

// ---- lifecycle

void DYHHistory::willAppear() {
  const QString today = VZTradeToday().toString(QLatin1String(kDYHHistoryDateFormat));
  for (VZButton* button : {_startTimeLabel.data(), _endTimeLabel.data()})
    if (button) button->setTitle(today, VZControlState::Normal);
  // Reset before the query goes out, so that setData puts the first account on the button when the
  // list arrives.
  _accIndex = 0;
  requestData(true);
}

void DYHHistory::didAppear() {
  DYHCompViewEx::didAppear();
}

void DYHHistory::willDisappear() {
  DYHCompViewEx::willDisappear();
  // willAppear does not close the panel, so one left open here would still be open at the next
  // showing.
  if (_dpView) VZSetHidden(_dpView, true);
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void DYHHistory::requestData(bool wait) {
  setParentViewWaitViewActivity(true);
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), wait,
                  VZRequestText(getInstanceId(), getProtocalId()));
}

// Takes the account list out of a control answer. A control of another type or without text leaves
// the earlier rows in place; a list without entries empties them, and the button then keeps its
// title.
void DYHHistory::setData(CVZStuffBaseStruct* answer) {
  if (!answer || !answer->IsCtrlData()) return;
  auto* ctrl = static_cast<CVZStuffCtrlStruct*>(answer);
  VZForEachControl(*ctrl, [&](const VZControl& c) {
    if (c.id != kTradeCtrlAccountList) return;
    if ((c.type & kVZCtrlTypeClassMask) == kVZCtrlTypeList && c.text) {
      _accStr.clear();
      // One account per line, empty lines skipped: "A\n\nB\n" gives the two rows A and B.
      for (const QString& piece : HistoryTextOf(c.text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (_accStr.size() >= kMaxAccounts) break;
        _accStr.append(piece);
      }
    }
    if (!_accStr.isEmpty()) {
      if (_picker) _picker->reloadAllComponents();
      // A list sent again while the page shows keeps the chosen row on the button.
      const int shown = _accIndex >= 0 && _accIndex < _accStr.size() ? _accIndex : 0;
      if (_accbtn) _accbtn->setTitle(_accStr[shown], VZControlState::Normal);
    }
  });
}

// ---- the choice panel

void DYHHistory::didSelectDate(QObject* sender) {
  auto* button = qobject_cast<VZButton*>(sender);
  if (!button) return;
  if (_pickerDate) {
    // The tag is how didOk later knows which of the two buttons receives the date.
    if (button == _startTimeLabel) VZSetTag(_pickerDate, kDYHHistoryStartTag);
    if (button == _endTimeLabel) VZSetTag(_pickerDate, kDYHHistoryEndTag);
  }
  const QDate date =
      QDate::fromString(button->title(VZControlState::Normal), QLatin1String(kDYHHistoryDateFormat));
  // Both wheels share the panel, and didOk tells them apart by whether the date wheel is hidden,
  // so opening one has to hide the other.
  if (_picker) VZSetHidden(_picker, true);
  if (_pickerDate) {
    VZSetHidden(_pickerDate, false);
    // A history reaches today at the latest.
    _pickerDate->setMaximumDate(QDate::currentDate());
    // A title that does not parse as a date is not passed on to the wheel.
    if (date.isValid()) _pickerDate->setDate(date);
  }
  if (_dpView) {
    VZSetHidden(_dpView, false);
    _dpView->raise();
  }
}

void DYHHistory::didSelectType() {
  if (_picker) {
    VZSetHidden(_picker, false);
    // Turns the wheel back to the account in use, undoing a turn that was left with cancel.
    if (_accIndex >= 0 && _accIndex < _picker->numberOfRowsInComponent(0))
      _picker->selectRow(_accIndex, 0, true);
  }
  if (_pickerDate) VZSetHidden(_pickerDate, true);
  if (_dpView) {
    VZSetHidden(_dpView, false);
    _dpView->raise();
  }
}

void DYHHistory::didOk(QObject* sender) {
  if (!qobject_cast<VZButton*>(sender)) return;
  // A visible date wheel means a date is being chosen; otherwise the account wheel is read.
  if (!_pickerDate || VZIsHidden(_pickerDate)) {
    _accIndex = _picker ? _picker->selectedRowInComponent(0) : 0;
    if (_accIndex >= 0 && _accIndex < _accStr.size() && _accbtn)
      _accbtn->setTitle(_accStr[_accIndex], VZControlState::Normal);
  } else {
    const QString date = _pickerDate->date().toString(QLatin1String(kDYHHistoryDateFormat));
    const int tag = VZTag(_pickerDate);
    if (tag == kDYHHistoryStartTag && _startTimeLabel)
      _startTimeLabel->setTitle(date, VZControlState::Normal);
    if (tag == kDYHHistoryEndTag && _endTimeLabel) _endTimeLabel->setTitle(date, VZControlState::Normal);
  }
  if (_dpView) VZSetHidden(_dpView, true);
}

void DYHHistory::didCancel() {
  if (_dpView) VZSetHidden(_dpView, true);
}

int DYHHistory::numberOfRowsInComponent(VZPickerView*, int) {
  // Until accounts have come the wheel has two rows, which titleForRow leaves blank.
  return _accStr.isEmpty() ? 2 : static_cast<int>(_accStr.size());
}

QString DYHHistory::titleForRow(VZPickerView*, int row, int) {
  return row >= 0 && row < _accStr.size() ? _accStr[row] : QString();
}

// ---- the search

int DYHHistory::checkValidDateRange(const QString& from, const QString& to) const {
  return VZDYHCheckDateRange(from, to, Today());
}

void DYHHistory::didSearch() {
  // The records request follows the account lookup by one: 20014 gives 20015, 20016 gives 20017.
  int id = getProtocalId() + 1;
  DYHDataGridComponent* grid = siblingGrid();
  if (!grid) {
    // The answer would reach nobody and the wait view would stay up.
    Fun_Vz_Trace_ToFile("DYHHistory: no multi-bank grid beside the form, search not sent");
    return;
  }
  const int gridId = grid->getInstanceId();
  // The title "2024-05-10" becomes 20240510; a missing button gives an empty text.
  auto dateOf = [](VZButton* button) {
    return button ? button->title(VZControlState::Normal).remove(QLatin1Char('-')) : QString();
  };
  QString start = dateOf(_startTimeLabel);
  QString end = dateOf(_endTimeLabel);
  const int check = checkValidDateRange(start, end);
  // Only these two results stop the search, before the grid is touched; a -1 for a missing date
  // lets it go on with the empty text.
  if (check == 1 || check == 2) {
    QX_UI_Public_Proxy::ShowTipNs(QString::fromUtf8(kDYHHistoryBadRange));
    return;
  }
  if (m_type == kDYHHistoryFlow) {
    // The fund flow lies two past its lookup, 20018 to 20020, and keeps its dates even when both
    // are today.
    ++id;
  } else if (start == end && start == Today()) {
    // A search for today alone goes out with empty dates, which leaves the range to the server.
    start = QString("");
    end = QString("");
  }
  // Set before the send, so the grid is already in history mode when the rows arrive, with its
  // start row matching the first row 0 asked for below.
  grid->setBQueryHistory(true);
  grid->setStartRow(0);
  setParentViewWaitViewActivity(true);
  // The account is sent as its row number in the list, so _accStr has to keep the order in which
  // the accounts came.
  VZSendTradeText(kTradeRequestBusiness, kPageTradeBuy, gridId, false,
                  VZDYHRecordsRequest(gridId, id, start, end, 0, kDYHHistoryRows, _accIndex));
}
