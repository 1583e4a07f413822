// CVZConfigManager: the one owner of the configuration the app bundle ships. InitConfigs loads, in a fixed
// order, the file manifest, the XML configuration files, the two string tables and the id convertor; the
// global accessors below answer through the manager the app frame registers with VZSetConfigManager.
#pragma once

#include <memory>

#include "kit/smart_buffer.h"

class CVZCookieMgr;
class CVZFileProperty;
class CVZStringLoader;
class CVZString16;
class CVZFileList;
class CVZServer;
class CVZSpInfor;
class CVZNetInfor;
class CVZServerVector;
class CVZSpVector;
class CVZNetInforVector;
class CVZIDConvertor;
class CVZLogerMgr;
class CVZLoger;

// The configuration files of the start-up load, in load order.
constexpr char kVZFontConfigFile[] = "vzfont.xml";
constexpr char kVZFileListConfigFile[] = "filelist.dat";
constexpr char kVZCommuConfigFile[] = "commu.dat";
constexpr char kVZStringTableFile[] = "string.dat";
constexpr char kVZDataIdStringTableFile[] = "dataidstring.dat";
constexpr char kVZIdConvertorFile[] = "idconvertor.dat";

class CVZConfigManager {
 public:
  // Creates the cookie store, both string tables, the log manager and the three empty lists.
  CVZConfigManager();
  // Deletes the cookie store, the string tables, the file list, the log manager and the id convertor in
  // that order, then the lists with their entries. Unregisters itself when it is the registered manager.
  virtual ~CVZConfigManager();
  CVZConfigManager(const CVZConfigManager&) = delete;
  CVZConfigManager& operator=(const CVZConfigManager&) = delete;

  // The start-up load: manifest (dropping expired files), "vzfont.xml", "filelist.dat", "commu.dat",
  // "string.dat", "dataidstring.dat", then a new id convertor loading "idconvertor.dat". A file that is
  // missing, not live in the manifest or does not parse is skipped and the rest still loads.
  void InitConfigs();

  // One XML configuration file by name; 1 when it was read and parsed, else 0.
  int LoadFileToObj(const char* name);
  int LoadFileToObj(CVZFileProperty& file);
  // The whole file in a new buffer the caller deletes; null unless the file has a name, the manifest holds a
  // live record for it and the file exists and is not empty.
  CVZSmartBuffer* LoadFile(CVZFileProperty& file);
  // Builds the configuration objects of one NUL-terminated UTF-16 XML text; 1 when the text parsed.
  int LoadXmlBufToObj(const unsigned short* text);

  // Called back by the configuration objects, which the manager then owns. The file list keeps load order.
  void SetFileList(CVZFileList* entry);
  void AddServer(CVZServer* server);
  void AddSp(CVZSpInfor* sp);
  void AddNetInfor(CVZNetInfor* net);

  // The lists, never null and owned by the manager: callers may move the current entries, never delete.
  CVZServerVector* GetServerVector() const { return m_pServerVector.get(); }
  CVZSpVector* GetSpVector() const { return m_pSpVector.get(); }
  CVZNetInforVector* GetNetInforVector() const { return m_pNetInforVector.get(); }
  // Head of the file list, null while empty.
  CVZFileList* GetFileList() const { return m_pFileList.get(); }

  // Null before InitConfigs.
  CVZIDConvertor* GetIDConvertor() const { return m_pIDConvertor.get(); }
  CVZCookieMgr* GetCookieMgr() const { return m_pCookieMgr.get(); }
  CVZStringLoader* GetStringTable() const { return m_pStringTable.get(); }
  CVZStringLoader* GetDataIdStringTable() const { return m_pDataIdStringTable.get(); }
  CVZLogerMgr* GetLogerMgr() const { return m_pLogerMgr.get(); }

  // The string table's text for the id (owned by the table); null when there is none.
  CVZString16* GetStringWithId(int id) const;

 private:
  std::unique_ptr<CVZCookieMgr> m_pCookieMgr;
  std::unique_ptr<CVZStringLoader> m_pStringTable;
  std::unique_ptr<CVZStringLoader> m_pDataIdStringTable;
  std::unique_ptr<CVZFileList> m_pFileList;
  std::unique_ptr<CVZLogerMgr> m_pLogerMgr;
  std::unique_ptr<CVZIDConvertor> m_pIDConvertor;
  std::unique_ptr<CVZSpVector> m_pSpVector;
  std::unique_ptr<CVZNetInforVector> m_pNetInforVector;
  std::unique_ptr<CVZServerVector> m_pServerVector;
};

// The manager the global accessors answer from; the app frame sets it once it has created its manager and
// clears it (null) before deleting it. Registering also registers the manager's string table for
// VZGetStringWithId (string_table.h). Returns the manager registered before.
CVZConfigManager* VZSetConfigManager(CVZConfigManager* manager);
// The registered manager, null when none.
CVZConfigManager* VZGetConfigManager();

// The registered manager's id convertor; null without manager or before its start-up load.
CVZIDConvertor* VZGetIDConvertor();
// The registered manager's log of that file name (the default log for a null name); null without manager.
CVZLoger* VZGetLoger(const char* name);
