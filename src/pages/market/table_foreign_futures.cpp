/*
 * Splits one flat quote answer into exchange sections while the base goes on working with a single
 * flat list. Each accepted answer goes through GroupNames and VZGroupRows into m_sections before
 * the base receives it. The section callbacks read that state, and the cell callback turns a
 * section and row back into an answer row for the base to draw.
 */
#include "pages/market/table_foreign_futures.h"

#include <limits>

#include "comm/answer_structs.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"

namespace {

constexpr int kForeignFuturesRows = 15;

// The group names of the rows, aligned: a row without a name is in the group "" rather than shifting
// the rows after it into other groups.
QStringList GroupNames(CVZStuffTableStruct* table) {
  // An answer without the column gives an empty list, hence no sections and no visible rows.
  QStringList names;
  auto* texts = table->GetBodyText();
  const CVZArrayPtr<CVZString16>* column = texts ? texts->FindObj(kDataIdExchangeGroup) : nullptr;
  if (!column) return names;
  for (int i = 0; i < column->GetSize(); ++i) {
    const CVZString16* cell = column->GetAt(i);
    if (!cell || !cell->Ptr() || cell->GetLength() <= 0) {
      names << QString("");
      continue;
    }
    names << QString::fromUtf16(reinterpret_cast<const char16_t*>(cell->Ptr()), cell->GetLength());
  }
  return names;
}

}  // namespace

// Groups need not be contiguous: A, B, A gives names A, B, counts 2, 1 and indexList 0, 2, 1.
VZRowSections VZGroupRows(const QStringList& groupNames) {
  VZRowSections sections;
  for (const QString& name : groupNames) {
    const int known = static_cast<int>(sections.names.indexOf(name));
    if (known >= 0) {
      ++sections.counts[known];
    } else {
      sections.names << name;
      sections.counts << 1;
    }
  }
  for (const QString& section : sections.names)
    for (int row = 0; row < groupNames.size(); ++row)
      if (groupNames.at(row) == section) sections.indexList << row;
  return sections;
}

void TableForeignFutures::requestData(bool queued) {
  // Set again before every base request, so the base starts from 15 rows.
  _rows = kForeignFuturesRows;
  TableMarketList::requestData(queued);
}

void TableForeignFutures::setData(CVZStuffBaseStruct* answer) {
  CVZStuffTableStruct* table = takeAnswer(answer);
  if (!table) return;
  const QStringList names = GroupNames(table);
  // Replaced before the base call, so a reload made during it already reads the new sections.
  m_sections = VZGroupRows(names);
  if (m_sections.indexList.size() != names.size()) return;
  TableMarketList::setData(table);
}

int TableForeignFutures::numberOfSectionsInTableView(VZTableView*) {
  return static_cast<int>(m_sections.names.size());
}

QString TableForeignFutures::titleForHeaderInSection(VZTableView*, int section) {
  return section >= 0 && section < m_sections.names.size() ? m_sections.names.at(section) : QString();
}

int TableForeignFutures::numberOfRowsInSection(VZTableView*, int section) {
  return section >= 0 && section < m_sections.counts.size() ? m_sections.counts.at(section) : 0;
}

VZTableViewCell* TableForeignFutures::cellForRowAtIndexPath(VZTableView* table,
                                                            const VZIndexPath& indexPath) {
  // A place outside the sections gets an empty cell: a row no list holds.
  int answerRow = std::numeric_limits<int>::max();
  if (indexPath.section >= 0 && indexPath.section < m_sections.names.size() && indexPath.row >= 0 &&
      indexPath.row < m_sections.counts.at(indexPath.section)) {
    // Skips the rows of the earlier sections: with counts 2, 1 and indexList 0, 2, 1, section 1
    // row 0 gives flat 2, which is answer row 1.
    int flat = indexPath.row;
    for (int s = 0; s < indexPath.section; ++s) flat += m_sections.counts.at(s);
    if (flat < m_sections.indexList.size()) answerRow = m_sections.indexList.at(flat);
  }
  return TableMarketList::cellForRowAtIndexPath(table, {0, answerRow});
}
