/*
 * Lets a user pick a start and an end date and turns them into the request body that fills a trade
 * grid. One component class serves a whole table of members; a member's record supplies the
 * default start, the button frame, the flags and the function that writes the body. A tap on a
 * date row opens a shared wheel panel, its confirm button stores the date as shown text, and the
 * search button strips the hyphens, checks the pair and posts the body under the member's
 * notification. onFinishInflate has to run first, since it takes the panel and fills the dates
 * that the later steps read.
 */
#include "trade/margin/date_range_query.h"
#include "comm/request_ids.h"
#include "trade/kit/history_search.h"

#include <QDateTime>
#include <QFont>
#include <QLabel>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "kit/vz_time.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/nib.h"
#include "trade/kit/login_form_widgets.h"
#include "trade/kit/trade_back_button.h"
#include "trade/kit/trade_request.h"
#include "trade/margin/rzrq_data_grid.h"
#include "ui/frame_work.h"
#include "ui/look.h"
#include "ui/qs_config_loader.h"

namespace {

// Tag of the label inside the choice button that carries its title; setChoiceTitle and choiceTitle
// both find it by this number.
constexpr int kChoiceLabelTag = 13;
// Leading spaces put before each picker entry; setPickerSelected trims them off again before the
// text becomes the button title.
constexpr int kChoiceSpaces = 15;
const QRectF kChoiceFrame(0, 65, 320, 32);
const QRectF kPanelFrame(0, 107, 320, 260);

// The cash flow's query sends this control as 0 besides its dates.
constexpr int kCtrlFlowExtra = 11;

// The texts below are bodies: the grid that takes one adds its section and, after the pairs, its own
// paging pairs, which some counts here include.
QVariant WrittenValue(const VZRequestText& text) {
  // A builder that yields no text gives an empty string here, so the receiver gets a string value
  // in either case.
  return text.text().value_or(QString());
}

VZRequestControl Start(const DateRangeQueryInput& in) {
  return {kTradeCtrlStartDate, in.start};
}

VZRequestControl End(const DateRangeQueryInput& in) {
  return {kTradeCtrlEndDate, in.end};
}

// The count of 4 covers the two date pairs written here, numbered from 0, and the two paging pairs
// the grid appends. Changing the pairs means changing the count by hand.
QVariant HistoryText(int id, const DateRangeQueryInput& in) {
  return WrittenValue(VZRequestText::Lines()
                          .line("id", id)
                          .reqctrl(kTradeReqCtrlFundSubmit)
                          .line("ctrlcount", 4)
                          .continuedControls(0, {Start(in), End(in)}));
}

// The choice goes out as the picker's row number in decimal: "0" for the first entry, "1" for the
// second.
QVariant DebtText(int id, const DateRangeQueryInput& in) {
  return WrittenValue(VZRequestText::Lines()
                          .line("id", id)
                          .reqctrl(kTradeReqCtrlRefresh)
                          .controls({Start(in), End(in), {kTradeCtrlStrategy, QString::number(in.choice)}}));
}

// The repaid debts' and the delivery note's split text: the grid's paging pairs 0 and 1 go between. Both
// parts go with their last line open.
QVariant SplitText(const QString& id, const DateRangeQueryInput& in) {
  // The count of 5 is the grid's paging pairs 0 and 1 plus the three pairs of the right part,
  // which therefore start at 2. The left part ends after the count, so the grid can join left,
  // paging and right in that order. The receiver has to expect a map here, not a plain string.
  return QVariantMap{
      {QString::fromLatin1(kDateRangeLeftPartKey), WrittenValue(VZRequestText::Lines()
                                                                    .line("id", id)
                                                                    .reqctrl(kTradeReqCtrlRefresh)
                                                                    .line("ctrlcount", 5)
                                                                    .leaveLastLineOpen())},
      {QString::fromLatin1(kDateRangeRightPartKey),
       WrittenValue(VZRequestText::Lines()
                        .continuedControls(2, {Start(in), End(in), {kTradeCtrlStrategy, QStringLiteral("1")}})
                        .leaveLastLineOpen())}};
}

QVariant FlowText(const DateRangeQueryInput& in) {
  // The label text passes through a number, so surrounding blanks vanish and a text that is no
  // number is sent as "0".
  const QString id = QString::number(in.labelId.trimmed().toInt());
  // For a single day no dates are sent at all, and the count of 2 stands for the grid's paging
  // pairs alone. A real range counts 5: two dates, the extra control and the two paging pairs.
  if (in.start == in.end) return WrittenValue(VZRequestText::Lines().line("id", id).line("ctrlcount", 2));
  return WrittenValue(VZRequestText::Lines()
                          .line("id", id)
                          .line("ctrlcount", 5)
                          .continuedControls(0, {Start(in), End(in), {kCtrlFlowExtra, QStringLiteral("0")}}));
}

QVariant DetailText(const DateRangeQueryInput& in) {
  // Three pairs are written and 5 are counted, the other two being the grid's paging. The last
  // line stays open for the grid to continue.
  return WrittenValue(VZRequestText::Lines()
                          .line("id", kRequestIdMarginFundDetail)
                          .line("ctrlcount", 5)
                          .continuedControls(0, {Start(in), End(in), {kTradeFieldCode, QStringLiteral("-1")}})
                          .leaveLastLineOpen());
}

QVariant FundHistoryText(const DateRangeQueryInput& in) {
  return WrittenValue(VZRequestText::Lines()
                          .line("id", kRequestIdFundTrades)
                          .reqctrl(kTradeReqCtrlFundSubmit)
                          .controls({Start(in), End(in)}));
}

QVariant FundDetailText(const DateRangeQueryInput& in) {
  // The paging is part of this body: first row 0 and a count of 20, so the search asks for the
  // first twenty rows.
  return WrittenValue(VZRequestText::Lines()
                          .line("id", kRequestIdFundHistoryDetail)
                          .controls({Start(in),
                                     End(in),
                                     {kTradeCtrlFirstRow, QStringLiteral("0")},
                                     {kTradeCtrlRowCount, QStringLiteral("20")}}));
}

const QRectF kSearch(10, 62, 300, 37);
const QRectF kFundSearch(10, 65, 300, 37);
// The choice button covers y 65 to 97 and would lie under a search button at 62 to 99, so members
// with a choice have theirs at 115.
const QRectF kChoiceSearch(10, 115, 300, 37);

}  // namespace

// The table is built once and lives until the program ends. Registration and the components keep
// bare pointers into it, so its entries must not move or be copied to a shorter-lived place.
const std::vector<DateRangeMember>& VZDateRangeMembers() {
  const char* margin = kDateRangeMarginNotification;
  const char* fund = kDateRangeFundNotification;
  static const std::vector<DateRangeMember> members = {
      {.className = "HisTrade",
       .start = DateRangeStart::Today,
       .notification = margin,
       .searchFrame = kSearch,
       .flags = 0,
       .query = [](const DateRangeQueryInput& in) { return HistoryText(kRequestIdMarginTrades, in); }},
      {.className = "HisTrust",
       .start = DateRangeStart::Today,
       .notification = margin,
       .searchFrame = kSearch,
       .flags = 0,
       .query = [](const DateRangeQueryInput& in) { return HistoryText(kRequestIdMarginOrders, in); }},
      {.className = "FinanceDebt",
       .start = DateRangeStart::Today,
       .notification = margin,
       .searchFrame = kChoiceSearch,
       .flags = kDateRangeChoice,
       .query = [](const DateRangeQueryInput& in) { return DebtText(kRequestIdFinancingDebts, in); }},
      {.className = "MarginDebt",
       .start = DateRangeStart::Today,
       .notification = margin,
       .searchFrame = kChoiceSearch,
       .flags = kDateRangeChoice,
       .query = [](const DateRangeQueryInput& in) { return DebtText(kRequestIdLendingDebts, in); }},
      {.className = "RZFZAmourtized",
       .start = DateRangeStart::Today,
       .notification = margin,
       .searchFrame = kSearch,
       .flags = 0,
       .query =
           [](const DateRangeQueryInput& in) {
             // Uses the request id of FinanceDebt, but SplitText fixes the strategy control at 1,
             // the value FinanceDebt sends when its second entry is picked.
             return SplitText(QString::number(kRequestIdFinancingDebts), in);
           }},
      {.className = "RQFZAmourtized",
       .start = DateRangeStart::Today,
       .notification = margin,
       .searchFrame = kSearch,
       .flags = 0,
       .query =
           [](const DateRangeQueryInput& in) {
             return SplitText(QString::number(kRequestIdLendingDebts), in);
           }},
      {.className = "FinanceFlow",
       .start = DateRangeStart::Today,
       .notification = margin,
       .searchFrame = kSearch,
       .flags = kDateRangeLabelId,
       .query = FlowText},
      {.className = "FinanceDetail",
       .start = DateRangeStart::Today,
       .notification = margin,
       .searchFrame = kSearch,
       .flags = kDateRangeHandsDates | kDateRangeTitleWhenSet,
       .query = DetailText},
      {.className = "RZRQJGD",
       .start = DateRangeStart::Today,
       .notification = margin,
       .searchFrame = kSearch,
       .flags = kDateRangeLabelId | kDateRangeQueriesOnAppear,
       .query = [](const DateRangeQueryInput& in) { return SplitText(in.labelId, in); }},
      {.className = "HistoryTrade",
       .start = DateRangeStart::MonthFirst,
       .notification = fund,
       .searchFrame = kFundSearch,
       .flags = kDateRangeFund,
       .query = FundHistoryText},
      {.className = "DetailSearch",
       .start = DateRangeStart::MonthFirst,
       .notification = fund,
       .searchFrame = kFundSearch,
       .flags = kDateRangeFund,
       .query = FundDetailText},
  };
  return members;
}

// The factory captures the pointer, not the record, so the member must outlive every widget the
// registry may still create. A null member or one without a class name registers nothing.
void VZRegisterDateRangeMember(const DateRangeMember* member) {
  if (!member || !member->className) return;
  VZNibClassRegistry::Register(QString::fromLatin1(member->className), [member](QWidget* parent) -> QWidget* {
    return new DateRangeQuery(member, VZNibDecoding{}, parent);
  });
}

void VZRegisterDateRangeNibClasses() {
  // The loop variable has to stay a reference: a copy would die at the end of each pass and leave
  // the factory with a dangling pointer.
  for (const DateRangeMember& member : VZDateRangeMembers()) VZRegisterDateRangeMember(&member);
}

// Turns the shown form yyyy-MM-dd into yyyyMMdd, the form the request bodies and the grid's dates
// use. An empty text stays empty.
QString VZDateRangeDigits(const QString& shown) {
  QString digits = shown;
  digits.remove(QLatin1Char('-'));
  return digits.trimmed();
}

// ---- the component

DateRangeQuery::DateRangeQuery(const DateRangeMember* member, VZNibDecoding decoding, QWidget* parent)
    : HistorySearch(decoding, parent), m_member(member) {}

// Both constructors store the member without a check and later calls dereference it, so it must be
// non-null and outlive the component.
DateRangeQuery::DateRangeQuery(const DateRangeMember* member, QWidget* parent)
    : HistorySearch(parent), m_member(member) {}

void DateRangeQuery::onFinishInflate() {
  // The base goes first, and the lookups after it only fill what is still unset.
  HistorySearch::onFinishInflate();
  styleSearchButton();
  if (!_pNaviBackBtn) _pNaviBackBtn = VZMakeTradeBackItem(this, [this] { onClickGoBack(); });
  // The text of this label is the request id for members flagged kDateRangeLabelId; queryInput
  // reads it at each search.
  if (!propertyProtocalId) propertyProtocalId = findChild<QLabel*>(QStringLiteral("propertyProtocalId"));
  takePanel();
  resetDates();
  if (has(kDateRangeChoice)) buildChoice();
}

void DateRangeQuery::styleSearchButton() {
  if (!_searchBtn) return;
  _searchBtn->setFrame(m_member->searchFrame);
}

// Works with a panel that came with the nib as well as with a built one: each outlet still unset
// is looked up by object name, and only a missing panel is built. Titles, images and handlers are
// then applied to both kinds alike.
void DateRangeQuery::takePanel() {
  if (!pickerView) pickerView = findChild<VZView*>(QStringLiteral("pickerView"));
  if (!pickerView) buildPanel();
  if (!picker) picker = pickerView->findChild<VZDatePicker*>(QStringLiteral("picker"));
  if (!submitBtn) submitBtn = pickerView->findChild<VZButton*>(QStringLiteral("submitBtn"));
  if (!cancelBtn) cancelBtn = pickerView->findChild<VZButton*>(QStringLiteral("cancelBtn"));
  QFont font;
  font.setBold(true);
  font.setPixelSize(kVZButtonFontSize);
  auto style = [&](VZButton* button, const char* title, const char* normal, const char* pressed) {
    if (!button) return;
    button->setBackgroundImage(UIImagePlus::stretchableImageNamed(QLatin1String(normal)),
                               VZControlState::Normal);
    button->setBackgroundImage(UIImagePlus::stretchableImageNamed(QLatin1String(pressed)),
                               VZControlState::Highlighted);
    button->setTitleFont(font);
    button->setTitle(QString::fromUtf8(title), VZControlState::Normal);
    button->setTitleColor(Qt::white, VZControlState::Normal);
    button->setTitleColor(Qt::black, VZControlState::Highlighted);
  };
  style(submitBtn, "确 定", "pick_btn_sure.png", "pick_btn_ok_press.png");
  style(cancelBtn, "取 消", "pick_btn_cancle.png", "pick_btn_cancel_press.png");
  // The unique connection keeps a second pass through here from making one tap call the handler
  // twice.
  if (submitBtn)
    connect(submitBtn, &VZButton::clicked, this, &DateRangeQuery::onClickSubmit, Qt::UniqueConnection);
  if (cancelBtn)
    connect(cancelBtn, &VZButton::clicked, this, &DateRangeQuery::onClickCancel, Qt::UniqueConnection);
  // The component is only as tall as its rows: the panel lies over the page (and the grid) beside it.
  if (QWidget* page = parentWidget(); page && pickerView->parentWidget() == this) {
    // The frame is read before the parent changes, because setParent moves a widget to the new
    // parent's origin. With the component at y 100, a panel at y 107 inside it lands at y 207 on
    // the page. The page owns the panel from then on, and as the component is no longer its
    // parent, a second pass does not shift it again.
    const QRect frame = pickerView->geometry().translated(geometry().topLeft());
    pickerView->setParent(page);
    pickerView->setGeometry(frame);
  }
  if (auto* wheel = datePicker()) wheel->setDate(VZTradeToday());
  VZSetHidden(pickerView, true);
}

void DateRangeQuery::buildPanel() {
  pickerView = new VZView(this);
  pickerView->setObjectName(QStringLiteral("pickerView"));
  pickerView->setFrame(kPanelFrame);
  pickerView->setBackgroundColor(kVZPickerFrameGround);
  pickerView->setAutoFillBackground(true);
  auto* wheel = new VZDatePicker(pickerView);
  // buildPanel does not set the picker outlet; takePanel finds the wheel by this name, so the two
  // strings must match.
  wheel->setObjectName(QStringLiteral("picker"));
  // The wheel fills the panel below the 44 high button strip: 44 + 216 gives the panel's height of
  // 260.
  wheel->setGeometry(0, 44, 320, 216);
  cancelBtn = new VZButton(pickerView);
  cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
  cancelBtn->setFrame(QRectF(10, 6, 90, 32));
  submitBtn = new VZButton(pickerView);
  submitBtn->setObjectName(QStringLiteral("submitBtn"));
  submitBtn->setFrame(QRectF(220, 6, 90, 32));
}

// Null when the outlet is unset or holds another widget type, so callers test the result.
VZDatePicker* DateRangeQuery::datePicker() const {
  return qobject_cast<VZDatePicker*>(picker.data());
}

void DateRangeQuery::buildChoice() {
  // Keeps a repeated call from stacking a second picker and button on the component.
  if (_choicePicker) return;
  _choicePicker = new ChoicePicker(this);
  _choicePicker->setGeometry(0, 0, 0, 0);
  _choicePicker->setNumOfComps(1);
  _choicePicker->onFinishInflate();
  // The picker reports a choice back through setPickerSelected. It stays hidden and without
  // entries until showFundPicker fills it.
  _choicePicker->setDelegate(this);
  _choicePicker->setHidden(true);
  _choicePicker->hide();
  _choiceBtn = new TableCellWtButton(QString(), this);
  _choiceBtn->setFrame(kChoiceFrame);
  _choiceBtn->setBackgroundColor(Qt::transparent);
  setChoiceTitle(QString::fromUtf8(kDateRangeOpen));
  if (VZButton* button = _choiceBtn->cellButton()) {
    button->setBackgroundImage(UIImagePlus::imageNamed(QStringLiteral("btn_back_normal.png")),
                               VZControlState::Normal);
    button->setBackgroundImage(UIImagePlus::imageNamed(QStringLiteral("btn_back_pressed.png")),
                               VZControlState::Highlighted);
    connect(button, &VZButton::clicked, this, &DateRangeQuery::showFundPicker);
  }
  _choiceBtn->show();
}

void DateRangeQuery::setChoiceTitle(const QString& title) {
  // The title sits in a tagged label inside the button, so without the button or that label the
  // call does nothing.
  if (!_choiceBtn || !_choiceBtn->cellButton()) return;
  if (auto* label =
          qobject_cast<QLabel*>(VZViewWithTagWithoutSelf(_choiceBtn->cellButton(), kChoiceLabelTag)))
    label->setText(title);
}

QString DateRangeQuery::choiceTitle() const {
  if (!_choiceBtn || !_choiceBtn->cellButton()) return QString();
  auto* label = qobject_cast<QLabel*>(VZViewWithTagWithoutSelf(_choiceBtn->cellButton(), kChoiceLabelTag));
  return label ? label->text() : QString();
}

QString DateRangeQuery::defaultStart() const {
  const QDate today = VZTradeToday();
  switch (m_member->start) {
    case DateRangeStart::MonthFirst:
      // The digits 01 are no format letters and come out as they stand, so any day of a month
      // gives its first day.
      return today.toString(QStringLiteral("yyyy-MM-01"));
    case DateRangeStart::Yesterday:
      // Subtracting through QDate crosses month and year ends correctly.
      return today.addDays(-1).toString(QLatin1String(kDateRangeDateFormat));
    case DateRangeStart::Today:
      break;
  }
  return today.toString(QLatin1String(kDateRangeDateFormat));
}

// Both dates are kept as shown text with hyphens; queryInput makes the digit form only when a
// request is written.
void DateRangeQuery::resetDates() {
  _startDate = defaultStart();
  _endDate = today();
}

void DateRangeQuery::reloadRows() {
  if (_leftTableView) _leftTableView->reloadData();
  if (_rightTableView) _rightTableView->reloadData();
}

void DateRangeQuery::clearData() {
  // The dates change before the rows reload, so the rows are redrawn from the new values.
  resetDates();
  reloadRows();
  if (!has(kDateRangeChoice)) return;
  // Row and title go back together, so the button names the entry whose row, 0, the next query
  // sends.
  if (_choicePicker) _choicePicker->setSelRowIdx(0, 0);
  setChoiceTitle(QString::fromUtf8(kDateRangeOpen));
}

void DateRangeQuery::willAppear() {
  TradeBusinessBase::willAppear();
  // Fund members are left out because willDisappear has already reset their dates; didAppear then
  // redraws their rows.
  if (!has(kDateRangeFund)) clearData();
}

void DateRangeQuery::didAppear() {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
  QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const VZPageData& page = getPageData();
  // The fund flag wins over the repo flag, and a member with neither takes its title from the
  // margin section.
  const QVariantMap& section = has(kDateRangeFund)   ? config->openFund()
                               : has(kDateRangeRepo) ? config->buyBack()
                                                     : config->rzrq();
  const QString title = config->getPageTitle(section, page ? *page : QVariantMap(), getPageId());
  // A member flagged kDateRangeTitleWhenSet leaves the current title alone when the configuration
  // has none; the others set even an empty one.
  if (!has(kDateRangeTitleWhenSet) || !title.isEmpty()) QX_UI_Public_Proxy::SetCurTitle(title, QString());
  if (has(kDateRangeFund)) reloadRows();
  // Runs last, after willAppear has put the default dates back, so this first query covers the
  // default range.
  if (has(kDateRangeQueriesOnAppear)) requestData(false);
}

void DateRangeQuery::willDisappear() {
  if (has(kDateRangeFund)) {
    resetDates();
    QX_UI_Public_Proxy::SetCurNaviLeftBtn(nullptr);
  }
  // The panel may be a child of the page by now and would not vanish with the component, so it is
  // hidden explicitly.
  VZSetHidden(pickerView, true);
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void DateRangeQuery::requestData(bool) {
  // Goes through the search button's handler, so an automatic query passes the same date check as
  // a tap. For members without the flag this call does nothing.
  if (has(kDateRangeQueriesOnAppear)) onClickSearchBtn();
}

// The entries of VZDateRangeMembers all name a notification and leave at the first test; only a
// member registered without one gets past it, and then only with both dates set and a grid
// present.
void DateRangeQuery::dataGridRequest(bool wait) {
  // Only a member without a notification writes the grid's request.
  if (m_member->notification || _startDate.isEmpty() || _endDate.isEmpty() || !_tradeDataGridCompoment)
    return;
  DateRangeQueryInput in = queryInput();
  in.gridInstanceId = _tradeDataGridCompoment->getDataGridInstanceId();
  // The query of such a member has to return a plain string: a map like SplitText's would convert
  // to an empty text.
  sendGridRequest(m_member->query(in).toString(), wait);
}

DateRangeQueryInput DateRangeQuery::queryInput() const {
  DateRangeQueryInput in;
  in.start = VZDateRangeDigits(_startDate);
  in.end = VZDateRangeDigits(_endDate);
  // Without a choice picker the value is 0, the same as its first entry.
  in.choice = _choicePicker ? _choicePicker->getSelRowIdx(0) : 0;
  // The label text is copied untrimmed; FlowText cleans it itself, while the RZRQJGD query sends
  // it as it stands.
  if (has(kDateRangeLabelId) && propertyProtocalId) in.labelId = propertyProtocalId->text();
  return in;
}

void DateRangeQuery::onClickSearchBtn() {
  const DateRangeQueryInput in = queryInput();
  // A refused pair ends the search before the grid or any listener sees the dates.
  if (!isDateValid(in.start, in.end)) return;
  // The grid gets its dates before the body is posted, so it already holds them when the
  // notification goes out.
  if (has(kDateRangeHandsDates)) handDatesToGrid(in.start, in.end);
  if (!m_member->notification) {
    dataGridRequest(false);
    return;
  }
  VZPostWithObject(m_member->notification, m_member->query(in));
}

// Looks only among the page's direct subviews and stops at the first matching grid; a second one
// would keep its old dates. The dates arrive in digit form.
void DateRangeQuery::handDatesToGrid(const QString& start, const QString& end) {
  QWidget* page = parentWidget();
  if (!page) return;
  for (QWidget* sibling : VZSubviews(page)) {
    if (auto* grid = qobject_cast<RZRQDataGridComponent*>(sibling)) {
      grid->setStartDate(start);
      grid->setEndDate(end);
      return;
    }
  }
}

void DateRangeQuery::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath&) {
  const QString format = QLatin1String(kDateRangeDateFormat);
  QString* date = nullptr;
  if (table == _leftTableView) {
    // Remembers which date the panel edits, 0 for the start and 1 for the end; onClickSubmit reads
    // it, since one panel serves both rows.
    m_CurrentPosition = 0;
    if (_startDate.isEmpty()) _startDate = defaultStart();
    date = &_startDate;
  } else if (table == _rightTableView) {
    m_CurrentPosition = 1;
    if (_endDate.isEmpty()) _endDate = today();
    date = &_endDate;
  } else {
    return;
  }
  const QDate shown = QDate::fromString(*date, format);
  if (auto* wheel = datePicker()) {
    // A history reaches today at the latest.
    wheel->setMaximumDate(VZTradeToday());
    // A stored text that does not parse opens the wheel on today.
    wheel->setDate(shown.isValid() ? shown : VZTradeToday());
  }
  if (!pickerView) return;
  VZSetHidden(pickerView, false);
  // The panel can share its parent with the grid, so it has to be raised to lie on top.
  pickerView->raise();
}

// Stores the wheel's date for the row last tapped and redraws that row only. No request goes out
// and the two dates are not compared here; both wait for the search button.
void DateRangeQuery::onClickSubmit() {
  VZSetHidden(pickerView, true);
  auto* wheel = datePicker();
  if (!wheel) return;
  const QString date = wheel->date().toString(QLatin1String(kDateRangeDateFormat));
  if (m_CurrentPosition == 0) {
    _startDate = date;
    if (_leftTableView) _leftTableView->reloadData();
  } else {
    _endDate = date;
    if (_rightTableView) _rightTableView->reloadData();
  }
}

// Neither date is touched, so the rows show the values from before the panel opened.
void DateRangeQuery::onClickCancel() {
  VZSetHidden(pickerView, true);
  reloadRows();
}

void DateRangeQuery::showFundPicker() {
  if (!_choicePicker) return;
  QString content;
  // The order of the entries is part of the request: the open entry is row 0 and the closed one
  // row 1, and DebtText sends that row number. Each entry becomes one line of the text, ended by a
  // line feed.
  for (const char* item : {kDateRangeOpen, kDateRangeClosed})
    content +=
        QString(kChoiceSpaces, QLatin1Char(' ')) + QString::fromUtf8(item).trimmed() + QLatin1Char('\n');
  CVZString16 text;
  CopyNSStringToVZString(content, text);
  _choicePicker->clearData();
  _choicePicker->setData(0, &text, -1);
  _choicePicker->setSelRowIdx(0, 0);
  _choicePicker->setHidden(false);
}

void DateRangeQuery::setPickerSelected(const QString&, ChoicePicker* choice) {
  if (!choice) return;
  const int row = choice->getSelRowIdx(0);
  // Only the title is stored here; the chosen row stays in the picker, where queryInput reads it
  // at the next search.
  setChoiceTitle(choice->getValueOfSelRowInx(0, row).trimmed());
}
