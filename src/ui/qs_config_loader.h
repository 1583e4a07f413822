// QSConfigLoader: the trading menus and page settings of the bundle's "qsconfig.plist", read once for the
// process. Only what the page tabbers need is here yet: the margin-trading section and the page-title
// lookup every trading page shares; the trading pages add the other sections to this class.
#pragma once

#include <QString>
#include <QVariantMap>

inline constexpr const char* kVZQsConfigResource = "qsconfig";
inline constexpr const char* kVZQsConfigType = "plist";
// Keys of the file.
inline constexpr const char* kVZQsConfigRzrq = "RZRQ";
inline constexpr const char* kVZQsConfigTitle = "Title";
inline constexpr const char* kVZQsConfigPageIds = "pageIDs";
// The page parameter a business menu hands its page as the page's title.
inline constexpr const char* kVZPageParamDetailViewTitle = "DetailViewTitle";

class QSConfigLoader {
 public:
  // The one loader; the first call reads the file.
  static QSConfigLoader* sharedInstance();
  // The bundle's "qsconfig.plist", or an empty text when the bundle has none.
  static QString getQSConfigPath();

  QSConfigLoader(const QSConfigLoader&) = delete;
  QSConfigLoader& operator=(const QSConfigLoader&) = delete;

  // The "RZRQ" dictionary; empty when the file or the key is missing (or the value no dictionary).
  const QVariantMap& rzrq() const { return m_rzrq; }
  bool hasRzrq() const { return m_bHasRzrq; }

  // The non-empty "Title" of the section's entry for the page id, else the page's non-empty
  // "DetailViewTitle", else an empty text.
  QString getPageTitle(const QVariantMap& section, const QVariantMap& pageDict, int pageId) const;

  // Reads the file at path again in place of the bundle's (tests and tools); a missing or unreadable
  // file, or a root that is no dictionary, leaves every section empty.
  void reloadFromFileForTesting(const QString& path);

 private:
  QSConfigLoader();
  void loadQSConfig(const QString& path);

  QVariantMap m_rzrq;
  bool m_bHasRzrq = false;
};
