// Calls from other apps: a URL of the app's own scheme whose query after "tolvaOwnApplicationCalls?"
// asks for the quote or chart page of a stock or of the index. The delegate parses the URL; the frame
// acts on the pending call once the app is active, then forgets it. Main thread only.
#pragma once

#include <QMap>
#include <QString>

// callSource while no call is pending, and for a call of the app's own grammar.
inline constexpr int kVZCallSourceNone = 2050;
inline constexpr int kVZCallSourceOwnGrammar = 0;
// The text that marks a call; the query follows its first occurrence.
inline constexpr char kVZApplicationCallsMarker[] = "tolvaOwnApplicationCalls?";

// Parameter names and the one command the frame acts on.
inline constexpr char kVZCallParamCommand[] = "command";
inline constexpr char kVZCallParamStockCode[] = "stockcode";
inline constexpr char kVZCallParamAction[] = "action";
inline constexpr char kVZCallCommandGotoHQ[] = "gotoHQ";

class ApplicationCallsManager {
 public:
  static ApplicationCallsManager* sharedInstance();

  // A URL's full text as the system hands it over. true when it was a well-formed call, which then stays
  // pending; anything else leaves no pending call.
  bool parseURL(const QString& absoluteText);
  // The parser proper: type 0 is the app's own grammar, any other type answers false. Pairs go into
  // dicParam as they are read; the caller clears them when the parse fails.
  bool parseURL(const QString& absoluteText, int applicationCallsType);

  // true while a call is pending.
  bool isLaunchedByApplicationCalls() const { return m_callSource != kVZCallSourceNone; }
  // Forgets the pending call.
  void clearData();

  int callSource() const { return m_callSource; }
  void setCallSource(int source) { m_callSource = source; }
  const QMap<QString, QString>& dicParam() const { return m_dicParam; }
  void setDicParam(const QMap<QString, QString>& params) { m_dicParam = params; }

  // The page an "action" value opens: GGFS 2205, GGKX 2216, DPFS 2210, DPKX 2225; 0 for any other.
  static int PageIdForAction(const QString& action);

 private:
  ApplicationCallsManager() = default;

  int m_callSource = kVZCallSourceNone;
  QMap<QString, QString> m_dicParam;
};
