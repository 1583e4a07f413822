/*
 * Measures how much of an answer file's claimed content its bytes can back, so that decoders loop
 * over counts already cut to size. The field descriptors behind the fixed head are read first,
 * because both planners add up their widths. A plan then clips the record count from the head to
 * the body and flags any cut. Sums run in 64 bits, since a 32-bit record count times a width can
 * overflow an int.
 */
#include "comm/answer_file_layout.h"

#include <algorithm>
#include <climits>

#include "comm/answer_reader.h"
#include "kit/vz_time.h"
#include "kit/vz_trace.h"

namespace {

// Bytes available for the body: from the head size to the end of the file.
int64_t BodyBytes(const MobileDbFileFlag& file) {
  // A head size beyond the end of the file would give a negative size, and with it a negative
  // column count in a transposed plan.
  return std::max<int64_t>(0, file.GetFileLength() - file.m_nHeadSize);
}

}  // namespace

int VZAnswerField::ValueSize() const {
  switch (nType) {
    case kFieldTypeJWLONG:
      return kJWLONGSize;
    case kFieldTypeInt32:
      return kInt32Size;
    case kFieldTypeInt16:
      return kInt16Size;
    default:
      return 0;
  }
}

int64_t VZAnswerFieldsEnd(size_t n) {
  return kAnswerFileHeadSize + static_cast<int64_t>(n) * kAnswerFieldDescriptorSize;
}

bool VZReadAnswerFields(const MobileDbFileFlag& file, std::vector<VZAnswerField>& fields) {
  fields.clear();
  const int n = file.m_nFieldCount;
  // Checked before the loop reads from the copy: 3 descriptors end at 24 + 3 * 4 = 36, so a
  // 35-byte file is refused with fields left empty.
  if (VZAnswerFieldsEnd(n) > file.GetFileLength()) {
    VZ_ASSERT_FAIL();
    return false;
  }
  fields.resize(n);
  const unsigned char* p = file.GetFileData() + kAnswerFileHeadSize;
  for (int i = 0; i < n; ++i, p += kAnswerFieldDescriptorSize) {
    VZAnswerField& field = fields[i];
    field.nKey = CVZAnswerCursor::Word16(p);
    field.nId = VZFieldDataId(field.nKey);
    field.nType = VZFieldType(field.nKey);
    field.nWidth = p[2];
  }
  return true;
}

// The caller owns the returned object.
CVZMobileDbFileInfo* VZNewStampedFileInfo() {
  auto* info = new CVZMobileDbFileInfo;
  CVZTime clock;
  CVZTimeVal now = clock.GetCurrentLocalTime();
  info->m_nDate = now.m_nYear * 10000 + now.m_nMonth * 100 + now.m_nDay;
  // Decimal packing: 14:05:09 becomes 140509.
  info->m_nTime = now.m_nHour * 10000 + now.m_nMinute * 100 + now.m_nSecond;
  return info;
}

void VZPlanTableBody(const MobileDbFileFlag& file, const std::vector<VZAnswerField>& fields, bool transposed,
                     VZTableLayout& layout) {
  layout = VZTableLayout();
  layout.bTransposed = transposed;
  const int64_t avail = BodyBytes(file);
  const int64_t records = file.m_nRecordCount;

  if (!transposed) {
    // Every row holds one field of each descriptor; a row counts when all its bytes are there.
    int64_t stride = 0;
    int64_t extent = 0;
    for (const VZAnswerField& f : fields) {
      if (!f.IsReadable()) continue;
      // A value may read past its own field: an int32 of width 1 steps 2 bytes but reads 4. The
      // extent is the farthest byte a row touches, the stride the distance between rows.
      extent =
          std::max<int64_t>(extent, stride + std::max(f.nWidth + kTableCellAttributeSize, f.ValueSize()));
      stride += f.nWidth + kTableCellAttributeSize;
    }
    int64_t fit = 0;
    // The last row needs its whole extent, the rows before it just their stride: 10 bytes, extent
    // 4 and stride 2 give (10 - 4) / 2 + 1 = 4 rows.
    if (stride > 0 && avail >= extent) fit = (avail - extent) / stride + 1;
    int64_t rows = stride > 0 ? std::min(records, fit) : 0;
    layout.bTruncated = rows < records && stride > 0;
    layout.nRows = static_cast<int>(rows);
    layout.nColumns = static_cast<int>(fields.size());
    layout.nCellRows = layout.nRows;
    return;
  }

  // Transposed: row r holds descriptor r's value of every record, so a column per record. No column can
  // take less than a byte, which bounds the column count by the bytes that are there.
  const int64_t columns = std::min(records, avail);
  layout.bTruncated = columns < records;
  layout.nColumns = static_cast<int>(columns);
  int64_t pos = 0;
  for (const VZAnswerField& f : fields) {
    // Such a row takes no bytes but is still counted, so that row r keeps matching descriptor r.
    if (!f.IsReadable() || records == 0) {
      ++layout.nRows;
      if (f.IsReadable()) ++layout.nCellRows;
      continue;
    }
    const int64_t cell = f.nWidth + kTableCellAttributeSize;
    // Counts records, not the clipped columns, so an accepted row with cells has one for every
    // record.
    const int64_t need = (records - 1) * cell + std::max<int64_t>(cell, f.ValueSize());
    if (pos + need > avail) {
      layout.bTruncated = true;
      break;
    }
    pos += records * cell;
    ++layout.nRows;
    ++layout.nCellRows;
  }
}

void VZPlanCurveBody(const MobileDbFileFlag& file, const std::vector<VZAnswerField>& fields,
                     VZCurveLayout& layout) {
  layout = VZCurveLayout();
  layout.nOffsets.assign(fields.size(), 0);
  int64_t stride = 0;
  int64_t extent = 0;
  for (size_t d = 0; d < fields.size(); ++d) {
    const VZAnswerField& f = fields[d];
    // An unreadable field gets the offset of the field behind it, which keeps offsets and
    // descriptors on the same index.
    layout.nOffsets[d] = stride;
    if (!f.IsReadable()) continue;
    extent = std::max<int64_t>(extent, stride + std::max(f.nWidth, f.ValueSize()));
    stride += f.nWidth;
  }
  layout.nStride = stride;
  const int64_t avail = BodyBytes(file);
  const int64_t records = file.m_nRecordCount;
  int64_t fit = 0;
  // Same sum as for table rows, but curve fields have no attribute byte. With a zero stride
  // nothing fits, and any claimed record sets the truncation flag.
  if (stride > 0 && avail >= extent) fit = (avail - extent) / stride + 1;
  int64_t whole = std::min({records, fit, static_cast<int64_t>(INT_MAX)});
  layout.bTruncated = whole < records;
  layout.nRecords = static_cast<int>(whole);
}
