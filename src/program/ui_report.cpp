#include "ui_report.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "services/ui_services.h"
#include "ui/alert_view_ex.h"

namespace {

// Parameter texts said as they are; longer ones, and addresses (a web page's may carry a passport), are
// left out.
constexpr qsizetype kMaxSaidValue = 32;

bool IsPageSwitch(const QString& kind) {
  return kind == QLatin1String("GoToPageWithId") || kind == QLatin1String("GogoPageWithId") ||
         kind == QLatin1String("GotoDefaultPageInTabBar");
}

// A page switch with its page id and its parameters, addresses and long texts blanked.
QString PageSwitchSaid(const QString& call) {
  const qsizetype json = call.indexOf(QLatin1Char('{'));
  if (json < 0) return call;
  QJsonObject params = QJsonDocument::fromJson(call.mid(json).toUtf8()).object();
  for (auto it = params.begin(); it != params.end(); ++it) {
    if (!it->isString()) continue;
    const QString value = it->toString();
    if (value.size() > kMaxSaidValue || value.contains(QLatin1String("://"))) *it = QStringLiteral("…");
  }
  return call.left(json) + QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact));
}

}  // namespace

void VZUiCallReport::Check() {
  const int alerts = AlertViewEx::getAlertViewCount();
  if (alerts != m_nAlerts) {
    m_nAlerts = alerts;
    m_say(QStringLiteral("ui: alerts on screen %1").arg(alerts));
  }
  // The UI framework's services record what no frame takes yet, as the stand-in does.
  auto* recording = dynamic_cast<CVZRecordingUiServices*>(VZGetUiServices());
  if (!recording) return;
  const QStringList& calls = recording->calls;
  // A reset of the recording starts the count again.
  if (m_nSeen > calls.size()) m_nSeen = 0;
  for (; m_nSeen < calls.size(); ++m_nSeen) {
    const QString& call = calls[m_nSeen];
    const QString kind = call.section(QLatin1Char(' '), 0, 0);
    m_say(QStringLiteral("ui: ") + (IsPageSwitch(kind) ? PageSwitchSaid(call) : kind));
  }
}
