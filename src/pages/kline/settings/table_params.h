// The indicator parameter pages: each sets only its indicator's defaults (sections, rows, type) over the
// shared page base; plain C++ subclasses, as nothing asks for their meta-objects. The moving-average line
// pages are in table_param_lines.h, the description page in other_tech.h.
#pragma once

#include "pages/kline/settings/table_curve_param.h"

#define VZ_CURVE_PARAM_PAGE(Name)                                                        \
  class Name : public TableCurveParam {                                                  \
   public:                                                                               \
    Name(VZNibDecoding decoding, QWidget* parent) : TableCurveParam(decoding, parent) {} \
    explicit Name(QWidget* parent = nullptr) : TableCurveParam(parent) {}                \
    void onFinishInflate() override;                                                     \
  };

VZ_CURVE_PARAM_PAGE(TableParam_MACD)
VZ_CURVE_PARAM_PAGE(TableParam_KDJ)
VZ_CURVE_PARAM_PAGE(TableParam_RSI)
VZ_CURVE_PARAM_PAGE(TableParam_WR)
VZ_CURVE_PARAM_PAGE(TableParam_VR)
VZ_CURVE_PARAM_PAGE(TableParam_BOLL)
VZ_CURVE_PARAM_PAGE(TableParam_BIAS)
VZ_CURVE_PARAM_PAGE(TableParam_DMA)
VZ_CURVE_PARAM_PAGE(TableParam_CCI)
// No page shows it: the store sends SAR to the description page.
VZ_CURVE_PARAM_PAGE(TableParam_SAR)

#undef VZ_CURVE_PARAM_PAGE
