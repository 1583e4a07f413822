#include "services/sql_query_data.h"

#include "kit/bridges.h"

namespace {

// A copy of the text as it is stored: an empty text for null or empty.
CVZString16* CopyText(const CVZString16* text) {
  auto* copy = new CVZString16;
  if (text && text->Ptr() && text->GetLength() > 0) copy->Copy(text->Ptr(), text->GetLength());
  return copy;
}

void DestroyRows(CVZArrayPtr<CVZArrayPtr<CVZString16> >* rows) {
  if (!rows) return;
  for (int i = 0; i < rows->GetSize(); ++i) {
    if (CVZArrayPtr<CVZString16>* row = rows->GetAt(i)) row->DestroyAll();
  }
  rows->DestroyAll();
}

}  // namespace

CSqlQueryData::CSqlQueryData() = default;

CSqlQueryData::CSqlQueryData(const CSqlQueryData& other) {
  CopyFrom(other);
}

CSqlQueryData::~CSqlQueryData() {
  RemoveAll();
  delete m_pFieldNames;
  delete m_pRows;
}

CSqlQueryData& CSqlQueryData::operator=(const CSqlQueryData& other) {
  if (this != &other) {
    RemoveAll();
    CopyFrom(other);
  }
  return *this;
}

void CSqlQueryData::CopyFrom(const CSqlQueryData& other) {
  for (int i = 0; other.m_pFieldNames && i < other.m_pFieldNames->GetSize(); ++i) {
    AddFieldName(other.m_pFieldNames->GetAt(i));
  }
  for (int i = 0; other.m_pRows && i < other.m_pRows->GetSize(); ++i) {
    AddQueryDataOne(other.m_pRows->GetAt(i));
  }
}

void CSqlQueryData::RemoveAll() {
  if (m_pFieldNames) m_pFieldNames->DestroyAll();
  DestroyRows(m_pRows);
  delete m_pCachedCell;
  m_pCachedCell = nullptr;
  m_nRow = 0;
  m_nCol = 0;
}

void CSqlQueryData::AddFieldName(const CVZString16* name) {
  if (!name || !name->Ptr() || name->GetLength() == 0) return;
  if (!m_pFieldNames) m_pFieldNames = new CVZArrayPtr<CVZString16>;
  m_pFieldNames->Add(CopyText(name));
  m_nCol = m_pFieldNames->GetSize();
}

void CSqlQueryData::AddFieldName(const QString& name) {
  CVZString16 text;
  if (CopyNSStringToVZString(name, text)) AddFieldName(&text);
}

void CSqlQueryData::AddQueryDataOne(const CVZArrayPtr<CVZString16>* cells) {
  if (!cells) return;
  auto* row = new CVZArrayPtr<CVZString16>;
  row->ResetSize(cells->GetSize());  // one allocation instead of growing slot by slot
  for (int i = 0; i < cells->GetSize(); ++i) row->Add(CopyText(cells->GetAt(i)));
  if (!m_pRows) m_pRows = new CVZArrayPtr<CVZArrayPtr<CVZString16> >;
  m_pRows->Add(row);
  m_nRow = m_pRows->GetSize();
}

void CSqlQueryData::AddQueryDataOne(const QStringList& cells) {
  CVZArrayPtr<CVZString16> row;
  for (const QString& cell : cells) {
    auto* text = new CVZString16;
    CopyNSStringToVZString(cell, *text);
    row.Add(text);
  }
  AddQueryDataOne(&row);
  row.DestroyAll();
}

CVZString16* CSqlQueryData::GetCell(int row, int col) {
  if (row < 0 || row >= m_nRow || col < 0 || col >= m_nCol || !m_pRows) return nullptr;
  CVZArrayPtr<CVZString16>* cells = m_pRows->GetAt(row);
  const CVZString16* cell = cells ? cells->GetAt(col) : nullptr;
  if (!cell || !cell->Ptr() || cell->GetLength() == 0) return nullptr;
  delete m_pCachedCell;
  m_pCachedCell = CopyText(cell);
  return m_pCachedCell;
}
