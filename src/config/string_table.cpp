/*
 * Reads UTF-16 lines of the form id=text into a hash table and answers lookups by number. A load
 * goes from file to bytes to units to lines and adds to what the table already holds, widening the
 * id range that GetStringWithId checks first. A process-wide atomic pointer names the table that
 * VZGetStringWithId uses; without one it answers null.
 */
#include "config/string_table.h"

#include <atomic>
#include <climits>
#include <vector>

#include "kit/smart_buffer.h"
#include "kit/vz_file.h"

namespace {

constexpr unsigned short kCR = 0x000D;
constexpr unsigned short kLF = 0x000A;
constexpr unsigned short kEquals = 0x003D;

std::atomic<CVZStringLoader*> g_pStringTable{nullptr};

}  // namespace

CVZStringLoader::CVZStringLoader()
    : m_pTable(std::make_unique<CVZHashTable<CVZString16>>(kVZStringTableBuckets)) {}

CVZStringLoader::~CVZStringLoader() = default;

int CVZStringLoader::LoadHashContextFromFile(const char* fileName) {
  if (!fileName) return 0;
  std::unique_ptr<CVZSmartBuffer> bytes(CVZFile::CreateBufFromFile(fileName));
  if (!bytes) return 0;
  return LoadHashContextFromBuffer(bytes->GetBuffer(), bytes->GetBufferLen());
}

int CVZStringLoader::LoadHashContextFromBuffer(const char* data, int length) {
  if (!data || length < 2 || !m_pTable) return 0;
  // Units are assembled byte by byte: the file is little-endian whatever the buffer's alignment.
  int count = length / 2;
  std::vector<unsigned short> units(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    units[static_cast<size_t>(i)] = static_cast<unsigned short>(
        static_cast<unsigned char>(data[2 * i]) | (static_cast<unsigned char>(data[2 * i + 1]) << 8));
  }
  int found = 0;
  int start = 0;
  for (int i = 0; i < count; ++i) {
    // CR and LF each end a line, so CR LF yields an extra empty line, which the check on eq drops.
    if (units[static_cast<size_t>(i)] != kCR && units[static_cast<size_t>(i)] != kLF) continue;
    // The line is units [start, i); a line still open at the end of the text is dropped.
    const unsigned short* line = units.data() + start;
    int n = i - start;
    start = i + 1;
    int eq = -1;
    for (int j = 0; j < n; ++j) {
      if (line[j] == kEquals) {
        eq = j;
        break;
      }
    }
    // Skips lines without "=", without an id or without text. For "12=Buy", n is 6 and eq is 2, so
    // the text has 6 - 2 - 1 = 3 units. Only the first "=" splits, so the text may contain more.
    if (eq < 1 || eq == n - 1) continue;
    // Set before the id is checked, so the result tells that a line had the right form, not that
    // an entry was stored.
    found = 1;
    CVZString16 key(line, eq);
    long k = key.GetInt();
    // An id outside int can never be asked for.
    if (k == 0 || k > INT_MAX || k < INT_MIN) continue;
    int id = static_cast<int>(k);
    if (id > m_nMaxId) m_nMaxId = id;
    if (id < m_nMinId) m_nMinId = id;
    m_pTable->Add(key.Ptr(), new CVZString16(line + eq + 1, n - eq - 1));
  }
  return found;
}

CVZString16* CVZStringLoader::GetStringWithId(int id) const {
  if (!m_pTable || id > m_nMaxId || id < m_nMinId) return nullptr;
  return m_pTable->FindObj(id);
}

CVZStringLoader* VZSetStringTable(CVZStringLoader* table) {
  // The replaced table is handed back, not deleted, so its owner can restore or free it.
  return g_pStringTable.exchange(table);
}

CVZStringLoader* VZGetStringTable() {
  return g_pStringTable.load();
}

CVZString16* VZGetStringWithId(int id) {
  CVZStringLoader* table = g_pStringTable.load();
  return table ? table->GetStringWithId(id) : nullptr;
}
