/*
 * Lays out sections of rows from the answers of a data source and a delegate, and keeps widgets
 * just for the parts that cross the viewport. Data comes in through reloadData, relayout turns it
 * into tops and heights in content coordinates, and tile matches the cells and header or footer
 * views to the current offset. Scrolling, resizing and edit mode changes go back to tile without
 * asking for the row heights again. Touches start either a scroll, a tap or a row drag, and the
 * index paths they work with refer to the last layout. Callbacks may reload or destroy the table,
 * so state is settled before many of these calls and a QPointer is checked after them.
 */
#include "platform/ui/table_view.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

#include "kit/vz_trace.h"
#include "platform/ui/look.h"

namespace {

// Cells kept per reuse identifier off screen: enough for a whole screen of short rows, so that a jump
// by a screen or more makes no new cells.
constexpr int kMaxQueuedPerIdentifier = 24;
// A finger that moved farther than this has scrolled, not tapped.
constexpr double kTableViewTapSlop = 4;
// These heights apply when the delegate gives a negative one. The plain value serves titled
// footers too, and an untitled plain section gets no header or footer space at all.
constexpr double kPlainHeaderHeight = 22;
constexpr double kGroupedTitleHeaderHeight = 46;
// Space above and below a grouped section without a title: two such neighbours stand 20 apart, 10
// of footer and 10 of header.
constexpr double kGroupedGap = 10;
constexpr double kGroupedTitleFooterHeight = 30;

QLabel* TitleLabel(const QString& title, VZTableViewStyle style, bool header, QWidget* parent) {
  auto* label = new QLabel(title, parent);
  QPalette palette = label->palette();
  if (style == VZTableViewStyle::Plain) {
    label->setAutoFillBackground(true);
    palette.setColor(QPalette::Window, vzlook::kPlainHeader);
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setFont(vzlook::Font(vzlook::kCellTitleFontSize, true));
    label->setContentsMargins(12, 0, 12, 0);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  } else {
    palette.setColor(QPalette::WindowText, vzlook::kHeaderText);
    label->setFont(vzlook::Font(header ? vzlook::kFieldFontSize : vzlook::kCellTitleFontSize, header));
    label->setContentsMargins(int(vzlook::kGroupInset + 10), 0, int(vzlook::kGroupInset + 10),
                              header ? 6 : 0);
    // Header text sits at the bottom of its label and footer text at the top, so both stay close
    // to the rows they belong to whatever height the label is given.
    label->setAlignment(header ? (Qt::AlignLeft | Qt::AlignBottom) : (Qt::AlignHCenter | Qt::AlignTop));
    label->setWordWrap(!header);
  }
  label->setPalette(palette);
  return label;
}

// The strip of index titles along the table's right edge: a touch or a drag over it picks the title
// under the finger.
class VZTableIndexStrip : public VZView {
 public:
  explicit VZTableIndexStrip(VZTableView* table) : VZView(table), m_table(table) {}
  QStringList titles;

 protected:
  bool touchesBegan(const QPointF& point) override {
    pick(point);
    return true;
  }
  bool touchesMoved(const QPointF& point) override {
    pick(point);
    return true;
  }
  bool touchesEnded(const QPointF&) override { return true; }
  void paintEvent(QPaintEvent*) override {
    if (titles.isEmpty()) return;
    QPainter painter(this);
    painter.setFont(vzlook::Font(vzlook::kIndexFontSize, true));
    painter.setPen(vzlook::kIndexText);
    const double step = height() / titles.size();
    for (int i = 0; i < titles.size(); ++i)
      painter.drawText(QRectF(0, i * step, width(), step), Qt::AlignCenter, titles.at(i));
  }

 private:
  void pick(const QPointF& point) {
    // An empty strip has no title to pick, and a zero height would divide by zero below.
    if (titles.isEmpty() || height() <= 0) return;
    // Maps the finger to a title by proportion: with 26 titles on a height of 260, y = 25 gives
    // 2.5 and so index 2. The clamp keeps a drag past either end on the first or last title.
    const int index = std::clamp(int(point.y() * titles.size() / height()), 0, int(titles.size()) - 1);
    // A drag within one title reports it once; the table is asked to scroll again when the finger
    // reaches another.
    if (index != m_last) m_table->touchSectionIndex(index);
    m_last = index;
  }
  VZTableView* m_table;
  int m_last = -1;
};

// The tables inside a tiling pass (UI thread only), each with whether another pass was asked for meanwhile.
QHash<const VZTableView*, bool>& TilingTables() {
  static QHash<const VZTableView*, bool> tiling;
  return tiling;
}

constexpr double kIndexWidth = 20;
constexpr double kIndexMargin = 4;

}  // namespace

// Measured from the last row, or from the header when there are no rows. With top 100, header 22,
// two rows of 44 and footer 10, the last row starts at 166 and the section ends at 220; without
// rows it ends at 132.
double VZTableView::Section::bottom() const {
  const double rows = rowTops.isEmpty() ? top + header : rowTops.last() + rowHeights.last();
  return rows + footer;
}

VZTableView::VZTableView(QWidget* parent) : VZTableView(VZTableViewStyle::Plain, parent) {}

VZTableView::VZTableView(VZTableViewStyle style, QWidget* parent)
    : VZScrollView(parent), m_style(style), m_rowHeight(vzlook::kRowHeight) {
  setAlwaysBounceVertical(true);
}

// The source and delegates are cleared first so that nothing calls out during teardown. Queued
// cells have no parent, so Qt's deletion of children would not reach them and they are discarded
// by hand.
VZTableView::~VZTableView() {
  m_dataSource = nullptr;
  m_tableDelegate = nullptr;
  VZScrollView::setDelegate(nullptr);
  for (const QList<VZTableViewCell*>& queue : m_reuse) {
    for (VZTableViewCell* cell : queue) discard(cell);
  }
}

// The same object is held twice: here under its table interface, and in the base class for the
// scroll callbacks. Both must change together.
void VZTableView::setDelegate(IVZTableViewDelegate* delegate) {
  m_tableDelegate = delegate;
  VZScrollView::setDelegate(delegate);
}

// Takes a view out of the table for good; null is accepted. A VZView that someone still retains is
// just detached and left to its holder. Anything else goes through deleteLater, which lets a
// widget whose handler is still on the call stack finish first.
void VZTableView::discard(QWidget* view) {
  if (!view) return;
  view->hide();
  view->setParent(nullptr);
  auto* counted = qobject_cast<VZView*>(view);
  if (!counted || counted->retainCount() == 0) view->deleteLater();
}

// Callers remove the cell from m_visible before coming here, because hiding it can call back into
// the table. A cell without an identifier, or one that finds 24 already queued under its own, is
// discarded instead of kept.
void VZTableView::recycle(VZTableViewCell* cell) {
  cell->setShowsDeleteConfirmation(false);
  QList<VZTableViewCell*>& queue = m_reuse[cell->reuseIdentifier()];
  if (cell->reuseIdentifier().isEmpty() || queue.size() >= kMaxQueuedPerIdentifier) {
    discard(cell);
    return;
  }
  cell->hide();
  // A queued cell belongs to no widget; the queue alone holds it until it is dequeued or the
  // destructor discards it.
  cell->setParent(nullptr);
  queue.append(cell);
}

// Hands out the most recently queued cell, reset by prepareForReuse, or null when the data source
// has to make one. The cell leaves the queue at once, so a caller that doesn't return it to the
// table has to look after it.
VZTableViewCell* VZTableView::dequeueReusableCellWithIdentifier(const QString& identifier) {
  auto found = m_reuse.find(identifier);
  if (found == m_reuse.end() || found->isEmpty()) return nullptr;
  VZTableViewCell* cell = found->takeLast();
  cell->prepareForReuse();
  return cell;
}

// Drops selection, delete confirmation and any running drag, since their paths may name other rows
// in the new data. All shown cells go to the reuse queues before relayout, so the data source can
// take them back while the new rows are tiled.
void VZTableView::reloadData() {
  m_selected = VZIndexPath();
  m_confirming = VZIndexPath();
  m_moving = VZIndexPath();
  // Taken out first: a cell that gives up its focus as it goes may call back into the table.
  const QList<VZTableViewCell*> shown = m_visible.values();
  m_visible.clear();
  QPointer<VZTableView> alive(this);
  for (VZTableViewCell* cell : shown) {
    recycle(cell);
    if (!alive) return;
  }
  // Header and footer views are not reused; tileSupplements makes them again from the current
  // answers.
  for (const QPointer<QWidget>& view : m_supplements) discard(view);
  m_supplements.clear();
  m_indexTitles = m_dataSource && m_style == VZTableViewStyle::Plain
                      ? m_dataSource->sectionIndexTitlesForTableView(this)
                      : QStringList();
  relayout();
  placeIndex();
}

// The strip is made on first need and then kept, merely hidden while there are no titles. It is 20
// wide at the right edge with a margin of 4 above and below, so a table 480 high gets a strip of
// 472. Raising it keeps it above cells added since.
void VZTableView::placeIndex() {
  if (m_indexTitles.isEmpty()) {
    if (m_index) m_index->hide();
    return;
  }
  if (!m_index) m_index = new VZTableIndexStrip(this);
  auto* strip = static_cast<VZTableIndexStrip*>(m_index);
  strip->titles = m_indexTitles;
  strip->setGeometry(int(width() - kIndexWidth), int(kIndexMargin), int(kIndexWidth),
                     int(std::max(0.0, height() - 2 * kIndexMargin)));
  strip->show();
  strip->raise();
  strip->update();
}

void VZTableView::touchSectionIndex(int index) {
  if (!m_dataSource || index < 0 || index >= m_indexTitles.size()) return;
  scrollToSection(m_dataSource->sectionForSectionIndexTitle(this, m_indexTitles.at(index), index), false);
}

// The target is clamped to the scroll range: a section starting at 900 with a largest offset of
// 700 scrolls to 700, and its header then shows below the top edge.
void VZTableView::scrollToSection(int section, bool animated) {
  if (section < 0 || section >= m_sections.size()) return;
  const double y = std::clamp(m_sections[section].top, 0.0, maxOffset().y());
  setContentOffset(QPointF(contentOffset().x(), y), animated);
}

// The paths are not used: the whole table is read again. reloadData clears the selection, so it is
// saved around the call, and the extra tile marks the cell at that path as selected.
void VZTableView::insertRowsAtIndexPaths(const QList<VZIndexPath>&) {
  const VZIndexPath selected = m_selected;
  reloadData();
  m_selected = selected;
  tile();
}

void VZTableView::deleteRowsAtIndexPaths(const QList<VZIndexPath>& indexPaths) {
  // A selected row that is itself among the deleted ones loses its selection; otherwise the same
  // path is selected again if the new layout still has it.
  const VZIndexPath selected = indexPaths.contains(m_selected) ? VZIndexPath() : m_selected;
  reloadData();
  if (validPath(selected)) m_selected = selected;
  tile();
}

// Stacks the sections from y = 0, asking for titles, heights and row counts as it goes. A plain
// section with a title and three rows of 44 has its header at 0, rows at 22, 66 and 110, and the
// next section at 154 if it has no footer. The source must already hold its new data, as the paths
// and rectangles used elsewhere come from this result.
void VZTableView::relayout() {
  m_sections.clear();
  const int sections = m_dataSource ? std::max(0, m_dataSource->numberOfSectionsInTableView(this)) : 0;
  const bool grouped = m_style == VZTableViewStyle::Grouped;
  double y = 0;
  for (int s = 0; s < sections; ++s) {
    Section section;
    section.top = y;
    const bool headerTitle = !m_dataSource->titleForHeaderInSection(this, s).isEmpty();
    const bool footerTitle = !m_dataSource->titleForFooterInSection(this, s).isEmpty();
    double header = m_tableDelegate ? m_tableDelegate->heightForHeaderInSection(this, s) : -1;
    double footer = m_tableDelegate ? m_tableDelegate->heightForFooterInSection(this, s) : -1;
    // Only a negative answer falls back to the defaults; a delegate that returns 0 removes the
    // header even when the section has a title.
    if (header < 0) {
      header = grouped ? (headerTitle ? kGroupedTitleHeaderHeight : kGroupedGap)
                       : (headerTitle ? kPlainHeaderHeight : 0);
    }
    if (footer < 0)
      footer = grouped ? (footerTitle ? kGroupedTitleFooterHeight : kGroupedGap)
                       : (footerTitle ? kPlainHeaderHeight : 0);
    section.header = header;
    section.footer = footer;
    y += header;
    const int rows = std::max(0, m_dataSource->numberOfRowsInSection(this, s));
    for (int r = 0; r < rows; ++r) {
      double height = m_tableDelegate ? m_tableDelegate->heightForRowAtIndexPath(this, {s, r}) : -1;
      if (height < 0) height = m_rowHeight;
      section.rowTops.append(y);
      section.rowHeights.append(height);
      y += height;
    }
    y += footer;
    m_sections.append(section);
  }
  setContentSize(QSizeF(width(), y));
  // Read after the new content size is set, so that an offset beyond shortened content is pulled
  // back into range.
  const QPointF high = maxOffset();
  const QPointF offset = contentOffset();
  const QPointF kept(std::clamp(offset.x(), 0.0, high.x()), std::clamp(offset.y(), 0.0, high.y()));
  if (kept != offset) {
    // The changed offset leads to tiling through contentOffsetChanged; the other branch has no
    // change to rely on and tiles itself.
    setContentOffset(kept);
  } else {
    tile();
  }
}

int VZTableView::numberOfRowsInSection(int section) const {
  return section >= 0 && section < m_sections.size() ? m_sections[section].rowTops.size() : 0;
}

// Checks against the last layout, not the data source, so a path to a row just added is invalid
// until the next reload.
bool VZTableView::validPath(const VZIndexPath& indexPath) const {
  return indexPath.isValid() && indexPath.row < numberOfRowsInSection(indexPath.section);
}

double VZTableView::cellX() const {
  return m_style == VZTableViewStyle::Grouped ? vzlook::kGroupInset : 0;
}

double VZTableView::cellWidth() const {
  return std::max(0.0, width() - 2 * cellX());
}

QRectF VZTableView::rectForRowAtIndexPath(const VZIndexPath& indexPath) const {
  if (!validPath(indexPath)) return QRectF();
  const Section& section = m_sections[indexPath.section];
  return QRectF(cellX(), section.rowTops[indexPath.row], cellWidth(), section.rowHeights[indexPath.row]);
}

QRectF VZTableView::rectForHeaderInSection(int section) const {
  if (section < 0 || section >= m_sections.size()) return QRectF();
  return QRectF(0, m_sections[section].top, width(), m_sections[section].header);
}

// Looks at y alone, so the side insets of a grouped table count as part of the row. Ranges include
// their top and exclude their bottom: with rows of 44 at 22 and 66, y = 66 belongs to the second.
// Headers, footers and gaps give an invalid path.
VZIndexPath VZTableView::indexPathForRowAtPoint(const QPointF& contentPoint) const {
  for (int s = 0; s < m_sections.size(); ++s) {
    const Section& section = m_sections[s];
    if (contentPoint.y() < section.top || contentPoint.y() >= section.bottom()) continue;
    for (int r = 0; r < section.rowTops.size(); ++r) {
      if (contentPoint.y() >= section.rowTops[r] &&
          contentPoint.y() < section.rowTops[r] + section.rowHeights[r]) {
        return {s, r};
      }
    }
  }
  return VZIndexPath();
}

VZTableViewCell* VZTableView::cellForRowAtIndexPath(const VZIndexPath& indexPath) const {
  return m_visible.value(indexPath, nullptr);
}

// The map is sorted by section and then row, so the cells come in top to bottom order rather than
// in the order they were made.
QList<VZTableViewCell*> VZTableView::visibleCells() const {
  return m_visible.values();
}

QList<VZIndexPath> VZTableView::indexPathsForVisibleRows() const {
  return m_visible.keys();
}

VZIndexPath VZTableView::indexPathForCell(const VZTableViewCell* cell) const {
  for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
    if (it.value() == cell) return it.key();
  }
  return VZIndexPath();
}

// The data source decides first whether the row can be edited at all; the delegate is asked for
// the style only after a yes. Without a delegate an editable row gets Delete.
VZTableViewCellEditingStyle VZTableView::editingStyleOf(const VZIndexPath& indexPath) const {
  if (!m_dataSource || !m_dataSource->canEditRowAtIndexPath(const_cast<VZTableView*>(this), indexPath)) {
    return VZTableViewCellEditingStyle::None;
  }
  return m_tableDelegate
             ? m_tableDelegate->editingStyleForRowAtIndexPath(const_cast<VZTableView*>(this), indexPath)
             : VZTableViewCellEditingStyle::Delete;
}

bool VZTableView::canMove(const VZIndexPath& indexPath) const {
  return m_dataSource && m_dataSource->canMoveRowAtIndexPath(const_cast<VZTableView*>(this), indexPath);
}

// Brings one cell in line with the table's state. tile calls it for cells already on screen as
// well, which is how offset, selection, edit mode and confirmation changes reach them. A reused
// cell may carry another row's state, so every setting is written, including the false ones.
void VZTableView::configure(VZTableViewCell* cell, const VZIndexPath& indexPath) {
  // Cells are placed in the table's own coordinates: a row at 440 in the content with an offset of
  // 400 sits at y = 40.
  const QRectF rect = rectForRowAtIndexPath(indexPath).translated(-contentOffset());
  cell->setFrame(rect);
  cell->setSelected(indexPath == m_selected);
  if (m_bEditing) {
    cell->setEditing(true, editingStyleOf(indexPath) == VZTableViewCellEditingStyle::Delete,
                     canMove(indexPath));
  } else {
    cell->setEditing(false, false, false);
  }
  cell->setShowsDeleteConfirmation(indexPath == m_confirming);
  if (m_style == VZTableViewStyle::Plain) {
    cell->setGroupPosition(VZCellGroupPosition::Plain);
    return;
  }
  const int rows = numberOfRowsInSection(indexPath.section);
  VZCellGroupPosition position = VZCellGroupPosition::Middle;
  if (rows == 1)
    position = VZCellGroupPosition::Single;
  else if (indexPath.row == 0)
    position = VZCellGroupPosition::Top;
  else if (indexPath.row == rows - 1)
    position = VZCellGroupPosition::Bottom;
  cell->setGroupPosition(position);
}

// Matches the subviews to the viewport: cells that left it are recycled, missing ones are
// requested, and those that stay are configured again. Since callbacks can reach the table in the
// middle of this, a nested call just leaves a request, and the outer call repeats the pass until
// none is left.
void VZTableView::tile() {
  // Hiding a cell may end an edit in it, and the owner's answer (a resize, a reload) tiles again: that
  // pass waits for the running one to finish rather than walking the rows under it.
  if (TilingTables().contains(this)) {
    TilingTables()[this] = true;
    return;
  }
  // One pass over the rows; false when the table went meanwhile.
  auto tileRows = [this]() -> bool {
    const double top = contentOffset().y();
    const double bottom = top + height();
    // The paths are collected before any callback runs, so the loops below don't walk m_sections
    // while a reload rebuilds it. A row that merely touches an edge is left out: with offset 100
    // and height 400, a row ending at 100 or starting at 500 is not wanted.
    QList<VZIndexPath> wanted;
    for (int s = 0; s < m_sections.size(); ++s) {
      const Section& section = m_sections[s];
      if (section.bottom() <= top || section.top >= bottom) continue;
      for (int r = 0; r < section.rowTops.size(); ++r) {
        const double rowTop = section.rowTops[r];
        if (rowTop < bottom && rowTop + section.rowHeights[r] > top) wanted.append({s, r});
      }
    }
    QList<VZTableViewCell*> gone;
    for (auto it = m_visible.begin(); it != m_visible.end();) {
      // The dragged row keeps its cell even when its own place has scrolled out of view, or the
      // drag would lose the widget under the finger.
      if (wanted.contains(it.key()) || it.key() == m_moving) {
        ++it;
        continue;
      }
      gone.append(it.value());
      it = m_visible.erase(it);
    }
    QPointer<VZTableView> alive(this);
    // Recycling comes before new cells are requested, so the rows scrolling in can take the cells
    // of those scrolling out.
    for (VZTableViewCell* cell : gone) {
      recycle(cell);
      if (!alive) return false;
    }
    for (const VZIndexPath& indexPath : wanted) {
      // The dragged cell follows the finger and must not be put back in its row. The path is
      // checked again because an earlier callback in this pass may have reloaded the table with
      // fewer rows.
      if (indexPath == m_moving || !validPath(indexPath)) continue;
      VZTableViewCell* cell = m_visible.value(indexPath, nullptr);
      if (!cell) {
        cell = m_dataSource ? m_dataSource->cellForRowAtIndexPath(this, indexPath) : nullptr;
        if (!alive) return false;
        if (!cell) {
          Fun_Vz_Trace_ToFile("table: no cell for row %d of section %d", indexPath.row, indexPath.section);
          VZ_ASSERT_FAIL();
          continue;
        }
        VZAddSubview(this, cell);
        cell->show();
        // Entered in the map before willDisplayCell, so a delegate that looks the cell up by its
        // path finds it.
        m_visible.insert(indexPath, cell);
        configure(cell, indexPath);
        if (m_tableDelegate) m_tableDelegate->willDisplayCell(this, cell, indexPath);
        if (!alive) return false;
      } else {
        configure(cell, indexPath);
      }
    }
    // Cells added in this pass stack above older ones, so the dragged cell is brought back to the
    // front.
    if (VZTableViewCell* moving = m_visible.value(m_moving, nullptr)) moving->raise();
    return true;
  };
  // Used purely as a hash key, so the entry can still be removed after the table itself has been
  // destroyed.
  const VZTableView* key = this;
  do {
    // Reset before each pass: a request made while the pass runs sets it again, and the loop goes
    // round once more.
    TilingTables()[key] = false;
    if (!tileRows()) {
      TilingTables().remove(key);
      return;
    }
    tileSupplements();
    if (m_index && m_index->isVisible()) m_index->raise();
  } while (TilingTables().value(key));
  TilingTables().remove(key);
}

// A view from the delegate wins over a title from the data source. With neither, the result is
// null and the section keeps its header or footer space empty.
QWidget* VZTableView::makeSupplement(int section, bool header) {
  QWidget* view = nullptr;
  if (m_tableDelegate) {
    view = header ? m_tableDelegate->viewForHeaderInSection(this, section)
                  : m_tableDelegate->viewForFooterInSection(this, section);
  }
  if (!view && m_dataSource) {
    const QString title = header ? m_dataSource->titleForHeaderInSection(this, section)
                                 : m_dataSource->titleForFooterInSection(this, section);
    if (!title.isEmpty()) view = TitleLabel(title, m_style, header, nullptr);
  }
  return view;
}

// Moves the views still on screen from m_supplements to a new map and makes the missing ones. Each
// view is placed at its section's own position, so headers scroll away with their rows instead of
// staying at the top.
void VZTableView::tileSupplements() {
  const double top = contentOffset().y();
  const double bottom = top + height();
  QMap<int, QPointer<QWidget>> kept;
  for (int s = 0; s < m_sections.size(); ++s) {
    const Section& section = m_sections[s];
    const double footerTop = section.bottom() - section.footer;
    const QRectF places[2] = {QRectF(0, section.top, width(), section.header),
                              QRectF(0, footerTop, width(), section.footer)};
    for (int which = 0; which < 2; ++which) {
      // Header and footer keys share one map without meeting: section 0 uses 0 and -1, section 2
      // uses 2 and -3.
      const int key = which == 0 ? s : -1 - s;
      const QRectF place = places[which];
      QPointer<QWidget> view = m_supplements.take(key);
      const bool shown = place.height() > 0 && place.bottom() > top && place.top() < bottom;
      if (!shown) {
        discard(view);
        continue;
      }
      if (!view) {
        view = makeSupplement(s, which == 0);
        if (!view) continue;
        VZAddSubview(this, view);
        view->show();
      }
      view->setGeometry(place.translated(-contentOffset()).toRect());
      kept.insert(key, view);
    }
  }
  // What is left was not taken by any current section, so it belongs to sections that no longer
  // exist.
  for (const QPointer<QWidget>& view : m_supplements) discard(view);
  m_supplements = kept;
}

void VZTableView::contentOffsetChanged() {
  tile();
  // The scroll moved every subview with the rows: the index stays beside them.
  if (m_index && !m_index->isHidden()) placeIndex();
}

void VZTableView::resizeEvent(QResizeEvent* event) {
  VZScrollView::resizeEvent(event);
  // Only the content width follows the resize; the height and the row positions stay as the last
  // relayout set them.
  setContentSize(QSizeF(width(), contentSize().height()));
  tile();
  placeIndex();
}

void VZTableView::paintEvent(QPaintEvent* event) {
  if (backgroundColor().isValid()) {
    VZScrollView::paintEvent(event);
    return;
  }
  QPainter painter(this);
  if (m_style == VZTableViewStyle::Plain) {
    painter.fillRect(rect(), vzlook::kCellBackground);
    return;
  }
  // The grouped background's fine vertical stripes.
  painter.fillRect(rect(), vzlook::kGroupedBackground);
  const QColor stripe = vzlook::kGroupedBackground.lighter(104);
  // Each period of 7 leaves 4 pixels of background and paints 3 of stripe, at x = 4 to 6, then 11
  // to 13, and so on.
  for (int x = 0; x < width(); x += 7) painter.fillRect(QRect(x + 4, 0, 3, height()), stripe);
}

// An open delete button is closed on either change of mode, and tile then gives the visible cells
// their new controls. The second argument has no effect.
void VZTableView::setEditing(bool editing, bool) {
  if (m_bEditing == editing) return;
  m_bEditing = editing;
  m_confirming = VZIndexPath();
  tile();
}

// An invalid path clears the selection. A selected row that is off screen has no cell to mark yet;
// configure marks it when it is tiled in.
void VZTableView::selectRowAtIndexPath(const VZIndexPath& indexPath, bool animated,
                                       VZTableViewScrollPosition position) {
  if (VZTableViewCell* old = cellForRowAtIndexPath(m_selected)) old->setSelected(false, animated);
  m_selected = validPath(indexPath) ? indexPath : VZIndexPath();
  if (VZTableViewCell* cell = cellForRowAtIndexPath(m_selected)) cell->setSelected(true, animated);
  if (m_selected.isValid() && position != VZTableViewScrollPosition::None) {
    scrollToRowAtIndexPath(m_selected, position, animated);
  }
}

void VZTableView::deselectRowAtIndexPath(const VZIndexPath& indexPath, bool animated) {
  if (indexPath != m_selected) return;
  if (VZTableViewCell* cell = cellForRowAtIndexPath(m_selected)) cell->setSelected(false, animated);
  m_selected = VZIndexPath();
}

// The result is clamped to the scroll range, so rows near the ends may not reach the requested
// position. None scrolls as little as needed: with height 400 and offset 100, a row from 480 to
// 524 moves the offset to 124, while a fully visible row leaves it alone.
void VZTableView::scrollToRowAtIndexPath(const VZIndexPath& indexPath, VZTableViewScrollPosition position,
                                         bool animated) {
  const QRectF row = rectForRowAtIndexPath(indexPath);
  if (row.isNull()) return;
  double y = contentOffset().y();
  switch (position) {
    case VZTableViewScrollPosition::Top:
      y = row.top();
      break;
    case VZTableViewScrollPosition::Middle:
      y = row.center().y() - height() / 2;
      break;
    case VZTableViewScrollPosition::Bottom:
      y = row.bottom() - height();
      break;
    case VZTableViewScrollPosition::None:
      if (row.top() < y)
        y = row.top();
      else if (row.bottom() > y + height())
        y = row.bottom() - height();
      break;
  }
  setContentOffset(QPointF(contentOffset().x(), std::clamp(y, 0.0, maxOffset().y())), animated);
}

bool VZTableView::touchesBegan(const QPointF& point) {
  // Read before the base class handles the touch, which may stop the glide. A touch on a moving
  // list is thus not taken as a tap on whichever row was passing.
  const bool wasGliding = isAnimating();
  m_touchStart = point;
  m_bTapping = !wasGliding;
  // A touch on a reorder grip stays with the table; the base class doesn't see it, so the list
  // doesn't scroll along with the drag.
  if (m_bEditing && beginMove(point)) return true;
  VZScrollView::touchesBegan(point);
  return true;
}

bool VZTableView::touchesMoved(const QPointF& point) {
  if (m_moving.isValid()) {
    if (VZTableViewCell* cell = m_visible.value(m_moving, nullptr)) {
      // Holds the cell within the content, expressed in table coordinates: with offset 100,
      // content height 1000 and a cell of 44, y stays between -100 and 856.
      const double y = std::clamp(point.y() - m_moveGrab, -contentOffset().y(),
                                  contentSize().height() - contentOffset().y() - cell->height());
      cell->setFrame(QRectF(cell->frame().x(), y, cell->width(), cell->height()));
    }
    return true;
  }
  // Once beyond the slop the touch stays a scroll, even if the finger returns to where it started.
  if (QLineF(point, m_touchStart).length() > kTableViewTapSlop) m_bTapping = false;
  VZScrollView::touchesMoved(point);
  return true;
}

bool VZTableView::touchesEnded(const QPointF& point) {
  if (m_moving.isValid()) {
    endMove(point);
    return true;
  }
  // Checked again at the end, since the release point may lie farther away than the last reported
  // move.
  if (QLineF(point, m_touchStart).length() > kTableViewTapSlop) m_bTapping = false;
  const bool tapped = m_bTapping;
  m_bTapping = false;
  VZScrollView::touchesEnded(point);
  if (tapped) tap(point);
  return true;
}

// While a delete button shows, a tap anywhere closes it and does nothing else, except that a tap
// on the button itself commits the delete. Otherwise, in edit mode, a tap on the delete control
// opens the button, and what remains goes on to selection.
void VZTableView::tap(const QPointF& point) {
  const VZIndexPath indexPath = indexPathForRowAtPoint(point + contentOffset());
  VZTableViewCell* cell = cellForRowAtIndexPath(indexPath);
  const QPointF inCell = cell ? point - cell->frame().topLeft() : QPointF();
  if (m_confirming.isValid()) {
    const VZIndexPath confirming = m_confirming;
    VZTableViewCell* confirmingCell = cellForRowAtIndexPath(confirming);
    const bool confirmed = cell && cell == confirmingCell && cell->deleteConfirmationRect().contains(inCell);
    // Cleared before the commit, because the data source is expected to reload or delete rows from
    // within that call.
    m_confirming = VZIndexPath();
    if (confirmingCell) confirmingCell->setShowsDeleteConfirmation(false);
    if (confirmed && m_dataSource)
      m_dataSource->commitEditingStyle(this, VZTableViewCellEditingStyle::Delete, confirming);
    return;
  }
  if (!cell) return;
  if (m_bEditing && cell->deleteControlRect().contains(inCell)) {
    m_confirming = indexPath;
    cell->setShowsDeleteConfirmation(true);
    return;
  }
  selectByUser(indexPath);
}

// Runs the delegate calls in order: will select, did deselect for the old row, did select for the
// new. The delegate may name another row, and its path is checked after the call in case the table
// was reloaded meanwhile. Tapping the selected row again skips the deselect but still reports a
// select.
void VZTableView::selectByUser(const VZIndexPath& indexPath) {
  if (!m_bAllowsSelection || (m_bEditing && !m_bAllowsSelectionDuringEditing)) return;
  QPointer<VZTableView> alive(this);
  const VZIndexPath chosen =
      m_tableDelegate ? m_tableDelegate->willSelectRowAtIndexPath(this, indexPath) : indexPath;
  if (!alive || !validPath(chosen)) return;
  const VZIndexPath previous = m_selected;
  if (previous.isValid() && previous != chosen) {
    deselectRowAtIndexPath(previous);
    if (m_tableDelegate) m_tableDelegate->didDeselectRowAtIndexPath(this, previous);
    if (!alive) return;
  }
  selectRowAtIndexPath(chosen);
  if (m_tableDelegate) m_tableDelegate->didSelectRowAtIndexPath(this, chosen);
}

bool VZTableView::beginMove(const QPointF& point) {
  const VZIndexPath indexPath = indexPathForRowAtPoint(point + contentOffset());
  VZTableViewCell* cell = cellForRowAtIndexPath(indexPath);
  if (!cell || !cell->reorderControlRect().contains(point - cell->frame().topLeft())) return false;
  m_moving = indexPath;
  // The distance from the cell's top to the finger, so the cell doesn't jump when the drag starts:
  // a finger at 130 on a cell at 120 gives 10, and a move to 150 puts the cell at 140.
  m_moveGrab = point.y() - cell->frame().y();
  m_bTapping = false;
  cell->raise();
  return true;
}

// The point is clamped to the last unit inside the content, 999 for a height of 1000, so a drop
// below the end still finds a section.
VZIndexPath VZTableView::proposedMoveTarget(const QPointF& point) const {
  const double y =
      std::clamp(point.y() + contentOffset().y(), 0.0, std::max(0.0, contentSize().height() - 1));
  VZIndexPath target = indexPathForRowAtPoint(QPointF(0, y));
  if (target.isValid()) return target;
  // Over a header or footer: the nearest row above, or the first row of the section below.
  for (int s = m_sections.size() - 1; s >= 0; --s) {
    const Section& section = m_sections[s];
    if (y < section.top) continue;
    if (!section.rowTops.isEmpty() && y >= section.rowTops.first())
      return {s, int(section.rowTops.size()) - 1};
    // Reached over a header or in a section without rows, where row 0 is the place to drop.
    return {s, 0};
  }
  return m_moving;
}

// The drop is judged by the middle of the dragged cell rather than by the finger, which may hold
// it near an edge. The delegate can redirect the target, and the data source is told of the move
// just when the row really changes place.
void VZTableView::endMove(const QPointF& point) {
  const VZIndexPath from = m_moving;
  VZTableViewCell* cell = m_visible.value(from, nullptr);
  const double centre = cell ? cell->frame().center().y() : point.y();
  VZIndexPath to = proposedMoveTarget(QPointF(point.x(), centre));
  if (to.section >= 0 && to.section < m_sections.size()) {
    // Within its own section the row fills one of the existing places; in another section it may
    // also go after the last row. For three rows the limit is 2 in the first case and 3 in the
    // second.
    to.row = std::clamp(
        to.row, 0, std::max(0, numberOfRowsInSection(to.section) - (to.section == from.section ? 1 : 0)));
  }
  QPointer<VZTableView> alive(this);
  if (m_tableDelegate && to != from)
    to = m_tableDelegate->targetIndexPathForMoveFromRowAtIndexPath(this, from, to);
  if (!alive) return;
  // Ended before the table is tiled again, as tile skips the dragged row and would leave its cell
  // where the finger dropped it.
  m_moving = VZIndexPath();
  if (to.isValid() && to != from && m_dataSource) {
    m_dataSource->moveRowAtIndexPath(this, from, to);
    // The paths now name other rows, so everything is read again from the data source's reordered
    // model.
    if (alive) reloadData();
    return;
  }
  tile();
}
