/*
 * Asks the server for the ten price levels of one stock and writes the answer's texts and colours
 * into labels found by object name. The level table drives both ends: its outlet names find the
 * labels, its ids pick the entries of an answer. requestData remembers the code it asked for and
 * may blank the labels first; setData then accepts only table answers that carry the page's own
 * code. Separately, didAppear decides whether the guide goes up, and the touch handlers turn a tap
 * without movement into a notification.
 */
#include "pages/quote/mai_mai_pan.h"

#include <cmath>
#include <limits>

#include "app/main_window.h"
#include "app/public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_trace.h"
#include "pages/quote/book_rules.h"
#include "platform/notification_center.h"
#include "platform/strings_table.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_animation.h"

// Levels 1 to 3 take the ids 24 to 35, levels 4 and 5 the ids 150 to 157.
const VZBookLevel kVZBookLevels[10] = {
    {"卖5", "sell5", "sellLabel5", 156, "sellNumLabel5", 157},
    {"卖4", "sell4", "sellLabel4", 152, "sellNumLabel4", 153},
    {"卖3", "sell3", "sellLabel3", 34, "sellNumLabel3", 35},
    {"卖2", "sell2", "sellLabel2", 32, "sellNumLabel2", 33},
    {"卖1", "sell1", "sellLabel1", 30, "sellNumLabel1", 31},
    {"买1", "buy1", "buyLabel1", 24, "buyNumLabel1", 25},
    {"买2", "buy2", "buyLabel2", 26, "buyNumLabel2", 27},
    {"买3", "buy3", "buyLabel3", 28, "buyNumLabel3", 29},
    {"买4", "buy4", "buyLabel4", 150, "buyNumLabel4", 151},
    {"买5", "buy5", "buyLabel5", 154, "buyNumLabel5", 155},
};

namespace {

constexpr const char* kMaiMaiPanSegmentDefault = "default";
// Answers fill ask 1 up to ask 5, then bid 1 down to bid 5.
constexpr int kAnswerOrder[10] = {4, 3, 2, 1, 0, 5, 6, 7, 8, 9};

}  // namespace

maiMaiPan::maiMaiPan(QWidget* parent) : CompView(parent) {}

maiMaiPan::maiMaiPan(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

maiMaiPan::~maiMaiPan() {
  // A guide still up (there was no main window to take it) goes with the book.
  if (_tipView) {
    // A guide with a parent may live on after the book, so it must lose its delegate or a later
    // tap would call a destroyed object.
    _tipView->setDelegate(nullptr);
    if (!_tipView->parentWidget()) delete _tipView.data();
  }
}

void maiMaiPan::awakeFromNib(const VZNib& nib) {
  takeOutlets(&nib);
}

void maiMaiPan::takeOutlets(const VZNib* nib) {
  auto find = [&](const char* name) -> QLabel* {
    QLabel* label = nib ? nib->Find<QLabel>(QString::fromLatin1(name)) : nullptr;
    return label ? label : findChild<QLabel*>(QString::fromLatin1(name));
  };
  // Fills empty slots only, so the second pass from onFinishInflate, which searches just the
  // children, keeps labels already found or set from outside.
  for (int i = 0; i < 10; ++i) {
    if (!_names[i]) _names[i] = find(kVZBookLevels[i].nameOutlet);
    if (!_prices[i]) _prices[i] = find(kVZBookLevels[i].priceOutlet);
    if (!_volumes[i]) _volumes[i] = find(kVZBookLevels[i].volumeOutlet);
  }
}

void maiMaiPan::onFinishInflate() {
  isTap = false;
  takeOutlets(nullptr);
  for (int i = 0; i < 10; ++i) {
    if (!_names[i]) continue;
    _names[i]->setText(VZNormalName(QString::fromUtf8(kVZBookLevels[i].nameKey)));
  }
}

void maiMaiPan::willAppear() {
  CompView::willAppear();
  requestData(true);
}

void maiMaiPan::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
  HideTips(false);
}

void maiMaiPan::requestData(bool queued) {
  const QString code = _code.isNull() ? QString::fromLatin1(kVZBookDefaultCode) : _code;
  // Judged against the previous request's code, so it must come before the assignment below.
  // clearAllLabelDate also resets _curCodeRequest and would wipe the new code if the order were
  // swapped.
  if (VZQuoteHeadMustClear(_curCodeRequest, code)) clearAllLabelDate();
  _curCodeRequest = code;
  // The book always asks under the stock quote page, whatever page holds it.
  VZBookSendRequest(queued, kPageStockQuote, getInstanceId(), kRequestIdOrderBook, code);
}

void maiMaiPan::setData(CVZStuffBaseStruct* answer) {
  if (!answer || !answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  const QString owner = VZQuoteAnswerCode(table);
  // Drops an answer for another stock, such as a late one that arrives after setCode changed the
  // page's code.
  if (owner.isNull() || _code.isNull() || owner != _code) return;
  auto* texts = table->GetBodyText();
  if (!texts) return;
  for (int i : kAnswerOrder) {
    setLabelData(texts->FindObj(kVZBookLevels[i].priceId), _prices[i]);
    setLabelData(texts->FindObj(kVZBookLevels[i].volumeId), _volumes[i]);
  }
  auto* colours = table->GetBodyTextClr();
  if (!colours) return;
  for (int i : kAnswerOrder) {
    setColorData(colours->FindObj(kVZBookLevels[i].priceId), _prices[i]);
    setColorData(colours->FindObj(kVZBookLevels[i].volumeId), _volumes[i]);
  }
}

void maiMaiPan::clearAllLabelDate() {
  _curCodeRequest = QString("");
  for (int i = 0; i < 10; ++i) {
    VZBookEmptyLabel(_prices[i]);
    VZBookEmptyLabel(_volumes[i]);
  }
}

void maiMaiPan::setLabelData(CVZArrayPtr<CVZString16>* texts, QLabel* label) {
  QString text;
  if (label && VZBookFirstText(texts, text)) VZSetFittedLabelText(label, text);
}

void maiMaiPan::setColorData(CVZArray<unsigned long>* colours, QLabel* label) {
  QColor colour;
  if (label && VZBookFirstColour(colours, colour)) VZSetLabelColour(label, colour);
}

// ---- First-use guide

void maiMaiPan::didAppear() {
  int shown = 0;
  if (QX_Setting_Vars_Proxy::GetVariableValue(kVZOrderBookGuideShown, shown, kMaiMaiPanSegmentDefault))
    return;
  // Set before the counter is looked at, so the mark is left even when the counter then keeps the
  // guide away.
  QX_Setting_Vars_Proxy::SetVariableValue(kVZOrderBookGuideShown, 1, kMaiMaiPanSegmentDefault);
  const int count = QX_Middle_Public_Proxy::GetUintOnce(kVZOrderBookGuideCount);
  if (count >= 1) return;
  ShowTips();
  QX_Middle_Public_Proxy::SetUintOnce(kVZOrderBookGuideCount, count + 1);
}

void maiMaiPan::ShowTips() {
  // _tipView is overwritten below, so a guide still up has to be dismissed while it can be
  // reached.
  HideTips(false);
  // Epsilon is so small that this is in effect an exact comparison: a screen one point higher than
  // kVZTallScreenHeight counts as not tall.
  const bool tall = std::fabs(VZMainScreen::bounds().height() - kVZTallScreenHeight) <
                    std::numeric_limits<double>::epsilon();
  const QString name = QString::fromLatin1(tall ? kVZOrderBookGuidePictureTall : kVZOrderBookGuidePicture);
  // The picture is drawn at half its pixel size near the right edge.
  _tipView = VZShowGuidePicture(this, name, 0.5, [tall](const QSizeF& size, const QRectF& overlay) {
    // Leaves 29 or 27 points to the right of the picture: an overlay 320 wide and a size 100 wide
    // on a screen that is not tall give x = 320 - 100 - 27 = 193.
    return QPointF(overlay.width() - size.width() - (tall ? 29 : 27), tall ? 197 : 208);
  });
}

void maiMaiPan::HideTips(bool animated) {
  VZDismissTipView(_tipView, animated);
}

// ---- Tap

bool maiMaiPan::touchesBegan(const QPointF&) {
  isTap = true;
  return true;
}

bool maiMaiPan::touchesMoved(const QPointF&) {
  // One move cancels the tap, even if the finger returns to its start; the next touchesBegan arms
  // it again.
  isTap = false;
  return true;
}

bool maiMaiPan::touchesEnded(const QPointF& point) {
  if (bounds().contains(point) && isTap)
    VZNotificationCenter::Default().Post(QString::fromLatin1(kVZOrderBookTapped));
  return true;
}
