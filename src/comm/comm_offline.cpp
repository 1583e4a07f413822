// Offline answers: while a component handles a live answer it may ask that the packet be kept; after the
// packet has been processed it is stored as an offline package in the record store's cached answers, and
// later replayed through the normal answer path for the component's current instance id.
//
// Reception undoes a packet's 3DES or inversion in place before the packet reaches CheckNeedSaveData, so
// the stored packet is already plain: its cipher bits are cleared before it is stored, or a replay would
// transform the data a second time (and 3DES would need the session key of a login long gone).
#include "comm/comm_offline.h"

#include <climits>
#include <cstring>
#include <memory>

#include "comm/comm_manager.h"
#include "comm/packet_head.h"
#include "comm/service_upcalls.h"
#include "config/setting_manager.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"

namespace {

// The save marks of the packet being processed; entry i of the three lists belongs together. They are
// created together on the first request during a packet and deleted together before the next one.
CVZArrayPtr<CVZString16>* g_pTempKeyStrAry = nullptr;
CVZArray<int>* g_pTempIdAry = nullptr;
CVZArrayPtr<CVZSmartBuffer>* g_pTempDescAry = nullptr;
// 1 while a package is being saved, and while a stored packet is replayed.
int g_bHqDataSaving = 0;
int g_bHqOffLineDataLoding = 0;

void DeleteSaveMarks() {
  if (g_pTempKeyStrAry) g_pTempKeyStrAry->DestroyAll();
  if (g_pTempDescAry) g_pTempDescAry->DestroyAll();
  delete g_pTempKeyStrAry;
  delete g_pTempIdAry;
  delete g_pTempDescAry;
  g_pTempKeyStrAry = nullptr;
  g_pTempIdAry = nullptr;
  g_pTempDescAry = nullptr;
}

int ClampLength(int n) {
  return n < 0 ? 0 : n;
}

}  // namespace

// COfflinePackage.

COfflinePackage::COfflinePackage(char* description, int descriptionLength, char* data, int dataLength) {
  m_nDescribeLength = description ? ClampLength(descriptionLength) : 0;
  m_nDataLength = data ? ClampLength(dataLength) : 0;
  const int64_t total = int64_t{kVZOfflineHeadSize} + m_nDescribeLength + m_nDataLength;
  if (total > INT_MAX) {
    // No record store file holds this much; keep an empty package rather than a wrapped length.
    VZ_ASSERT_FAIL();
    m_nDescribeLength = 0;
    m_nDataLength = 0;
  }
  m_pPackagedBuffer =
      std::make_unique<CVZSmartBuffer>(kVZOfflineHeadSize + m_nDescribeLength + m_nDataLength);
  char lengths[8];
  VZWriteLE32(lengths, static_cast<uint32_t>(m_nDescribeLength));
  VZWriteLE32(lengths + 4, static_cast<uint32_t>(m_nDataLength));
  m_pPackagedBuffer->Append(kVZOfflinePackageMarker, kVZOfflineMarkerSize);
  m_pPackagedBuffer->Append(lengths, sizeof lengths);
  if (m_nDescribeLength > 0) m_pPackagedBuffer->Append(description, m_nDescribeLength);
  if (m_nDataLength > 0) m_pPackagedBuffer->Append(data, m_nDataLength);
}

COfflinePackage::~COfflinePackage() = default;

int COfflinePackage::IsOfflinePackage(char* bytes, int length) {
  if (!bytes || length <= kVZOfflineMarkerSize) return 0;
  return std::memcmp(bytes, kVZOfflinePackageMarker, kVZOfflineMarkerSize) == 0 ? 1 : 0;
}

COfflinePackage* COfflinePackage::CreateOffinePackage(char* bytes, int length) {
  if (!IsOfflinePackage(bytes, length)) return nullptr;
  // A marker followed by less than the two lengths is a damaged package, not one to read past.
  if (length < kVZOfflineHeadSize) {
    VZ_ASSERT_FAIL();
    return nullptr;
  }
  const uint32_t d = VZReadLE32(bytes + kVZOfflineOffsetDescLength);
  const uint32_t n = VZReadLE32(bytes + kVZOfflineOffsetDataLength);
  // Summed wide so that lengths from a damaged file cannot wrap into a match.
  if (uint64_t{kVZOfflineHeadSize} + d + n != static_cast<uint64_t>(length)) {
    VZ_ASSERT_FAIL();
    return nullptr;
  }
  return new COfflinePackage(bytes + kVZOfflineHeadSize, static_cast<int>(d), bytes + kVZOfflineHeadSize + d,
                             static_cast<int>(n));
}

int COfflinePackage::GetDescribeBuf(CVZSmartBuffer& out) const {
  if (m_nDescribeLength > 0) {
    out.Append(m_pPackagedBuffer->GetBuffer() + kVZOfflineHeadSize, m_nDescribeLength);
  }
  return out.GetBufferLen() > 0 ? 1 : 0;
}

int COfflinePackage::GetDataBuf(CVZSmartBuffer& out) const {
  if (m_nDataLength > 0) {
    out.Append(m_pPackagedBuffer->GetBuffer() + kVZOfflineHeadSize + m_nDescribeLength, m_nDataLength);
  }
  return out.GetBufferLen() > 0 ? 1 : 0;
}

// The manager's part.

void CVZCommunicationManager::StartSignReceive() {
  DeleteSaveMarks();
}

void CVZCommunicationManager::NeedSaveWhenReceiveHqData(int id, CVZString16& key, char* description,
                                                        int descriptionLength) {
  if (g_bHqDataSaving || g_bHqOffLineDataLoding) return;
  if (!g_pTempKeyStrAry || !g_pTempIdAry || !g_pTempDescAry) {
    DeleteSaveMarks();
    g_pTempKeyStrAry = new CVZArrayPtr<CVZString16>;
    g_pTempIdAry = new CVZArray<int>;
    g_pTempDescAry = new CVZArrayPtr<CVZSmartBuffer>;
  }
  const int n = description ? ClampLength(descriptionLength) : 0;
  auto* copy = new CVZSmartBuffer(n);
  if (n > 0) copy->Append(description, n);
  g_pTempKeyStrAry->Add(new CVZString16(key));
  g_pTempIdAry->Add(id);
  g_pTempDescAry->Add(copy);
}

void CVZCommunicationManager::CheckNeedSaveData(char* packet, int length) {
  g_bHqDataSaving = 1;
  // Only the first component that asked during this packet gets it stored.
  if (g_pTempKeyStrAry && g_pTempIdAry && g_pTempDescAry && g_pTempKeyStrAry->GetSize() > 0 &&
      g_pTempIdAry->GetSize() > 0 && g_pTempDescAry->GetSize() > 0 && packet && length > 0) {
    CVZString16* key = g_pTempKeyStrAry->GetAt(0);
    CVZSmartBuffer* description = g_pTempDescAry->GetAt(0);
    const int id = g_pTempIdAry->GetAt(0);
    CVZSettingManager* store = VZGetCommServiceUpcalls()->GetSettingManager();
    if (key && !key->IsEmpty() && store) {
      CVZSmartBuffer plain(length);
      plain.Append(packet, length);
      if (length >= kHeadOffsetType + 4) {
        char* typeField = plain.GetBuffer() + kHeadOffsetType;
        const uint32_t type = VZReadLE32(typeField);
        const uint32_t cipher = VZPacketCipher(type);
        if (cipher == kPacketCipher3Des || cipher == kPacketCipherInverted) {
          VZWriteLE32(typeField, type & ~kPacketTypeCipherMask);
        }
      }
      COfflinePackage package(description ? description->GetBuffer() : nullptr,
                              description ? description->GetBufferLen() : 0, plain.GetBuffer(),
                              plain.GetBufferLen());
      CVZSmartBuffer* bytes = package.GetPackagedBuffer();
      store->SaveStockData(id, *key, bytes->GetBuffer(), bytes->GetBufferLen());
    }
  }
  g_bHqDataSaving = 0;
}

int CVZCommunicationManager::CommuReadOfflineHqData(int id, CVZString16& key, CVZSmartBuffer& descriptionOut,
                                                    CVZSmartBuffer& dataOut) {
  CVZSettingManager* store = VZGetCommServiceUpcalls()->GetSettingManager();
  if (!store) return 0;
  CVZSmartBuffer stored;
  if (!store->GetStockData(id, key, stored)) return 0;
  std::unique_ptr<COfflinePackage> package(
      COfflinePackage::CreateOffinePackage(stored.GetBuffer(), stored.GetBufferLen()));
  if (!package) return 0;
  package->GetDescribeBuf(descriptionOut);
  package->GetDataBuf(dataOut);
  return 1;
}

void CVZCommunicationManager::LoadSavedHqData(CVZSmartBuffer& packet, int instanceId) {
  if (instanceId <= 0) {
    VZ_ASSERT_FAIL();
    return;
  }
  const int wasLoading = g_bHqOffLineDataLoding;
  g_bHqOffLineDataLoding = 1;
  if (packet.GetBufferLen() > 0) ReceiveData(packet.GetBuffer(), packet.GetBufferLen(), 0, instanceId);
  g_bHqOffLineDataLoding = wasLoading;
}
