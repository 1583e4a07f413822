// The broker list: its file, its two text forms, the list rules of the trading pages, and the answers of
// the user-data and branch services. Answers are read on the XML worker thread into an event list and
// applied on the main thread, so the list itself is only ever touched there.
#include "services/broker_manager.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QStringList>
#include <QVariantList>
#include <QXmlStreamReader>
#include <cmath>
#include <cstdio>

#include "comm/comm_manager.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "comm/service_upcalls.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/page_ids.h"
#include "config/setting_manager.h"
#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "kit/text_codec.h"
#include "kit/vz_string.h"
#include "kit/vz_thread.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/plist.h"
#include "services/service_context.h"

namespace {

// Root elements of the answers and the kind each one starts.
constexpr char kElemUdataQuery[] = "cc_query_zxgth";
constexpr char kElemUdataSave[] = "cc_save_zxgth";
constexpr char kElemBranchList[] = "wlh_query_yyb";
constexpr char kElemBranchUpdate[] = "wlh_updateall_qhlwt";
constexpr char kAttrCode[] = "code";

// The step is kept in m_requestXMLStep when a root element starts and decides what the item, ret
// and CDATA events after it mean. It stays in force until another known root element replaces it.
enum AnswerStep : int {
  kStepNone = 0,
  kStepUdataQuery = 1,
  kStepUdataSave = 2,
  kStepBranchList = 3,
  kStepBranchUpdate = 4,
};

// The user-data text's separators and the text of an empty list.
constexpr char kRecordEnd[] = "##";
constexpr char kSelectionSeparator[] = "||";
constexpr char kFieldSeparator[] = ",";
constexpr char kEmptyContent[] = "||-1";
constexpr char kNoSelection[] = "-1";
constexpr char kFirstSelection[] = "0";
// A user-data record holds site id, broker id, login type and login account, in that order.
// getContent writes the order and parserUdata reads it back, so both must change together.
constexpr int kUdataFieldCount = 4;
// The branch-service list text's separators.
constexpr char kBranchFieldSeparator[] = "#";
// A branch record is the site id, "#", the broker id and this end mark, so site 12 at broker 34
// becomes "12#34#!#".
constexpr char kBranchRecordEnd[] = "#!#";
// One retry of a failed save.
constexpr int kMaxSaveTries = 2;

// The attributes a branch-service item carries.
const char* const kBranchAttributes[] = {kBrokerKeyYybName,  kBrokerKeyAccountType, kBrokerKeyQsid,
                                         kBrokerKeyWtid,     kBrokerKeyArea,        kBrokerKeyQsName,
                                         kBrokerKeyDtklType, kBrokerKeyGetzb,       kBrokerKeyZzType};

// A missing key gives a null text, so callers that test isEmpty treat an absent field and an empty
// one alike.
QString Field(const BrokerEntry& entry, const char* key) {
  return entry.value(QLatin1String(key)).toString();
}

// Such an entry is matched by its broker id alone, and its site id is left blank in both text
// forms of the list.
bool IsGetzb(const BrokerEntry& entry) {
  return Field(entry, kBrokerKeyGetzb) == QLatin1String("1");
}

// Two entries denote the same branch: equal broker ids, and equal site ids unless the entry being added or
// deleted says its site id is not part of its identity.
bool SameBranch(const BrokerEntry& listed, const BrokerEntry& given) {
  // The test is not symmetric: only the flag of the given entry relaxes the match, never the flag
  // of the listed one. With the flag "1" on the given entry, broker 34 matches the first listed
  // entry of broker 34 whatever its site id. Without it, two missing site ids also count as equal.
  if (Field(listed, kBrokerKeyQsid) != Field(given, kBrokerKeyQsid)) return false;
  return IsGetzb(given) || Field(listed, kBrokerKeyWtid) == Field(given, kBrokerKeyWtid);
}

// The user-data text carries no branch name, so entries just read by parserUdata fail this test
// until the branch service has supplied their details.
bool IsCompleteEntry(const BrokerEntry& entry) {
  return !Field(entry, kBrokerKeyWtid).isEmpty() && !Field(entry, kBrokerKeyYybName).isEmpty();
}

bool UserIsRegistered() {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  return convertor && convertor->IsUserAccountRegistered() && !convertor->GetUserId()->IsEmpty();
}

// A selection text's number; a text that is no number counts as 0, as before.
int SelectionNumber(const QString& text) {
  return text.toInt();
}

}  // namespace

// ---- user-data answers ------------------------------------------------------------------------------

QString VZUserDataXmlEvent::Attribute(const QString& name) const {
  // The match is on the qualified name, so a prefixed attribute has to be asked for with its
  // prefix. An attribute that is present but empty looks the same as an absent one here;
  // HasAttribute tells them apart.
  for (const auto& attribute : m_attributes) {
    if (attribute.first == name) return attribute.second;
  }
  return QString();
}

bool VZUserDataXmlEvent::HasAttribute(const QString& name) const {
  for (const auto& attribute : m_attributes) {
    if (attribute.first == name) return true;
  }
  return false;
}

std::vector<VZUserDataXmlEvent> VZReadUserDataXml(const QString& text) {
  // The document starts whether or not it has a declaration.
  std::vector<VZUserDataXmlEvent> events(1);
  events.front().m_kind = VZUserDataXmlEvent::kStartDocument;
  // A text already decoded: the reader ignores the encoding the declaration names.
  QXmlStreamReader reader(text);
  reader.setNamespaceProcessing(true);
  // The loop ends at the end of the document or at the first error. An error comes back as an
  // invalid token, which falls to the default case and is reported after the loop.
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    VZUserDataXmlEvent event;
    switch (token) {
      case QXmlStreamReader::StartElement:
        event.m_kind = VZUserDataXmlEvent::kStartElement;
        event.m_strName = reader.name().toString();
        for (const QXmlStreamAttribute& attribute : reader.attributes()) {
          event.m_attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
        }
        events.push_back(std::move(event));
        break;
      case QXmlStreamReader::Characters:
        // Plain character data, such as the white space between elements, is dropped; only CDATA
        // blocks carry content that an answer's owner uses.
        if (reader.isCDATA()) {
          event.m_kind = VZUserDataXmlEvent::kCdata;
          event.m_strText = reader.text().toString();
          events.push_back(std::move(event));
        }
        break;
      case QXmlStreamReader::EndDocument:
        event.m_kind = VZUserDataXmlEvent::kEndDocument;
        events.push_back(std::move(event));
        break;
      default:
        break;
    }
  }
  // The error is appended after everything read before it, and no end-document event precedes it.
  // ApplyAnswer relies on it being the last event.
  if (reader.hasError()) {
    VZUserDataXmlEvent error;
    error.m_kind = VZUserDataXmlEvent::kError;
    error.m_strText = reader.errorString();
    events.push_back(std::move(error));
  }
  return events;
}

void VZRunOnXmlThread(std::function<void()> fn) {
  if (g_ThreadManager) {
    std::shared_ptr<ExThread> worker = g_ThreadManager->getThread(VZThreadKind_PraseXml);
    // fn is handed over without a move so that it is still whole for the inline call below when
    // the worker does not accept it.
    if (worker && worker->Perform(fn)) return;
  }
  fn();
}

void VZRunOnMainThread(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    // Without an event loop nothing could ever run it.
    VZ_ASSERT_FAIL();
    return;
  }
  // The call is queued even when the caller is already on the main thread, so fn never runs inside
  // the caller's own stack frame. An answer parsed inline is therefore still applied on a later
  // turn.
  QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void VZParseUserDataAnswer(const char* data, int length, std::weak_ptr<int> alive,
                           std::function<void(const std::vector<VZUserDataXmlEvent>&)> apply) {
  if (!data || length <= 0) return;
  CVZString16 converted;
  if (!VZGB18030ToString16(data, length, converted)) {
    VZ_ASSERT_FAIL();
    return;
  }
  // The text is decoded and copied before the thread hop, so the job on the worker holds its own
  // text and never refers to the caller's buffer.
  const QString text = CopyVZStringToNsString(&converted);
  VZRunOnXmlThread([alive, text, apply = std::move(apply)] {
    // The events sit behind a shared pointer because the job is stored in a copyable
    // std::function; copying the job then copies a pointer and not the whole list.
    auto events = std::make_shared<std::vector<VZUserDataXmlEvent>>(VZReadUserDataXml(text));
    VZRunOnMainThread([alive, events, apply] {
      // The check and the call happen in the same turn of the main thread, so an owner that is
      // destroyed on that thread cannot disappear between them.
      if (alive.lock()) apply(*events);
    });
  });
}

// ---- per-user stores ---------------------------------------------------------------------------------

QString VZUserDataFormatVersion(float version) {
  // The largest float prints 39 digits before the point, so with sign, point, one decimal and
  // terminator the text still fits.
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(version));
  return QString::fromLatin1(text);
}

float VZUserDataRaiseVersion(float version) {
  // The floor is applied before the raise, so 0.5 becomes 1.0 and then 1.1, not 0.6.
  if (version < 1.0f) version = 1.0f;
  // Kept on whole tenths so that repeated raises never drift past what "%.1f" shows.
  return static_cast<float>(std::lround((static_cast<double>(version) + 0.1) * 10.0)) / 10.0f;
}

bool VZUserDataTakeVersion(float local, const QString& answer, float& taken) {
  bool ok = false;
  const double value = answer.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) {
    VZ_ASSERT_FAIL();
    return false;
  }
  // The local version as it was printed into the request.
  const double shown = VZUserDataFormatVersion(local).toDouble();
  // Comparing the printed form avoids float noise. A local 1.1 is stored as about 1.10000002,
  // which would look newer than an answer of "1.1"; printed and read back it is equal and the
  // answer is taken.
  if (shown > value) return false;
  taken = static_cast<float>(value);
  return true;
}

QString VZUserDataSafeName(const CVZString16& text) {
  CVZString8 name;
  if (!CVZSettingManager::GetStockFileName(text, name)) return QString();
  return QString::fromUtf8(name.Ptr());
}

QString VZUserDataFilePath(const char* name) {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  // An empty path is the signal for "no file": getArrayFromFile and saveArrayToFile both return
  // without doing anything when they get one.
  if (!convertor || convertor->GetUserId()->IsEmpty() || g_strDocumentPath.empty()) return QString();
  const QString safe = VZUserDataSafeName(*convertor->GetUserId());
  if (safe.isEmpty()) return QString();
  return QString::fromStdString(g_strDocumentPath) + QLatin1Char('/') + safe + QLatin1Char('_') +
         QLatin1String(name);
}

// ---- BrokerManager ------------------------------------------------------------------------------------

BrokerManager::BrokerManager() : m_pAlive(std::make_shared<int>(0)) {}

// The object holds the only lasting reference to m_pAlive, so its destruction makes answers still
// on their way from the worker expire unapplied.
BrokerManager::~BrokerManager() = default;

void BrokerManager::initBrokerInfo() {
  m_requestType = kBrokerRequestNone;
  m_bUdataRequestVersion = false;
  m_hasRequestUdata = false;
  m_bUseUdata = false;
  m_brokerVersion = 1.0f;
  m_udataRequestCount = 0;
  // This comes last because a version read from the file has to override the 1.0 set above.
  // Without a registered user the call returns at once and no list is created.
  getArrayFromFile();
}

QString BrokerManager::VersionText() const {
  return VZUserDataFormatVersion(m_brokerVersion);
}

QString BrokerManager::GetListFilePath() {
  return UserIsRegistered() ? VZUserDataFilePath(kBrokerListFileName) : QString();
}

void BrokerManager::getArrayFromFile() {
  const QString path = GetListFilePath();
  if (path.isEmpty()) return;
  bool read = false;
  if (QFile::exists(path)) {
    bool ok = false;
    const QVariant root = VZReadPlistFile(path, &ok);
    const QVariantList items = root.toList();
    // The file's root is an array of exactly three items: the version text, the selection text and
    // the array of entries. Any other shape is refused as a whole.
    if (ok && root.typeId() == QMetaType::QVariantList && items.size() == 3 &&
        items.at(0).typeId() == QMetaType::QString && items.at(1).typeId() == QMetaType::QString &&
        items.at(2).typeId() == QMetaType::QVariantList) {
      BrokerList list;
      list.m_strVersion = items.at(0).toString();
      list.m_strSelected = items.at(1).toString();
      for (const QVariant& value : items.at(2).toList()) {
        // One malformed entry is skipped and the others are still loaded.
        if (value.typeId() != QMetaType::QVariantMap) {
          VZ_ASSERT_FAIL();
          continue;
        }
        BrokerEntry entry;
        // Each value is turned into a text, so a number stored in the file compares equal to the
        // text form that the answers use.
        const QVariantMap fields = value.toMap();
        for (auto it = fields.begin(); it != fields.end(); ++it)
          entry.insert(it.key(), it.value().toString());
        list.m_entries.append(entry);
      }
      bool numeric = false;
      // A version text that is no number leaves m_brokerVersion as it was, while the entries are
      // still taken.
      const float version = list.m_strVersion.toFloat(&numeric);
      if (numeric) m_brokerVersion = version;
      m_localBrokerInfoArray = std::move(list);
      read = true;
    } else {
      // A damaged file keeps the list in memory; the next save replaces the file.
      VZ_ASSERT_FAIL();
    }
  }
  // With nothing read and nothing in memory, a registered user gets an empty list. Most operations
  // return early without a list, so this is what lets later answers and additions take effect.
  if (!read && !m_localBrokerInfoArray) {
    BrokerList list;
    list.m_strVersion = VersionText();
    list.m_strSelected = QLatin1String(kFirstSelection);
    m_localBrokerInfoArray = std::move(list);
  }
}

void BrokerManager::saveArrayToFile() {
  const QString path = GetListFilePath();
  if (path.isEmpty() || !m_localBrokerInfoArray) return;
  // m_brokerVersion is the working value and changes between saves; the text in the list is
  // brought up to date just before it is written.
  m_localBrokerInfoArray->m_strVersion = VersionText();
  QVariantList entries;
  for (const BrokerEntry& entry : m_localBrokerInfoArray->m_entries) entries.append(QVariant(entry));
  const QVariantList root{m_localBrokerInfoArray->m_strVersion, m_localBrokerInfoArray->m_strSelected,
                          entries};
  if (!VZWritePlistFile(path, root)) VZ_ASSERT_FAIL();
}

void BrokerManager::clearData() {
  // The save has to come first, since it writes both the list and m_brokerVersion, which the lines
  // below reset.
  saveArrayToFile();
  m_localBrokerInfoArray.reset();
  m_requestType = kBrokerRequestNone;
  m_brokerVersion = 1.0f;
  m_bUdataRequestVersion = false;
  m_udataRequestCount = 0;
}

void BrokerManager::requestUData() {
  // An empty or incomplete list is loaded again from the file before the query. The version goes
  // back to 1.0 first, so that without a readable file any answer from version 1.0 up is accepted.
  if (!isHasLocalData()) {
    m_brokerVersion = 1.0f;
    getArrayFromFile();
  }
  m_requestType = kBrokerRequestUdataQuery;
  if (CVZCommunicationManager* manager = VZGetServiceCommuniManager()) manager->RequestUserBrokerSetting();
}

void BrokerManager::upLoadUData() {
  m_requestType = kBrokerRequestUdataSave;
  if (CVZCommunicationManager* manager = VZGetServiceCommuniManager()) manager->RecordUserBrokerSetting();
}

QString BrokerManager::getContent() {
  if (!m_localBrokerInfoArray || m_localBrokerInfoArray->m_entries.isEmpty() ||
      m_localBrokerInfoArray->m_strSelected.isEmpty()) {
    return QLatin1String(kEmptyContent);
  }
  QString text;
  // An entry with site 12, broker 34, type 1 and account 567, selected as number 0, gives
  // "12,34,1,567##||0". With getzb "1" the same entry starts with an empty field:
  // ",34,1,567##||0".
  for (const BrokerEntry& entry : m_localBrokerInfoArray->m_entries) {
    const QString site = IsGetzb(entry) ? QString() : Field(entry, kBrokerKeyWtid);
    text += site + QLatin1String(kFieldSeparator) + Field(entry, kBrokerKeyQsid) +
            QLatin1String(kFieldSeparator) + Field(entry, kBrokerKeyLoginType) +
            QLatin1String(kFieldSeparator) + Field(entry, kBrokerKeyLoginAccount) + QLatin1String(kRecordEnd);
  }
  return text + QLatin1String(kSelectionSeparator) + m_localBrokerInfoArray->m_strSelected;
}

void BrokerManager::GetBrokerContent(CVZString16& out) {
  CopyNSStringToVZString(getContent(), out);
}

// Unlike getContent this leaves out login data and selection, and an empty or absent list gives an
// empty text.
QString BrokerManager::GetBranchListText() const {
  QString text;
  if (!m_localBrokerInfoArray) return text;
  for (const BrokerEntry& entry : m_localBrokerInfoArray->m_entries) {
    const QString site = IsGetzb(entry) ? QString() : Field(entry, kBrokerKeyWtid);
    text += site + QLatin1String(kBranchFieldSeparator) + Field(entry, kBrokerKeyQsid) +
            QLatin1String(kBranchRecordEnd);
  }
  return text;
}

void BrokerManager::parserUdata(const QString& text) {
  if (text.isEmpty()) return;
  if (!m_localBrokerInfoArray) getArrayFromFile();
  if (!m_localBrokerInfoArray) return;
  BrokerList& list = *m_localBrokerInfoArray;
  // The empty form needs its own branch: after a split its records part is empty, which below
  // means "keep the entries" and would leave the old list standing.
  if (text == QLatin1String(kEmptyContent)) {
    list.m_strSelected = QLatin1String(kNoSelection);
    list.m_entries.clear();
    return;
  }
  const QStringList parts = text.split(QLatin1String(kSelectionSeparator));
  // A text without the "||" separator is ignored and the list stays as it was.
  if (parts.size() < 2) return;
  if (!parts.at(0).isEmpty()) {
    QStringList records = parts.at(0).split(QLatin1String(kRecordEnd));
    // The records text ends with "##": the piece after it is not a record.
    records.removeLast();
    QList<BrokerEntry> entries;
    for (const QString& record : records) {
      const QStringList fields = record.split(QLatin1String(kFieldSeparator));
      BrokerEntry entry;
      // A record with fewer than four fields still adds an empty entry, so the entries after it
      // keep their positions and the selected index still counts the same records. Fields past the
      // fourth are ignored.
      if (fields.size() >= kUdataFieldCount) {
        const char* const keys[kUdataFieldCount] = {kBrokerKeyWtid, kBrokerKeyQsid, kBrokerKeyLoginType,
                                                    kBrokerKeyLoginAccount};
        for (int i = 0; i < kUdataFieldCount; ++i) {
          // An empty field leaves its key out. A record written with a blank site id therefore
          // comes back without one and counts as incomplete.
          if (!fields.at(i).isEmpty()) entry.insert(QLatin1String(keys[i]), fields.at(i));
        }
      }
      entries.append(entry);
    }
    // The list is replaced, not merged, so branch names and other details held before are gone.
    // performParserDidEndDocument then asks the branch service for them.
    list.m_entries = entries;
  }
  // The version was already taken from the item element that precedes the CDATA block in the
  // answer, so this prints the new one.
  list.m_strVersion = VersionText();
  if (!parts.at(1).isEmpty()) list.m_strSelected = parts.at(1);
}

bool BrokerManager::isHasLocalData() {
  if (!m_localBrokerInfoArray || m_localBrokerInfoArray->m_entries.isEmpty()) return false;
  for (const BrokerEntry& entry : m_localBrokerInfoArray->m_entries) {
    if (!IsCompleteEntry(entry)) return false;
  }
  return true;
}

void BrokerManager::upBrokerVersion() {
  m_brokerVersion = VZUserDataRaiseVersion(m_brokerVersion);
}

void BrokerManager::setValue(const QString& value, const QString& key, int index) {
  // Only a null value is refused; an empty text is stored and can be used to blank a field.
  if (value.isNull() || key.isEmpty() || !m_localBrokerInfoArray) return;
  if (index < 0 || index >= m_localBrokerInfoArray->m_entries.size()) return;
  m_localBrokerInfoArray->m_entries[index].insert(key, value);
}

void BrokerManager::setSelectIndex(int index) {
  if (!m_localBrokerInfoArray) return;
  // The unsigned comparison rejects negative indexes together with those past the end, and rejects
  // every index when the list is empty.
  if (static_cast<unsigned int>(index) >= static_cast<unsigned int>(m_localBrokerInfoArray->m_entries.size()))
    return;
  m_localBrokerInfoArray->m_strSelected = QString::number(index);
}

std::optional<QString> BrokerManager::getSelectIndex() const {
  if (!m_localBrokerInfoArray) return std::nullopt;
  return m_localBrokerInfoArray->m_strSelected;
}

// The caller gets a copy, so changes to it do not reach the list; use setValue or
// addBrokerWithUpVer for that.
std::optional<QList<BrokerEntry>> BrokerManager::getBrokerArrayData() const {
  if (!m_localBrokerInfoArray) return std::nullopt;
  return m_localBrokerInfoArray->m_entries;
}

bool BrokerManager::addBrokerWithUpVer(const BrokerEntry& entry, bool bUpVer) {
  if (Field(entry, kBrokerKeyQsid).isEmpty() || !m_localBrokerInfoArray) return false;
  QList<BrokerEntry>& entries = m_localBrokerInfoArray->m_entries;
  bool replaced = false;
  for (int i = 0; i < entries.size(); ++i) {
    if (!SameBranch(entries.at(i), entry)) continue;
    // The given entry replaces the listed one except for login account and login type, which stay
    // as listed when present. Branch-service items carry neither, so without this each such answer
    // would wipe the account last used. Other keys found only in the old entry are dropped.
    BrokerEntry merged = entry;
    for (const char* key : {kBrokerKeyLoginAccount, kBrokerKeyLoginType}) {
      if (entries.at(i).contains(QLatin1String(key)))
        merged.insert(QLatin1String(key), entries.at(i).value(QLatin1String(key)));
    }
    // The entry is replaced in place, so indexes, and with them the selection, stay valid.
    entries[i] = merged;
    replaced = true;
    break;
  }
  if (!replaced) entries.prepend(entry);
  // User changes raise the version so that they count as newer than the service's copy. Items from
  // the branch service pass false, because filling in details is not a change by the user.
  if (bUpVer) upBrokerVersion();
  return true;
}

bool BrokerManager::deleteBrokerInfo(const BrokerEntry& entry) {
  if (Field(entry, kBrokerKeyQsid).isEmpty() || !m_localBrokerInfoArray) return false;
  BrokerList& list = *m_localBrokerInfoArray;
  int found = -1;
  for (int i = 0; i < list.m_entries.size(); ++i) {
    if (SameBranch(list.m_entries.at(i), entry)) {
      found = i;
      break;
    }
  }
  if (found < 0) return false;
  list.m_entries.removeAt(found);
  // The entry is already removed, so the comparison below uses the new size. With three entries
  // and selection 2, deleting entry 0 leaves two, 2 is past the end and the selection becomes 0.
  // Deleting the selected entry also gives 0.
  const int selected = SelectionNumber(list.m_strSelected);
  // "-1" compares as past the end.
  if (selected == found ||
      static_cast<unsigned int>(selected) >= static_cast<unsigned int>(list.m_entries.size())) {
    list.m_strSelected = QLatin1String(kFirstSelection);
  }
  // The raised version marks the deletion as a newer state, but nothing is sent or saved here;
  // that is left to the caller.
  upBrokerVersion();
  return true;
}

void BrokerManager::cleanUnvalidBrokerInfo() {
  // An empty list returns before the upload, so this call never sends an already empty list to the
  // service.
  if (!m_localBrokerInfoArray || m_localBrokerInfoArray->m_entries.isEmpty()) return;
  QList<BrokerEntry> kept;
  for (const BrokerEntry& entry : m_localBrokerInfoArray->m_entries) {
    if (IsCompleteEntry(entry)) kept.append(entry);
  }
  m_localBrokerInfoArray->m_entries = kept;
  // The upload goes out even when no entry was dropped, so the details just received always lead
  // to a save request.
  upLoadUData();
}

void BrokerManager::SendBranchRequest(int pageId, int requestId, bool withList) {
  CVZCommunicationManager* manager = VZGetServiceCommuniManager();
  if (!manager) return;
  VZRequestText request(kInstanceBroker, requestId);
  if (withList) request.line("yyblist", GetBranchListText());
  CVZString16 device;
  // The device lines are optional; the request goes out without them when they are not available.
  if (VZGetCommServiceUpcalls()->GetDeviceInfo(device)) request.lines(CopyVZStringToNsString(&device));
  const std::optional<QString> written = request.text();
  if (!written) return;
  // A local copy gives a writable buffer for the call. QString holds UTF-16 units of the same
  // width as unsigned short, so the length passed is in units, not bytes.
  QString text = *written;
  manager->RequestWithImmediate(0, 0, pageId, kInstanceBroker, reinterpret_cast<unsigned short*>(text.data()),
                                static_cast<int>(text.size()), nullptr, 0, 1);
  manager->UnRegistComponentId(kInstanceBroker);
}

// This request needs a list in memory but does not check registration itself, unlike the other two
// branch requests, and it sends no entries.
void BrokerManager::getUserAllBrokerSetting() {
  if (!m_localBrokerInfoArray) return;
  // The answers to this request and to getBrokerByWtidSetting are handled under the same root
  // element. The request type is what performParserDidEndDocument uses to tell them apart.
  m_requestType = kBrokerRequestAll;
  SendBranchRequest(kPageBrokerAll, kRequestIdBrokerAll, false);
}

void BrokerManager::upLoadBrokerSetting() {
  if (!UserIsRegistered() || !m_localBrokerInfoArray) return;
  m_requestType = kBrokerRequestUpload;
  SendBranchRequest(kPageBrokerUpload, kRequestIdBranchUpload, true);
}

void BrokerManager::getBrokerByWtidSetting() {
  // The entries sent need only their ids; the answer's items are then merged into the list one by
  // one by addBrokerWithUpVer.
  if (!UserIsRegistered() || !m_localBrokerInfoArray) return;
  m_requestType = kBrokerRequestByWtid;
  SendBranchRequest(kPageBrokerByWtid, kRequestIdBranchById, true);
}

// ---- answers ----------------------------------------------------------------------------------------

void BrokerManager::setNewData(const char* data, int length) {
  // Capturing this is valid because the lambda runs only while m_pAlive, passed along as a weak
  // pointer, has not expired.
  VZParseUserDataAnswer(data, length, m_pAlive,
                        [this](const std::vector<VZUserDataXmlEvent>& events) { ApplyAnswer(events); });
}

void BrokerManager::parseXMLWithNsData(const QByteArray& bytes) {
  // Nothing is queued here, so the list has changed by the time this returns. It should be called
  // on the main thread, where the list is used.
  ApplyAnswer(VZReadUserDataXml(QString::fromUtf8(bytes)));
}

void BrokerManager::ApplyAnswer(const std::vector<VZUserDataXmlEvent>& events) {
  // A damaged answer changes nothing.
  if (!events.empty() && events.back().m_kind == VZUserDataXmlEvent::kError) {
    VZ_ASSERT_FAIL();
    return;
  }
  // Replay order matters: the root element sets the step, the item decides whether the content is
  // wanted, the CDATA block is then taken or ignored, and the end of the document sends any
  // follow-up request.
  for (const VZUserDataXmlEvent& event : events) {
    switch (event.m_kind) {
      case VZUserDataXmlEvent::kStartElement:
        OnStartElement(event);
        break;
      case VZUserDataXmlEvent::kCdata:
        OnCdata(event.m_strText);
        break;
      case VZUserDataXmlEvent::kEndDocument:
        performParserDidEndDocument();
        break;
      default:
        break;
    }
  }
}

void BrokerManager::OnStartElement(const VZUserDataXmlEvent& event) {
  const QString& name = event.m_strName;
  if (name == QLatin1String(kElemUdataQuery)) {
    m_requestXMLStep = kStepUdataQuery;
    // The flag is cleared at the root and set by an item, so an answer without items triggers no
    // follow-up at its end.
    m_bUseUdata = false;
  } else if (name == QLatin1String(kElemUdataSave)) {
    m_requestXMLStep = kStepUdataSave;
  } else if (name == QLatin1String(kElemBranchList)) {
    m_requestXMLStep = kStepBranchList;
  } else if (name == QLatin1String(kElemBranchUpdate)) {
    // The step is recorded, but no later event acts on it, so an answer to an upload leaves the
    // list unchanged.
    m_requestXMLStep = kStepBranchUpdate;
  } else if (name == QLatin1String(kVZUserDataItem)) {
    if (m_requestXMLStep == kStepUdataQuery) {
      m_bUseUdata = true;
      // Refusal is the default: the content is taken only if the condition below holds in full,
      // with max_version "0" and a version not older than the local one.
      m_bUdataRequestVersion = false;
      const QString version = event.Attribute(QLatin1String(kVZUserDataVersion));
      float taken = 0.0f;
      if (event.Attribute(QLatin1String(kVZUserDataMaxVersion)) == QLatin1String("0") && !version.isEmpty() &&
          VZUserDataTakeVersion(m_brokerVersion, version, taken)) {
        m_brokerVersion = taken;
        m_bUdataRequestVersion = true;
      }
    } else if (m_requestXMLStep == kStepUdataSave) {
      const QString version = event.Attribute(QLatin1String(kVZUserDataVersion));
      if (!version.isEmpty()) {
        bool ok = false;
        const float value = version.toFloat(&ok);
        if (ok) {
          // After a save the service's version is adopted without comparison, even when it is
          // lower than the local one.
          m_brokerVersion = value;
        } else {
          VZ_ASSERT_FAIL();
        }
      }
    } else if (m_requestXMLStep == kStepBranchList) {
      BrokerEntry entry;
      for (const char* key : kBranchAttributes) {
        // Only attributes that are present are copied, so an absent one leaves its key out instead
        // of storing an empty text.
        if (event.HasAttribute(QLatin1String(key)))
          entry.insert(QLatin1String(key), event.Attribute(QLatin1String(key)));
      }
      // An item without a broker id is refused there. An item with getzb "1" finds its listed
      // entry by broker id alone, which is how an entry that came back without a site id gets one.
      addBrokerWithUpVer(entry, false);
    }
  } else if (name == QLatin1String(kVZUserDataRet)) {
    if (m_requestXMLStep == kStepUdataSave) {
      ++m_udataRequestCount;
      const QString code = event.Attribute(QLatin1String(kAttrCode));
      if (!code.isEmpty()) {
        bool numeric = false;
        // toInt also gives 0 for a text that is no number, so the numeric flag is needed to keep
        // such a code from passing as success.
        const bool success = code.toInt(&numeric) == 0 && numeric;
        // The first failure makes the count 1 and sends the save again. A second makes it 2, so
        // nothing is sent and the count is reset below, giving the next save its own retry.
        if (!success && m_udataRequestCount < kMaxSaveTries) {
          upLoadUData();
        } else if (success) {
          m_udataRequestCount = 0;
        }
      }
      if (m_udataRequestCount > 1) m_udataRequestCount = 0;
    }
  }
}

void BrokerManager::OnCdata(const QString& text) {
  if (text.isEmpty()) return;
  // Content is used only in a query answer whose item had an acceptable version; an older copy on
  // the service cannot overwrite the local list.
  if (m_requestXMLStep == kStepUdataQuery && m_bUdataRequestVersion) parserUdata(text);
}

void BrokerManager::performParserDidEndDocument() {
  if (m_requestXMLStep == kStepUdataQuery && m_bUseUdata) {
    if (m_bUdataRequestVersion) {
      m_bUdataRequestVersion = false;
      // Records just taken from the user-data text have no branch names, so the branch service is
      // asked to complete them.
      if (!isHasLocalData()) getBrokerByWtidSetting();
    } else if (m_localBrokerInfoArray && m_localBrokerInfoArray->m_entries.isEmpty()) {
      // The service had nothing newer and the local list is empty, so all of the user's branches
      // are requested instead.
      getUserAllBrokerSetting();
    }
  } else if (m_requestXMLStep == kStepBranchList) {
    if (m_requestType == kBrokerRequestAll) {
      VZNotificationCenter::Default().Post(QLatin1String(kBrokerInfoNotification));
      // The list now comes from the branch service. If it is complete it is given a higher version
      // and sent to the user-data service; an incomplete or empty one is not uploaded.
      if (isHasLocalData()) {
        upBrokerVersion();
        upLoadUData();
      }
    } else if (m_requestType == kBrokerRequestByWtid) {
      VZNotificationCenter::Default().Post(QLatin1String(kBrokerInfoNotification));
      // Entries still without a site id or branch name after this answer are dropped, and the
      // remaining list is uploaded.
      cleanUnvalidBrokerInfo();
      // This is the only place that sets the flag, so getUdataHasRequested turns true only after
      // an answer to the request by site id has been handled.
      m_hasRequestUdata = true;
    }
  }
}
