/*
 * Loads the trading configuration from a property list into separate sections held in memory. The
 * constructor and the test reload both go through loadQSConfig, which empties the sections first
 * and then takes each known key on its own, so one bad section does not cost the others. A load
 * that fails leaves them empty rather than holding values of the earlier file. The two lookups
 * work on the dictionaries the caller passes in and read no stored section.
 */
#include "ui/qs_config_loader.h"

#include <QFileInfo>

#include "kit/app_paths.h"
#include "kit/vz_trace.h"
#include "platform/plist.h"

namespace {

// A number or a dictionary counts as no text; it is not converted. An empty string comes back as
// it is, so callers still test the result.
QString NonEmptyText(const QVariant& value) {
  return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// T must be the C++ type that belongs to kind. out is written only when the answer is true, so a
// missing or wrong section keeps the empty value clear() gave it.
template <typename T>
bool TakeSection(const QVariantMap& sections, const char* key, QMetaType::Type kind, T& out) {
  const QVariant value = sections.value(key);
  if (!value.isValid()) return false;
  if (value.typeId() != kind) {
    Fun_Vz_Trace_ToFile("qsconfig: the section %s is of the wrong kind; it is left out", key);
    VZ_ASSERT_FAIL();
    return false;
  }
  out = value.value<T>();
  return true;
}

}  // namespace

QSConfigLoader* QSConfigLoader::sharedInstance() {
  // A function-local static: made once even when two threads ask first.
  static QSConfigLoader loader;
  return &loader;
}

QString QSConfigLoader::getQSConfigPath() {
  const QString path =
      QString::fromStdString(g_strPackagePath) + '/' + kVZQsConfigResource + '.' + kVZQsConfigType;
  return QFileInfo(path).isFile() ? path : QString();
}

QSConfigLoader::QSConfigLoader() {
  loadQSConfig(getQSConfigPath());
}

void QSConfigLoader::reloadFromFileForTesting(const QString& path) {
  loadQSConfig(path);
}

void QSConfigLoader::clear() {
  m_searchMenu.clear();
  m_moreMenu.clear();
  for (QVariantMap* section :
       {&m_openFund, &m_rzrq, &m_threeBan, &m_mutiBank, &m_moneyFund, &m_buyBack, &m_lof})
    section->clear();
  m_bHasRzrq = false;
}

void QSConfigLoader::loadQSConfig(const QString& path) {
  clear();
  // A missing file is accepted silently; one that is there but cannot be read as a dictionary is
  // logged and asserted below.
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
  const std::pair<const char*, QVariantList*> menus[] = {{kVZQsConfigSearchMenu, &m_searchMenu},
                                                         {kVZQsConfigMoreMenu, &m_moreMenu}};
  for (const auto& [key, menu] : menus) TakeSection(sections, key, QMetaType::QVariantList, *menu);
  const std::pair<const char*, QVariantMap*> businesses[] = {{kVZQsConfigOpenFund, &m_openFund},
                                                             {kVZQsConfigRzrq, &m_rzrq},
                                                             {kVZQsConfigThreeBan, &m_threeBan},
                                                             {kVZQsConfigMutiBank, &m_mutiBank},
                                                             {kVZQsConfigMoneyFund, &m_moneyFund},
                                                             {kVZQsConfigBuyBack, &m_buyBack},
                                                             {kVZQsConfigLOF, &m_lof}};
  for (const auto& [key, business] : businesses) {
    const bool taken = TakeSection(sections, key, QMetaType::QVariantMap, *business);
    // An empty dictionary counts as present too: the key and its kind decide, not the entries.
    if (business == &m_rzrq) m_bHasRzrq = taken;
  }
}

QString QSConfigLoader::getPageTitle(const QVariantMap& section, const QVariantMap& pageDict,
                                     int pageId) const {
  // Entries are keyed by the id in decimal digits: page 1203 is looked up as "1203".
  const QVariant entry = section.value(QString::number(pageId));
  if (entry.typeId() == QMetaType::QVariantMap) {
    const QString title = NonEmptyText(entry.toMap().value(kVZQsConfigTitle));
    if (!title.isEmpty()) return title;
  }
  const QString detail = NonEmptyText(pageDict.value(kVZPageParamDetailViewTitle));
  // The fallback is empty but not null, whereas getProtocalID answers a null text, so isNull()
  // differs between the two.
  return detail.isEmpty() ? QString("") : detail;
}

QString QSConfigLoader::getProtocalID(const QVariantMap& section, const QVariantMap& /*pageDict*/,
                                      int pageId) const {
  const QVariant entry = section.value(QString::number(pageId));
  if (entry.typeId() != QMetaType::QVariantMap) return QString();
  const QString id = NonEmptyText(entry.toMap().value(kVZQsConfigProtocalId));
  return id.isEmpty() ? QString() : id;
}
