// The descriptor table of the chart panes: for every tech type the records a pane holds (show type,
// parameter, colour, label) in the order the indicator arithmetic relies on, the rules by which the user's
// parameter list replaces the defaults, and the pane's base value.
#pragma once

#include <QVariantList>
#include <cstdint>
#include <span>

class CurveMenager;

// One default record of a tech type. A null label leaves the record without label; an MA colour index of
// 0 or more takes the moving-average colour of that index instead of color.
struct CurveRecordLayout {
  int32_t showType;
  int32_t param;
  int32_t color;
  const char* label;
  int maColor = -1;
  bool inRange = true;
};

// The default records of a tech type (empty outside 1 to 30) and whether its range always holds 0.
std::span<const CurveRecordLayout> CurveRecordLayouts(int techType);
bool CurveTypeHasZeroBase(int techType);

// Builds the records of techType (1 to 30) into the emptied pane, applying the custom list where the
// type's rule accepts it (null: defaults), and sets the base value.
void BuildCurveRecords(CurveMenager* pane, int pointCount, int techType, const QVariantList* customParams);
