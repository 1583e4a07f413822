// The objects the XML configuration files describe (servers, carriers, network entries, file-list entries),
// the lists the configuration manager keeps them in, and CVZXmlObjectFactory, which builds one object from
// a "class" element and binds its properties by name.
#pragma once

#include <functional>

#include "config/config_xml.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"

class CVZConfigManager;
class CVZConfigBase;

// Link numbers, which are also the server types of the configuration.
enum VZServer_Type : int {
  VZ_SERVER_QUOTE = 0,   // every page, trading and login request
  VZ_SERVER_TRADE = 1,   // trading servers
  VZ_SERVER_SEARCH = 2,  // search-service servers
  VZ_SERVER_PROXY = 3,   // proxy servers
  VZ_SERVER_CBAS = 4,    // behaviour-upload link
};
constexpr int kVZServerTypeCount = 5;

// Defaults of a server element that leaves the property out.
constexpr int kVZServerDefaultHttpPort = 80;
constexpr int kVZServerDefaultTcpPort = 9528;
constexpr int kVZServerDefaultTimeOut = 30;  // seconds
// Ids (and carrier and network types) of elements that leave them out: no configured order names them.
constexpr int kVZConfigNoId = -1;

// One property value: a text, the values of a property element with children, or objects built from
// nested class elements. Owns all three.
class CVZDataType {
 public:
  CVZDataType() = default;
  CVZDataType(const CVZDataType&) = delete;
  CVZDataType& operator=(const CVZDataType&) = delete;
  ~CVZDataType();

  // A copy of the NUL-terminated text; a null text clears it. Either way the value now counts as set.
  void SetValue(const unsigned short* text);
  // Takes ownership of the list (an earlier list is deleted).
  void SetValueCopyPoint(CVZArrayPtr<CVZDataType>* values);
  // Takes ownership of the object; null is ignored.
  void AddObjMp(CVZConfigBase* obj);

  CVZString16* GetString() const { return m_pText; }
  // The text read as CVZString16::GetInt reads it; 0 without text.
  int GetInt() const;
  int IsHasValue() const { return m_nHasValue; }
  CVZArrayPtr<CVZDataType>* GetValueList() const { return m_pValues; }
  CVZArrayPtr<CVZConfigBase>* GetObjList() const { return m_pObjects; }

 private:
  CVZString16* m_pText = nullptr;
  CVZArrayPtr<CVZDataType>* m_pValues = nullptr;
  CVZArrayPtr<CVZConfigBase>* m_pObjects = nullptr;
  int m_nHasValue = 0;
};

// Appends a UTF-16 copy of an 8-bit name; nothing for null.
void VZAddStringToArray(const char* name, CVZArrayPtr<CVZString16>& list);

// Base of the configured objects: the property names, in a fixed order, and the binding of one value per
// name. A plain CVZConfigBase has no properties and is refused by the manager.
class CVZConfigBase {
 public:
  CVZConfigBase() = default;
  CVZConfigBase(const CVZConfigBase&) = delete;
  CVZConfigBase& operator=(const CVZConfigBase&) = delete;
  virtual ~CVZConfigBase() = default;

  virtual void GetPropertyStrings(CVZArrayPtr<CVZString16>& names);
  // One value per name of GetPropertyStrings, in the same order; a shorter list leaves the rest alone.
  virtual void SetPropertys(CVZArrayPtr<CVZDataType>& values);
  virtual void WriteToFile() {}
  virtual void SerializeElements() {}
  // Hands the object to the manager's list: 1 when the manager owns it now, 0 when the caller deletes it.
  virtual int SetToManager(CVZConfigManager* manager);
};

// A configured server (class "server").
class CVZServer : public CVZConfigBase {
 public:
  CVZServer() = default;
  ~CVZServer() override;

  void GetPropertyStrings(CVZArrayPtr<CVZString16>& names) override;
  void SetPropertys(CVZArrayPtr<CVZDataType>& values) override;
  int SetToManager(CVZConfigManager* manager) override;

  int GetServerId() const { return m_nId; }
  CVZString16* GetServerName() const { return m_pName; }
  int GetServerType() const { return m_nType; }
  CVZString16* GetServerAddr() const { return m_pAddr; }
  int GetHttpPort() const { return m_nHttpPort; }
  int GetTcpPort() const { return m_nTcpPort; }
  int IsVisable() const { return m_nVisable; }
  int IsSelectable() const { return m_nSelectable; }
  int IsVip() const { return m_nIsVip; }
  int GetTimeOutTime() const { return m_nTimeOut; }

  // Points the server elsewhere in memory: an address text it has is replaced by the 8-bit address (a
  // null address keeps it); the TCP port is set in any case.
  void SetServer(const char* address, int tcpPort);

 private:
  void DeleteTexts();

  int m_nId = kVZConfigNoId;
  CVZString16* m_pName = nullptr;
  int m_nType = VZ_SERVER_QUOTE;
  CVZString16* m_pAddr = nullptr;
  int m_nHttpPort = kVZServerDefaultHttpPort;
  int m_nTcpPort = kVZServerDefaultTcpPort;
  int m_nVisable = 1;
  int m_nSelectable = 1;
  int m_nIsVip = 0;
  int m_nTimeOut = kVZServerDefaultTimeOut;
};

// The servers per type 0 to 4, each list owning its servers, with a current index per type. Types are
// VZServer_Type values; anything outside 0 to 4 answers 0 or null.
class CVZServerVector {
 public:
  CVZServerVector() = default;
  CVZServerVector(const CVZServerVector&) = delete;
  CVZServerVector& operator=(const CVZServerVector&) = delete;
  virtual ~CVZServerVector();

  // Appends the server to its type's list (once); a server of another type is deleted at once. 1 when
  // the list holds it, 0 when it was deleted or null.
  int AddServerMp(CVZServer* server);
  int GetServerCount(int type) const;
  CVZServer* GetServer(int type, int index) const;
  // The first server of the type's list with that id.
  CVZServer* GetServerWithId(int id, int type) const;
  // Stored without a range test.
  void SetCurServerIndexWithType(int index, int type);
  // The position of the first server with that id; unchanged when there is none.
  void SetCurServerWithIdAndType(int id, int type);
  // -1 for a type outside 0 to 4.
  int GetCurServerIndexWithType(int type) const;

 private:
  static bool IsType(int type) { return type >= 0 && type < kVZServerTypeCount; }

  CVZArrayPtr<CVZServer> m_aServers[kVZServerTypeCount];
  int m_nCurIndex[kVZServerTypeCount] = {};
};

// A carrier (class "sp"): its order text lists the server ids to try, by preference, split at ",".
class CVZSpInfor : public CVZConfigBase {
 public:
  CVZSpInfor() = default;
  ~CVZSpInfor() override;

  void GetPropertyStrings(CVZArrayPtr<CVZString16>& names) override;
  void SetPropertys(CVZArrayPtr<CVZDataType>& values) override;
  int SetToManager(CVZConfigManager* manager) override;

  int GetSpId() const { return m_nId; }
  CVZString16* GetSpName() const { return m_pName; }
  int GetSpType() const { return m_nType; }
  CVZString16* GetOrder() const { return m_pOrder; }
  // Appends the server ids of the order text; nothing without one.
  void GetOrderIntArray(CVZArray<int>& out) const;

 private:
  void DeleteTexts();

  CVZString16* m_pName = nullptr;
  int m_nType = kVZConfigNoId;
  int m_nId = kVZConfigNoId;
  CVZString16* m_pOrder = nullptr;
};

class CVZSpVector {
 public:
  CVZSpVector() = default;
  CVZSpVector(const CVZSpVector&) = delete;
  CVZSpVector& operator=(const CVZSpVector&) = delete;
  virtual ~CVZSpVector();

  // Appends (once); null ignored. 1 when the list holds it; 0 leaves the carrier with the caller.
  int AddSpMp(CVZSpInfor* sp);
  int GetSpCount() const { return m_aSps.GetSize(); }
  CVZSpInfor* GetSpInfor(int index) const { return m_aSps.GetAt(index); }
  // The first carrier of that type, or null.
  CVZSpInfor* GetSpInforWithType(int type) const;
  // The position of the last carrier with that id; unchanged when there is none.
  void SetCurSpWithId(int id);
  int GetCurSpIndex() const { return m_nCurIndex; }

 private:
  CVZArrayPtr<CVZSpInfor> m_aSps;
  int m_nCurIndex = 0;
};

// A network entry (class "net").
class CVZNetInfor : public CVZConfigBase {
 public:
  CVZNetInfor() = default;
  ~CVZNetInfor() override;

  void GetPropertyStrings(CVZArrayPtr<CVZString16>& names) override;
  void SetPropertys(CVZArrayPtr<CVZDataType>& values) override;
  int SetToManager(CVZConfigManager* manager) override;

  int GetNetId() const { return m_nId; }
  CVZString16* GetNetName() const { return m_pName; }
  // The device's current network kind (see VZSetNetTypeIndexLookup), not the entry's own type.
  int GetNetType() const;
  // The entry's "type" property as configured.
  int GetConfiguredType() const { return m_nType; }

 private:
  CVZString16* m_pName = nullptr;
  int m_nType = kVZConfigNoId;
  int m_nId = kVZConfigNoId;
};

// The app frame installs its GetNetTypeIndex here (1 when the device has a direct network, 0 when it
// goes through the HTTP gateway). Without one every network entry answers 0. An empty function
// uninstalls.
void VZSetNetTypeIndexLookup(std::function<int()> lookup);

class CVZNetInforVector {
 public:
  // The current index starts at 1: the app frame sets it from the device at start-up.
  static constexpr int kInitialCurNetIndex = 1;

  CVZNetInforVector() = default;
  CVZNetInforVector(const CVZNetInforVector&) = delete;
  CVZNetInforVector& operator=(const CVZNetInforVector&) = delete;
  virtual ~CVZNetInforVector();

  // Appends (once); null ignored. 1 when the list holds it; 0 leaves the entry with the caller.
  int AddNetInfoMp(CVZNetInfor* net);
  int GetNetCount() const { return m_aNets.GetSize(); }
  // Null outside the list.
  CVZNetInfor* GetNetInfor(int index) const { return m_aNets.GetAt(index); }
  // Stored without a range test.
  void SetCurNetIndex(int index) { m_nCurIndex = index; }
  // The position of the first entry with that id; unchanged when there is none.
  void SetCurNetWithId(int id);
  int GetCurNetIndex() const { return m_nCurIndex; }

 private:
  CVZArrayPtr<CVZNetInfor> m_aNets;
  int m_nCurIndex = kInitialCurNetIndex;
};

// A file-list entry (class "fm"). Entries form a chain: deleting an entry deletes the entries behind it.
class CVZFileList : public CVZConfigBase {
 public:
  CVZFileList() = default;
  ~CVZFileList() override;

  void GetPropertyStrings(CVZArrayPtr<CVZString16>& names) override;
  void SetPropertys(CVZArrayPtr<CVZDataType>& values) override;
  void WriteToFile() override {}
  int SetToManager(CVZConfigManager* manager) override;

  CVZString16* GetFileName() const { return m_pFileName; }
  CVZString16* GetVersion() const { return m_pVersion; }
  CVZString16* GetData() const { return m_pData; }

  CVZFileList* GetNext() const { return m_pNext; }
  // Deletes the chain behind this entry, then links next (owned).
  void SetNext(CVZFileList* next);
  // The last entry of the chain, kept on the head only (borrowed).
  CVZFileList* GetLast() const { return m_pLast; }
  void SetLast(CVZFileList* last) { m_pLast = last; }

 private:
  static void DeleteChain(CVZFileList* first);
  void DeleteTexts();

  CVZString16* m_pFileName = nullptr;
  CVZString16* m_pVersion = nullptr;
  CVZString16* m_pData = nullptr;
  CVZFileList* m_pNext = nullptr;
  CVZFileList* m_pLast = nullptr;
};

// Builds configured objects from the class elements of a parsed text.
class CVZXmlObjectFactory {
 public:
  CVZXmlObjectFactory() = default;
  virtual ~CVZXmlObjectFactory() = default;

  // A new object for a "class" element with a name attribute that names a known class (and equals the
  // filter when one is given), its properties bound; null otherwise. The caller owns the object.
  CVZConfigBase* CreateObject(const CVZXmlElement* elem, const unsigned short* classFilter);
  // Appends one value per name (an empty value when the element gives nothing for it). The value comes
  // from the attribute of exactly that name, overridden by the first "property" child of that name;
  // child class elements of that class name add objects.
  void SetPropertyValue(CVZArrayPtr<CVZString16>& names, CVZArrayPtr<CVZDataType>& values,
                        const CVZXmlElement* elem);
  // Appends a value per child element that has a value attribute or a text. 1 when any was appended.
  int GetElementValues(CVZArrayPtr<CVZDataType>& values, const CVZXmlElement* prop);
};
