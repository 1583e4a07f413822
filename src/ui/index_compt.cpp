/*
 * Shows market index rows in a bar, one at a time, by scrolling between two stacked cells. Answers
 * reach setData, which empties the parallel text and colour lists, fills them column by column and
 * puts two neighbouring rows into the cells. A repeating timer scrolls to the lower cell;
 * updateLabels then moves on one row and jumps back to the upper cell. The outlets must be
 * connected before onFinishInflate sets the scroll delegate and lays out the cells. Appearing
 * requests data when needed, and disappearing unregisters the bar's instance id.
 */
#include "ui/index_compt.h"

#include <QPushButton>
#include <QResizeEvent>

#include <string>

#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "config/page_ids.h"
#include "kit/vz_color.h"
#include "kit/vz_trace.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "services/stock_database.h"
#include "ui/elided_label.h"
#include "ui/frame_work.h"
#include "ui/tab_frame.h"

namespace {

// Only a reserve hint for the text lists; longer answers are still taken whole.
constexpr int kRowsCapacity = 3;

// The length is passed explicitly, so the text need not end in a zero. A null string or buffer
// gives an empty text.
QString TextOf(const CVZString16* s) {
  if (!s || !s->Ptr()) return QString();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength());
}

QColor ColourOf(unsigned long rgb) {
  const CVZColor c(rgb);
  return QColor(c.GetRed(), c.GetGreen(), c.GetBlue());
}

// The nib styles its labels (font, and the colour of name and amount); a coloured value keeps that style
// with its own colour on top.
void SetLabel(QLabel* label, const QString& text, const QColor* colour) {
  if (!label) return;
  label->setText(text);
  if (colour) VZSetLabelColour(label, *colour);
}

}  // namespace

// ---- MarqueeCell

MarqueeCell::MarqueeCell(QWidget* parent) : VZView(parent) {}

void MarqueeCell::awakeFromNib(const VZNib&) {
  // Both cells carry labels of the same names, so each looks among its own children only.
  _stockName = findChild<QLabel*>("_stockName");
  _latest = findChild<QLabel*>("_latest");
  _raises = findChild<QLabel*>("_raises");
  _change = findChild<QLabel*>("_change");
  _total = findChild<QLabel*>("_total");
}

// ---- IndexComptTemplate

IndexComptTemplate::IndexComptTemplate(QWidget* parent) : CompView(parent) {
  _instanceId = kInstanceIndexBar;
}

IndexComptTemplate::IndexComptTemplate(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {
  _instanceId = kInstanceIndexBar;
}

IndexComptTemplate::~IndexComptTemplate() {
  // The scroll view can outlive this part of the object, since Qt deletes child widgets in the
  // base destructor, so it must stop pointing here first.
  if (_scrollView) _scrollView->setDelegate(nullptr);
  // The fixed id was never taken from the pool, so it is not given back.
  _instanceId = 0;
}

void IndexComptTemplate::awakeFromNib(const VZNib& nib) {
  if (!_scrollView) _scrollView = nib.Find<VZScrollView>("_scrollView");
  if (!_marqueeCell1) _marqueeCell1 = nib.Find<MarqueeCell>("_marqueeCell1");
  if (!_marqueeCell2) _marqueeCell2 = nib.Find<MarqueeCell>("_marqueeCell2");
}

void IndexComptTemplate::onFinishInflate() {
  // Built once, so a second call adds no further image. lower() puts it beneath the cells and the
  // button.
  if (!_background) {
    _background = new VZImageView(UIImagePlus::stretchableImageNamed(kVZIndexBarBackground), this);
    _background->setObjectName("_background");
    _background->setFrame(bounds());
    _background->lower();
    _background->show();
  }
  _curDataIndex = 0;
  _isTimerOn = false;
  if (_scrollView) _scrollView->setDelegate(this);
  layoutCells();
}

void IndexComptTemplate::resizeEvent(QResizeEvent* event) {
  CompView::resizeEvent(event);
  if (_background) _background->setFrame(bounds());
  constexpr int kInfoButtonRightGap = 2;
  if (auto* info = findChild<QPushButton*>("_infoButton", Qt::FindDirectChildrenOnly))
    info->move(width() - info->width() - kInfoButtonRightGap, info->y());
}

void IndexComptTemplate::layoutCells() {
  // For a 300 by 30 scroll view the cells lie at y 0 and y 30 in a content 60 high, so exactly one
  // cell is in view at a time.
  if (!_scrollView || !_marqueeCell1 || !_marqueeCell2) return;
  const QSizeF size = _scrollView->frame().size();
  _marqueeCell1->setFrame(QRectF(QPointF(0, 0), size));
  _marqueeCell2->setFrame(QRectF(QPointF(0, size.height()), size));
  _scrollView->setContentSize(QSizeF(size.width(), 2 * size.height()));
  _scrollView->setContentOffset(QPointF(0, 0));
}

void IndexComptTemplate::requestData() {
  // A local copy supplies the writable 16-bit units that the request call takes, and it lives
  // until that call returns.
  std::u16string units =
      VZRequestText(kInstanceIndexBar, kRequestIdIndexBar).text().value_or(QString()).toStdU16String();
  QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, kPageIndexBar, kInstanceIndexBar,
                                              reinterpret_cast<unsigned short*>(units.data()),
                                              static_cast<int>(units.size()), nullptr, 0);
}

// Texts and colours are emptied together, because setFocus accepts only lists of equal length.
void IndexComptTemplate::clearData() {
  for (QStringList* texts : {&_stockNames, &_latests, &_raiseses, &_changes, &_totals}) {
    texts->clear();
    texts->reserve(kRowsCapacity);
  }
  for (QList<QColor>* colours :
       {&_stockNameColors, &_latestColors, &_raisesColors, &_changeColors, &_totalColors})
    colours->clear();
}

// The old rows go first, even when the answer turns out to be null or no table. In that case the
// cells keep their last texts, as setFocus refuses an empty list.
void IndexComptTemplate::setData(CVZStuffBaseStruct* answer) {
  clearData();
  if (!answer || !answer->IsTableData()) {
    if (answer) Fun_Vz_Trace_ToFile("index bar: an answer of kind %d is no table", answer->GetStuffKind());
    return;
  }
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  const bool accepted = acceptRows(table);
  if (answer->IsRealData() || QX_Middle_Public_Proxy::IsHttpRequest()) bRecvRealData = true;
  // Comes after the line that may set the flag, so a refused answer ends as not received even over
  // HTTP, and the next didAppear asks again.
  if (!accepted) bRecvRealData = false;
  restartRealDataTimer();
  setFocus(_curDataIndex);
  timerShow();
}

// A table without a body counts as accepted but adds no rows. Pushed tables skip the code check.
bool IndexComptTemplate::acceptRows(CVZStuffTableStruct* table) {
  if (!table->GetBodyText()) return true;
  if (!table->IsRealData() && !allCodesAreIndices(table)) {
    Fun_Vz_Trace_ToFile("index bar: an answer holding a code that is no index, dropped");
    return false;
  }
  appendColumn(table, kDataIdName, _stockNames, _stockNameColors);
  appendColumn(table, kDataIdPrice, _latests, _latestColors);
  appendColumn(table, kDataIdRise, _raiseses, _raisesColors);
  appendColumn(table, kDataIdChange, _changes, _changeColors);
  appendColumn(table, kDataIdAmount, _totals, _totalColors);
  return true;
}

// One code from another market is enough to refuse the whole table. A missing code column or a
// null entry does not count against it.
bool IndexComptTemplate::allCodesAreIndices(CVZStuffTableStruct* table) const {
  CVZArrayPtr<CVZString16>* codes = table->GetBodyText()->FindObj(kDataIdCode);
  if (!codes) return true;
  for (int i = 0; i < codes->GetSize(); ++i) {
    const CVZString16* code = codes->GetAt(i);
    if (!code) continue;
    CVZString8 code8;
    code8 = TextOf(code).toUtf8().constData();
    if (QX_Sql_Public_Proxy::GetMarketType(code8) != kMarketTypeIndex) return false;
  }
  return true;
}

void IndexComptTemplate::appendColumn(CVZStuffTableStruct* table, int dataId, QStringList& texts,
                                      QList<QColor>& colours) {
  CVZArrayPtr<CVZString16>* column = table->GetBodyText()->FindObj(dataId);
  // A missing column leaves its lists empty, so the size check in setFocus keeps the cells
  // unchanged.
  if (!column) return;
  CVZArray<unsigned long>* rgb = table->GetBodyTextClr() ? table->GetBodyTextClr()->FindObj(dataId) : nullptr;
  for (int i = 0; i < column->GetSize(); ++i) {
    const CVZString16* text = column->GetAt(i);
    // A null entry adds neither text nor colour, so the two lists of this column stay equal in
    // length.
    if (!text) continue;
    texts << TextOf(text);
    // A column without colours keeps the rows in step with white.
    colours << ColourOf(rgb && i < rgb->GetSize() ? rgb->GetAt(i) : 0xFFFFFF);
  }
}

void IndexComptTemplate::restartRealDataTimer() {
  // Replacing the timer destroys the earlier one with its pending timeout, so the countdown starts
  // anew with each table answer.
  _timer = std::make_unique<QTimer>();
  _timer->setSingleShot(true);
  _timer->setInterval(kVZIndexBarRealDataMs);
  connect(_timer.get(), &QTimer::timeout, this, &IndexComptTemplate::reSetRealDataParam);
  _timer->start();
}

// Shows row in the upper cell and its successor in the lower one, wrapping at both ends. With 3
// rows, row 2 pairs with row 0, a request for row 3 becomes 0, and -1 becomes 2.
void IndexComptTemplate::setFocus(int row) {
  const int n = _stockNames.size();
  if (n < 2) return;
  for (int size :
       {_latests.size(), _raiseses.size(), _changes.size(), _totals.size(), _stockNameColors.size(),
        _latestColors.size(), _raisesColors.size(), _changeColors.size(), _totalColors.size()}) {
    // fillCell indexes all the lists with one row number, so a list of another length would be
    // read out of bounds or show values of different rows together.
    if (size != n) return;
  }
  if (row < 0) row = n - 1;
  if (row >= n) row = 0;
  _curDataIndex = row;
  fillCell(_marqueeCell1, row, true);
  fillCell(_marqueeCell2, row + 1 < n ? row + 1 : 0, true);
}

// The row must be valid in each list, which setFocus checks beforehand. Name and amount get no
// colour here and keep the nib's.
void IndexComptTemplate::fillCell(MarqueeCell* cell, int row, bool coloured) {
  if (!cell) return;
  SetLabel(cell->_stockName, _stockNames[row], nullptr);
  SetLabel(cell->_latest, _latests[row], coloured ? &_latestColors[row] : nullptr);
  SetLabel(cell->_raises, _raiseses[row], coloured ? &_raisesColors[row] : nullptr);
  SetLabel(cell->_change, _changes[row], coloured ? &_changeColors[row] : nullptr);
  SetLabel(cell->_total, _totals[row], nullptr);
}

void IndexComptTemplate::timerShow() {
  // Fewer than two rows leave nothing to alternate. The flag stops later answers from restarting
  // the marquee and delaying its next step.
  if (_stockNames.size() < 2 || _isTimerOn) return;
  m_marquee = std::make_unique<QTimer>();
  m_marquee->setInterval(kVZIndexBarMarqueeMs);
  connect(m_marquee.get(), &QTimer::timeout, this, &IndexComptTemplate::srollDataShow);
  m_marquee->start();
  _isTimerOn = true;
}

// With the second cell at content y 30 and an offset of 30, its frame lies at y 0; adding the
// offset gives 30 again.
QPointF IndexComptTemplate::contentOrigin(MarqueeCell* cell) const {
  // The scroll view moves its children's frames by the offset; content coordinates add it back.
  return cell->frame().topLeft() + _scrollView->contentOffset();
}

// Scrolls with animation to the lower cell, which already holds the next row. _curDataIndex does
// not move until updateLabels.
void IndexComptTemplate::srollDataShow() {
  if (!_scrollView || !_marqueeCell2) return;
  _scrollView->setContentOffset(contentOrigin(_marqueeCell2), true);
}

// Moves on one row and returns to the upper cell. If row 0 was above and row 1 below, row 1 is now
// written into the upper cell before the jump. The jump has no animation, so the text in view
// stays the same; jumping first would briefly show the old row.
void IndexComptTemplate::updateLabels() {
  setFocus(_curDataIndex + 1);
  if (_scrollView && _marqueeCell1) _scrollView->setContentOffset(contentOrigin(_marqueeCell1), false);
}

void IndexComptTemplate::scrollViewDidEndDragging(VZScrollView*, bool willDecelerate) {
  // While the view still decelerates the offset is not final, so nothing is reset here.
  if (!willDecelerate) updateLabels();
}

void IndexComptTemplate::didAppear() {
  const bool http = QX_Middle_Public_Proxy::IsHttpRequest();
  // Without HTTP, a bar that was unregistered asks again on its return even though it holds data,
  // because its id was given up in willDisappear. Over HTTP only a missing first answer leads to a
  // request.
  if (!bRecvRealData || (m_bUnregistered && !http)) {
    requestData();
    timerShow();
  }
  m_bUnregistered = false;
  // Over HTTP the flag is set without waiting for the answer, so coming back does not ask again
  // unless the flag has been cleared since.
  if (http) bRecvRealData = true;
}

void IndexComptTemplate::willDisappear() {
  // Unregisters by the fixed id; the flag set next lets didAppear know that a new request is due.
  QX_Middle_Public_Proxy::UnRegistComponentId(kInstanceIndexBar);
  m_bUnregistered = true;
}

void IndexComptTemplate::onClickedInfoButton() {
  // The settings open above the page the bar lies under, in its tab.
  VZGoToPageAboveCurPage(kPageSetting, QString());
}

// Called from VZRegisterFrameworkNibClasses, so both classes are known before loadNib reads a nib.
void VZRegisterIndexBarNibClasses() {
  VZRegisterNibClass<IndexComptTemplate>("IndexComptTemplate");
  VZRegisterNibClass<MarqueeCell>("MarqueeCell");
}
