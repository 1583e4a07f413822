/*
 * Keeps a list of web pages with versions and expiry times, saves and finds local copies of them,
 * builds the client identity text for page requests and acts on links found in web pages.
 * initManage sets the folders, then reads the identity and the list, on which the page getters and
 * setters work. A setter marks the list as changed, and saveurlxml writes it back after a checked
 * page is saved and on destruction. doTolvaUrlEvent takes a requested URL, deals with statistics
 * and cookie links first and app-internal actions next; those touching credentials or cookies need
 * a configured page as their source.
 */
#include "services/web_manage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSysInfo>
#include <atomic>

#include "comm/comm_manager.h"
#include "comm/comm_session.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/resource_files.h"
#include "kit/bridges.h"
#include "kit/smart_buffer.h"
#include "kit/vz_file.h"
#include "kit/vz_trace.h"
#include "platform/network_access.h"
#include "platform/web_scheme.h"
#include "services/service_context.h"
#include "services/url_rule.h"

VZWebManage* g_pWebManage = nullptr;

namespace {

// The atomic covers the pointer only, not the object behind it, which has to stay alive for as
// long as it is installed.
std::atomic<IVZWebManageUpcalls*> g_pWebManageUpcalls{nullptr};
CNoWebManageUpcalls g_noWebManageUpcalls;

constexpr char kDingzhiFileName[] = "dingzhi.dat";
constexpr char kAbsent[] = "(null)";
constexpr char kIdcountMarker[] = "client.html?action=idcount";
constexpr char kClientcountMarker[] = "client.html?action=Clientcount";
constexpr char kGetIsSdkMarker[] = "client.html?action=getIsSDK";
constexpr char kStatisticsPath[] = "/q";
constexpr char kPassportAccountKey[] = "account=";
constexpr int kLoginCookieBufferSize = 128;
constexpr int kLoginCookieResetId = 1;

// Names for the trace line of a refused link. The three actions that need a configured page have
// their own; the rest share "action".
const char* WebManageActionName(int action) {
  switch (action) {
    case VZ_URL_ACTION_REFRESH_PASSPORT:
      return "refresh_passport";
    case VZ_URL_ACTION_DOCOOKIE:
      return "docookie";
    case VZ_URL_ACTION_CLOSE_WINDOW_REFRESH_PASSPORT:
      return "close_window_refresh_passport";
    default:
      return "action";
  }
}

// The leading decimal number of a text, as the list's fields are read; 0 for none.
int64_t LeadingNumber(const QString& text) {
  // At most 18 digits are taken, so the conversion to 64 bits cannot overflow. "12abc" gives 12
  // and " -5" gives -5.
  static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d{1,18})"));
  const QRegularExpressionMatch m = number.match(text);
  return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// The value of a "marker:value@" field of a list line; null when the marker or its closing "@" is missing.
QString ListField(const QString& line, const QString& marker) {
  // In "pageid:12@pver:3@", the marker "pver:" gives "3": the value starts right after the marker
  // and ends at the next "@".
  const int at = line.indexOf(marker);
  if (at < 0) return {};
  const int start = at + marker.size();
  const int end = line.indexOf('@', start);
  if (end < 0) return {};
  return line.mid(start, end - start);
}

QString OrAbsent(const QString& s) {
  return s.isNull() ? QString::fromLatin1(kAbsent) : s;
}

// An identity value inside the query: characters that would end or split the query are escaped, so
// plain values travel unchanged.
QString QueryValue(const QString& s) {
  // A "/" in a value becomes "%2F" and "&" becomes "%26", so the slash-separated fields that
  // initinfo builds keep their places.
  if (s.isNull()) return QString::fromLatin1(kAbsent);
  return QString::fromLatin1(QUrl::toPercentEncoding(s, "-._~()!*',;:"));
}

// A missing key gives null, which QueryValue later writes as "(null)".
QString KeyValue(const CVZString16& text, const char* key) {
  CVZString16 k;
  k.Append(key);
  CVZString16 value;
  if (!VZGetKeyValueFromBuffer(k, value, text)) return {};
  return CopyVZStringToNsString(&value);
}

bool IsPageFileName(const QString& name) {
  // The first character may not be a dot and a slash is not in the set, so ".." and names with a
  // folder in them are refused.
  static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]{0,127}$"));
  return form.match(name).hasMatch();
}

QString NewerIndexFile(const QString& folder) {
  const QFileInfo html(QDir(folder).filePath("index.html"));
  const QFileInfo php(QDir(folder).filePath("index.php"));
  if (html.isFile() && php.isFile()) {
    // The comparison is strict, so with equal times the HTML file wins.
    return (php.lastModified() > html.lastModified() ? php : html).filePath();
  }
  if (html.isFile()) return html.filePath();
  if (php.isFile()) return php.filePath();
  return {};
}

// Serves as the deleter of the views in m_curLoadingWebview: erasing an entry only schedules the
// deletion for the event loop.
void DeleteLater(QObject* object) {
  if (object) object->deleteLater();
}

}  // namespace

IVZWebManageUpcalls* VZSetWebManageUpcalls(IVZWebManageUpcalls* upcalls) {
  // The former pointer comes back, possibly null, so a caller can reinstall it later.
  return g_pWebManageUpcalls.exchange(upcalls);
}

IVZWebManageUpcalls* VZGetWebManageUpcalls() {
  // Loaded once into a local, so the null test and the returned value concern the same pointer
  // even if another thread swaps it in between.
  IVZWebManageUpcalls* p = g_pWebManageUpcalls.load();
  return p ? p : &g_noWebManageUpcalls;
}

VZWebManage::VZWebManage() = default;

VZWebManage::~VZWebManage() {
  // Saved while the list still exists; without a marked change nothing is written.
  saveurlxml();
  m_curLoadingWebview.clear();
  // The global is cleared only when it points here, so destroying a second manager leaves the
  // installed one in place.
  if (g_pWebManage == this) g_pWebManage = nullptr;
}

VZWebManage* VZWebManage::initManage(const QString& docPath, const QString& packPath) {
  // The folders come first because initarraypageid searches them for the page list. Clearing
  // m_bHasRefreshPassport makes the next RetryLogin start with a passport refresh.
  m_strDocumentPath = docPath;
  m_strWebPackagePath = packPath;
  initinfo();
  m_bHasRefreshPassport = false;
  initarraypageid();
  return this;
}

// Replaces the former hosts. Names are kept trimmed and in lower case because IsConfiguredHost
// compares lower-case text.
void VZWebManage::SetWebHosts(const QStringList& hosts) {
  m_webHosts.clear();
  for (const QString& h : hosts) {
    if (!h.trimmed().isEmpty()) m_webHosts << h.trimmed().toLower();
  }
}

void VZWebManage::SetStatisticsServer(const QString& baseUrl) {
  // Expected without a closing slash, because the path appended to it begins with one.
  m_strStatisticsServer = baseUrl;
}

void VZWebManage::SetCookieDomain(const QString& domain) {
  m_strCookieDomain = domain;
}

// The host must equal a configured one as a whole, so a subdomain needs its own entry. The port
// plays no part, and an empty host list matches nothing.
bool VZWebManage::IsConfiguredHost(const QUrl& url) const {
  const QString scheme = url.scheme().toLower();
  if (scheme != "http" && scheme != "https") return false;
  const QString host = url.host().toLower();
  return !host.isEmpty() && m_webHosts.contains(host);
}

bool VZWebManage::IsConfiguredPage(const VZWebUrlSource& source) const {
  // Images, frames and scripts are refused here, whatever page they belong to.
  if (!source.mainFrameNavigation) return false;
  const QUrl page(source.pageUrl);
  // Local copies are saved only from configured hosts or shipped with the app.
  if (page.scheme() == QLatin1String(kVZWebCacheScheme))
    return page.host() == QLatin1String(kVZWebLocalPageHost);
  return IsConfiguredHost(page);
}

// --- identity ---

QString VZWebManage::GetPossportAccount() const {
  CVZSmartBuffer buf;
  if (!VZGetBinaryResource(VZ_RES_PASSPORT, buf)) return {};
  const QString text = QString::fromUtf8(buf.GetBuffer(), buf.GetBufferLen());
  const int at = text.indexOf(QLatin1String(kPassportAccountKey));
  if (at < 0) return {};
  // sizeof counts the closing zero byte, hence the minus one: "account=" gives 9 - 1 = 8
  // characters to step over.
  const int start = at + static_cast<int>(sizeof(kPassportAccountKey)) - 1;
  const int end = text.indexOf(QLatin1String("\r\n"), start);
  // Without a closing CR LF the account runs to the end of the text.
  return text.mid(start, end < 0 ? -1 : end - start);
}

void VZWebManage::initinfo() {
  std::unique_ptr<CVZSmartBuffer> bytes(CVZFile::CreateBufFromFile(kDingzhiFileName));
  if (bytes && bytes->GetBufferLen() >= 2) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes->GetBuffer());
    // The file is read as UTF-16 with the low byte first: bytes 0x66 0x00 give unit 0x0066.
    // Halving the length drops an odd last byte.
    const int count = bytes->GetBufferLen() / 2;
    std::vector<unsigned short> units;
    units.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
      units.push_back(static_cast<unsigned short>(p[2 * i] | (p[2 * i + 1] << 8)));
    // Bytes 0xFF 0xFE at the start form the unit 0xFEFF, a byte order mark. It is left out so that
    // it does not become part of the text the keys are searched in.
    const int skip = (!units.empty() && units[0] == 0xFEFF) ? 1 : 0;
    CVZString16 text(units.data() + skip, count - skip);
    verfor = KeyValue(text, "for=");
    progid = KeyValue(text, "progid=");
    qsid = KeyValue(text, "qs=");
    sourceid = KeyValue(text, "sourceid=");
    // "qsid=" takes precedence over "qs=" when the file has both; "qs=" is the fallback.
    const QString qsidValue = KeyValue(text, "qsid=");
    if (!qsidValue.isNull()) qsid = qsidValue;
    chanelid = KeyValue(text, "channelid=");
  }
  // Read whether or not the file was found, as the account comes from the passport resource.
  account = GetPossportAccount();
  const QString version = QCoreApplication::applicationVersion();
  appleversion = version.isEmpty() ? QString() : version;
  sysver = QSysInfo::productVersion();
  // Absent values are written as "(null)" instead of being left out, so later fields do not shift.
  // The text is composed here once; a passport that changes afterwards shows in it only after
  // another initinfo.
  m_strClientInfo = QStringLiteral("client_tolva_info=") + QueryValue(account) + '/' + QueryValue(verfor) +
                    '/' + QueryValue(progid) + '/' + QueryValue(sourceid) + '/' + QueryValue(chanelid) + '/' +
                    QueryValue(appleversion) + '/' + QueryValue(qsid) + '/' + kAbsent + '/' + kAbsent + '/' +
                    QueryValue(sysver) + '/';
}

// --- page list ---

QString VZWebManage::readurlxml() const {
  // The document folder comes first because saveurlxml writes there, so a saved list takes
  // precedence over the one in the package folder.
  for (const QString& folder : {m_strDocumentPath, m_strWebPackagePath}) {
    if (folder.isEmpty()) continue;
    QFile file(QDir(folder).filePath(kUrlListFileName));
    if (file.open(QIODevice::ReadOnly)) return QString::fromUtf8(file.readAll());
  }
  return {};
}

int VZWebManage::initarraypageid() {
  const QString text = readurlxml();
  // Without a list file m_arrayPageId stays as it was. If it was never filled, lookups find no
  // page and saveurlxml writes nothing. The result is 1 either way, so it does not tell whether a
  // list was read.
  if (text.isNull()) return 1;
  std::vector<VZJwURLdata> list;
  int pos = 0;
  for (;;) {
    // Only text closed by CR LF counts as a line; saveurlxml ends its lines that way, and an
    // unclosed rest is dropped.
    const int end = text.indexOf(QLatin1String("\r\n"), pos);
    if (end < 0) break;
    const QString line = text.mid(pos, end - pos);
    pos = end + 2;
    VZJwURLdata entry;
    entry.pid = ListField(line, QStringLiteral("pageid:"));
    entry.pver = ListField(line, QStringLiteral("pver:"));
    entry.ptime = ListField(line, QStringLiteral("time:"));
    // The path is not a field of the file but is derived from the id, so a path set with
    // setpagepathbypageid does not survive a new reading of the list.
    if (!entry.pid.isNull()) entry.ppath = getsaveurlbypageid(static_cast<int>(LeadingNumber(entry.pid)));
    list.push_back(std::move(entry));
  }
  m_arrayPageId = std::move(list);
  return 1;
}

bool VZWebManage::saveurlxml() {
  if (!m_arrayPageId || !m_bSaveFile || m_strDocumentPath.isEmpty()) return false;
  QString text;
  for (const VZJwURLdata& e : *m_arrayPageId) {
    // One arg call with all three values fills the places in a single pass, so a "%2" inside a
    // value is not taken for a place marker. A line looks like
    // "pageid:12@pver:3@time:2501311405@".
    text += QStringLiteral("pageid:%1@pver:%2@time:%3@\r\n")
                .arg(OrAbsent(e.pid), OrAbsent(e.pver), OrAbsent(e.ptime));
  }
  // QSaveFile writes to a temporary file and replaces the list on commit, so a failed write leaves
  // the former list whole.
  QSaveFile file(QDir(m_strDocumentPath).filePath(kUrlListFileName));
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = text.toUtf8();
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

// Ids are compared as numbers, so "012" is page 12, and the first of several equal ids wins. The
// pointer leads into the list and becomes invalid when initarraypageid replaces it.
const VZJwURLdata* VZWebManage::FindEntry(int pageId) const {
  if (!m_arrayPageId) return nullptr;
  for (const VZJwURLdata& e : *m_arrayPageId) {
    if (LeadingNumber(e.pid) == pageId) return &e;
  }
  return nullptr;
}

VZJwURLdata* VZWebManage::FindEntry(int pageId) {
  return const_cast<VZJwURLdata*>(static_cast<const VZWebManage*>(this)->FindEntry(pageId));
}

// -1 means the page is not listed, while 0 can also mean a listed page whose version is missing or
// not a number.
int64_t VZWebManage::getpageverbypageid(int pageId) const {
  const VZJwURLdata* e = FindEntry(pageId);
  return e ? LeadingNumber(e->pver) : -1;
}

int64_t VZWebManage::getpagetimebypageid(int pageId) const {
  const VZJwURLdata* e = FindEntry(pageId);
  return e ? LeadingNumber(e->ptime) : -1;
}

QString VZWebManage::getpagepathbypageid(int pageId) const {
  const VZJwURLdata* e = FindEntry(pageId);
  return e ? e->ppath : QString();
}

// Changes the list in memory only; m_bSaveFile lets a later saveurlxml write it. A page that is
// not listed is not added.
bool VZWebManage::setpageverbypageid(int pageId, int64_t pageVer) {
  VZJwURLdata* e = FindEntry(pageId);
  if (!e) return false;
  e->pver = QString::number(pageVer);
  m_bSaveFile = true;
  return true;
}

bool VZWebManage::setpagetimebypageid(int pageId, int64_t pageTime) {
  VZJwURLdata* e = FindEntry(pageId);
  if (!e) return false;
  e->ptime = QString::number(pageTime);
  m_bSaveFile = true;
  return true;
}

bool VZWebManage::setpagepathbypageid(int pageId, const QString& pagePath) {
  VZJwURLdata* e = FindEntry(pageId);
  if (!e || pagePath.isNull()) return false;
  e->ppath = pagePath;
  m_bSaveFile = true;
  return true;
}

int64_t VZWebManage::TimeStampOf(const QDateTime& local) {
  const QDate d = local.date();
  const QTime t = local.time();
  // Packs the time as YYMMDDhhmm: year 25, month 1, day 31 at 14:05 gives 2500000000 + 1000000 +
  // 310000 + 1400 + 5 = 2501311405. That exceeds a signed 32-bit number, hence int64_t. Within one
  // century, a later minute gives a larger number.
  return int64_t(d.year() % 100) * 100000000 + int64_t(d.month()) * 1000000 + int64_t(d.day()) * 10000 +
         int64_t(t.hour()) * 100 + t.minute();
}

int64_t VZWebManage::GetCurrentTime() {
  return TimeStampOf(QDateTime::currentDateTime());
}

bool VZWebManage::isTimeOutRequestURL(int pageId) const {
  if (!m_arrayPageId) return false;
  // An unlisted page has time -1 and a listed one without a time has 0, so both count as timed
  // out. The comparison is strict: a page still holds during the minute of its own time. Without a
  // list nothing is timed out.
  return getpagetimebypageid(pageId) < GetCurrentTime();
}

QString VZWebManage::geturlbyPageId(int pageId) const {
  if (!FindEntry(pageId)) return {};
  // The client text goes in last because its escapes, such as "%20", would be taken for place
  // markers by a further arg call.
  return QStringLiteral("pver=%1&%2").arg(getpageverbypageid(pageId)).arg(m_strClientInfo);
}

QString VZWebManage::getsaveurlbypageid(int pageId) {
  return QStringLiteral("%1/%2").arg(QLatin1String(kArticleFolder)).arg(pageId);
}

QString VZWebManage::GetLocalHtmlPath(const QString& base, int pageId) {
  return QStringLiteral("%1/%2/%3").arg(base, QLatin1String(kCacheFolder), getsaveurlbypageid(pageId));
}

// --- local copies ---

QString VZWebManage::LocalPageFile(int pageId) const {
  if (pageId < 0) return {};
  // The document folder is asked first, so a saved copy wins over the packaged one even when that
  // is newer; file times count only within one folder.
  for (const QString& base : {m_strDocumentPath, m_strWebPackagePath}) {
    if (base.isEmpty()) continue;
    const QString file = NewerIndexFile(GetLocalHtmlPath(base, pageId));
    if (!file.isNull()) return file;
  }
  return {};
}

QString VZWebManage::LocalFileForUrl(const QUrl& url) const {
  if (url.scheme() != QLatin1String(kVZWebCacheScheme) || url.host() != QLatin1String(kVZWebLocalPageHost))
    return {};
  static const QRegularExpression form(QStringLiteral("^/(\\d{1,9})(?:/([^/]*))?$"));
  // Accepts "/12", "/12/" and "/12/name". Nine digits at most keep the id within an int. The path
  // is decoded before matching, so an escaped slash counts as a slash and a deeper path does not
  // match.
  const QRegularExpressionMatch m = form.match(url.path(QUrl::FullyDecoded));
  if (!m.hasMatch()) return {};
  const int pageId = m.captured(1).toInt();
  const QString name = m.captured(2);
  // Either index name leads to whichever index file LocalPageFile picks, so a request for
  // index.html can be answered with index.php.
  if (name.isEmpty() || name == "index.html" || name == "index.php") return LocalPageFile(pageId);
  if (!IsPageFileName(name)) return {};
  // Each file is looked up on its own, so a page from the document folder can still use a file
  // that exists only in the package.
  for (const QString& base : {m_strDocumentPath, m_strWebPackagePath}) {
    if (base.isEmpty()) continue;
    const QString path = QDir(GetLocalHtmlPath(base, pageId)).filePath(name);
    if (QFileInfo(path).isFile()) return path;
  }
  return {};
}

// The counterpart of LocalFileForUrl, which maps this URL back to a file.
QUrl VZWebManage::LocalPageUrl(int pageId) {
  return QUrl(QStringLiteral("%1://%2/%3/index.html")
                  .arg(QLatin1String(kVZWebCacheScheme), QLatin1String(kVZWebLocalPageHost))
                  .arg(pageId));
}

int VZWebManage::SaveLocalPageCopy(int pageId, const QUrl& sourceUrl, const QByteArray& html) {
  if (pageId < 0 || m_strDocumentPath.isEmpty()) return 0;
  // Checked before anything is written: IsConfiguredPage later treats a local copy as a configured
  // page, so its content has to come from a configured host.
  if (!IsConfiguredHost(sourceUrl)) {
    Fun_Vz_Trace_ToFile("web page: copy of page %d from host %s refused", pageId,
                        sourceUrl.host().toUtf8().constData());
    return 0;
  }
  const QString folder = GetLocalHtmlPath(m_strDocumentPath, pageId);
  if (!QDir().mkpath(folder)) return 0;
  QSaveFile file(QDir(folder).filePath("index.html"));
  if (!file.open(QIODevice::WriteOnly)) return 0;
  if (file.write(html) != html.size()) {
    file.cancelWriting();
    return 0;
  }
  if (!file.commit()) return 0;
  // The copy just saved is the one to show.
  QFile::remove(QDir(folder).filePath("index.php"));
  return 1;
}

int VZWebManage::SaveCheckedPage(int pageId, const QUrl& sourceUrl, const QByteArray& html) {
  // The copy is saved first, so the list does not announce a version or expiry for a page that
  // could not be written. For an unlisted page the copy is kept while the setters below change
  // nothing.
  if (!SaveLocalPageCopy(pageId, sourceUrl, html)) return 0;
  const QString text = QString::fromUtf8(html);
  int64_t version = 0;
  if (getpageverbycontext(text, &version) && setpageverbypageid(pageId, version)) nendsave();
  int64_t days = 0;
  // Without the mark, or with zero or negative days, the former expiry stays. With 7 days the page
  // holds until this time of day a week from now.
  if (getpagedatabycontext(text, &days) && days > 0) {
    const int64_t until = TimeStampOf(QDateTime::currentDateTime().addDays(days));
    if (setpagetimebypageid(pageId, until)) nendsave();
  }
  if (bsavefile()) saveurlxml();
  return 1;
}

// --- preloading ---

void VZWebManage::requestLocalHtmlThread(const QString& url) {
  // One hidden view per URL at a time; a second request during the load is dropped.
  if (url.isEmpty() || m_curLoadingWebview.count(url)) return;
  // The callback is handed over before the view exists, so it shares this holder, which is filled
  // after the call. Even a callback that runs during creation finds the holder filled, because the
  // release is queued.
  auto view = std::make_shared<QPointer<QObject>>();
  QPointer<VZWebManage> self(this);
  QObject* created = VZGetWebManageUpcalls()->CreateHiddenWebView(url, [self, view](bool) {
    if (!self) return;
    // Never inside the web view's own signal: it is released on a later turn.
    QMetaObject::invokeMethod(
        self.data(),
        [self, view] {
          if (self) self->removeWebview(view->data());
        },
        Qt::QueuedConnection);
  });
  if (!created) return;
  *view = created;
  m_pTempView = created;
  // The map owns the view from here on, and its key is what stops a second load of the same URL.
  m_curLoadingWebview.emplace(url, std::unique_ptr<QObject, void (*)(QObject*)>(created, &DeleteLater));
}

// Erasing the entry schedules the view's deletion and frees its URL for another load.
void VZWebManage::removeWebview(QObject* view) {
  if (!view) return;
  for (auto it = m_curLoadingWebview.begin(); it != m_curLoadingWebview.end(); ++it) {
    if (it->second.get() == view) {
      m_curLoadingWebview.erase(it);
      return;
    }
  }
}

// --- page marks ---

QString VZWebManage::findsubstr(const QString& text, const QString& start, const QString& end) {
  // Takes the first start mark and the first end mark after it. Null means one of them is missing,
  // which the callers tell apart from an empty value.
  const int at = text.indexOf(start);
  if (at < 0) return {};
  const int from = at + start.size();
  const int to = text.indexOf(end, from);
  if (to < 0) return {};
  return text.mid(from, to - from);
}

bool VZWebManage::getpageverbycontext(const QString& html, int64_t* pageVer) {
  const QString value = findsubstr(html, QString::fromLatin1(kVersionMark), QStringLiteral("\""));
  // Without the mark *pageVer stays untouched. A mark whose value is not a number still returns
  // true, with version 0.
  if (value.isNull()) return false;
  if (pageVer) *pageVer = LeadingNumber(value);
  return true;
}

bool VZWebManage::getpagedatabycontext(const QString& html, int64_t* pageDays) {
  const QString value = findsubstr(html, QString::fromLatin1(kExpireDaysMark), QStringLiteral("\""));
  if (value.isNull()) return false;
  if (pageDays) *pageDays = LeadingNumber(value);
  return true;
}

// --- cache and overlays ---

bool VZWebManage::checkCacheValidForRequest(const VZURLRequest& request) const {
  return g_pCacheMngr && g_pCacheMngr->checkCacheValidForRequest(request);
}

void VZWebManage::addErrorView(QObject* webView) {
  if (webView) VZGetWebManageUpcalls()->AddErrorView(webView);
}

void VZWebManage::removeErrorView() {
  VZGetWebManageUpcalls()->RemoveErrorView();
}

void VZWebManage::addLoadingView(QObject* webView) {
  if (webView) VZGetWebManageUpcalls()->AddLoadingView(webView);
}

void VZWebManage::removeLoadingView() {
  VZGetWebManageUpcalls()->RemoveLoadingView();
}

// --- links ---

void VZWebManage::RefreshPassport() {
  if (CVZCommunicationManager* comm = VZGetServiceCommuniManager()) comm->RefreshPassportAndDeleteOld(1);
}

void VZWebManage::RetryLogin() {
  // Calls alternate: the first refreshes the passport, the next shows the login dialog and clears
  // the flag, so a third starts over with a refresh. This keeps a failing login from refreshing
  // without end.
  if (!m_bHasRefreshPassport) {
    m_bHasRefreshPassport = true;
    RefreshPassport();
  } else {
    VZGetWebManageUpcalls()->ShowLoginSignDlg();
    m_bHasRefreshPassport = false;
  }
}

bool VZWebManage::doTolvaUrlEvent(const QString& url, const VZWebUrlSource& source) {
  // Runs before the prefix test because statistics and cookie links are not app-internal links and
  // would be turned away there.
  clientProtocolActionIdcount(url, source);
  if (url.isEmpty()) return false;
  CVZString16 text;
  CopyNSStringToVZString(url, text);
  std::unique_ptr<CVZUrlRule> rule(CVZUrlRule::CreateUrlRuleObj(text));
  if (!rule || rule->GetProtocalType() != 1) return false;

  const int action = rule->GetActionType();
  const bool touchesCredentials = action == VZ_URL_ACTION_REFRESH_PASSPORT ||
                                  action == VZ_URL_ACTION_DOCOOKIE ||
                                  action == VZ_URL_ACTION_CLOSE_WINDOW_REFRESH_PASSPORT;
  // Refused before any action runs. The remaining actions only show the login dialog or go back,
  // so they need no configured page.
  if (touchesCredentials && !IsConfiguredPage(source)) {
    Fun_Vz_Trace_ToFile(
        "web page: %s from %s ignored", WebManageActionName(action),
        source.pageUrl.isEmpty() ? "an unknown page" : QUrl(source.pageUrl).host().toUtf8().constData());
    return false;
  }

  IVZWebManageUpcalls* ui = VZGetWebManageUpcalls();
  CVZIDConvertor* ids = VZGetIDConvertor();
  switch (action) {
    case VZ_URL_ACTION_CHANGE_USER:
      // A registered user gets no dialog, and false says the link was not acted on.
      if (!ids || ids->IsUserAccountRegistered()) return false;
      ui->ShowLoginSignDlg();
      return true;
    case VZ_URL_ACTION_REFRESH_PASSPORT:
      RefreshPassport();
      return true;
    case VZ_URL_ACTION_DOCOOKIE: {
      // Without a registered user the page is left before the login is retried. True means that
      // the link was consumed, not that the login succeeded.
      if (!ids || !ids->IsUserAccountRegistered()) {
        ui->GoBack();
        RetryLogin();
        return true;
      }
      CVZSmartBuffer stored(kLoginCookieBufferSize);
      if (!VZGetBinaryResource(VZ_RES_LOGIN_COOKIE, stored)) {
        RetryLogin();
        return true;
      }
      stored.Decode();
      // The decoded length must stay below the capacity of CVZString8, so it is checked before the
      // copy.
      if (stored.GetBufferLen() >= kVZString8MaxCapacity) {
        VZ_ASSERT_FAIL();
        return true;
      }
      CVZString8 cookie;
      cookie.Copy(stored.GetBuffer(), stored.GetBufferLen());
      if (CVZCommunicationManager* comm = VZGetServiceCommuniManager())
        comm->DoCookie(cookie, kLoginCookieResetId);
      // The stored cookie is used once; until a new one is stored, the next such link ends in
      // RetryLogin.
      VZDeleteResourceFile(VZ_RES_LOGIN_COOKIE);
      return true;
    }
    case VZ_URL_ACTION_CLOSE_WINDOW:
      ui->GoBack();
      return true;
    case VZ_URL_ACTION_CLOSE_WINDOW_REFRESH_PASSPORT:
      g_bHasLoginOnce = 0;
      ui->GoBack();
      // Set by hand because this refresh bypasses RetryLogin; if a login retry follows, it goes
      // straight to the login dialog.
      m_bHasRefreshPassport = true;
      RefreshPassport();
      return true;
    default:
      return false;
  }
}

void VZWebManage::clientProtocolActionIdcount(const QString& url, const VZWebUrlSource& source) {
  if (url.isEmpty()) return;
  if (url.contains(QLatin1String(kIdcountMarker))) {
    // Web views hand the link over percent-encoded ("^" as %5E).
    const QString decoded = QUrl::fromPercentEncoding(url.toUtf8());
    const int at = decoded.indexOf(QLatin1String(kIdcountMarker));
    // The search starts behind the marker, so a "^" earlier in the link is ignored.
    // "client.html?action=idcount^a=1" sends "a=1" as the query of the statistics request; without
    // a "^" nothing is sent.
    const int caret = at < 0 ? -1 : decoded.indexOf('^', at + static_cast<int>(sizeof(kIdcountMarker)) - 1);
    if (caret >= 0) {
      if (m_strStatisticsServer.isEmpty()) {
        Fun_Vz_Trace_ToFile("web page: no statistics server for a statistics link");
      } else {
        referWebCbas(
            QUrl(m_strStatisticsServer + QLatin1String(kStatisticsPath) + '?' + decoded.mid(caret + 1),
                 QUrl::TolerantMode));
      }
    }
  }
  // Tested for every URL, including one just counted above. If both cookie markers occur, newCount
  // wins.
  const bool newCount = url.contains(QLatin1String(kClientcountMarker));
  if (!newCount && !url.contains(QLatin1String(kGetIsSdkMarker))) return;
  if (!IsConfiguredPage(source)) {
    Fun_Vz_Trace_ToFile(
        "web page: cookie link from %s ignored",
        source.pageUrl.isEmpty() ? "an unknown page" : QUrl(source.pageUrl).host().toUtf8().constData());
    return;
  }
  IVZWebManageUpcalls* ui = VZGetWebManageUpcalls();
  ui->AcceptAllCookies();
  // Without a cookie domain, cookies are accepted but none is stored.
  if (m_strCookieDomain.isEmpty()) return;
  ui->StoreCookie(newCount ? QStringLiteral("newCount") : QStringLiteral("isSDK"), QStringLiteral("1"),
                  m_strCookieDomain, QStringLiteral("/"));
}

QNetworkAccessManager* VZWebManage::Network() {
  // Created on first use and parented to this object, which deletes it.
  if (!m_pNetwork) m_pNetwork = new VZNetworkAccess(this);
  return m_pNetwork;
}

void VZWebManage::referWebCbas(const QUrl& url) {
  if (!url.isValid()) return;
  if (g_pCacheMngr) {
    VZURLRequest request;
    request.url = url;
    // Nobody waits for the answer, so the callback is empty. Load belongs to the main thread, and
    // so does this call.
    g_pCacheMngr->Load(request, [](const VZURLLoadResult&) {});
    return;
  }
  QNetworkReply* reply = Network()->get(QNetworkRequest(url));
  // The reply has to delete itself once finished, since no pointer to it is kept.
  QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}
