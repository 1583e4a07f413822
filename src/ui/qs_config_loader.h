// QSConfigLoader: the trading menus and page settings of the bundle's "qsconfig.plist", read once for the
// process: the two menus, the seven business dictionaries, the page-title and request-id lookups by
// page id. A section of the wrong kind is left out after a logged assertion.
#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

inline constexpr const char* kVZQsConfigResource = "qsconfig";
inline constexpr const char* kVZQsConfigType = "plist";
// Keys of the file.
inline constexpr const char* kVZQsConfigSearchMenu = "SearchMenu";
inline constexpr const char* kVZQsConfigMoreMenu = "MoreMenu";
inline constexpr const char* kVZQsConfigOpenFund = "OpenFund";
inline constexpr const char* kVZQsConfigRzrq = "RZRQ";
inline constexpr const char* kVZQsConfigThreeBan = "ThreeBan";
inline constexpr const char* kVZQsConfigMutiBank = "MutiBank";
inline constexpr const char* kVZQsConfigMoneyFund = "MoneyFund";
inline constexpr const char* kVZQsConfigBuyBack = "BuyBack";
inline constexpr const char* kVZQsConfigLOF = "LOF";
inline constexpr const char* kVZQsConfigProtocalId = "ProtocalID";
inline constexpr const char* kVZQsConfigGroupTitle = "GroupTitle";
inline constexpr const char* kVZQsConfigGroupMenu = "GroupMenu";
inline constexpr const char* kVZQsConfigGoToPageId = "GoToPageId";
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

  // Each section; empty when the file or the key is missing (or the value of the wrong kind).
  const QVariantList& searchMenu() const { return m_searchMenu; }
  const QVariantList& moreMenu() const { return m_moreMenu; }
  const QVariantMap& openFund() const { return m_openFund; }
  const QVariantMap& rzrq() const { return m_rzrq; }
  const QVariantMap& threeBan() const { return m_threeBan; }
  const QVariantMap& mutiBank() const { return m_mutiBank; }
  const QVariantMap& moneyFund() const { return m_moneyFund; }
  const QVariantMap& buyBack() const { return m_buyBack; }
  const QVariantMap& LOF() const { return m_lof; }
  bool hasRzrq() const { return m_bHasRzrq; }

  // The non-empty "Title" of the section's entry for the page id, else the page's non-empty
  // "DetailViewTitle", else an empty text.
  QString getPageTitle(const QVariantMap& section, const QVariantMap& pageDict, int pageId) const;
  // The non-empty "ProtocalID" of the section's entry for the page id, else a null text; the page data
  // is not consulted.
  QString getProtocalID(const QVariantMap& section, const QVariantMap& pageDict, int pageId) const;

  // Reads the file at path again in place of the bundle's (tests and tools); a missing or unreadable
  // file, or a root that is no dictionary, leaves every section empty.
  void reloadFromFileForTesting(const QString& path);

 private:
  QSConfigLoader();
  void loadQSConfig(const QString& path);
  void clear();

  QVariantList m_searchMenu;
  QVariantList m_moreMenu;
  QVariantMap m_openFund;
  QVariantMap m_rzrq;
  QVariantMap m_threeBan;
  QVariantMap m_mutiBank;
  QVariantMap m_moneyFund;
  QVariantMap m_buyBack;
  QVariantMap m_lof;
  bool m_bHasRzrq = false;
};
