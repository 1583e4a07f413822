// CRealDataManger: the instance ids registered for pushed (real-time) answers. Every frame request carries
// the whole list in its "pageList=" line, so the server pushes exactly for the ids registered here.
#pragma once

#include "kit/vz_containers.h"

class CVZString16;

class CRealDataManger {
 public:
  CRealDataManger();
  virtual ~CRealDataManger();
  CRealDataManger(const CRealDataManger&) = delete;
  CRealDataManger& operator=(const CRealDataManger&) = delete;

  // Adds the id unless it is registered already; registration order is kept.
  void RegistComponentId(int id);
  // Position of the id, or -1.
  int FindRealDataWithId(int id) const;
  void UnRegistComponentId(int id);
  // With at least one id registered: out becomes "pageList=" with the ids joined by "," and CR LF, and 1.
  // Otherwise 0 and out is left as it was.
  int GetPageListString(CVZString16& out) const;

  int GetCount() const { return m_pIds->GetSize(); }
  int GetAt(int i) const { return m_pIds->GetAt(i); }

 private:
  CVZArray<int>* m_pIds;
};
