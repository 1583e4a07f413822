#include "services/ui_services.h"

#include <QJsonDocument>
#include <QJsonObject>

void CVZRecordingUiServices::ShowTip(const QString& title, const QString& text, int closeAfter) {
  calls << QStringLiteral("ShowTip %1 %2 %3").arg(title, text).arg(closeAfter);
}

void CVZRecordingUiServices::ShowTipAutoClose(const QString& text) { calls << "ShowTipAutoClose " + text; }

void CVZRecordingUiServices::GotoDefaultPageInTabBar(int tab) {
  calls << QStringLiteral("GotoDefaultPageInTabBar %1").arg(tab);
}

void CVZRecordingUiServices::GogoPageWithId(int pageId, const QString& stockCode) {
  calls << QStringLiteral("GogoPageWithId %1 %2").arg(pageId).arg(stockCode).trimmed();
  m_curPageId = pageId;
}

void CVZRecordingUiServices::ReloadCurPage(const QVariantMap& pageData) {
  const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(pageData)).toJson(QJsonDocument::Compact);
  calls << QStringLiteral("ReloadCurPage %1 %2").arg(m_curPageId).arg(QString::fromUtf8(json));
}

void CVZRecordingUiServices::ChangePagesOrientation(int orientation) {
  calls << QStringLiteral("ChangePagesOrientation %1").arg(orientation);
}

void CVZRecordingUiServices::ChangeToLandscapeShow(int landscape) {
  calls << QStringLiteral("ChangeToLandscapeShow %1").arg(landscape);
}

void CVZRecordingUiServices::DoSomethingForMemoryWarning() { calls << "DoSomethingForMemoryWarning"; }

void CVZRecordingUiServices::LockPageScrollAble() { calls << "LockPageScrollAble"; }

void CVZRecordingUiServices::SendGesture(int code, int x, int y) {
  calls << QStringLiteral("SendGesture %1 %2 %3").arg(code).arg(x).arg(y);
}

namespace {
CVZRecordingUiServices& Recording() {
  static CVZRecordingUiServices recording;
  return recording;
}
IVZUiServices* g_pUiServices = nullptr;
}  // namespace

IVZUiServices* VZSetUiServices(IVZUiServices* services) {
  IVZUiServices* old = VZGetUiServices();
  g_pUiServices = services;
  return old;
}

IVZUiServices* VZGetUiServices() { return g_pUiServices ? g_pUiServices : &Recording(); }

CVZRecordingUiServices* VZGetRecordingUiServices() { return &Recording(); }
