// What the table and curve decoders share: the field descriptors of a file, the file-info stamp, and the
// plans that say how many records of a body are really there before any of it is read.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/answer_files.h"
#include "comm/answer_format.h"

struct VZAnswerField {
  uint16_t nKey = 0;
  uint16_t nId = 0;
  uint16_t nType = 0;
  int nWidth = 0;

  // Types 0 to 3 have readers; the others read nothing and take no room.
  bool IsReadable() const { return nType <= kFieldTypeInt16; }
  // Bytes the value itself reads at the start of the field (a text spans its width instead).
  int ValueSize() const;
};

// Offset of the first byte behind n field descriptors.
int64_t VZAnswerFieldsEnd(size_t n);
// The descriptors of the file; false (logged) when they run past its end.
bool VZReadAnswerFields(const MobileDbFileFlag& file, std::vector<VZAnswerField>& fields);
// A new file info stamped with the current date and time.
CVZMobileDbFileInfo* VZNewStampedFileInfo();

// A table body: nRows x nColumns cells, of which nCellRows rows per column carry cells (transposed layout).
struct VZTableLayout {
  bool bTransposed = false;
  bool bTruncated = false;  // the file claims more than it holds
  int nRows = 0;
  int nColumns = 0;
  int nCellRows = 0;
};
void VZPlanTableBody(const MobileDbFileFlag& file, const std::vector<VZAnswerField>& fields, bool transposed,
                     VZTableLayout& layout);

// A curve body: nRecords whole records of nStride bytes from the head size; nOffsets[d] places field d.
struct VZCurveLayout {
  bool bTruncated = false;
  int nRecords = 0;
  int64_t nStride = 0;
  std::vector<int64_t> nOffsets;
};
void VZPlanCurveBody(const MobileDbFileFlag& file, const std::vector<VZAnswerField>& fields,
                     VZCurveLayout& layout);
