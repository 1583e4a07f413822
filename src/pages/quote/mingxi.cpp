/*
 * Shows one page of a stock's trades as rows of time, price and volume, painted as text inside a
 * scroll view. The rows live in parallel lists of texts and colours, which setData fills,
 * adjustDispData trims and rowsLayout turns into boxes for painting. requestData asks for
 * _currentPage with _rowReq rows, so onFinishInflate must have worked out the row count first. A
 * pull past either end reaches scrollViewDidEndDragging through the scroll view, which changes the
 * page number and asks again. An answer to a request replaces the rows, while a pushed one adds to
 * them.
 */
#include "pages/quote/mingxi.h"

#include <QPainter>

#include <cmath>

#include "app/public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "config/page_ids.h"
#include "kit/vz_color.h"
#include "kit/vz_trace.h"
#include "pages/quote/book_rules.h"
#include "pages/quote/mai_mai_pan.h"
#include "pages/quote/ten_level.h"
#include "platform/notification_center.h"
#include "platform/strings_table.h"
#include "ui/common_process.h"

namespace {

constexpr const char* kNoDataText = "无数据！";

QColor ColourOf(unsigned long packed) {
  const CVZColor c(packed);
  return QColor(c.GetRed(), c.GetGreen(), c.GetBlue());
}

}  // namespace

int VZMingxiRowGap() {
  return VZIsTallScreen() ? 15 : 10;
}

// Solves 8 * n + k * (n - 1) + 8 <= height for n, since n rows have only n - 1 gaps between them.
// With a height of 200 and a gap of 10 this is 202 / 18, cut down to 11 rows.
int VZMingxiRowsFor(double height) {
  const int k = VZMingxiRowGap();
  return static_cast<int>((height - 8 + k) / (8 + k));
}

double VZMingxiContentHeight(int rows) {
  return VZMingxiRowGap() * (rows - 1) + 8 * rows + 9;
}

Mingxi::Mingxi(QWidget* parent) : CompView(parent) {}

Mingxi::Mingxi(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

Mingxi::~Mingxi() {
  // The scroll view may have been given another delegate since, so it is cleared only while it
  // still points here.
  if (VZScrollView* view = holder(); view && view->delegate() == this) view->setDelegate(nullptr);
  if (_pageturner) _pageturner->setDelegate(nullptr);
}

void Mingxi::onFinishInflate() {
  _currentPage = 1;
  _isTap = false;
  // Taken once from the height the view has now; page size, paging limits and the trimming of
  // pushed rows all rest on it.
  _rowReq = VZMingxiRowsFor(frame().height());
  _pageturner = std::make_unique<PageTurnerEx>();
  _pageturner->setDelegate(this);
  _pageturner->setTurnAbleUp(true, true, QString(), QString());
  _isGetFocus = false;
}

void Mingxi::willAppear() {
  // Must be set before the scroll position is reset, which would otherwise let the paging go
  // instead of laying out the view.
  _isGetFocus = true;
  resetScrollViewPosition();
  if (_pageturner) {
    // letPagingGo took the delegate away when the page was left, so it is put back at each
    // appearance.
    _pageturner->setDelegate(this);
    _pageturner->setTurnAbleUp(true, false, QString(), QString());
  }
  _currentPage = 1;
}

void Mingxi::didAppear() {
  requestData(false);
}

void Mingxi::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
  if (VZScrollView* view = holder()) {
    view->setDelegate(this);
    view->setContentSize(view->frame().size());
    _isGetFocus = false;
  }
  letPagingGo();
}

// Detaches the page turner without destroying it, so that willAppear can attach the same one
// again.
void Mingxi::letPagingGo() {
  if (!_pageturner) return;
  _pageturner->setDelegate(nullptr);
  _pageturner->setTurnAbleUp(false, false, QString(), QString());
  _pageturner->stopRequestingState();
}

void Mingxi::requestData(bool queued) {
  setParentViewWaitViewActivity(true);
  // Compares with the code of the last request, so it has to run before _curCodeRequest is
  // updated. Turning a page of the same stock goes through here too.
  if (VZQuoteHeadMustClear(_curCodeRequest, _code)) {
    removeTableContent();
    update();
  }
  _curCodeRequest = _code;
  if (_code.isNull()) {
    VZTraceAssertion(__FILE__, __LINE__, "trade details asked without a code");
    return;
  }
  QString text = VZRequestText(getInstanceId(), kRequestIdTradeDetails)
                     .line("stockcode", _code)
                     .line("currentpage", _currentPage)
                     .line("rowcount", _rowReq)
                     .text()
                     .value_or(QString());
  // A request text that could not be built ends up empty here. Nothing is sent then, so no answer
  // can follow and the wait view has to come down now.
  if (text.isEmpty()) {
    setParentViewWaitViewActivity(false);
    return;
  }
  // The units point into the local string, so text must stay alive and unchanged until the request
  // call returns.
  auto* units = reinterpret_cast<unsigned short*>(text.data());
  const int length = static_cast<int>(text.size());
  if (queued) {
    QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, kPageStockQuote, getInstanceId(), units, length,
                                                nullptr, 0);
  } else {
    QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, kPageStockQuote, getInstanceId(), units, length,
                                                 nullptr, 0, 1);
  }
}

void Mingxi::removeTableContent() {
  for (QStringList* list : {&_arrayTime, &_arrayPrice, &_arrayVol}) list->clear();
  for (QList<QColor>* list : {&_arrayTimeColor, &_arrayPriceColor, &_arrayVolColor}) list->clear();
}

void Mingxi::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  const bool pushed = answer->IsRealData() != 0;
  // Runs before the kind of answer is known, so a plain text reply also empties the list.
  if (!pushed) removeTableContent();
  if (answer->IsTextData()) {
    auto* text = static_cast<CVZStuffTextStruct*>(answer);
    const QString said = VZQuoteText(text->GetStrText()).trimmed();
    // The two "nothing there" texts are passed over in silence; other messages go on to be shown
    // or acted on.
    if (said != QString::fromUtf8(kNoDataText) && said != QString::fromUtf8(kVZNoAnswerText))
      CCommonProcess::ProcessTipAndSwitchId(text);
    return;
  }
  if (!answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  auto* texts = table->GetBodyText();
  if (texts) {
    const struct {
      int id;
      QStringList* texts;
      QList<QColor>* colours;
    } columns[] = {{kDataIdTime, &_arrayTime, &_arrayTimeColor},
                   {kDataIdPrice, &_arrayPrice, &_arrayPriceColor},
                   {kDataIdCurrentHand, &_arrayVol, &_arrayVolColor}};
    for (const auto& c : columns) {
      if (CVZArrayPtr<CVZString16>* column = texts->FindObj(c.id)) {
        for (int r = 0; r < column->GetSize(); ++r)
          if (column->GetAt(r)) c.texts->append(VZQuoteText(column->GetAt(r)));
      }
    }
    if (auto* colours = table->GetBodyTextClr()) {
      for (const auto& c : columns) {
        if (CVZArray<unsigned long>* column = colours->FindObj(c.id)) {
          for (int r = 0; r < column->GetSize(); ++r) c.colours->append(ColourOf(column->GetAt(r)));
        }
      }
    }
  }
  if (!pushed) {
    if (_pageturner) _pageturner->stopRequestingState();
    // "Next" means a lower page number and "previous" a higher one, so page 1 has no next page.
    _hasNextPage = _currentPage > 1;
    long* total = table->GetExIntText() ? table->GetExIntText()->FindObj(kDataIdTotalRows) : nullptr;
    // More rows must exist than the pages up to this one cover: with 30 in total and 11 a page,
    // page 2 has a previous page (30 > 22) and page 3 has none (30 > 33 fails). Without a total
    // there is none either.
    _hasPrePage = total && *total > static_cast<long>(_rowReq) * _currentPage;
    if (_pageturner)
      _pageturner->setTurnAbleUp(_hasPrePage, _hasNextPage, VZNormalName("上一页"), VZNormalName("下一页"));
  } else {
    adjustDispData();
  }
  // Sized to the new rows now rather than while painting, so drawing never moves the scroll view.
  if (!_arrayTime.isEmpty()) resetScrollViewPosition();
  update();
}

void Mingxi::adjustDispData() {
  // Pushed rows join at the end, so the surplus leaves from the front: 12 rows with _rowReq 11
  // lose the first. A negative _rowReq would keep the size test true even for an empty list, hence
  // the second condition.
  while (_arrayTime.size() > _rowReq && _rowReq >= 0) {
    for (QStringList* list : {&_arrayTime, &_arrayPrice, &_arrayVol})
      if (!list->isEmpty()) list->removeFirst();
    for (QList<QColor>* list : {&_arrayTimeColor, &_arrayPriceColor, &_arrayVolColor})
      if (!list->isEmpty()) list->removeFirst();
  }
}

// ---- Scroll view

void Mingxi::takeScrollView(VZScrollView* view) {
  view->setDelegate(this);
  view->setScrollEnabled(true);
  // The rows asked for fit the view, so without this the list could never be pulled to turn a page.
  view->setAlwaysBounceVertical(true);
}

void Mingxi::resetScrollViewPosition() {
  if (!_isGetFocus) {
    letPagingGo();
    return;
  }
  VZScrollView* view = holder();
  if (!view) return;
  if (_arrayTime.isEmpty()) {
    view->setContentSize(view->frame().size());
    view->setContentOffset(QPointF(0, 0));
    return;
  }
  takeScrollView(view);
  const double content = VZMingxiContentHeight(static_cast<int>(_arrayTime.size()));
  view->setContentSize(QSizeF(view->frame().width(), content));
  const double height = view->frame().height();
  // Moves to the end of the list so the last row is in view: content of 197 in a view 150 high
  // gives an offset of 47, while content that fits stays at 0.
  view->setContentOffset(content <= height ? QPointF(0, 0) : QPointF(0, std::trunc(content - height)));
}

void Mingxi::scrollViewDidScroll(VZScrollView* view) {
  if (_pageturner) _pageturner->detectedDidScrolling(view);
}

void Mingxi::scrollViewDidEndDragging(VZScrollView* view, bool) {
  if (!_pageturner) return;
  _pageturner->dragEnd(view);
  const int state = _pageturner->scrollOffsetState();
  // A pull at the bottom lowers the page number and one at the top raises it; the flags come from
  // the last requested answer, not from a push.
  if (state == kTurnerBottomRelease && _hasNextPage) {
    _currentPage -= 1;
    requestData(false);
  } else if (state == kTurnerTopRelease && _hasPrePage) {
    _currentPage += 1;
    requestData(false);
  }
}

// ---- Drawing

QList<VZDrawnText> Mingxi::rowsLayout() const {
  QList<VZDrawnText> rows;
  if (_arrayTime.isEmpty()) return rows;
  const int k = VZMingxiRowGap();
  // The list's place in the content, whatever the scroll view's offset moved it to.
  const double contentY = frame().y() + (holder() ? holder()->contentOffset().y() : 0);
  const int y0 = static_cast<int>(contentY + 4);
  const int H = static_cast<int>(frame().height());
  const int wrap = H / 8;
  for (int i = 0; i < _arrayTime.size(); ++i) {
    // The lists can differ in length, for instance when an answer lacks a column or its colours.
    // Such a row is left out rather than read past the end of a list.
    if (i >= _arrayPrice.size() || i >= _arrayVol.size() || i >= _arrayTimeColor.size() ||
        i >= _arrayPriceColor.size() || i >= _arrayVolColor.size())
      continue;
    // With y0 at 4 and a gap of 10 the rows start at 4, 22, 40 and so on.
    const int y = y0 + (8 + k) * (wrap > 0 && i >= wrap ? i - wrap : i);
    // Boxes as tall as the row pitch: a box 8 points high would cut the 12-point texts in half.
    const int tall = 8 + k;
    rows.append({_arrayTime[i], QRectF(1, y, 32, tall), _arrayTimeColor[i], 12, 0});
    rows.append({_arrayPrice[i], QRectF(36, y, 37, tall), _arrayPriceColor[i], 12, 2});
    // Volumes of five or more characters get a 10-point text, set one point lower, to fit the same
    // 34-point width.
    if (_arrayVol[i].size() < 5) {
      rows.append({_arrayVol[i], QRectF(69, y, 34, tall), _arrayVolColor[i], 12, 2});
    } else {
      rows.append({_arrayVol[i], QRectF(69, y + 1, 34, tall), _arrayVolColor[i], 10, 2});
    }
  }
  return rows;
}

void Mingxi::paintEvent(QPaintEvent* event) {
  CompView::paintEvent(event);
  QPainter painter(this);
  VZDrawTexts(&painter, rowsLayout());
}

// ---- Tap

bool Mingxi::touchesBegan(const QPointF& point) {
  _isTap = true;
  // This view takes the touch itself, so each phase is handed on for the scroll view to be
  // dragged.
  VZForwardTouch(this, holder(), VZTouchPhase::Began, point);
  return true;
}

bool Mingxi::touchesMoved(const QPointF& point) {
  _isTap = false;
  VZForwardTouch(this, holder(), VZTouchPhase::Moved, point);
  return true;
}

bool Mingxi::touchesEnded(const QPointF& point) {
  VZForwardTouch(this, holder(), VZTouchPhase::Ended, point);
  // Only a touch that never moved and ends inside the view counts as a tap; a drag has already
  // cleared _isTap.
  if (bounds().contains(point) && _isTap)
    VZNotificationCenter::Default().Post(QString::fromLatin1(kVZTradeDetailsTapped));
  return true;
}
