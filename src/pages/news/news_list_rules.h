// The news lists' rules apart from their views: the list address of a page id from the URL table, the
// self-stock code groups, the page number in an address, the freshness of a cached copy and the two time
// texts (an item's age, the age of the last refresh).
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

inline constexpr char kVZPicksUrlKey[] = "MeiRiJingXuan";
inline constexpr char kVZSelfStockNewsUrlKey[] = "ZiXuanZiXun";
inline constexpr char kVZCommentaryUrlKey[] = "ZiXunJiePan";
// The news host's list base of the headline list.
inline constexpr char kVZNewsHostUrlKey[] = "ZiXunHost";
inline constexpr char kVZLastLinkMarker[] = "lastLinkUrl";
inline constexpr char kVZSelfStockMarker[] = "stock_mlist";
inline constexpr char kVZColumnFirstPage[] = "1_0_1_1/";
inline constexpr char kVZHeadlinePath[] = "headline_mlist/1_0_1_%d/";
inline constexpr int kVZSelfStockGroupSize = 10;
inline constexpr int kVZCommentaryFreshSeconds = 300;
inline constexpr int kVZNewsFreshSeconds = 900;

// A configured format filled as text, never as a printf format: each "%" must be followed by the next
// conversion of kinds ('@' or 'd', in order) and takes the next value; fewer placeholders than values is
// fine. Any other "%" conversion, or more placeholders, gives none and a log line.
std::optional<QString> VZFillNewsFormat(const QString& pattern, const QString& kinds,
                                        const QStringList& values);

// The prepared address of a page id from the URL table text of its key (lookup gives the text of a key,
// none when the table lacks it); page is the current page number.
std::optional<QString> VZNewsPreparedAddress(
    int pageId, int page, const std::function<std::optional<QString>(const char*)>& lookup);

// Group n (from 1) of the codes: ten at a time, joined by ",". Empty outside the list.
QString VZSelfCodeGroup(const QStringList& codes, int group);
int VZSelfCodeGroupCount(int codes);

// The list address of a prepared address: a self-stock list takes code group `group`; a column list
// takes lastLinkUrl followed by "1_0_1_1/"; any other address is the list address. None when there is
// no group, no lastLinkUrl or a refused format.
std::optional<QString> VZNewsListAddress(const QString& prepared, const QStringList& codes, int group,
                                         const QString& lastLinkUrl);
bool VZIsSelfStockAddress(const QString& prepared);

// The headline list's address of page on the news host's base.
std::optional<QString> VZHeadlineAddress(const QString& base, int page);

// The page number of an address: the last "_" part; 0 when it holds no number.
int VZAddressPageNumber(const QString& address);
// The address with its page number replaced by page.
QString VZAddressOfPage(const QString& address, int page);

// Freshness limit of the news list on a page, in seconds.
int VZNewsFreshLimit(int pageId);
// A copy modified at modified is fresh at now when 0 <= age < limit seconds.
bool VZIsFreshCopy(const QDateTime& modified, const QDateTime& now, int limitSeconds);

// The age text of date at now; the date in the form "yyyy-MM-dd a" from 30 days on, empty for no date.
QString VZDeltaTime(const QDateTime& date, const QDateTime& now);
// The age text of the lists, d seconds old: justNow under two minutes (the message centre says "刚刚", the
// news lists "1分钟前"), then "%d分钟前", "%d小时前", "%d天前", dateText from 30 days on.
QString VZAgeText(double d, const QString& justNow, const QString& dateText);
// The time text of an item: its age when it is "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd" (Shanghai time), the
// date "yyyy-MM-dd" from 30 days on; any other text trimmed as it came. None for no text.
std::optional<QString> VZCovertTime(const std::optional<QString>& text, const QDateTime& now);
// The same for a text taken as it came (no trimming): the text and true when it was a readable date, the
// text unchanged and false otherwise.
std::pair<QString, bool> VZTimeText(const QString& text, const QDateTime& now);
// Whether a list is read from its cache copy: a copy exists and it is fresh, or there is no network.
bool VZUseCachedList(bool exists, const QDateTime& modified, const QDateTime& now, int limitSeconds,
                     bool online);
