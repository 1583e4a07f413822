// Where the kit's types meet the platform's: copies between QString and CVZString16, a sleep, the kit's
// alert and tips (shown by whatever the UI installs), and the URL and text helpers of Tools.
#pragma once

#include <QString>
#include <functional>

class CVZString16;

// String bridges. QString is UTF-16 like CVZString16, so units are copied as they are; a null QString
// stands for nil.

// 0 for a null or empty s (out untouched); otherwise out is replaced by the text of s up to its first NUL
// unit, and 1.
int CopyNSStringToVZString(const QString& s, CVZString16& out);
// A new CVZString16 with the text of s up to its first NUL unit, which the caller deletes; null for a
// null or empty s.
CVZString16* CopyNSStringToNewVZString(const QString& s);
// The scanned-length units of s (a trailing NUL counted in the stored length is left out); a null
// QString for a null s or an empty text.
QString CopyVZStringToNsString(const CVZString16* s);
// The same; kept as a second name for callers that own the result (with QString both are values).
QString CopyVZStringToNewNsString(const CVZString16* s);

// Sleeps the calling thread for that many seconds; returns at once for 0, negative or NaN values.
void VZSleep(float seconds);

// Shows the kit's alerts and tips. The UI installs an implementation at start-up; it may be called from
// any thread and hops to the UI thread itself.
class IVZAlertSink {
 public:
  virtual ~IVZAlertSink() = default;
  // A system alert with one cancel button and no delegate.
  virtual void ShowAlert(const QString& title, const QString& message, const QString& cancelTitle) = 0;
  // The facade's tip alerts: a text alone, or a title and a text (flag 1 keeps it from stacking on
  // another alert).
  virtual void ShowTip(const QString& text) = 0;
  virtual void ShowTip(const QString& title, const QString& text, int flag) = 0;
};

// Installs the sink (borrowed; it must outlive its installation). Null uninstalls: alerts and tips then
// go to stderr.
void VZSetAlertSink(IVZAlertSink* sink);
IVZAlertSink* VZGetAlertSink();

// The configuration layer's caption for the alert's cancel button (its string 22). Without a lookup, or
// when it answers an empty text, the caption is "close". An empty function uninstalls.
void VZSetAlertCancelTitleLookup(std::function<QString()> lookup);

// A system alert with the UTF-8 title and message (null reads as empty) and the cancel caption above.
void VZAlert(const char* title, const char* message);
// The facade's tip with the text, and with a title and the text (flag 0).
void VZAlert(const CVZString16& text);
void VZAlert(const CVZString16& title, const CVZString16& text);

// Delegate of the kit's alerts: a button press on the alert tagged kAssertAlertTag logs an assertion.
class VZAlertDelegate {
 public:
  static constexpr int kAssertAlertTag = 2011;
  void alertView(int alertTag, int buttonIndex);
};

// URL and text helpers.
class Tools {
 public:
  // UTF-8 percent-encoding that leaves only letters, digits and "-._~" as they are, so the reserved
  // characters "!*'();:@&=+$,/?%#[]" are escaped too. Null in, null out.
  static QString getEncodeUrlString(const QString& s);
  // Every "+" becomes a space, then UTF-8 percent escapes are replaced. Null when s is null, an escape is
  // malformed or the escaped bytes are not UTF-8.
  static QString decodeFromPercentEscapeString(const QString& s);
  // True when some character takes exactly three bytes in UTF-8 (U+0800 to U+FFFF), as Chinese does.
  static bool isContainChinese(const QString& s);
};
