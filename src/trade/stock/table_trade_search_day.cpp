/*
 * Runs the form that picks a date range and starts a history query. Loading finds the two tables
 * and the search button, and reads the query kind that selects the protocol ids. A tap on a date
 * row opens a shared date view, whose OK button writes the date back into that row. The dates live
 * in the row fields alone, so the search reads them from there, checks the range and sends the
 * request for the result list. The focused row index ties the date view to its row and is -1 while
 * no row is being edited.
 */
#include "trade/stock/table_trade_search_day.h"

#include <QDateTime>
#include <QLabel>

#include "app/public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "config/page_ids.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "pages/market/table_base_view.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view_cell.h"
#include "trade/kit/trade_request.h"
#include "trade/order_form/table_chedan_gj.h"
#include "ui/common_process.h"
#include "ui/frame_work.h"
#include "ui/look.h"

// The index is the value of m_TableType, so the order must agree with readTableType, which looks
// for name in the nib label and stores 0 or 1.
const TradeSearchDayKind kTradeSearchDayKinds[2] = {
    {.name = "historydeal",
     .protocolId = kRequestIdTradeHistoryDeals,
     .reqctrl = kTradeReqCtrlStockHistoryDeals,
     .frameId = kPageTradeHistoryTrades,
     .searchFrameId = kRequestIdTradeHistoryDealPages},
    {.name = "historyweituo",
     .protocolId = kRequestIdTradeHistoryOrders,
     .reqctrl = kTradeReqCtrlStockHistoryOrders,
     .frameId = kPageTradeHistoryOrders,
     .searchFrameId = kRequestIdTradeHistoryOrderPages},
};

namespace {

constexpr char kDateFormat[] = "yyyyMMdd";
constexpr int kQueryRowCount = 40;

// Dates as "yyyyMMdd".
VZRequestText RangeQueryRequest(int instance, int requestId, int reqctrl, const QString& begin,
                                const QString& end) {
  // Asks for 40 rows from begin to end, both dates travelling as control values. The instance is a
  // parameter because the caller passes the result list's id and not the form's own.
  return VZRequestText(instance, requestId)
      .reqctrl(reqctrl)
      .line("rowcount", kQueryRowCount)
      .controls({{kTradeCtrlStartDate, begin}, {kTradeCtrlEndDate, end}})
      .lines(VZTradeDeviceLine());
}
constexpr char kCellId[] = "TradeSearchDayCell";
constexpr int kCaptionTag = 1, kFieldTag = 2;
constexpr int kPickerTag = 1, kCancelTag = 3, kOkTag = 4;
constexpr qint64 kWeekSeconds = 604800;
constexpr int kDateViewDrop = 100;

// Text that is not a whole number, the empty string included, reads as 0.
int DateNumber(const QString& text) {
  return text.trimmed().toInt();
}

QString Today() {
  return QDate::currentDate().toString(QLatin1String(kDateFormat));
}

}  // namespace

// The tests run in order, so a reversed range gives 1 even when begin also lies after today. The
// yyyyMMdd numbers compare correctly as plain integers.
int VZCheckDateRange(int begin, int end, int today) {
  if (end < begin) return 1;
  if (today < begin) return 2;
  // Years and months become months, then days of 30 each. From 20231220 to 20240110 this is (12 -
  // 11) * 30 + (10 - 20) = 20, which passes. From 20240115 to 20240215 it is exactly 30 and still
  // passes, while 20240216 gives 31 and returns 3.
  const int span = ((end / 10000 - begin / 10000) * 12 + (end % 10000 / 100 - begin % 10000 / 100)) * 30 +
                   (end % 100 - begin % 100);
  return span > kTradeSearchMaxSpan ? 3 : 0;
}

TableTradeSearchDay::TableTradeSearchDay(QWidget* parent) : CompView(parent) {}

TableTradeSearchDay::TableTradeSearchDay(VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent) {}

// The table holds this form as its data source and delegate. As a child widget it is deleted only
// after this body has run, so the links are cut here before they can dangle.
TableTradeSearchDay::~TableTradeSearchDay() {
  if (m_pTable) {
    m_pTable->setDataSource(nullptr);
    m_pTable->setDelegate(nullptr);
  }
}

void TableTradeSearchDay::awakeFromNib(const VZNib& nib) {
  takeOutlets(&nib);
  readTableType();
}

// Fills the slots that are still empty, first from the nib and then from child widgets by object
// name. A slot already set is kept, which lets this run again from awakeFromNib, onFinishInflate
// and setOutlets without replacing anything.
void TableTradeSearchDay::takeOutlets(const VZNib* nib) {
  auto find = [&]<class T>(QPointer<T>& slot, const char* name) {
    if (slot) return;
    T* found = nib ? nib->Find<T>(QString::fromLatin1(name)) : nullptr;
    slot = found ? found : findChild<T*>(QString::fromLatin1(name));
  };
  find(m_pTable, "m_pTable");
  find(_resultTable, "_resultTable");
  find(m_pSearchBtn, "searchButton");
  if (m_pTable) {
    m_pTable->setDataSource(this);
    m_pTable->setDelegate(this);
  }
}

// The given tables are stored before takeOutlets runs, so the lookup keeps them and goes on to
// find the search button by name.
void TableTradeSearchDay::setOutlets(VZTableView* form, TableChedanGj* result) {
  m_pTable = form;
  _resultTable = result;
  takeOutlets(nullptr);
}

// Takes the kind from the first direct child label that contains the key:
// "tabletradesearchday=historyweituo" leaves "historyweituo" after the key and gives 1. Without
// such a label the type keeps its value, initially 0; an unknown name asserts and falls back to 0.
void TableTradeSearchDay::readTableType() {
  for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    const QString text = label->text();
    const qsizetype at = text.indexOf(QLatin1String(kTradeSearchDayKey));
    if (at < 0) continue;
    const QString rest = text.mid(at + qsizetype(strlen(kTradeSearchDayKey)));
    if (rest.contains(QLatin1String(kTradeSearchDayKinds[0].name))) {
      m_TableType = 0;
    } else if (rest.contains(QLatin1String(kTradeSearchDayKinds[1].name))) {
      m_TableType = 1;
    } else {
      VZ_ASSERT_FAIL();
      m_TableType = 0;
    }
    return;
  }
}

// This and the three getters below read the row of kTradeSearchDayKinds for the current type, and
// give -1 for a type outside 0 and 1.
int TableTradeSearchDay::getProtocalId() const {
  return m_TableType == 0 || m_TableType == 1 ? kTradeSearchDayKinds[m_TableType].protocolId : -1;
}
int TableTradeSearchDay::getReqctrlId() const {
  return m_TableType == 0 || m_TableType == 1 ? kTradeSearchDayKinds[m_TableType].reqctrl : -1;
}
int TableTradeSearchDay::getFrameId() const {
  return m_TableType == 0 || m_TableType == 1 ? kTradeSearchDayKinds[m_TableType].frameId : -1;
}
int TableTradeSearchDay::getSearchFrameId() const {
  return m_TableType == 0 || m_TableType == 1 ? kTradeSearchDayKinds[m_TableType].searchFrameId : -1;
}

void TableTradeSearchDay::onFinishInflate() {
  takeOutlets(nullptr);
  if (m_pDateView) m_pDateView->hide();
  m_pTextField = nullptr;
  m_nCurFocus = -1;
  if (m_pTable) m_pTable->setAllowsSelection(false);
  // The flag keeps a second inflate from connecting the button twice, which would send two
  // requests for one tap.
  if (m_pSearchBtn && !m_bBound) {
    m_bBound = true;
    connect(m_pSearchBtn, &VZButton::clicked, this, [this] { didSubmitSearch(m_pSearchBtn); });
  }
}

// Handles text answers addressed to the form itself, such as tips. The rows of a search go to the
// result list, because the request carries its instance id.
void TableTradeSearchDay::setData(CVZStuffBaseStruct* answer) {
  if (answer && answer->IsTextData())
    CCommonProcess::ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer), VZTextSource::Trading);
}

void TableTradeSearchDay::didAppear() {
  for (VZTableView* table : findChildren<VZTableView*>()) table->reloadData();
}

void TableTradeSearchDay::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
  // The date view is a child of the form's parent when there is one, so hiding the form would not
  // hide it.
  closeDateView();
}

// Hides the view but keeps it loaded for the next tap. Resetting the focus means a date can no
// longer be written through m_nCurFocus.
void TableTradeSearchDay::closeDateView() {
  if (m_pDateView) m_pDateView->hide();
  m_nCurFocus = -1;
}

// ---- The form's rows

VZTableViewCell* TableTradeSearchDay::cellWithXibCode() {
  // Caption and field are children of the cell and are destroyed with it. Their tags are how
  // cellForRowAtIndexPath and fieldAt find them again.
  auto* cell = new VZTableViewCell(VZTableViewCellStyle::Default, QString::fromLatin1(kCellId));
  cell->setFrame(QRectF(0, 0, 320, kVZRowHeight));
  auto* caption = new QLabel(cell);
  VZSetTag(caption, kCaptionTag);
  caption->setGeometry(18, 10, 74, 24);
  caption->setStyleSheet(
      QStringLiteral("font-family: Helvetica; font-size: 17px; color: black; background: transparent;"));
  auto* field = new VZTextField(cell);
  VZSetTag(field, kFieldTag);
  field->setFieldKind(VZFieldKind::Digits);
  field->setGeometry(124, 7, 161, 31);
  field->setStyleSheet(QStringLiteral(
      "font-family: Helvetica; font-size: 18px; border: none; background: transparent; color: black;"));
  field->setText(QString());
  return cell;
}

VZTableViewCell* TableTradeSearchDay::cellForRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  if (indexPath.row != 0 && indexPath.row != 1) {
    VZ_ASSERT_FAIL();
    return nullptr;
  }
  // A new cell is built on each call and given the default dates, so a date picked earlier is not
  // carried over into it. On 20240310 the rows would start as 20240303 and 20240310.
  VZTableViewCell* cell = cellWithXibCode();
  auto* caption = qobject_cast<QLabel*>(VZViewWithTagWithoutSelf(cell, kCaptionTag));
  auto* field = qobject_cast<VZTextField*>(VZViewWithTagWithoutSelf(cell, kFieldTag));
  const bool begin = indexPath.row == 0;
  if (caption)
    caption->setText(VZNormalName(QLatin1String(begin ? "TradeSearchBeginDate" : "TradeSearchEndDate")));
  if (field) {
    const QDateTime now = QDateTime::currentDateTime();
    field->setText((begin ? now.addSecs(-kWeekSeconds) : now).toString(QLatin1String(kDateFormat)));
    field->setDelegate(this);
    // Remembers the begin field, which textFieldShouldBeginEditing compares with the tapped field
    // to tell the two rows apart.
    if (begin) m_pTextField = field;
  }
  return cell;
}

// Looks the field up through the table on each use, so no pointer to a replaced cell is held. An
// index of -1, the value for no focus, gives null.
VZTextField* TableTradeSearchDay::fieldAt(int row) const {
  if (row < 0 || row > 1 || !m_pTable) return nullptr;
  VZTableViewCell* cell = m_pTable->cellForRowAtIndexPath({0, row});
  return cell ? qobject_cast<VZTextField*>(VZViewWithTagWithoutSelf(cell, kFieldTag)) : nullptr;
}

QString TableTradeSearchDay::getDateAtIndex(int row) const {
  VZTextField* field = fieldAt(row);
  return field ? field->text().trimmed() : QString();
}

bool TableTradeSearchDay::setDateAtIndex(int row, const QString& text) {
  VZTextField* field = fieldAt(row);
  if (!field) return false;
  field->setText(text.trimmed());
  return true;
}

int TableTradeSearchDay::checkValidDateRangeFrom(const QString& begin, const QString& end) const {
  return VZCheckDateRange(DateNumber(begin), DateNumber(end), DateNumber(Today()));
}

bool TableTradeSearchDay::textFieldShouldReturn(VZTextField* field) {
  if (field) field->clearFocus();
  return true;
}

// ---- The date view

bool TableTradeSearchDay::textFieldShouldBeginEditing(VZTextField* field) {
  m_nCurFocus = field && field == m_pTextField ? 0 : 1;
  const bool existed = m_pDateView;
  if (!m_pDateView) {
    std::unique_ptr<VZNib> nib = QXUIFrameWork::loadNib(QString::fromLatin1(kTradeSearchDateNib));
    QWidget* view = nib && nib->count() > 0 ? qobject_cast<QWidget*>(nib->object(0)) : nullptr;
    if (!view) {
      VZ_ASSERT_FAIL();
      return false;
    }
    // The nib object is destroyed at the end of this block, so the view is taken out of it first.
    nib->Take(0);
    m_pDateView = view;
    bindAction(view);
    // The page takes it: the form itself is only as tall as its rows and button.
    QWidget* host = parentWidget() ? parentWidget() : this;
    // The geometry is saved first because setParent moves a widget to the origin of its new
    // parent. It also hides the widget, hence the show call below. A view laid out at y 20 ends up
    // at y 120.
    const QRect frame = view->geometry();
    view->setParent(host);
    view->setGeometry(frame.translated(0, kDateViewDrop));
  }
  if (auto* picker = qobject_cast<VZDatePicker*>(VZViewWithTagWithoutSelf(m_pDateView, kPickerTag))) {
    const QString text = getDateAtIndex(m_nCurFocus);
    const QDate date = QDate::fromString(text, QLatin1String(kDateFormat));
    // A history reaches today at the latest.
    picker->setMaximumDate(QDate::currentDate());
    // Text that is no real date, such as 20240231, opens the picker on today.
    picker->setDate(text.isEmpty() || !date.isValid() ? QDate::currentDate() : date);
  }
  // A view loaded just now was already bound above; for a reused one this call only renews the
  // button style.
  if (existed) bindAction(m_pDateView);
  m_pDateView->show();
  m_pDateView->raise();
  return false;
}

// The flag is stored on the view and not in the form, so a view loaded later gets its own
// connections.
void TableTradeSearchDay::bindAction(QWidget* dateView) {
  if (!dateView) return;
  auto* ok = qobject_cast<VZButton*>(VZViewWithTagWithoutSelf(dateView, kOkTag));
  auto* cancel = qobject_cast<VZButton*>(VZViewWithTagWithoutSelf(dateView, kCancelTag));
  initOkAndCancelBtnStyle(ok, cancel);
  // The view is loaded without an owner: the form takes its buttons' taps, once.
  if (!dateView->property("vzSearchDayBound").toBool()) {
    dateView->setProperty("vzSearchDayBound", true);
    if (ok) connect(ok, &VZButton::clicked, this, [this, ok] { didSubmitOk(ok); });
    if (cancel) connect(cancel, &VZButton::clicked, this, [this, cancel] { didSubmitCancel(cancel); });
  }
}

void TableTradeSearchDay::initOkAndCancelBtnStyle(VZButton* ok, VZButton* cancel) {
  QFont font;
  font.setBold(true);
  font.setPixelSize(kVZButtonFontSize);
  auto style = [&](VZButton* button, const char* title, const char* normal, const char* pressed) {
    if (!button) return;
    button->setBackgroundImage(UIImagePlus::stretchableImageNamed(QLatin1String(normal)),
                               VZControlState::Normal);
    button->setBackgroundImage(UIImagePlus::stretchableImageNamed(QLatin1String(pressed)),
                               VZControlState::Highlighted);
    button->setTitle(QString::fromUtf8(title), VZControlState::Normal);
    button->setTitleFont(font);
    button->setTitleColor(Qt::white, VZControlState::Normal);
    button->setTitleColor(Qt::black, VZControlState::Highlighted);
  };
  style(ok, "确 定", "pick_btn_sure.png", "pick_btn_ok_press.png");
  style(cancel, "取 消", "pick_btn_cancle.png", "pick_btn_cancel_press.png");
}

void TableTradeSearchDay::didSubmitOk(QObject* sender) {
  if (!qobject_cast<VZButton*>(sender)) {
    VZ_ASSERT_FAIL();
    return;
  }
  auto* picker =
      m_pDateView ? qobject_cast<VZDatePicker*>(VZViewWithTagWithoutSelf(m_pDateView, kPickerTag)) : nullptr;
  if (!picker) return;
  // The order matters from here on: the comparison needs the old text, so it comes before the
  // write, and the write needs m_nCurFocus, which closeDateView sets to -1.
  const QString chosen = picker->date().toString(QLatin1String(kDateFormat));
  // The results of the old range are not those of the dates now shown.
  if (chosen != getDateAtIndex(m_nCurFocus)) clearResults();
  setDateAtIndex(m_nCurFocus, chosen);
  closeDateView();
}

void TableTradeSearchDay::clearResults() {
  TableChedanGj* list = _resultTable;
  if (!list) return;
  list->removeTableContent();
  list->reloadData();
  if (list->label()) list->label()->hide();
}

void TableTradeSearchDay::didSubmitCancel(QObject* sender) {
  if (!qobject_cast<VZButton*>(sender)) {
    VZ_ASSERT_FAIL();
    return;
  }
  closeDateView();
}

// ---- The search

void TableTradeSearchDay::didSubmitSearch(QObject* sender) {
  TableChedanGj* list = _resultTable;
  // Clearing first means a refused range shows its message without the rows of an earlier search,
  // and a message left from the last attempt disappears.
  clearResults();
  if (!qobject_cast<VZButton*>(sender) && !qobject_cast<VZBarButtonItem*>(sender)) {
    VZ_ASSERT_FAIL();
    return;
  }
  const QString begin = getDateAtIndex(0), end = getDateAtIndex(1);
  const int code = checkValidDateRangeFrom(begin, end);
  auto show = [list](const QString& text) {
    if (!list || !list->label() || text.isEmpty()) return;
    list->label()->setText(text);
    list->label()->raise();
    list->label()->show();
  };
  // Both date-order errors share one message; a range that is too long has its own text from the
  // string table.
  if (code == 1 || code == 2) {
    show(QString::fromUtf8(kTradeSearchBadDate));
    return;
  }
  if (code == 3) {
    show(CopyVZStringToNsString(VZGetStringWithId(kTradeSearchRangeString)));
    return;
  }
  // Without a result list there is no instance id to receive the answer, so nothing is sent.
  if (!list) return;
  setParentViewWaitViewActivity(true);
  // The list's row state is reset before the request goes out, so that paging left over from the
  // previous range does not carry into the new one.
  list->clearStartRow();
  list->setRecRow(0);
  VZSendTradeText(kTradeRequestBusiness, getPageId(), list->getInstanceId(), false,
                  RangeQueryRequest(list->getInstanceId(), getProtocalId(), getReqctrlId(), begin, end));
}
