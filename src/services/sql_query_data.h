// CSqlQueryData: the result of one stock-list query as a page shows it, an ordered list of column names
// and an ordered list of rows of UTF-16 cell texts. Pages also fill one themselves for other lists shown
// in the same table view. No lock: one thread fills it, then another may read it, never both at once.
// The cells live in one buffer with their offsets, so filling a result allocates per buffer growth, not
// per cell (the search fills one for every key typed).
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/vz_containers.h"
#include "kit/vz_string.h"

class CSqlQueryData {
 public:
  CSqlQueryData();
  CSqlQueryData(const CSqlQueryData& other);
  virtual ~CSqlQueryData();

  // Drops every name, every row and the cached cell first; the copy starts without a cached cell.
  CSqlQueryData& operator=(const CSqlQueryData& other);

  void RemoveAll();
  // Room for rows of cells holding units UTF-16 units in all, so that filling allocates once.
  void Reserve(int rows, int cells, int units);
  // The same for names names of nameUnits UTF-16 units in all.
  void ReserveNames(int names, int nameUnits);

  // Appends a copy of the name; a null or empty name is ignored.
  void AddFieldName(const CVZString16* name);
  void AddFieldName(const QString& name);
  // Appends one row holding copies of the cells in order; a null or empty cell becomes an empty cell.
  // A null array is ignored; the caller keeps its array.
  void AddQueryDataOne(const CVZArrayPtr<CVZString16>* cells);
  void AddQueryDataOne(const QStringList& cells);
  void AddQueryDataOne(const CVZString16* const* cells, int count);
  // The same of count texts of the given lengths (a text of length 0 or null is an empty cell).
  void AddQueryDataOne(const unsigned short* const* texts, const int* lengths, int count);

  int GetRow() const { return m_nRow; }
  int GetCol() const { return m_nCol; }

  // A copy of the cell that this result owns until the next GetCell, RemoveAll, assignment or
  // destruction; null outside the named columns and the rows, and for an empty cell.
  CVZString16* GetCell(int row, int col);

  // The names as kit strings, made when asked and owned by this result until it changes; null without
  // names.
  const CVZArrayPtr<CVZString16>* GetFieldName() const;

 private:
  // UTF-16 texts one after the other in one buffer: text i spans ends[i - 1] .. ends[i].
  struct Texts {
    std::vector<unsigned short> units;
    std::vector<uint32_t> ends;
    void Add(const unsigned short* text, int length);
    int Size() const { return static_cast<int>(ends.size()); }
    uint32_t Begin(int i) const { return i == 0 ? 0 : ends[static_cast<size_t>(i) - 1]; }
    int Length(int i) const { return static_cast<int>(ends[static_cast<size_t>(i)] - Begin(i)); }
    void Clear();
  };
  struct NamesDeleter {
    void operator()(CVZArrayPtr<CVZString16>* names) const;
  };

  void CopyFrom(const CSqlQueryData& other);
  void EndRow();

  int32_t m_nRow = 0;
  int32_t m_nCol = 0;
  Texts m_names;
  Texts m_cells;
  std::vector<uint32_t> m_rowEnds;  // one past each row's last cell
  mutable std::unique_ptr<CVZArrayPtr<CVZString16>, NamesDeleter> m_pFieldNames;
  std::unique_ptr<CVZString16> m_pCachedCell;
};
