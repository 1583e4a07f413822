#include "ui/qs_config_loader.h"

#include <QFileInfo>

#include "kit/app_paths.h"
#include "kit/vz_trace.h"
#include "platform/plist.h"

namespace {

QString NonEmptyText(const QVariant& value) {
  return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

}  // namespace

QSConfigLoader* QSConfigLoader::sharedInstance() {
  // A function-local static: made once even when two threads ask first.
  static QSConfigLoader loader;
  return &loader;
}

QString QSConfigLoader::getQSConfigPath() {
  const QString path = QString::fromStdString(g_strPackagePath) + '/' + kVZQsConfigResource + '.' + kVZQsConfigType;
  return QFileInfo(path).isFile() ? path : QString();
}

QSConfigLoader::QSConfigLoader() {
  loadQSConfig(getQSConfigPath());
}

void QSConfigLoader::reloadFromFileForTesting(const QString& path) {
  loadQSConfig(path);
}

void QSConfigLoader::loadQSConfig(const QString& path) {
  m_rzrq.clear();
  m_bHasRzrq = false;
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;
  bool ok = false;
  const QVariant root = VZReadPlistFile(path, &ok);
  if (!ok || root.typeId() != QMetaType::QVariantMap) {
    Fun_Vz_Trace_ToFile("qsconfig: %s holds no dictionary; the trading menus stay empty",
                        QFileInfo(path).fileName().toUtf8().constData());
    VZ_ASSERT_FAIL();
    return;
  }
  const QVariantMap sections = root.toMap();
  const QVariant rzrq = sections.value(kVZQsConfigRzrq);
  if (!rzrq.isValid()) return;
  if (rzrq.typeId() != QMetaType::QVariantMap) {
    Fun_Vz_Trace_ToFile("qsconfig: the section %s is no dictionary; it is left out", kVZQsConfigRzrq);
    VZ_ASSERT_FAIL();
    return;
  }
  m_rzrq = rzrq.toMap();
  m_bHasRzrq = true;
}

QString QSConfigLoader::getPageTitle(const QVariantMap& section, const QVariantMap& pageDict, int pageId) const {
  const QVariant entry = section.value(QString::number(pageId));
  if (entry.typeId() == QMetaType::QVariantMap) {
    const QString title = NonEmptyText(entry.toMap().value(kVZQsConfigTitle));
    if (!title.isEmpty()) return title;
  }
  const QString detail = NonEmptyText(pageDict.value(kVZPageParamDetailViewTitle));
  return detail.isEmpty() ? QString("") : detail;
}
