// The settings pages' rules, free of views: the system settings page's command table, strip sizes and
// row heights, the recommended-apps lists (due rule, answers, paging, addresses), the about page's
// contact addresses and version line, and the switch-server picker's rows, choice texts and follow-up
// requests.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// The command table's meanings beside the cache ids (any other positive value).
inline constexpr int kVZCommandNone = 0;
inline constexpr int kVZCommandUpdate = -2;
inline constexpr int kVZCommandIndicators = -3;
inline constexpr int kVZCommandLockSwitch = -4;
inline constexpr int kVZCommandRotationSwitch = -5;
inline constexpr int kVZCommandAboutPage = 4;

inline constexpr int kVZRecommendSection = 4;
// The update check's group: its rows are laid out but not shown, and take no room.
inline constexpr int kVZHiddenSection = 3;
inline constexpr int kVZRecommendStripMax = 8;
inline constexpr double kVZRecommendDueSeconds = 1800;
inline constexpr int kVZRecommendPageSize = 20;

// The command of a position; 0 for the positions outside the table.
int VZSystemConfigCommand(int section, int row);
// The strip's icon lines for a list of count entries: 0, 1 (1 to 4) or 2 (5 or more).
int VZRecommendRowOf(int count);
// The frame of icon i (0 to 7) in the strip's row.
QRectF VZRecommendIconFrame(int index);
// The height of a row of the system settings page.
double VZSystemConfigRowHeight(int section, int row, int recommendRow);
// A text read as a boolean: after blanks, a sign and zeros it begins with 1-9, Y, y, T or t.
bool VZTextIsTrue(const QString& text);
// Whether a list last asked at last (seconds since 1970, 0 or less for never) is due at now.
bool VZRecommendListDue(double last, double now);
// The list in an answer: a JSON array (its objects only), else nothing.
std::optional<QVariantList> VZRecommendListOf(const std::optional<QByteArray>& body);
// The page that follows a list of size entries (pages of 20, a partial one counted whole).
int VZNextRecommendPage(int size);
// The lists' addresses under the configured base (scheme and host).
QString VZRecommendOwnUrl(const QString& base);
QString VZRecommendOtherUrl(const QString& base, int page);
// The "image" key removed from every entry: what the list files hold.
QVariantList VZRecommendEntriesForFile(const QVariantList& entries);

// The about page's line "Vision <version>".
QString VZAboutVersionLine(const QString& version);
// The address a contact row opens: "tel:" for the number (the phone's "telprompt"), "mailto:" for the
// mail, the site as configured; empty when the value is.
QString VZAboutContactUrl(int row, const QString& value);

// The picker's rows of one column's text: pieces between "\n", empty ones dropped, at most maxRow when
// maxRow is 0 or more.
QStringList VZPickerRowsOf(const QString& text, int maxRow = -1);
// The choice text of a row of column 0 and, with two columns, of column 1 (nothing when it has no row).
QString VZPickerChoiceText(const QString& first, const std::optional<QString>& second);
// The follow-up request of column 0's row on page (the request type in type); nothing on other pages.
std::optional<QString> VZSwitchServerRequest(int page, int instance, int row, int* type);
