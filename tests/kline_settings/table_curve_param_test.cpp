// The parameter row cell (range check, tip, slider, names) and the parameter pages over a real settings
// store: loading the stored values, the restore button, saving on leaving and what a refusal shows.
#include <QTest>

#include "config/setting_vars_proxy.h"
#include "pages/kline/settings/curve_param_cell.h"
#include "pages/kline/settings/table_param_lines.h"
#include "pages/kline/settings/table_params.h"
#include "platform/ui/slider.h"
#include "settings_test_support.h"
#include "support/qt_gui_app.h"

namespace {

using settingstest::Variants;

class CurveParamTest : public settingstest::SettingsTest {
 protected:
  // A page made in code with a table and a restore button in the given state.
  void MakePage(bool restoreEnabled) {
    m_page = std::make_unique<TableParam_RSI>();
    m_page->onFinishInflate();
    m_page->setTable(new VZTableView(m_page.get()));
    m_button = std::make_unique<VZBarButtonItem>();
    m_button->setEnabled(restoreEnabled);
    m_page->setRightButton(m_button.get());
  }
  CurveParamCell* MakeCell(int value, int min, int max) {
    m_cell = std::make_unique<CurveParamCell>(QStringLiteral("CurveParamCellNew"));
    m_cell->setDelegate(m_page.get());
    m_cell->setValue(value, min, max);
    return m_cell.get();
  }
  QStringList Tips() const { return m_ui.calls.filter(QStringLiteral("ShowTipAutoCloseAtHeight")); }

  std::unique_ptr<TableParam_RSI> m_page;
  std::unique_ptr<VZBarButtonItem> m_button;
  std::unique_ptr<CurveParamCell> m_cell;
};

TEST_F(CurveParamTest, EndingAnEntryForcesItIntoTheRangeAndTipsOnlyOffTheDefaults) {
  struct Case {
    const char* typed;
    bool restoreEnabled;
    const char* text;
    int value;
    bool tip;
  } cases[] = {
      {"500", true, "100", 100, true},
      {"500", false, "100", 100, false},
      {"", true, "2", 2, true},
      {"abc", true, "2", 2, true},
      {"1", false, "2", 2, false},
      {"50", true, "50", 50, false},
      // Read as the platform reads numbers; a value within the range keeps its text.
      {" 7x", true, " 7x", 7, false},
      {"-3", true, "2", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    m_ui.calls.clear();
    MakePage(c.restoreEnabled);
    CurveParamCell* cell = MakeCell(10, 2, 100);
    cell->_paramValue()->setText(QString::fromUtf8(c.typed));
    cell->editChange(cell->_paramValue());
    EXPECT_EQ(cell->_paramValue()->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(cell->_paramSlider()->value(), c.value);
    ASSERT_EQ(Tips().size(), c.tip ? 1 : 0);
    if (c.tip) {
      EXPECT_EQ(Tips().first(), QStringLiteral("ShowTipAutoCloseAtHeight 数值区间\n2 - 100 40"));
    }
  }
}

TEST_F(CurveParamTest, TypingMovesTheSliderWithinTheRangeAndLeavesTheText) {
  MakePage(true);
  CurveParamCell* cell = MakeCell(10, 2, 100);
  for (auto [typed, slider] : {std::pair{"500", 100}, {"1", 2}, {"37", 37}, {"", 2}}) {
    cell->_paramValue()->setText(QString::fromLatin1(typed));
    cell->valueModify();
    EXPECT_EQ(cell->_paramSlider()->value(), slider) << typed;
    EXPECT_EQ(cell->_paramValue()->text(), QString::fromLatin1(typed));
  }
  EXPECT_TRUE(Tips().isEmpty());
}

TEST_F(CurveParamTest, ADragNeverLeavesTheRangeAndNeverTips) {
  MakePage(true);
  CurveParamCell* cell = MakeCell(10, 2, 100);
  VZSlider* slider = cell->_paramSlider();
  QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(-40, 10));
  EXPECT_EQ(cell->_paramValue()->text(), "2");
  QTest::mouseMove(slider, QPoint(60, 10));
  const int middle = cell->_paramValue()->text().toInt();
  EXPECT_GT(middle, 2);
  EXPECT_LT(middle, 100);
  QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(400, 10));
  EXPECT_EQ(cell->_paramValue()->text(), "100");
  EXPECT_EQ(slider->value(), 100);
  EXPECT_TRUE(Tips().isEmpty());
}

TEST_F(CurveParamTest, NamelessRowsMoveTheFieldLeftAndANamedReuseMovesItBack) {
  MakePage(true);
  CurveParamCell* cell = MakeCell(10, 2, 100);
  EXPECT_EQ(cell->_paramValue()->x(), 61);
  cell->setText(QString(), QStringLiteral("日"));
  cell->setText(QString(), QStringLiteral("日"));  // already hidden: nothing moves again
  EXPECT_TRUE(VZIsHidden(cell->_paramName()));
  EXPECT_EQ(cell->_paramValue()->x(), 11);
  EXPECT_EQ(cell->_paramUnits()->x(), 70);
  cell->setText(QStringLiteral("短期"), QString());
  EXPECT_FALSE(VZIsHidden(cell->_paramName()));
  EXPECT_EQ(cell->_paramName()->text(), "短期");
  EXPECT_EQ(cell->_paramValue()->x(), 61);
  EXPECT_EQ(cell->_paramUnits()->x(), 120);
  EXPECT_TRUE(VZIsHidden(cell->_paramUnits()));  // an absent unit
  cell->setText(QStringLiteral("短期"), QStringLiteral(" "));
  EXPECT_FALSE(VZIsHidden(cell->_paramUnits()));
  EXPECT_EQ(cell->_paramUnits()->text(), " ");
}

// ---- The pages over the store

class ParamPageTest : public settingstest::SettingsTest {};

TEST_F(ParamPageTest, LoadingTakesTheStoredValuesByTheFiveRules) {
  struct Case {
    const char* what;
    ECurveTechType type;
    std::optional<QVariantList> stored;
    bool result;
    QList<int> values;
    int sections;
  } cases[] = {
      {"equal to the defaults", ECurveTech_MACD, Variants({12, 26, 9}), false, {12, 26, 9}, 2},
      {"one value different", ECurveTech_MACD, Variants({15, 26, 9}), true, {15, 26, 9}, 2},
      {"two of three values", ECurveTech_MACD, Variants({20, 30}), false, {12, 26, 9}, 2},
      {"six lines", ECurveTech_KLINE, Variants({5, 10, 20, 30, 60, 120}), true, {5, 10, 20, 30, 60, 120}, 1},
      {"no lines", ECurveTech_KLINE, QVariantList(), true, {}, 1},
      {"nothing stored", ECurveTech_MACD, std::nullopt, false, {12, 26, 9}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_frame->GetCurveSettingManager()->setDefaultData();
    if (c.stored) {
      ASSERT_TRUE(QX_Middle_Public_Proxy::SaveCurveParam(c.type, *c.stored));
    }
    ASSERT_EQ(QX_Middle_Public_Proxy::GetCurveParams(c.type).has_value(), c.stored.has_value());
    TableCurveParam* page = c.type == ECurveTech_MACD
                                ? static_cast<TableCurveParam*>(Load<TableParam_MACD>("MACDParamPage", 6014))
                                : Load<TableParam_Kline>("KLineMAParamPage", 6011);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->loadParam(), c.result);
    EXPECT_EQ(page->values(), c.values);
    EXPECT_EQ(page->sections().size(), c.sections);
    int counted = 0;
    for (const QVariant& s : page->sections()) counted += s.toMap().value(kParamCount).toInt();
    EXPECT_EQ(counted, page->rows().size());
    page->willAppear();
    EXPECT_EQ(page->isRestoreEnabled(), c.result);
    EXPECT_EQ(page->table()->numberOfRowsInSection(0), c.sections == 2 ? 2 : c.values.size());
  }
}

TEST_F(ParamPageTest, TheMacdPageShowsItsFooterUnderTheSecondSectionOnly) {
  auto* macd = Load<TableParam_MACD>("MACDParamPage", 6014);
  ASSERT_NE(macd, nullptr);
  macd->willAppear();
  VZTableView* table = macd->table();
  EXPECT_EQ(macd->heightForHeaderInSection(table, 0), 35);
  EXPECT_EQ(macd->heightForFooterInSection(table, 0), 0);
  EXPECT_EQ(macd->heightForFooterInSection(table, 1), 35);
  EXPECT_EQ(macd->sections()[1].toMap().value(kParamFooter).toString(), "MACD：2倍的（DIFF-DEA)");
  auto* cci = Load<TableParam_CCI>("CCIParamPage", 6002);
  ASSERT_NE(cci, nullptr);
  cci->willAppear();
  EXPECT_EQ(cci->heightForFooterInSection(cci->table(), 0), 0);
  EXPECT_EQ(cci->sections()[0].toMap().value(kParamHeader).toString(), "请设置公式的参数：");
  const QVariantMap row = cci->rows()[0].toMap();
  EXPECT_EQ(row.value(kParamName).toString(), "N:  ");
  EXPECT_EQ(row.value(kParamUnits).toString(), " ");
}

TEST_F(ParamPageTest, AnEditStoredOnLeavingReachesTheFileAndRaisesTheChartFlags) {
  auto* macd = Load<TableParam_MACD>("MACDParamPage", 6014);
  ASSERT_NE(macd, nullptr);
  macd->willAppear();
  auto* cell = qobject_cast<CurveParamCell*>(macd->table()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->_paramName()->text(), "短期");
  // Typed and never confirmed: leaving commits it.
  cell->_paramValue()->setText(QStringLiteral("15"));
  for (const char* flag :
       {"KLineParamModifyGV", "KLineParamModifyGH", "KLineParamModifyDV", "KLineParamModifyDH"})
    QX_Setting_Vars_Proxy::SetVariableValue(flag, -1, "default");
  macd->willDisappear();
  EXPECT_EQ(FileParams(ECurveTech_MACD), (QList<int>{15, 26, 9}));
  for (const char* flag :
       {"KLineParamModifyGV", "KLineParamModifyGH", "KLineParamModifyDV", "KLineParamModifyDH"}) {
    int value = 0;
    EXPECT_TRUE(QX_Setting_Vars_Proxy::GetVariableValue(flag, value, "default"));
    EXPECT_EQ(value, 1) << flag;
  }
  // Shown again: the stored value, and the restore button on; changing it back turns it off.
  macd->willAppear();
  EXPECT_TRUE(macd->isRestoreEnabled());
  cell = qobject_cast<CurveParamCell*>(macd->table()->cellForRowAtIndexPath({0, 0}));
  cell->_paramValue()->setText(QStringLiteral("12"));
  cell->editChange(cell->_paramValue());
  EXPECT_FALSE(macd->isRestoreEnabled());
}

TEST_F(ParamPageTest, RestoringTheDefaultsTurnsTheButtonOffAndLeavingStoresThem) {
  ASSERT_TRUE(QX_Middle_Public_Proxy::SaveCurveParam(ECurveTech_RSI, Variants({7, 14, 28})));
  auto* rsi = Load<TableParam_RSI>("RSIParamPage", 6006);
  ASSERT_NE(rsi, nullptr);
  rsi->willAppear();
  EXPECT_TRUE(rsi->isRestoreEnabled());
  rsi->rightButton()->triggered();
  EXPECT_FALSE(rsi->isRestoreEnabled());
  EXPECT_EQ(rsi->values(), (QList<int>{6, 12, 24}));
  EXPECT_EQ(m_ui.calls.filter("TipClose").size(), 1);
  rsi->willDisappear();
  EXPECT_EQ(FileParams(ECurveTech_RSI), (QList<int>{6, 12, 24}));
}

TEST_F(ParamPageTest, ARefusedSaveTellsTheUser) {
  // VOL in neither group: the store keeps nothing for it.
  ASSERT_TRUE(QX_Middle_Public_Proxy::SaveCurveGroup({QStringLiteral("MACD")}, {}));
  auto* vol = Load<TableParam_VOL>("VolumeMAParamPage", 6010);
  ASSERT_NE(vol, nullptr);
  vol->willAppear();
  EXPECT_FALSE(vol->saveParam());
  EXPECT_EQ(m_ui.calls.filter(QStringLiteral("ShowTipAutoClose ") + QString::fromUtf8(kCurveParamNotSavedTip))
                .size(),
            1);
  m_ui.calls.clear();
  auto* macd = Load<TableParam_MACD>("MACDParamPage", 6014);
  macd->willAppear();
  EXPECT_TRUE(macd->saveParam());
  EXPECT_TRUE(m_ui.calls.filter("ShowTipAutoClose").isEmpty());
}

TEST_F(ParamPageTest, TheFacadeGivesTheStoresAnswerAndRaisesTheFlagsOnlyWhenItAccepts) {
  for (const char* flag : {"KLineParamModifyGV", "KLineParamModifyDH"})
    QX_Setting_Vars_Proxy::SetVariableValue(flag, -1, "default");
  EXPECT_FALSE(QX_Middle_Public_Proxy::SaveCurveParam(ECurveTech_MACD, Variants({400, 26, 9})));
  EXPECT_FALSE(QX_Middle_Public_Proxy::SaveCurveParam(ECurveTech_MACD, Variants({12, 26, 9, 5})));
  int value = 0;
  QX_Setting_Vars_Proxy::GetVariableValue("KLineParamModifyGV", value, "default");
  EXPECT_EQ(value, -1);
  EXPECT_TRUE(QX_Middle_Public_Proxy::SaveCurveParam(ECurveTech_MACD, Variants({13, 26, 9})));
  QX_Setting_Vars_Proxy::GetVariableValue("KLineParamModifyDH", value, "default");
  EXPECT_EQ(value, 1);
}

TEST_F(ParamPageTest, SarsPageTakesPeriodsUpToFiveHundredThatTheStoreRefuses) {
  TableParam_SAR sar;
  sar.onFinishInflate();
  EXPECT_EQ(sar.techType(), ECurveTech_SAR);
  EXPECT_EQ(sar.rowsDefault()[0].toMap().value(kParamMax).toInt(), 500);
  EXPECT_EQ(CurveSettingManager::getSettingPageID(QStringLiteral("SAR")), 6013);
}

}  // namespace
