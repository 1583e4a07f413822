// The build customisation record, the function switches, the advertisement switch and the fixed client
// capability texts, with the frame members that read them during InitFrame.
#include "app/app_customisation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThread>
#include <QUrl>
#include <memory>
#include <string>

#include "app/app_frame.h"
#include "app/app_globals.h"
#include "app/local_url_config.h"
#include "app/os_info.h"
#include "config/resource_files.h"
#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "kit/smart_buffer.h"
#include "kit/vz_file.h"
#include "kit/vz_time.h"
#include "platform/network_access.h"
#include "platform/plist.h"
#include "services/action_manager.h"

namespace {

constexpr unsigned short kByteOrderMark = 0xFEFF;

CVZString16 Key(const char16_t* key) {
  return CVZString16(VZU16(key), static_cast<int>(std::char_traits<char16_t>::length(key)));
}

// A whole UTF-16 file of the document folder or the bundle, the byte-order mark kept as its first unit;
// 0 when it cannot be read.
int ReadUtf16File(const char* name, CVZString16& text) {
  std::unique_ptr<CVZSmartBuffer> bytes(CVZFile::CreateBufFromFile(name));
  if (!bytes || bytes->GetBufferLen() < 2) return 0;
  const int units = bytes->GetBufferLen() / 2;
  // Copied unit by unit: the buffer need not be aligned for 16-bit reads.
  std::u16string wide(static_cast<size_t>(units), u'\0');
  for (int i = 0; i < units; ++i) {
    const auto lo = static_cast<unsigned char>(bytes->GetBuffer()[2 * i]);
    const auto hi = static_cast<unsigned char>(bytes->GetBuffer()[2 * i + 1]);
    wide[static_cast<size_t>(i)] = static_cast<char16_t>(lo | (hi << 8));
  }
  text = CVZString16(reinterpret_cast<const unsigned short*>(wide.data()), units);
  return 1;
}

// Stores the key's value in out when the text holds a non-empty one; an absent key leaves out as it was.
void TakeValue(const CVZString16& text, const char16_t* key, CVZString16& out) {
  CVZString16 value;
  if (VZGetKeyValueFromBuffer(Key(key), value, text) && value.GetLength() > 0) out = value;
}

void Narrow(const CVZString16& text, std::string& out) {
  CVZString8 narrow;
  text.GetString8(narrow);
  if (narrow.Ptr()) out += narrow.Ptr();
}

// The bundle's own version (its information dictionary), when the app runs as itself.
QString BundleVersion() {
  const QString info = QDir(QString::fromStdString(g_strPackagePath)).filePath(QStringLiteral("Info.plist"));
  return VZReadPlistFile(info).toMap().value(QStringLiteral("CFBundleVersion")).toString();
}

QString PlatformDocumentsFolder() {
  return QString::fromStdString(VZPlatformDocumentsFolder());
}

// The current local time as yyyyMMddHHmm, the form of the stored switch's date.
QString NowAsAdDate() {
  return QDateTime::fromSecsSinceEpoch(VZClockNow().m_nSeconds)
      .toLocalTime()
      .toString(QStringLiteral("yyyyMMddHHmm"));
}

// The address of the advertisement-switch service in the URL table; empty when it has none.
QString AdSwitchUrl() {
  return LocalURLConfig::sharedInstance()
      ->getLocalURLStringByKey(QString::fromLatin1(kVZAdSwitchUrlKey))
      .value_or(QString());
}

// One GET on a thread of its own, so the start goes on while the service answers (or its time-out runs);
// answer is empty on any failure. The thread's quit ends the wait at once.
std::unique_ptr<QThread> StartAdSwitchFetch(const QString& url, int timeOutMs,
                                            const std::shared_ptr<QByteArray>& answer) {
  const QUrl address(url);
  if (!address.isValid() || address.scheme().isEmpty()) return nullptr;
  std::unique_ptr<QThread> worker(QThread::create([answer, address, timeOutMs] {
    VZNetworkAccess access;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(timeOutMs);
    QNetworkReply* reply = access.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (reply->isFinished() && reply->error() == QNetworkReply::NoError) *answer = reply->readAll();
    delete reply;
  }));
  worker->start();
  return worker;
}

}  // namespace

int VZReadBundleKeyValue(const char* file, const char16_t* key, CVZString16& value) {
  CVZString16 text;
  if (!file || !key || !ReadUtf16File(file, text)) return 0;
  CVZString16 found;
  if (!VZGetKeyValueFromBuffer(Key(key), found, text) || found.GetLength() < 1) return 0;
  value = found;
  return 1;
}

QString VZConfiguredDefaultStockCode() {
  CVZString16 value;
  if (VZReadBundleKeyValue(kVZDingzhiFile, kVZDefaultStockCodeKey, value)) {
    const QString code = CopyVZStringToNsString(&value).trimmed();
    static const QRegularExpression kCode(QStringLiteral("^[A-Za-z0-9]{1,12}$"));
    if (kCode.match(code).hasMatch()) return code;
  }
  return QString::fromLatin1(kVZFallbackDefaultStockCode);
}

void DINGZHIINFOR::GetString8(CVZString8& out) const {
  std::string links;
  for (int i = 0; i < kVZDingzhiLinkCount; ++i) {
    if (m_strLinkAddr[i].GetLength() < 1) continue;
    if (!links.empty()) links += "\r\n";
    Narrow(m_strLinkLabel[i], links);
    Narrow(m_strLinkAddr[i], links);
  }
  std::string text = "for=";
  Narrow(m_strEdition, text);
  text += "\r\nappVersion=";
  Narrow(m_strAppVersion, text);
  text += "\r\n";
  Narrow(m_strClientText, text);
  text += "\r\n" + links;
  // A text longer than the 8-bit string can hold is cut, never refused whole.
  if (text.size() >= static_cast<size_t>(kVZString8MaxCapacity)) text.resize(kVZString8MaxCapacity - 1);
  out = text.c_str();
}

void DINGZHIINFOR::SetLinkAddress(int link, const CVZString16& address, const CVZString16& label) {
  if (link < 0 || link >= kVZDingzhiLinkCount) return;
  m_strLinkAddr[link] = address;
  m_strLinkLabel[link] = label;
}

void FunctionList::Init() {
  m_strDynamicPWD.Empty();
  m_nPush = 1;
}

void CVZAppFrame::InitDingzhiInfor() {
  if (m_pDingzhiInfor) return;
  m_pDingzhiInfor = std::make_unique<DINGZHIINFOR>();
  DINGZHIINFOR& record = *m_pDingzhiInfor;

  CVZString16 text;
  if (ReadUtf16File(kVZDingzhiFile, text)) {
    TakeValue(text, u"for=", record.m_strEdition);
    TakeValue(text, u"progid=", record.m_strProgId);
    TakeValue(text, u"qsid=", record.m_strQsId);
    if (g_bLocalApp == 1) {
      CopyNSStringToVZString(BundleVersion(), record.m_strAppVersion);
    } else {
      TakeValue(text, u"bundleVersion=", record.m_strAppVersion);
    }
    // The client text is the file after its byte-order mark.
    const unsigned short* units = text.Ptr();
    const int n = text.GetLength();
    const int skip = (n > 0 && units[0] == kByteOrderMark) ? 1 : 0;
    if (n > skip) record.m_strClientText.Copy(units + skip, n - skip);
  }
  if (g_osInfo && !g_osInfo->getOsDevieInfo().isEmpty()) {
    CopyNSStringToVZString(g_osInfo->getOsDevieInfo(), record.m_strDeviceInfo);
  }
  if (m_pActionManager) m_pActionManager->SetProgId(record.m_strProgId);
}

void CVZAppFrame::InitFunctionList() {
  FunctionList* list = GetFunctionList();
  if (!list) return;
  CVZString16 text;
  if (!ReadUtf16File(kVZFunctionFile, text)) return;
  CVZString16 value;
  if (VZGetKeyValueFromBuffer(Key(u"DynamicPWD="), value, text) && value.GetLength() > 0) {
    list->m_strDynamicPWD.Append(value.Ptr(), value.GetLength());
  }
  value.Empty();
  if (VZGetKeyValueFromBuffer(Key(u"Push="), value, text) && value.GetLength() > 0) {
    list->m_nPush = static_cast<int>(value.GetInt());
  }
}

void CVZAppFrame::InitAdvertSetting() {
  const QString folder = PlatformDocumentsFolder();
  const QString file =
      folder.isEmpty() ? QString() : QDir(folder).filePath(QString::fromLatin1(kVZAdInfoFile));
  QVariantMap settings;
  QString storedDate;
  bool haveDate = false;
  if (!file.isEmpty()) settings = VZReadPlistFile(file).toMap();
  if (!settings.isEmpty()) {
    const QString adSwitch = settings.value(QString::fromLatin1(kVZAdSwitchKey)).toString();
    if (adSwitch == QLatin1String("true") || adSwitch == QLatin1String("false")) {
      m_nAdSwitch = adSwitch == QLatin1String("true") ? 1 : 0;
      storedDate = settings.value(QString::fromLatin1(kVZAdDateKey)).toString();
      haveDate = true;
    }
  }
  if (haveDate && NowAsAdDate() <= storedDate) return;

  // A switch fetched now takes effect at the next start only, so this run does not wait for it: it shows
  // no advertisement, and the answer is stored when it comes.
  m_nAdSwitch = 0;
  EndAdvertFetch();
  auto answer = std::make_shared<QByteArray>();
  m_pAdFetch = StartAdSwitchFetch(AdSwitchUrl(), kVZAdSwitchTimeOutMs, answer);
  if (!m_pAdFetch) return;
  m_pAdFetchReceiver = std::make_unique<QObject>();
  QObject::connect(m_pAdFetch.get(), &QThread::finished, m_pAdFetchReceiver.get(), [answer, file, settings] {
    if (answer->isEmpty()) return;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(*answer);
    if (utf8.hasError()) return;
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0) return;
    QVariantMap stored = settings;
    stored.insert(QString::fromLatin1(kVZAdSwitchKey), text.left(comma));
    stored.insert(QString::fromLatin1(kVZAdDateKey), text.mid(comma + 1));
    if (!file.isEmpty()) VZWritePlistFile(file, stored);
  });
}

void CVZAppFrame::FinishAdvertFetch() {
  if (!m_pAdFetch || !m_pAdFetchReceiver) return;
  m_pAdFetch->wait();
  QCoreApplication::sendPostedEvents(m_pAdFetchReceiver.get(), QEvent::MetaCall);
}

void CVZAppFrame::EndAdvertFetch() {
  // Nothing is stored once the frame goes: the receiver goes first, then the fetch is ended.
  m_pAdFetchReceiver.reset();
  if (!m_pAdFetch) return;
  m_pAdFetch->quit();
  m_pAdFetch->wait();
  m_pAdFetch.reset();
}

void CVZAppFrame::LoadSVNVer(CVZString16& out) {
  std::unique_ptr<CVZSmartBuffer> bytes(CVZFile::CreateBufFromFile(kVZSvnVerFile));
  if (!bytes || bytes->GetBufferLen() < 1) return;
  CVZString16 text;
  const auto* raw = reinterpret_cast<const unsigned char*>(bytes->GetBuffer());
  const int n = bytes->GetBufferLen();
  if (n >= 2 && raw[0] == 0xFF && raw[1] == 0xFE) {
    // A UTF-16 file (with its byte-order mark), as the bundle's other key files are.
    if (!ReadUtf16File(kVZSvnVerFile, text)) return;
  } else {
    text.Copy(raw, n);
  }
  CVZString16 value;
  if (VZGetKeyValueFromBuffer(Key(u"svnver="), value, text) && value.GetLength() > 0) {
    out.Append(value.Ptr(), value.GetLength());
  }
}

void CVZAppFrame::GetClientAbility(CVZString8& out) {
  out.Empty();
  out.Format("%u|%u|%u", 7u, 0u, 1u);
}

void CVZAppFrame::GetClientFunSupport(CVZString8& out) {
  out.Empty();
  out.Format("%u%u", 0u, 1u);
}
