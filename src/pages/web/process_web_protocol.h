// ProcessWebProtocol: page jumps from web pages. A page-jump URL ("client://…client.html?…") carries
// "^"-separated parameters after its first "?": "webid" (a page id or a page name), "stockcode", "url"
// and "tech". The one instance picks the stock code to show (the page's, else the last one viewed of the
// page's kind, else the configured default), stores the chart indicator the page chose, and opens the
// page through the page router.
#pragma once

#include <QMap>
#include <QString>

#include "pages/web/custom_web_view.h"

class ProcessWebProtocol {
 public:
  static constexpr char kDefaultIndexCode[] = "1A0001";
  static constexpr char kMyZoneUrlKey[] = "MyZoneUrl";
  static constexpr int kLoginPageId = 2001;
  static constexpr int kMyZonePageId = 2050;
  static constexpr int kMyZoneWebPageId = 2051;
  static constexpr int kStockQuotePageId = 2205;

  static ProcessWebProtocol& sharedTool();

  // analyzeUrl, then the jump; false (and nothing opens) for a URL without parameters.
  bool ProcessProtocol(const QString& url);
  // The parameters of the text after the first "?"; none without one.
  std::optional<VZWebParams> analyzeUrl(const QString& url) const;
  // The parameter reader without the line-break rule, with every value that names a page replaced by its
  // page id.
  VZWebParams dictionaryWithSeparator(const QString& text, const QString& separator,
                                      const QString& delimiter) const;
  void gotoPageWithParams(const VZWebParams& params);

  const QMap<QString, int>& pageNames() const { return _dicPageWhitKey; }

 private:
  ProcessWebProtocol();

  QMap<QString, int> _dicPageWhitKey;
};
