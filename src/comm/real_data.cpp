/*
 * Keeps an ordered set of component ids in an owned array and renders it as one request line.
 */
#include "comm/real_data.h"

#include <string>

#include "kit/vz_string.h"

CRealDataManger::CRealDataManger() : m_pIds(new CVZArray<int>) {}

CRealDataManger::~CRealDataManger() {
  delete m_pIds;
}

void CRealDataManger::RegistComponentId(int id) {
  if (FindRealDataWithId(id) < 0) m_pIds->Add(id);
}

int CRealDataManger::FindRealDataWithId(int id) const {
  return m_pIds->Find(id);
}

void CRealDataManger::UnRegistComponentId(int id) {
  int i = FindRealDataWithId(id);
  // Removing one match is enough, because RegistComponentId lets no id in twice.
  if (i >= 0) m_pIds->RemoveAt(i);
}

int CRealDataManger::GetPageListString(CVZString16& out) const {
  int n = m_pIds->GetSize();
  if (n < 1) return 0;
  // Ids 5 and 9 give "pageList=5,9" and the line end.
  std::string line = "pageList=";
  for (int i = 0; i < n; ++i) {
    if (i > 0) line += ',';
    line += std::to_string(m_pIds->GetAt(i));
  }
  line += "\r\n";
  out.Empty();
  out.Append(line.c_str(), static_cast<int>(line.size()));
  return 1;
}
