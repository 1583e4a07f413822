// CSqlQueryData: the result of one stock-list query as a page shows it, an ordered list of column names
// and an ordered list of rows of UTF-16 cell texts. Pages also fill one themselves for other lists shown
// in the same table view. No lock: one thread fills it, then another may read it, never both at once.
#pragma once

#include <QString>
#include <QStringList>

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

  // Appends a copy of the name; a null or empty name is ignored.
  void AddFieldName(const CVZString16* name);
  void AddFieldName(const QString& name);
  // Appends one row holding copies of the cells in order; a null or empty cell becomes an empty cell.
  // A null array is ignored; the caller keeps its array.
  void AddQueryDataOne(const CVZArrayPtr<CVZString16>* cells);
  void AddQueryDataOne(const QStringList& cells);

  int GetRow() const { return m_nRow; }
  int GetCol() const { return m_nCol; }

  // A copy of the cell that this result owns until the next GetCell, RemoveAll, assignment or
  // destruction; null outside the named columns and the rows, and for an empty cell.
  CVZString16* GetCell(int row, int col);

  const CVZArrayPtr<CVZString16>* GetFieldName() const { return m_pFieldNames; }
  const CVZArrayPtr<CVZArrayPtr<CVZString16> >* GetQueryData() const { return m_pRows; }

 private:
  void CopyFrom(const CSqlQueryData& other);

  int32_t m_nRow = 0;
  int32_t m_nCol = 0;
  // Created on the first name and the first row.
  CVZArrayPtr<CVZString16>* m_pFieldNames = nullptr;
  CVZArrayPtr<CVZArrayPtr<CVZString16> >* m_pRows = nullptr;
  CVZString16* m_pCachedCell = nullptr;
};
