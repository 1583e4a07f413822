/*
 * Fills and frees the answer structs. The setters and adders create a list or text on first use,
 * so a field never written stays null. Table cells exist in one of two forms: the decoder's
 * compact cell texts, or string lists by data id. BuildBodyTexts converts the first into the
 * second when lists are asked for, added to, or new cell texts arrive, while GetCellText and
 * GetCellCount read whichever form is present. Curve data leaves its struct by a move into the
 * chart's own object.
 */
#include "comm/answer_structs.h"

#include "kit/vz_trace.h"

namespace {

// Replaces text with n units of p (empty, never null, for a null p or n <= 0).
void SetText(CVZString16*& text, const unsigned short* p, int n) {
  // The field is passed by reference, so the new object lands in the struct. A later call reuses
  // it, and its old content goes before p is read, so p must not point into this same text.
  if (!text) text = new CVZString16;
  text->Empty();
  if (p && n > 0) text->Append(p, n);
}

// Creates the list in the caller's field on the first value.
template <class T>
void AddValue(CVZArray<T>*& list, T value) {
  if (!list) list = new CVZArray<T>;
  list->Add(value);
}

// Takes over text in every case: a string the list does not accept is deleted here instead of
// leaking.
void AddString(CVZArrayPtr<CVZString16>*& list, CVZString16* text) {
  if (!list) list = new CVZArrayPtr<CVZString16>;
  if (!list->Add(text)) delete text;
}

// Deleting the pointer array does not free its strings, so they are destroyed first. The field is
// nulled so that no dangling list remains.
void DestroyStrings(CVZArrayPtr<CVZString16>*& list) {
  if (!list) return;
  list->DestroyAll();
  delete list;
  list = nullptr;
}

}  // namespace

void CVZMobileDbFileInfo::Clone(CVZMobileDbFileInfo& other) {
  // Copying onto itself would assign each string to itself, so it ends early.
  if (&other == this) return;
  m_nDate = other.m_nDate;
  m_nTime = other.m_nTime;
  m_nPeriod = other.m_nPeriod;
  m_nExtNumber = other.m_nExtNumber;
  m_nRecord = other.m_nRecord;
  m_nIsFromStart = other.m_nIsFromStart;
  m_strCode = other.m_strCode;
  m_strExtText = other.m_strExtText;
}

// ---- CVZStuffBaseStruct

CVZStuffBaseStruct::~CVZStuffBaseStruct() {
  delete m_pFileInfo;
}

void CVZStuffBaseStruct::CopyMobileDbFileInfo(CVZMobileDbFileInfo& info) {
  // The copy is complete before the old record goes, so info may even be the record this struct
  // already keeps.
  auto* copy = new CVZMobileDbFileInfo;
  copy->Clone(info);
  delete m_pFileInfo;
  m_pFileInfo = copy;
}

// ---- CVZStuffTextStruct

CVZStuffTextStruct::~CVZStuffTextStruct() {
  delete m_pTitle;
  delete m_pText;
}

void CVZStuffTextStruct::SetStrTitle(const unsigned short* p, int n) {
  SetText(m_pTitle, p, n);
}

void CVZStuffTextStruct::SetStrText(const unsigned short* p, int n) {
  SetText(m_pText, p, n);
}

// ---- CVZStuffCtrlStruct

CVZStuffCtrlStruct::~CVZStuffCtrlStruct() {
  delete m_pCtrlIds;
  delete m_pTypes;
  delete m_pColours;
  DestroyStrings(m_pTexts);
}

void CVZStuffCtrlStruct::AddCtrlId(unsigned short id) {
  AddValue(m_pCtrlIds, id);
}

void CVZStuffCtrlStruct::AddType(unsigned long type) {
  AddValue(m_pTypes, type);
}

void CVZStuffCtrlStruct::AddClrValue(unsigned long colour) {
  AddValue(m_pColours, colour);
}

void CVZStuffCtrlStruct::AddStrText(const unsigned short* p, int n) {
  // An empty text is added as an empty string rather than skipped; otherwise later texts would
  // shift against the ids, types and colours.
  auto* text = new CVZString16;
  if (p && n > 0) text->Append(p, n);
  AddString(m_pTexts, text);
}

// ---- CVZStuffTableStruct

CVZStuffTableStruct::~CVZStuffTableStruct() {
  delete m_pTitle;
  DestroyStrings(m_pColTitles);
  delete m_pColTitleColours;
  delete m_pExInts;
  delete m_pExStrings;
  delete m_pColIndex;
  // The table frees its lists but not the strings inside them, so each list is emptied before the
  // table is deleted. Cells never converted are released by their unique_ptr.
  if (m_pBodyTexts) {
    for (auto* item = m_pBodyTexts->GetFirstHashItem(); item; item = m_pBodyTexts->GetNextHashItem(item)) {
      if (item->m_pValue) item->m_pValue->DestroyAll();
    }
    delete m_pBodyTexts;
  }
  delete m_pBodyColours;
}

void CVZStuffTableStruct::SetTableTitle(const CVZString16* title) {
  // Leaves the field untouched, so the getter still returns null if no title was ever set.
  if (!title) return;
  if (!m_pTitle) m_pTitle = new CVZString16;
  m_pTitle->Append(title->Ptr(), title->GetLength());
}

void CVZStuffTableStruct::AddColTitle(const CVZString16* title, unsigned long colour) {
  // A null title becomes an empty string, keeping titles and colours aligned by column.
  AddString(m_pColTitles, title ? new CVZString16(*title) : new CVZString16);
  AddValue(m_pColTitleColours, colour);
}

void CVZStuffTableStruct::AddExIntText(int dataId, long value) {
  if (!m_pExInts) m_pExInts = new CVZHashTable<long>(kStuffTableBuckets);
  m_pExInts->Add(dataId, new long(value));
}

void CVZStuffTableStruct::AddExStringText(int dataId, const CVZString16* text) {
  if (!m_pExStrings) m_pExStrings = new CVZHashTable<CVZString16>(kStuffTableBuckets);
  // A null text is stored as an empty string, so the id is still found in the table.
  m_pExStrings->Add(dataId, text ? new CVZString16(*text) : new CVZString16);
}

void CVZStuffTableStruct::PutBodyText(CVZHashTable<CVZArrayPtr<CVZString16> >*& table, int dataId,
                                      CVZArrayPtr<CVZString16>* texts) {
  if (!texts) return;
  if (!table) table = new CVZHashTable<CVZArrayPtr<CVZString16> >(kStuffTableBuckets);
  // The table deletes a replaced list but not the strings in it.
  CVZArrayPtr<CVZString16>* old = table->FindObj(dataId);
  if (old && old != texts) old->DestroyAll();
  // On failure the list is still this function's to free, strings first, then the list itself.
  if (!table->Add(dataId, texts)) {
    texts->DestroyAll();
    delete texts;
  }
}

void CVZStuffTableStruct::AddBodyText(int dataId, CVZArrayPtr<CVZString16>* texts) {
  // Lists added later replace the decoder's, so those go in first.
  BuildBodyTexts();
  PutBodyText(m_pBodyTexts, dataId, texts);
}

void CVZStuffTableStruct::SetCellTexts(std::unique_ptr<CVZTableTexts> texts) {
  // Cells from an earlier call become lists first; assigning straight away would drop them.
  BuildBodyTexts();
  m_pCellTexts = std::move(texts);
}

CVZHashTable<CVZArrayPtr<CVZString16> >* CVZStuffTableStruct::GetBodyText() const {
  // Does nothing once the cells are converted, so repeated calls return the same table.
  BuildBodyTexts();
  return m_pBodyTexts;
}

void CVZStuffTableStruct::BuildBodyTexts() const {
  if (!m_pCellTexts) return;
  // Moving the cells out first empties the member, which marks the conversion as done; the compact
  // form is freed when this function ends. Both members are mutable, so a const getter can trigger
  // this.
  std::unique_ptr<CVZTableTexts> cells = std::move(m_pCellTexts);
  for (int c = 0; c < cells->GetColumnCount(); ++c) {
    const int count = cells->GetCellCount(c);
    auto* texts = new CVZArrayPtr<CVZString16>;
    texts->ResetSize(count);
    for (int r = 0; r < count; ++r) {
      auto* text = new CVZString16;
      int length = 0;
      // An empty cell still gets an empty string, so index r in the list remains row r.
      if (const unsigned short* units = cells->GetCell(c, r, length)) text->Copy(units, length);
      if (!texts->Add(text)) delete text;
    }
    // If two columns share a data id, the later one replaces the earlier.
    PutBodyText(m_pBodyTexts, static_cast<int>(cells->GetColumnId(c)), texts);
  }
}

const unsigned short* CVZStuffTableStruct::GetCellText(long dataId, int row, int& length) const {
  // Set first, so the returns without a text also report 0.
  length = 0;
  if (m_pCellTexts) return m_pCellTexts->GetCell(m_pCellTexts->FindColumn(dataId), row, length);
  CVZArrayPtr<CVZString16>* texts = m_pBodyTexts ? m_pBodyTexts->FindObj(static_cast<int>(dataId)) : nullptr;
  CVZString16* text = texts ? texts->GetAt(row) : nullptr;
  if (!text || !text->Ptr()) return nullptr;
  length = text->GetLength();
  // An empty string gives null, so an empty cell looks the same here before and after conversion.
  return length > 0 ? text->Ptr() : nullptr;
}

int CVZStuffTableStruct::GetCellCount(long dataId) const {
  if (m_pCellTexts) {
    const int column = m_pCellTexts->FindColumn(dataId);
    // Keeps a missing column (-1) apart from one that has no cells (0).
    return column < 0 ? -1 : m_pCellTexts->GetCellCount(column);
  }
  CVZArrayPtr<CVZString16>* texts = m_pBodyTexts ? m_pBodyTexts->FindObj(static_cast<int>(dataId)) : nullptr;
  return texts ? texts->GetSize() : -1;
}

// Owns colours from here on: a list the table refuses is deleted, and null is ignored.
void CVZStuffTableStruct::AddBodyTextClr(int dataId, CVZArray<unsigned long>* colours) {
  if (!colours) return;
  if (!m_pBodyColours) m_pBodyColours = new CVZHashTable<CVZArray<unsigned long> >(kStuffTableBuckets);
  if (!m_pBodyColours->Add(dataId, colours)) delete colours;
}

void CVZStuffTableStruct::AddColIndex(long dataId) {
  AddValue(m_pColIndex, dataId);
}

// ---- CVZStuffCurveStruct

CVZStuffCurveStruct::CVZStuffCurveStruct() : m_pCurveData(new CVZCurveData) {
  m_nKind = kStuffKindCurve;
}

CVZStuffCurveStruct::~CVZStuffCurveStruct() {
  delete m_pCurveData;
}

// Target's old contents are freed before it takes over the columns. Init then makes the source
// forget them, so deleting it does not free what target now holds; that order must stay. Passing
// this struct's own data returns 0, as it would otherwise be destroyed. After a success
// GetCurveData returns null and a second call returns 0.
int CVZStuffCurveStruct::CloneToNewCurveData(CVZCurveData* target) {
  VZ_ASSERT(m_pCurveData && target);
  if (!m_pCurveData || !target || target == m_pCurveData) return 0;
  target->DestoryAllItem();
  target->VClone(m_pCurveData);
  m_pCurveData->Init();
  delete m_pCurveData;
  m_pCurveData = nullptr;
  return 1;
}

// Undoes the packing of ResolveDocument: the body 48 69 21 arrives as units 0x6948 and 0x0021 and
// comes back as "Hi!", where the zero high byte of the second unit ends it. Ordinary UTF-16 text
// does not suit this function: 0x0041 0x0042 would yield only "A".
std::string VZTextAnswerBytes(const CVZStuffTextStruct& text) {
  std::string bytes;
  const CVZString16* units = text.GetStrText();
  if (!units || !units->Ptr()) return bytes;
  for (int i = 0; i < units->GetLength(); ++i) {
    const unsigned short unit = units->Ptr()[i];
    const char low = char(unit & 0xff), high = char(unit >> 8);
    if (low == 0) break;
    bytes += low;
    if (high == 0) break;
    bytes += high;
  }
  return bytes;
}
