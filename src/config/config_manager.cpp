/*
 * Loads the configuration into one manager object and gives the rest of the program access to it
 * through a global pointer. An XML file passes from the manifest check to raw bytes, to 16-bit
 * units, to a parsed tree, and the objects built from that tree then hand themselves to the
 * manager. String tables and the id convertor load straight from their own files. The accessors at
 * the end go through the registered manager and give null when there is none, so registration
 * decides what callers see.
 */
#include "config/config_manager.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "config/config_objects.h"
#include "config/config_xml.h"
#include "config/cookie_manager.h"
#include "config/id_convertor.h"
#include "config/loger.h"
#include "config/string_table.h"
#include "kit/vz_file.h"
#include "kit/vz_trace.h"

namespace {

// Holds a plain pointer without owning it: the atomic makes the swap whole but does not keep the
// manager alive for a reader.
std::atomic<CVZConfigManager*> g_pConfigManager{nullptr};

}  // namespace

// The file list and the id convertor are not created here; the first comes with the first
// SetFileList entry, the second with InitConfigs.
CVZConfigManager::CVZConfigManager()
    : m_pCookieMgr(std::make_unique<CVZCookieMgr>()),
      m_pStringTable(std::make_unique<CVZStringLoader>()),
      m_pDataIdStringTable(std::make_unique<CVZStringLoader>()),
      m_pLogerMgr(std::make_unique<CVZLogerMgr>()),
      m_pSpVector(std::make_unique<CVZSpVector>()),
      m_pNetInforVector(std::make_unique<CVZNetInforVector>()),
      m_pServerVector(std::make_unique<CVZServerVector>()) {}

CVZConfigManager::~CVZConfigManager() {
  // Nobody may reach the tables through the accessors while they go.
  if (g_pConfigManager.load() == this) VZSetConfigManager(nullptr);
  // Covers a manager that is not the registered one while its string table still is.
  if (VZGetStringTable() == m_pStringTable.get()) VZSetStringTable(nullptr);
  m_pCookieMgr.reset();
  m_pStringTable.reset();
  m_pDataIdStringTable.reset();
  m_pFileList.reset();
  m_pLogerMgr.reset();
  m_pIDConvertor.reset();
  m_pServerVector.reset();
  m_pNetInforVector.reset();
  m_pSpVector.reset();
}

// Load results are not checked, so a file that is absent or refused does not stop the ones after
// it.
void CVZConfigManager::InitConfigs() {
  // The manifest comes first: every XML file below is read only when it holds a live record for it.
  m_pCookieMgr->LoadCookie();
  m_pCookieMgr->CheckCookiaData();
  LoadFileToObj(kVZFontConfigFile);
  LoadFileToObj(kVZFileListConfigFile);
  LoadFileToObj(kVZCommuConfigFile);
  m_pStringTable->LoadHashContextFromFile(kVZStringTableFile);
  m_pDataIdStringTable->LoadHashContextFromFile(kVZDataIdStringTableFile);
  m_pIDConvertor = std::make_unique<CVZIDConvertor>();
  m_pIDConvertor->LoadConfig(kVZIdConvertorFile);
}

int CVZConfigManager::LoadFileToObj(const char* name) {
  if (!name || !*name) return 0;
  CVZFileProperty file;
  file.SetFileName(name, static_cast<int>(std::strlen(name)));
  return LoadFileToObj(file);
}

int CVZConfigManager::LoadFileToObj(CVZFileProperty& file) {
  std::unique_ptr<CVZSmartBuffer> bytes(LoadFile(file));
  if (!bytes) return 0;
  // The file is UTF-16 in the device's (little-endian) byte order; an odd last byte is no unit. The copy
  // carries the terminator the parser needs.
  int units = bytes->GetBufferLen() / 2;
  std::vector<unsigned short> text(static_cast<size_t>(units) + 1, 0);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes->GetBuffer());
  // Joins two bytes per unit, low byte first: 3C 00 becomes 0x003C. Five bytes give two units and
  // the fifth is ignored.
  for (int i = 0; i < units; ++i) {
    text[static_cast<size_t>(i)] = static_cast<unsigned short>(p[2 * i] | (p[2 * i + 1] << 8));
  }
  bytes.reset();
  return LoadXmlBufToObj(text.data());
}

// The caller owns the returned buffer. Null means no name, no live record in the manifest, or
// nothing read.
CVZSmartBuffer* CVZConfigManager::LoadFile(CVZFileProperty& file) {
  CVZString8* name = file.GetFileName();
  if (!name || name->IsEmpty() || !m_pCookieMgr) return nullptr;
  if (!m_pCookieMgr->CheckFileIsAlive(file)) return nullptr;
  return CVZFile::CreateBufFromFile(file.GetFullPath().Ptr());
}

int CVZConfigManager::LoadXmlBufToObj(const unsigned short* text) {
  if (!text) return 0;
  CVZXmlParser parser;
  CVZXmlObjectFactory factory;
  // The parser logs the failure itself.
  if (!parser.ParseXml(text)) return 0;
  // Class elements nested in a class element are left to the factory, which builds them as properties.
  CVZArrayPtr<CVZXmlElement> classes;
  CVZXmlParser::GetElementWithName(parser.GetRoot(), VZU16(u"class"), &classes);
  for (int i = 0; i < classes.GetSize(); ++i) {
    CVZConfigBase* object = factory.CreateObject(classes.GetAt(i), nullptr);
    // A nonzero result means the object has been taken over; a refused one still belongs to this
    // loop and is deleted. The function returns 1 once the text parses, even if no object was
    // kept.
    if (object && !object->SetToManager(this)) delete object;
  }
  return 1;
}

// The head entry remembers the tail, so appending needs no walk. Adding A, B, C sets A's last to
// A, then B, then C, while the links run A to B to C.
void CVZConfigManager::SetFileList(CVZFileList* entry) {
  if (!entry) return;
  if (!m_pFileList) {
    m_pFileList.reset(entry);
    entry->SetLast(entry);
    return;
  }
  CVZFileList* last = m_pFileList->GetLast();
  if (!last) last = m_pFileList.get();
  // Adding the tail again would link it to itself and make the chain endless.
  if (last == entry) return;
  last->SetNext(entry);
  m_pFileList->SetLast(entry);
}

void CVZConfigManager::AddServer(CVZServer* server) {
  m_pServerVector->AddServerMp(server);
}

// Takes ownership: a refused entry is deleted here, so the caller must not use the pointer
// afterwards. AddNetInfor works the same way.
void CVZConfigManager::AddSp(CVZSpInfor* sp) {
  if (sp && !m_pSpVector->AddSpMp(sp)) delete sp;
}

void CVZConfigManager::AddNetInfor(CVZNetInfor* net) {
  if (net && !m_pNetInforVector->AddNetInfoMp(net)) delete net;
}

CVZString16* CVZConfigManager::GetStringWithId(int id) const {
  return m_pStringTable ? m_pStringTable->GetStringWithId(id) : nullptr;
}

CVZConfigManager* VZSetConfigManager(CVZConfigManager* manager) {
  CVZConfigManager* before = g_pConfigManager.exchange(manager);
  // Reads the outgoing manager, which must therefore still be alive; the destructor makes this
  // call before releasing its tables. The returned manager is not deleted here.
  if (before && before != manager && VZGetStringTable() == before->GetStringTable())
    VZSetStringTable(nullptr);
  if (manager) VZSetStringTable(manager->GetStringTable());
  return before;
}

CVZConfigManager* VZGetConfigManager() {
  return g_pConfigManager.load();
}

CVZIDConvertor* VZGetIDConvertor() {
  CVZConfigManager* manager = VZGetConfigManager();
  return manager ? manager->GetIDConvertor() : nullptr;
}

CVZLoger* VZGetLoger(const char* name) {
  CVZConfigManager* manager = VZGetConfigManager();
  CVZLogerMgr* logs = manager ? manager->GetLogerMgr() : nullptr;
  return logs ? logs->GetNamedLog(name) : nullptr;
}
