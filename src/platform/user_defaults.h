// The app's user defaults: small named values kept across runs in an ini file (QSettings), beside the
// document folder. One store per process; tests point it at a temporary file. Callable from any thread.
#pragma once

#include <QString>
#include <QVariant>

class VZUserDefaults {
 public:
  // The process-wide store.
  static VZUserDefaults& Standard();

  // Where the store lives; set once at start-up (and by tests). Until then it is "userdefaults.ini" in the
  // parent folder of the document folder.
  // An empty path returns to the default.
  static void SetStoreFile(const QString& iniPath);
  static QString StoreFile();
  // The path given to SetStoreFile, empty while the default is in use (lets tests put it back).
  static QString ConfiguredStoreFile();

  QVariant ObjectForKey(const QString& key) const;
  // The value as text; empty when absent.
  QString StringForKey(const QString& key) const;
  // The value as an integer; 0 when absent or not a number.
  qlonglong IntegerForKey(const QString& key) const;
  bool BoolForKey(const QString& key) const;
  bool HasKey(const QString& key) const;

  void SetObject(const QString& key, const QVariant& value);
  void RemoveObject(const QString& key);
  // Writes the store through to its file at once.
  void Synchronize();
};
