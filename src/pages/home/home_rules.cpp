#include "pages/home/home_rules.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>

#include "app/public_proxy.h"
#include "config/config_manager.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"

namespace {

constexpr int kNameFontPoints = 17;
constexpr double kNameWidthLimit = 320;
constexpr int kLoginWidthMin = 50;
constexpr int kLoginWidthMax = 110;
constexpr int kLoginWidthPad = 5;
constexpr int kSettingClicksFull = 2;

}  // namespace

int VZAccountKind(const QString& text) {
  if (text.isNull() || text.size() <= 2) return 0;
  const QString head = text.left(3).toLower();
  if (head == QLatin1String("mt_") || head == QStringLiteral("未登录")) return 0;
  return head == QLatin1String("mx_") ? 1 : 2;
}

QString VZMaskedMobileNumber(const QString& text) {
  static const QRegularExpression kMobile(QStringLiteral("^1(3[0-9]|5[0-35-9]|8[025-9])\\d{8}$"));
  if (!kMobile.match(text).hasMatch()) return text;
  QString masked = text;
  return masked.replace(4, 5, QStringLiteral("*****"));
}

int VZLoginButtonWidth(double measured) {
  if (measured <= kLoginWidthMin) return kLoginWidthMin;
  if (measured >= kLoginWidthMax) return kLoginWidthMax;
  return static_cast<int>(measured) + kLoginWidthPad;
}

double VZMeasureLoginName(const QString& name) {
  if (name.isEmpty()) return 0;
  QFont font;
  font.setPixelSize(kNameFontPoints);
  const QRectF limit(0, 0, kNameWidthLimit, 10000);
  return QFontMetricsF(font).boundingRect(limit, Qt::TextWrapAnywhere, name).width();
}

int VZTradingEntryPageId(std::optional<int> wtLogin) {
  if (!wtLogin) return kPageTradeLogin;
  if (*wtLogin == 1) return 0;
  if (*wtLogin == -1) return kPageTradeLocked;
  return kPageTradeLogin;
}

int VZMarginEntryPageId(int wtLogin, int creditWtLogin, bool& gotoRzrq) {
  gotoRzrq = false;
  if (wtLogin == 1 && creditWtLogin == 1) return kPageMarginMenu;
  gotoRzrq = true;
  return wtLogin == 1 ? kPageCreditLogin : kPageTradeLogin;
}

std::optional<int> VZNextSettingClicks(const QVariant& stored) {
  if (!stored.isValid()) return 1;
  const int clicks = stored.toInt();
  if (clicks < kSettingClicksFull) return clicks + 1;
  return std::nullopt;
}

bool VZSettingDotAtStart(const QVariant& stored) {
  return !stored.isValid();
}

bool VZSettingDotGoes(const QVariant& stored) {
  return stored.isValid() && stored.toInt() >= kSettingClicksFull;
}
