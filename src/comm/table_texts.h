// The cell texts of one decoded table, every text in one buffer: per column its data id and, by row, where
// each cell's units lie. The decoder formats into it without an allocation per cell; the table struct
// builds its per-cell strings from it only when a reader asks for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CVZTableTexts {
 public:
  using Units = std::vector<unsigned short>;

  // Room for n units in all, so the buffer is not moved while the cells are formatted.
  void Reserve(size_t units) { m_aUnits.reserve(units); }
  // A new column; its number.
  int AddColumn(long dataId, int reserveCells);
  // A cell of column is formatted by appending to Buffer() between BeginCell and EndCell.
  Units& Buffer() { return m_aUnits; }
  void BeginCell() { m_nCellStart = m_aUnits.size(); }
  void EndCell(int column);

  int GetColumnCount() const { return static_cast<int>(m_aColumns.size()); }
  long GetColumnId(int column) const;
  // The last column of that data id (the one the body table keeps), or -1.
  int FindColumn(long dataId) const;
  int GetCellCount(int column) const;
  // The units of a cell (not terminated) and their number; null and 0 outside the column or for an
  // empty cell.
  const unsigned short* GetCell(int column, int row, int& length) const;

 private:
  struct Cell {
    uint32_t nStart;
    uint32_t nLength;
  };
  struct Column {
    long nId;
    std::vector<Cell> aCells;
  };
  Units m_aUnits;
  size_t m_nCellStart = 0;
  std::vector<Column> m_aColumns;
  // The column found last: readers go through a column cell by cell.
  mutable int m_nLastFound = -1;
};
