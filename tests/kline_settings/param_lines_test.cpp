// The moving-average line pages from their nibs: adding and deleting lines, the add item's limit, the
// heights and positions in the scroll view, restoring after deletions, and an added line left empty,
// committed by the number pad's DONE key.
#include <QApplication>
#include <QTest>

#include "pages/kline/settings/table_param_lines.h"
#include "platform/ui/slider.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/view_animation.h"
#include "settings_test_support.h"
#include "support/qt_gui_app.h"
#include "support/touch.h"

namespace {

using settingstest::Variants;

class ParamLinesTest : public settingstest::SettingsTest {
 protected:
  template <class T>
  T* Open(const char* nib, int pageId) {
    T* page = Load<T>(QString::fromLatin1(nib), pageId);
    if (page) page->willAppear();
    return page;
  }
  static VZScrollView* Scroll(TableCurveParam* page) { return page->scrollSuperview(); }
  static QWidget* Below(TableCurveParam* page) { return VZSubviews(page->scrollSuperview()).value(1); }
  ParamCellWithDeleteBtn* Row(TableParamLines* page, int row) {
    return qobject_cast<ParamCellWithDeleteBtn*>(page->table()->cellForRowAtIndexPath({0, row}));
  }
};

TEST_F(ParamLinesTest, ThePageFollowsItsLinesAndKeepsTheTextBelowTenPointsUnder) {
  auto* page = Open<TableParam_Kline>("KLineMAParamPage", 6011);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(Scroll(page), nullptr);
  EXPECT_EQ(page->values(), (QList<int>{5, 10, 20, 30}));
  EXPECT_EQ(VZFrame(page->table()).height(), 4 * 44 + 20);
  EXPECT_EQ(VZFrame(page->tableAdd()).top(), 196);
  EXPECT_FALSE(VZIsHidden(page->tableAdd()));
  EXPECT_EQ(page->frame(), QRectF(10, 10, 300, 240));
  EXPECT_EQ(VZFrame(Below(page)).top(), 260);
  EXPECT_EQ(Scroll(page)->contentInset().bottom(), 250 + 210 + 10);

  page->addCell();
  page->addCell();
  EXPECT_EQ(page->rows().size(), 6);
  EXPECT_TRUE(VZIsHidden(page->tableAdd())) << "the limit of six lines";
  EXPECT_EQ(page->frame().height(), 6 * 44 + 20);
  EXPECT_EQ(VZFrame(Below(page)).top(), 10 + 284 + 10);
  page->deleteCell(5);
  EXPECT_FALSE(VZIsHidden(page->tableAdd()));
  page->deleteCell(9);  // no such line
  EXPECT_EQ(page->rows().size(), 5);
  EXPECT_EQ(page->sections()[0].toMap().value(kParamCount).toInt(), 5);
}

// The table hands its cells out again in another order on a reload: each line shows its own period, and
// none keeps the delete button of the line being edited.
TEST_F(ParamLinesTest, ReloadedLinesShowTheirOwnPeriodsAndNoLeftDeleteButton) {
  auto* page = Open<TableParam_Kline>("KLineMAParamPage", 6011);
  ASSERT_NE(page, nullptr);
  for (int edited : {0, 1, 3}) {
    SCOPED_TRACE(edited);
    ParamCellWithDeleteBtn* cell = Row(page, edited);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->_paramValue()->becomeFirstResponder());
    ASSERT_NE(cell->deleteButton(), nullptr);
    page->table()->reloadData();
    const QList<int> periods = {5, 10, 20, 30};
    for (int row = 0; row < periods.size(); ++row) {
      ParamCellWithDeleteBtn* shown = Row(page, row);
      ASSERT_NE(shown, nullptr) << row;
      EXPECT_EQ(shown->_paramValue()->text(), QString::number(periods[row])) << row;
      EXPECT_EQ(shown->deleteButton(), nullptr) << row;
      EXPECT_FALSE(VZIsHidden(shown->_paramSlider())) << row;
    }
  }
}

TEST_F(ParamLinesTest, TheVolumePageStopsAtFiveLinesAndNoLinesTakeNoHeight) {
  auto* vol = Open<TableParam_VOL>("VolumeMAParamPage", 6010);
  ASSERT_NE(vol, nullptr);
  EXPECT_EQ(vol->values(), (QList<int>{5, 10}));
  for (int i = 0; i < 3; ++i) vol->addCell();
  EXPECT_TRUE(VZIsHidden(vol->tableAdd()));
  EXPECT_EQ(Scroll(vol)->contentInset().bottom(), vol->frame().bottom() + 360 + 10);

  ASSERT_TRUE(QX_Middle_Public_Proxy::SaveCurveParam(ECurveTech_VOL, QVariantList()));
  vol->willAppear();
  EXPECT_TRUE(vol->rows().isEmpty());
  EXPECT_EQ(VZFrame(vol->table()).height(), 0);
  EXPECT_EQ(vol->frame().height(), 44) << "only the add item";
  EXPECT_TRUE(vol->isRestoreEnabled());
}

TEST_F(ParamLinesTest, DeletingTheEditedLineRemovesExactlyItAndRestoringBringsTheDefaultsBack) {
  auto* page = Open<TableParam_Kline>("KLineMAParamPage", 6011);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->isRestoreEnabled());
  ParamCellWithDeleteBtn* cell = Row(page, 1);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(cell->_paramValue()->becomeFirstResponder());
  ASSERT_NE(cell->deleteButton(), nullptr);
  EXPECT_EQ(cell->deleteButton()->currentTitle(), "删除");
  EXPECT_EQ(VZFrame(cell->deleteButton()), QRectF(164 + 59 + 10, 5, 47, 29));
  EXPECT_TRUE(VZIsHidden(cell->_paramSlider()));
  vztest::Finger(cell->deleteButton()).Tap(QPointF(20, 14));
  EXPECT_EQ(page->values(), (QList<int>{5, 20, 30}));
  EXPECT_TRUE(page->isRestoreEnabled());
  for (int row = 0; row < 3; ++row) EXPECT_EQ(Row(page, row)->deleteButton(), nullptr);

  page->deleteCell(0);
  Below(page)->move(40, 400);
  page->rightButton()->triggered();
  EXPECT_EQ(page->values(), (QList<int>{5, 10, 20, 30}));
  EXPECT_FALSE(page->isRestoreEnabled());
  EXPECT_EQ(VZFrame(Below(page)).topLeft(), QPointF(10, 260)) << "the default x, 10 points under the page";
  page->willDisappear();
  EXPECT_EQ(FileParams(ECurveTech_KLINE), (QList<int>{5, 10, 20, 30}));
}

TEST_F(ParamLinesTest, AStoredListLongerThanTheLimitShowsInFull) {
  ASSERT_TRUE(
      QX_Middle_Public_Proxy::SaveCurveParam(ECurveTech_KLINE, Variants({5, 10, 20, 30, 60, 120, 250})));
  auto* page = Open<TableParam_Kline>("KLineMAParamPage", 6011);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->table()->numberOfRowsInSection(0), 7);
  EXPECT_TRUE(VZIsHidden(page->tableAdd()));
}

// On a shown window: the number pad comes up on the added line, DONE commits it.
class ParamLinesOnScreenTest : public ParamLinesTest {
 protected:
  void SetUp() override {
    ParamLinesTest::SetUp();
    VZViewAnimation::setAnimationsEnabled(false);
  }
  void TearDown() override {
    VZViewAnimation::setAnimationsEnabled(true);
    if (!m_pages.empty()) Page()->setParent(nullptr);  // the holder frees it
    m_window.reset();
    ParamLinesTest::TearDown();
  }
  void Show(QWidget* page) {
    m_window = std::make_unique<QWidget>();
    m_window->resize(320, 480);
    page->setParent(m_window.get());
    page->move(0, 64);
    m_window->show();
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
  }
  static void Settle() {
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  std::unique_ptr<QWidget> m_window;
};

TEST_F(ParamLinesOnScreenTest, AnAddedLineLeftEmptyIsStoredAsOne) {
  auto* page = Open<TableParam_Kline>("KLineMAParamPage", 6011);
  ASSERT_NE(page, nullptr);
  ASSERT_NO_FATAL_FAILURE(Show(Page()));
  page->tableAdd()->cellForRowAtIndexPath({0, 0});
  auto* add = qobject_cast<AddItemCell*>(page->tableAdd()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(add, nullptr);
  vztest::Finger(add->addButton()).Tap(QPointF(14, 14));
  Settle();
  ParamCellWithDeleteBtn* cell = Row(page, 4);
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->_paramValue()->isFirstResponder());
  EXPECT_EQ(cell->_paramValue()->text(), "");
  EXPECT_NE(cell->deleteButton(), nullptr);
  ASSERT_TRUE(VZSoftKeyboard::shared().isShown());
  EXPECT_EQ(VZSoftKeyboard::shared().view()->layout(), VZSoftKeyboardLayout::NumberPad);
  ASSERT_NE(cell->doneKey(), nullptr) << "DONE on the number pad";
  EXPECT_EQ(cell->doneKey()->parentWidget(), VZSoftKeyboard::shared().view());
  EXPECT_EQ(VZFrame(cell->doneKey()), QRectF(0, 163, 105, 53));

  m_ui.calls.clear();
  vztest::Finger(cell->doneKey()).Tap(QPointF(50, 25));
  Settle();
  EXPECT_FALSE(cell->_paramValue()->isFirstResponder());
  ASSERT_TRUE(vztest::RunLoopUntil([&] { return !Scroll(page)->isAnimating(); }));
  EXPECT_EQ(Scroll(page)->contentOffset(), QPointF(0, 0)) << "DONE scrolls back to the top";
  EXPECT_EQ(cell->_paramValue()->text(), "1");
  EXPECT_EQ(m_ui.calls.filter("ShowTipAutoCloseAtHeight 数值区间\n1 - 250 40").size(), 1);
  EXPECT_EQ(page->values(), (QList<int>{5, 10, 20, 30, 1}));
  page->willDisappear();
  EXPECT_EQ(FileParams(ECurveTech_KLINE), (QList<int>{5, 10, 20, 30, 1}));
}

}  // namespace
