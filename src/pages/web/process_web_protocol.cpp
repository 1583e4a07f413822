/*
 * Turns a page-jump link into a call of the page router. The link is unescaped and cut into
 * parameters, with page names turned into ids; a rule table then maps the page id to a rule, and
 * gotoPageWithParams carries the rule out: pick the code, store the indicator, open the page. The
 * article reader and the pushed-news reader differ only in the table they pass. The shared
 * instance holds just the page names, filled once in its constructor, so one jump leaves nothing
 * in it for the next.
 */
#include "pages/web/process_web_protocol.h"

#include <QVariantMap>

#include "app/app_customisation.h"
#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "config/setting_variables.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "platform/strings_table.h"
#include "services/curve_setting_manager.h"

namespace {

constexpr char kProcessWebProtocolDefaultSegment[] = "default";

using Code = VZPageJumpRule::Code;
using Open = VZPageJumpRule::Open;

// The last code of that kind viewed; null when none was kept.
QString LastCode(const char* variable) {
  CVZString8 value;
  if (!QX_Setting_Vars_Proxy::GetVariableValue(variable, value, kVZSegLastStockCode) || !value.Ptr())
    return {};
  return QString::fromUtf8(value.Ptr(), value.GetLength());
}

// The order of the tests is the rule. None drops even a code the link gave; otherwise the link's
// code wins; Given stops there, empty or not. Only then do the fallbacks apply: an Index page with
// no code in the link and none kept gets "1A0001", while GivenOrDefault falls through to the
// configured default at the end.
QString CodeFor(Code kind, const QString& given) {
  if (kind == Code::None) return {};
  if (!given.isEmpty() || kind == Code::Given) return given;
  if (kind == Code::Stock) {
    const QString last = LastCode(kVZVarLastStockCode);
    return last.isEmpty() ? VZConfiguredDefaultStockCode() : last;
  }
  if (kind == Code::Index) {
    const QString last = LastCode(kVZVarLastIndexCode);
    return last.isEmpty() ? QString::fromLatin1(ProcessWebProtocol::kDefaultIndexCode) : last;
  }
  return VZConfiguredDefaultStockCode();
}

}  // namespace

// Portrait and landscape charts share a rule, so both set the same indicator variable. An id
// without a case, 0 included, still gets a rule from the default branch, so callers need no check
// for a missing one.
VZPageJumpRule ProcessWebProtocol::ArticleRule(int pageId) {
  switch (pageId) {
    case kPageLogin:
      return {Code::None, nullptr, Open::Login};
    case kPagePersonalCentre:
      // ZoneOnly opens nothing by itself; the personal centre appears only through the "url" step
      // at the end of gotoPageWithParams.
      return {Code::None, nullptr, Open::ZoneOnly};
    case kPageRedWaveSelect:
    case kPageGreenWaveSelect:
    case kPageStockPool:
      return {Code::None, nullptr, Open::Page};
    case kPageStockTrend:
    case kPageLandscapeTrend:
      return {Code::Stock, "TechForFenShiGG", Open::Page};
    case kPageStockKLine:
    case kPageLandscapeKLine:
      return {Code::Stock, "TechForKLineGG", Open::Page};
    case kPageStockQuoteTenLevel:
      return {Code::Stock, "TechForKLineGG", Open::QuotePage, 1};
    case kPageStockQuoteStatistics:
      return {Code::Stock, "TechForKLineGG", Open::QuotePage, 3};
    case kPageStockQuoteDetails:
      return {Code::GivenOrDefault, nullptr, Open::QuotePage, 2};
    case kPageIndexTrendChart:
    case kPageIndexLandscapeTrend:
      return {Code::Index, "TechForFenShiDP", Open::Page};
    case kPageIndexKLine:
    case kPageIndexLandscapeKLine:
      return {Code::Index, "TechForKLineDP", Open::Page};
    default:
      return {Code::GivenOrDefault, nullptr, Open::Page};
  }
}

// No rule here names an indicator variable, so a link's "tech" is ignored. The last four quote and
// chart kinds that take a stock code open under their own id instead of as a tab of the quote
// page.
VZPageJumpRule ProcessWebProtocol::PushNewsRule(int pageId) {
  switch (pageId) {
    case kPageLogin:
      return {Code::None, nullptr, Open::Login};
    case kPagePersonalCentre:
      return {Code::None, nullptr, Open::ZonePage};
    case kPageRedWaveSelect:
    case kPageGreenWaveSelect:
    case kPageStockPool:
      return {Code::None, nullptr, Open::Page};
    case kPageStockTrend:
    case kPageLandscapeTrend:
    case kPageStockKLine:
    case kPageLandscapeKLine:
    case kPageStockQuoteTenLevel:
    case kPageStockQuoteStatistics:
      return {Code::Stock, nullptr, Open::Page};
    case kPageIndexTrendChart:
    case kPageIndexLandscapeTrend:
    case kPageIndexKLine:
    case kPageIndexLandscapeKLine:
      return {Code::Index, nullptr, Open::Page};
    default:
      return {Code::Given, nullptr, Open::Page};
  }
}

ProcessWebProtocol& ProcessWebProtocol::sharedTool() {
  static ProcessWebProtocol tool;
  return tool;
}

ProcessWebProtocol::ProcessWebProtocol() {
  // Looked up by exact text, case included; a word that is not here stays as it is and later fails
  // to read as a page id.
  _dicPageWhitKey = {{"sdmm", kPageStockQuoteTenLevel},
                     {"cjtj", kPageStockQuoteStatistics},
                     {"ldbxg", kPageGreenWaveSelect},
                     {"grzx", kPagePersonalCentre},
                     {"login", kPageLogin}};
}

// True means the link had parameters, not that a page opened: an unknown "webid" still returns
// true.
bool ProcessWebProtocol::ProcessProtocol(const QString& url, VZPageJumpTable table) {
  const std::optional<VZWebParams> params = analyzeUrl(url);
  if (!params) return false;
  gotoPageWithParams(*params, table);
  return true;
}

std::optional<VZWebParams> ProcessWebProtocol::analyzeUrl(const QString& url) const {
  // Unescaping comes before the search and the cut, so escaped marks count too:
  // "client.html?webid=login%5Estockcode=600000" yields two parameters, with "webid" already
  // turned into the number of kPageLogin.
  const QString text = QUrl::fromPercentEncoding(url.toUtf8());
  const qsizetype mark = text.indexOf('?');
  // A jump without parameters has nowhere to go.
  if (mark < 0) return std::nullopt;
  return dictionaryWithSeparator(text.mid(mark + 1), QStringLiteral("="), QStringLiteral("^"));
}

VZWebParams ProcessWebProtocol::dictionaryWithSeparator(const QString& text, const QString& separator,
                                                        const QString& delimiter) const {
  // The text arrives unescaped already; unescaping twice would read "%25" as "%".
  VZWebParams params;
  for (const QString& piece : text.split(delimiter)) {
    // Only the first separator cuts, so a "url" value may hold "=" itself: "url=a?b=1" gives the
    // value "a?b=1". A repeated key keeps its last value.
    const qsizetype at = piece.indexOf(separator);
    if (at < 0) continue;
    QString value = piece.mid(at + separator.size());
    const auto named = _dicPageWhitKey.constFind(value);
    if (named != _dicPageWhitKey.constEnd()) value = QString::number(*named);
    params.insert(piece.left(at), value);
  }
  return params;
}

void ProcessWebProtocol::gotoPageWithParams(const VZWebParams& params, VZPageJumpTable table) {
  bool isNumber = false;
  int webId = params.value(QStringLiteral("webid")).toInt(&isNumber);
  if (!isNumber) webId = 0;
  // A null table falls back to ArticleRule.
  const VZPageJumpRule rule = (table ? table : ArticleRule)(webId);
  const QString code = CodeFor(rule.code, params.value(QStringLiteral("stockcode")));
  const auto tech = params.constFind(QStringLiteral("tech"));
  // Stored before the router is called, so the choice is already in place when the chart page
  // opens. Without "tech" the stored indicator stays untouched.
  if (rule.techVariable && tech != params.constEnd()) {
    QX_Setting_Vars_Proxy::SetVariableValue(rule.techVariable,
                                            CurveSettingManager::convertTechIDToType(tech->toInt()),
                                            kProcessWebProtocolDefaultSegment);
  }

  QVariantMap page;
  if (!code.isEmpty()) page.insert(QStringLiteral("stockCode"), code);
  switch (rule.open) {
    case Open::Login:
      QX_UI_Public_Proxy::ShowLoginSignDlg();
      break;
    case Open::QuotePage:
      page.insert(QStringLiteral("baojiaSelectedIndex"), rule.quoteIndex);
      // The router gets the quote page's id, not the link's: "webid=cjtj" becomes
      // kPageStockQuoteStatistics, which the article table opens as kPageStockQuote on tab 3.
      QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageStockQuote, page);
      break;
    case Open::ZoneOnly:
      break;
    case Open::ZonePage: {
      // The table's default is empty, not the key.
      const QString title = VZNormalName(QLatin1String(kZoneTitleKey));
      page.insert(QStringLiteral("PageTitleKey"), title == QLatin1String(kZoneTitleKey) ? QString() : title);
      page.insert(QStringLiteral("bChangeTitleByWebView"), QStringLiteral("0"));
      QX_UI_Public_Proxy::GogoPageWithIdAndParams(webId, page);
      break;
    }
    case Open::Page:
      // A link that names no page (no webid, or a word no table knows) opens nothing: there is no page 0.
      if (webId <= 0) {
        Fun_Vz_Trace_ToFile("page link: webid \"%s\" names no page",
                            params.value(QStringLiteral("webid")).toUtf8().constData());
        break;
      }
      QX_UI_Public_Proxy::GogoPageWithIdAndParams(webId, page);
      break;
  }
  const auto zone = params.constFind(QStringLiteral("url"));
  // Runs after the switch for either table. With ZonePage the personal centre has already been
  // opened and the zone page follows it; with ZoneOnly this is the only page opened. The address
  // is published before the jump so that it is there when the page opens.
  if (webId == kPagePersonalCentre && zone != params.constEnd()) {
    QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kMyZoneUrlKey), *zone);
    QX_UI_Public_Proxy::GogoPageWithId(kPageMyZone, QString());
  }
}
