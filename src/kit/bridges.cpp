#include "kit/bridges.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "kit/vz_string.h"
#include "kit/vz_trace.h"

namespace {

constexpr char kDefaultCancelTitle[] = "close";
// Longer sleeps are clipped so that an absurd value cannot overflow the clock arithmetic.
constexpr double kMaxSleepSeconds = 1e6;

std::atomic<IVZAlertSink*> g_alertSink{nullptr};
std::mutex g_cancelTitleMutex;
std::function<QString()> g_cancelTitleLookup;

// The units of s up to its first NUL, NUL-terminated.
std::vector<unsigned short> UnitsUpToNul(const QString& s) {
  std::vector<unsigned short> units(static_cast<size_t>(s.size()) + 1, 0);
  std::copy_n(reinterpret_cast<const unsigned short*>(s.constData()), s.size(), units.begin());
  return units;
}

QString CancelTitle() {
  std::function<QString()> lookup;
  {
    std::lock_guard<std::mutex> lock(g_cancelTitleMutex);
    lookup = g_cancelTitleLookup;
  }
  QString title = lookup ? lookup() : QString();
  return title.isEmpty() ? QString::fromLatin1(kDefaultCancelTitle) : title;
}

void LogToStderr(const char* kind, const QString& title, const QString& text) {
  std::fprintf(stderr, "%s: %s: %s\n", kind, title.toUtf8().constData(), text.toUtf8().constData());
}

int HexValue(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int CopyNSStringToVZString(const QString& s, CVZString16& out) {
  if (s.isEmpty()) return 0;
  std::vector<unsigned short> units = UnitsUpToNul(s);
  out.Empty();
  out = units.data();
  return 1;
}

CVZString16* CopyNSStringToNewVZString(const QString& s) {
  if (s.isEmpty()) return nullptr;
  std::vector<unsigned short> units = UnitsUpToNul(s);
  auto* text = new CVZString16;
  *text = units.data();
  return text;
}

QString CopyVZStringToNsString(const CVZString16* s) {
  if (!s) return QString();
  int length = s->GetLength();
  if (length <= 0) return QString();
  return QString(reinterpret_cast<const QChar*>(s->Ptr()), length);
}

QString CopyVZStringToNewNsString(const CVZString16* s) {
  return CopyVZStringToNsString(s);
}

void VZSleep(float seconds) {
  if (!(seconds > 0)) return;
  double clipped = std::min<double>(seconds, kMaxSleepSeconds);
  std::this_thread::sleep_for(std::chrono::duration<double>(clipped));
}

void VZSetAlertSink(IVZAlertSink* sink) {
  g_alertSink.store(sink);
}

IVZAlertSink* VZGetAlertSink() {
  return g_alertSink.load();
}

void VZSetAlertCancelTitleLookup(std::function<QString()> lookup) {
  std::lock_guard<std::mutex> lock(g_cancelTitleMutex);
  g_cancelTitleLookup = std::move(lookup);
}

void VZAlert(const char* title, const char* message) {
  QString titleText = QString::fromUtf8(title ? title : "");
  QString messageText = QString::fromUtf8(message ? message : "");
  QString cancel = CancelTitle();
  if (IVZAlertSink* sink = VZGetAlertSink()) {
    sink->ShowAlert(titleText, messageText, cancel);
  } else {
    LogToStderr("VZAlert", titleText, messageText);
  }
}

void VZAlert(const CVZString16& text) {
  QString body = CopyVZStringToNsString(&text);
  if (IVZAlertSink* sink = VZGetAlertSink()) {
    sink->ShowTip(body);
  } else {
    LogToStderr("VZAlert tip", QString(), body);
  }
}

void VZAlert(const CVZString16& title, const CVZString16& text) {
  QString head = CopyVZStringToNsString(&title);
  QString body = CopyVZStringToNsString(&text);
  if (IVZAlertSink* sink = VZGetAlertSink()) {
    sink->ShowTip(head, body, 0);
  } else {
    LogToStderr("VZAlert tip", head, body);
  }
}

void VZAlertDelegate::alertView(int alertTag, int) {
  if (alertTag == kAssertAlertTag) VZ_ASSERT_FAIL();
}

QString Tools::getEncodeUrlString(const QString& s) {
  if (s.isNull()) return QString();
  QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(s));
  // An empty text stays a text, not nil.
  if (encoded.isNull()) encoded = QLatin1String("");
  return encoded;
}

QString Tools::decodeFromPercentEscapeString(const QString& s) {
  if (s.isNull()) return QString();
  QString spaced = s;
  spaced.replace(QLatin1Char('+'), QLatin1Char(' '));
  QByteArray utf8 = spaced.toUtf8();
  QByteArray bytes;
  bytes.reserve(utf8.size());
  for (qsizetype i = 0; i < utf8.size(); ++i) {
    if (utf8[i] != '%') {
      bytes.append(utf8[i]);
      continue;
    }
    int high = i + 2 < utf8.size() ? HexValue(utf8[i + 1]) : -1;
    int low = high >= 0 ? HexValue(utf8[i + 2]) : -1;
    if (low < 0) return QString();
    bytes.append(static_cast<char>(high * 16 + low));
    i += 2;
  }
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = decoder.decode(bytes);
  if (decoder.hasError()) return QString();
  // An empty result of a non-empty text is still a text, not nil.
  if (decoded.isNull()) decoded = QLatin1String("");
  return decoded;
}

bool Tools::isContainChinese(const QString& s) {
  for (QChar c : s) {
    char16_t unit = c.unicode();
    if (unit >= 0x0800 && !QChar::isSurrogate(unit)) return true;
  }
  return false;
}
