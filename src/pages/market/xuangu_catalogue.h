// The smart stock selection's catalogue: the indices the picker stores in "XuangguType" and
// "XuangguSecond" become the server's type and period or indicator codes, the statistic column of the
// criterion, the criterion text of the request (string-table texts of the codes) and the titles. Indices
// or codes outside the catalogue log an assertion line and give 0, -1 or an empty text.
#pragma once

#include <QString>
#include <QStringList>

inline constexpr const char* kVZVarXuangguType = "XuangguType";
inline constexpr const char* kVZVarXuangguSecond = "XuangguSecond";
inline constexpr const char* kVZVarXuangguSegment = "default";

// Type codes by type index 0..4; the last one selects by indicator instead of period.
constexpr int kVZXuangguRise = 811;
constexpr int kVZXuangguFall = 812;
constexpr int kVZXuangguTurnover = 813;
constexpr int kVZXuangguNewHigh = 814;
constexpr int kVZXuangguIndicator = 815;
// The type index whose second index names an indicator.
constexpr int kVZXuangguIndicatorIndex = 4;
// Period codes run from 810 (5 days) down to 805 (250 days); indicator codes 816..818.
constexpr int kVZXuangguFirstPeriod = 810;
constexpr int kVZXuangguFirstIndicator = 816;
struct VZXuangguCodes {
  int type = 0;
  int second = 0;
};

// Codes of the stored indices; a bad type index gives both codes 0, a bad second index second 0.
VZXuangguCodes VZXuangguCodesOf(int typeIndex, int secondIndex);
// The data id of the criterion's own statistic column; -1 for a pair outside the catalogue.
int VZXuangguStatisticId(int typeCode, int secondCode);
// The server's criterion: the text of the type code followed by that of the second code (the indicator's
// text alone for indicator picks); empty when a text is missing or the codes are outside the catalogue.
QString VZXuangguCriterion(int typeCode, int secondCode);
// The right column's title of the statistic.
QString VZXuangguStatisticTitle(int typeCode, int secondCode);

// The display names ("NormalNames" texts) of the types, periods and indicators in index order.
QStringList VZXuangguTypeNames();
QStringList VZXuangguPeriodNames();
QStringList VZXuangguIndicatorNames();
// The navigation title and subtitle of the stored indices; a part out of range is "".
QString VZXuangguTitle(int typeIndex);
QString VZXuangguSubtitle(int typeIndex, int secondIndex);
