/*
 * Turns the class elements of a parsed XML text into configuration objects and keeps servers,
 * carriers and network entries in owning lists, with file-list entries linked as a chain.
 * CreateObject picks the class, asks the new object for its property names, collects one
 * CVZDataType per name and passes them to SetPropertys, which tells them apart by position alone.
 * SetToManager then gives the finished object to the configuration manager. Ownership travels
 * through raw pointers, so the return value of an add or hand-over decides who deletes. The
 * network-type lookup is the one piece of global mutable state and has its own lock.
 */
#include "config/config_objects.h"

#include <mutex>

#include "config/config_manager.h"
#include "kit/vz_base.h"
#include "kit/vz_trace.h"

namespace {

const unsigned short* const kClassElement = VZU16(u"class");
const unsigned short* const kPropertyElement = VZU16(u"property");
const unsigned short* const kNameAttribute = VZU16(u"name");

// Property positions, in the order GetPropertyStrings lists them.
enum ServerProperty : int {
  kServerId,
  kServerName,
  kServerType,
  kServerAddr,
  kServerHttpPort,
  kServerTcpPort,
  kServerVisable,
  kServerSelectable,
  kServerIsVip,
  kServerTimeOut,
  kServerPropertyCount,
};
// The order must match ServerProperty, because a name and its case in SetPropertys are linked only
// by position: "tcpport" is at index 5, which is kServerTcpPort. A new property needs an
// enumerator before the count, a name at the same place here and a case in SetPropertys.
constexpr const char* kServerPropertyNames[kServerPropertyCount] = {
    "id", "servername", "type", "addr", "httpport", "tcpport", "visable", "selectable", "isvip", "timeout"};

enum SpProperty : int { kSpId, kSpName, kSpType, kSpOrder, kSpPropertyCount };
constexpr const char* kSpPropertyNames[kSpPropertyCount] = {"id", "spname", "type", "order"};

enum NetProperty : int { kNetId, kNetName, kNetType, kNetPropertyCount };
constexpr const char* kNetPropertyNames[kNetPropertyCount] = {"id", "netname", "type"};

enum FileListProperty : int { kFileName, kFileVersion, kFileData, kFileListPropertyCount };
constexpr const char* kFileListPropertyNames[kFileListPropertyCount] = {"fname", "version", "data"};

// Two nulls do not count as equal, so a missing attribute cannot match a missing name.
bool SameText(const unsigned short* a, const unsigned short* b) {
  return a && b && VZWcscmp(a, b) == 0;
}

// The value at i when it was set by the element, else null.
CVZDataType* ValueAt(CVZArrayPtr<CVZDataType>& values, int i) {
  // There is a value object even for a property the element leaves out, so the flag has to be
  // tested and not just the pointer. Null makes the caller keep the field's default, such as 80
  // for a missing "httpport".
  CVZDataType* v = values.GetAt(i);
  return (v && v->IsHasValue()) ? v : nullptr;
}

// A new copy of the value's text, or null when it carries none.
CVZString16* CopyText(const CVZDataType* v) {
  if (!v || !v->GetString()) return nullptr;
  return new CVZString16(*v->GetString());
}

// Takes the pointer by reference and nulls it, so SetPropertys can clear a text that it then
// leaves unset, and the destructor can run over it again.
void DeleteText(CVZString16*& text) {
  delete text;
  text = nullptr;
}

template <int N>
void AddNames(const char* const (&names)[N], CVZArrayPtr<CVZString16>& list) {
  for (const char* name : names) VZAddStringToArray(name, list);
}

// Guards g_netTypeLookup, which may be replaced while another thread is copying it.
std::mutex g_netTypeLock;
std::function<int()> g_netTypeLookup;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Values

CVZDataType::~CVZDataType() {
  delete m_pText;
  // The entries go before the container that points to them. A value in the list may hold a list
  // of its own, which this same destructor then deletes.
  if (m_pValues) {
    m_pValues->DestroyAll();
    delete m_pValues;
  }
  if (m_pObjects) {
    m_pObjects->DestroyAll();
    delete m_pObjects;
  }
}

// The old text is deleted before the new one is copied, so the argument must not point into this
// value's own string.
void CVZDataType::SetValue(const unsigned short* text) {
  delete m_pText;
  m_pText = nullptr;
  if (text) {
    m_pText = new CVZString16();
    *m_pText = text;
  }
  m_nHasValue = 1;
}

void CVZDataType::SetValueCopyPoint(CVZArrayPtr<CVZDataType>* values) {
  // Handing in the list already held must not delete it, or the value would keep a dangling
  // pointer.
  if (values == m_pValues) {
    m_nHasValue = 1;
    return;
  }
  if (m_pValues) {
    m_pValues->DestroyAll();
    delete m_pValues;
  }
  m_pValues = values;
  m_nHasValue = 1;
}

void CVZDataType::AddObjMp(CVZConfigBase* obj) {
  // A nested element that produced no object leaves the value unset, so it does not count as
  // given.
  if (!obj) return;
  if (!m_pObjects) m_pObjects = new CVZArrayPtr<CVZConfigBase>();
  // Ownership passed with the call, so an object the list refuses is deleted here.
  if (!m_pObjects->Add(obj, 1)) delete obj;
  m_nHasValue = 1;
}

int CVZDataType::GetInt() const {
  // A value can be set and still have no text, for instance when a "timeout" property has child
  // elements. It then reads as 0, and that 0 replaces the default of 30.
  return m_pText ? static_cast<int>(m_pText->GetInt()) : 0;
}

void VZAddStringToArray(const char* name, CVZArrayPtr<CVZString16>& list) {
  if (!name) return;
  auto* text = new CVZString16();
  text->Copy(reinterpret_cast<const unsigned char*>(name), VZStrlen(name));
  if (!list.Add(text)) delete text;
}

// ---------------------------------------------------------------------------------------------------------
// Base

void CVZConfigBase::GetPropertyStrings(CVZArrayPtr<CVZString16>&) {}

void CVZConfigBase::SetPropertys(CVZArrayPtr<CVZDataType>&) {}

int CVZConfigBase::SetToManager(CVZConfigManager*) {
  return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Servers

CVZServer::~CVZServer() {
  DeleteTexts();
}

void CVZServer::DeleteTexts() {
  DeleteText(m_pName);
  DeleteText(m_pAddr);
}

void CVZServer::GetPropertyStrings(CVZArrayPtr<CVZString16>& names) {
  AddNames(kServerPropertyNames, names);
}

void CVZServer::SetPropertys(CVZArrayPtr<CVZDataType>& values) {
  // Texts are dropped first, so binding again without a name or address leaves that text null,
  // whereas a number that is not given keeps its earlier value.
  DeleteTexts();
  // The smaller of the two counts: surplus values are ignored, and fields beyond a short list stay
  // as they are.
  int n = values.GetSize() < kServerPropertyCount ? values.GetSize() : kServerPropertyCount;
  for (int i = 0; i < n; ++i) {
    CVZDataType* v = ValueAt(values, i);
    if (!v) continue;
    switch (i) {
      case kServerId:
        m_nId = v->GetInt();
        break;
      case kServerName:
        m_pName = CopyText(v);
        break;
      case kServerType:
        m_nType = v->GetInt();
        break;
      case kServerAddr:
        m_pAddr = CopyText(v);
        break;
      case kServerHttpPort:
        m_nHttpPort = v->GetInt();
        break;
      case kServerTcpPort:
        m_nTcpPort = v->GetInt();
        break;
      case kServerVisable:
        m_nVisable = v->GetInt();
        break;
      case kServerSelectable:
        m_nSelectable = v->GetInt();
        break;
      case kServerIsVip:
        m_nIsVip = v->GetInt();
        break;
      case kServerTimeOut:
        m_nTimeOut = v->GetInt();
        break;
      default:
        break;
    }
  }
}

int CVZServer::SetToManager(CVZConfigManager* manager) {
  if (!manager) return 0;
  // The server must not be touched after this call. The 1 returned says that ownership was given
  // up, not that a list kept the server: AddServerMp deletes one whose type it does not know.
  manager->AddServer(this);
  return 1;
}

void CVZServer::SetServer(const char* address, int tcpPort) {
  // A server configured without an address stays without one, although its port still changes.
  if (m_pAddr && address) *m_pAddr = address;
  m_nTcpPort = tcpPort;
}

CVZServerVector::~CVZServerVector() {
  for (CVZArrayPtr<CVZServer>& list : m_aServers) list.DestroyAll();
}

int CVZServerVector::AddServerMp(CVZServer* server) {
  if (!server) return 0;
  int type = server->GetServerType();
  // The type is tested before it is used as an array index. Type 5, for example, has no list, so
  // that server is deleted. Unlike AddSpMp and AddNetInfoMp, a failure here leaves nothing for the
  // caller to delete.
  if (!IsType(type) || !m_aServers[type].Add(server, 1)) {
    delete server;
    return 0;
  }
  return 1;
}

int CVZServerVector::GetServerCount(int type) const {
  return IsType(type) ? m_aServers[type].GetSize() : 0;
}

CVZServer* CVZServerVector::GetServer(int type, int index) const {
  return IsType(type) ? m_aServers[type].GetAt(index) : nullptr;
}

CVZServer* CVZServerVector::GetServerWithId(int id, int type) const {
  if (!IsType(type)) return nullptr;
  const CVZArrayPtr<CVZServer>& list = m_aServers[type];
  for (int i = 0; i < list.GetSize(); ++i) {
    CVZServer* server = list.GetAt(i);
    if (server && server->GetServerId() == id) return server;
  }
  return nullptr;
}

void CVZServerVector::SetCurServerIndexWithType(int index, int type) {
  if (IsType(type)) m_nCurIndex[type] = index;
}

void CVZServerVector::SetCurServerWithIdAndType(int id, int type) {
  if (!IsType(type)) return;
  const CVZArrayPtr<CVZServer>& list = m_aServers[type];
  for (int i = 0; i < list.GetSize(); ++i) {
    CVZServer* server = list.GetAt(i);
    if (server && server->GetServerId() == id) {
      m_nCurIndex[type] = i;
      return;
    }
  }
}

int CVZServerVector::GetCurServerIndexWithType(int type) const {
  // The index starts at 0 even for an empty list, so 0 does not prove that a server exists there.
  return IsType(type) ? m_nCurIndex[type] : -1;
}

// ---------------------------------------------------------------------------------------------------------
// Carriers

CVZSpInfor::~CVZSpInfor() {
  DeleteTexts();
}

void CVZSpInfor::DeleteTexts() {
  DeleteText(m_pName);
  DeleteText(m_pOrder);
}

void CVZSpInfor::GetPropertyStrings(CVZArrayPtr<CVZString16>& names) {
  AddNames(kSpPropertyNames, names);
}

void CVZSpInfor::SetPropertys(CVZArrayPtr<CVZDataType>& values) {
  DeleteTexts();
  int n = values.GetSize() < kSpPropertyCount ? values.GetSize() : kSpPropertyCount;
  for (int i = 0; i < n; ++i) {
    CVZDataType* v = ValueAt(values, i);
    if (!v) continue;
    switch (i) {
      case kSpId:
        m_nId = v->GetInt();
        break;
      case kSpName:
        m_pName = CopyText(v);
        break;
      case kSpType:
        m_nType = v->GetInt();
        break;
      case kSpOrder:
        m_pOrder = CopyText(v);
        break;
      default:
        break;
    }
  }
}

int CVZSpInfor::SetToManager(CVZConfigManager* manager) {
  if (!manager) return 0;
  manager->AddSp(this);
  return 1;
}

void CVZSpInfor::GetOrderIntArray(CVZArray<int>& out) const {
  // Without an order text the output array is left as it was. A text of "3,1,2" gives the ids 3, 1
  // and 2, and their sequence is the preference.
  if (!m_pOrder) return;
  m_pOrder->SplitStringToInt(out, VZU16(u","), 1);
}

CVZSpVector::~CVZSpVector() {
  m_aSps.DestroyAll();
}

int CVZSpVector::AddSpMp(CVZSpInfor* sp) {
  if (!sp) return 0;
  // A carrier already held answers 1 as well, because the list owns it and the caller must not
  // delete it.
  if (m_aSps.Find(sp) >= 0) return 1;
  return m_aSps.Add(sp);
}

CVZSpInfor* CVZSpVector::GetSpInforWithType(int type) const {
  for (int i = 0; i < m_aSps.GetSize(); ++i) {
    CVZSpInfor* sp = m_aSps.GetAt(i);
    if (sp && sp->GetSpType() == type) return sp;
  }
  return nullptr;
}

void CVZSpVector::SetCurSpWithId(int id) {
  // Searches from the back, so the last duplicate wins: with ids 4, 9, 4 the id 4 selects position
  // 2. The server and network lists search from the front and would select 0.
  for (int i = m_aSps.GetSize() - 1; i >= 0; --i) {
    CVZSpInfor* sp = m_aSps.GetAt(i);
    if (sp && sp->GetSpId() == id) {
      m_nCurIndex = i;
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Network entries

void VZSetNetTypeIndexLookup(std::function<int()> lookup) {
  std::lock_guard<std::mutex> hold(g_netTypeLock);
  g_netTypeLookup = std::move(lookup);
}

CVZNetInfor::~CVZNetInfor() {
  DeleteText(m_pName);
}

void CVZNetInfor::GetPropertyStrings(CVZArrayPtr<CVZString16>& names) {
  AddNames(kNetPropertyNames, names);
}

void CVZNetInfor::SetPropertys(CVZArrayPtr<CVZDataType>& values) {
  DeleteText(m_pName);
  int n = values.GetSize() < kNetPropertyCount ? values.GetSize() : kNetPropertyCount;
  for (int i = 0; i < n; ++i) {
    CVZDataType* v = ValueAt(values, i);
    if (!v) continue;
    switch (i) {
      case kNetId:
        m_nId = v->GetInt();
        break;
      case kNetName:
        m_pName = CopyText(v);
        break;
      case kNetType:
        m_nType = v->GetInt();
        break;
      default:
        break;
    }
  }
}

int CVZNetInfor::SetToManager(CVZConfigManager* manager) {
  if (!manager) return 0;
  manager->AddNetInfor(this);
  return 1;
}

int CVZNetInfor::GetNetType() const {
  std::function<int()> lookup;
  {
    // The lock covers only the copy, and the lookup runs after it is released. A lookup that
    // itself calls VZSetNetTypeIndexLookup therefore does not deadlock. The copy may still be
    // running after a replacement is installed, so whatever the function captures must outlive
    // such a call.
    std::lock_guard<std::mutex> hold(g_netTypeLock);
    lookup = g_netTypeLookup;
  }
  return lookup ? lookup() : 0;
}

CVZNetInforVector::~CVZNetInforVector() {
  m_aNets.DestroyAll();
}

int CVZNetInforVector::AddNetInfoMp(CVZNetInfor* net) {
  if (!net) return 0;
  // As with carriers, finding the same pointer again is a success, since the list already owns it.
  if (m_aNets.Find(net) >= 0) return 1;
  return m_aNets.Add(net);
}

void CVZNetInforVector::SetCurNetWithId(int id) {
  for (int i = 0; i < m_aNets.GetSize(); ++i) {
    CVZNetInfor* net = m_aNets.GetAt(i);
    if (net && net->GetNetId() == id) {
      m_nCurIndex = i;
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// File list

CVZFileList::~CVZFileList() {
  // Only the texts and the chain behind the entry are owned. m_pLast is borrowed and is not
  // deleted.
  DeleteTexts();
  DeleteChain(m_pNext);
}

void CVZFileList::DeleteTexts() {
  DeleteText(m_pFileName);
  DeleteText(m_pVersion);
  DeleteText(m_pData);
}

// One entry at a time, so a long list does not recurse once per entry.
void CVZFileList::DeleteChain(CVZFileList* first) {
  while (first) {
    CVZFileList* next = first->m_pNext;
    // Unlinking first keeps the entry's destructor from deleting the rest of the chain, which this
    // loop still has to visit through next.
    first->m_pNext = nullptr;
    delete first;
    first = next;
  }
}

void CVZFileList::SetNext(CVZFileList* next) {
  if (next == m_pNext) return;
  // Linking an entry whose chain leads back here would make the chain a ring.
  for (CVZFileList* p = next; p; p = p->m_pNext) {
    // On a ring nothing is changed, and next stays with the caller.
    if (p == this) {
      VZ_ASSERT_FAIL();
      return;
    }
  }
  // The old chain goes, except an entry that is being linked (and what follows it).
  CVZFileList* p = m_pNext;
  m_pNext = nullptr;
  // With A, B, C, D in a chain, A.SetNext(C) deletes only B and leaves A, C, D. A null next
  // deletes B, C and D. m_pLast is not adjusted here, so whoever changes the chain must also call
  // SetLast on the head.
  while (p && p != next) {
    CVZFileList* after = p->m_pNext;
    p->m_pNext = nullptr;
    delete p;
    p = after;
  }
  m_pNext = next;
}

void CVZFileList::GetPropertyStrings(CVZArrayPtr<CVZString16>& names) {
  AddNames(kFileListPropertyNames, names);
}

void CVZFileList::SetPropertys(CVZArrayPtr<CVZDataType>& values) {
  // Only the three texts are rebound; the links to other entries stay.
  DeleteTexts();
  int n = values.GetSize() < kFileListPropertyCount ? values.GetSize() : kFileListPropertyCount;
  for (int i = 0; i < n; ++i) {
    CVZDataType* v = ValueAt(values, i);
    if (!v) continue;
    switch (i) {
      case kFileName:
        m_pFileName = CopyText(v);
        break;
      case kFileVersion:
        m_pVersion = CopyText(v);
        break;
      case kFileData:
        m_pData = CopyText(v);
        break;
      default:
        break;
    }
  }
}

int CVZFileList::SetToManager(CVZConfigManager* manager) {
  if (!manager) return 0;
  manager->SetFileList(this);
  return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Factory

namespace {

// Maps the name attribute of a class element to its C++ class. A new configured class needs a line
// here, or its elements are skipped.
CVZConfigBase* NewObjectOfClass(const unsigned short* name) {
  if (SameText(name, VZU16(u"CVZConfigBase"))) return new CVZConfigBase();
  if (SameText(name, VZU16(u"fm"))) return new CVZFileList();
  if (SameText(name, VZU16(u"server"))) return new CVZServer();
  if (SameText(name, VZU16(u"sp"))) return new CVZSpInfor();
  if (SameText(name, VZU16(u"net"))) return new CVZNetInfor();
  // "wtc", "style", "gradient", "layout", "layoutElemt", "tableCtnElemt", "font" and the rest: no object.
  return nullptr;
}

bool IsElementNamed(const CVZXmlElement* elem, const unsigned short* name) {
  return elem && SameText(elem->GetName().Ptr(), name);
}

}  // namespace

CVZConfigBase* CVZXmlObjectFactory::CreateObject(const CVZXmlElement* elem,
                                                 const unsigned short* classFilter) {
  if (!IsElementNamed(elem, kClassElement)) return nullptr;
  const unsigned short* className = CVZXmlParser::GetAttributeValue(elem, kNameAttribute);
  if (!className) return nullptr;
  if (classFilter && !SameText(className, classFilter)) return nullptr;
  CVZConfigBase* obj = NewObjectOfClass(className);
  if (!obj) return nullptr;

  CVZArrayPtr<CVZString16> names;
  CVZArrayPtr<CVZDataType> values;
  // The order of these three calls matters: the names fix the positions, the values are collected
  // in those positions, and SetPropertys reads them by position.
  obj->GetPropertyStrings(names);
  SetPropertyValue(names, values, elem);
  obj->SetPropertys(values);
  // The object copied the texts it needs, so both temporary lists can go, along with any value
  // lists and nested objects the values still own.
  names.DestroyAll();
  values.DestroyAll();
  return obj;
}

void CVZXmlObjectFactory::SetPropertyValue(CVZArrayPtr<CVZString16>& names, CVZArrayPtr<CVZDataType>& values,
                                           const CVZXmlElement* elem) {
  // Adds a value for each name, found or not, to keep positions aligned. An "sp" element with the
  // attribute id="2" and a property child "order" holding "3,1" gives "2", unset, unset, "3,1".
  for (int i = 0; i < names.GetSize(); ++i) {
    auto* value = new CVZDataType();
    CVZString16* nameText = names.GetAt(i);
    const unsigned short* name = nameText ? nameText->Ptr() : nullptr;
    if (name && elem) {
      // No property can be called "name", because this lookup would return the class name instead.
      if (const unsigned short* attr = CVZXmlParser::GetAttributeValue(elem, name)) value->SetValue(attr);
      for (int n = 0; n < elem->GetNodeCount(); ++n) {
        const CVZXmlNode* node = elem->GetNode(n);
        const CVZXmlElement* child = node ? node->m_pElement.get() : nullptr;
        if (!child) continue;
        const unsigned short* childName = CVZXmlParser::GetAttributeValue(child, kNameAttribute);
        if (IsElementNamed(child, kPropertyElement) && SameText(childName, name)) {
          // A property without child elements is a single text, and its value attribute goes
          // before its element text.
          if (CVZXmlParser::GetSonElementCount(child) == 0) {
            const unsigned short* text = CVZXmlParser::GetLableValue(child);
            value->SetValue(text ? text : CVZXmlParser::GetText(child));
          } else {
            // The element's list replaces whatever the attribute gave.
            value->SetValue(nullptr);
            auto* list = new CVZArrayPtr<CVZDataType>();
            // If no child yields a text the list is dropped, but the value stays set without text,
            // so the attribute's text does not come back.
            if (GetElementValues(*list, child)) {
              value->SetValueCopyPoint(list);
            } else {
              delete list;
            }
          }
          // The first matching property child ends the search, so later children of the same name
          // are ignored.
          break;
        }
        // There is no break here, so a property child further on can still set the text.
        if (IsElementNamed(child, kClassElement) && SameText(childName, name)) {
          value->AddObjMp(CreateObject(child, name));
        }
      }
    }
    if (!values.Add(value)) delete value;
  }
}

int CVZXmlObjectFactory::GetElementValues(CVZArrayPtr<CVZDataType>& values, const CVZXmlElement* prop) {
  if (!prop) return 0;
  int added = 0;
  for (int n = 0; n < prop->GetNodeCount(); ++n) {
    const CVZXmlNode* node = prop->GetNode(n);
    const CVZXmlElement* child = node ? node->m_pElement.get() : nullptr;
    if (!child) continue;
    const unsigned short* text = CVZXmlParser::GetLableValue(child);
    if (!text) text = CVZXmlParser::GetText(child);
    // A child without a value is skipped and leaves no gap: three children with "a", nothing and
    // "c" give two values. Positions in the list may therefore differ from those of the elements.
    if (!text) continue;
    auto* value = new CVZDataType();
    value->SetValue(text);
    if (values.Add(value)) {
      ++added;
    } else {
      delete value;
    }
  }
  // On 0 nothing was appended, and SetPropertyValue deletes the list instead of attaching it.
  return added > 0 ? 1 : 0;
}
