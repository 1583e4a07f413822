// SyncPcSelfTitles: the self-stock columns a registered user chose in the desktop client, fetched from the
// quote servers' user-data service, turned into the app's data ids and kept with a version and the time of
// the last answer in a per-user file; observers learn of every new column list.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct VZUserDataXmlEvent;

// Name part of the per-user file, the bundle resource of the column map and the fixed first and last
// columns (name and code).
constexpr char kSyncPcTitlesFileName[] = "SyncPCTitles.plist";
constexpr char kSyncPcDataIdResource[] = "SyncPCDataId.plist";
constexpr char kSyncPcFirstColumn[] = "55";
constexpr char kSyncPcLastColumn[] = "4";
// Answer times are seconds since 2011-01-01 00:00 at UTC+8.
constexpr int64_t kSyncPcEpochOffset = 1293811200;

// Told of every replacement of the column list (none when no columns are known), on the main thread.
class ISyncPcSelfTitlesObserver {
 public:
  virtual ~ISyncPcSelfTitlesObserver() = default;
  virtual void strPCArrayIDChanged(const std::optional<QStringList>& ids) = 0;
};

class SyncPcSelfTitles {
 public:
  // No columns, date 0, version 1.0; reads the user's file and the bundle's column map.
  SyncPcSelfTitles();
  ~SyncPcSelfTitles();
  SyncPcSelfTitles(const SyncPcSelfTitles&) = delete;
  SyncPcSelfTitles& operator=(const SyncPcSelfTitles&) = delete;

  // Forgets the columns (observers not told), date 0, version 1.0, reads the user's file again.
  void getSynPCSelfData();
  // An answer for instance 4 (GB18030 bytes): parsed on the XML worker thread, applied on the main thread.
  void parseData(const char* data, int length);
  // Reads and applies an answer text at once, on the calling thread.
  void parseXMLWithNsData(const QString& text);
  void ApplyAnswer(const std::vector<VZUserDataXmlEvent>& events);
  // Builds the column list from a desktop column text ("id:...|id:...") and publishes it.
  void parserCDataBlock(const QString& text);

  std::optional<QStringList> getPcIdArray() const { return m_strPCArrayID; }
  float getSynPCSelfTitlesVersion() const { return m_synPCSelfTitlesVersion; }
  int32_t getSynPCSelfTitlesDate() const { return m_synPCSelfTitlesDate; }

  // The file (registered users with a user id only).
  void getArrayFromFile();
  void saveArrayToFile();
  // Writes the file, then forgets everything (observers not told).
  void clearData();
  static QString GetFilePath();

  // Observers: one registration is tracked, so a second removal does nothing.
  void setObesrver(ISyncPcSelfTitlesObserver* observer);
  void removeObesrver(ISyncPcSelfTitlesObserver* observer);
  std::optional<QStringList> strPCArrayID() const { return m_strPCArrayID; }
  // Replaces the list and tells the observers.
  void setStrPCArrayID(const std::optional<QStringList>& ids);

  // The desktop column id to data id map of the bundle.
  void loadDataIdMap();
  const QVariantMap& dataIdMap() const { return m_DataIdValueMap; }

  // The forms the communication layer's upcalls forward to.
  void ClearPcSelfTitles() { clearData(); }
  float GetPcSelfTitlesVersion() const { return m_synPCSelfTitlesVersion; }
  int HasPcSelfTitlesData() const { return m_strPCArrayID ? 1 : 0; }
  uint32_t GetPcSelfTitlesDate() const { return static_cast<uint32_t>(m_synPCSelfTitlesDate); }

 private:
  void OnStartElement(const VZUserDataXmlEvent& event);

  bool m_bUpdateData = false;
  QString m_strItem;
  std::optional<QStringList> m_strPCArrayID;
  int32_t m_synPCSelfTitlesDate = 0;
  float m_synPCSelfTitlesVersion = 1.0f;
  QVariantMap m_DataIdValueMap;
  bool m_bCdata = false;
  // The file form: version text, date text, data ids; none until read or made.
  std::optional<QVariantList> m_localSynPCSelfTitlesInfoArray;
  bool m_bHasObserver = false;
  std::vector<ISyncPcSelfTitlesObserver*> m_observers;
  std::shared_ptr<int> m_pAlive;
};
