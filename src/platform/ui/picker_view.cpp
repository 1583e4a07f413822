/*
 * Draws turning columns of rows and brings each to rest on a row. The data source and delegate are
 * asked when components are loaded, and the answers are kept per component together with its turn,
 * the distance the wheel has moved. Drags write the turn directly; clicks, releases, wheel notches
 * and selectRow go through settle, which picks the resting row and moves there at once or by a
 * glide. Both ways end in arrived, which updates the selected row and may tell the delegate.
 * Nothing shows until reloadAllComponents has been called, and painting follows the turn, not the
 * selected row.
 */
#include "platform/ui/picker_view.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/look.h"

namespace {

constexpr int kSpinMs = 300;
// How far a release spins on: its speed times this many seconds.
constexpr double kSpinSeconds = 0.35;
// Past the first and last rows a drag turns the wheel by this share of the way dragged.
constexpr double kOvershootShare = 0.5;
// A press that moves less than this up or down still counts as a click.
constexpr double kTapSlop = 4;
// The dark frame around the wheels and the gap between two wheels.
constexpr double kFrameInset = 9;
constexpr double kWheelGap = 4;
// A pointer held still for longer than this before release gives no spin.
constexpr qint64 kStillMs = 100;
// Row titles are drawn at 20 px; a longer one (a branch's full name) shrinks down to 14 px before it ends
// with "…", so no title is cut at its column's edge.
constexpr int kTitlePixels = 20, kSmallestTitlePixels = 14;
constexpr double kTitleInset = 10;

// The title as it is drawn in width: its font and, when even the smallest font is too wide, the elided text.
std::pair<QFont, QString> PickerTitleFitting(const QString& title, double width) {
  QFont font = vzlook::Font(kTitlePixels, true);
  // Tries 20 px down to 15 px and leaves the font at 14 px when none fits. At 14 px elidedText
  // returns the title unchanged if it fits after all.
  for (int pixels = kTitlePixels; pixels > kSmallestTitlePixels; --pixels) {
    if (QFontMetricsF(font).horizontalAdvance(title) <= width) return {font, title};
    font.setPixelSize(pixels - 1);
  }
  return {font, QFontMetricsF(font).elidedText(title, Qt::ElideRight, width)};
}

}  // namespace

VZPickerView::VZPickerView(QWidget* parent) : VZView(parent) {
  setFrame(QRectF(0, 0, 320, vzlook::kPickerHeight));
}

VZPickerView::~VZPickerView() {
  m_dataSource = nullptr;
  m_delegate = nullptr;
}

int VZPickerView::numberOfRowsInComponent(int component) const {
  return component >= 0 && component < m_components.size() ? m_components[component].rows : 0;
}

// A component outside the picker counts as having 0 rows, so this one test covers both cases
// before the list is indexed.
int VZPickerView::selectedRowInComponent(int component) const {
  if (numberOfRowsInComponent(component) == 0) return -1;
  return m_components[component].selected;
}

double VZPickerView::rowHeightForComponent(int component) const {
  return component >= 0 && component < m_components.size() ? m_components[component].rowHeight : 0;
}

QWidget* VZPickerView::viewForRow(int row, int component) const {
  if (row < 0 || row >= numberOfRowsInComponent(component)) return nullptr;
  const QList<QPointer<QWidget>>& views = m_components[component].views;
  // The list is empty when the component was loaded without a delegate, and an entry turns null if
  // its widget is deleted elsewhere.
  return row < views.size() ? views[row].data() : nullptr;
}

void VZPickerView::reloadAllComponents() {
  const int count = m_dataSource ? std::max(0, m_dataSource->numberOfComponentsInPickerView(this)) : 0;
  // Components are taken off the end, so those that stay keep the index their glide's callbacks
  // captured.
  while (m_components.size() > count) {
    Component gone = m_components.takeLast();
    for (const QPointer<QWidget>& view : gone.views) delete view.data();
    delete gone.glide;
  }
  // Has to match the component count before any wheel settles, since settle and the glide's
  // callback index it directly.
  m_tellOnArrival.resize(count);
  while (m_components.size() < count) {
    const int index = m_components.size();
    Component component;
    // The callbacks hold the index and not a reference, because the list may move its components
    // when it grows.
    component.glide = new VZGlide(
        [this, index](const QPointF& turn) {
          m_components[index].turn = turn.y();
          update();
        },
        [this, index] { arrived(index, m_tellOnArrival[index]); }, this);
    m_components.append(component);
  }
  for (int c = 0; c < count; ++c) loadComponent(c);
  layoutComponents();
}

void VZPickerView::reloadComponent(int component) {
  if (component < 0 || component >= m_components.size()) return;
  loadComponent(component);
  layoutComponents();
}

void VZPickerView::loadComponent(int index) {
  Component& component = m_components[index];
  component.rows = std::max(0, m_dataSource ? m_dataSource->numberOfRowsInComponent(this, index) : 0);
  const double height = m_delegate ? m_delegate->rowHeightForComponent(this, index) : -1;
  // A height of 0 or less falls back to the picker's own, which also keeps the later divisions by
  // rowHeight away from zero.
  component.rowHeight = height > 0 ? height : vzlook::kPickerRowHeight;
  QList<QPointer<QWidget>> old = component.views;
  component.views.clear();
  for (int row = 0; row < component.rows && m_delegate; ++row) {
    // The delegate is offered the view that stood at the same row before the reload, or null when
    // there was none.
    QWidget* reusing = row < old.size() ? old[row].data() : nullptr;
    QWidget* view = m_delegate->viewForRow(this, row, index, reusing);
    if (view) {
      view->setParent(this);
      // Row views stay hidden as widgets; paintComponent renders them into the wheel at their
      // current place.
      view->hide();
    }
    component.views.append(view);
  }
  for (const QPointer<QWidget>& view : old) {
    // Deletes the old views that the delegate did not hand back. This waits until all rows are
    // asked, since a view may return at a different row.
    if (view && !component.views.contains(view)) delete view.data();
  }
  // A glide still running would go on writing turns aimed at the old rows.
  component.glide->stop();
  // The selection survives a reload where it can: row 9 becomes row 3 when only 4 rows are left.
  // The delegate is not told of such a change.
  component.selected = std::clamp(component.selected, 0, std::max(0, component.rows - 1));
  component.turn = component.selected * component.rowHeight;
  update();
}

void VZPickerView::layoutComponents() {
  const int count = m_components.size();
  if (count == 0) return;
  // Two wheels in a width of 320 share 320 - 18 - 4 = 298. If one asks for 100, the other gets
  // 198; if both ask for 200, each is scaled to 149.
  const double inner = width() - 2 * kFrameInset - kWheelGap * (count - 1);
  double asked = 0;
  int unanswered = 0;
  for (int c = 0; c < count; ++c) {
    const double w = m_delegate ? m_delegate->widthForComponent(this, c) : -1;
    m_components[c].width = w;
    if (w > 0)
      asked += w;
    else
      ++unanswered;
  }
  // Wheels that gave no width split what is left, which is nothing when the others asked for all
  // of it or more.
  const double share = unanswered ? std::max(0.0, inner - asked) / unanswered : 0;
  // Wheels asked wider than the frame shrink alike, so the first never runs past the left edge.
  const double scale = asked > inner && inner > 0 ? inner / asked : 1;
  for (Component& component : m_components)
    component.width = component.width <= 0 ? share : component.width * scale;
  update();
}

QRectF VZPickerView::rectForComponent(int component) const {
  if (component < 0 || component >= m_components.size()) return QRectF();
  double total = kWheelGap * (m_components.size() - 1);
  for (const Component& each : m_components) total += each.width;
  // The wheels are centred as a group, so widths that add up to less than the frame leave equal
  // margins at both sides.
  double x = (width() - total) / 2;
  for (int c = 0; c < component; ++c) x += m_components[c].width + kWheelGap;
  return QRectF(x, kFrameInset, m_components[component].width, height() - 2 * kFrameInset);
}

int VZPickerView::componentAt(const QPointF& point) const {
  for (int c = 0; c < m_components.size(); ++c) {
    const QRectF column = rectForComponent(c);
    // Only x is tested, and a point in the gap between two wheels belongs to neither.
    if (point.x() >= column.left() && point.x() < column.right()) return c;
  }
  return -1;
}

// The value is the band's centre line; users of it subtract half a row height to get the top edge.
double VZPickerView::bandTop() const {
  return height() / 2;
}

void VZPickerView::selectRow(int row, int component, bool animated) {
  if (numberOfRowsInComponent(component) == 0) return;
  const Component& each = m_components[component];
  settle(component, std::clamp(row, 0, each.rows - 1) * each.rowHeight, animated, false);
}

// Picks the row nearest to turn, clamped to the rows there are, and moves the wheel to it. With
// rows 40 high, a turn of 130 is 3.25 rows, so the wheel rests on row 3 at 120. The component must
// have a row height above 0.
void VZPickerView::settle(int index, double turn, bool animated, bool tell) {
  Component& component = m_components[index];
  const int row =
      std::clamp(int(std::lround(turn / component.rowHeight)), 0, std::max(0, component.rows - 1));
  const double rest = row * component.rowHeight;
  // Kept for the glide's callback, which runs later and has no other way to know whether this move
  // should be reported.
  m_tellOnArrival[index] = tell;
  component.glide->stop();
  // A wheel already at rest on the row has no way to go, so it arrives at once.
  if (!animated || rest == component.turn) {
    component.turn = rest;
    update();
    arrived(index, tell);
    return;
  }
  component.glide->start(QPointF(0, component.turn), QPointF(0, rest), kSpinMs);
}

void VZPickerView::arrived(int index, bool tell) {
  Component& component = m_components[index];
  const int row = component.rows ? int(std::lround(component.turn / component.rowHeight)) : 0;
  const bool changed = row != component.selected;
  // Set before the delegate is told, so that a delegate asking for the selected row gets the new
  // one. Until this point a gliding wheel still reports its former row.
  component.selected = row;
  update();
  if (tell && changed && m_delegate && component.rows) m_delegate->didSelectRow(this, row, index);
}

void VZPickerView::stepAnimation() {
  for (int c = 0; c < m_components.size(); ++c) m_components[c].glide->advance();
}

bool VZPickerView::isAnimating() const {
  return std::any_of(m_components.begin(), m_components.end(),
                     [](const Component& component) { return component.glide->isRunning(); });
}

bool VZPickerView::touchesBegan(const QPointF& point) {
  m_dragging = componentAt(point);
  if (m_dragging < 0 || m_components[m_dragging].rows == 0) {
    m_dragging = -1;
    return false;
  }
  Component& component = m_components[m_dragging];
  // A press catches a spinning wheel where it is, possibly between two rows; the turn is left as
  // it stands for the drag to start from.
  component.glide->stop();
  m_dragStart = point;
  m_turnAtDragStart = component.turn;
  m_lastY = point.y();
  m_lastMoveMs = VZUiClockMs();
  m_velocity = 0;
  m_bMoved = false;
  return true;
}

bool VZPickerView::touchesMoved(const QPointF& point) {
  if (m_dragging < 0) return false;
  // Once the slop has been passed the press stays a drag, even if the pointer comes back to where
  // it started.
  if (!m_bMoved && std::abs(point.y() - m_dragStart.y()) < kTapSlop) return true;
  m_bMoved = true;
  Component& component = m_components[m_dragging];
  // A call with the same y leaves speed and time alone. The release repeats the last point, and
  // counting it would reset the speed to 0.
  if (point.y() != m_lastY) {
    const qint64 now = VZUiClockMs();
    // Points per second, positive when the pointer moves up, which turns the wheel to later rows.
    // 12 points in 16 ms give 750. The floor of 1 ms avoids a division by zero.
    m_velocity = (m_lastY - point.y()) / (std::max<qint64>(1, now - m_lastMoveMs) / 1000.0);
    m_lastY = point.y();
    m_lastMoveMs = now;
  }
  const double last = (component.rows - 1) * component.rowHeight;
  // Measured from the start of the drag and not added up move by move, so the damping below is
  // applied once to the whole way: 40 points past an end show as 20.
  double turn = m_turnAtDragStart + (m_dragStart.y() - point.y());
  if (turn < 0) turn *= kOvershootShare;
  if (turn > last) turn = last + (turn - last) * kOvershootShare;
  component.turn = turn;
  update();
  return true;
}

bool VZPickerView::touchesEnded(const QPointF& point) {
  if (m_dragging < 0) return false;
  // Takes in the release point first, and needs m_dragging still set to do so.
  touchesMoved(point);
  const int index = m_dragging;
  m_dragging = -1;
  Component& component = m_components[index];
  if (!m_bMoved) {
    // A click turns the clicked row to the band.
    const double offset = point.y() - bandTop() + component.turn + component.rowHeight / 2;
    // With rows 40 high and a turn of 80, a click 45 below the centre gives 45 + 80 + 20 = 145,
    // which is row 3. floor keeps a click just above row 0 at -1, where a plain cast would make it
    // row 0.
    const int row = int(std::floor(offset / component.rowHeight));
    if (row >= 0 && row < component.rows) settle(index, row * component.rowHeight, true, true);
    return true;
  }
  if (VZUiClockMs() - m_lastMoveMs > kStillMs) m_velocity = 0;
  const bool inside = component.turn >= 0 && component.turn <= (component.rows - 1) * component.rowHeight;
  // A speed of 750 adds 262.5 to the turn before settle rounds it to a row. A wheel pulled past an
  // end gets no spin and goes back to the end row through the clamp in settle.
  settle(index, component.turn + (inside ? m_velocity * kSpinSeconds : 0), true, true);
  return true;
}

void VZPickerView::wheelEvent(QWheelEvent* event) {
  const int index = componentAt(event->position());
  // Qt counts 120 for one notch. Smaller steps come out as 0 and are ignored, so the event can
  // pass on to a parent.
  const int notches = event->angleDelta().y() / 120;
  if (index < 0 || notches == 0 || m_components[index].rows == 0) {
    event->ignore();
    return;
  }
  const Component& component = m_components[index];
  // During a glide the selected row is still the old one, so counting starts from the row now at
  // the band and quick notches add up.
  const int from = component.glide->isRunning() ? int(std::lround(component.turn / component.rowHeight))
                                                : component.selected;
  settle(index, (from - notches) * component.rowHeight, true, true);
  event->accept();
}

QRectF VZPickerView::selectionBand() const {
  // One band crosses all wheels, so its height comes from the first component even when others
  // have different rows.
  const double h = m_components.isEmpty() ? 0 : m_components.first().rowHeight;
  return QRectF(kFrameInset / 2, bandTop() - h / 2, width() - kFrameInset, h);
}

void VZPickerView::paintComponent(QPainter& painter, int index) {
  const Component& component = m_components[index];
  const QRectF column = rectForComponent(index);
  QLinearGradient shade(column.topLeft(), column.bottomLeft());
  shade.setColorAt(0, vzlook::kPickerWheelEdge);
  shade.setColorAt(0.25, vzlook::kPickerWheelFace);
  shade.setColorAt(0.5, Qt::white);
  shade.setColorAt(0.75, vzlook::kPickerWheelFace);
  shade.setColorAt(1, vzlook::kPickerWheelEdge);
  painter.fillRect(column, shade);
  // The band's tint lies under the rows, so the chosen row reads as clearly as the others.
  painter.fillRect(selectionBand().intersected(column), vzlook::kPickerBand);
  painter.save();
  painter.setClipRect(column);
  painter.setPen(vzlook::kText);
  const double h = component.rowHeight;
  // Starts one row before the one worked out for the column's top edge, as a margin for partly
  // visible rows, and not below row 0.
  const int first = std::max(0, int(std::floor((component.turn - (bandTop() - column.top())) / h)) - 1);
  for (int row = first; row < component.rows; ++row) {
    // Row r is centred on the band when the turn equals r * h; a greater turn moves the rows up.
    const double top = bandTop() - h / 2 + row * h - component.turn;
    if (top > column.bottom()) break;
    const QRectF cell(column.left(), top, column.width(), h);
    if (QWidget* view = viewForRow(row, index)) {
      const QSize size = view->size();
      // Drawn at the view's own size in the middle of the row. DrawChildren without the window
      // background flag lets the wheel's shading show behind it.
      view->render(
          &painter,
          QPoint(int(cell.center().x() - size.width() / 2.0), int(cell.center().y() - size.height() / 2.0)),
          QRegion(), QWidget::DrawChildren);
      continue;
    }
    if (!m_delegate) continue;
    const QRectF text = cell.adjusted(kTitleInset, 0, -kTitleInset, 0);
    const auto [font, title] = PickerTitleFitting(m_delegate->titleForRow(this, row, index), text.width());
    painter.setFont(font);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, title);
  }
  painter.restore();
}

void VZPickerView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), vzlook::kPickerFrame);
  if (m_components.isEmpty()) return;
  const QRectF band = selectionBand();
  // This tint shows in the frame and the gaps; the wheels are painted over it and lay the tint
  // again on their own faces. The band's lines come last so that they cross the wheels unbroken.
  painter.fillRect(band, vzlook::kPickerBand);
  for (int c = 0; c < m_components.size(); ++c) paintComponent(painter, c);
  painter.setPen(QPen(vzlook::kPickerBandLine, 1));
  painter.drawLine(band.topLeft(), band.topRight());
  painter.drawLine(band.bottomLeft(), band.bottomRight());
}
