// The settings pages rendered offscreen at 320x480: MACD with its section texts and footer, the K-line
// line page editing an added line with the number pad and its DONE key, and my-indicators in edit mode
// with a red required mark. VZ_SETTINGS_SHOTS names a folder to keep the pictures in.
#include <QApplication>
#include <QImage>
#include <QTest>

#include "pages/kline/settings/my_curve_index.h"
#include "pages/kline/settings/table_param_lines.h"
#include "pages/kline/settings/table_params.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/view_animation.h"
#include "settings_test_support.h"
#include "support/qt_gui_app.h"

namespace {

class SettingsShotsTest : public settingstest::SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    VZViewAnimation::setAnimationsEnabled(false);
  }
  void TearDown() override {
    VZViewAnimation::setAnimationsEnabled(true);
    if (!m_pages.empty()) Page()->setParent(nullptr);
    m_window.reset();
    SettingsTest::TearDown();
  }
  void Show() {
    m_window = std::make_unique<QWidget>();
    m_window->resize(320, 480);
    m_window->setStyleSheet(QString());
    Page()->setParent(m_window.get());
    Page()->move(0, 64);
    Page()->show();
    m_window->show();
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    Settle();
  }
  static void Settle() {
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QImage Shoot(const char* name) {
    Settle();
    QImage image = m_window->grab().toImage();
    if (const char* keep = getenv("VZ_SETTINGS_SHOTS")) image.save(QString("%1/%2.png").arg(keep, name));
    return image;
  }
  static int Count(const QImage& image, const QRect& area, bool (*match)(const QColor&)) {
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += match(image.pixelColor(x, y)) ? 1 : 0;
    return n;
  }
  static bool Red(const QColor& c) { return c.red() > 180 && c.green() < 80 && c.blue() < 80; }
  static bool Blue(const QColor& c) { return c.blue() > 150 && c.red() < 120; }
  static bool SectionText(const QColor& c) {
    return std::abs(c.red() - 76) < 30 && std::abs(c.blue() - 108) < 30 && c.red() < 120;
  }
  std::unique_ptr<QWidget> m_window;
};

TEST_F(SettingsShotsTest, TheMacdPageShowsItsSectionsAndFooter) {
  auto* macd = Load<TableParam_MACD>("MACDParamPage", 6014);
  ASSERT_NE(macd, nullptr);
  ASSERT_NO_FATAL_FAILURE(Show());
  macd->willAppear();
  const QImage image = Shoot("6014");
  const QRect footer = macd->table()->rectForHeaderInSection(1).toRect();
  EXPECT_GT(Count(image, QRect(0, 64, 320, 250), SectionText), 300) << "the headers and the footer";
  EXPECT_GT(footer.height(), 0);
  // The footer lies under the last row: section texts below the third row.
  const int lastRowBottom = 64 + 10 + static_cast<int>(macd->table()->rectForRowAtIndexPath({1, 0}).bottom());
  EXPECT_GT(Count(image, QRect(10, lastRowBottom, 300, 35), SectionText), 50);
}

TEST_F(SettingsShotsTest, TheLinePageEditsAnAddedLineOverTheNumberPad) {
  auto* page = Load<TableParam_Kline>("KLineMAParamPage", 6011);
  ASSERT_NE(page, nullptr);
  ASSERT_NO_FATAL_FAILURE(Show());
  page->willAppear();
  page->addCell();
  Settle();
  auto* cell = qobject_cast<ParamCellWithDeleteBtn*>(page->table()->cellForRowAtIndexPath({0, 4}));
  ASSERT_NE(cell, nullptr);
  ASSERT_NE(cell->doneKey(), nullptr);
  ASSERT_NE(cell->deleteButton(), nullptr);
  // The page glides up so that the edited row ends above the keyboard.
  ASSERT_TRUE(vztest::RunLoopUntil([&] { return !page->scrollSuperview()->isAnimating(); }));
  EXPECT_EQ(page->scrollSuperview()->contentOffset(), QPointF(0, 10 + 5 * 44 - 200));
  const QImage image = Shoot("6011-editing");
  EXPECT_GT(Count(image, QRect(0, 480 - 216 + 163, 105, 53), Blue), 2000) << "the DONE key";
  const QPoint button = cell->deleteButton()->mapTo(m_window.get(), QPoint(0, 0));
  EXPECT_GT(Count(image, QRect(button, QSize(47, 29)), Red), 300) << "the delete button";
}

TEST_F(SettingsShotsTest, MyIndicatorsInEditModeMarksARequiredIndicatorRed) {
  auto* mine = Load<MyCurveIndex>("MyIndicatorsPage", 6000);
  ASSERT_NE(mine, nullptr);
  ASSERT_NO_FATAL_FAILURE(Show());
  mine->willAppear();
  mine->clickSetBtn();
  const int macd = static_cast<int>(QX_Middle_Public_Proxy::GetCurveGroup(1)->indexOf("MACD"));
  mine->commitEditingStyle(mine->tableView(), VZTableViewCellEditingStyle::Delete, {0, macd});
  // The delete control's confirmation on another row.
  const QImage image = Shoot("6000-editing");
  EXPECT_GT(Count(image, QRect(200, 64, 120, 367), Red), 40) << "the red (必选)";
  EXPECT_GT(Count(image, QRect(0, 64, 60, 367), Red), 200) << "the delete controls";
}

}  // namespace
