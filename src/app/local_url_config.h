// The table of web addresses the app loads or posts to, looked up by short keys ("StockPool",
// "SyncPushServer"); read once from the bundle file "localURL.dat", a JSON object whose members each hold
// the address under "URLInfo". Callers append their own parameters to the text they get.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

// The bundle file of the table.
inline constexpr char kLocalURLConfigFile[] = "localURL.dat";

class LocalURLConfig {
 public:
  // The process-wide table; the first call makes it and loads the bundle file. Later calls only read it,
  // from any thread.
  static LocalURLConfig* sharedInstance();

  // The address of the key: nothing for an empty key, a key not in the table or no table; the empty text
  // for an entry without "URLInfo". Keys match exactly, case included.
  std::optional<QString> getLocalURLStringByKey(const QString& key) const;

  const QMap<QString, QString>& dicURLConfig() const { return m_dicURLConfig; }
  void setDicURLConfig(const QMap<QString, QString>& table) { m_dicURLConfig = table; }

  // The table a file's bytes hold; empty for bytes that are not UTF-8 JSON with an object at the top.
  // A member whose value is not an object, or whose "URLInfo" is not a text, counts as having no address.
  static QMap<QString, QString> ParseTable(const QByteArray& bytes);
  // Reads "localURL.dat" from the bundle folder again, replacing the table (an unreadable file empties it).
  void LoadFromPackage();

 private:
  LocalURLConfig() = default;

  QMap<QString, QString> m_dicURLConfig;
};
