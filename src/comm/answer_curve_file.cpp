// The curve half of CVZMobileDbFile: head items into x-data, records into the data columns.
#include <algorithm>

#include "comm/answer_file_layout.h"
#include "comm/answer_files.h"
#include "comm/answer_reader.h"
#include "comm/data_ids.h"
#include "kit/vz_trace.h"

namespace {

bool IsExRightsFactor(uint16_t id) {
  return id == kDataIdBonusRatio || id == kDataIdRightsRatio || id == kDataIdRightsPrice ||
         id == kDataIdDividend;
}

// The inside of an ex-rights block: series of ex-rights factors and dates, M values each. Reads stop at
// the block's end; what was read stays.
bool ReadExRightsBlock(CVZAnswerCursor& block, CVZCurveData& data) {
  int16_t tag = 0;
  int16_t subTag = 0;
  if (!block.S16(tag) || !block.S16(subTag)) return false;
  if (tag != kBlockExRightsTag || subTag != kBlockExRightsSubTag) return true;
  int16_t seriesCount = 0;
  int16_t valueCount = 0;
  if (!block.S16(seriesCount) || !block.S16(valueCount)) return false;
  for (int s = 0; s < seriesCount; ++s) {
    uint16_t key = 0;
    if (!block.U16(key)) return false;
    const uint16_t id = VZFieldDataId(key);
    const uint16_t type = VZFieldType(key);
    const bool factors = type == kFieldTypeJWLONG && IsExRightsFactor(id);
    const bool dates = type == kFieldTypeInt32 && id == kDataIdTime;
    if (!factors && !dates) continue;
    for (int i = 0; i < valueCount; ++i) {
      uint32_t word = 0;
      if (!block.U32(word)) return false;
      double value =
          factors ? static_cast<double>(JWLONG(word)) : static_cast<double>(static_cast<int32_t>(word));
      data.AppendCurveDataItem(value, i, id, 0);
    }
  }
  return true;
}

// Head items: answer-level values into the x-data and the file info. False when the head ran out early.
bool ReadCurveHead(CVZAnswerCursor& head, CVZCurveData& data, CVZMobileDbFileInfo& info) {
  uint16_t itemCount = 0;
  if (!head.U16(itemCount)) return false;
  for (int i = 0; i < itemCount; ++i) {
    uint16_t key = 0;
    if (!head.U16(key)) return false;
    const uint16_t id = VZFieldDataId(key);
    switch (VZFieldType(key)) {
      case kFieldTypeText: {
        int16_t length = 0;
        CVZString16 text;
        if (!head.S16(length) || !head.Units(length, text)) return false;
        data.AppendCurveXDataStr(text, kCurveAppendIndex, id);
        if (id == kDataIdCode) info.m_strCode = text;
        if (id == kDataIdCurveText && length > 0) info.m_strExtText = text;
        break;
      }
      case kFieldTypeJWLONG: {
        uint32_t word = 0;
        if (!head.U32(word)) return false;
        data.AppendCurveDataItem(static_cast<double>(JWLONG(word)), kCurveAppendIndex, id, 0);
        break;
      }
      case kFieldTypeInt32: {
        int32_t value = 0;
        if (!head.S32(value)) return false;
        data.AppendCurveDataItem(value, kCurveAppendIndex, id, 0);
        if (id == kDataIdPeriod) info.m_nPeriod = value;
        if (id == kDataIdCurveNumber) info.m_nExtNumber = value;
        break;
      }
      case kFieldTypeInt16: {
        int16_t value = 0;
        if (!head.S16(value)) return false;
        data.AppendCurveDataItem(value, kCurveAppendIndex, id, 0);
        break;
      }
      case kFieldTypeDouble: {
        double value = 0;
        if (!head.F64(value)) return false;
        data.AppendCurveDataItem(value, kCurveAppendIndex, id, 0);
        break;
      }
      case kFieldTypeArray: {
        int16_t count = 0;
        if (!head.S16(count)) return false;
        if (id == kDataIdPeriodArray) info.m_nPeriod = kPeriodFromArray;
        if (count < 1 || count > kMaxHeadArrayCount) break;
        for (int k = 0; k < count; ++k) {
          int32_t value = 0;
          if (!head.S32(value)) return false;
          data.AppendCurveDataItem(value, k, id, 0);
        }
        break;
      }
      case kFieldTypeBlock: {
        const int64_t start = head.Pos();
        int16_t size = 0;
        if (!head.S16(size)) return false;
        // A block shorter than its own size field cannot be stepped over: the rest of the head is lost.
        if (size < kBlockSizeFieldSize) return false;
        const int64_t end = start + size;
        CVZAnswerCursor block(head.Data(), std::min(end, head.End()), head.Pos());
        // Inner counts that run past the block keep what was read; the next item follows the block.
        bool whole = ReadExRightsBlock(block, data);
        VZ_ASSERT(whole);
        if (end > head.End()) return false;
        head.SetPos(end);
        break;
      }
      default:
        break;
    }
  }
  return true;
}

// One value of a record; times are converted as the period asks.
struct CurveValueReader {
  bool convertTimes = false;
  bool markedNewTime = false;
  CVZStuffCurveStruct* curve = nullptr;

  double Read(const VZAnswerField& field, const unsigned char* p) {
    switch (field.nType) {
      case kFieldTypeJWLONG: {
        const JWLONG word(CVZAnswerCursor::Word32(p));
        return word.IsNull() ? kCurveNullValue : static_cast<double>(word);
      }
      case kFieldTypeInt32: {
        const int32_t raw = static_cast<int32_t>(CVZAnswerCursor::Word32(p));
        if (field.nId != kDataIdTime || !convertTimes) return raw;
        const double value = ConvertNewTimeToOldFormat(raw);
        if (!markedNewTime && value != static_cast<double>(raw)) {
          markedNewTime = true;
          curve->SetUseingNewTimeType(1);
        }
        return value;
      }
      default:
        return static_cast<int16_t>(CVZAnswerCursor::Word16(p));
    }
  }
};

bool IsDecoded(const VZAnswerField& field) {
  return field.nType != kFieldTypeText && field.IsReadable();
}

// Whether every record lies whole in the file and every decoded field has a real id, so that each field
// can fill its column at once: the same values land where the record-by-record walk puts them.
bool DecodesByColumn(const std::vector<VZAnswerField>& fields, const VZCurveLayout& layout, int64_t base,
                     int64_t length) {
  const int64_t last = base + static_cast<int64_t>(layout.nRecords - 1) * layout.nStride;
  for (size_t d = 0; d < fields.size(); ++d) {
    if (!IsDecoded(fields[d])) continue;
    const int64_t offset = layout.nOffsets[d];
    if (fields[d].nId == 0 || base + offset < 0 || last + offset + fields[d].ValueSize() > length)
      return false;
  }
  return true;
}

// One field's values, record by record, straight into its column's array.
void DecodeColumn(const VZAnswerField& field, const unsigned char* first, int64_t stride, int records,
                  CurveValueReader& reader, CVZCurveData& data) {
  data.AppendCurveDataItem(reader.Read(field, first), 0, field.nId, 1);
  CVZCurveDataItem* column = data.GetCurveDataItemWithID(field.nId, 1);
  if (!column) return;
  double* out = column->GetDataItemLength() >= records ? column->GetCurveData() : nullptr;
  const unsigned char* p = first + stride;
  if (out && field.nType == kFieldTypeJWLONG) {
    for (int r = 1; r < records; ++r, p += stride) {
      const JWLONG word(CVZAnswerCursor::Word32(p));
      out[r] = word.IsNull() ? kCurveNullValue : static_cast<double>(word);
    }
  } else if (out) {
    for (int r = 1; r < records; ++r, p += stride) out[r] = reader.Read(field, p);
  } else {
    for (int r = 1; r < records; ++r, p += stride) column->AppendCurveData(reader.Read(field, p), r);
  }
}

}  // namespace

int CVZMobileDbFile::StuffCurvePage() {
  DeleteAnswer();
  if (!m_pFile || !m_pFile->GetFileData()) return 0;
  const unsigned char* file = m_pFile->GetFileData();
  const int64_t length = m_pFile->GetFileLength();

  std::vector<VZAnswerField> fields;
  if (!VZReadAnswerFields(*m_pFile, fields)) return 0;
  auto* curve = new CVZStuffCurveStruct;
  m_pData = curve;
  CVZCurveData& data = *curve->GetCurveData();
  m_pFileInfo = VZNewStampedFileInfo();
  CVZMobileDbFileInfo& info = *m_pFileInfo;

  const int64_t headEnd = std::min<int64_t>(m_pFile->m_nHeadSize, length);
  CVZAnswerCursor head(file, headEnd, VZAnswerFieldsEnd(fields.size()));
  bool headOk = ReadCurveHead(head, data, info);
  VZ_ASSERT(headOk);

  VZCurveLayout layout;
  VZPlanCurveBody(*m_pFile, fields, layout);
  const int fieldCount = static_cast<int>(fields.size());
  const int records = layout.nRecords;
  curve->SetFirstIndex(m_pFile->m_nFirstIndex);
  curve->SetRecord(static_cast<int32_t>(m_pFile->m_nRecordCount));
  if (fieldCount < 1 || static_cast<int32_t>(m_pFile->m_nRecordCount) < 1 || m_pFile->m_nFirstIndex < 0) {
    return 0;
  }
  // Records that are not all there, or fields that take no bytes at all (so that the points would
  // outnumber the bytes of the file), leave a curve without records.
  VZ_ASSERT(!layout.bTruncated);
  VZ_ASSERT(fieldCount <= layout.nStride);
  if (records < 1 || fieldCount > layout.nStride) {
    curve->SetRecord(0);
    return 0;
  }
  curve->SetRecord(records);

  data.CreateCurveDataItem(fieldCount, records);
  data.InitDurveDataToNullData(records);
  data.AppendCurveDataItem(info.m_nPeriod < kPeriodNoExRightsFrom ? 0.0 : kCurveNullValue, 0,
                           kDataIdExRightsState, 0);
  if (m_pFile->m_nFirstIndex != 0) info.m_nIsFromStart = 0;
  info.m_nRecord = records;

  CurveValueReader reader;
  reader.convertTimes = info.m_nPeriod < kPeriodKeepTimeFrom || info.m_nPeriod > kPeriodKeepTimeTo;
  reader.curve = curve;
  const int64_t base = m_pFile->m_nHeadSize;
  if (DecodesByColumn(fields, layout, base, length)) {
    for (int d = 0; d < fieldCount; ++d) {
      if (IsDecoded(fields[d]))
        DecodeColumn(fields[d], file + base + layout.nOffsets[d], layout.nStride, records, reader, data);
    }
    curve->CopyMobileDbFileInfo(info);
    return 1;
  }
  // After the first record every id has its column; later records go straight to it.
  std::vector<CVZCurveDataItem*> columns(fields.size(), nullptr);
  for (int r = 0; r < records; ++r) {
    const int64_t recordStart = base + static_cast<int64_t>(r) * layout.nStride;
    for (int d = 0; d < fieldCount; ++d) {
      const VZAnswerField& field = fields[d];
      if (!IsDecoded(field)) continue;
      const int64_t at = recordStart + layout.nOffsets[d];
      if (at < 0 || at + field.ValueSize() > length) continue;
      const double value = reader.Read(field, file + at);
      if (columns[d]) {
        columns[d]->AppendCurveData(value, r);
      } else {
        data.AppendCurveDataItem(value, r, field.nId, 1);
        // A column found by a data id of 0 may be taken by another id later, so only real ids are kept.
        if (field.nId != 0) columns[d] = data.GetCurveDataItemWithID(field.nId, 1);
      }
    }
  }
  curve->CopyMobileDbFileInfo(info);
  return 1;
}
