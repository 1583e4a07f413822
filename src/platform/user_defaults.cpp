#include "platform/user_defaults.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <memory>
#include <mutex>

#include "kit/app_paths.h"

namespace {

constexpr char kDefaultStoreName[] = "userdefaults.ini";

// One lock guards the path and the open settings: QSettings objects are not safe across threads.
std::mutex g_userDefaultsMutex;
QString g_configuredPath;
QString g_openPath;
std::unique_ptr<QSettings> g_settings;
// Without any folder to keep a file in (before start-up sets one), values live for the run only.
QVariantMap g_memoryStore;

QString ResolvePathLocked() {
  if (!g_configuredPath.isEmpty()) return g_configuredPath;
  const std::string folder = VZPlatformDocumentsFolder();
  if (folder.empty()) return QString();
  return QString::fromStdString(folder) + QLatin1Char('/') + QLatin1String(kDefaultStoreName);
}

// The settings of the current path, reopened when the path changed; null while there is no path.
QSettings* SettingsLocked() {
  const QString path = ResolvePathLocked();
  if (path != g_openPath || (!path.isEmpty() && !g_settings)) {
    if (g_settings) g_settings->sync();
    g_settings.reset();
    g_openPath = path;
    if (!path.isEmpty()) g_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
  }
  return g_settings.get();
}

QVariant ValueLocked(const QString& key) {
  if (QSettings* settings = SettingsLocked()) return settings->value(key);
  return g_memoryStore.value(key);
}

}  // namespace

VZUserDefaults& VZUserDefaults::Standard() {
  static VZUserDefaults standard;
  return standard;
}

void VZUserDefaults::SetStoreFile(const QString& iniPath) {
  std::lock_guard<std::mutex> lock(g_userDefaultsMutex);
  if (g_settings) g_settings->sync();
  g_settings.reset();
  g_openPath.clear();
  g_configuredPath = iniPath;
}

QString VZUserDefaults::StoreFile() {
  std::lock_guard<std::mutex> lock(g_userDefaultsMutex);
  return ResolvePathLocked();
}

QString VZUserDefaults::ConfiguredStoreFile() {
  std::lock_guard<std::mutex> lock(g_userDefaultsMutex);
  return g_configuredPath;
}

QVariant VZUserDefaults::ObjectForKey(const QString& key) const {
  std::lock_guard<std::mutex> lock(g_userDefaultsMutex);
  return ValueLocked(key);
}

QString VZUserDefaults::StringForKey(const QString& key) const {
  QVariant value = ObjectForKey(key);
  if (!value.isValid() || !value.canConvert<QString>()) return QString();
  return value.toString();
}

qlonglong VZUserDefaults::IntegerForKey(const QString& key) const {
  QVariant value = ObjectForKey(key);
  if (!value.isValid()) return 0;
  // The ini file keeps numbers as text, so "12" and "12.7" read back as text.
  bool ok = false;
  qlonglong number = value.toLongLong(&ok);
  if (ok) return number;
  double real = value.toDouble(&ok);
  if (ok) return static_cast<qlonglong>(real);
  const QString text = value.toString().trimmed().toLower();
  if (text == u"true" || text == u"yes") return 1;
  return 0;
}

bool VZUserDefaults::BoolForKey(const QString& key) const {
  QVariant value = ObjectForKey(key);
  if (!value.isValid()) return false;
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  const QString text = value.toString().trimmed().toLower();
  if (text == u"true" || text == u"yes") return true;
  return IntegerForKey(key) != 0;
}

bool VZUserDefaults::HasKey(const QString& key) const {
  std::lock_guard<std::mutex> lock(g_userDefaultsMutex);
  if (QSettings* settings = SettingsLocked()) return settings->contains(key);
  return g_memoryStore.contains(key);
}

void VZUserDefaults::SetObject(const QString& key, const QVariant& value) {
  if (!value.isValid()) {
    RemoveObject(key);
    return;
  }
  std::lock_guard<std::mutex> lock(g_userDefaultsMutex);
  if (QSettings* settings = SettingsLocked()) {
    // A value set again as it is leaves the file alone: each sync of a change is a write to the disk.
    if (!settings->contains(key) || settings->value(key) != value) settings->setValue(key, value);
  } else {
    g_memoryStore.insert(key, value);
  }
}

void VZUserDefaults::RemoveObject(const QString& key) {
  std::lock_guard<std::mutex> lock(g_userDefaultsMutex);
  if (QSettings* settings = SettingsLocked())
    settings->remove(key);
  else
    g_memoryStore.remove(key);
}

void VZUserDefaults::Synchronize() {
  std::lock_guard<std::mutex> lock(g_userDefaultsMutex);
  if (QSettings* settings = SettingsLocked()) settings->sync();
}
