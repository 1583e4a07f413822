// The offline package: one received answer packet kept for display while the app has no connection,
// wrapped with a description its component supplies. Stored as a cached answer of the record store:
// the 18-byte marker, the description and data lengths (32-bit little-endian), the description, the data.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/smart_buffer.h"

constexpr char kVZOfflinePackageMarker[] = "OfflinePackageInfo";
constexpr int kVZOfflineMarkerSize = 18;
constexpr int kVZOfflineOffsetDescLength = 18;
constexpr int kVZOfflineOffsetDataLength = 22;
constexpr int kVZOfflineHeadSize = 26;

class COfflinePackage {
 public:
  // Negative lengths count as 0; a null pointer adds nothing.
  COfflinePackage(char* description, int descriptionLength, char* data, int dataLength);
  virtual ~COfflinePackage();
  COfflinePackage(const COfflinePackage&) = delete;
  COfflinePackage& operator=(const COfflinePackage&) = delete;

  // 1 when bytes is not null, length is above 18 and the bytes start with the marker.
  static int IsOfflinePackage(char* bytes, int length);
  // A new package the caller deletes, or null when the bytes are no package or their lengths do not add up.
  static COfflinePackage* CreateOffinePackage(char* bytes, int length);

  // Append the description or the data to out; 1 when out is then not empty.
  int GetDescribeBuf(CVZSmartBuffer& out) const;
  int GetDataBuf(CVZSmartBuffer& out) const;
  CVZSmartBuffer* GetPackagedBuffer() const { return m_pPackagedBuffer.get(); }

 private:
  std::unique_ptr<CVZSmartBuffer> m_pPackagedBuffer;
  int m_nDescribeLength = 0;
  int m_nDataLength = 0;
};
