/*
 * Gathers the cells of a table in one shared buffer and looks them up again by column and row. A
 * cell is written by calling BeginCell, appending to Buffer() and calling EndCell, which records
 * only where the new units start and how many there are. Readers go from data id to column number
 * to cell.
 */
#include "comm/table_texts.h"

#include <cstdint>

int CVZTableTexts::AddColumn(long dataId, int reserveCells) {
  // The new column may repeat the kept column's id and would then be the last of it.
  m_nLastFound = -1;
  m_aColumns.push_back(Column{dataId, {}});
  if (reserveCells > 0) m_aColumns.back().aCells.reserve(static_cast<size_t>(reserveCells));
  return static_cast<int>(m_aColumns.size()) - 1;
}

void CVZTableTexts::EndCell(int column) {
  if (column < 0 || column >= GetColumnCount()) return;
  // Offsets are 32-bit; a table past that keeps its later cells empty rather than wrapped.
  if (m_aUnits.size() > UINT32_MAX) {
    // The empty cell still takes its row, so the cells after it keep their row numbers.
    m_aUnits.resize(m_nCellStart);
    m_aColumns[column].aCells.push_back(Cell{0, 0});
    return;
  }
  m_aColumns[column].aCells.push_back(
      Cell{static_cast<uint32_t>(m_nCellStart), static_cast<uint32_t>(m_aUnits.size() - m_nCellStart)});
}

long CVZTableTexts::GetColumnId(int column) const {
  return column >= 0 && column < GetColumnCount() ? m_aColumns[column].nId : 0;
}

int CVZTableTexts::FindColumn(long dataId) const {
  // The kept column was found from the end, so it is the last of its id.
  if (m_nLastFound >= 0 && m_aColumns[m_nLastFound].nId == dataId) return m_nLastFound;
  for (int c = GetColumnCount() - 1; c >= 0; --c) {
    if (m_aColumns[c].nId == dataId) return m_nLastFound = c;
  }
  return -1;
}

int CVZTableTexts::GetCellCount(int column) const {
  return column >= 0 && column < GetColumnCount() ? static_cast<int>(m_aColumns[column].aCells.size()) : 0;
}

const unsigned short* CVZTableTexts::GetCell(int column, int row, int& length) const {
  length = 0;
  if (row < 0 || row >= GetCellCount(column)) return nullptr;
  const Cell& cell = m_aColumns[column].aCells[row];
  if (cell.nLength == 0) return nullptr;
  length = static_cast<int>(cell.nLength);
  // The pointer holds only until the buffer grows again.
  return m_aUnits.data() + cell.nStart;
}
