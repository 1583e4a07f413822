// The desktop column sync: its per-user file, the bundle's column map and the user-data answer. Answers
// are read on the XML worker thread and applied on the main thread, so observers hear of new columns
// there.
#include "services/sync_pc_self_titles.h"

#include <QFile>
#include <QVariantList>
#include <algorithm>

#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "kit/text_codec.h"
#include "kit/vz_string.h"
#include "kit/vz_time.h"
#include "kit/vz_trace.h"
#include "platform/plist.h"
#include "services/broker_manager.h"

namespace {

constexpr char kPieceSeparator[] = "|";
constexpr char kSyncPcSelfTitlesIdSeparator[] = ":";
// The saved form is a list of exactly this many items: version text, date text, data ids. A list
// of another size is rejected on reading and not written on saving.
constexpr int kFileFormItems = 3;

// True needs all three: a convertor, a registered account and a user id that is not empty.
// Anything less gives GetFilePath an empty path, which turns reading and saving into no-ops.
bool SyncPcSelfTitlesUserIsRegistered() {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  return convertor && convertor->IsUserAccountRegistered() && !convertor->GetUserId()->IsEmpty();
}

// Fits 32 bits because it counts from kSyncPcEpochOffset: a clock at 1293897600 gives 86400, one
// day after the start.
int32_t NowSinceEpoch() {
  return static_cast<int32_t>(VZClockNow().m_nSeconds - kSyncPcEpochOffset);
}

}  // namespace

// The file can be read before the map because it already holds data ids; the map is needed only to
// translate an answer. No observer is registered yet, so the list read here is announced to
// nobody.
SyncPcSelfTitles::SyncPcSelfTitles() : m_pAlive(std::make_shared<int>(0)) {
  getArrayFromFile();
  loadDataIdMap();
}

SyncPcSelfTitles::~SyncPcSelfTitles() = default;

QString SyncPcSelfTitles::GetFilePath() {
  return SyncPcSelfTitlesUserIsRegistered() ? VZUserDataFilePath(kSyncPcTitlesFileName) : QString();
}

void SyncPcSelfTitles::loadDataIdMap() {
  // Cleared before the checks, so a failed load leaves the map empty and getSynPCSelfData tries
  // again.
  m_DataIdValueMap.clear();
  if (g_strPackagePath.empty()) return;
  const QString path =
      QString::fromStdString(g_strPackagePath) + QLatin1Char('/') + QLatin1String(kSyncPcDataIdResource);
  bool ok = false;
  const QVariant root = VZReadPlistFile(path, &ok);
  if (!ok || root.typeId() != QMetaType::QVariantMap) {
    VZ_ASSERT_FAIL();
    return;
  }
  const QVariantMap map = root.toMap();
  for (auto it = map.begin(); it != map.end(); ++it) m_DataIdValueMap.insert(it.key(), it.value().toString());
}

void SyncPcSelfTitles::getSynPCSelfData() {
  // The defaults go in before the read because getArrayFromFile leaves these fields alone when
  // there is no usable file. Columns it does find are published through setStrPCArrayID.
  m_strPCArrayID.reset();
  m_synPCSelfTitlesDate = 0;
  m_synPCSelfTitlesVersion = 1.0f;
  getArrayFromFile();
  if (m_DataIdValueMap.isEmpty()) loadDataIdMap();
}

void SyncPcSelfTitles::getArrayFromFile() {
  const QString path = GetFilePath();
  if (path.isEmpty()) return;
  bool ok = false;
  // For a missing file ok stays false, so the assertion further down fires only for a file that
  // was read but does not have the expected form.
  const QVariant root = QFile::exists(path) ? VZReadPlistFile(path, &ok) : QVariant();
  const QVariantList items = root.toList();
  if (ok && root.typeId() == QMetaType::QVariantList && items.size() == kFileFormItems &&
      items.at(2).typeId() == QMetaType::QVariantList && !items.at(2).toList().isEmpty()) {
    m_localSynPCSelfTitlesInfoArray = items;
    bool numeric = false;
    const float version = items.at(0).toString().toFloat(&numeric);
    // A version text that is no number leaves the version as it was, while a bad date text becomes
    // 0.
    if (numeric) m_synPCSelfTitlesVersion = version;
    m_synPCSelfTitlesDate = items.at(1).toString().toInt();
    QStringList ids;
    for (const QVariant& id : items.at(2).toList()) ids.append(id.toString());
    // Published last, so an observer that asks for the version or date in its callback gets those
    // belonging to this list.
    setStrPCArrayID(ids);
    return;
  }
  if (ok) VZ_ASSERT_FAIL();
  // Gives saveArrayToFile its three slots when nothing usable was read; a form already held is
  // kept.
  if (!m_localSynPCSelfTitlesInfoArray) {
    m_localSynPCSelfTitlesInfoArray = QVariantList{VZUserDataFormatVersion(m_synPCSelfTitlesVersion),
                                                   QString::number(m_synPCSelfTitlesDate), QVariantList()};
  }
}

// Brings the held form up to date and writes it. Without a form, as after clearData, nothing is
// written until getArrayFromFile has made one again.
void SyncPcSelfTitles::saveArrayToFile() {
  const QString path = GetFilePath();
  if (path.isEmpty() || !m_localSynPCSelfTitlesInfoArray ||
      m_localSynPCSelfTitlesInfoArray->size() != kFileFormItems)
    return;
  QVariantList& form = *m_localSynPCSelfTitlesInfoArray;
  form[0] = VZUserDataFormatVersion(m_synPCSelfTitlesVersion);
  form[1] = QString::number(m_synPCSelfTitlesDate);
  // With no column list, as after an error answer, the ids already in the form stay, so the file
  // keeps the last known columns beside the new version and date.
  if (m_strPCArrayID) {
    QVariantList ids;
    for (const QString& id : *m_strPCArrayID) ids.append(id);
    form[2] = ids;
  }
  if (!VZWritePlistFile(path, form)) VZ_ASSERT_FAIL();
}

void SyncPcSelfTitles::clearData() {
  // Must come before the resets, or the file would receive version 1.0 and date 0. The column map
  // and the observers are left in place.
  saveArrayToFile();
  m_bUpdateData = false;
  m_synPCSelfTitlesVersion = 1.0f;
  m_synPCSelfTitlesDate = 0;
  m_strPCArrayID.reset();
  m_strItem.clear();
  m_localSynPCSelfTitlesInfoArray.reset();
}

void SyncPcSelfTitles::parseData(const char* data, int length) {
  m_strItem.clear();
  m_bCdata = false;
  // The callback captures a bare this, so it must not run once the object is gone; m_pAlive,
  // created with the object, is handed over along with it.
  VZParseUserDataAnswer(data, length, m_pAlive,
                        [this](const std::vector<VZUserDataXmlEvent>& events) { ApplyAnswer(events); });
}

void SyncPcSelfTitles::parseXMLWithNsData(const QString& text) {
  m_strItem.clear();
  m_bCdata = false;
  ApplyAnswer(VZReadUserDataXml(text));
}

// Replays the events in document order. A start element decides through m_bUpdateData whether the
// CDATA after it is taken, and m_strItem remembers which element was started last.
void SyncPcSelfTitles::ApplyAnswer(const std::vector<VZUserDataXmlEvent>& events) {
  for (const VZUserDataXmlEvent& event : events) {
    switch (event.m_kind) {
      case VZUserDataXmlEvent::kStartDocument:
        // Every answer renews the date, so the next request waits a day.
        m_synPCSelfTitlesDate = NowSinceEpoch();
        break;
      case VZUserDataXmlEvent::kStartElement:
        OnStartElement(event);
        break;
      case VZUserDataXmlEvent::kCdata:
        // Clearing m_bUpdateData here lets one accepted item supply one column text; a second
        // CDATA block under the same item is ignored.
        if (m_strItem == QLatin1String(kVZUserDataItem) && m_bUpdateData) {
          m_bCdata = true;
          m_bUpdateData = false;
          parserCDataBlock(event.m_strText);
        }
        break;
      case VZUserDataXmlEvent::kError:
        // The grid falls back to its configured columns.
        VZ_ASSERT_FAIL();
        setStrPCArrayID(std::nullopt);
        break;
      case VZUserDataXmlEvent::kEndDocument:
        break;
    }
  }
}

void SyncPcSelfTitles::OnStartElement(const VZUserDataXmlEvent& event) {
  // Set for every element, before the filter, so CDATA that follows a start element of another
  // name is not mistaken for the item's text.
  m_strItem = event.m_strName;
  if (event.m_strName != QLatin1String(kVZUserDataItem)) return;
  const QString version = event.Attribute(QLatin1String(kVZUserDataVersion));
  if (event.Attribute(QLatin1String(kVZUserDataMaxVersion)) != QLatin1String("0") || version.isEmpty())
    return;
  float taken = 0.0f;
  // The version held so far is compared with the offered one. When it is taken, it is stored at
  // once, before the column text arrives.
  if (VZUserDataTakeVersion(m_synPCSelfTitlesVersion, version, taken)) {
    m_synPCSelfTitlesVersion = taken;
    m_bUpdateData = true;
  } else {
    m_bUpdateData = false;
  }
}

// With a map of 10 to "7" and 12 to "4", the text "10:a|99:b|12:c" gives 55, 7, 4: 99 is unknown
// and dropped, and 12 leads to the fixed last column, which is not added twice. An empty text
// still gives 55, 4.
void SyncPcSelfTitles::parserCDataBlock(const QString& text) {
  const QString first = QLatin1String(kSyncPcFirstColumn);
  const QString last = QLatin1String(kSyncPcLastColumn);
  QStringList ids{first};
  for (const QString& piece : text.split(QLatin1String(kPieceSeparator))) {
    // Takes what stands before the first colon; a piece without a colon is taken whole.
    const QString desktopId = piece.section(QLatin1String(kSyncPcSelfTitlesIdSeparator), 0, 0);
    if (desktopId.isEmpty() || !m_DataIdValueMap.contains(desktopId)) continue;
    const QString dataId = m_DataIdValueMap.value(desktopId).toString();
    if (dataId.isEmpty() || dataId == first || dataId == last) continue;
    ids.append(dataId);
  }
  ids.append(last);
  setStrPCArrayID(ids);
}

void SyncPcSelfTitles::setObesrver(ISyncPcSelfTitlesObserver* observer) {
  if (!observer) return;
  // A repeated registration is not added again, so an observer is told once per change.
  if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
    m_observers.push_back(observer);
  m_bHasObserver = true;
}

void SyncPcSelfTitles::removeObesrver(ISyncPcSelfTitlesObserver* observer) {
  if (!m_bHasObserver) return;
  m_bHasObserver = false;
  m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void SyncPcSelfTitles::setStrPCArrayID(const std::optional<QStringList>& ids) {
  m_strPCArrayID = ids;
  // The loop runs over a copy because an observer may register or remove itself in its callback,
  // which would invalidate iterators of m_observers. Such a change counts from the next round.
  const std::vector<ISyncPcSelfTitlesObserver*> observers = m_observers;
  for (ISyncPcSelfTitlesObserver* observer : observers) observer->strPCArrayIDChanged(m_strPCArrayID);
}
