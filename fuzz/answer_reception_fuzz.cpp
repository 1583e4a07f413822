// Feeds arbitrary bytes to answer reception as one whole packet a link's session cut out of the stream:
// head, cipher, decompression, dispatch by kind and the decoded structs handed upwards. Whatever comes in,
// every delivered struct must be readable to its end, and a packet with a readable head must take its
// sent-request record with it.
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "comm/answer_structs.h"
#include "comm/comm_manager.h"
#include "comm/comm_upcalls.h"
#include "comm/packet_head.h"
#include "config/resource_files.h"
#include "kit/app_paths.h"
#include "kit/vz_string.h"
#include "platform/key_store.h"

namespace {

// Touches every unit of a text, so a bad length or pointer shows under the sanitizers.
unsigned Walk(const CVZString16* s) {
  unsigned sum = 0;
  for (int i = 0; s && s->Ptr() && i < s->GetLength(); ++i) sum += s->Ptr()[i];
  return sum;
}

template <class List>
int Size(const List* list) {
  return list ? list->GetSize() : 0;
}

// Reads what a component would read of every kind of answer.
class CWalkingUi final : public IVZCommUiUpcalls {
 public:
  void ShowTipAutoClose(const CVZString16& text) override { m_nSum += Walk(&text); }
  int GetCurPageId() override { return 0; }
  void SetCurPageRequestWaitView(int) override {}
  int SetComptData(unsigned short, CVZStuffBaseStruct* answer, int) override {
    if (!answer) return 1;
    if (answer->IsTextData() || answer->IsXmlData()) {
      auto* text = static_cast<CVZStuffTextStruct*>(answer);
      m_nSum += Walk(text->GetStrTitle()) + Walk(text->GetStrText());
    } else if (answer->IsCtrlData()) {
      auto* ctrl = static_cast<CVZStuffCtrlStruct*>(answer);
      const int n = Size(ctrl->GetCtrlId());
      if (Size(ctrl->GetType()) != n || Size(ctrl->GetClrValue()) != n || Size(ctrl->GetStrText()) != n ||
          n > ctrl->GetCount()) {
        __builtin_trap();
      }
      for (int i = 0; i < n; ++i) m_nSum += Walk(ctrl->GetStrText()->GetAt(i));
    } else if (answer->IsTableData()) {
      auto* table = static_cast<CVZStuffTableStruct*>(answer);
      for (int c = 0; table->GetColIndex() && c < table->GetColIndex()->GetSize(); ++c) {
        CVZArrayPtr<CVZString16>* cells =
            table->GetBodyText() ? table->GetBodyText()->FindObj(table->GetColIndex()->GetAt(c)) : nullptr;
        for (int r = 0; cells && r < cells->GetSize(); ++r) m_nSum += Walk(cells->GetAt(r));
      }
    }
    return 1;
  }

 private:
  unsigned m_nSum = 0;
};

// Session replies among the inputs may store passports: they go to a private folder removed at exit.
class CScratchFolders {
 public:
  CScratchFolders() {
    char pattern[] = "/tmp/vz_answer_reception_XXXXXX";
    if (!mkdtemp(pattern)) __builtin_trap();
    m_root = pattern;
    std::filesystem::create_directories(m_root + "/documents");
    std::filesystem::create_directories(m_root + "/keys");
    std::filesystem::create_directories(m_root + "/passports");
    g_strDocumentPath = m_root + "/documents";
    m_pKeyStore = std::make_unique<CVZFileKeyStore>(m_root + "/keys");
    VZSetKeyStore(m_pKeyStore.get());
    VZSetPassportRootPath(m_root + "/passports");
  }
  ~CScratchFolders() {
    VZSetPassportRootPath(std::string());
    VZSetKeyStore(nullptr);
    g_strDocumentPath.clear();
    std::error_code error;
    std::filesystem::remove_all(m_root, error);
  }

 private:
  std::string m_root;
  std::unique_ptr<CVZFileKeyStore> m_pKeyStore;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static int argc = 1;
  static char name[] = "answer_reception_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
  static CScratchFolders folders;
  static CWalkingUi ui;
  VZSetCommUiUpcalls(&ui);
  static CVZCommunicationManager* manager = new CVZCommunicationManager(nullptr);

  std::vector<char> packet(data, data + size);
  packet.push_back(0);  // a pointer for the empty input
  uint32_t packetId = 0;
  uint32_t pageId = 0;
  const bool headReadable = size >= static_cast<size_t>(VZMini_DataHead::BaseSize());
  if (headReadable) {
    packetId = VZReadLE32(packet.data() + kHeadOffsetPacketId);
    pageId = VZReadLE32(packet.data() + kHeadOffsetPageId);
    manager->AppendRequestInforArray(static_cast<int>(pageId), packetId);
  }
  manager->ReceiveData(packet.data(), static_cast<long>(size), kVZLinkQuote, 0);
  if (headReadable) {
    if (manager->GetRequestInforCount() != 0) __builtin_trap();
  }
  // The same bytes replayed as an offline answer for a component.
  packet.assign(data, data + size);
  packet.push_back(0);
  manager->ReceiveData(packet.data(), static_cast<long>(size), kVZLinkQuote, 10007);
  manager->RemoveRequestInforArray(0, packetId);
  return 0;
}
