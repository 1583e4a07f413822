#include "pages/web/process_web_protocol.h"

#include <QVariantMap>

#include "app/app_customisation.h"
#include "app/ui_public_proxy.h"
#include "config/setting_variables.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_string.h"
#include "services/curve_setting_manager.h"

namespace {

constexpr char kDefaultSegment[] = "default";

// Which code a page shows when the URL names none, and which indicator variable its "tech" sets.
enum class CodeKind { None, Stock, Index, Default };
struct PageRule {
  CodeKind kind;
  const char* techVariable;
};

PageRule RuleOf(int pageId) {
  switch (pageId) {
    case 2001:
    case 2050:
    case 2255:
    case 2259:
    case 2715:
      return {CodeKind::None, nullptr};
    case 2214:
    case 2215:
      return {CodeKind::Stock, "TechForFenShiGG"};
    case 2216:
    case 2217:
    case 2244:
    case 2245:
      return {CodeKind::Stock, "TechForKLineGG"};
    case 2223:
    case 2224:
      return {CodeKind::Index, "TechForFenShiDP"};
    case 2225:
    case 2226:
      return {CodeKind::Index, "TechForKLineDP"};
    default:
      return {CodeKind::Default, nullptr};
  }
}

// The last code of that kind viewed; null when none was kept.
QString LastCode(const char* variable) {
  CVZString8 value;
  if (!QX_Setting_Vars_Proxy::GetVariableValue(variable, value, kVZSegLastStockCode) || !value.Ptr())
    return {};
  return QString::fromUtf8(value.Ptr(), value.GetLength());
}

QString CodeFor(CodeKind kind, const QString& given) {
  if (kind == CodeKind::None) return {};
  if (!given.isEmpty()) return given;
  if (kind == CodeKind::Stock) {
    const QString last = LastCode(kVZVarLastStockCode);
    return last.isEmpty() ? VZConfiguredDefaultStockCode() : last;
  }
  if (kind == CodeKind::Index) {
    const QString last = LastCode(kVZVarLastIndexCode);
    return last.isEmpty() ? QString::fromLatin1(ProcessWebProtocol::kDefaultIndexCode) : last;
  }
  return VZConfiguredDefaultStockCode();
}

}  // namespace

ProcessWebProtocol& ProcessWebProtocol::sharedTool() {
  static ProcessWebProtocol tool;
  return tool;
}

ProcessWebProtocol::ProcessWebProtocol() {
  _dicPageWhitKey = {{"sdmm", 2244}, {"cjtj", 2245}, {"ldbxg", 2259}, {"grzx", 2050}, {"login", 2001}};
}

bool ProcessWebProtocol::ProcessProtocol(const QString& url) {
  const std::optional<VZWebParams> params = analyzeUrl(url);
  if (!params) return false;
  gotoPageWithParams(*params);
  return true;
}

std::optional<VZWebParams> ProcessWebProtocol::analyzeUrl(const QString& url) const {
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
    const qsizetype at = piece.indexOf(separator);
    if (at < 0) continue;
    QString value = piece.mid(at + separator.size());
    const auto named = _dicPageWhitKey.constFind(value);
    if (named != _dicPageWhitKey.constEnd()) value = QString::number(*named);
    params.insert(piece.left(at), value);
  }
  return params;
}

void ProcessWebProtocol::gotoPageWithParams(const VZWebParams& params) {
  bool isNumber = false;
  int webId = params.value(QStringLiteral("webid")).toInt(&isNumber);
  if (!isNumber) webId = 0;
  const PageRule rule = RuleOf(webId);
  const QString code = CodeFor(rule.kind, params.value(QStringLiteral("stockcode")));
  const auto tech = params.constFind(QStringLiteral("tech"));
  if (rule.techVariable && tech != params.constEnd()) {
    QX_Setting_Vars_Proxy::SetVariableValue(
        rule.techVariable, CurveSettingManager::convertTechIDToType(tech->toInt()), kDefaultSegment);
  }

  QVariantMap page;
  if (!code.isEmpty()) page.insert(QStringLiteral("stockCode"), code);
  switch (webId) {
    case kLoginPageId:
      QX_UI_Public_Proxy::ShowLoginSignDlg();
      break;
    case 2243:
    case 2244:
    case 2245:
      page.insert(QStringLiteral("baojiaSelectedIndex"), webId == 2243 ? 2 : webId == 2244 ? 1 : 3);
      QX_UI_Public_Proxy::GogoPageWithIdAndParams(kStockQuotePageId, page);
      break;
    case kMyZonePageId:
      break;
    default:
      QX_UI_Public_Proxy::GogoPageWithIdAndParams(webId, page);
  }
  const auto zone = params.constFind(QStringLiteral("url"));
  if (webId == kMyZonePageId && zone != params.constEnd()) {
    QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kMyZoneUrlKey), *zone);
    QX_UI_Public_Proxy::GogoPageWithId(kMyZoneWebPageId, QString());
  }
}
