/*
 * Fills four-column list cells, and builds the title header above them, from layout tables that
 * say how many values each column takes. Both walk the columns with a running index into a flat
 * list, moving on by 2 or 1, so values and titles must come in the same column order. A cell comes
 * from the table's reuse queue or from its nib; setText then gathers the labels once, places them
 * and writes the row. The two cell classes differ only in their layout table and in whether type 0
 * is placed.
 */
#include "trade/kit/trade_list_cell.h"

#include <QPalette>

#include <algorithm>

#include "kit/vz_trace.h"
#include "pages/market/table_base_view.h"
#include "ui/elided_label.h"
#include "ui/frame_work.h"
#include "ui/look.h"

namespace {

const QColor kColumnTitleText(0x55, 0x55, 0x55);

// Tries the reuse queue first, then the nib. A reused cell of another class is deleted, since it
// has left the queue and would have no owner; deleting null when the queue was empty does nothing.
// The same holds for a nib object of the wrong class.
template <typename T>
T* CellOf(VZTableView* table, const char* name) {
  const QString id = QString::fromLatin1(name);
  VZTableViewCell* reused = table ? table->dequeueReusableCellWithIdentifier(id) : nullptr;
  if (auto* cell = qobject_cast<T*>(reused)) return cell;
  delete reused;
  VZTableViewCell* made = QXUIFrameWork::takeFirstOfNib<VZTableViewCell>(id);
  auto* cell = qobject_cast<T*>(made);
  if (!cell) {
    delete made;
    VZ_ASSERT_FAIL();
    return nullptr;
  }
  // The id must match the one asked for above, or the cell could not be found again for reuse.
  cell->setReuseIdentifier(id);
  cell->setShowsSelectionColour(false);
  return cell;
}

void SetHeight(QLabel* label, double height) {
  QRect r = label->geometry();
  r.setHeight(int(height));
  label->setGeometry(r);
}

}  // namespace

// The sum of a row is the number of values it shows: {2, 1, 2, 2} takes 7, {1, 1, 1, 1} takes 4.
// The table is static because cells keep a reference to it rather than a copy.
const TradeListLayout& VZKFSJJTableConfig() {
  static const TradeListLayout kLayout = {
      {2, 2, 2, 2}, {2, 2, 2, 2}, {2, 2, 2, 2}, {2, 1, 2, 2}, {2, 2, 2, 2}, {1, 1, 1, 1}, {2, 2, 2, 2},
  };
  return kLayout;
}

const TradeListLayout& VZRZRQTableConfig() {
  static const TradeListLayout kLayout = {
      {2, 2, 2, 2}, {2, 2, 2, 2}, {2, 1, 2, 2}, {2, 2, 2, 2}, {2, 2, 1, 2}, {2, 2, 2, 2}, {2, 2, 2, 2},
      {2, 2, 2, 2}, {2, 2, 2, 2}, {2, 2, 2, 2}, {2, 2, 2, 2}, {2, 1, 1, 2}, {2, 2, 2, 2}, {2, 2, 2, 2},
  };
  return kLayout;
}

// The header is returned without a parent, so the caller must give it one or delete it. An empty
// title list counts as all blank and gives null too.
QWidget* VZTradeListHeader(const TradeListLayout& layout, int tableType, const QStringList& titles) {
  if (tableType < 0 || tableType >= int(layout.size())) return nullptr;
  if (std::all_of(titles.begin(), titles.end(), [](const QString& t) { return t.trimmed().isEmpty(); }))
    return nullptr;
  auto* header = new QWidget;
  header->setAutoFillBackground(true);
  QPalette palette = header->palette();
  palette.setColor(QPalette::Window, kVZTradeCellGround);
  header->setPalette(palette);
  header->resize(int(4 * kTradeListCellColumnWidth), int(kTradeListHeaderHeight));
  const double line = kTradeListHeaderHeight / 2;
  auto place = [&](const QString& text, double x, double y, double height) {
    auto* label = new QLabel(header);
    label->setGeometry(int(x), int(y), int(kTradeListCellColumnWidth), int(height));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; font-size: 11px;").arg(kColumnTitleText.name()));
    VZSetFittedText(label, text);
  };
  // t is the next unused title. For {2, 1, 2, 2} the columns take titles 0 and 1, then 2, then 3
  // and 4, then 5 and 6. value() yields an empty text past the end, so an odd title left over gets
  // a blank line below it.
  int t = 0;
  for (int k = 0; k < 4 && t < titles.size(); ++k) {
    const double x = k * kTradeListCellColumnWidth;
    if (layout[size_t(tableType)][size_t(k)] == 2) {
      place(titles.value(t), x, 0, line);
      place(titles.value(t + 1), x, line, line);
      t += 2;
    } else {
      place(titles.value(t), x, 0, kTradeListHeaderHeight);
      t += 1;
    }
  }
  return header;
}

// The layout is held by reference and must outlive the cell.
TradeListCell::TradeListCell(const TradeListLayout& layout, bool placesTypeZero, QWidget* parent)
    : VZTableViewCell(parent), m_layout(layout), m_bPlacesTypeZero(placesTypeZero) {}

void TradeListCell::awakeFromNib(const VZNib& nib) {
  for (int i = 0; i < kTradeListCellLabels; ++i) {
    const QString name = QStringLiteral("label%1").arg(i);
    QLabel* label = nib.Find<QLabel>(name);
    // A label not found as a nib outlet is looked up by object name among the children; if that
    // fails too, the outlet stays null and ends the label list there.
    if (!label) label = findChild<QLabel*>(name);
    m_outlets[size_t(i)] = label;
  }
}

// Has to come before the first setText or initLabelArray call: the label list is built once from
// the outlets and does not pick up later changes.
void TradeListCell::setLabel(int i, QLabel* label) {
  if (i >= 0 && i < kTradeListCellLabels) m_outlets[size_t(i)] = label;
}

void TradeListCell::initLabelArray() {
  if (m_bLabelsBuilt) return;
  m_bLabelsBuilt = true;
  for (const QPointer<QLabel>& label : m_outlets) {
    // Stopping at the first gap, instead of skipping it, keeps list position and label number
    // equal, which the column arithmetic of 2k and 2k + 1 relies on.
    if (!label) break;
    _labels.append(label);
  }
}

void TradeListCell::initTBCellLayout(int tableType) {
  if (tableType == 0 && !m_bPlacesTypeZero) return;
  for (int i = 0; i < _labels.size(); ++i) {
    QLabel* label = _labels.at(i);
    if (!label) continue;
    QRect r = label->geometry();
    // The integer division pairs the labels: 4 and 5 both get column 2, at x = 160.
    label->setGeometry(int((i / 2) * kTradeListCellColumnWidth), r.y(), int(kTradeListCellColumnWidth),
                       r.height());
  }
}

// v is the next unused value and moves as the layout says. With {2, 1, 2, 2} the second column
// takes value 2 alone and the third starts at value 3. Filling ends at the first column without
// values or without both labels.
void TradeListCell::setText(int tableType, const QStringList& values, const QColor& colour) {
  if (tableType < 0 || tableType >= int(m_layout.size())) return;
  initLabelArray();
  initTBCellLayout(tableType);
  int v = 0;
  for (int k = 0; k < 4 && 2 * k < _labels.size(); ++k) {
    // A column needs its two labels.
    if (2 * k == _labels.size() - 1) break;
    if (v >= values.size()) break;
    QLabel* upper = _labels.at(2 * k);
    QLabel* lower = _labels.at(2 * k + 1);
    if (!upper || !lower) break;
    if (m_layout[size_t(tableType)][size_t(k)] == 2) {
      // Height and visibility are set again on each fill, because a cell last used for another
      // type may have a full-height upper label and a hidden lower one.
      SetHeight(upper, kTradeListCellLineHeight);
      VZSetFittedText(upper, values.at(v));
      VZSetLabelColour(upper, colour);
      if (v + 1 < values.size()) {
        VZSetFittedText(lower, values.at(v + 1));
        VZSetLabelColour(lower, colour);
        lower->show();
      }
      v += 2;
    } else {
      SetHeight(upper, kTradeListCellFullHeight);
      VZSetFittedText(upper, values.at(v));
      VZSetLabelColour(upper, colour);
      lower->hide();
      v += 1;
    }
  }
}

KFSJJTableCell::KFSJJTableCell(QWidget* parent) : TradeListCell(VZKFSJJTableConfig(), false, parent) {}

RZRQTableCell::RZRQTableCell(QWidget* parent) : TradeListCell(VZRZRQTableConfig(), true, parent) {}

KFSJJTableCell* VZKFSJJTableCell(VZTableView* table) {
  return CellOf<KFSJJTableCell>(table, kKFSJJTableCellNib);
}

RZRQTableCell* VZRZRQTableCell(VZTableView* table) {
  return CellOf<RZRQTableCell>(table, kRZRQTableCellNib);
}

// Each name is checked first, so calling this again keeps the maker already registered.
void VZRegisterTradeListCellNibClasses() {
  if (!VZNibClassRegistry::IsRegistered(QLatin1String(kKFSJJTableCellNib)))
    VZNibClassRegistry::Register(QLatin1String(kKFSJJTableCellNib), VZNibMakerOf<KFSJJTableCell>());
  if (!VZNibClassRegistry::IsRegistered(QLatin1String(kRZRQTableCellNib)))
    VZNibClassRegistry::Register(QLatin1String(kRZRQTableCellNib), VZNibMakerOf<RZRQTableCell>());
}
