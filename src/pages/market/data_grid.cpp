/*
 * Shows a paged, sortable table whose first column stays put while the others scroll sideways, and
 * turns touches into sorting, page turns and opening a stock. The views and a pool of labels are
 * built from the nib's settings; an answer then rewrites the labels instead of making new ones. A
 * title press or a drag past an edge changes the sort or the start row, requestData sends that
 * state, and setData stores the reply and redraws through fillData. Codes and names are kept in
 * row order, so a tapped row number finds its stock. The titles lie outside the scroll views and
 * copy the sideways offset. A timer takes a page turn back when no direct answer comes.
 */
#include "pages/market/data_grid.h"

#include <QFont>

#include <algorithm>
#include <vector>

#include "app/app_frame.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_color.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "pages/market/data_grid_layout.h"
#include "pages/market/table_base_view.h"
#include "platform/ui/glide.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_animation.h"
#include "services/collect_user_behavior.h"
#include "ui/look.h"
#include "ui/navigation_items.h"

namespace {

constexpr const char* kSegmentDefault = "default";
constexpr const char* kVarMarketId = "marketId";
const QColor kLabelBackground = QColor::fromRgbF(235 / 255.0, 231 / 255.0, 228 / 255.0, 1);
const QColor kSeparator = QColor::fromRgbF(242 / 255.0, 240 / 255.0, 238 / 255.0, 1);
// The titles of the holdings grids, whose nibs carry a row height.
const char* const kHoldingTitles[] = {"名称", "盈亏",   "盈亏比例", "涨幅", "现价",
                                      "涨跌", "成本价", "持仓",     "市值"};

// The first page of each landscape ranking sorts by its own column.
int FirstSortOfPage(int pageId, int current) {
  switch (pageId) {
    case kPageDDESectorGrid:
      return kDataIdDDESectorNetVolume;
    case kPageDDEStockGrid:
      return kDataIdDDENetVolume;
    case kPageDDEInstantGrid:
      return kDataIdInstantVolumeRatio;
    // Other pages keep the sort they already hold, where -1 means none.
    default:
      return current;
  }
}

// The length is passed along, so the text need not end in a zero. A missing object and a missing
// buffer both give a null string.
QString CellText(const CVZString16* text) {
  if (!text || !text->Ptr()) return QString();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text->Ptr()), text->GetLength());
}

// Off makes the mouse pass through the widget and its children to whatever lies beneath. The grid
// uses it to let presses through its labels and to lock scrolling during a page turn.
void SetTouchable(QWidget* view, bool on) {
  if (view) view->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
}

// The pool's labels carry no style sheet: the palette alone colours them, and only a change costs.
void SetTextColour(QLabel* label, const QColor& colour) {
  if (label->palette().color(QPalette::WindowText) == colour) return;
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

QFont SystemFont(double size, bool bold = false) {
  QFont font;
  if (bold) font.setFamily(QStringLiteral("Helvetica"));
  // Pixel sizes are whole numbers, so a fraction is cut off: 15.5 becomes 15.
  font.setPixelSize(static_cast<int>(size));
  font.setBold(bold);
  return font;
}

// A title: the press reaches the grid when the finger goes down, as the sort should feel immediate.
class GridTitleButton : public VZButton {
 public:
  GridTitleButton(QWidget* parent, std::function<void(QWidget*)> press)
      : VZButton(parent), m_press(std::move(press)) {}

 protected:
  bool touchesBegan(const QPointF& point) override {
    // The button handles the press first, and its answer is what the caller gets; the grid's
    // callback does not change whether the touch counts as taken.
    const bool taken = VZButton::touchesBegan(point);
    if (m_press) m_press(this);
    return taken;
  }

 private:
  std::function<void(QWidget*)> m_press;
};

}  // namespace

// Reads an optional sign and the digits after it, and ignores the rest: "40 px" gives 40 and "-3"
// gives -3. Text without a leading number, a lone sign or a number too large for an int gives 0,
// which callers cannot tell from a real 0.
int VZLabelLeadingInt(const QString& text) {
  const QString t = text.trimmed();
  int end = 0;
  if (end < t.size() && (t[end] == '-' || t[end] == '+')) ++end;
  while (end < t.size() && t[end].isDigit()) ++end;
  bool ok = false;
  const int value = t.left(end).toInt(&ok);
  return ok ? value : 0;
}

// Content views are plain children of the scroll view, so their frames are relative to its visible
// corner. A content position of y 0 at an offset of 120 has to be placed at y -120; without the
// shift, a new layout of a scrolled grid would jump back to the top.
void VZGridPlaceInScroll(VZScrollView* scroll, VZView* child, const QRectF& contentFrame) {
  child->setFrame(contentFrame.translated(-scroll->contentOffset()));
}

// ---- QXDataGridScrollView

int QXDataGridScrollView::rowOfTouches(const QList<QPointF>& touches) const {
  // Gives -1 for several fingers or without a grid, and callers skip it. The offset turns a
  // visible position into one in the content: y 50 at an offset of 100 is 150. The columns' view
  // is as tall as its rows and moves with the body, so its points already count from the first
  // row.
  if (touches.size() != 1 || !m_grid) return -1;
  return VZGridRowAt(touches.first().y() + contentOffset().y(), m_grid->cellHeight());
}

void QXDataGridScrollView::touchesBeganSet(const QList<QPointF>& touches) {
  const int row = rowOfTouches(touches);
  if (row >= 0 && m_grid) m_grid->didSelectRowAtIndexBegan(row, this);
}

void QXDataGridScrollView::touchesEndedSet(const QList<QPointF>& touches) {
  const int row = rowOfTouches(touches);
  if (row >= 0 && m_grid) m_grid->didSelectRowAtIndexEnd(row, this);
}

// Goes through screen coordinates because the body may have scrolled this view. Without a body the
// point comes back unchanged.
QPointF QXDataGridScrollView::inBody(const QPointF& point) const {
  return m_body ? m_body->mapFromGlobal(mapToGlobal(point)) : point;
}

// Each gesture starts with clean flags. The point of the press is kept, as a later hand-over has
// to replay it to the body.
bool QXDataGridScrollView::touchesBegan(const QPointF& point) {
  m_downPoint = point;
  m_bMoved = false;
  m_bHandedOver = false;
  touchesBeganSet({point});
  return VZScrollView::touchesBegan(point);
}

bool QXDataGridScrollView::touchesMoved(const QPointF& point) {
  // After a hand-over the rest of the gesture belongs to the body. Naming the base class skips the
  // body's own override, which would otherwise run its tap and hand-over handling for a touch that
  // is already a drag.
  if (m_bHandedOver) return m_body->VZScrollView::touchesMoved(inBody(point));
  // A way of (3, 6) is handed over, (6, 3) is not, and (1, 3) is still too short to decide. Once a
  // sideways drag has begun, m_bMoved keeps the gesture with the columns even if the finger then
  // turns downwards.
  const QPointF way = point - m_downPoint;
  // The sideways columns do not scroll vertically: a vertical drag belongs to the body around them.
  if (m_body && !m_bMoved && std::abs(way.y()) > std::abs(way.x()) && std::abs(way.y()) >= 4) {
    m_bHandedOver = true;
    m_bMoved = true;
    // The body did not see the press, so it gets it now at the place where the finger went down.
    // The move that follows then covers the full way and the first pixels are not lost.
    m_body->VZScrollView::touchesBegan(inBody(m_downPoint));
    return m_body->VZScrollView::touchesMoved(inBody(point));
  }
  const bool taken = VZScrollView::touchesMoved(point);
  if (isDragging()) m_bMoved = true;
  return taken;
}

bool QXDataGridScrollView::touchesEnded(const QPointF& point) {
  // A handed-over gesture ends in the body and returns here, so it is not taken for a tap on a
  // row.
  if (m_bHandedOver) {
    m_bHandedOver = false;
    return m_body->VZScrollView::touchesEnded(inBody(point));
  }
  // A finger that strayed without starting a drag still counts as a tap. The scroll view finishes
  // its touch before the row is reported, since opening a stock leaves the page; dragging is
  // tested again in case that last point started one.
  if (!m_bMoved && !isDragging()) {
    const bool taken = VZScrollView::touchesEnded(point);
    if (!isDragging()) touchesEndedSet({point});
    return taken;
  }
  return VZScrollView::touchesEnded(point);
}

// ---- QXDataGridComponent

QXDataGridComponent::QXDataGridComponent(QWidget* parent) : CompView(parent) {
  init();
}

QXDataGridComponent::QXDataGridComponent(VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent) {
  init();
}

void QXDataGridComponent::init() {
  // One shot per page turn; checkPageTurnTimeout starts it again itself if it fires too early.
  m_pageTurnTimer.setSingleShot(true);
  connect(&m_pageTurnTimer, &QTimer::timeout, this, &QXDataGridComponent::checkPageTurnTimeout);
}

QXDataGridComponent::~QXDataGridComponent() {
  // The scroll views are child widgets, which Qt deletes after this body has run. Cutting their
  // pointers first keeps them from calling back into a grid that is already half destroyed. Both
  // are null if the layout was never built.
  for (QXDataGridScrollView* view : {vLeft_.data(), vRight_.data()}) {
    if (!view) continue;
    view->setDelegate(nullptr);
    view->setDataGridComponent(nullptr);
  }
  clearUpDownView();
  // The turner is owned here through a plain pointer; its delegate is cleared before the delete
  // for the same reason.
  if (_pageturner) _pageturner->setDelegate(nullptr);
  delete _pageturner;
}

void QXDataGridComponent::awakeFromNib(const VZNib& nib) {
  takeSettingLabels(&nib);
}

// An outlet that is already set stays, then the nib is searched, then the children, so a null nib
// is allowed. The labels carry settings rather than text for the user, which is why they are
// hidden.
void QXDataGridComponent::takeSettingLabels(const VZNib* nib) {
  auto take = [&](QPointer<QLabel>& outlet, const char* name) {
    if (!outlet && nib) outlet = nib->Find<QLabel>(QString::fromLatin1(name));
    if (!outlet) outlet = findChild<QLabel*>(QString::fromLatin1(name));
    if (outlet) outlet->hide();
  };
  take(_propertyReqRows, "_propertyReqRows");
  take(_propertyDataId, "_propertyDataId");
  take(_propertyProtocalId, "_propertyProtocalId");
  take(_propertyCellHeight, "_propertyCellHeight");
  take(_propertyCellWidth, "_propertyCellWidth");
}

void QXDataGridComponent::onFinishInflate() {
  // A missing label gives 0 rows, and with that an empty label pool.
  _rows = _propertyReqRows ? VZLabelLeadingInt(_propertyReqRows->text()) : 0;
  const QString ids = _propertyDataId ? _propertyDataId->text().trimmed() : QString();
  // Splitting an empty text would give a list with one empty entry, and so a column without an id;
  // hence the separate case.
  _arrayPreId = ids.isEmpty() ? QStringList() : ids.split(',');
  for (QString& id : _arrayPreId) id = id.trimmed();
  const QString protocol = _propertyProtocalId ? _propertyProtocalId->text() : QString();
  // Without a protocol label the view's tag serves as the request id.
  _protocalId = protocol.isEmpty() ? tag() : VZLabelLeadingInt(protocol);
  _bSortRequest = false;
  // Created once and kept if this runs again; the destructor deletes it.
  if (!_pageturner) _pageturner = new PageTurner;
  _pageturner->setDelegate(this);
  _arrayStockCode.reserve(_rows);
  _arrayStockName.reserve(_rows);
  if (_arrayPreId.isEmpty())
    VZTraceAssertion("QX_code/GUI_Layer/Pages_Components/横屏表格通用/ExTable", 207, "0");
  auto source = std::make_unique<QXDataGridComponentDataSource>();
  // The mere presence of the cell height label selects the holdings titles. They are fixed texts
  // matched to the ids by position, so both lists need the same order.
  if (_propertyCellHeight) {
    for (const char* title : kHoldingTitles) source->titles.append(QString::fromUtf8(title));
  } else {
    for (const QString& id : _arrayPreId) source->titles.append(VZNormalName(id));
  }
  initWithTitles(frame(), std::move(source), _rows);
}

void QXDataGridComponent::initWithTitles(const QRectF& given,
                                         std::unique_ptr<QXDataGridComponentDataSource> source, int rows) {
  // The grid takes ownership of the source. Without one it stays as it is, and setData will drop
  // answers.
  if (!source) return;
  QRectF frame = given;
  frame.setWidth(VZGridLayoutWidth(frame.width(), VZMainScreen::bounds().height()));
  m_dataSource = std::move(source);
  setBackgroundColor(Qt::white);
  contentWidth_ = 0;
  m_cellHeight = kVZGridCellHeight;
  cellWidth_ = kVZGridCellWidth;
  // A width set beforehand is kept; 0 stands for not set.
  if (leftCellWidth_ == 0) leftCellWidth_ = kVZGridLeftCellWidth;
  if (_propertyCellHeight) {
    const int h = VZLabelLeadingInt(_propertyCellHeight->text());
    // Text without a number reads as 0 and so falls outside the range, which leaves the default
    // height in place. The width below works the same way with its own limits.
    if (h >= 1 && h <= 99) m_cellHeight = h;
  }
  if (_propertyCellWidth) {
    const int w = VZLabelLeadingInt(_propertyCellWidth->text());
    if (w >= 1 && w <= 239) cellWidth_ = w;
  }
  // Has to come before contentWidth_, which is computed from the width this returns.
  cellWidth_ = VZGridFilledCellWidth(static_cast<int>(m_dataSource->titles.size()), cellWidth_,
                                     leftCellWidth_, frame.width());
  contentWidth_ = VZGridContentWidth(static_cast<int>(m_dataSource->titles.size()), cellWidth_,
                                     leftCellWidth_, frame.width());
  contentHeight_ = rows * m_cellHeight;
  // Needs the cell and content sizes from above, and builds the parents that creatLabelAndShow
  // puts its titles and labels into.
  layoutSubView(frame);
  creatLabelAndShow(m_dataSource->titles, rows);
}

void QXDataGridComponent::layoutSubView(const QRectF& frame) {
  // Builds the views once; later changes of size go through layoutContentSubView and resetFrame.
  if (vLeftContent_) return;
  const double W = frame.width(), H = frame.height();
  vTopLeft_ = new VZView(this);
  vTopLeft_->setFrame(QRectF(0, 0, leftCellWidth_, m_cellHeight));
  // The body fills the space below the title row: with a height of 320 and rows of 40 it starts at
  // y 40 and is 280 tall. It scrolls vertically and holds both the fixed column and the view of
  // the other columns, so the two cannot drift apart.
  vLeft_ = new QXDataGridScrollView(this);
  vLeft_->setFrame(QRectF(0, m_cellHeight, W, H - m_cellHeight));
  vLeft_->setContentSize(QSizeF(W, contentHeight_));
  vLeft_->setAlwaysBounceVertical(true);
  vLeftContent_ = new VZView(vLeft_);
  vLeftContent_->setFrame(QRectF(0, 0, leftCellWidth_, contentHeight_));
  // As tall as all its rows, so it has no vertical scrolling of its own to do; the body moves it
  // as a whole.
  vRight_ = new QXDataGridScrollView(vLeft_);
  vRight_->setFrame(QRectF(leftCellWidth_, 0, W - leftCellWidth_, contentHeight_));
  vRight_->setContentSize(QSizeF(contentWidth_ - leftCellWidth_, H - m_cellHeight));
  vRight_->setVerticalHandOver(vLeft_);
  vRightContent_ = new VZView(vRight_);
  // As wide as the columns: a Qt child is clipped to its parent, so the far columns need the room.
  vRightContent_->setFrame(
      QRectF(0, 0, std::max(W - leftCellWidth_, contentWidth_ - leftCellWidth_), contentHeight_));
  vTopRight_ = new VZView(this);
  vTopRight_->setFrame(QRectF(leftCellWidth_, 0, W - leftCellWidth_, m_cellHeight));
  vTopRight_->setProperty(kVZScrollsContentProperty, true);
  // The strip holds the titles of all the moving columns and slides inside vTopRight_, which clips
  // it to the visible part.
  m_titleStrip = new VZView(vTopRight_);
  for (QXDataGridScrollView* view : {vLeft_.data(), vRight_.data()}) {
    view->setDelegate(this);
    view->setDataGridComponent(this);
    view->setBackgroundColor(Qt::white);
  }
  for (VZView* view : {vTopLeft_.data(), vTopRight_.data(), vLeftContent_.data(), vRightContent_.data(),
                       m_titleStrip.data()})
    view->setBackgroundColor(Qt::white);
  vLeftContent_->raise();
  vRight_->raise();
  vTopRight_->raise();
}

// Builds the title buttons and one label per cell. fillLabels later finds the labels by their
// position among the content view's children, so they must be created row by row, and nothing else
// may be added to those views.
void QXDataGridComponent::creatLabelAndShow(const QStringList& titles, int rows) {
  const int columns = static_cast<int>(titles.size());
  const QList<QRectF> frames = VZGridTitleFrames(columns, leftCellWidth_, cellWidth_, m_cellHeight);
  auto press = [this](QWidget* button) { presstitlebuttonDown(button); };
  double stripWidth = 0;
  for (int c = 0; c < columns; ++c) {
    // The restoring grid has a picture and a hidden button in place of its first title.
    // fillFrameAndMarks shows the button while a sort is active, and a press on it clears the
    // sort.
    if (c == 0 && _protocalId == kRequestIdGridRestore) {
      auto* back = new VZImageView(vTopLeft_);
      back->setImage(UIImagePlus::imageNamed(QString::fromLatin1(kVZGridTitleImage)));
      back->setFrame(QRectF(0, 0, frames[0].width(), m_cellHeight + 4));
      auto* restore = new GridTitleButton(vTopLeft_, press);
      restore->setFrame(QRectF(13, 5, 43, 30));
      restore->setBackgroundImage(UIImagePlus::imageNamed(QString::fromLatin1(kVZGridRestoreImage)),
                                  VZControlState::Normal);
      restore->setTitle(QString::fromUtf8(kVZGridRestoreTitle), VZControlState::Normal);
      restore->setTitleColor(Qt::white, VZControlState::Normal);
      restore->setTitleFont(SystemFont(kVZCellFontSize));
      restore->setTag(0);
      VZSetHidden(restore, true);
      continue;
    }
    auto* button =
        new GridTitleButton(c == 0 ? static_cast<QWidget*>(vTopLeft_) : m_titleStrip.data(), press);
    button->setFrame(frames[c]);
    const VZImage image = UIImagePlus::imageNamed(QString::fromLatin1(kVZGridTitleImage));
    // The same picture for both states, so a pressed title keeps its look.
    button->setBackgroundImage(image, VZControlState::Normal);
    button->setBackgroundImage(image, VZControlState::Highlighted);
    button->setTitle(titles[c], VZControlState::Normal);
    button->setTitleColor(Qt::black, VZControlState::Normal);
    button->setTitleFont(SystemFont(kVZCellFontSize));
    // The tag is the column number: titleButton searches by it, and presstitlebuttonDown uses it
    // as the index into the ids.
    button->setTag(c);
    if (c > 0) stripWidth = std::max(stripWidth, frames[c].right());
  }
  // At least as wide as the visible part: titles ending at 900 in a view of 480 give 900, titles
  // ending at 300 give 480, so no gap shows behind a few columns.
  m_titleStrip->setFrame(QRectF(0, 0, std::max(stripWidth, vTopRight_->frame().width()), m_cellHeight + 4));
  auto makeMark = [&](QPointer<VZButton>& mark, QWidget* parent) {
    if (mark) return;
    mark = new VZButton(parent);
    mark->setFrame(QRectF());
    mark->setBackgroundImage(UIImagePlus::imageNamed(QString::fromLatin1(kVZGridSortMarkImage)),
                             VZControlState::Normal);
    mark->setTitleFont(SystemFont(kVZBodyFontSize));
    mark->setTitleColor(kVZSortMarkTitle, VZControlState::Normal);
    // Lets a press through to the title button beneath, so that pressing the marked column again
    // reverses its order.
    SetTouchable(mark, false);
  };
  makeMark(_buttonSortLeft, vTopLeft_);
  makeMark(_buttonSortRight, m_titleStrip);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      auto* label = new QLabel(c == 0 ? static_cast<QWidget*>(vLeftContent_) : vRightContent_.data());
      // The moving columns count from the edge of their own view, hence c - 1: with cells of 80 by
      // 40, row 2 and column 3 lie at (160, 80).
      const QRectF f = c == 0 ? QRectF(0, r * m_cellHeight, leftCellWidth_, m_cellHeight)
                              : QRectF((c - 1) * cellWidth_, r * m_cellHeight, cellWidth_, m_cellHeight);
      label->setGeometry(f.toRect());
      label->setFont(c == 0 ? SystemFont(kVZCellFontSize, true) : SystemFont(kVZCellFontSize));
      label->setAlignment(Qt::AlignCenter);
      label->setAutoFillBackground(true);
      QPalette palette = label->palette();
      palette.setColor(QPalette::Window, kLabelBackground);
      label->setPalette(palette);
      // Presses have to reach the scroll views, which work out the row from the position.
      SetTouchable(label, false);
      // The tag encodes row and column, and the row flash looks the label up by it.
      VZSetTag(label, VZGridLabelTag(r, c, m_cellHeight));
      // The line is a child of its label, not of the content view, so it takes no place in the
      // pool that fillLabels counts through. In a cell 40 high it lies at y 39.
      auto* line = new QLabel(label);
      line->setGeometry(0, static_cast<int>(f.height()) - 1, static_cast<int>(f.width()), 1);
      line->setAutoFillBackground(true);
      QPalette linePalette = line->palette();
      linePalette.setColor(QPalette::Window, kSeparator);
      line->setPalette(linePalette);
    }
  }
}

double QXDataGridComponent::titleOffset() const {
  // The strip moves against the scrolling: an offset of 160 puts it at x -160, and this turns the
  // sign back.
  return m_titleStrip ? -m_titleStrip->frame().x() : 0;
}

void QXDataGridComponent::setTitleOffset(double x) {
  if (!m_titleStrip) return;
  QRectF f = m_titleStrip->frame();
  f.moveLeft(-x);
  m_titleStrip->setFrame(f);
}

VZButton* QXDataGridComponent::titleButton(int column) const {
  QWidget* holder = column == 0 ? static_cast<QWidget*>(vTopLeft_) : m_titleStrip.data();
  if (!holder) return nullptr;
  // The cast passes over the sort mark and the background picture, which share the holder with the
  // title buttons.
  for (QWidget* child : VZSubviews(holder)) {
    auto* button = dynamic_cast<GridTitleButton*>(child);
    if (button && button->tag() == column) return button;
  }
  return nullptr;
}

// Fits the views to the number of rows in a direct answer; the labels themselves are neither made
// nor moved.
void QXDataGridComponent::layoutContentSubView(int rows) {
  if (!vLeft_ || !vRight_) return;
  const double W = layoutWidth();
  const double H = frame().height();
  contentHeight_ = replyContentHeight(rows);
  vTopLeft_->setFrame(QRectF(0, 0, leftCellWidth_, m_cellHeight));
  vLeft_->setContentSize(QSizeF(W, contentHeight_));
  // The body may be scrolled at this moment, so its children are placed relative to its current
  // offset.
  VZGridPlaceInScroll(vLeft_, vLeftContent_, QRectF(0, 0, leftCellWidth_, contentHeight_));
  VZGridPlaceInScroll(vLeft_, vRight_, QRectF(leftCellWidth_, 0, W - leftCellWidth_, contentHeight_));
  vRight_->setContentSize(QSizeF(contentWidth_ - leftCellWidth_, H - m_cellHeight));
  VZGridPlaceInScroll(
      vRight_, vRightContent_,
      QRectF(0, 0, std::max(W - leftCellWidth_, contentWidth_ - leftCellWidth_), contentHeight_));
  vTopRight_->setFrame(QRectF(leftCellWidth_, 0, W - leftCellWidth_, m_cellHeight));
  // Puts the titles back over the columns at the last known sideways position.
  setTitleOffset(_rightPoint.x());
  vRight_->raise();
  vTopRight_->raise();
  // Raised last, so the fixed title covers the columns' titles that slide under it.
  vTopLeft_->raise();
}

void QXDataGridComponent::scrollToTop(bool animated) {
  // Moves the body alone; the sideways position of the columns stays.
  if (vLeft_) vLeft_->setContentOffset(QPointF(0, 0), animated);
}

// Switched off when a page turn starts, and on again by the answer's redraw or by the timeout.
void QXDataGridComponent::setScrollTouchable(bool on) {
  SetTouchable(vRight_, on);
  SetTouchable(vLeft_, on);
}

void QXDataGridComponent::fillData() {
  fillFrameAndMarks();
  fillLabels();
  setScrollTouchable(true);
}

void QXDataGridComponent::fillFrameAndMarks() {
  // The notices go first, so that resetFrame gives their space back to the body.
  clearUpDownView();
  resetFrame(frame());
  const int titles = m_dataSource ? static_cast<int>(m_dataSource->titles.size()) : 0;
  // An order other than 0 or 1 counts as unsorted, even if a column is set.
  const bool sorted = _sortDataId != -1 && (_sortOrder == 0 || _sortOrder == 1);
  // The sort mark shows its column's title with the arrow over that column's title button, which then
  // draws no title of its own beneath it.
  const int marked = sorted ? static_cast<int>(_arrayPreId.indexOf(QString::number(_sortDataId))) : -1;
  // The restoring grid's first button is its 还原 button.
  for (int c = _protocalId == kRequestIdGridRestore ? 1 : 0; c < titles; ++c)
    if (VZButton* button = titleButton(c))
      button->setTitle(c == marked ? QString() : m_dataSource->titles[c], VZControlState::Normal);
  if (!sorted) {
    if (_buttonSortLeft) VZSetHidden(_buttonSortLeft, true);
    if (_buttonSortRight) VZSetHidden(_buttonSortRight, true);
  } else {
    const int i = static_cast<int>(_arrayPreId.indexOf(QString::number(_sortDataId)));
    if (i >= 0 && i < titles && _buttonSortLeft && _buttonSortRight) {
      const QString mark =
          m_dataSource->titles[i] + (_sortOrder == 0 ? QStringLiteral("↑") : QStringLiteral("↓"));
      // There are two marks because the first title stands still while the others slide: each mark
      // lives in the same holder as the titles it covers.
      VZButton* shown = i == 0 ? _buttonSortLeft.data() : _buttonSortRight.data();
      VZButton* other = i == 0 ? _buttonSortRight.data() : _buttonSortLeft.data();
      shown->setFrame(i == 0
                          ? QRectF(0, 0, cellWidth_, m_cellHeight)
                          : QRectF((i - 1) * cellWidth_ + kVZGridSortMarkShift, 0, cellWidth_, m_cellHeight));
      shown->setTitle(mark, VZControlState::Normal);
      VZSetHidden(shown, false);
      shown->raise();
      VZSetHidden(other, true);
    }
  }
  if (_protocalId == kRequestIdGridRestore && vTopLeft_) {
    for (QWidget* child : VZSubviews(vTopLeft_)) {
      auto* button = dynamic_cast<GridTitleButton*>(child);
      if (!button || button->tag() != 0) continue;
      // Restoring makes sense only while there is a sort to undo.
      VZSetHidden(button, !sorted);
      break;
    }
  }
}

void QXDataGridComponent::fillLabels() {
  const QList<QWidget*> fixed = vLeftContent_ ? VZSubviews(vLeftContent_) : QList<QWidget*>();
  const QList<QWidget*> moving = vRightContent_ ? VZSubviews(vRightContent_) : QList<QWidget*>();
  // Labels the rows do not reach show one space; the others get their cell's text straight away.
  std::vector<bool> fixedFilled(static_cast<size_t>(fixed.size())),
      movingFilled(static_cast<size_t>(moving.size()));
  if (m_dataSource) {
    for (int r = 0; r < m_dataSource->data.size(); ++r) {
      const QStringList& row = m_dataSource->data[r];
      // The colours may have fewer rows or cells than the texts; what is missing is drawn in
      // black.
      const QList<QColor> colours =
          r < m_dataSource->dataColor.size() ? m_dataSource->dataColor[r] : QList<QColor>();
      for (int c = 0; c < row.size(); ++c) {
        // Turns row and column into the creation order of creatLabelAndShow. In rows of 9 cells,
        // row 2 and column 3 is 2 * 8 + 2 = 18 among the moving labels. This holds as long as a
        // row has as many cells as there are titles.
        const int index = c == 0 ? r : r * (static_cast<int>(row.size()) - 1) + (c - 1);
        const QList<QWidget*>& pool = c == 0 ? fixed : moving;
        if (index >= pool.size()) continue;  // rows beyond the pool are not shown
        auto* label = qobject_cast<QLabel*>(pool[index]);
        if (!label) continue;
        label->setText(row[c]);
        SetTextColour(label, c < colours.size() ? colours[c] : QColor(Qt::black));
        (c == 0 ? fixedFilled : movingFilled)[static_cast<size_t>(index)] = true;
      }
    }
  }
  // Clears what an earlier, longer answer left behind.
  for (int i = 0; i < fixed.size(); ++i)
    if (auto* label = qobject_cast<QLabel*>(fixed[i]); label && !fixedFilled[static_cast<size_t>(i)])
      label->setText(QStringLiteral(" "));
  for (int i = 0; i < moving.size(); ++i)
    if (auto* label = qobject_cast<QLabel*>(moving[i]); label && !movingFilled[static_cast<size_t>(i)])
      label->setText(QStringLiteral(" "));
}

void QXDataGridComponent::removeTableContent() {
  _arrayStockCode.clear();
  _arrayStockName.clear();
  if (m_dataSource) {
    m_dataSource->data.clear();
    m_dataSource->dataColor.clear();
  }
  // The sort goes with the rows, so a caller that still needs it must save it before or set it
  // again after.
  _sortDataId = -1;
}

// Not a plain getter: it settles the first sort, takes over a change of market and may empty the
// table before it writes the text.
QString QXDataGridComponent::requestText() {
  // A new order makes the old position meaningless, so it starts from the first row. The flag
  // stays set until a direct answer arrives.
  if (_bSortRequest) _startRow = 0;
  if (_bFirstRequest) {
    _sortDataId = FirstSortOfPage(getPageId(), _sortDataId);
    // The market ranking's grid goes on with the sort the portrait ranking's picker chose.
    int value = 0;
    if (_protocalId == kRequestIdMarketRank &&
        QX_Setting_Vars_Proxy::GetVariableValue(kVZVarMarketSort, value, kSegmentDefault)) {
      _sortDataId = value;
      // The stored order runs opposite to _sortOrder and the same way as the request: a stored 0
      // becomes 1 here and is sent as 1 - 1 = 0.
      if (QX_Setting_Vars_Proxy::GetVariableValue(kVZVarMarketSortOrder, value, kSegmentDefault))
        _sortOrder = 1 - value;
    }
    _bFirstRequest = false;
  }
  // Copied before the market check, as removeTableContent resets _sortDataId to -1 and the request
  // would then lose its sort.
  const int sortId = _sortDataId;
  int market = 0;
  if (!QX_Setting_Vars_Proxy::GetVariableValue(kVarMarketId, market, kSegmentDefault)) market = 0;
  // The rows on show belong to the former market, so both scroll positions, the titles and the
  // contents go back to the start before the new rows are asked for.
  if (market != _marketid) {
    _startRow = 0;
    if (vLeft_) vLeft_->setContentOffset(QPointF(0, 0), false);
    if (vRight_) vRight_->setContentOffset(QPointF(0, 0), false);
    if (vTopRight_ && vRight_)
      vTopRight_->setFrame(
          QRectF(leftCellWidth_, 0, vRight_->contentSize().width(), vTopRight_->frame().height()));
    setTitleOffset(0);
    _rightPoint = QPointF(0, 0);
    removeTableContent();
    update();
    _marketid = market;
  }
  VZRequestText text = VZRequestText(getInstanceId(), _protocalId)
                           .line("startrow", _startRow)
                           .line("rowcount", _rows)
                           .line("marketid", market)
                           .line("sortid", sortId)
                           .line("sortorder", 1 - _sortOrder);
  // The sector code is added when there is one; without it the request goes out without that line.
  if (_protocalId == kRequestIdGridSectorStocks) {
    const QVariant code = QX_UI_Public_Proxy::GetPublicValue(QString::fromLatin1(kVZPublicSectorCode));
    if (code.isValid() && !code.toString().isEmpty()) text.line("stockcode", code.toString());
  }
  // A text the writer refused turns into an empty string, which requestData takes as its sign to
  // stop.
  return text.text().value_or(QString());
}

void QXDataGridComponent::requestData(bool wait) {
  QString text = requestText();
  // A sector code the writer refused (logged there): nothing goes out and nothing spins.
  if (text.isEmpty()) return;
  setParentViewWaitViewActivity(true);
  // The pointer leads into the buffer of text, which therefore has to live until the call below
  // returns. The length counts 16-bit units, not bytes.
  auto* data = reinterpret_cast<unsigned short*>(text.data());
  const int length = static_cast<int>(text.size());
  if (wait) {
    QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, getPageId(), getInstanceId(), data, length, nullptr, 0);
  } else {
    QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, getPageId(), getInstanceId(), data, length, nullptr, 0,
                                                 1);
  }
}

void QXDataGridComponent::setData(CVZStuffBaseStruct* answer) {
  if (!m_dataSource) {
    VZTraceAssertion("QX_code/GUI_Layer/Pages_Components/横屏表格通用/ExTable", 422, "0");
    return;
  }
  // Anything but a table is ignored and leaves the present rows on show.
  if (!answer || !answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  // Zero marks the direct answer to a request. Other tables refresh the contents too, but do not
  // stop the page-turn timer, fit the views to the rows or scroll to the top.
  const bool direct = table->IsRealData() == 0;
  // Must come before the extras are read, because it also clears the sort that they set again.
  removeTableContent();
  if (direct) {
    if (_pageturner) _pageturner->stopRequestingState();
    stopPageTurnWait();
  }
  if (const CVZHashTable<long>* extras = table->GetExIntText()) {
    // The total is read first, since the start row is limited by it.
    if (const long* total = extras->FindObj(kDataIdTotalRows))
      _totalRow = static_cast<int>(VZClampTableTotal(*total));
    if (const long* first = extras->FindObj(kDataIdStartRow))
      _startRow = _recRow = static_cast<int>(VZClampTableFirst(*first, _totalRow));
    const long* sort = extras->FindObj(kDataIdSortColumn);
    // An answer that names no sort column means unsorted, and the marks disappear.
    _sortDataId = sort ? static_cast<int>(*sort) : -1;
    if (const long* order = extras->FindObj(kDataIdSortOrder)) _sortOrder = static_cast<int>(*order);
  }
  auto* texts = table->GetBodyText();
  auto* colours = table->GetBodyTextClr();
  if (texts) {
    const int rows = table->GetRow();
    // Codes and names stay aligned with the rows: a missing cell holds an empty text, so a tap on a
    // row below it still opens that row's stock.
    auto alignedColumn = [&](int dataId, QStringList& target) {
      const CVZArrayPtr<CVZString16>* column = texts->FindObj(dataId);
      if (!column) return;
      for (int r = 0; r < rows; ++r)
        target.append(r < column->GetSize() ? CellText(column->GetAt(r)) : QString(""));
    };
    alignedColumn(kDataIdCode, _arrayStockCode);
    alignedColumn(kDataIdName, _arrayStockName);
    // Titles and ids are paired by position, so the shorter list decides: 9 titles with 8 ids fill
    // 8 columns.
    const int columns = static_cast<int>(std::min(m_dataSource->titles.size(), _arrayPreId.size()));
    for (int r = 0; r < rows; ++r) {
      QStringList row;
      QList<QColor> rowColours;
      for (int c = 0; c < columns; ++c) {
        const int id = _arrayPreId[c].toInt();
        const CVZArrayPtr<CVZString16>* column = texts->FindObj(id);
        const CVZString16* cell = column && r < column->GetSize() ? column->GetAt(r) : nullptr;
        // A missing cell shows "--", while a cell that is present but empty stays empty.
        row.append(cell && cell->Ptr() ? CellText(cell) : QStringLiteral("--"));
        const CVZArray<unsigned long>* clrs = colours ? colours->FindObj(id) : nullptr;
        if (clrs && r < clrs->GetSize()) {
          const CVZColor c16(clrs->GetAt(r));
          rowColours.append(QColor(c16.GetRed(), c16.GetGreen(), c16.GetBlue()));
        } else {
          rowColours.append(QColor(Qt::black));
        }
      }
      // Texts and colours are added in pairs, so one row index serves both lists.
      m_dataSource->data.append(row);
      m_dataSource->dataColor.append(rowColours);
    }
    // Sizes the views before fillData writes into them.
    if (direct) layoutContentSubView(rows);
  }
  // Needs the start row and total taken from this answer.
  setPageTurner(_totalRow);
  fillData();
  if (direct) {
    _bSortRequest = false;
    // Scrolls once, after the new rows are in place, and without animation, so the user does not
    // watch the old position glide away.
    if (_bNeedScrollToTop) {
      _bNeedScrollToTop = false;
      scrollToTop(false);
    }
  }
}

// Tells the turner whether there is a page before and after this one, and which notices to show
// for them. The start row, the received row and the page size decide it together with the total.
void QXDataGridComponent::setPageTurner(int total) {
  if (!_pageturner) return;
  const VZGridPaging paging = VZGridPagingOf(_startRow, _recRow, _rows, total);
  _pageturner->setTurnAbleUp(paging.previous, paging.next, paging.previousNotice, paging.nextNotice);
}

void QXDataGridComponent::recordUsage(const QString& text) {
  CCollectUserBehavior* collector = g_pAppFrame ? g_pAppFrame->GetCollectUserBehavior() : nullptr;
  // Nothing is recorded without a collector or while its switch is not 1.
  if (!collector || collector->GetOnOff() != 1) return;
  collector->ClearObject();
  collector->SetActionTime();
  collector->AddSubActionObj(text.toUtf8().constData());
  collector->SetActionType(BehaviorType_Tap);
  collector->AddUserBehavior();
  collector->ReSetData();
}

void QXDataGridComponent::presstitlebuttonDown(QWidget* button) {
  const int i = VZTag(button);
  if (!button || i < 0 || i >= _arrayPreId.size()) return;
  // The restore button returns to the unsorted state.
  if (_protocalId == kRequestIdGridRestore && i == 0) {
    _sortOrder = 0;
    _sortDataId = -1;
  } else {
    const int id = _arrayPreId[i].toInt();
    // The code column cannot be sorted; returning here leaves sort and rows untouched.
    if (id == kDataIdCode) return;
    // Pressing the current column reverses it, another column starts with 1, the downward arrow.
    // So three presses on a new column give 1, 0, 1.
    if (id == _sortDataId) {
      _sortOrder = _sortOrder == 1 ? 0 : 1;
    } else {
      _sortOrder = 1;
    }
    _sortDataId = id;
  }
  // Comes after the change, so the entry names the new column, or -1 after a restore.
  recordUsage(QString::asprintf("%d.%d", getPageId(), _sortDataId));
  // Both flags have to be set before the request: requestText reads the sort flag to start from
  // row 0, and setData reads the other one to scroll up. The mark on the title changes with the
  // answer, not with the press.
  _bNeedScrollToTop = true;
  _bSortRequest = true;
  requestData(false);
}

void QXDataGridComponent::didSelectRowAtIndexBegan(int row, QXDataGridScrollView*) {
  const int titles = m_dataSource ? static_cast<int>(m_dataSource->titles.size()) : 0;
  VZViewAnimation::beginAnimations(QStringLiteral("gridRowFlash"));
  VZViewAnimation::setAnimationDuration(kVZGridFlashSeconds);
  for (int c = 0; c < titles; ++c) {
    QWidget* cell = VZViewWithTag(this, VZGridLabelTag(row, c, m_cellHeight));
    // The grid's own tag can equal the one searched for, and the search may then return the grid
    // itself; without this test the whole table would flash.
    if (!cell || cell == this) continue;
    VZSetAlpha(cell, 0.5);
    VZSetAlpha(cell, 1.0);
  }
  VZViewAnimation::commitAnimations();
}

void QXDataGridComponent::didSelectRowAtIndexEnd(int row, QXDataGridScrollView*) {
  _bNeedScrollToTop = false;
  // Rows without a code, such as the blank ones below a short answer, open nothing.
  if (row < 0 || row >= _arrayStockCode.size()) return;
  QVariantMap params;
  params.insert(QStringLiteral("stockCode"), _arrayStockCode.at(row));
  params.insert(QStringLiteral("baojiaSelectedIndex"), 1);
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageStockQuote, params);
  // Hands over all names and codes of the page together with the tapped row, which is why the two
  // lists must stay aligned.
  QX_UI_Public_Proxy::SetScrollableTitlesWithFocus(row, _arrayStockName, _arrayStockCode);
}

void QXDataGridComponent::clearUpDownView() {
  for (VZRef<VZView>* view : {&_pUpTempPageTurnerView, &_pDownTempPageTurnerView}) {
    // Taken off the grid before the reference is dropped, as Qt would otherwise count it among the
    // grid's children. A notice that has since moved to another parent is left there.
    if (view->get() && view->get()->parentWidget() == this) view->get()->setParent(nullptr);
    view->reset();
  }
}

// Starts the waiting state of a page turn: it replaces older notices, makes room for the new one
// and locks scrolling. It does not send anything itself; scrollViewDidEndDragging does that.
bool QXDataGridComponent::dragToEndShouldRequest(VZView* notice, bool previous) {
  clearUpDownView();
  (previous ? _bUpRequest : _bDownRequest) = true;
  if (notice) {
    (previous ? _pUpTempPageTurnerView : _pDownTempPageTurnerView).reset(notice);
    VZAddSubview(this, notice);
  }
  // The notices and the body are children, so the rectangle starts at (0, 0) and not at the grid's
  // place in its parent.
  resetFrame(QRectF(QPointF(0, 0), frame().size()));
  setScrollTouchable(false);
  return true;
}

// Shares the height among title row, notices and body. In a grid 320 high with a title row of 40,
// an upper notice of 50 lies at y 40 and the body runs from 90 with a height of 230. A lower
// notice of 50 lies at y 270 instead, and the body runs from 40, again with 230.
void QXDataGridComponent::resetFrame(const QRectF& given) {
  QRectF f = given;
  QRectF reference(0, 0, f.width(), m_cellHeight);
  VZView* up = _pUpTempPageTurnerView.get();
  if (up && up->parentWidget() == this) {
    up->setFrame(QRectF(QPointF(0, m_cellHeight), up->frame().size()));
    reference = up->frame();
  }
  VZView* down = _pDownTempPageTurnerView.get();
  if (down && down->parentWidget() == this) {
    const QSizeF size = down->frame().size();
    down->setFrame(QRectF(QPointF(f.left(), f.bottom() - size.height()), size));
    f.setHeight(f.height() - size.height());
  }
  if (!vLeft_) return;
  const QRectF body(reference.left(), reference.bottom(), f.width() - reference.left(),
                    f.height() - reference.bottom());
  // Set only on a change, to spare the scroll view a needless new layout.
  if (vLeft_->frame() != body) vLeft_->setFrame(body);
}

void QXDataGridComponent::willAppear() {
  CompView::willAppear();
  // Asks again at every appearance, with the sort and start row kept from before.
  requestData(true);
}

void QXDataGridComponent::willDisappear() {
  // Uses the same instance id that the requests carry.
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void QXDataGridComponent::didDisappear() {
  // The page was left while the columns were still gliding, so they are put in their final place
  // at once, without animation.
  if (!_bDecelerate || !vRight_) return;
  _bDecelerate = false;
  const double o = vRight_->contentOffset().x();
  double target = VZGridSnapOnDisappear(o, cellWidth_);
  // The inner maximum keeps the upper limit from going below 0, which std::clamp requires: content
  // of 900 in a view of 400 allows up to 500, content narrower than the view gives 0.
  target = std::clamp(target, 0.0, std::max(0.0, vRight_->contentSize().width() - vRight_->frame().width()));
  _rightPoint.setX(target);
  vRight_->setContentOffset(QPointF(target, vRight_->contentOffset().y()), false);
  setTitleOffset(target);
}

void QXDataGridComponent::scrollViewDidScroll(VZScrollView* view) {
  if (view == vLeft_) {
    // The turner follows the body's movement to know how far it has been pulled past an edge.
    if (_pageturner) _pageturner->detectedDidScrolling(view);
    return;
  }
  // The titles follow the columns while they move (in place of carrying the strip inside the scroll view).
  if (view == vRight_) setTitleOffset(view->contentOffset().x());
}

void QXDataGridComponent::scrollViewWillBeginDragging(VZScrollView* view) {
  if (view == vLeft_) {
    if (_pageturner) _pageturner->dragBegin(view);
    return;
  }
  if (!vLeft_) return;
  // The body holds still while the columns move sideways.
  vLeft_->setScrollEnabled(false);
}

void QXDataGridComponent::scrollViewDidEndDragging(VZScrollView* view, bool willDecelerate) {
  if (view == vRight_) {
    _bDecelerate = false;
    if (!willDecelerate) {
      // Without a glide no later call would come, so the end is handled right here. With one, the
      // flag lets didDisappear finish the movement if the page goes away first.
      scrollViewDidEndDecelerating(view);
    } else {
      _bDecelerate = true;
    }
    return;
  }
  if (view != vLeft_ || !_pageturner) return;
  // Must run before the state is read, as the release itself is part of that state.
  _pageturner->dragEnd(view);
  const int state = _pageturner->scrollOffsetState();
  if (state != kTurnerBottomRelease && state != kTurnerTopRelease) return;
  // Kept so that the timeout can return to it if no answer comes.
  const int from = _startRow;
  // With 20 rows per page and a start of 40, a pull at the bottom asks from 60 and one at the top
  // from 20. A start of 10 goes back to 0, not to -10.
  _startRow = state == kTurnerBottomRelease ? _startRow + _rows : std::max(0, _startRow - _rows);
  _bNeedScrollToTop = true;
  startPageTurnWait(from);
  requestData(false);
}

void QXDataGridComponent::scrollViewDidEndDecelerating(VZScrollView* view) {
  _bDecelerate = false;
  if (!vLeft_ || !vRight_ || !vLeftContent_ || !vRightContent_ || !vTopLeft_ || !vTopRight_) return;
  // Undoes the lock from scrollViewWillBeginDragging, ahead of the returns below, so the body does
  // not stay fixed.
  vLeft_->setScrollEnabled(true);
  if (view == vLeft_) return;
  if (view != vRight_) {
    reattachColumns();
    return;
  }
  const double o = view->contentOffset().x();
  _rightPoint.setX(o);
  // Finds the offset at which the columns come to rest. If it differs from the present one, the
  // view glides there, and _rightPoint already holds the goal because reattachColumns reads it at
  // the end.
  const double target = restOffsetOf(o);
  if (target != o) {
    _rightPoint.setX(target);
    vRight_->setContentOffset(QPointF(target, vRight_->contentOffset().y()), true);
    return;  // the re-attachment follows the animation's end
  }
  reattachColumns();
}

void QXDataGridComponent::scrollViewDidEndScrollingAnimation(VZScrollView* view) {
  // Completes the glide started in scrollViewDidEndDecelerating.
  if (view == vRight_) reattachColumns();
}

void QXDataGridComponent::reattachColumns() {
  if (!vRight_) return;
  // Takes the position from _rightPoint rather than from the view, so the titles end exactly on
  // the resting place.
  setTitleOffset(_rightPoint.x());
  vTopRight_->raise();
  vTopLeft_->raise();
}

double QXDataGridComponent::restOffsetOf(double x) const {
  if (!vRight_) return x;
  return VZGridSnapAtRest(x, leftCellWidth_, cellWidth_, vRight_->contentSize().width(),
                          vRight_->frame().width());
}

double QXDataGridComponent::layoutWidth() const {
  // The same rule as in initWithTitles, so a later layout agrees with the first.
  return VZGridLayoutWidth(frame().width(), VZMainScreen::bounds().height());
}

double QXDataGridComponent::replyContentHeight(int rows) const {
  return VZGridContentHeight(rows, m_cellHeight, frame().height());
}

void QXDataGridComponent::stopPageTurnWait() {
  // The flag is cleared along with the timer, so a timeout that still gets through finds nothing
  // to do.
  m_bPageTurnPending = false;
  m_pageTurnTimer.stop();
}

void QXDataGridComponent::startPageTurnWait(int fromRow) {
  // Everything the timeout needs is set before the timer starts.
  m_nPageTurnFromRow = fromRow;
  m_bPageTurnPending = true;
  m_nPageTurnStartMs = VZUiClockMs();
  m_pageTurnTimer.start(static_cast<int>(kVZTablePageTurnTimeoutMs));
}

void QXDataGridComponent::checkPageTurnTimeout() {
  if (!m_bPageTurnPending) return;
  const qint64 waited = VZUiClockMs() - m_nPageTurnStartMs;
  // The clock decides, not the timer: if it fires 200 ms too early, it is started again for those
  // 200 ms.
  if (waited < kVZTablePageTurnTimeoutMs) {
    m_pageTurnTimer.start(static_cast<int>(kVZTablePageTurnTimeoutMs - waited));
    return;
  }
  // Logged before the old start row is put back, so the trace names the row that was asked for.
  Fun_Vz_Trace_ToFile("data grid: no answer to the page turn from row %d, given up", _startRow);
  m_bPageTurnPending = false;
  // The rows on show are still those of the former page, so the next request has to count from
  // there. The rest undoes the waiting state: no scroll to the top, no notices, full body height,
  // touch on again and no spinner.
  _startRow = m_nPageTurnFromRow;
  _bNeedScrollToTop = false;
  clearUpDownView();
  resetFrame(frame());
  setScrollTouchable(true);
  setParentViewWaitViewActivity(false);
  if (_pageturner) _pageturner->stopRequestingState();
}
