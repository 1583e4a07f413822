// The kit's collections: CVZArray (growable array of plain values), CVZArrayPtr (growable array of
// borrowed pointers, deleted only when asked) and CVZHashTable (chained table from UTF-16 keys, or integer
// keys as their decimal text, to values it owns). Growth is fixed-step; bad indexes log and continue.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <type_traits>
#include <unordered_set>

#include "kit/vz_base.h"
#include "kit/vz_trace.h"

namespace vzcontainers_detail {

// Byte size of n slots of size elem, or 0 when it does not fit the allocator's int size.
inline int SlotBytes(long n, size_t elem) {
  if (n <= 0) return 0;
  unsigned long long bytes = static_cast<unsigned long long>(n) * elem;
  return bytes > static_cast<unsigned long long>(INT_MAX) ? 0 : static_cast<int>(bytes);
}

// Reallocates block to n slots and zeroes the slots from oldCount on; null (block untouched) on failure.
inline void* GrowBlock(void* block, int oldCount, int n, size_t elem) {
  int bytes = SlotBytes(n, elem);
  if (bytes == 0) return nullptr;
  void* grown = VZRealloc(block, bytes);
  if (!grown) return nullptr;
  if (n > oldCount) {
    VZMemset(static_cast<char*>(grown) + static_cast<size_t>(oldCount) * elem, 0,
             static_cast<int>(static_cast<size_t>(n - oldCount) * elem));
  }
  return grown;
}

}  // namespace vzcontainers_detail

// Growable array of plain values: 0 -> 5 -> 15 -> 25 ... slots, new slots zeroed.
template <class T>
class CVZArray {
  static_assert(std::is_trivially_copyable_v<T>, "CVZArray holds plain values; use CVZArrayPtr for objects");

 public:
  CVZArray() = default;
  CVZArray(const CVZArray& other) { *this = other; }
  virtual ~CVZArray() { RemoveAll(); }

  CVZArray& operator=(const CVZArray& other) {
    if (this == &other) return *this;
    RemoveAll();
    if (!other.m_aT || other.m_nMaxSize <= 0) return *this;
    int bytes = vzcontainers_detail::SlotBytes(other.m_nMaxSize, sizeof(T));
    m_aT = bytes ? static_cast<T*>(VZMalloc(bytes)) : nullptr;
    VZ_ASSERT(NULL != m_aT);
    // A failed copy leaves this array empty rather than claiming slots it does not have.
    if (!m_aT) return *this;
    VZMemset(m_aT, 0, bytes);
    VZMemcpy(m_aT, other.m_aT, vzcontainers_detail::SlotBytes(other.m_nSize, sizeof(T)));
    m_nSize = other.m_nSize;
    m_nMaxSize = other.m_nMaxSize;
    return *this;
  }

  int Add(const T& v) {
    if (m_nSize == m_nMaxSize && !Grow(m_nSize == 0 ? kFirstBlock : m_nSize + kGrowStep)) return 0;
    m_aT[m_nSize++] = v;
    return 1;
  }

  // Out-of-range access is logged; the reference then points at a zeroed scratch value.
  const T& GetAt(int i) const { return At(i); }
  T& GetAt(int i) { return At(i); }
  const T& operator[](int i) const { return At(i); }
  T& operator[](int i) { return At(i); }

  int Find(const T& v) const {
    for (int i = 0; i < m_nSize; ++i) {
      if (m_aT[i] == v) return i;
    }
    return -1;
  }

  int SetAtIndex(int i, const T& v) {
    if (!m_aT || i < 0 || i >= m_nSize) return 0;
    m_aT[i] = v;
    return 1;
  }

  // Writes slot i of the allocated block even past the size; skipped slots keep their zero.
  int InsertAtIndexForce(int i, const T& v) {
    if (!m_aT || i < 0 || i >= m_nMaxSize) return 0;
    if (i < m_nSize) return SetAtIndex(i, v);
    m_aT[i] = v;
    m_nSize = i + 1;
    return 1;
  }

  int RemoveAt(int i) {
    if (!m_aT || i < 0 || i >= m_nSize) return 0;
    VZMemmove(m_aT + i, m_aT + i + 1, vzcontainers_detail::SlotBytes(m_nSize - i - 1, sizeof(T)));
    // The vacated slot goes back to zero, as InsertAtIndexForce expects of slots past the size.
    m_aT[--m_nSize] = T();
    return 1;
  }

  void RemoveAll() {
    VZFree(m_aT);
    m_aT = nullptr;
    m_nSize = 0;
    m_nMaxSize = 0;
  }

  // Sets the block to exactly n slots; never below the size.
  int ResetSize(int n) {
    if (n < m_nSize) return 0;
    if (n <= 0) return 1;
    return Grow(n);
  }

  int GetSize() const { return m_nSize; }
  int GetAllocSize() const { return m_nMaxSize; }
  T* GetData() const { return m_aT; }

 private:
  static constexpr int kFirstBlock = 5;
  static constexpr int kGrowStep = 10;

  int Grow(int n) {
    void* grown = vzcontainers_detail::GrowBlock(m_aT, m_nSize, n, sizeof(T));
    if (!grown) return 0;
    m_aT = static_cast<T*>(grown);
    m_nMaxSize = n;
    return 1;
  }

  T& At(int i) const {
    VZ_ASSERT(NULL != m_aT && i >= 0 && i < m_nSize);
    if (m_aT && i >= 0 && i < m_nSize) return m_aT[i];
    thread_local T scratch;
    scratch = T();
    return scratch;
  }

  T* m_aT = nullptr;
  int32_t m_nSize = 0;
  int32_t m_nMaxSize = 0;
};

// Growable array of pointers: 0 -> 1 -> 11 -> 21 ... slots. It never deletes what it points to except in
// DestroyAll, DestroyAllItemOnly and RemoveAtAndDestroyElem.
template <class T>
class CVZArrayPtr {
 public:
  CVZArrayPtr() = default;
  CVZArrayPtr(const CVZArrayPtr&) = delete;
  CVZArrayPtr& operator=(const CVZArrayPtr&) = delete;
  virtual ~CVZArrayPtr() { RemoveAll(); }

  // With unique set, a pointer already present is not stored again (still a success).
  int Add(T* p, int unique = 0) {
    if (unique && Find(p) >= 0) return 1;
    if (!Reserve()) return 0;
    m_aT[m_nSize++] = p;
    return 1;
  }

  T* GetAt(int i) const { return InRange(i) ? m_aT[i] : nullptr; }
  T* operator[](int i) const { return GetAt(i); }

  int Find(const T* p) const {
    for (int i = 0; i < m_nSize; ++i) {
      if (m_aT[i] == p) return i;
    }
    return -1;
  }

  // Inserts before slot i; an index at or past the end appends. A pointer already present is refused.
  int InsertAt(int i, T* p) {
    if (i >= m_nSize) return Add(p, 1);
    if (i < 0 || Find(p) >= 0) return 0;
    if (!Reserve()) return 0;
    VZMemmove(m_aT + i + 1, m_aT + i, vzcontainers_detail::SlotBytes(m_nSize - i, sizeof(T*)));
    m_aT[i] = p;
    ++m_nSize;
    return 1;
  }

  // Replaces slot i without deleting the old pointer.
  int SetAtIndex(int i, T* p) {
    if (!InRange(i) || Find(p) >= 0) return 0;
    m_aT[i] = p;
    return 1;
  }

  T* RemoveAt(int i) {
    if (!InRange(i)) return nullptr;
    T* p = m_aT[i];
    VZMemmove(m_aT + i, m_aT + i + 1, vzcontainers_detail::SlotBytes(m_nSize - i - 1, sizeof(T*)));
    m_aT[--m_nSize] = nullptr;
    return p;
  }

  int Remove(const T* p) {
    int i = Find(p);
    if (i < 0) return 0;
    RemoveAt(i);
    return 1;
  }

  int RemoveAtAndDestroyElem(int i) {
    if (!InRange(i)) return 0;
    T* p = RemoveAt(i);
    if (!p) return 0;
    delete p;
    return 1;
  }

  // Deletes p whether or not the array held it.
  int RemoveAtAndDestroyElem(T* p) {
    if (!p) return 0;
    Remove(p);
    delete p;
    return 1;
  }

  void RemoveAll() {
    VZFree(m_aT);
    m_aT = nullptr;
    m_nSize = 0;
    m_nMaxSize = 0;
  }

  void DestroyAll() {
    DeleteItems();
    RemoveAll();
  }

  // Deletes the objects but keeps the block for reuse.
  void DestroyAllItemOnly() {
    DeleteItems();
    m_nSize = 0;
  }

  int ResetSize(int n) {
    if (n < m_nSize) return 0;
    if (n <= 0) return 1;
    return Grow(n);
  }

  int GetSize() const { return m_nSize; }
  int GetAllocSize() const { return m_nMaxSize; }
  T** GetData() const { return m_aT; }

 private:
  static constexpr int kFirstBlock = 1;
  static constexpr int kGrowStep = 10;

  bool InRange(int i) const { return m_aT && i >= 0 && i < m_nSize; }

  int Reserve() { return m_nSize < m_nMaxSize || Grow(m_nSize == 0 ? kFirstBlock : m_nSize + kGrowStep); }

  int Grow(int n) {
    void* grown = vzcontainers_detail::GrowBlock(m_aT, m_nSize, n, sizeof(T*));
    if (!grown) return 0;
    m_aT = static_cast<T**>(grown);
    m_nMaxSize = n;
    return 1;
  }

  // A pointer stored twice (Add without unique) is deleted once.
  void DeleteItems() {
    VZ_ASSERT(m_nSize <= m_nMaxSize);
    int n = m_nSize < m_nMaxSize ? m_nSize : m_nMaxSize;
    if (!m_aT || n <= 0) return;
    // A few pointers are checked against those deleted before them without building a set.
    constexpr int kFewItems = 16;
    if (n <= kFewItems) {
      T* done[kFewItems];
      int count = 0;
      for (int i = 0; i < n; ++i) {
        T* p = m_aT[i];
        m_aT[i] = nullptr;
        if (!p || std::find(done, done + count, p) != done + count) continue;
        done[count++] = p;
        delete p;
      }
      return;
    }
    std::unordered_set<T*> deleted;
    for (int i = 0; i < n; ++i) {
      T* p = m_aT[i];
      m_aT[i] = nullptr;
      if (p && deleted.insert(p).second) delete p;
    }
  }

  T** m_aT = nullptr;
  int32_t m_nSize = 0;
  int32_t m_nMaxSize = 0;
};

// One item of a CVZHashTable, allocated zero-filled by the table.
template <class T>
struct tagHashItem {
  unsigned short* m_szKey;  // the item's own NUL-terminated copy of the key
  T* m_pValue;              // owned by the table
  tagHashItem* m_pNext;     // next item of the same bucket
};

// Chained hash table from UTF-16 keys to owned values. The bucket count is fixed for the table's life (no
// rehash); an integer key is the same key as the UTF-16 text of its decimal digits.
template <class T>
class CVZHashTable {
 public:
  using tagHashItem = ::tagHashItem<T>;

  // Units IntToWChar may write, the NUL included.
  static constexpr int kIntKeyUnits = 100;
  static constexpr int kMaxBuckets = 9000000;

  explicit CVZHashTable(int n) {
    VZ_ASSERT(n <= kMaxBuckets);
    m_nBucketCount = (n >= 1 && n <= kMaxBuckets) ? n : 1;
    int bytes = vzcontainers_detail::SlotBytes(m_nBucketCount, sizeof(tagHashItem*));
    m_ppBuckets = static_cast<tagHashItem**>(VZMalloc(bytes));
    VZ_ASSERT(NULL != m_ppBuckets);
    if (m_ppBuckets) {
      VZMemset(m_ppBuckets, 0, bytes);
    } else {
      m_nBucketCount = 0;
    }
  }
  CVZHashTable(const CVZHashTable&) = delete;
  CVZHashTable& operator=(const CVZHashTable&) = delete;
  virtual ~CVZHashTable() {
    RemoveAllAndDestroyElem();
    VZFree(m_ppBuckets);
  }

  // ELF (PJW) hash; bytes count as signed 8-bit values.
  static unsigned int HashCode(const char* data, unsigned int len) {
    unsigned int h = 0;
    for (unsigned int i = 0; data && i < len; ++i) h = HashStep(h, static_cast<signed char>(data[i]));
    return h;
  }

  // HashCode over the key's units in little-endian byte order, low byte first.
  static unsigned int GetHashCode(const unsigned short* key) {
    unsigned int h = 0;
    int n = VZWcslen(key);
    for (int i = 0; i < n; ++i) {
      h = HashStep(h, static_cast<signed char>(key[i] & 0xFF));
      h = HashStep(h, static_cast<signed char>(key[i] >> 8));
    }
    return h;
  }

  unsigned int GetHashIndex(const unsigned short* key) const {
    return m_nBucketCount > 0 ? GetHashCode(key) % static_cast<unsigned int>(m_nBucketCount) : 0;
  }

  // Writes the decimal text of k with its NUL into out (kIntKeyUnits units).
  static void IntToWChar(int k, unsigned short* out) {
    if (!out) return;
    char digits[16] = {};
    int n = std::snprintf(digits, sizeof digits, "%d", k);
    for (int i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(digits[i]);
    out[n] = 0;
  }

  // Stores v under key, deleting a value the key held before.
  int Add(const unsigned short* key, T* v) {
    VZ_ASSERT(NULL != key);
    if (!key || !m_ppBuckets) return 0;
    if (tagHashItem* item = Find(key)) {
      // Storing the value already held must not delete it.
      if (item->m_pValue != v) delete item->m_pValue;
      item->m_pValue = v;
      return 1;
    }
    auto* p = static_cast<tagHashItem*>(VZMalloc(sizeof(tagHashItem)));
    if (!p) return 0;
    VZMemset(p, 0, sizeof(tagHashItem));
    // Without its key copy the item still goes in (and owns v), but no lookup can reach it.
    p->m_szKey = VZWcsDup(key);
    VZ_ASSERT(NULL != p->m_szKey);
    p->m_pValue = v;
    unsigned int index = GetHashIndex(key);
    p->m_pNext = m_ppBuckets[index];
    m_ppBuckets[index] = p;
    ++m_nItemCount;
    return 1;
  }
  int Add(int k, T* v) {
    unsigned short key[kIntKeyUnits] = {};
    IntToWChar(k, key);
    return Add(key, v);
  }

  tagHashItem* Find(const unsigned short* key) const {
    if (!key || !m_ppBuckets) return nullptr;
    for (tagHashItem* item = m_ppBuckets[GetHashIndex(key)]; item; item = item->m_pNext) {
      if (item->m_szKey && VZWcscmp(item->m_szKey, key) == 0) return item;
    }
    return nullptr;
  }
  tagHashItem* Find(int k) const {
    unsigned short key[kIntKeyUnits] = {};
    IntToWChar(k, key);
    return Find(key);
  }

  T* FindObj(const unsigned short* key) const {
    tagHashItem* item = Find(key);
    return item ? item->m_pValue : nullptr;
  }
  T* FindObj(int k) const {
    tagHashItem* item = Find(k);
    return item ? item->m_pValue : nullptr;
  }

  // Deletes the key's item and value; 1 when the key was present.
  int Remove(const unsigned short* key) {
    tagHashItem* item = Unlink(key);
    if (!item) return 0;
    delete item->m_pValue;
    FreeItem(item);
    return 1;
  }
  int Remove(int k) {
    unsigned short key[kIntKeyUnits] = {};
    IntToWChar(k, key);
    return Remove(key);
  }

  // Moves the value of key from to key to; refused when from is missing or to is taken.
  int ChangeKey(int from, int to) {
    unsigned short fromKey[kIntKeyUnits] = {};
    IntToWChar(from, fromKey);
    tagHashItem* old = Find(fromKey);
    if (!old || Find(to)) return 0;
    if (!Add(to, old->m_pValue)) return 0;
    tagHashItem* item = Unlink(fromKey);
    FreeItem(item);
    return 1;
  }

  void RemoveAllAndDestroyElem() {
    for (int b = 0; b < m_nBucketCount; ++b) {
      tagHashItem* item = m_ppBuckets[b];
      m_ppBuckets[b] = nullptr;
      while (item) {
        tagHashItem* next = item->m_pNext;
        delete item->m_pValue;
        FreeItem(item);
        item = next;
      }
    }
    m_nItemCount = 0;
  }

  int GetItemCount() const { return m_nItemCount; }
  int GetBucketCount() const { return m_nBucketCount; }

  // Walk: buckets in index order, each chain newest first. One walk at a time per table.
  tagHashItem* GetFirstHashItem() {
    m_nWalkIndex = -1;
    return NextBucketHead();
  }
  tagHashItem* GetNextHashItem(tagHashItem* item) {
    if (!item) return nullptr;
    if (item->m_pNext) return item->m_pNext;
    return NextBucketHead();
  }

  // Kept for callers; lookups never depend on them.
  void SetIntKeyFoundCheck(int check) { m_nIntKeyFoundCheck = check; }
  void CheckUnusedIntKey(int) {}

 private:
  static unsigned int HashStep(unsigned int h, signed char b) {
    h = (h << 4) + static_cast<unsigned int>(static_cast<int>(b));
    unsigned int g = h & 0xF0000000u;
    if (g != 0) {
      h ^= g >> 24;
      h ^= g;
    }
    return h;
  }

  tagHashItem* NextBucketHead() {
    while (++m_nWalkIndex < m_nBucketCount) {
      if (m_ppBuckets[m_nWalkIndex]) return m_ppBuckets[m_nWalkIndex];
    }
    m_nWalkIndex = m_nBucketCount;
    return nullptr;
  }

  // Takes the key's item out of its chain (value untouched) and counts it gone.
  tagHashItem* Unlink(const unsigned short* key) {
    if (!key || !m_ppBuckets) return nullptr;
    for (tagHashItem** link = &m_ppBuckets[GetHashIndex(key)]; *link; link = &(*link)->m_pNext) {
      tagHashItem* item = *link;
      if (item->m_szKey && VZWcscmp(item->m_szKey, key) == 0) {
        *link = item->m_pNext;
        --m_nItemCount;
        return item;
      }
    }
    return nullptr;
  }

  static void FreeItem(tagHashItem* item) {
    if (!item) return;
    VZFree(item->m_szKey);
    VZFree(item);
  }

  tagHashItem** m_ppBuckets = nullptr;
  int32_t m_nBucketCount = 0;
  int32_t m_nItemCount = 0;
  int32_t m_nWalkIndex = 0;
  int32_t m_nIntKeyFoundCheck = 0;
};
