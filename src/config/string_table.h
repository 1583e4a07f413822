// CVZStringLoader: one table of user-visible texts by numeric id, loaded from a UTF-16 "id=text" file of
// the app bundle ("string.dat", "dataidstring.dat"). VZGetStringWithId answers from the table registered
// by the configuration manager.
#pragma once

#include <memory>

#include "kit/vz_containers.h"
#include "kit/vz_string.h"

// Buckets of a table's hash; tables never rehash.
constexpr int kVZStringTableBuckets = 100;

class CVZStringLoader {
 public:
  CVZStringLoader();
  virtual ~CVZStringLoader();
  CVZStringLoader(const CVZStringLoader&) = delete;
  CVZStringLoader& operator=(const CVZStringLoader&) = delete;

  // Adds the lines of the file (document folder, then bundle). 1 when at least one line had a non-empty
  // key and value (even with id 0); 0 for a null name, a missing file or no such line.
  int LoadHashContextFromFile(const char* fileName);
  // Adds the lines of a UTF-16LE text (an odd last byte is ignored); the result as above.
  int LoadHashContextFromBuffer(const char* data, int length);

  // The text stored for the id, owned by the table; null when there is none.
  CVZString16* GetStringWithId(int id) const;

  int GetHighestId() const { return m_nMaxId; }
  int GetLowestId() const { return m_nMinId; }

 private:
  int m_nMaxId = 0;
  int m_nMinId = 0;
  std::unique_ptr<CVZHashTable<CVZString16>> m_pTable;
};

// The table VZGetStringWithId reads; the configuration manager sets it and clears it (null) before it
// deletes the table. Returns the table registered before.
CVZStringLoader* VZSetStringTable(CVZStringLoader* table);
CVZStringLoader* VZGetStringTable();

// The text of the id from the registered table, owned by it (callers copy, never free); null when no table
// is registered or it has no text for the id.
CVZString16* VZGetStringWithId(int id);
