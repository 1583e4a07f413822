// The rules of the F10 pages, the notice list and the column navigation apart from their views: the F10
// list address of a stock, the page an F10 item opens, the visit ping ids, the platform parameter of the
// F10 detail page, the spinner's place and the row text of a column.
#pragma once

#include <QRectF>
#include <QString>

#include <optional>

inline constexpr char kVZF10UrlKey[] = "GG_F10";
inline constexpr char kVZColumnsUrlKey[] = "LanMuDaoHang";
inline constexpr char kVZF10Placeholder[] = "f10_%@";
inline constexpr char kVZF10Title[] = "公司资料(F10)";
inline constexpr char kVZF10BackTitle[] = " F10";
inline constexpr char kVZF10AllVisitId[] = "f10_all";
inline constexpr char kVZVisitQuery[] = "/q?ld=mobile&id=";
inline constexpr char kVZReloadMark[] = "SendReloadMark";
inline constexpr char kVZUpdatePrefix[] = "更新:";
inline constexpr int kVZF10FreshSeconds = 900;
inline constexpr double kVZSpinnerSide = 20;

// The F10 list address: the template holding "f10_%@" filled with the percent-encoded code by the checked
// filler; none for a template without it (or with any other conversion) or an empty code.
std::optional<QString> VZF10ListUrl(const QString& pattern, const QString& code);
// 2262 (the web page) for an item of type 1, else 2263 (the notice list); the type is the integer value of
// the listtype text, 0 for a text that is no number.
int VZF10PageOfType(const QString& listType);
// The visit id of a tapped item: the part of its address from one character after the end of the code's
// first occurrence up to the next "." (or the end); none when the code is absent, empty or at the end.
std::optional<QString> VZF10ItemVisitId(const QString& url, const QString& code);
// The statistics address of a visit id on server ("http://host[:port]"); empty without a server.
QString VZVisitAddress(const QString& server, const QString& id);
// url with name=value added: nothing when any is empty or name occurs in url already; "?" when url holds
// none, nothing before it when url ends with "?", else "&".
void VZAddParametersToUrl(QString& url, const QString& name, const QString& value);
// The spinner's frame in a component of size width x height: centred, its top at a third of the free
// height; the sides are taken crosswise when the pages lie landscape (orientation 3 or 4).
QRectF VZSpinnerFrame(double width, double height, int orientation);
// A column's row text: its name followed directly by its today text.
QString VZColumnRowText(const QString& name, const QString& today);
