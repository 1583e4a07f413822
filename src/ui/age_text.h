// The age text the lists show for a time ("3分钟前", "2小时前", …), and the pull-down notice built on it.
#pragma once

#include <QDateTime>
#include <QString>

// The pull-down notice with the age of the last refresh (two blanks before the age).
inline constexpr char kVZLastRefreshAgeNotice[] = "上次刷新时间  %1";
inline constexpr char kVZUnknownAgeText[] = "未知";

// Under 2 minutes (or a date not before now) "1分钟前"; then whole minutes, hours and days up to 30 days;
// older dates as "yyyy-MM-dd" and the half of the day (上午/下午). The empty text for an invalid date.
QString VZAgeText(const QDateTime& date, const QDateTime& now);
