// The home pages' decisions that need no view: the account kind and the shown name, the login button's
// width, the holdings, trading and margin entries, and the settings-dot count.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

#include "pages/selfstock/holdings/holdings_records.h"

// Account kind of a shown name: 0 none or provisional ("mt_", "未登录", two characters or fewer), 1 an
// "mx_" account whose mobile number the account service knows, 2 any other account.
int VZAccountKind(const QString& text);
// An 11-digit mainland mobile number (130-139, 150-153, 155-159, 180, 182, 185-189) with the 5 digits from
// index 4 masked; any other text unchanged.
QString VZMaskedMobileNumber(const QString& text);
// The login button's width for a measured name width: 50 up to 50, 110 from 110, else the width plus 5.
int VZLoginButtonWidth(double measured);
// The width of name in the system font of 17 points, limited to 320 points (0 for an empty name).
double VZMeasureLoginName(const QString& name);

// The holdings entry (VZHoldingsEntryPageId) lives with the holdings records.

// The trading entry by "WtLogin" (nothing when unreadable): 0 for the trading tab's default page, else the
// page to open (2602 trading login, 2630 locked).
int VZTradingEntryPageId(std::optional<int> wtLogin);
// The margin entry by "WtLogin" and "XinYongWtLogin" (-1 when absent): 2650 when both are logged in; else
// the login page (2608 credit login after a trading login, else 2602), and gotoRzrq set.
int VZMarginEntryPageId(int wtLogin, int creditWtLogin, bool& gotoRzrq);

// "FirstClickSetting" after one more settings opening: 1 when absent, one more below 2, else unchanged
// (nothing to store).
std::optional<int> VZNextSettingClicks(const QVariant& stored);
// Whether the settings dot shows at set-up (value absent) or goes at an appearance (2 or more).
bool VZSettingDotAtStart(const QVariant& stored);
bool VZSettingDotGoes(const QVariant& stored);
