#include "services/self_stocks.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "comm/comm_manager.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/smart_buffer.h"
#include "kit/vz_file.h"
#include "kit/vz_timer.h"
#include "kit/vz_trace.h"
#include "services/service_context.h"

namespace {

std::atomic<SelfStocksManager*> g_pSelfStocksManager{nullptr};

// The code as a NUL-terminated key of the set.
std::u16string KeyOf(const CVZString8& code) {
  std::u16string key;
  const int n = code.Ptr() ? code.GetLength() : 0;
  for (int i = 0; i < n; ++i) key.push_back(static_cast<unsigned char>(code.Ptr()[i]));
  return key;
}

std::u16string KeyOf(const CVZString16& code) {
  const int n = code.Ptr() ? code.GetLength() : 0;
  return std::u16string(reinterpret_cast<const char16_t*>(code.Ptr() ? code.Ptr() : VZU16(u"")),
                        static_cast<size_t>(n));
}

// The file's bytes of a code: each unit as the byte it was read from, the inverse of loading; false for
// an empty code or one with a unit no byte stands for.
bool FileBytesOf(const CVZString16& code, std::string& out) {
  out.clear();
  for (char16_t unit : KeyOf(code)) {
    if (unit > 0xFF) return false;
    out.push_back(static_cast<char>(unit));
  }
  return !out.empty();
}

const unsigned short* Units(const std::u16string& key) {
  return VZU16(key.c_str());
}

}  // namespace

SelfStocksManager::SelfStocksManager()
    : m_pCodeSet(new CVZHashTable<CVZStockIndexId>(kSelfStocksBuckets)),
      m_pCodeList(new CVZArrayPtr<CVZString16>) {
  LoadSelfStocksFromFile(kSelfStocksFile);
}

SelfStocksManager::~SelfStocksManager() {
  if (m_pSaveTimer) m_pSaveTimer->EndTimer();
  if (m_pCodeList) m_pCodeList->DestroyAll();
  delete m_pCodeList;
  delete m_pCodeSet;
}

void SelfStocksManager::EmptyContents() {
  m_bBusy = 1;
  m_pCodeSet->RemoveAllAndDestroyElem();
  m_bBusy = 0;
  m_pCodeList->DestroyAll();
}

void SelfStocksManager::AppendCode(const CVZString16& code) {
  std::u16string key = KeyOf(code);
  if (key.empty()) return;
  m_pCodeSet->Add(Units(key), new CVZStockIndexId(m_pCodeList->GetSize()));
  m_pCodeList->Add(new CVZString16(Units(key), static_cast<int>(key.size())));
}

void SelfStocksManager::LoadSelfStocksFromFile(const char* name) {
  if (!m_pCodeSet || !m_pCodeList) return;
  std::string path = GetDocumentPathWithFile(name);
  if (!path.empty()) VZRemoveStaleTempFiles(path);
  EmptyContents();
  std::unique_ptr<CVZSmartBuffer> file(CVZFile::CreateBufFromFile(name));
  if (!file || file->GetBufferLen() <= 0) return;
  std::string_view text(file->GetBuffer(), static_cast<size_t>(file->GetBufferLen()));
  int32_t position = 0;
  while (!text.empty()) {
    size_t end = text.find(kSelfStocksSeparator);
    std::string_view piece = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + kSelfStocksSeparatorLength);
    // A code is text: a damaged piece ends at its first NUL, as the list would read it.
    piece = piece.substr(0, piece.find('\0'));
    if (piece.empty()) continue;
    std::u16string key;
    for (char c : piece) key.push_back(static_cast<unsigned char>(c));
    m_pCodeSet->Add(Units(key), new CVZStockIndexId(position++));
    m_pCodeList->Add(new CVZString16(Units(key), static_cast<int>(key.size())));
  }
}

void SelfStocksManager::SaveSelfStocksToFile(const char* name) {
  if (!m_pCodeSet || !m_pCodeList) return;
  CVZSmartBuffer buffer(128);
  int written = 0;
  for (int i = 0; i < m_pCodeList->GetSize(); ++i) {
    std::string bytes;
    const CVZString16* code = m_pCodeList->GetAt(i);
    if (!code || !FileBytesOf(*code, bytes)) {
      VZTraceAssertion(__FILE__, __LINE__, "self-stock code not 8-bit text; not saved");
      continue;
    }
    if (written++ > 0) buffer.Append(kSelfStocksSeparator, kSelfStocksSeparatorLength);
    buffer.Append(bytes.data(), static_cast<int>(bytes.size()));
  }
  if (m_bSavePending && name && std::strcmp(name, kSelfStocksFile) == 0) {
    m_bSavePending = 0;
    if (m_pSaveTimer) m_pSaveTimer->EndTimer();
  }
  if (!CVZFile::WriteToFile(name, &buffer)) VZ_ASSERT_FAIL();
}

void SelfStocksManager::ScheduleSave() {
  if (m_bSavePending) return;
  if (!m_pSaveTimer) {
    m_pSaveTimer = std::make_unique<CVZTimer>();
    m_pSaveTimer->Init();
  }
  m_bSavePending = 1;
  m_pSaveTimer->EndTimer();
  m_pSaveTimer->StartTimer(&SelfStocksManager::OnSaveTimer, this, nullptr, kSelfStocksSaveDelayMs, 0);
}

void SelfStocksManager::OnSaveTimer(void* obj, void*) {
  auto* self = static_cast<SelfStocksManager*>(obj);
  if (self->m_bSavePending) self->SaveSelfStocksToFile(kSelfStocksFile);
}

int SelfStocksManager::UpdateDBWithSelfStock(const CVZString8& code, int add) {
  CVZCommunicationManager* manager = VZGetServiceCommuniManager();
  if (!manager || !manager->IsConnectToServer(kVZLinkQuote)) {
    if (CVZString16* tip = VZGetStringWithId(kStringIdSelfStockOffline)) VZAlert(*tip);
    return 0;
  }
  std::u16string key = KeyOf(code);
  if (!m_pCodeSet || !m_pCodeList || key.empty()) return 0;
  const bool present = FindInSelfStock(code) != nullptr;
  auto removeFromList = [&] {
    for (int i = m_pCodeList->GetSize() - 1; i >= 0; --i) {
      CVZString16* entry = m_pCodeList->GetAt(i);
      if (entry && KeyOf(*entry) == key) m_pCodeList->RemoveAtAndDestroyElem(i);
    }
  };
  if (add && !present) {
    m_pCodeSet->Add(Units(key), new CVZStockIndexId(m_pCodeList->GetSize()));
    removeFromList();
    m_pCodeList->InsertAt(0, new CVZString16(Units(key), static_cast<int>(key.size())));
    ScheduleSave();
  } else if (!add && present) {
    m_bBusy = 1;
    m_pCodeSet->Remove(Units(key));
    m_bBusy = 0;
    removeFromList();
    ScheduleSave();
  }
  return 1;
}

tagHashItem<CVZStockIndexId>* SelfStocksManager::FindInSelfStock(const CVZString8& code) {
  if (m_bBusy || !m_pCodeSet) return nullptr;
  std::u16string key = KeyOf(code);
  return key.empty() ? nullptr : m_pCodeSet->Find(Units(key));
}

int SelfStocksManager::IsInSelfStock(const CVZString8& code) {
  return FindInSelfStock(code) ? 1 : 0;
}

void SelfStocksManager::UpdateSelfstockToDB(const CVZArrayPtr<CVZString16>* codes) {
  if (!m_pCodeSet || !m_pCodeList) return;
  EmptyContents();
  for (int i = 0; codes && i < codes->GetSize(); ++i) {
    if (const CVZString16* code = codes->GetAt(i)) AppendCode(*code);
  }
  ScheduleSave();
}

SelfStocksManager* VZSetSelfStocksManager(SelfStocksManager* manager) {
  return g_pSelfStocksManager.exchange(manager);
}

SelfStocksManager* VZGetSelfStocksManager() {
  return g_pSelfStocksManager.load();
}
