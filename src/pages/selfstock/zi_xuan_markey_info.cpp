/*
 * Runs a pull-down strip that shows one line of index quotes while closed and the chosen index's
 * chart while open. Table answers fill column lists, and the line shows the row of the selected
 * index; curve answers go on to the chart. Touches become a slide kind, the slide kind becomes a
 * frame, and a frame that lands exactly on the open or closed position switches the strip's state.
 * That switch dims and blocks the sibling list, starts or stops the chart's data and controls the
 * arrow shimmer, so moves have to go through setFrameAnimated. The nib outlets must be bound and
 * the line laid out before quotes can appear.
 */
#include "pages/selfstock/zi_xuan_markey_info.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

#include "app/local_url_config.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "config/page_ids.h"
#include "kit/vz_color.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "pages/quote/zi_xuan_curve_fenshi.h"
#include "pages/selfstock/table_zi_xuan.h"
#include "platform/ui/button.h"
#include "platform/ui/glide.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view.h"
#include "platform/ui/view_animation.h"
#include "ui/look.h"
#include "ui/tooles.h"

namespace {

const QColor kLineText(kVZTitleText);
const QColor kBand(211, 211, 211);
const QColor kChosenTitle(204, 0, 0);
const QColor kOtherTitle(90, 90, 90);
constexpr double kSlideSeconds = 0.3;
constexpr double kDimAlpha = 0.6;
constexpr int kTapAction = 1;
constexpr int kSwipeAction = 7;
// The position here is the selected index, and also the order of the three buttons and of the rows
// read from the quote answer. Reordering one means reordering the others.
const char* const kCodes[] = {"1A0001", "399001", "399006"};

constexpr const char* kBaseSize = "vzBaseFontSize";
constexpr int kSmallestFont = 9;

// The starting size is kept as a property because fitting later changes the font itself. The label
// ignores the mouse so that touches on the text reach the view beneath.
QLabel* LineLabel(QWidget* parent, bool bold, int size, Qt::Alignment align) {
  auto* label = new QLabel(parent);
  label->setWordWrap(false);
  label->setAlignment(align | Qt::AlignVCenter);
  QFont font(QStringLiteral("Helvetica"));
  font.setBold(bold);
  font.setPixelSize(size);
  label->setFont(font);
  label->setProperty(kBaseSize, size);
  label->setStyleSheet(QStringLiteral("background: transparent;"));
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

// A style sheet replaces the previous one whole, so the transparent background is repeated with
// each colour.
void SetColour(QLabel* label, const QColor& colour) {
  if (label) label->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(colour.name()));
}

// The text in the label's own width: the font steps down until it fits, as the phone's labels shrink; a
// text too long even at the smallest size ends in "…" rather than being cut.
void SetFittedText(QLabel* label, const QString& text) {
  // Fitting starts again from the stored size, not from the current font, so a short text after a
  // long one gets its full size back. A 20 pixel label can step down to 9 at the lowest.
  QFont font = label->font();
  int size = label->property(kBaseSize).toInt();
  font.setPixelSize(size);
  while (size > kSmallestFont && QFontMetrics(font).horizontalAdvance(text) > label->width()) {
    font.setPixelSize(--size);
  }
  label->setFont(font);
  const QFontMetrics metrics(font);
  label->setText(metrics.horizontalAdvance(text) > label->width()
                     ? metrics.elidedText(text, Qt::ElideRight, label->width())
                     : text);
}

// Appends to the list, so the caller clears it first. A column absent from the answer adds
// nothing, and the label that reads it then keeps its earlier text.
void TextColumn(CVZStuffTableStruct* table, int dataId, QStringList& out) {
  auto* texts = table->GetBodyText();
  const CVZArrayPtr<CVZString16>* column = texts ? texts->FindObj(dataId) : nullptr;
  if (!column) return;
  for (int i = 0; i < column->GetSize(); ++i) {
    const CVZString16* s = column->GetAt(i);
    if (!s || !s->Ptr()) continue;
    // The length is passed explicitly, so the conversion doesn't depend on a terminating zero.
    out << QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength());
  }
}

void ColourColumn(CVZStuffTableStruct* table, int dataId, QList<QColor>& out) {
  auto* colours = table->GetBodyTextClr();
  const CVZArray<unsigned long>* column = colours ? colours->FindObj(dataId) : nullptr;
  if (!column) return;
  for (int i = 0; i < column->GetSize(); ++i) {
    const CVZColor c(column->GetAt(i));
    out << QColor(c.GetRed(), c.GetGreen(), c.GetBlue());
  }
}

// The mask is cut for the size the view has now and doesn't follow a later resize. A view without
// an area is left unmasked.
void RoundCorners(QWidget* view, double radius) {
  if (!view || view->width() <= 0 || view->height() <= 0) return;
  QPainterPath path;
  path.addRoundedRect(QRectF(view->rect()), radius, radius);
  view->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

}  // namespace

QString VZIndexStripCode(int index) {
  // An index outside 0 to 2 falls back to the first code, so -1 and 3 both give "1A0001".
  return QString::fromLatin1(kCodes[index >= 0 && index <= 2 ? index : 0]);
}

QString VZIndexStripRequestText(int instanceId) {
  // A request text that can't be built becomes an empty string.
  return VZRequestText(instanceId, kRequestIdIndexBar).text().value_or(QString());
}

// Distance is tested before time, so a short movement is a tap however long the finger rested. A
// movement of exactly the tap distance already counts as a slide, and positive dy means downwards.
VZStripSlide VZStripSlideOf(double dy, qint64 ms, bool onLine) {
  if (std::fabs(dy) < kVZIndexStripTapDistance) return onLine ? kStripTapLine : kStripTapOff;
  // A duration of 0 stands for an unknown start, as touchEnded passes it, and is treated as slow.
  const bool quick = ms > 0 && ms < kVZIndexStripQuickMs;
  if (dy > 0) return quick ? kStripQuickDown : kStripSlowDown;
  return quick ? kStripQuickUp : kStripSlowUp;
}

ZiXuanMarkeyInfo::ZiXuanMarkeyInfo(QWidget* parent) : CompView(parent) {}

ZiXuanMarkeyInfo::ZiXuanMarkeyInfo(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

ZiXuanMarkeyInfo::~ZiXuanMarkeyInfo() {
  _requestTimer.stop();
  _timer.stop();
  m_restTimer.stop();
  // Out of the page (closed) nobody else holds the dimming layer.
  if (_viewBackground && !_viewBackground->parentWidget()) delete _viewBackground.data();
}

// An outlet that is already set is kept; the others are looked up by name and may stay null, which
// is why later uses test them.
void ZiXuanMarkeyInfo::awakeFromNib(const VZNib& nib) {
  auto button = [&](QPointer<VZButton>& outlet, const char* name) {
    if (!outlet) outlet = nib.Find<VZButton>(QString::fromLatin1(name));
  };
  auto view = [&](QPointer<VZView>& outlet, const char* name) {
    if (!outlet) outlet = nib.Find<VZView>(QString::fromLatin1(name));
  };
  button(_btnHu, "_btnHu");
  button(_btnShen, "_btnShen");
  button(_btnChuang, "_btnChuang");
  button(_btnSPJP, "_btnSPJP");
  view(_viewIndex, "_viewIndex");
  view(_viewFenShi, "_viewFenShi");
  view(_viewTabBar, "_viewTabBar");
  // The three buttons share one slot, which tells them apart by the sender's tag.
  for (VZButton* b : {_btnHu.data(), _btnShen.data(), _btnChuang.data()})
    if (b) connect(b, &VZButton::clicked, this, &ZiXuanMarkeyInfo::onChangeMarketInfo);
  if (_btnSPJP) {
    connect(_btnSPJP, &VZButton::clicked, this, &ZiXuanMarkeyInfo::onClickSPJP);
    _btnSPJP->setTitleColor(kOtherTitle, VZControlState::Normal);
  }
}

void ZiXuanMarkeyInfo::onFinishInflate() {
  m_chart = findChild<ZiXuanCurveFenShi*>();
  if (m_chart) m_chart->onFinishInflate();
  RoundCorners(this, 6);
  RoundCorners(_viewIndex, 8);
  // The connections below are unique, so running this again doesn't make a timer call its slot
  // twice per tick.
  _timer.setInterval(kVZIndexStripShimmerMs);
  connect(&_timer, &QTimer::timeout, this, &ZiXuanMarkeyInfo::setArrowMask, Qt::UniqueConnection);
  m_restTimer.setSingleShot(true);
  connect(&m_restTimer, &QTimer::timeout, this, &ZiXuanMarkeyInfo::startArrowAnimations,
          Qt::UniqueConnection);
  _requestTimer.setSingleShot(true);
  connect(&_requestTimer, &QTimer::timeout, this, &ZiXuanMarkeyInfo::requestDataTimer, Qt::UniqueConnection);
  layoutIndexLine();
  // The labels must exist by now, since selecting an index also fills the line. No chart is
  // requested here; that waits for the strip to open or a button to be pressed.
  changeBtnStatusWithSelectedIndex(0);
  _bTouchEnd = true;
  _bShowMarkeyFenShi = false;
}

void ZiXuanMarkeyInfo::layoutIndexLine() {
  // The name label doubles as the sign that the line is already built, so a second call adds no
  // duplicate views.
  if (_lblStockName) return;
  QWidget* line = _viewIndex ? static_cast<QWidget*>(_viewIndex) : this;
  const double lineHeight = _viewIndex ? _viewIndex->frame().height() : kVZIndexStripLine;
  const VZImage point = UIImagePlus::imageNamed(QStringLiteral("pt_normal.png"));
  _imgViewPoint = new VZImageView(point, line);
  _imgViewPoint->setFrame(
      QRectF(12, (lineHeight - point.size().height()) / 2 + 2, point.size().width(), point.size().height()));
  double x = _imgViewPoint->frame().right() + 6;
  // Each label starts a gap after the end of the one before. Counted from the first x, the name
  // begins at 0, the latest price at 22, the change at 102, the rise at 144 and the total at 200,
  // ending at 250; the arrow follows at 258.
  auto place = [&](QLabel* label, double gap, double width) {
    x += gap;
    label->setGeometry(QRectF(x, 14, width, 20).toRect());
    x += width;
  };
  _lblStockName = LineLabel(line, true, 20, Qt::AlignLeft);
  place(_lblStockName, 0, 20);
  _lblLatest = LineLabel(line, true, 20, Qt::AlignHCenter);
  place(_lblLatest, 2, 80);
  _lblChange = LineLabel(line, false, 15, Qt::AlignLeft);
  place(_lblChange, 0, 40);
  _lblRaise = LineLabel(line, false, 15, Qt::AlignLeft);
  place(_lblRaise, 2, 50);
  _lblTotal = LineLabel(line, false, 15, Qt::AlignLeft);
  place(_lblTotal, 6, 50);
  // The nib's line is 34 points: the labels sit on its lower part as the point does.
  for (QLabel* label : {_lblStockName, _lblLatest, _lblChange, _lblRaise, _lblTotal}) {
    // Replaces the top of 14 given above: a label 20 high in a line of 34 gets (34 - 20) / 2 + 2 =
    // 9.
    QRect r = label->geometry();
    r.moveTop(static_cast<int>((lineHeight - r.height()) / 2 + 2));
    label->setGeometry(r);
  }
  // The unaltered arrow is kept as the source for the flipped image and each shimmer frame, so
  // effects never build up on one another.
  _imgMaskArrow = UIImagePlus::imageNamed(QStringLiteral("arrow_down.png")).image();
  _imgViewArrow = new VZImageView(VZImage(_imgMaskArrow), line);
  const QSizeF arrow = _imgMaskArrow.size();
  _imgViewArrow->setFrame(
      QRectF(x + 8, (lineHeight - arrow.height()) / 2 + 2, arrow.width(), arrow.height()));
  for (QWidget* w : {static_cast<QWidget*>(_imgViewPoint), static_cast<QWidget*>(_imgViewArrow)})
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Closed, the strip is pushed up until only its lowest line remains in view. With a line of 34 and
// a height of 234, for example, the top sits at -200.
double ZiXuanMarkeyInfo::closedY() const {
  return kVZIndexStripLine - frame().height();
}

// ---- Index quotes

void ZiXuanMarkeyInfo::willAppear() {
  // Only the quotes are asked for here, because the chart isn't visible until the strip opens.
  requestIndexData();
}

void ZiXuanMarkeyInfo::didAppear() {
  if (_viewFenShi) _viewFenShi->show();
  if (_viewTabBar) _viewTabBar->show();
  startArrowAnimations();
}

void ZiXuanMarkeyInfo::willDisappear() {
  // An open strip is closed without a slide. Landing on the closed position also removes the
  // dimming, frees the list and stops the chart's data.
  if (_bShowMarkeyFenShi) {
    QRectF f = frame();
    f.moveTop(closedY());
    setFrameAnimated(f, false);
  }
  if (_viewFenShi) _viewFenShi->hide();
  if (_viewTabBar) _viewTabBar->hide();
}

void ZiXuanMarkeyInfo::requestIndexData() {
  // The proxy takes a non-const pointer and a length, so the text is copied into a local UTF-16
  // buffer that lives until the call returns.
  std::u16string units = VZIndexStripRequestText(getInstanceId()).toStdU16String();
  QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, kPageIndexBar, getInstanceId(),
                                               reinterpret_cast<unsigned short*>(units.data()),
                                               static_cast<int>(units.size()), nullptr, 0, 1);
}

void ZiXuanMarkeyInfo::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  if (answer->IsCurveData()) {
    if (m_chart) m_chart->setData(answer);
  } else if (answer->IsTableData()) {
    setIndexData(static_cast<CVZStuffTableStruct*>(answer));
  }
}

void ZiXuanMarkeyInfo::setIndexData(CVZStuffTableStruct* table) {
  // The lists are emptied before reading because the column readers append; otherwise the selected
  // index would keep picking the oldest rows.
  for (QStringList* list : {&_stockNames, &_latests, &_raiseses, &_changes, &_totals}) list->clear();
  for (QList<QColor>* list :
       {&_stockNameColors, &_latestColors, &_raisesColors, &_changeColors, &_totalColors})
    list->clear();
  TextColumn(table, kDataIdName, _stockNames);
  TextColumn(table, kDataIdPrice, _latests);
  TextColumn(table, kDataIdRise, _raiseses);
  TextColumn(table, kDataIdChange, _changes);
  TextColumn(table, kDataIdAmount, _totals);
  ColourColumn(table, kDataIdName, _stockNameColors);
  ColourColumn(table, kDataIdPrice, _latestColors);
  ColourColumn(table, kDataIdRise, _raisesColors);
  ColourColumn(table, kDataIdChange, _changeColors);
  ColourColumn(table, kDataIdAmount, _totalColors);
  setIndexLabelData();
}

void ZiXuanMarkeyInfo::setIndexLabelData() {
  // A row the answer didn't bring leaves the label's text and colour as they were, so the line
  // doesn't go blank before the first answer or after a short one.
  const int i = _curSelectedIndex;
  auto fill = [i](QLabel* label, const QStringList& texts) {
    if (label && i < texts.size()) SetFittedText(label, texts.at(i));
  };
  fill(_lblStockName, _stockNames);
  fill(_lblLatest, _latests);
  fill(_lblChange, _changes);
  fill(_lblRaise, _raiseses);
  fill(_lblTotal, _totals);
  SetColour(_lblStockName, kLineText);
  SetColour(_lblTotal, kLineText);
  if (i < _latestColors.size()) SetColour(_lblLatest, _latestColors.at(i));
  if (i < _raisesColors.size()) SetColour(_lblRaise, _raisesColors.at(i));
  if (i < _changeColors.size()) SetColour(_lblChange, _changeColors.at(i));
}

// ---- Index switch and chart

void ZiXuanMarkeyInfo::changeBtnStatusWithSelectedIndex(int index) {
  // This keeps the selection within 0 to 2, which the code table and the row lookups rely on.
  if (index < 0 || index > 2) index = 0;
  VZButton* buttons[] = {_btnHu, _btnShen, _btnChuang};
  for (int b = 0; b < 3; ++b) {
    if (!buttons[b]) continue;
    buttons[b]->setHighlighted(b == index);
    buttons[b]->setTitleColor(b == index ? kChosenTitle : kOtherTitle, VZControlState::Normal);
  }
  _curSelectedIndex = index;
  // The new index is shown at once from the rows already received, without waiting for a request.
  setIndexLabelData();
}

void ZiXuanMarkeyInfo::onChangeMarketInfo() {
  // The sender is known only while a signal is being delivered, so code that calls directly uses
  // the variant with a tag.
  onChangeMarketInfoWithTag(VZTag(qobject_cast<QWidget*>(sender())));
}

// Limits chart requests while the user flips between indexes. With a window W, a first tap
// requests at once, a tap at W/2 starts the timer and a tap at W restarts it, so a single further
// request goes out at 2W, for the index chosen last.
void ZiXuanMarkeyInfo::onChangeMarketInfoWithTag(int tag) {
  changeBtnStatusWithSelectedIndex(tag - kVZIndexStripFirstButtonTag);
  _requestTimer.stop();
  const qint64 now = VZUiClockMs();
  // A negative date means there has been no earlier tap.
  if (_requestDate >= 0 && now - _requestDate < kVZIndexStripSwitchMs) {
    _requestTimer.start(kVZIndexStripSwitchMs);
  } else {
    requestData(false);
  }
  // Stored for deferred taps too, so the window runs from the last tap and not from the last
  // request.
  _requestDate = now;
}

void ZiXuanMarkeyInfo::requestDataTimer() {
  requestData(false);
}

void ZiXuanMarkeyInfo::setFenShiPageData() {
  if (!m_chart) return;
  auto data = std::make_shared<QVariantMap>();
  data->insert(QStringLiteral("stockCode"), VZIndexStripCode(_curSelectedIndex));
  m_chart->setPageData(data);
}

void ZiXuanMarkeyInfo::requestData(bool wait) {
  if (!m_chart) return;
  // The chart gets the stock code first, so that the calculation and the request after it concern
  // the selected index.
  setFenShiPageData();
  m_chart->calculateCurveData();
  m_chart->requestData(wait);
}

// ---- Slides

bool ZiXuanMarkeyInfo::ptInRect(const QPointF& point, const QRectF& rect) const {
  // The point is in the parent's coordinates and the rectangle in the strip's, so the strip's top
  // is subtracted. With the strip at -200, a touch at 10 becomes 210, inside a line spanning 200
  // to 234.
  const double y = point.y() - frame().y();
  return rect.x() <= point.x() && point.x() <= rect.right() && rect.y() <= y && y <= rect.bottom();
}

bool ZiXuanMarkeyInfo::touchesBegan(const QPointF& point) {
  // Touches are converted to the parent's coordinates because the strip moves under the finger;
  // its own coordinates would shift with each step and spoil the distances.
  touchBegan(point + frame().topLeft());
  return true;
}

bool ZiXuanMarkeyInfo::touchesMoved(const QPointF& point) {
  touchMoved(point + frame().topLeft());
  return true;
}

bool ZiXuanMarkeyInfo::touchesEnded(const QPointF& point) {
  touchEnded(point + frame().topLeft());
  return true;
}

void ZiXuanMarkeyInfo::touchBegan(const QPointF& point) {
  _ptBegin = point;
  _startTap = VZUiClockMs();
}

void ZiXuanMarkeyInfo::touchMoved(const QPointF& point) {
  double d = 0;
  // The flag marks the first move of a touch, measured from where the finger went down; later
  // moves are measured from the previous one. Starting at 10, moves to 14 and 20 give steps of 4
  // and 6.
  if (_bTouchEnd) {
    d = point.y() - _ptBegin.y();
    _bTouchEnd = false;
  } else {
    d = point.y() - _ptMoved.y();
  }
  _ptMoved = point;
  resetFrameWithHeight(d, kStripFollow);
}

void ZiXuanMarkeyInfo::touchEnded(const QPointF& point) {
  _ptEnd = point;
  const double dy = _ptEnd.y() - _ptBegin.y();
  _bTouchEnd = true;
  const qint64 ms = _startTap >= 0 ? VZUiClockMs() - _startTap : 0;
  const bool onLine = _viewIndex && ptInRect(_ptBegin, _viewIndex->frame());
  const VZStripSlide slide = VZStripSlideOf(dy, ms, onLine);
  resetFrameWithHeight(slide == kStripTapOff ? 0 : dy, slide);
  // The list and the line ask again after any touch that leaves the strip closed.
  if (!_bShowMarkeyFenShi) QX_UI_Public_Proxy::RefreshCurPage();
}

void ZiXuanMarkeyInfo::settleByHalfRule() {
  QRectF f = frame();
  // The strip closes when its middle lies above the parent's top edge. At a height of 234, a top
  // of -120 puts the middle at -3 and closes it, while -100 puts it at 17 and opens it.
  f.moveTop(f.y() + f.height() / 2 < 0 ? closedY() : kVZIndexStripOpenY);
  setFrameAnimated(f, true);
}

void ZiXuanMarkeyInfo::resetFrameWithHeight(double distance, int slideType) {
  QRectF f = frame();
  switch (slideType) {
    case kStripTapOff:
    case kStripSlowUp:
      settleByHalfRule();
      return;
    case kStripTapLine:
      // A tap on the line toggles, and a strip caught partway counts as not open, so it opens.
      if (f.y() < kVZIndexStripOpenY) {
        f.moveTop(kVZIndexStripOpenY);
        getUserBehavior(kTapAction);
      } else {
        f.moveTop(closedY());
      }
      break;
    case kStripFollow:
      // A step that would pass the closed position, or reach the open one, is dropped whole
      // instead of being shortened. Dragging therefore never opens the strip by itself; the slide
      // at the end of the touch does.
      if (closedY() <= f.y() + distance && f.y() + distance < kVZIndexStripOpenY) {
        f.moveTop(f.y() + distance);
        setFrameAnimated(f, false);
      }
      return;
    case kStripQuickUp:
      f.moveTop(closedY());
      break;
    case kStripQuickDown:
      // The gesture is recorded only when it starts from a closed strip. This must precede the
      // frame change, which sets the open flag.
      if (!_bShowMarkeyFenShi) getUserBehavior(kSwipeAction);
      f.moveTop(kVZIndexStripOpenY);
      break;
    case kStripSlowDown:
      if (!_bShowMarkeyFenShi) getUserBehavior(kSwipeAction);
      settleByHalfRule();
      return;
    default:
      return;
  }
  setFrameAnimated(f, true);
}

void ZiXuanMarkeyInfo::setFrameAnimated(const QRectF& rect, bool animated) {
  // The exact comparisons work because callers set the top from the same constant or expression.
  // Positions in between leave the state alone, and the state changes before the animation has
  // run.
  if (rect.y() == kVZIndexStripOpenY) changePointStatus(false);
  if (rect.y() == kVZIndexStripLine - frame().height()) changePointStatus(true);
  if (!animated) {
    // A slide still under way is cancelled first, so that it can't go on moving the strip away
    // from the new frame.
    VZViewAnimation::cancelAnimations(this);
    setFrame(rect);
    return;
  }
  VZViewAnimation::beginAnimations(QStringLiteral("indexStrip"));
  VZViewAnimation::setAnimationDuration(kSlideSeconds);
  VZSetFrame(this, rect);
  VZViewAnimation::commitAnimations();
}

QWidget* ZiXuanMarkeyInfo::listSibling() const {
  QWidget* parent = parentWidget();
  if (!parent) return nullptr;
  for (QWidget* sibling : VZSubviews(parent))
    if (qobject_cast<TableZiXuan*>(sibling)) return sibling;
  return nullptr;
}

void ZiXuanMarkeyInfo::changePointStatus(bool closed) {
  // Reaching a position the strip is already in does nothing, so the chart isn't requested or
  // stopped twice.
  if (!closed && _bShowMarkeyFenShi) return;
  if (closed && !_bShowMarkeyFenShi) return;
  QWidget* list = listSibling();
  if (!closed) {
    _bShowMarkeyFenShi = true;
    stopArrowAnimations();
    // Stopping the shimmer puts the plain arrow back, so the flipped one has to be set after it.
    if (_imgViewArrow) _imgViewArrow->setImage(VZImage(_imgMaskArrow.mirrored(false, true)));
    if (list) {
      list->setAttribute(Qt::WA_TransparentForMouseEvents, true);
      QWidget* holder = list->parentWidget();
      // The dimming layer is made once and reused by later openings; closing only detaches it.
      if (!_viewBackground) {
        _viewBackground = new VZView;
        QColor dim(Qt::black);
        dim.setAlphaF(kDimAlpha);
        _viewBackground->setBackgroundColor(dim);
        _viewBackground->setAttribute(Qt::WA_TransparentForMouseEvents);
      }
      if (holder) {
        _viewBackground->setFrame(QRectF(QPointF(0, 0), VZFrame(holder).size()));
        VZAddSubview(holder, _viewBackground);
        _viewBackground->show();
      }
    }
    // The layer was just added to the same parent, so the strip is raised to stay above it.
    raise();
    requestData(false);
    if (_imgViewPoint) _imgViewPoint->setImage(UIImagePlus::imageNamed(QStringLiteral("pt_selected.png")));
    return;
  }
  _bShowMarkeyFenShi = false;
  // The open flag has to be cleared before this call, which returns at once while it is set.
  startArrowAnimations();
  if (_imgViewArrow) _imgViewArrow->setImage(VZImage(_imgMaskArrow));
  if (list) list->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  // Detaching also hides the layer, hence the show on the next opening. Without a parent it
  // belongs to this object, and the destructor deletes it.
  if (_viewBackground && _viewBackground->parentWidget() == parentWidget())
    _viewBackground->setParent(nullptr);
  if (m_chart) QX_Middle_Public_Proxy::StopRealData(kPageSelfStockStripChart);
  if (_imgViewPoint) _imgViewPoint->setImage(UIImagePlus::imageNamed(QStringLiteral("pt_normal.png")));
}

void ZiXuanMarkeyInfo::getUserBehavior(int actionType) {
  const QByteArray object = QByteArray::number(kPageSelfStockStripChart);
  QX_Middle_Public_Proxy::AddActionRecord(object.constData(), static_cast<BehaviorType>(actionType));
}

// ---- Arrow shimmer

void ZiXuanMarkeyInfo::startArrowAnimations() {
  // The rest timer may fire after the strip has opened, and the flag keeps the arrow still then. A
  // running shimmer isn't restarted, so its band doesn't jump back.
  if (_bShowMarkeyFenShi || _timer.isActive()) return;
  _height = _imgMaskArrow.height();
  _timer.start();
}

void ZiXuanMarkeyInfo::stopArrowAnimations() {
  _timer.stop();
  if (_imgViewArrow) _imgViewArrow->setImage(VZImage(_imgMaskArrow));
}

// One tick moves the band down by a pixel. For an arrow 10 high the height runs from 9 to -1,
// which gives 11 frames; the next tick restores the plain arrow and starts the pause.
void ZiXuanMarkeyInfo::setArrowMask() {
  if (_height < 0) {
    _height = _imgMaskArrow.height();
    m_restTimer.start(kVZIndexStripShimmerRestMs);
    stopArrowAnimations();
    return;
  }
  _height -= 1;
  if (_imgViewArrow) _imgViewArrow->setImage(VZImage(colorizeImage(_imgMaskArrow, kBand, 3)));
}

// Paints a band across the arrow at the position held in the shared height counter. For an image
// 10 high and a band of 3, a counter of 9 puts the band's top at -2, and a counter of -1 puts it
// at 8.
QImage ZiXuanMarkeyInfo::colorizeImage(const QImage& image, const QColor& colour, double height) const {
  if (image.isNull()) return image;
  QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  // The band counts from the bottom, as the flipped context draws it.
  const double top = image.height() - _height - height;
  p.fillRect(QRectF(0, top, image.width(), height), colour);
  // Multiplying tints the arrow inside the band and leaves it unchanged elsewhere, because the
  // canvas there is still transparent.
  p.setCompositionMode(QPainter::CompositionMode_Multiply);
  p.drawImage(0, 0, image);
  // Only the arrow's own shape keeps the band.
  p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  p.drawImage(0, 0, image);
  p.end();
  return out;
}

// ---- Sibling app

void ZiXuanMarkeyInfo::onClickSPJP() {
  LocalURLConfig* urls = LocalURLConfig::sharedInstance();
  if (!urls) return;
  // The schemes are tried in order and the first that opens ends the search; a key without an
  // address is passed over.
  for (const char* key : {"SPJPScheme", "SPJPProScheme"}) {
    const std::optional<QString> url = urls->getLocalURLStringByKey(QString::fromLatin1(key));
    if (url && tooles::OpenUrl(*url)) return;
  }
  const QString link = urls->getLocalURLStringByKey(QStringLiteral("SPJPStoreLink")).value_or(QString());
  const QString id = urls->getLocalURLStringByKey(QStringLiteral("SPJPStoreId")).value_or(QString());
  // When neither opens, the store link is used with its "%@" replaced by the id. The replacement
  // works on a copy because it edits the string in place. Without a link nothing happens.
  if (!link.isEmpty()) tooles::OpenUrl(QString(link).replace(QStringLiteral("%@"), id));
}
