/*
 * Shows the paged list and keeps three side jobs in step with it: the stored snapshot, the guides
 * and the hiding add row. An appearance replays the snapshot, reads the change flags, sends the
 * request and then decides on a guide. Answers come in through setData, which saves the first page
 * again unless the answer is itself a replay, and reloadData then records the answer time once.
 * _startRow steers much of this: at 0 the table has one row more than the columns, so table rows
 * and column indexes differ by one.
 */
#include "pages/selfstock/table_zi_xuan.h"

#include <QLabel>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "config/config_upcalls.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view.h"
#include "ui/look.h"

namespace {

// The editor sets kVZChangedSelfStock under a segment of the same text; the two must stay equal
// for didAppear to see the flag.
constexpr const char* kTableZiXuanSegment = "default";
const QColor kAddRowGrey(kVZFaintText);
const QColor kAddRowTapped(kVZTappedText);
constexpr int kSwitchButtonTag = 2;
// The swipe guide is shown when its counter reads 2, and counting stops at 3, so once the counter
// has passed 2 the guide stays away.
constexpr int kUpDownShownAt = 2;
constexpr int kUpDownLast = 3;
// Top of the guide picture on screens lower than kVZTallScreenHeight; on taller ones it is
// centred.
constexpr double kShortScreenGuideY = 173;

// A function-local static is built on first use, so the source needs no initialisation order
// between files.
std::function<QDate()>& TodaySource() {
  static std::function<QDate()> source;
  return source;
}

// The length counts 16-bit units, not bytes. Null or empty text gives a null QString.
QString String16(const CVZString16& text) {
  if (!text.Ptr() || text.GetLength() <= 0) return QString();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text.Ptr()), text.GetLength());
}

QString CurrentUserId() {
  CVZString16 id;
  QX_Middle_Public_Proxy::GetUserIdFromPassPort(id);
  return String16(id);
}

// Gives back absent when the variable can't be read, so callers pick a value that the stored ones
// don't use, such as -1.
int SettingOr(const char* name, int absent) {
  int value = absent;
  if (!QX_Setting_Vars_Proxy::GetVariableValue(name, value, kTableZiXuanSegment)) return absent;
  return value;
}

// The settings' rotation switch: "0" forbids turning; absent allows it.
bool RotationAllowed() {
  // The record holds UTF-16, hence the division by 2. Fewer than 2 bytes can't hold one character
  // and count as an absent setting.
  CVZString16 name;
  CopyNSStringToVZString(QString::fromLatin1(kVZSettingLandscape), name);
  CVZSmartBuffer buffer;
  if (!QX_Middle_Public_Proxy::GetRecordset(name, buffer) || buffer.GetBufferLen() < 2) return true;
  const QString text =
      QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.GetBuffer()), buffer.GetBufferLen() / 2);
  return text.trimmed().toInt() != 0;
}

QLabel* MakeLabel(QWidget* parent, const QRectF& frame, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(frame.toRect());
  label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 12px;"
                                      " background: transparent;")
                           .arg(kAddRowGrey.name()));
  return label;
}

// Centres the picture in the row's height: one 20 high in a row of 44 gets y = 12. It lets touches
// through, so a tap on the picture still reaches what lies beneath.
VZImageView* MakeImage(QWidget* parent, const QString& name, double x, double rowHeight) {
  const VZImage image = UIImagePlus::imageNamed(name);
  auto* view = new VZImageView(image, parent);
  const QSizeF size = image.size();
  view->setFrame(QRectF(x, (rowHeight - size.height()) / 2, size.width(), size.height()));
  view->setAttribute(Qt::WA_TransparentForMouseEvents);
  return view;
}

}  // namespace

QString VZZiXuanStoreKey() {
  return QString::asprintf("%s_%d", kVZZiXuanStoreKey, kRequestIdSelfStockList);
}

// requestOfflineData compares this text as a whole with the stored one, so a change of its format
// makes every snapshot stored before unusable.
QString VZZiXuanSnapshotDescription(const QDate& day, const QString& userId) {
  return day.toString(QString::fromLatin1(kVZZiXuanStoreDateFormat)) + QLatin1Char(' ') + userId;
}

QString VZZiXuanTimingText(int pageId, int elapsedMs) {
  return QString::asprintf("%d.%d", pageId, elapsedMs);
}

QString VZZiXuanShownName(const QString& name) {
  return name.size() > kVZZiXuanNameLength ? name.left(kVZZiXuanNameLength) : name;
}

// Decides without touching any store, and leaves everything alone in landscape. With firstDisp -1,
// rotationCount 0 and upDownCount 2 the rotation guide shows and the counts to store are 1 and 2,
// since k drops to 1 and is then raised again. On the next appearance firstDisp is 1, so the
// rotation guide is passed over, k is still 2, the swipe guide shows and 3 is stored. The two
// guides therefore never come in one step.
VZZiXuanGuideStep VZZiXuanGuides(const VZZiXuanGuideInput& in) {
  VZZiXuanGuideStep step;
  int k = in.upDownCount;
  if (in.firstDisp == -1 && in.rotationAllowed && !in.landscape) {
    step.setFirstDisp = true;
    if (in.rotationCount < 1) {
      step.showRotation = true;
      step.storeRotationCount = in.rotationCount + 1;
      // The swipe guide waits for the next appearance.
      if (k == kUpDownShownAt) {
        step.storeUpDownCount = 1;
        k = 1;
      }
    }
  }
  if (k == kUpDownShownAt && !in.landscape) step.showUpDown = true;
  if (k < kUpDownLast && !in.landscape) step.storeUpDownCount = k + 1;
  return step;
}

// ---- TableZiXuan

TableZiXuan::TableZiXuan(QWidget* parent) : TableBaseView(parent) {
  init();
}

TableZiXuan::TableZiXuan(VZNibDecoding decoding, QWidget* parent) : TableBaseView(decoding, parent) {
  init();
}

// Both constructors come through here, so the timer is wired once whether the view is made by code
// or by the nib loader.
void TableZiXuan::init() {
  // Parented so that a settle of the page tool sees the hide it waits for.
  m_firstRowTimer.setParent(this);
  m_firstRowTimer.setSingleShot(true);
  connect(&m_firstRowTimer, &QTimer::timeout, this, &TableZiXuan::hiddenFirstRow);
}

TableZiXuan::~TableZiXuan() {
  stopHiddenFirstRow();
  HideTips(false);
}

// An empty function brings back the system date, as today() tests the source before calling it.
void TableZiXuan::setTodayForTest(std::function<QDate()> today) {
  TodaySource() = std::move(today);
}

QDate TableZiXuan::today() {
  return TodaySource() ? TodaySource()() : QDate::currentDate();
}

// The base runs first, and the request id is set after it so that this class's value is the one
// that remains.
void TableZiXuan::onFinishInflate() {
  TableBaseView::onFinishInflate();
  _kProtocol = kRequestIdSelfStockList;
  _ReadSaveData = false;
  _isTipViewHidden = true;
}

QString TableZiXuan::snapshotDescription() const {
  return VZZiXuanSnapshotDescription(today(), CurrentUserId());
}

// Returns true only when a stored snapshot matched and was handed on for loading. The network
// request doesn't depend on the result: didAppear sends it either way.
bool TableZiXuan::requestOfflineData() {
  CVZString16 key;
  CopyNSStringToVZString(VZZiXuanStoreKey(), key);
  _receiveData = false;
  // Raised around the load so that an answer reaching setData meanwhile is neither written back as
  // a new snapshot nor timed as a network answer. It must be lowered on every way out, or later
  // answers would go unsaved.
  _ReadSaveData = true;
  CVZSmartBuffer head, data;
  bool replayed = false;
  if (QX_Middle_Public_Proxy::ReadOfflineHqData(kRequestIdSelfStockList, key, head, data)) {
    const QString stored =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(head.GetBuffer()), head.GetBufferLen() / 2);
    // One key serves every user: a snapshot of another user (or day) is not this list.
    if (stored == snapshotDescription()) {
      QX_Middle_Public_Proxy::LoadOfflineHqData(data, getInstanceId());
      replayed = true;
    }
  }
  _ReadSaveData = false;
  return replayed;
}

// The description is passed as raw bytes of UTF-16, so its length is the unit count times two;
// requestOfflineData halves it again when reading.
void TableZiXuan::saveSnapshot() {
  if (_ReadSaveData) return;
  CVZString16 key;
  CopyNSStringToVZString(VZZiXuanStoreKey(), key);
  std::u16string description = snapshotDescription().toStdU16String();
  QX_Middle_Public_Proxy::NeedSaveHqData(kRequestIdSelfStockList, key,
                                         reinterpret_cast<char*>(description.data()),
                                         static_cast<int>(description.size() * 2));
}

// The flag is raised before the base call, so that a reloadData made from within it can already
// record the time. Only the first page is saved, as the replay happens only at _startRow 0.
void TableZiXuan::setData(CVZStuffBaseStruct* answer) {
  if (!_ReadSaveData && answer && !answer->IsRealData()) _receiveData = true;
  TableBaseView::setData(answer);
  if (answer && _startRow == 0) saveSnapshot();
}

// The flag is cleared before recording, so later redraws of the same answer, for example after a
// scroll, add no second record. A replay is not counted.
void TableZiXuan::reloadData() {
  TableBaseView::reloadData();
  if (!_receiveData || _ReadSaveData || !isSendRequest()) return;
  _receiveData = false;
  CVZTime clock;
  const int elapsed = CVZTimeVal::MinusTimeReturnInt(clock.GetCurrentLocalTime(), getStartTime());
  const QByteArray text = VZZiXuanTimingText(getPageId(), elapsed).toLatin1();
  QX_Middle_Public_Proxy::AddActionRecord(text.constData(), BehaviorType_DrawTime);
}

void TableZiXuan::didAppear() {
  TableBaseView::didAppear();
  // The hide counts from the showing: a list filled before it came into view starts afresh.
  stopHiddenFirstRow();
  // Judged before the change flags below can reset _startRow: a view coming back on a later page
  // replays nothing, even if it then restarts at the first row. White undoes the highlight left by
  // a tap on the add row.
  if (_startRow == 0) {
    requestOfflineData();
    if (m_addRowBackground) m_addRowBackground->setBackgroundColor(Qt::white);
  }
  const int changed = SettingOr(kVZChangedSelfStock, -1);
  const int userChanged = SettingOr(kVZUserChanged, -1);
  // Either flag makes the old position meaningless, so the request below starts at row 0. Both are
  // reset at once, otherwise each later appearance would jump to the top again.
  if (changed == 1 || userChanged == 1) {
    _startRow = 0;
    QX_Setting_Vars_Proxy::SetVariableValue(kVZChangedSelfStock, 0, kTableZiXuanSegment);
    QX_Setting_Vars_Proxy::SetVariableValue(kVZUserChanged, 0, kTableZiXuanSegment);
  }
  requestData(true);
  runGuides();
}

// Gathers the counters and the device state, lets VZZiXuanGuides decide, then stores before
// showing. A stored count of -1 means that the counter is left as it is.
void TableZiXuan::runGuides() {
  VZZiXuanGuideInput in;
  in.firstDisp = SettingOr(kVZZiXuanFirstDisp, -1);
  in.rotationAllowed = RotationAllowed();
  in.landscape = VZIsLandscapeOrientation(VZDeviceOrientationNow());
  in.rotationCount = QX_Middle_Public_Proxy::GetUintOnce(kVZRotationTipCount);
  in.upDownCount = QX_Middle_Public_Proxy::GetUintOnce(kVZUpDownTipCount);
  const VZZiXuanGuideStep step = VZZiXuanGuides(in);
  if (step.setFirstDisp) QX_Setting_Vars_Proxy::SetVariableValue(kVZZiXuanFirstDisp, 1, kTableZiXuanSegment);
  {
    // Both guides' counts of one appearance land together.
    VZRecordBatch batch;
    if (step.storeRotationCount >= 0)
      QX_Middle_Public_Proxy::SetUintOnce(kVZRotationTipCount, step.storeRotationCount);
    if (step.storeUpDownCount >= 0)
      QX_Middle_Public_Proxy::SetUintOnce(kVZUpDownTipCount, step.storeUpDownCount);
  }
  if (step.showRotation) ShowTips(true);
  if (step.showUpDown) ShowTips(false);
}

// The guide goes when leaving begins, while the timer is stopped only in didDisappear, which also
// ends a hide started by a scroll on the way out.
void TableZiXuan::willDisappear() {
  TableBaseView::willDisappear();
  HideTips(false);
}

void TableZiXuan::didDisappear() {
  TableBaseView::didDisappear();
  stopHiddenFirstRow();
}

// Takes down the former guide first, so _tipView refers to one guide at a time. A picture 200 wide
// on an overlay of 320 gets x = 60.
void TableZiXuan::ShowTips(bool rotation) {
  HideTips(false);
  m_tipPicture = QString::fromLatin1(rotation ? "rotation.png" : "Kline_UpDown_Tip.png");
  const bool tall = VZMainScreen::bounds().height() >= kVZTallScreenHeight;
  _tipView = VZShowGuidePicture(this, m_tipPicture, 0.5, [tall](const QSizeF& size, const QRectF& overlay) {
    const double x = (overlay.width() - size.width()) / 2;
    return QPointF(x, tall ? (overlay.height() - size.height()) / 2 : kShortScreenGuideY);
  });
  _isTipViewHidden = false;
}

// The flag is set at once, even when the guide is still fading, so clickedTipView ignores a second
// tap during the animation.
void TableZiXuan::HideTips(bool animated) {
  _isTipViewHidden = true;
  VZDismissTipView(_tipView, animated);
  // A guide that never reached a window (no window yet) has nobody else to free it.
  if (_tipView && !_tipView->parentWidget()) delete _tipView.data();
}

void TableZiXuan::clickedTipView() {
  if (!_isTipViewHidden) HideTips(true);
}

// Must agree with columnIndex: 20 names give 21 rows on the first page and 20 on later ones.
int TableZiXuan::numberOfRowsInSection(VZTableView*, int) {
  // Before any answer only the add row.
  const int names = static_cast<int>(_stockName.size());
  return _startRow == 0 ? names + 1 : names;
}

// The parts are built and the button is connected only when no cell can be reused; connecting on
// each call would make one click switch several times. The background picture is made first so
// that the others lie above it.
VZTableViewCell* TableZiXuan::addRowCell(VZTableView* table) {
  VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(QString::fromLatin1(kVZAddStockCellId));
  if (!cell) {
    cell = new VZTableViewCell(VZTableViewCellStyle::Default, QString::fromLatin1(kVZAddStockCellId));
    VZView* content = cell->contentView();
    QWidget* host = content ? static_cast<QWidget*>(content) : cell;
    if (content) content->setBackgroundColor(Qt::white);
    auto* background = MakeImage(host, QStringLiteral("table_hide_bg.png"), 0, kVZTableRowHeight);
    background->setFrame(QRectF(0, 0, kVZTableTitleWidth, kVZTableRowHeight));
    MakeImage(host, QStringLiteral("add_stock1.png"), 10, kVZTableRowHeight);
    MakeLabel(host, QRectF(27, 4, 100, 34), QStringLiteral("添加自选"));
    auto* button = new VZButton(host);
    button->setFrame(QRectF(250, 4, 64, 34));
    button->setTitle(QStringLiteral("切换列表"), VZControlState::Normal);
    button->setTitleColor(kAddRowGrey, VZControlState::Normal);
    QFont font = button->titleFont();
    font.setBold(true);
    font.setPixelSize(kVZNoteFontSize);
    button->setTitleFont(font);
    button->setTag(kSwitchButtonTag);
    connect(button, &VZButton::clicked, this, &TableZiXuan::ChangeStockListClicked);
    MakeImage(host, QStringLiteral("change_list.png"), 235, kVZTableRowHeight);
    // Kept so that didSelectRowAtIndexPath can tint the row and didAppear can whiten it, without
    // looking the cell up.
    m_addRowBackground = content;
  }
  // A pushed refresh rebuilds the row every second: it keeps the pending hide's time, as only a scroll
  // puts it off.
  if (!_stockName.isEmpty() && !m_firstRowTimer.isActive()) startHiddenFirstRow();
  return cell;
}

VZTableViewCell* TableZiXuan::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  // Later pages have no add row to slide away, so a pending hide is dropped.
  if (_startRow != 0) stopHiddenFirstRow();
  if (isAddRow(indexPath.row)) return addRowCell(table);
  TableBaseCellView* cell = dequeueCell(table);
  const int i = columnIndex(indexPath.row);
  fillCellTexts(cell, i);
  // Written after fillCellTexts so that the shortened name replaces the text set there; a name of
  // eight characters keeps its first six.
  if (cell->stockName() && i >= 0 && i < _stockName.size())
    cell->stockName()->setText(VZZiXuanShownName(_stockName.at(i)));
  // _bChange selects which column the value button shows, and a missing entry gives an empty text.
  // A negative result from setValueButton colours the last price as falling.
  const QStringList& values = _bChange ? _change : _raises;
  const QString value = i >= 0 && i < values.size() ? values.at(i) : QString();
  if (setValueButton(cell, value) < 0) VZSetLabelColour(cell->stockLast(), kVZListFallColour);
  return cell;
}

void TableZiXuan::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  if (isAddRow(indexPath.row)) {
    // The tint stays while the search page is open and goes when didAppear runs again on the first
    // page.
    if (m_addRowBackground) m_addRowBackground->setBackgroundColor(kAddRowTapped);
    if (table) table->reloadData();
    QX_UI_Public_Proxy::GogoPageWithIdAndParams(
        kPageStockSearch, {{QStringLiteral("back_pageid"), QString::number(kPageSelfStockList)},
                           {QStringLiteral("SearchModel"), QStringLiteral("modelType")}});
    return;
  }
  QX_UI_Public_Proxy::TipClose();
  const int i = columnIndex(indexPath.row);
  if (i >= 0 && i < _stockCode.size()) openStockAtRow(i);
}

void TableZiXuan::scrollViewWillBeginDragging(VZScrollView* view) {
  QX_UI_Public_Proxy::TipClose();
  TableBaseView::scrollViewWillBeginDragging(view);
}

void TableZiXuan::scrollViewDidScroll(VZScrollView* view) {
  TableBaseView::scrollViewDidScroll(view);
  stopHiddenFirstRow();
  startHiddenFirstRow();
}

// Starting a running timer begins its time anew. No page or row is checked here, since
// hiddenFirstRow does that when the time is up.
void TableZiXuan::startHiddenFirstRow() {
  m_firstRowTimer.start(kVZZiXuanHideRowMs);
}

void TableZiXuan::stopHiddenFirstRow() {
  m_firstRowTimer.stop();
}

// Does nothing on later pages, with no stocks, or when the add row is already out of view; without
// that last check, someone who has scrolled down would be pulled back to the top. Scrolling to the
// top of row 1 puts the first stock at the upper edge and leaves the add row reachable by pulling
// down.
void TableZiXuan::hiddenFirstRow() {
  VZTableView* table = tableView();
  if (!table || _startRow != 0 || _totalRow == 0) return;
  const QList<VZIndexPath> visible = table->indexPathsForVisibleRows();
  if (!visible.isEmpty() && visible.first().row != 0) return;
  const QRectF row1 = table->rectForRowAtIndexPath({0, 1});
  if (row1.isEmpty()) return;
  table->setContentOffset(QPointF(0, row1.top()), true);
}

// The choice is stored before the jump, so it already holds when the grid page opens. It is three
// plain bytes without a terminator, unlike the UTF-16 records above.
void TableZiXuan::ChangeStockListClicked() {
  CVZString16 name;
  CopyNSStringToVZString(QString::fromLatin1(kVZNewCustomStock), name);
  char yes[] = {'Y', 'E', 'S'};
  QX_Middle_Public_Proxy::SetRecordset(name, yes, 3);
  QX_UI_Public_Proxy::GogoPageWithId(kPageSelfStockGrid, QString());
  QX_UI_Public_Proxy::CloseMenu();
}

void TableZiXuan::editSelfStock() {
  // sender() is null when the slot is called directly instead of by a signal; the action is then
  // recorded as 0.
  QX_Middle_Public_Proxy::AddActionObj(sender() ? sender()->property("tag").toInt() : 0);
  QX_UI_Public_Proxy::GogoPageWithId(kPageSelfStockEdit, QString());
}
