// ProcessWebProtocol: page jumps from web pages. A page-jump URL ("client://…client.html?…") carries
// "^"-separated parameters after its first "?": "webid" (a page id or a page name), "stockcode", "url"
// and "tech". The one instance picks the stock code to show (the page's, else the last one viewed of the
// page's kind, else the configured default), stores the chart indicator the page chose, and opens the
// page through the page router.
#pragma once

#include <QMap>
#include <QString>

#include "pages/web/custom_web_view.h"

// How a page-jump link opens its page id: the code it takes when the link names none, the indicator
// variable its "tech" sets, and where it goes.
struct VZPageJumpRule {
  enum class Code { None, Stock, Index, GivenOrDefault, Given };
  enum class Open { Page, Login, QuotePage, ZoneOnly, ZonePage };
  Code code = Code::GivenOrDefault;
  const char* techVariable = nullptr;
  Open open = Open::Page;
  // The quote page's tab ("baojiaSelectedIndex") for Open::QuotePage.
  int quoteIndex = 0;
};
// A table of rules by page id; every id has one.
using VZPageJumpTable = VZPageJumpRule (*)(int pageId);

class ProcessWebProtocol {
 public:
  static constexpr char kDefaultIndexCode[] = "1A0001";
  static constexpr char kMyZoneUrlKey[] = "MyZoneUrl";
  static constexpr char kZoneTitleKey[] = "gerenzhongxin";

  static ProcessWebProtocol& sharedTool();

  // The article reader's table: 2243 to 2245 open the quote page on a tab, "tech" sets the chart's
  // indicator, any other page takes the configured default code.
  static VZPageJumpRule ArticleRule(int pageId);
  // The pushed-news reader's: 2244 and 2245 open themselves, no indicator, the personal centre opens
  // with its title, any other page takes only the link's code.
  static VZPageJumpRule PushNewsRule(int pageId);

  // analyzeUrl, then the jump; false (and nothing opens) for a URL without parameters.
  bool ProcessProtocol(const QString& url, VZPageJumpTable table = ArticleRule);
  // The parameters of the text after the first "?"; none without one.
  std::optional<VZWebParams> analyzeUrl(const QString& url) const;
  // The parameter reader without the line-break rule, with every value that names a page replaced by its
  // page id.
  VZWebParams dictionaryWithSeparator(const QString& text, const QString& separator,
                                      const QString& delimiter) const;
  void gotoPageWithParams(const VZWebParams& params, VZPageJumpTable table = ArticleRule);

  const QMap<QString, int>& pageNames() const { return _dicPageWhitKey; }

 private:
  ProcessWebProtocol();

  QMap<QString, int> _dicPageWhitKey;
};
