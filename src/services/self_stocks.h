// SelfStocksManager: the local copy of the user's self-selected stocks, the codes in display order with
// a hashed set of the same codes for membership questions, carried between runs in "vzselfstocks.dat"
// (the codes as 8-bit text joined by "]["). Used on the main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/vz_containers.h"
#include "kit/vz_string.h"

constexpr char kSelfStocksFile[] = "vzselfstocks.dat";
constexpr char kSelfStocksSeparator[] = "][";
constexpr int kSelfStocksSeparatorLength = 2;
constexpr int kSelfStocksBuckets = 100;
// Changes within this many milliseconds of the first unsaved one go to the file in one save.
constexpr int kSelfStocksSaveDelayMs = 1000;
// The tip shown when a self-stock change is asked for while the quote link is down.
constexpr int kStringIdSelfStockOffline = 35;

// The value kept for each code of the set: the list's length just before the code entered it.
class CVZStockIndexId {
 public:
  CVZStockIndexId() = default;
  explicit CVZStockIndexId(int32_t index) : m_nIndex(index) {}
  int32_t m_nIndex = 0;
};

class CVZTimer;

class SelfStocksManager {
 public:
  // Loads "vzselfstocks.dat".
  SelfStocksManager();
  // Frees the list and the set; does not save (a pending save is dropped: the owner saves before).
  virtual ~SelfStocksManager();
  SelfStocksManager(const SelfStocksManager&) = delete;
  SelfStocksManager& operator=(const SelfStocksManager&) = delete;

  // Replaces the contents with the codes of the file; a missing or empty file leaves the store empty.
  void LoadSelfStocksFromFile(const char* name);
  // Writes the list to the file, replacing it atomically (an empty list gives an empty file); a pending
  // save of the file is then done.
  void SaveSelfStocksToFile(const char* name);
  // 1 while a change waits for its save.
  int HasPendingSave() const { return m_bSavePending; }

  // Adds (add 1) the code at the front or removes (add 0) it. 0 when refused: the quote link is down
  // (the tip of string 35 is shown) or the code is empty; 1 otherwise, also when nothing had to change.
  int UpdateDBWithSelfStock(const CVZString8& code, int add);
  // The set's item of the code; null while the set is being changed, for an empty or absent code.
  tagHashItem<CVZStockIndexId>* FindInSelfStock(const CVZString8& code);
  int IsInSelfStock(const CVZString8& code);
  // Replaces the whole contents with the non-empty codes given, in order; null empties the store. Every
  // change reaches the file within kSelfStocksSaveDelayMs, changes in that time in one save.
  void UpdateSelfstockToDB(const CVZArrayPtr<CVZString16>* codes);
  // The codes in display order, owned by the store.
  CVZArrayPtr<CVZString16>* GetSelfStockAryPtr() { return m_pCodeList; }

 private:
  void EmptyContents();
  // Appends the code at the end of the list and puts it in the set; nothing for an empty code.
  void AppendCode(const CVZString16& code);
  // Starts the save timer unless a save is pending already.
  void ScheduleSave();
  static void OnSaveTimer(void* obj, void* param);

  // 1 while the set is being emptied or a code removed: membership then answers "absent".
  int32_t m_bBusy = 0;
  CVZHashTable<CVZStockIndexId>* m_pCodeSet = nullptr;
  CVZArrayPtr<CVZString16>* m_pCodeList = nullptr;
  std::unique_ptr<CVZTimer> m_pSaveTimer;
  int32_t m_bSavePending = 0;
};

// The frame's store, which the database service forwards the self-stock operations to. The frame
// installs it after creating it and removes it (null) before deleting it; returns the one before.
SelfStocksManager* VZSetSelfStocksManager(SelfStocksManager* manager);
SelfStocksManager* VZGetSelfStocksManager();
