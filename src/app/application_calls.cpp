#include "app/application_calls.h"
#include "config/page_ids.h"

#include <QStringList>

ApplicationCallsManager* ApplicationCallsManager::sharedInstance() {
  static ApplicationCallsManager instance;
  return &instance;
}

bool ApplicationCallsManager::parseURL(const QString& absoluteText) {
  if (!absoluteText.contains(QLatin1String(kVZApplicationCallsMarker))) {
    clearData();
    return false;
  }
  // A new call replaces a pending one.
  m_callSource = kVZCallSourceOwnGrammar;
  m_dicParam.clear();
  const bool ok = parseURL(absoluteText, kVZCallSourceOwnGrammar);
  if (!ok) clearData();
  return ok;
}

bool ApplicationCallsManager::parseURL(const QString& absoluteText, int applicationCallsType) {
  if (applicationCallsType != kVZCallSourceOwnGrammar) return false;
  const QLatin1String marker(kVZApplicationCallsMarker);
  const qsizetype at = absoluteText.indexOf(marker);
  if (at < 0) return false;
  // Names and values are kept literally: no percent decoding, no trimming.
  const QStringList pieces = absoluteText.mid(at + marker.size()).split(QLatin1Char('&'));
  for (const QString& piece : pieces) {
    const QStringList pair = piece.split(QLatin1Char('='));
    if (pair.size() != 2) return false;
    m_dicParam.insert(pair.at(0), pair.at(1));
  }
  return true;
}

void ApplicationCallsManager::clearData() {
  m_callSource = kVZCallSourceNone;
  m_dicParam.clear();
}

int ApplicationCallsManager::PageIdForAction(const QString& action) {
  if (action == u"GGFS") return kPageStockQuote;
  if (action == u"GGKX") return kPageStockKLine;
  if (action == u"DPFS") return kPageIndexTrend;
  if (action == u"DPKX") return kPageIndexKLine;
  return 0;
}
