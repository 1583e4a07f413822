/*
 * Shows the user's stock list as a grid with a fixed first column, value columns that scroll
 * sideways, titles that sort when pressed, and an extra row on top for adding a stock or changing
 * the list. An answer goes through the base class and then setData puts the extra row in; fillData
 * writes texts and colours into cells built beforehand. The flag _extraRow ties everything
 * together: row numbers, selection, scroll offsets and the timed hiding all depend on it, so it
 * must change together with the layout. While the columns are dragged the extra row is lifted out
 * of the scroll view, and it is put back once they rest.
 */
#include "pages/selfstock/new_zi_xuan.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "pages/selfstock/table_zi_xuan.h"
#include "platform/ui/glide.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view_animation.h"

namespace {

constexpr const char* kSegment = "default";
constexpr int kTitleFont = 14;
constexpr int kMarkFont = 15;
constexpr int kCellFont = 17;
constexpr int kCellSmallestFont = 14;
constexpr double kAddAreaWidth = 230;
const QColor kLine(227, 227, 227);
const QColor kLinkBlue(72, 107, 155);

QFont SystemFont(int size, bool bold = false) {
  QFont font;
  font.setPixelSize(size);
  font.setBold(bold);
  return font;
}

// Mouse events pass through an untouchable view and its children to what lies beneath, which lets
// the grid receive taps made on cells.
void SetTouchable(QWidget* view, bool on) {
  if (view) view->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
}

// A title presses when the finger goes down, so the sort feels immediate.
class PressTitleButton : public VZButton {
 public:
  PressTitleButton(QWidget* parent, std::function<void(QWidget*)> press)
      : VZButton(parent), m_press(std::move(press)) {}

 protected:
  // The callback runs whether or not the base took the touch, and only after the base has dealt
  // with it.
  bool touchesBegan(const QPointF& point) override {
    const bool taken = VZButton::touchesBegan(point);
    if (m_press) m_press(this);
    return taken;
  }

 private:
  std::function<void(QWidget*)> m_press;
};

VZView* Line(QWidget* parent, const QRectF& frame) {
  auto* line = new VZView(parent);
  line->setFrame(frame);
  line->setBackgroundColor(kLine);
  SetTouchable(line, false);
  return line;
}

// The size the label's font steps down to, at most to the smallest, for the text to fit its width.
int FittingSize(const QLabel* label, const QString& text) {
  QFont font = label->font();
  // Starts from the full size and not from the label's present font, so a cell that was once
  // shrunk can grow again for a shorter text.
  int size = kCellFont;
  font.setPixelSize(size);
  // A text that first fits at 15 is measured at 17, 16 and 15. One that is too wide even at 14
  // stays at 14.
  while (size > kCellSmallestFont && QFontMetrics(font).horizontalAdvance(text) > label->width())
    font.setPixelSize(--size);
  return size;
}

void SetTextInSize(QLabel* label, const QString& text, int size) {
  QFont font = label->font();
  font.setPixelSize(size);
  // An unchanged font is not set again, which spares the label a needless update on every refill;
  // SetTextColour does the same for the palette.
  if (label->font() != font) label->setFont(font);
  label->setText(text);
}

void SetTextColour(QLabel* label, const QColor& colour) {
  if (label->palette().color(QPalette::WindowText) == colour) return;
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

// Only direct children are searched, so the text label has to sit immediately in its cell.
QLabel* CellLabel(QWidget* cell) {
  return cell ? cell->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void SetCellColour(QWidget* cell, const QColor& colour) {
  if (auto* view = qobject_cast<VZView*>(cell)) view->setBackgroundColor(colour);
}

// A child of a scroll view: its frame in the content.
QRectF InContent(const VZScrollView* scroll, const QWidget* child) {
  // Children are stored where they are shown, shifted by the scroll offset: at offset 100 a child
  // shown at -60 lies at 40 in the content.
  return VZFrame(child).translated(scroll->contentOffset());
}

// The reverse of InContent: a frame given in content coordinates lands in the right place at any
// scroll offset.
void PlaceInContent(VZScrollView* scroll, QWidget* child, const QRectF& contentFrame) {
  const QRectF shown = contentFrame.translated(-scroll->contentOffset());
  if (auto* view = qobject_cast<VZView*>(child)) {
    view->setFrame(shown);
  } else {
    // A plain widget takes whole pixels only, so fractions are rounded here.
    child->setGeometry(shown.toRect());
  }
}

// The shift adds to the present positions, so a caller must undo it with exactly the opposite
// amount.
void MoveSubviews(QWidget* view, double dy) {
  for (QWidget* child : VZSubviews(view)) {
    const QRectF f = VZFrame(child).translated(0, dy);
    if (auto* v = qobject_cast<VZView*>(child)) {
      v->setFrame(f);
    } else {
      child->setGeometry(f.toRect());
    }
  }
}

}  // namespace

// Row 2, column 3 at height 44 gives 88 + 3 + 1000 = 1091. Tags stay distinct while a row has
// fewer columns than the cell height in pixels; cellAt must use the same height as the cells were
// built with.
int VZNewZiXuanCellTag(int tableRow, int column, double cellHeight) {
  return static_cast<int>(tableRow * cellHeight + column + 1000);
}

// Three row counts meet here. The left scroll view counts the extra row as its row 0, while the
// right one starts at the first stock; so row 0 from the right is real row 1 when the extra row is
// in.
int VZNewZiXuanRealRow(int row, bool fromRight, bool extraRow) {
  return extraRow && fromRight ? row + 1 : row;
}

// Turns a real row into an index of the stock data: with the extra row in, real row 1 is stock 0
// and the extra row itself comes out as -1.
int VZNewZiXuanTableRow(int realRow, bool extraRow) {
  return extraRow ? realRow - 1 : realRow;
}

double VZNewZiXuanSnap(double x, double cellWidth, double maxOffset) {
  // A width below 1 would become 0 as an integer and make the remainder below a division by zero.
  if (cellWidth < 1) return x;
  // At the far end the last column stays whole in view.
  if (maxOffset > 0 && x >= maxOffset - 0.5) return maxOffset;
  const int w = static_cast<int>(cellWidth);
  const int m = static_cast<int>(x) % w;
  double target = x;
  // With columns of 80, offset 130 has remainder 50 and goes on to 160, while 110 has remainder 30
  // and goes back to 80. A remainder of exactly half goes back.
  if (m != 0) target = m > cellWidth / 2 ? x + (cellWidth - m) : x - m;
  // The far end is negative when the columns are narrower than the view; raising it to 0 keeps the
  // bounds of the clamp in order.
  return std::clamp(target, 0.0, std::max(0.0, maxOffset));
}

// An arrow is dimmed to 0.4 when its side has nothing more to show. With width 80 and 6 columns,
// the fixed one included, offset 0 dims the left arrow; at 80 the right side reaches 400 / 80 = 5
// and dims, while the left one lights up.
std::pair<double, double> VZNewZiXuanArrowAlphas(double offsetX, double cellWidth, int columns) {
  if (cellWidth <= 0) return {1.0, 1.0};
  const double right = (offsetX + 320) / cellWidth >= columns - 1 ? 0.4 : 1.0;
  const double left = offsetX / cellWidth < 1 ? 0.4 : 1.0;
  return {left, right};
}

// The title strip begins with column 1, so that column's mark stands at 0 and, at width 80, column
// 3 stands at 160.
QRectF VZNewZiXuanMarkFrame(int column, double cellWidth, double cellHeight) {
  return QRectF(cellWidth * (column - 1), 0, cellWidth, cellHeight);
}

NewZiXuan::NewZiXuan(QWidget* parent) : ZixuanHeng(parent) {
  init();
}

NewZiXuan::NewZiXuan(VZNibDecoding decoding, QWidget* parent) : ZixuanHeng(decoding, parent) {
  init();
}

void NewZiXuan::init() {
  // Parented so that a settle of the page tool sees the hide it waits for.
  m_extraRowTimer.setParent(this);
  m_extraRowTimer.setSingleShot(true);
  connect(&m_extraRowTimer, &QTimer::timeout, this, &NewZiXuan::extraRowTimerFired);
  // Each step of the glide sets the offset directly, without a second animation, and tests vLeft_
  // because the view may have gone in the meantime.
  m_slide = std::make_unique<VZGlide>(
      [this](const QPointF& p) {
        if (vLeft_) vLeft_->setContentOffset(p, false);
      },
      [] {});
}

// The glide's step function holds a pointer to this object, so it must not run past this point.
NewZiXuan::~NewZiXuan() {
  stopHiddenExtraView();
  if (m_slide) m_slide->stop();
}

// ---- Set-up

void NewZiXuan::onFinishInflate() {
  leftCellWidth_ = kVZNewZiXuanLeftCellWidth;
  ZixuanHeng::onFinishInflate();
  // The extra row takes its size from the frame and the cell height, hence its place after the
  // base's set-up.
  initExtraView();
}

void NewZiXuan::initColumnData() {
  ZixuanHeng::initColumnData();
  if (vRight_) vRight_->setBounces(false);
}

// Takes the extra row out without moving the grid back up, unlike setExtraView(false); it suits
// callers about to rebuild or drop the grid. Making it a child of this component keeps it alive
// when the scroll view's children are destroyed, and undoing the pin shift makes it whole for its
// next use.
void NewZiXuan::detachExtraView() {
  if (!_extraView) return;
  if (m_dPinCut != 0) MoveSubviews(_extraView, m_dPinCut);
  m_dPinCut = 0;
  _extraView->hide();
  if (_extraView->parentWidget() != this) _extraView->setParent(this);
  _extraRow = false;
}

void NewZiXuan::performReleaseSubViews() {
  // The extra row is built once: it leaves the grid before the grid's views go.
  detachExtraView();
  // A glide still running would go on moving vLeft_ while the base releases the views.
  if (m_slide) m_slide->stop();
  ZixuanHeng::performReleaseSubViews();
}

// Builds titles, sort marks and empty cells. The order of creation is a contract with fillData,
// which finds cells by position: one left cell per row, and the right cells row by row, column by
// column.
void NewZiXuan::creatLabelAndShow(const QStringList& titles, int rows) {
  const int n = static_cast<int>(titles.size());
  auto press = [this](QWidget* button) { presstitlebuttonDown(button); };
  const VZImage plain = UIImagePlus::imageNamed(QString::fromLatin1(kVZNewZiXuanTitleImage));
  double x = 0;
  for (int i = 0; i < n; ++i) {
    auto* button =
        new PressTitleButton(i == 0 ? static_cast<QWidget*>(vTopLeft_) : m_titleStrip.data(), press);
    if (i == 0) {
      button->setFrame(QRectF(0, 0, leftCellWidth_, m_cellHeight));
      button->setBackgroundImage(UIImagePlus::imageNamed(QString::fromLatin1(kVZNewZiXuanCornerImage)),
                                 VZControlState::Normal);
    } else {
      button->setFrame(QRectF(x, 0, cellWidth_, m_cellHeight));
      x += cellWidth_;
      button->setBackgroundImage(plain, VZControlState::Normal);
      button->setBackgroundImage(plain, VZControlState::Highlighted);
      button->setTitle(titles[i], VZControlState::Normal);
    }
    button->setTitleFont(SystemFont(kTitleFont));
    button->setTitleColor(Qt::white, VZControlState::Normal);
    // The tag is the column number; presstitlebuttonDown reads it to choose the sort and
    // gridTitleButton to find the button.
    button->setTag(i);
  }
  if (m_titleStrip)
    m_titleStrip->setFrame(QRectF(0, 0, std::max(x, vTopRight_->frame().width()), m_cellHeight));
  // Has to follow the loop, since it looks up the button of column 0.
  setTopLeftButtonHidden(true);
  auto makeMark = [&](QPointer<VZButton>& mark, QWidget* parent) {
    // A mark is made once and again only after it was destroyed with its parent, when the QPointer
    // has become null.
    if (mark) return;
    mark = new VZButton(parent);
    mark->setFrame(QRectF());
    mark->setBackgroundImage(UIImagePlus::imageNamed(QString::fromLatin1(kVZNewZiXuanMarkImage)),
                             VZControlState::Normal);
    mark->setTitleFont(SystemFont(kMarkFont));
    mark->setTitleColor(Qt::white, VZControlState::Normal);
    // The mark lies over a title button; letting touches through allows another press on the
    // sorted title to turn the order round.
    SetTouchable(mark, false);
  };
  // As a child of the strip this mark moves sideways with the titles, while the other stays in the
  // fixed corner.
  makeMark(_buttonSortRight, m_titleStrip);
  makeMark(_buttonSortLeft, vTopLeft_);
  for (int r = 0; r < rows; ++r) {
    double cx = 0;
    for (int c = 0; c < n; ++c) {
      const double w = c == 0 ? leftCellWidth_ : cellWidth_;
      auto* cell = new VZView(c == 0 ? static_cast<QWidget*>(vLeftContent_) : vRightContent_.data());
      cell->setFrame(QRectF(c == 0 ? 0 : cx, r * m_cellHeight, w, m_cellHeight));
      // Column 0 lives in another parent and takes no room here, so column 1 starts at 0 in the
      // right content.
      if (c > 0) cx += w;
      cell->setBackgroundColor(Qt::white);
      SetTouchable(cell, false);
      cell->setTag(VZNewZiXuanCellTag(r, c, m_cellHeight));
      auto* label = new QLabel(cell);
      // Ten pixels stay free on each side: a cell of 100 has a label of 80, and that is the width
      // FittingSize measures against.
      label->setGeometry(10, 0, static_cast<int>(w) - 20, static_cast<int>(m_cellHeight));
      label->setFont(SystemFont(kCellFont));
      label->setAlignment(c == 0 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
      Line(cell, QRectF(0, m_cellHeight - 1, w, 1));
    }
  }
}

// The corner button is not really hidden: it only changes between the plain title image and its
// own, and it can be pressed in both states.
void NewZiXuan::setTopLeftButtonHidden(bool hidden) {
  m_bCornerRestore = !hidden;
  VZButton* corner = gridTitleButton(0);
  if (!corner) return;
  if (hidden) {
    const VZImage plain = UIImagePlus::imageNamed(QString::fromLatin1(kVZNewZiXuanTitleImage));
    corner->setBackgroundImage(plain, VZControlState::Normal);
    corner->setBackgroundImage(plain, VZControlState::Highlighted);
  } else {
    corner->setBackgroundImage(UIImagePlus::imageNamed(QString::fromLatin1(kVZNewZiXuanCornerImage)),
                               VZControlState::Normal);
  }
}

VZButton* NewZiXuan::gridTitleButton(int column) const {
  QWidget* holder = column == 0 ? static_cast<QWidget*>(vTopLeft_) : m_titleStrip.data();
  if (!holder) return nullptr;
  for (QWidget* child : VZSubviews(holder)) {
    // PressTitleButton has no Q_OBJECT, so qobject_cast could not tell it apart. The test also
    // passes over the sort marks, which are plain buttons in the same parent.
    auto* button = dynamic_cast<PressTitleButton*>(child);
    if (button && button->tag() == column) return button;
  }
  return nullptr;
}

QWidget* NewZiXuan::cellAt(int tableRow, int column) const {
  QWidget* holder = column == 0 ? static_cast<QWidget*>(vLeftContent_) : vRightContent_.data();
  if (!holder) return nullptr;
  QWidget* cell = VZViewWithTagWithoutSelf(holder, VZNewZiXuanCellTag(tableRow, column, m_cellHeight));
  // The tag search may reach deeper than the cells, so only a direct child of the holder is
  // accepted.
  return cell && cell->parentWidget() == holder ? cell : nullptr;
}

QString NewZiXuan::cellText(int tableRow, int column) const {
  QLabel* label = CellLabel(cellAt(tableRow, column));
  return label ? label->text() : QString();
}

QRectF NewZiXuan::contentFrameInLeft(QWidget* view) const {
  return vLeft_ && view ? InContent(vLeft_, view) : QRectF();
}

// ---- Filling and sorting

void NewZiXuan::fillData() {
  clearUpDownView();
  resetFrame(QRectF(QPointF(0, 0), frame().size()));
  const int titles = m_dataSource ? static_cast<int>(m_dataSource->titles.size()) : 0;
  // A sort id of -1 means the list is in its own order, and then both marks stay hidden.
  const bool sorted = _sortDataId != -1 && (_sortOrder == 0 || _sortOrder == 1);
  if (_buttonSortLeft) VZSetHidden(_buttonSortLeft, true);
  if (_buttonSortRight) VZSetHidden(_buttonSortRight, true);
  if (sorted) {
    const int i = static_cast<int>(_arrayPreId.indexOf(QString::number(_sortDataId)));
    if (i >= 0 && i < titles && _buttonSortLeft && _buttonSortRight) {
      const QString mark =
          m_dataSource->titles[i] + (_sortOrder == 0 ? QStringLiteral("↑") : QStringLiteral("↓"));
      VZButton* shown = i == 0 ? _buttonSortLeft.data() : _buttonSortRight.data();
      shown->setFrame(i == 0 ? QRectF(0, 0, leftCellWidth_, m_cellHeight)
                             : VZNewZiXuanMarkFrame(i, cellWidth_, m_cellHeight));
      shown->setTitle(mark, VZControlState::Normal);
      VZSetHidden(shown, false);
      // The mark repeats the title with an arrow added and fills the same cell, so it has to lie
      // on top of the button.
      shown->raise();
    }
  }
  const QList<QWidget*> left = vLeftContent_ ? VZSubviews(vLeftContent_) : QList<QWidget*>();
  const QList<QWidget*> right = vRightContent_ ? VZSubviews(vRightContent_) : QList<QWidget*>();
  // Every cell is blanked first, so rows that the new data no longer has do not keep their old
  // texts.
  for (QWidget* cell : left + right)
    if (QLabel* label = CellLabel(cell)) label->setText(QStringLiteral(" "));
  if (m_dataSource) {
    // The value cells share one size, the one the widest of them needs: a four-digit price is not drawn
    // smaller than the figures beside it. Names fit each on its own.
    int valueSize = kCellFont;
    for (int k = 0; k < m_dataSource->data.size(); ++k) {
      const QStringList& row = m_dataSource->data[k];
      for (int j = 1; j < row.size(); ++j) {
        // In rows of five values, four of them on the right, row 2 and column 3 give 4 * 2 + 2 =
        // 10. This holds only while rows have as many values as there were titles when the cells
        // were built.
        const int index = (static_cast<int>(row.size()) - 1) * k + (j - 1);
        // Values without a cell do not count, so a row that is not shown cannot shrink the others.
        if (QLabel* label = index < right.size() ? CellLabel(right[index]) : nullptr)
          valueSize = std::min(valueSize, FittingSize(label, row[j]));
      }
    }
    for (int k = 0; k < m_dataSource->data.size(); ++k) {
      const QStringList& row = m_dataSource->data[k];
      const QList<QColor> colours =
          k < m_dataSource->dataColor.size() ? m_dataSource->dataColor[k] : QList<QColor>();
      const int values = static_cast<int>(row.size());
      for (int j = 0; j < values; ++j) {
        const int index = j == 0 ? k : (values - 1) * k + (j - 1);
        const QList<QWidget*>& pool = j == 0 ? left : right;
        if (index >= pool.size()) continue;  // rows beyond the cells are not shown
        QLabel* label = CellLabel(pool[index]);
        if (!label) continue;
        SetTextInSize(label, row[j], j == 0 ? FittingSize(label, row[j]) : valueSize);
        SetTextColour(label, j < colours.size() ? colours[j] : QColor(Qt::black));
      }
    }
  }
  setScrollTouchable(true);
}

void NewZiXuan::presstitlebuttonDown(QWidget* button) {
  const int tag = VZTag(button);
  if (!button || tag < 0 || tag >= _arrayPreId.size()) return;
  if (tag >= 1) {
    setTopLeftButtonHidden(false);
    const int id = _arrayPreId[tag].toInt();
    if (id == kDataIdCode) return;
    // The first press on a column gives order 1 (↓), the second 0 (↑), the third 1 again; another
    // column starts at 1.
    _sortOrder = id == _sortDataId && _sortOrder == 1 ? 0 : 1;
    _sortDataId = id;
  } else {
    // Pressing the first column drops the sort and returns to the list's own order.
    _sortOrder = 0;
    _sortDataId = -1;
    setTopLeftButtonHidden(true);
  }
  // The next answer then brings the first stock to the top; setData clears the flag.
  _bNeedScrollToTop = true;
  _bSortRequest = true;
  requestData(false);
}

// ---- Answers

void NewZiXuan::layoutContentSubView(int rows) {
  // The base lays the content out from the top; the extra row goes back in after it.
  detachExtraView();
  ZixuanHeng::layoutContentSubView(rows);
}

void NewZiXuan::setData(CVZStuffBaseStruct* answer) {
  if (!answer || !answer->IsTableData() || !vLeft_) return;
  const double H = _extraViewHeight;
  const bool direct = answer->IsRealData() == 0;
  // A push would move the rows under the user's eyes while the extra row is in view.
  if (!direct && _extraRow && vLeft_->contentOffset().y() < H) return;
  // Flag and offset are taken before the base handles the answer, because both are needed
  // afterwards in their old state.
  const bool scrollToTop = _bNeedScrollToTop;
  double restore = 0;
  // When the top is wanted, the goal is H and not 0: the first stock then stands at the upper edge
  // with the extra row just above it.
  if (_extraRow) restore = scrollToTop ? H : vLeft_->contentOffset().y();
  QXDataGridComponent::setData(answer);
  if (!vLeft_) return;
  if (direct) {
    // setExtraView(true) returns at once while the flag is set, so it is cleared first. Only a
    // list that starts at its first row gets the extra row.
    _extraRow = false;
    if (_startRow == 0) setExtraView(true);
    cancelSelect();
  }
  // An empty list cannot be scrolled, and the wish to go to the top is kept for the next answer.
  if (_startRow == 0 && _totalRow == 0) {
    vLeft_->setScrollEnabled(false);
    vRight_->setScrollEnabled(false);
    _bNeedScrollToTop = scrollToTop;
    return;
  }
  vLeft_->setScrollEnabled(true);
  vRight_->setScrollEnabled(true);
  if (_extraRow) {
    if (std::abs(restore) > 0.000001 && vRight_->parentWidget() == vLeft_.data())
      vLeft_->setContentOffset(QPointF(vLeft_->contentOffset().x(), restore), false);
    if (vLeft_->contentOffset().y() < H) {
      // Once the row has slid away by itself, later answers jump straight past it; before that,
      // the timer is started so the user sees it for a while.
      if (_shownDemo) {
        vLeft_->setContentOffset(QPointF(vLeft_->contentOffset().x(), H), false);
      } else {
        startHiddenExtraView();
      }
    }
  }
  _bNeedScrollToTop = false;
}

// ---- The extra row

void NewZiXuan::initExtraView() {
  if (_extraView) return;
  _extraViewWidth = static_cast<int>(frame().width());
  // The six extra pixels leave three above and three below the contents: a cell height of 44 gives
  // 50, with the children starting at 3.
  _extraViewHeight = static_cast<int>(m_cellHeight + 6);
  const double W = _extraViewWidth, H = _extraViewHeight, ch = m_cellHeight;
  _extraView = new VZView(this);
  _extraView->setFrame(QRectF(0, 0, W, H));
  _extraView->setBackgroundColor(Qt::white);
  auto* add = new VZView(_extraView);
  add->setFrame(QRectF(0, 0, kAddAreaWidth, H));
  add->setBackgroundColor(Qt::white);
  // Taps here fall through to the scroll view and arrive as a selection of real row 0, whereas the
  // button beside it answers its own clicks.
  SetTouchable(add, false);
  auto* image = new VZImageView(add);
  image->setFrame(QRectF(10, 3, ch, ch));
  image->setImage(UIImagePlus::imageNamed(QString::fromLatin1(kVZNewZiXuanAddImage)));
  auto* label = new QLabel(QString::fromUtf8("添加自选"), add);
  label->setGeometry(50, 3, 100, static_cast<int>(ch));
  label->setFont(SystemFont(kCellFont, true));
  label->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(kLinkBlue.name()));
  auto* change = new VZButton(_extraView);
  change->setObjectName(QStringLiteral("changeListButton"));
  change->setFrame(QRectF(kAddAreaWidth, 3, 2 * H, H - 6));
  change->setTitle(QString::fromUtf8("切换列表"), VZControlState::Normal);
  change->setTitleColor(kLinkBlue, VZControlState::Normal);
  change->setTitleFont(SystemFont(kCellFont, true));
  connect(change, &VZButton::clicked, this, &NewZiXuan::ChangeStockListClicked);
  Line(_extraView, QRectF(0, 0, W, 1));
  Line(_extraView, QRectF(0, H - 1, W, 1));
  _extraView->hide();
}

void NewZiXuan::setExtraView(bool insert) {
  if (!_extraView || !vLeft_ || !vRight_ || !vLeftContent_) return;
  const double H = _extraViewHeight;
  if (insert) {
    if (_extraRow) return;
    _extraRow = true;
    _extraView->setParent(vLeft_);
    PlaceInContent(vLeft_, _extraView, QRectF(0, 0, _extraViewWidth, H));
    // Qt hides a widget when its parent changes, so it has to be shown again after setParent.
    _extraView->show();
    _extraView->raise();
    // The stocks move down by H to make room, and the content grows by the same amount so the last
    // row can still be reached.
    PlaceInContent(vLeft_, vLeftContent_, InContent(vLeft_, vLeftContent_).translated(0, H));
    PlaceInContent(vLeft_, vRight_, InContent(vLeft_, vRight_).translated(0, H));
    vLeft_->setContentSize(vLeft_->contentSize() + QSizeF(0, H));
    return;
  }
  if (!_extraRow) return;
  _extraRow = false;
  _extraView->hide();
  _extraView->setParent(this);
  PlaceInContent(vLeft_, vLeftContent_, InContent(vLeft_, vLeftContent_).translated(0, -H));
  PlaceInContent(vLeft_, vRight_, InContent(vLeft_, vRight_).translated(0, -H));
  // With a frame of 400 and H of 50, least is 351. A left content of 301 matches it with H added,
  // so both views are stretched to 351 and the content size is left alone.
  const int least = static_cast<int>(frame().height() - H + 1);
  if (static_cast<int>(vLeftContent_->frame().height()) + static_cast<int>(H) == least) {
    for (VZView* view : {static_cast<VZView*>(vLeftContent_.data()), static_cast<VZView*>(vRight_.data())}) {
      QRectF f = view->frame();
      f.setHeight(least);
      view->setFrame(f);
    }
  } else {
    vLeft_->setContentSize(vLeft_->contentSize() - QSizeF(0, H));
    vRight_->setContentSize(vRight_->contentSize() - QSizeF(0, H));
  }
}

void NewZiXuan::bringExtraViewToFront(bool pin) {
  if (!_extraView || !vLeft_) return;
  const double W = _extraViewWidth, H = _extraViewHeight;
  if (pin) {
    // Already lifted out: cutting again would shift the children a second time.
    if (_extraView->parentWidget() == this) {
      _extraView->raise();
      return;
    }
    const double y = vLeft_->contentOffset().y();
    if (y >= H) return;
    // Only the part in view rides on top while the columns move.
    m_dPinCut = std::max(0.0, y);
    MoveSubviews(_extraView, -m_dPinCut);
    const QRectF visible(0, m_dPinCut, W, H - m_dPinCut);
    const QRectF inComponent =
        visible.translated(-vLeft_->contentOffset()).translated(vLeft_->frame().topLeft());
    _extraView->setParent(this);
    _extraView->setFrame(inComponent);
    _extraView->show();
    _extraView->raise();
    return;
  }
  // The row also has this component as its parent while it is out of the grid, so the parent alone
  // does not prove that it is pinned.
  if (_extraView->parentWidget() != this || !_extraRow) return;
  MoveSubviews(_extraView, m_dPinCut);
  m_dPinCut = 0;
  _extraView->setParent(vLeft_);
  PlaceInContent(vLeft_, _extraView, QRectF(0, 0, W, H));
  _extraView->show();
  _extraView->raise();
}

void NewZiXuan::startHiddenExtraView() {
  if (!_extraView || !_extraRow || !vLeft_ || vLeft_->contentOffset().y() >= _extraViewHeight) return;
  // Each start throws away the wait in progress, so the full time counts from the latest call.
  stopHiddenExtraView();
  m_nExtraRowDueMs = VZUiClockMs() + kVZNewZiXuanHideMs;
  m_extraRowTimer.start(kVZNewZiXuanHideMs);
}

void NewZiXuan::extraRowTimerFired() {
  // A due time of 0 means that no hiding is pending.
  if (!m_nExtraRowDueMs) return;
  const qint64 left = m_nExtraRowDueMs - VZUiClockMs();
  // The UI clock decides, not the timer: if 300 ms are still left by that clock, the timer is set
  // for those 300 ms.
  if (left > 0) {
    m_extraRowTimer.start(static_cast<int>(left));
    return;
  }
  m_extraRowTimer.stop();
  m_nExtraRowDueMs = 0;
  hiddenExtraView();
}

void NewZiXuan::hiddenExtraView() {
  // Tested again because the user may have scrolled the row away, or the grid may have been
  // rebuilt, during the wait.
  if (!_extraView || !_extraRow || !vLeft_ || vLeft_->contentOffset().y() >= _extraViewHeight) return;
  if (!m_dataSource || m_dataSource->data.isEmpty()) return;
  const QPointF from = vLeft_->contentOffset();
  // The row is only scrolled out, not removed: it stays above the first stock, and pulling the
  // list down shows it again.
  m_slide->start(from, QPointF(from.x(), _extraViewHeight), kVZNewZiXuanSlideMs);
  _shownDemo = true;
}

void NewZiXuan::stopHiddenExtraView() {
  m_extraRowTimer.stop();
  m_nExtraRowDueMs = 0;
}

// ---- Rows

int NewZiXuan::getRealRow(int row, QXDataGridScrollView* sender) const {
  // A null sender counts as the left view, whose rows need no shift.
  return VZNewZiXuanRealRow(row, sender && sender == vRight_.data(), _extraRow);
}

void NewZiXuan::colourRow(int realRow, const QColor& colour) {
  if (m_bSelectedExtra) {
    if (!_extraView) return;
    // The add area is recognised by its two children, the image and the label. Giving it another
    // child, or giving two to a neighbour, would colour the wrong view.
    for (QWidget* child : VZSubviews(_extraView))
      if (VZSubviews(child).size() == 2) SetCellColour(child, colour);
    return;
  }
  const int t = getTableRow(realRow);
  const int columns = m_dataSource ? static_cast<int>(m_dataSource->titles.size()) : 0;
  for (int c = 0; c < columns; ++c) SetCellColour(cellAt(t, c), colour);
}

void NewZiXuan::didSelectRowAtIndexBegan(int row, QXDataGridScrollView* sender) {
  cancelSelect();
  const int r = getRealRow(row, sender);
  const bool extra = r == 0 && _extraRow;
  if (!extra) {
    const int t = getTableRow(r);
    if (t < 0 || t >= _arrayStockCode.size()) return;
  }
  // Set before colouring, since colourRow looks at this flag and not at the row number to choose
  // between extra row and cells.
  m_bSelectedExtra = extra;
  _curSelectRow = r;
  colourRow(r, kVZNewZiXuanHighlight);
}

void NewZiXuan::didSelectRowAtIndexEnd(int row, QXDataGridScrollView* sender) {
  const int r = getRealRow(row, sender);
  // The finger was lifted on another row than it went down on, or the start was refused and left
  // -1; neither counts as a tap.
  if (r != _curSelectRow) {
    cancelSelect();
    return;
  }
  if (r == 0 && _extraRow) {
    selectExtraRow();
    return;
  }
  const int t = getTableRow(r);
  _bNeedScrollToTop = false;
  if (t < 0 || t >= _arrayStockCode.size()) return;
  QVariantMap params;
  params.insert(QStringLiteral("stockCode"), _arrayStockCode.at(t));
  params.insert(QStringLiteral("baojiaSelectedIndex"), 1);
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageStockQuote, params);
  // Index, names and codes must match by position, which is why createStockNameArray gives a name
  // for each code.
  QX_UI_Public_Proxy::SetScrollableTitlesWithFocus(t, createStockNameArray(_arrayStockCode), _arrayStockCode);
}

void NewZiXuan::cancelSelect() {
  // The colour is put back while the row and the extra flag still say what was highlighted;
  // clearing them first would leave it coloured.
  if (_curSelectRow >= 0) colourRow(_curSelectRow, Qt::white);
  _curSelectRow = -1;
  m_bSelectedExtra = false;
}

void NewZiXuan::selectExtraRow() {
  QVariantMap params;
  params.insert(QStringLiteral("back_pageid"), QString::number(kPageSelfStockList));
  params.insert(QStringLiteral("SearchModel"), QStringLiteral("modelType"));
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageStockSearch, params);
}

void NewZiXuan::ChangeStockListClicked() {
  CVZString16 name;
  CopyNSStringToVZString(QString::fromLatin1(kVZNewCustomStock), name);
  QX_Middle_Public_Proxy::RemoveRecordset(name);
  QX_UI_Public_Proxy::GogoPageWithId(kPageSelfStockList, QString());
  QX_UI_Public_Proxy::CloseMenu();
}

void NewZiXuan::editSelfStock() {
  // sender() is null when the method is called directly and not through a signal; 0 is passed
  // then.
  QX_Middle_Public_Proxy::AddActionObj(sender() ? sender()->property("tag").toInt() : 0);
  QX_UI_Public_Proxy::GogoPageWithId(kPageSelfStockEdit, QString());
}

QStringList NewZiXuan::createStockNameArray(const QStringList& codes) const {
  QStringList names;
  for (const QString& code : codes) {
    // A named local keeps the bytes behind the key valid for the whole lookup.
    const QByteArray bytes = code.toLatin1();
    CVZString8 key(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<int>(bytes.size()),
                   static_cast<int>(bytes.size()) + 1);
    CVZString16 name;
    const bool found = QX_Sql_Public_Proxy::GetStockName(key, name) != 0 && !name.IsEmpty();
    // A code the local list does not know is titled by itself: one title per code.
    names.append(found ? CopyVZStringToNsString(&name) : code);
  }
  return names;
}

// ---- Sideways scrolling

void NewZiXuan::scrollViewWillBeginDragging(VZScrollView* view) {
  cancelSelect();
  ZixuanHeng::scrollViewWillBeginDragging(view);
  // Only a sideways drag of the value columns needs the row lifted out; when the body is dragged,
  // the row scrolls along with it.
  if (view == vRight_.data() && _extraRow) bringExtraViewToFront(true);
}

void NewZiXuan::scrollViewDidEndDragging(VZScrollView* view, bool willDecelerate) {
  ZixuanHeng::scrollViewDidEndDragging(view, willDecelerate);
  // A drag of the body that stops without gliding ends here; a glide ends in didEndDecelerating.
  if (view == vLeft_.data() && !willDecelerate && !_bNeedScrollToTop) startHiddenExtraView();
}

void NewZiXuan::scrollViewDidEndDecelerating(VZScrollView* view) {
  _bDecelerate = false;
  if (!vLeft_ || !vRight_ || !vLeftContent_ || !vRightContent_ || !vTopLeft_ || !vTopRight_) return;
  // Stands before the test for the right view, so a glide of either view starts the wait anew.
  if (!_bNeedScrollToTop) startHiddenExtraView();
  vLeft_->setScrollEnabled(true);
  if (view != vRight_.data()) return;
  const double o = vRight_->contentOffset().x();
  _rightPoint.setX(o);
  const double max = vRight_->contentSize().width() - vRight_->frame().width();
  const double target = VZNewZiXuanSnap(o, cellWidth_, max);
  if (target != o) {
    // The final position is recorded before the animation starts, so the arrows and later
    // putBackColumns work with the goal and not with a point on the way.
    _rightPoint.setX(target);
    setArrow();
    vRight_->setContentOffset(QPointF(target, vRight_->contentOffset().y()), true);
    return;  // put back when the animation ends
  }
  setArrow();
  putBackColumns();
}

void NewZiXuan::scrollViewDidEndScrollingAnimation(VZScrollView* view) {
  if (view == vRight_.data()) putBackColumns();
}

void NewZiXuan::putBackColumns() {
  setTitleOffset(_rightPoint.x());
  // Raised in this order, the fixed corner ends up above the moving titles.
  if (vTopRight_) vTopRight_->raise();
  if (vTopLeft_) vTopLeft_->raise();
  if (_extraRow) bringExtraViewToFront(false);
}

void NewZiXuan::setArrow() {
  // Without data the count is 0 and the right arrow is dimmed, provided the cell width is
  // positive.
  const int columns = m_dataSource ? static_cast<int>(m_dataSource->titles.size()) : 0;
  const auto [left, right] = VZNewZiXuanArrowAlphas(_rightPoint.x(), cellWidth_, columns);
  if (_btnLeftArrow) VZSetAlpha(_btnLeftArrow, left);
  if (_btnRightArrow) VZSetAlpha(_btnRightArrow, right);
}

// ---- Lifecycle

void NewZiXuan::didAppear() {
  int changed = -1;
  // The mark is set back to 0 once seen, so a change of user returns the list to its first row a
  // single time.
  if (QX_Setting_Vars_Proxy::GetVariableValue(kVZUserChanged, changed, kSegment) && changed == 1) {
    _startRow = 0;
    QX_Setting_Vars_Proxy::SetVariableValue(kVZUserChanged, 0, kSegment);
  }
  requestData(true);
  startHiddenExtraView();
}

void NewZiXuan::willDisappear() {
  // A pinned row goes back into the scroll view before the base's own handling, since leaving in
  // mid-drag may mean that putBackColumns does not run.
  bringExtraViewToFront(false);
  stopHiddenExtraView();
  ZixuanHeng::willDisappear();
}
