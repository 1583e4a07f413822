/*
 * Runs a quote table that holds one page of a longer server list at a time. requestData asks for
 * _rows rows from _startRow, setData unpacks the answer into parallel column lists, and reloadData
 * makes the table draw its cells from them by row index. A drag released past an edge moves
 * _startRow, marks the turn in _bupdate, starts a timer and requests again; the full answer or the
 * timeout ends that wait. Columns may be missing from an answer, so cells check each list's own
 * length. Subclasses change the request and the cells and keep this cycle.
 */
#include "pages/market/table_base_view.h"

#include <QHash>
#include <QImage>
#include <QLabel>

#include <algorithm>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/request_text.h"
#include "config/page_ids.h"
#include "kit/vz_color.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "platform/strings_table.h"
#include "platform/ui/button.h"
#include "platform/ui/glide.h"
#include "platform/ui/image_plus.h"
#include "ui/frame_work.h"
#include "ui/look.h"

namespace {

// Anything within a millionth of zero is treated as unchanged.
constexpr double kSignEpsilon = 0.000001;

QString BaseViewCellText(const CVZString16* text) {
  if (!text || !text->Ptr() || text->GetLength() <= 0) return QString("");
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text->Ptr()), text->GetLength());
}

void SetUserInteraction(QWidget* view, bool on) {
  // The Qt attribute makes a widget ignore the mouse, hence the negation.
  if (view) view->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
}

// The mean colour of a picture's opaque pixels, invalid for a picture with none.
QColor MeanColour(const QImage& picture) {
  // One fixed 32-bit format lets the scan lines be read as QRgb whatever the picture was stored
  // in.
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  double red = 0, green = 0, blue = 0;
  long count = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Pixels less than about half opaque are left out, so a button's transparent corners do not
      // shift the mean.
      if (qAlpha(line[x]) < 128) continue;
      red += qRed(line[x]);
      green += qGreen(line[x]);
      blue += qBlue(line[x]);
      ++count;
    }
  }
  // Avoids dividing by zero; FigurePen answers the invalid colour with white.
  if (count == 0) return {};
  return QColor(int(red / count), int(green / count), int(blue / count));
}

// White, unless the picture is too light for it; each picture is looked at once.
QColor FigurePen(const char* picture, const QImage& image) {
  // Kept for the life of the process under the picture's name, so a different picture under the
  // same name would still get the first one's pen. There is no lock, so calls must stay on one
  // thread.
  static QHash<QString, QColor> pens;
  const QString name = QString::fromLatin1(picture);
  if (const auto found = pens.constFind(name); found != pens.constEnd()) return *found;
  const QColor ground = MeanColour(image);
  const QColor pen = !ground.isValid() || VZContrast(Qt::white, ground) >= kVZMinFigureContrast
                         ? QColor(Qt::white)
                         : QColor(Qt::black);
  pens.insert(name, pen);
  return pen;
}

}  // namespace

// Sets picture, figure colour and title together so that the figures suit the ground they stand
// on. Without a button or picture name nothing changes.
void VZSetValueButton(VZButton* button, const char* picture, const QString& title) {
  if (!button || !picture) return;
  const VZImage image = UIImagePlus::imageNamed(QString::fromLatin1(picture));
  button->setBackgroundImage(image, VZControlState::Normal);
  button->setTitleColor(FigurePen(picture, image.image()), VZControlState::Normal);
  button->setTitle(title, VZControlState::Normal);
}

// Reads the sign from display text: "+1.25%" gives 1, "-0.30%" gives -1 and "0.00%" gives 0. Text
// that is no number, such as "--", parses as 0 and so counts as unchanged.
int VZValueSign(const QString& value) {
  const double v = value.isNull() ? 0 : value.trimmed().remove('%').remove('+').toDouble();
  if (v > kSignEpsilon) return 1;
  if (v > -kSignEpsilon) return 0;
  return -1;
}

const char* VZValueBackground(int sign) {
  return sign > 0 ? kVZRaiseBackground : sign < 0 ? kVZFallBackground : kVZNormalBackground;
}

// With sign -1, "-1.20%" becomes "1.20%", as the fall background already tells the direction. The
// sign is passed in so that text and background rest on the same reading.
QString VZValueShown(const QString& value, int sign) {
  if (sign < 0 && value.startsWith('-')) return value.mid(1);
  return value;
}

// Bounds a server count before it is narrowed to int.
long VZClampTableTotal(long total) {
  return std::clamp(total, 0L, kVZTableMaxRows);
}

// The first row may equal the total. With a total of 30, below the cap, 50 becomes 30 and -5
// becomes 0.
long VZClampTableFirst(long first, long total) {
  return std::clamp(first, 0L, VZClampTableTotal(total));
}

QString VZPageNotice(int first, int last, int total) {
  // The bundle's text is a format only in its three %d places; anything else in it falls back to the
  // built-in form rather than reaching a printf.
  QString format = VZNormalName(QString::fromUtf8(kVZPageNoticeFormat));
  QStringList parts = format.split(QStringLiteral("%d"));
  // Three "%d" split the text into four parts, and the percent count catches extra specifiers:
  // "%d-%d/%d%s" has four parts but four percent signs, so the built-in text is used.
  if (parts.size() != 4 || format.count('%') != 3) parts = QString::fromUtf8(kVZPageNoticeFormat).split("%d");
  return parts[0] + QString::number(first) + parts[1] + QString::number(last) + parts[2] +
         QString::number(total) + parts[3];
}

// ---- TableBaseCellView

TableBaseCellView::TableBaseCellView(QWidget* parent) : VZTableViewCell(parent) {
  setReuseIdentifier(QString::fromLatin1(kVZTableCellReuseId));
}

void TableBaseCellView::awakeFromNib(const VZNib& nib) {
  if (!m_stockName) m_stockName = nib.Find<QLabel>("stockName");
  if (!m_stockLast) m_stockLast = nib.Find<QLabel>("stockLast");
  if (!m_stockChange) m_stockChange = nib.Find<VZButton>("stockChange");
  connectButton();
}

void TableBaseCellView::connectButton() {
  // A second connection would deliver each tap twice, and the two toggles of the value column
  // would cancel out.
  if (m_bConnected || !m_stockChange) return;
  m_bConnected = true;
  connect(m_stockChange, &VZButton::clicked, this,
          qOverload<>(&TableBaseCellView::ButtonChangeTouchUpInside));
}

void TableBaseCellView::buildInCode() {
  setFrame(QRectF(0, 0, kVZTableTitleWidth, kVZTableRowHeight));
  m_stockName = new QLabel(this);
  m_stockName->setGeometry(8, 6, 130, 30);
  m_stockName->setStyleSheet("font-size: 18px;");
  m_stockLast = new QLabel(this);
  m_stockLast->setGeometry(140, 6, 80, 30);
  m_stockLast->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_stockLast->setStyleSheet("font-size: 18px;");
  m_stockChange = new VZButton(this);
  m_stockChange->setFrame(QRectF(228, 6, 86, 30));
  connectButton();
}

// The nib's first object must be a TableBaseCellView; a missing nib or another class leads to the
// cell built in code, so the caller gets a cell either way.
TableBaseCellView* TableBaseCellView::makeCell() {
  if (std::unique_ptr<VZNib> nib = QXUIFrameWork::loadNib(QString::fromLatin1(kVZTableCellNib))) {
    if (auto* cell = qobject_cast<TableBaseCellView*>(nib->object(0))) {
      // Taken out of the nib because the nib itself is destroyed when this block ends, while the
      // cell goes on to the table.
      nib->Take(0);
      cell->setReuseIdentifier(QString::fromLatin1(kVZTableCellReuseId));
      return cell;
    }
  }
  // The table still shows its rows with a cell of the same layout.
  VZ_ASSERT_FAIL();
  auto* cell = new TableBaseCellView;
  cell->buildInCode();
  return cell;
}

void TableBaseCellView::ButtonChangeTouchUpInside() {
  // The cell holds no toggle state; the table switches the column for all its rows.
  if (m_delegate) m_delegate->ButtonChangeTouchUpInside(m_stockChange);
}

// ---- TableBaseView

TableBaseView::TableBaseView(QWidget* parent) : CompView(parent) {
  // Fires once per start; checkPageTurnTimeout starts it again itself when it was called too
  // early.
  m_pageTurnTimer.setSingleShot(true);
  connect(&m_pageTurnTimer, &QTimer::timeout, this, &TableBaseView::checkPageTurnTimeout);
}

TableBaseView::TableBaseView(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {
  m_pageTurnTimer.setSingleShot(true);
  connect(&m_pageTurnTimer, &QTimer::timeout, this, &TableBaseView::checkPageTurnTimeout);
}

TableBaseView::~TableBaseView() {
  // Child widgets are destroyed only after this body, in QWidget's destructor, so the table must
  // let go of this object first.
  if (VZTableView* table = tableView()) {
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
  }
  clearUpDownView();
  if (pageturner) pageturner->setDelegate(nullptr);
  delete pageturner;
}

// An outlet that is already set stays; otherwise the nib is searched and then the child widgets. A
// label can still end up null, which is why later uses test it.
void TableBaseView::awakeFromNib(const VZNib& nib) {
  auto take = [&](QPointer<QLabel>& outlet, const char* name) {
    if (!outlet) outlet = nib.Find<QLabel>(QString::fromLatin1(name));
    if (!outlet) outlet = findChild<QLabel*>(QString::fromLatin1(name));
  };
  take(propertyLabel, "propertyLabel");
  take(titleLabelLeft, "titleLabelLeft");
  take(titleLabelMid, "titleLabelMid");
  take(titleLabelRight, "titleLabelRight");
  if (VZTableView* table = tableView()) {
    table->setDataSource(this);
    table->setDelegate(this);
  }
}

// Searches the direct children on each call and returns the first table, or null when there is
// none.
VZTableView* TableBaseView::tableView() const {
  for (QWidget* child : VZSubviews(this))
    if (auto* table = qobject_cast<VZTableView*>(child)) return table;
  return nullptr;
}

// Takes the page size from the leading digits of the property label: "20abc" gives 20, while a
// missing label or a text starting with a letter gives 0.
int TableBaseView::labelRows() const {
  if (!propertyLabel) return 0;
  const QString text = propertyLabel->text().trimmed();
  int digits = 0;
  while (digits < text.size() && text.at(digits).isDigit()) ++digits;
  return digits ? text.left(digits).toInt() : 0;
}

void TableBaseView::onFinishInflate() {
  _rows = labelRows();
  // The page size must be at least 1, as page turns add it to or subtract it from _startRow.
  if (_rows < 1) _rows = kVZTableDefaultRows;
  _stockName.reserve(_rows);
  _bReal = false;
  _bupdate = false;
  _titleRight1 = VZNormalName(QStringLiteral("涨幅"));
  _titleRight2 = VZNormalName(QStringLiteral("涨跌"));
  if (titleLabelMid) titleLabelMid->setText(VZNormalName(QStringLiteral("最新")));
  if (titleLabelRight) titleLabelRight->setText(_titleRight1);
  if (titleLabelLeft) titleLabelLeft->setText(QStringLiteral("名称"));
  // Created once and kept if the view is inflated again; the destructor deletes it.
  if (!pageturner) pageturner = new PageTurner;
  pageturner->setDelegate(this);
}

void TableBaseView::willAppear() {
  CompView::willAppear();
  requestData(true);
}

void TableBaseView::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
  _isSendRequest = false;
}

// Reads _startRow and _rows at the moment of the call, so a page turn has to move _startRow before
// requesting. Subclasses append their own lines to the result, as Tablebk does with the stock
// code.
VZRequestText TableBaseView::baseRequestText() const {
  auto* self = const_cast<TableBaseView*>(this);
  return VZRequestText(self->getInstanceId(), _kProtocol).line("startrow", _startRow).line("rowcount", _rows);
}

void TableBaseView::sendRequest(bool queued, const QString& text, bool pageSpinner) {
  // A text the writer refused (logged there) goes nowhere.
  if (text.isEmpty()) return;
  if (pageSpinner) setParentViewWaitViewActivity(true);
  // The local copy provides the writable UTF-16 buffer the calls take and stays alive until they
  // return; the length is in units, not bytes.
  QString units = text;
  auto* data = reinterpret_cast<unsigned short*>(units.data());
  const int length = static_cast<int>(units.size());
  if (queued) {
    QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, getPageId(), getInstanceId(), data, length, nullptr, 0);
  } else {
    QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, getPageId(), getInstanceId(), data, length, nullptr, 0,
                                                 1);
  }
}

void TableBaseView::requestData(bool queued) {
  sendRequest(queued, baseRequestText().text().value_or(QString()));
  // Only for this page are the sending time and the outstanding flag noted; willDisappear clears
  // the flag.
  if (getPageId() == kPageSelfStockList) {
    CVZTime clock;
    _reqStartTime = clock.GetCurrentLocalTime();
    _isSendRequest = true;
  }
}

// Texts and colours go together because they are matched by row index. The fill functions append,
// so without this the rows of successive answers would pile up.
void TableBaseView::removeTableContent() {
  for (QStringList* list : {&_stockName, &_stockCode, &_last, &_raises, &_change}) list->clear();
  for (QList<QColor>* list : {&_stockNameColor, &_stocklastColor, &_raisesColor, &_changeColor})
    list->clear();
}

void TableBaseView::setArrayData(const CVZArrayPtr<CVZString16>* column, QStringList& target) {
  if (!column) return;
  // A null cell is appended as an empty text rather than skipped, which keeps index i on row i in
  // every column.
  for (int i = 0; i < column->GetSize(); ++i) target.append(BaseViewCellText(column->GetAt(i)));
}

void TableBaseView::setColorArrayData(const CVZArray<unsigned long>* column, QList<QColor>& target) {
  if (!column) return;
  for (int i = 0; i < column->GetSize(); ++i) {
    const CVZColor c(column->GetAt(i));
    target.append(QColor(c.GetRed(), c.GetGreen(), c.GetBlue()));
  }
}

// A column the answer lacks adds nothing to its list and does not disturb the others.
void TableBaseView::fillColumn(CVZStuffTableStruct* table, int dataId, QStringList& target,
                               QList<QColor>* colours) {
  if (auto* texts = table->GetBodyText()) setArrayData(texts->FindObj(dataId), target);
  if (!colours) return;
  if (auto* clrs = table->GetBodyTextClr()) setColorArrayData(clrs->FindObj(dataId), *colours);
}

void TableBaseView::setData(CVZStuffBaseStruct* answer) {
  removeTableContent();
  if (!answer || !answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  // Set before reloadData, which uses it to decide about scrolling.
  _bReal = table->IsRealData() != 0;
  fillColumn(table, kDataIdName, _stockName, &_stockNameColor);
  fillColumn(table, kDataIdCode, _stockCode, nullptr);
  fillColumn(table, kDataIdPrice, _last, &_stocklastColor);
  fillColumn(table, kDataIdChange, _change, &_changeColor);
  fillColumn(table, kDataIdRise, _raises, &_raisesColor);
  // Must run while _bupdate still holds its old value, since reloadData scrolls to the top only
  // for a page turn.
  reloadData();
  // A live update refreshes the values only. The paging state stays, and a page turn still waiting
  // goes on waiting for its full answer.
  if (_bReal) return;
  setPageTurnData(table->GetExIntText());
  if (pageturner) pageturner->stopRequestingState();
  _bupdate = false;
  endPageTurnWait();
}

// Takes the server's position and works out the texts for turning either way. With 20 rows a page,
// 50 in total and first row 20, the up text covers 1 to 20 and the down text 41 to 50, cut off at
// the total. From first row 0 only the down text exists, for 21 to 40; from 40 only the up text,
// for 21 to 40.
void TableBaseView::setPageTurnData(const CVZHashTable<long>* extras) {
  if (!extras || !pageturner) return;
  const long* total = extras->FindObj(kDataIdTotalRows);
  const long* first = extras->FindObj(kDataIdStartRow);
  // Both numbers are needed; with one missing the former paging state stays.
  if (!total || !first) return;
  // The assert reports numbers out of range, and the clamps below still bring them in before the
  // casts to int.
  VZ_ASSERT(*total == VZClampTableTotal(*total) && *first == VZClampTableFirst(*first, *total));
  _totalRow = static_cast<int>(VZClampTableTotal(*total));
  _startRow = static_cast<int>(VZClampTableFirst(*first, *total));
  _recRow = _startRow;
  auto notice = [&](int from, int to) { return VZPageNotice(from, to, _totalRow); };
  const QString up = _startRow > 0 ? notice(_startRow - _rows + 1, _startRow) : QString();
  if (_rows + _recRow < _totalRow) {
    const int downEnd = 2 * _rows + _recRow < _totalRow ? _startRow + 2 * _rows : _totalRow;
    const QString down = notice(_startRow + _rows + 1, downEnd);
    pageturner->setTurnAbleUp(_startRow != 0, true, up, down);
  } else if (_startRow == 0) {
    pageturner->setTurnAbleUp(false, false, QString(), QString());
  } else {
    pageturner->setTurnAbleUp(true, false, up, QString());
  }
}

void TableBaseView::clearUpDownView() {
  for (VZRef<VZView>* view : {&_pUpTempPageTurnerView, &_pDownTempPageTurnerView}) {
    // A strip is detached only while this view is still its parent, but the reference is dropped
    // in either case.
    if (view->get() && view->get()->parentWidget() == this) view->get()->setParent(nullptr);
    view->reset();
  }
}

void TableBaseView::reloadData() {
  // The strips have to go before the layout, which then gives their height back to the table.
  clearUpDownView();
  resetFrame(frame());
  for (QWidget* child : VZSubviews(this)) {
    auto* table = qobject_cast<VZTableView*>(child);
    if (!table) continue;
    // Undoes the lock that dragToEndShouldRequest put on the table for the page turn.
    SetUserInteraction(table, true);
    table->reloadData();
    // Only a new page starts at the top; a refresh or live update leaves the reader's position
    // alone. Row 0 must exist to be scrolled to, hence the test for an empty list.
    if (!_bReal && _bupdate && !_stockName.isEmpty())
      table->scrollToRowAtIndexPath({0, 0}, VZTableViewScrollPosition::Top, false);
  }
}

// Stacks the title strip, an up strip if present, the table and a down strip if present. In a view
// 400 high, a down strip 40 high is placed at 360 and the table ends there; an up strip moves the
// table's top down by its own height.
void TableBaseView::resetFrame(const QRectF& rect) {
  QRectF r = rect;
  const QRectF strip(0, 0, kVZTableTitleWidth, kVZTableTitleHeight);
  QPointF tableOrigin = strip.bottomLeft();
  VZView* up = _pUpTempPageTurnerView.get();
  if (up && up->parentWidget() == this) {
    const QSizeF size = up->frame().size();
    up->setFrame(QRectF(strip.bottomLeft(), size));
    tableOrigin = QPointF(strip.left(), strip.bottom() + size.height());
  }
  VZView* down = _pDownTempPageTurnerView.get();
  if (down && down->parentWidget() == this) {
    const QSizeF size = down->frame().size();
    down->setFrame(QRectF(QPointF(r.left(), r.height() - size.height()), size));
    r.setHeight(r.height() - size.height());
  }
  VZTableView* table = tableView();
  if (!table) return;
  const QRectF frame(tableOrigin.x(), tableOrigin.y(), r.width() - tableOrigin.x(),
                     r.height() - tableOrigin.y());
  // An unchanged frame is not set again, so repeated layouts leave the table alone.
  if (table->frame() != frame) table->setFrame(frame);
}

void TableBaseView::scrollViewDidScroll(VZScrollView* view) {
  if (pageturner) pageturner->detectedDidScrolling(view);
}

void TableBaseView::scrollViewWillBeginDragging(VZScrollView* view) {
  if (pageturner) pageturner->dragBegin(view);
}

bool TableBaseView::dragToEndShouldRequest(VZView* strip, bool up) {
  // Removes the strips of an earlier turn, so at most one is on show.
  clearUpDownView();
  (up ? _bUpRequest : _bDownRequest) = true;
  if (strip) {
    (up ? _pUpTempPageTurnerView : _pDownTempPageTurnerView).reset(strip);
    VZAddSubview(this, strip);
  }
  resetFrame(QRectF(QPointF(0, 0), frame().size()));
  // Locked so that no second drag starts during the turn. reloadData unlocks it when rows arrive,
  // checkPageTurnTimeout when none do.
  SetUserInteraction(tableView(), false);
  return true;
}

void TableBaseView::scrollViewDidEndDragging(VZScrollView* view, bool) {
  if (!pageturner) return;
  pageturner->dragEnd(view);
  const int state = pageturner->scrollOffsetState();
  // Any other state means the drag ended without asking for a page.
  if (state != kTurnerBottomRelease && state != kTurnerTopRelease) return;
  // Saved before _startRow moves, so the timeout can go back. With 20 rows a page and first row
  // 20, a bottom release asks from 40 and a top release from 0; from first row 5 a top release
  // also gives 0.
  m_nPageTurnFromRow = _startRow;
  // A first row that is not a page multiple cannot go below the first row.
  _startRow = state == kTurnerBottomRelease ? _startRow + _rows : std::max(0, _startRow - _rows);
  // The mark, the start time and the timer are set before the request goes out, so its answer
  // finds the turn fully recorded.
  _bupdate = true;
  m_nPageTurnStartMs = VZUiClockMs();
  m_pageTurnTimer.start(static_cast<int>(kVZTablePageTurnTimeoutMs));
  requestData(false);
}

void TableBaseView::endPageTurnWait() {
  // Called for each full table answer, turn or not; stopping an idle timer does nothing.
  m_pageTurnTimer.stop();
}

void TableBaseView::checkPageTurnTimeout() {
  // The answer came first, so there is nothing to give up.
  if (!_bupdate) return;
  const qint64 waited = VZUiClockMs() - m_nPageTurnStartMs;
  // The wait is measured on the UI clock, and a timer that fires early is started for the rest.
  // With a limit of 10000 ms and 9900 passed, it would run another 100.
  if (waited < kVZTablePageTurnTimeoutMs) {
    m_pageTurnTimer.start(static_cast<int>(kVZTablePageTurnTimeoutMs - waited));
    return;
  }
  Fun_Vz_Trace_ToFile("paged table: no answer to the page turn from row %d, given up", _startRow);
  m_pageTurnTimer.stop();
  _bupdate = false;
  // Put back so that the next turn or refresh counts from the page the user left. The trace above
  // comes first because it reports the row that was asked for.
  _startRow = m_nPageTurnFromRow;
  clearUpDownView();
  resetFrame(frame());
  // No reloadData runs on this path, so the lock has to be lifted here.
  SetUserInteraction(tableView(), true);
  setParentViewWaitViewActivity(false);
  if (pageturner) pageturner->stopRequestingState();
}

int TableBaseView::numberOfRowsInSection(VZTableView*, int) {
  // The name column alone sets the row count; cells show blanks where another column is shorter.
  return static_cast<int>(_stockName.size());
}

TableBaseCellView* TableBaseView::dequeueCell(VZTableView* table) {
  auto* cell = qobject_cast<TableBaseCellView*>(
      table->dequeueReusableCellWithIdentifier(QString::fromLatin1(kVZTableCellReuseId)));
  if (!cell) cell = TableBaseCellView::makeCell();
  // Set on new and reused cells alike, as the button's taps reach the table only through it.
  cell->setCellDelegate(this);
  return cell;
}

void TableBaseView::fillCellTexts(TableBaseCellView* cell, int r) {
  // A reused cell must not keep the colours of the row it showed before.
  VZSetLabelColour(cell->stockName(), r < _stockNameColor.size() ? _stockNameColor.at(r) : QColor(Qt::black));
  VZSetLabelColour(cell->stockLast(), r < _stocklastColor.size() ? _stocklastColor.at(r) : QColor(Qt::black));
  // A long name (a fund's) stays within its column; a wide figure shrinks.
  VZSetFittedName(cell->stockName(), r < _stockName.size() ? _stockName.at(r) : QString(), kVZCellFontSize);
  VZSetFittedText(cell->stockLast(), r < _last.size() ? _last.at(r) : QString());
}

// Returns the sign so that the caller can colour the price to match without parsing the value
// again.
int TableBaseView::setValueButton(TableBaseCellView* cell, const QString& value) {
  const int sign = VZValueSign(value);
  VZSetValueButton(cell->stockChange(), VZValueBackground(sign), VZValueShown(value, sign));
  return sign;
}

VZTableViewCell* TableBaseView::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  TableBaseCellView* cell = dequeueCell(table);
  const int r = indexPath.row;
  fillCellTexts(cell, r);
  const QStringList& values = _bChange ? _change : _raises;
  const QString value = r < values.size() ? values.at(r) : QString();
  // Has to follow fillCellTexts, which gives the price its server colour; for a falling value the
  // list's own fall colour replaces it.
  if (setValueButton(cell, value) < 0) VZSetLabelColour(cell->stockLast(), kVZListFallColour);
  return cell;
}

// Switches the right column of all rows between rise and change. No request is needed, as setData
// stored both columns.
void TableBaseView::ButtonChangeTouchUpInside(QWidget*) {
  _bChange = !_bChange;
  if (titleLabelRight) titleLabelRight->setText(_bChange ? _titleRight2 : _titleRight1);
  reloadData();
}

// A row outside the code list opens the quote page without a stock code. The full name and code
// lists are handed over along with the row, not just the tapped stock.
void TableBaseView::openStockAtRow(int row) {
  QVariantMap params;
  if (row >= 0 && row < _stockCode.size()) params.insert(QStringLiteral("stockCode"), _stockCode.at(row));
  params.insert(QStringLiteral("baojiaSelectedIndex"), 1);
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageStockQuote, params);
  QX_UI_Public_Proxy::SetScrollableTitlesWithFocus(row, _stockName, _stockCode);
}
