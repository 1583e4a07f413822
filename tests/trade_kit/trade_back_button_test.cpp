// The trading pages' one back button: its title, font and picture, its size taken from the picture, the
// bar item that carries it, and a tap that calls the page's own step or goes one level back.
#include "trade/kit/trade_back_button.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "kit/app_paths.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/view.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/touch.h"

namespace {

TEST(TradeBackButtonTest, TheButtonIsTheTitleOnThePictureAndTapsCallTheStep) {
  vztest::ScopedAppFolders folders;
  g_strPackagePath = vztest::BundleDir();
  VZView page;
  page.setFrame(QRectF(0, 0, 320, 480));
  int taps = 0;
  VZButton* button = VZMakeTradeBackButton(&page, [&taps] { ++taps; });
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->title(VZControlState::Normal), QStringLiteral("返回"));
  EXPECT_EQ(button->titleColor(VZControlState::Normal), QColor(Qt::white));
  EXPECT_EQ(button->titleFont().pixelSize(), 12);
  const VZImage picture = UIImagePlus::imageNamed(QStringLiteral("back_btn.png"));
  ASSERT_FALSE(picture.size().isEmpty());
  EXPECT_EQ(button->frame().size(), QSizeF(picture.size()));
  EXPECT_FALSE(button->backgroundImage(VZControlState::Normal).size().isEmpty());
  // The title's box holds the whole title: a box lower than the font's line cuts its characters' tops and
  // bottoms ("返回" then reads like "设|可").
  const QRectF titleBox =
      QRectF(QPointF(0, 0), button->frame().size()).marginsRemoved(button->titleEdgeInsets());
  const QFontMetricsF metrics(button->titleFont());
  EXPECT_GE(titleBox.height(), metrics.height());
  EXPECT_GE(titleBox.width(), metrics.horizontalAdvance(QStringLiteral("返回")));

  button->show();
  vztest::Finger(button).Tap(QPointF(button->width() / 2.0, button->height() / 2.0));
  EXPECT_EQ(taps, 1);

  VZBarButtonItem* item = VZMakeTradeBackItem(&page, [&taps] { taps += 10; });
  auto* carried = qobject_cast<VZButton*>(item->customView());
  ASSERT_NE(carried, nullptr);
  EXPECT_EQ(carried->title(VZControlState::Normal), QStringLiteral("返回"));
  carried->show();
  vztest::Finger(carried).Tap(QPointF(carried->width() / 2.0, carried->height() / 2.0));
  EXPECT_EQ(taps, 11);
}

}  // namespace
