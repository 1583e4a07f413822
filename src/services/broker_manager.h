// BrokerManager: the broker branches a registered user picked for trading login, the selected one and the
// account last used at each, kept in a per-user file and mirrored on the quote servers' user-data service
// and the branch service. Also here: the event list that user-data answers are read into.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CVZString16;

// One answer of the user-data or branch service as read on the XML worker thread, so that the object it
// belongs to can replay it on the main thread and never share its state with the worker.
struct VZUserDataXmlEvent {
  enum Kind { kStartDocument, kStartElement, kCdata, kEndDocument, kError };
  Kind m_kind = kStartDocument;
  QString m_strName;                             // local name of a started element
  QList<QPair<QString, QString>> m_attributes;   // qualified name and value
  QString m_strText;                             // a CDATA block
  QString Attribute(const QString& name) const;  // empty when absent
  bool HasAttribute(const QString& name) const;
};
// Reads the text (already decoded) as XML with namespace processing; external entities are never
// resolved. A damaged document ends with one kError event.
std::vector<VZUserDataXmlEvent> VZReadUserDataXml(const QString& text);
// Runs fn on the XML worker thread (inline when there is no thread manager).
void VZRunOnXmlThread(std::function<void()> fn);
// Runs fn on the main thread on a later turn of its loop.
void VZRunOnMainThread(std::function<void()> fn);
// Decodes a GB18030 answer, reads it on the XML worker thread and hands the events to apply on the main
// thread, unless alive has expired by then (its owner went). An undecodable answer is logged and dropped.
void VZParseUserDataAnswer(const char* data, int length, std::weak_ptr<int> alive,
                           std::function<void(const std::vector<VZUserDataXmlEvent>&)> apply);

// Names in the user-data service's answers.
inline constexpr char kVZUserDataItem[] = "item";
inline constexpr char kVZUserDataRet[] = "ret";
inline constexpr char kVZUserDataVersion[] = "version";
inline constexpr char kVZUserDataMaxVersion[] = "max_version";

// Helpers of the three per-user stores of the user-data service.
// A version as files and requests print it ("%.1f").
QString VZUserDataFormatVersion(float version);
// A version below 1 becomes 1, then 0.1 is added.
float VZUserDataRaiseVersion(float version);
// Whether an answer's version replaces the local one: versions are compared as numbers (10.0 is newer
// than 9.9), an equal version is taken too. false (logged) for a version text that is no number.
bool VZUserDataTakeVersion(float local, const QString& answer, float& taken);
// A text made safe as part of a file name: separators, "%", control characters and runs of dots are
// written as %XX, so a server-given id never reaches outside the document folder.
QString VZUserDataSafeName(const CVZString16& text);
// The document folder's "<user id>_<name>"; empty without a user id.
QString VZUserDataFilePath(const char* name);

// Name part of the list file and the notification that branch details arrived.
constexpr char kBrokerListFileName[] = "wtLocalBrokerInfo.plist";
constexpr char kBrokerInfoNotification[] = "qx_broker_info";
// Entry keys.
constexpr char kBrokerKeyQsid[] = "qsid";
constexpr char kBrokerKeyWtid[] = "wtid";
constexpr char kBrokerKeyGetzb[] = "getzb";
constexpr char kBrokerKeyYybName[] = "yybname";
constexpr char kBrokerKeyQsName[] = "qsname";
constexpr char kBrokerKeyAccountType[] = "accounttype";
constexpr char kBrokerKeyArea[] = "area";
constexpr char kBrokerKeyDtklType[] = "dtkltype";
constexpr char kBrokerKeyZzType[] = "zztype";
constexpr char kBrokerKeyLoginType[] = "yynamezztype";
constexpr char kBrokerKeyLoginAccount[] = "yynamezzaccount";

// The last request sent.
enum BrokerRequestType : int {
  kBrokerRequestNone = -1,
  kBrokerRequestUdataQuery = 0,
  kBrokerRequestUdataSave = 1,
  kBrokerRequestUpload = 2,
  kBrokerRequestByWtid = 3,
  kBrokerRequestAll = 4,
};

// An entry: a dictionary of texts, every key optional.
using BrokerEntry = QVariantMap;

class BrokerManager {
 public:
  BrokerManager();
  ~BrokerManager();
  BrokerManager(const BrokerManager&) = delete;
  BrokerManager& operator=(const BrokerManager&) = delete;

  // No request, flags off, version 1.0; reads the list file.
  void initBrokerInfo();

  // User-data service.
  void requestUData();
  void upLoadUData();
  // The list as the user-data service stores it: "wtid,qsid,type,account##...||selected", or "||-1".
  QString getContent();
  // Takes entries and selection from a user-data text.
  void parserUdata(const QString& text);
  // true when the list has entries and every one has a site id and a branch name.
  bool isHasLocalData();
  bool isUseUdata() const { return m_bUseUdata; }
  bool getUdataHasRequested() const { return m_hasRequestUdata; }
  float getBrokerVersion() const { return m_brokerVersion; }
  // A version below 1 becomes 1, then 0.1 is added.
  void upBrokerVersion();

  // An answer for instance 11 (GB18030 bytes): parsed on the XML worker thread, applied on the main thread.
  void setNewData(const char* data, int length);
  void SetBrokerData(const char* data, int length) { setNewData(data, length); }
  // Reads and applies an answer at once (UTF-8 or declared bytes), on the calling thread.
  void parseXMLWithNsData(const QByteArray& bytes);
  // Applies an answer read by VZReadUserDataXml.
  void ApplyAnswer(const std::vector<VZUserDataXmlEvent>& events);

  // List operations of the trading pages.
  void setValue(const QString& value, const QString& key, int index);
  void setSelectIndex(int index);
  // None without a list.
  std::optional<QString> getSelectIndex() const;
  std::optional<QList<BrokerEntry>> getBrokerArrayData() const;
  bool deleteBrokerInfo(const BrokerEntry& entry);
  bool AddBroker(const BrokerEntry& entry) { return addBrokerWithUpVer(entry, true); }
  bool addBrokerWithUpVer(const BrokerEntry& entry, bool bUpVer);
  void cleanUnvalidBrokerInfo();

  // Branch service.
  void getUserAllBrokerSetting();
  void upLoadBrokerSetting();
  void getBrokerByWtidSetting();
  // The branch-service list text "wtid#qsid#!#...".
  QString GetBranchListText() const;

  // The file (registered users with a user id only).
  void getArrayFromFile();
  void saveArrayToFile();
  // Writes the file, then forgets the list.
  void clearData();
  // The file's full path; empty without a registered user.
  static QString GetListFilePath();

  int getRequestType() const { return m_requestType; }
  int getRequestXMLStep() const { return m_requestXMLStep; }

  // The forms the communication layer's upcalls forward to.
  float GetBrokerVersion() const { return getBrokerVersion(); }
  void GetBrokerContent(CVZString16& out);
  void ClearBrokerData() { clearData(); }

 private:
  struct BrokerList {
    QString m_strVersion;
    QString m_strSelected;
    QList<BrokerEntry> m_entries;
  };

  void OnStartElement(const VZUserDataXmlEvent& event);
  void OnCdata(const QString& text);
  void performParserDidEndDocument();
  void SendBranchRequest(int pageId, int requestId, bool withList);
  QString VersionText() const;

  int m_requestType = kBrokerRequestNone;
  bool m_bUdataRequestVersion = false;
  bool m_hasRequestUdata = false;
  float m_brokerVersion = 1.0f;
  int m_udataRequestCount = 0;
  std::optional<BrokerList> m_localBrokerInfoArray;
  bool m_bUseUdata = false;
  int m_requestXMLStep = 0;
  // Answers parsed on the worker are applied only while this object lives.
  std::shared_ptr<int> m_pAlive;
};
