/*
 * Asks for the order book of one stock, keeps the answer's texts and paints them as rows of names,
 * prices and volumes. willAppear sends the request, requestData remembers the code it asked for,
 * and setData sorts the answer's columns into the store by their position. paintEvent then draws
 * what namesLayout and valuesLayout compute from the widget's size and the store. The code has to
 * be set before willAppear, because the request goes out there. A parent that is a scroll view has
 * its content sized here and gets the widget's touches passed on.
 */
#include "pages/quote/ten_level.h"

#include <QPainter>
#include <QTimer>

#include "app/main_window.h"
#include "app/public_proxy.h"
#include "chart/curve_draw_tool.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_color.h"
#include "kit/vz_trace.h"
#include "pages/quote/book_rules.h"
#include "pages/quote/mai_mai_pan.h"
#include "pages/quote/quote_head.h"
#include "platform/notification_center.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_animation.h"
#include "ui/common_process.h"
#include "ui/look.h"

namespace {

constexpr int kLevels = 10;
constexpr const char* kTenLevelSegmentDefault = "default";
const QColor kDivider(kVZRuleLine);

}  // namespace

// Empties the lists and only reserves room in them. _nSize is the answer's column count, not a
// list length, so readers must still check each list's own size. A negative n counts as 0.
void MMDTenlevelData::AllocMutableArray(int n) {
  _nSize = n < 0 ? 0 : n;
  _pPrice.clear();
  _pCount.clear();
  _pColor.clear();
  _pPrice.reserve(_nSize);
  _pCount.reserve(_nSize);
  _pColor.reserve(_nSize);
}

TenLevel::TenLevel(QWidget* parent) : CompView(parent) {}

TenLevel::TenLevel(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

TenLevel::~TenLevel() {
  // The delegate is cleared only while it is still this widget, so a delegate set by someone else
  // since then is kept.
  if (VZScrollView* view = holder(); view && view->delegate() == this) view->setDelegate(nullptr);
  if (_tipView) {
    _tipView->setDelegate(nullptr);
    // A picture without a parent widget is not deleted by Qt's object tree, so it has to be
    // deleted here.
    if (!_tipView->parentWidget()) delete _tipView.data();
  }
}

void TenLevel::onFinishInflate() {
  _isTap = false;
  VZScrollView* view = holder();
  if (!view) return;
  view->setDelegate(this);
  // One more than the frame's height leaves the content something to scroll.
  view->setContentSize(QSizeF(view->frame().width(), view->frame().height() + 1));
  view->setScrollEnabled(true);
}

void TenLevel::willAppear() {
  if (VZScrollView* view = holder()) {
    view->setContentSize(QSizeF(frame().width(), 350));
    // On a screen that is not tall the content starts 70 down, which moves the upper asks out of
    // view and brings the middle of the book up.
    view->setContentOffset(VZIsTallScreen() ? QPointF(0, 0) : QPointF(0, 70));
    view->setScrollEnabled(true);
  }
  // While this is set paintEvent leaves the values out, so texts kept from an earlier appearance
  // stay hidden until an answer comes.
  _isFirstAppear = true;
  _isFirstGetData = true;
  _isFirstGetData = false;
  sendRequest();
  showGuideOnce();
}

void TenLevel::willDisappear() {
  HideTips(false);
  if (VZScrollView* view = holder()) {
    view->setContentSize(QSizeF(frame().width(), 230));
    view->setScrollEnabled(true);
  }
  if (_timer) {
    _timer->stop();
    delete _timer;
    _timer = nullptr;
  }
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void TenLevel::requestData(bool queued) {
  setParentViewWaitViewActivity(true);
  // The comparison needs the previously requested code, so it must come before _requestCode is
  // overwritten. Emptying the store also brings _nCol to 0 in valuesLayout, so no old prices
  // remain on screen.
  if (VZQuoteHeadMustClear(_requestCode, _code)) {
    _store.AllocMutableArray(0);
    update();
  }
  _requestCode = _code;
  // Tests for null, not for empty: an empty but non-null code is still sent.
  if (_code.isNull()) {
    VZTraceAssertion(__FILE__, __LINE__, "ten-level book asked without a code");
    return;
  }
  VZBookSendRequest(queued, kPageStockQuote, getInstanceId(), kRequestIdTenLevel, _code);
}

void TenLevel::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  // Set by text answers too: from here on paintEvent draws whatever the store holds.
  _isFirstAppear = false;
  if (answer->IsTextData()) {
    auto* text = static_cast<CVZStuffTextStruct*>(answer);
    // The no-answer text is dropped silently, while other texts go on to the common tip handling.
    if (VZQuoteText(text->GetStrText()).trimmed() != QString::fromUtf8(kVZNoAnswerText))
      CCommonProcess::ProcessTipAndSwitchId(text);
  } else if (answer->IsTableData()) {
    auto* table = static_cast<CVZStuffTableStruct*>(answer);
    // A late answer for the stock shown before (or any other) is not this book's.
    const QString owner = VZQuoteAnswerCode(table);
    // An answer that names no code is accepted; it is dropped only when it names a different one.
    if (!owner.isNull() && owner != _code) {
      Fun_Vz_Trace_ToFile("ten-level book: answer for another code dropped");
      return;
    }
    _nRow = table->GetRow();
    _nCol = table->GetCol();
    if (_nRow < 1 || _nCol < 1) return;
    // Holds the column ids in the answer's order. The position p decides between price and volume,
    // and the id found there is used only to look the column up.
    CVZArray<long>* order = table->GetColIndex();
    auto* texts = table->GetBodyText();
    if (texts && order) {
      _store.AllocMutableArray(static_cast<int>(order->GetSize()));
      for (int p = 0; p < _nCol && p < _store._nSize && p < order->GetSize(); ++p) {
        CVZArrayPtr<CVZString16>* column = texts->FindObj(static_cast<int>(order->GetAt(p)));
        if (!column) continue;
        // With one row, column p lands at index p / 2: columns 0 and 1 give price[0] and count[0],
        // columns 2 and 3 give price[1] and count[1]. valuesLayout counts on this.
        for (int r = 0; r < column->GetSize(); ++r) {
          if (!column->GetAt(r)) continue;
          (p % 2 == 0 ? _store._pPrice : _store._pCount).append(VZQuoteText(column->GetAt(r)));
        }
      }
    }
    auto* colours = table->GetBodyTextClr();
    if (colours && order) {
      for (int p = 0; p < _nCol && p < _store._nSize && p < order->GetSize(); ++p) {
        CVZArray<unsigned long>* column = colours->FindObj(static_cast<int>(order->GetAt(p)));
        QColor colour;
        // One colour per column lets valuesLayout find the colour of price k at 2k and that of
        // volume k at 2k + 1.
        if (VZBookFirstColour(column, colour)) _store._pColor.append(colour);
      }
    }
  }
  update();
}

// ---- Drawing

QList<VZDrawnText> TenLevel::namesLayout() const {
  // Each half is cut into ten slots. At a height of 400, h is 20: "卖10" stands at y 3, "卖1" at 183
  // and "买1" at 203.
  const QRectF r = bounds();
  const double h = (r.height() / 2) / kLevels;
  QList<VZDrawnText> names;
  for (int k = 0; k < kLevels; ++k) {
    names.append({QStringLiteral("卖%1").arg(kLevels - k), QRectF(5, r.y() + 3 + k * h, 26, h), Qt::black, 12,
                  0, true});
  }
  for (int k = 0; k < kLevels; ++k) {
    names.append({QStringLiteral("买%1").arg(k + 1), QRectF(5, r.y() + r.height() / 2 + 3 + k * h, 26, h),
                  Qt::black, 12, 0, true});
  }
  return names;
}

QList<VZDrawnText> TenLevel::valuesLayout() {
  QList<VZDrawnText> values;
  const double H = frame().height();
  const double h = (H / 2) / kLevels;
  // Not const because of this line: after the store is emptied, _nCol follows it down to 0.
  if (_store._nSize < _nCol) _nCol = _store._nSize;
  if (_nCol <= 0) return values;
  // A level takes four columns, a price and a volume for each side. 20 columns give n = 5, with
  // entries 0 to 4 as asks and 5 to 9 as bids.
  const int n = std::min(_nCol / 4, kLevels);
  const auto& price = _store._pPrice;
  const auto& count = _store._pCount;
  const auto& colour = _store._pColor;
  auto volume = [&](const QString& text, const QRectF& box, const QColor& c) {
    // Six characters or more get the smaller font to fit the narrow box, and move down 2 to stay
    // in line with the price.
    if (text.size() < 6) return VZDrawnText{text, box, c, 12, 2};
    return VZDrawnText{text, box.translated(0, 2), c, 10, 2};
  };
  for (int i = 0; i < n; ++i) {
    const int bid = n + i;
    // Checking the bid's indexes covers the ask too, since i is smaller than bid.
    if (bid >= price.size() || bid >= count.size() || 2 * bid + 1 >= colour.size()) continue;
    // Fewer than ten levels: the asks keep to the slots over the divider, so ask 1 stays beside "卖1".
    const int askSlot = kLevels - n + i;
    // With n = 5 the asks fill slots 5 to 9, "卖5" to "卖1", so they are read from the farthest
    // level inwards, the bids from the nearest outwards.
    values.append({price[i], QRectF(26, 3 + askSlot * h, 37, h), colour[2 * i], 12, 2});
    values.append(volume(count[i], QRectF(62, 3 + askSlot * h, 38, h), colour[2 * i + 1]));
    values.append({price[bid], QRectF(26, H / 2 + 3 + i * h, 37, h), colour[2 * bid], 12, 2});
    values.append(volume(count[bid], QRectF(62, H / 2 + 3 + i * h, 38, h), colour[2 * bid + 1]));
  }
  return values;
}

void TenLevel::paintEvent(QPaintEvent* event) {
  CompView::paintEvent(event);
  QPainter painter(this);
  const QRectF r = bounds();
  CurveDrawTool::drawPixelHorizontal(&painter, QPointF(r.x(), r.y() + r.height() / 2),
                                     static_cast<int>(r.width()), 1, kDivider);
  VZDrawTexts(&painter, namesLayout());
  if (!_isFirstAppear) VZDrawTexts(&painter, valuesLayout());
}

// ---- First-use guide

void TenLevel::showGuideOnce() {
  int shown = 0;
  // A true result alone ends the guide; the value read is not looked at. The mark is set before
  // the counter is checked, so a counter already at 1 also settles the matter for good.
  if (QX_Setting_Vars_Proxy::GetVariableValue(kVZTenLevelGuideShown, shown, kTenLevelSegmentDefault)) return;
  QX_Setting_Vars_Proxy::SetVariableValue(kVZTenLevelGuideShown, 1, kTenLevelSegmentDefault);
  const int count = QX_Middle_Public_Proxy::GetUintOnce(kVZTenLevelGuideCount);
  if (count >= 1) return;
  ShowTips();
  QX_Middle_Public_Proxy::SetUintOnce(kVZTenLevelGuideCount, count + 1);
}

void TenLevel::ShowTips() {
  // The old picture must go before _tipView is overwritten, or nothing here would point to it any
  // longer.
  HideTips(false);
  const bool tall = VZIsTallScreen();
  const QString name = QString::fromLatin1(tall ? "TenLevel_Guide_iPhone5.png" : "TenLevel_Guide.png");
  _tipView = VZShowGuidePicture(this, name, 0.5, [tall](const QSizeF& size, const QRectF& overlay) {
    return tall ? QPointF(overlay.width() - size.width() / 2 - 28, 192) : QPointF(19, 190);
  });
}

void TenLevel::HideTips(bool animated) {
  VZDismissTipView(_tipView, animated);
}

// ---- Tap

bool TenLevel::touchesBegan(const QPointF& point) {
  _isTap = true;
  VZForwardTouch(this, holder(), VZTouchPhase::Began, point);
  return true;
}

bool TenLevel::touchesMoved(const QPointF& point) {
  // Any move at all cancels the tap, so dragging the book to scroll it is not announced as one.
  _isTap = false;
  VZForwardTouch(this, holder(), VZTouchPhase::Moved, point);
  return true;
}

bool TenLevel::touchesEnded(const QPointF& point) {
  // Forwarded before the tap test, so the scroll view gets the end of each touch, tap or not.
  VZForwardTouch(this, holder(), VZTouchPhase::Ended, point);
  if (bounds().contains(point) && _isTap)
    VZNotificationCenter::Default().Post(QString::fromLatin1(kVZTenLevelTapped));
  return true;
}
