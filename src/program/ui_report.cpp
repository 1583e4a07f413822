#include "ui_report.h"

#include <QStringList>

#include "services/ui_services.h"

namespace {

// Calls said whole: the page and its parameters name no user data.
bool IsPageSwitch(const QString& kind) {
  return kind == QLatin1String("GoToPageWithId") || kind == QLatin1String("GogoPageWithId") ||
         kind == QLatin1String("GotoDefaultPageInTabBar");
}

}  // namespace

void VZUiCallReport::Check() {
  // The UI framework's services record what no frame takes yet, as the stand-in does.
  auto* recording = dynamic_cast<CVZRecordingUiServices*>(VZGetUiServices());
  if (!recording) return;
  const QStringList& calls = recording->calls;
  // A reset of the recording starts the count again.
  if (m_nSeen > calls.size()) m_nSeen = 0;
  for (; m_nSeen < calls.size(); ++m_nSeen) {
    const QString& call = calls[m_nSeen];
    const QString kind = call.section(QLatin1Char(' '), 0, 0);
    m_say(QStringLiteral("ui: ") + (IsPageSwitch(kind) ? call : kind));
  }
}
