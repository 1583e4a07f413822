/*
 * Gives the indicator pages their starting parameters: each onFinishInflate hands the shared base,
 * through setDefaults, one curve type, a list of sections and one flat list of rows. Rows carry no
 * section of their own; the number in a section says how many of the next rows belong to it. The
 * counts of a page therefore have to add up to its number of rows, in the same order.
 */
#include "pages/kline/settings/table_params.h"

#include "services/curve_setting_manager.h"

namespace {

const QString kDay = QStringLiteral("日");

// n rows without names, all with the same unit and range.
QVariantList Plain(std::initializer_list<int> values, int min, int max) {
  // The order of the values becomes the order of the rows, so a caller lists them as the formula
  // takes them.
  QVariantList rows;
  for (int value : values) rows.append(VZParamRow(QString(), value, kDay, min, max));
  return rows;
}

}  // namespace

void TableParam_MACD::onFinishInflate() {
  // The sections take 2 + 1 rows: the short and long periods stand under DIFF, and M under DEA.
  setDefaults(ECurveTech_MACD,
              {VZParamSection(QStringLiteral("DIFF:收盘价短期与长期平滑移动平均值的差"), 2),
               VZParamSection(QStringLiteral("DEA:DIFF的M日平滑移动平均值"), 1,
                              QStringLiteral("MACD：2倍的（DIFF-DEA)"))},
              {VZParamRow(QStringLiteral("短期"), 12, kDay, 5, 40),
               VZParamRow(QStringLiteral("长期"), 26, kDay, 10, 100),
               VZParamRow(QStringLiteral("M"), 9, kDay, 2, 40)});
}

void TableParam_KDJ::onFinishInflate() {
  // Two calls because the ranges differ: 9 may go from 1 to 100, both 3s from 2 to 40. The single
  // section of three spans both.
  QVariantList rows = Plain({9}, 1, 100);
  rows += Plain({3, 3}, 2, 40);
  setDefaults(ECurveTech_KDJ, {VZParamSection(QString(), 3)}, rows);
}

void TableParam_RSI::onFinishInflate() {
  setDefaults(ECurveTech_RSI, {VZParamSection(QString(), 3)}, Plain({6, 12, 24}, 2, 100));
}

void TableParam_WR::onFinishInflate() {
  setDefaults(ECurveTech_WR, {VZParamSection(QString(), 1)}, Plain({10}, 2, 100));
}

void TableParam_VR::onFinishInflate() {
  setDefaults(ECurveTech_VR, {VZParamSection(QString(), 1)}, Plain({26}, 5, 100));
}

void TableParam_BOLL::onFinishInflate() {
  // The second row is a plain factor, not a number of days, hence its empty unit.
  setDefaults(ECurveTech_BOLL, {VZParamSection(QString(), 2)},
              {VZParamRow(QStringLiteral("标准差:"), 20, kDay, 5, 100),
               VZParamRow(QStringLiteral("宽度:"), 2, QString(""), 1, 10)});
}

void TableParam_BIAS::onFinishInflate() {
  setDefaults(ECurveTech_BIAS, {VZParamSection(QString(), 3)}, Plain({6, 12, 24}, 1, 100));
}

void TableParam_DMA::onFinishInflate() {
  setDefaults(ECurveTech_DMA,
              {VZParamSection(QStringLiteral("DDD:短期均价与长期均价的差"), 2),
               VZParamSection(QStringLiteral("AMA:DDD的M日均值"), 1)},
              {VZParamRow(QStringLiteral("短期："), 10, kDay, 2, 100),
               VZParamRow(QStringLiteral("长期："), 50, kDay, 10, 100),
               VZParamRow(QStringLiteral("M："), 10, kDay, 1, 100)});
}

void TableParam_CCI::onFinishInflate() {
  setDefaults(ECurveTech_CCI, {VZParamSection(QStringLiteral("请设置公式的参数："), 1)},
              {VZParamRow(QStringLiteral("N:  "), 14, QStringLiteral(" "), 2, 100)});
}

void TableParam_SAR::onFinishInflate() {
  setDefaults(ECurveTech_SAR, {VZParamSection(QStringLiteral("请设置公式的参数"), 1)},
              {VZParamRow(QStringLiteral("N："), 10, QString(""), 2, 500)});
}
