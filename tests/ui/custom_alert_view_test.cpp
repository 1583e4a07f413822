// The custom alert window on the main window's alert layer: the dimmed screen, the shown view centred,
// the two-bounce scale stepped on the views' clock, the turn of the window's orientation, the dismissal
// (hidden at once, then the fade, reported to nobody), showing again, and the picture it makes.
// VZ_RENDER_DIR keeps the PNG for a look.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QtMath>

#include "app/main_window.h"
#include "platform/ui/window_layers.h"
#include "support/qt_gui_app.h"
#include "support/touch.h"
#include "ui/custom_alert_view.h"

namespace {

// The main window shown, with its layers, as g_vzWindow.
struct AlertScene {
  AlertScene() : window(QRect(0, 0, 320, 480)) {
    g_vzWindow = &window;
    window.show();
    shown = new VZView;
    shown->setFrame(QRectF(0, 0, 200, 100));
    shown->setBackgroundColor(QColor(0xfa, 0xfa, 0xfa));
  }
  ~AlertScene() {
    delete alert;
    g_vzWindow = nullptr;
  }
  void showAlert() {
    alert = new CustomAlertView;
    alert->setDelegate(&delegate);
    alert->setView(shown);
    alert->show();
  }
  QWidget* alertLayer() const { return window.layers()->layer(VZWindowLevel::Alert); }
  // Moves the clock on and the animation with it.
  void after(qint64 ms) {
    clock.Advance(ms);
    alert->animation()->stepAnimation();
  }

  struct Delegate : CustomizedAlertViewDelegate {
    void CustomAlertViewDismiss(CustomAlertView*) override { ++dismissed; }
    int dismissed = 0;
  } delegate;

  vztest::ManualUiClock clock;
  VZUIWindow window;
  VZView* shown = nullptr;
  CustomAlertView* alert = nullptr;
};

TEST(CustomAlertViewTest, ShowsOverTheWholeWindowWithTheViewCentredOnTheDimmedScreen) {
  AlertScene scene;
  scene.showAlert();
  EXPECT_EQ(scene.alert->parentWidget(), scene.alertLayer());
  EXPECT_TRUE(scene.alert->isVisible());
  EXPECT_TRUE(scene.alertLayer()->isVisible());
  EXPECT_EQ(scene.alert->frame(), QRectF(0, 0, 320, 480));
  EXPECT_EQ(scene.alert->view()->geometry(), QRect(0, 0, 320, 480));
  EXPECT_EQ(scene.shown->parentWidget(), scene.alert->view());
  EXPECT_EQ(scene.shown->frame(), QRectF(60, 190, 200, 100));
}

TEST(CustomAlertViewTest, TheViewGrowsToTenPercentMoreShrinksToNinetyAndSettlesInHalfASecond) {
  AlertScene scene;
  scene.showAlert();
  CustomizedAlertAnimation* animation = scene.alert->animation();
  EXPECT_NEAR(animation->currentScale(), 0.001, 1e-9);
  struct Moment {
    qint64 afterMs;
    double scale;
  };
  // Times from the show; the ends of the three steps and a point inside the first.
  const Moment moments[] = {{100, 0.5505}, {200, 1.1}, {350, 0.9}, {500, 1.0}};
  qint64 now = 0;
  for (const Moment& m : moments) {
    scene.after(m.afterMs - now);
    now = m.afterMs;
    EXPECT_NEAR(animation->currentScale(), m.scale, 1e-3) << m.afterMs << " ms";
  }
  EXPECT_FALSE(animation->isAnimating());
  EXPECT_DOUBLE_EQ(animation->currentAlpha(), 1.0);
  EXPECT_EQ(scene.delegate.dismissed, 0);
}

struct TurnCase {
  int orientation;
  double degrees;
};

class CustomAlertTurnTest : public testing::TestWithParam<TurnCase> {};

TEST_P(CustomAlertTurnTest, TheRotationFollowsTheWindowsOrientation) {
  AlertScene scene;
  scene.window.setDeviceOrientation(GetParam().orientation);
  scene.showAlert();
  const QTransform turn = scene.alert->animation()->transformForOrientation();
  const double radians = qDegreesToRadians(GetParam().degrees);
  EXPECT_NEAR(turn.m11(), std::cos(radians), 1e-9);
  EXPECT_NEAR(turn.m12(), std::sin(radians), 1e-9);
  scene.after(500);
  const QTransform settled = scene.alert->animation()->currentTransform();
  EXPECT_NEAR(settled.m12(), std::sin(radians), 1e-9) << "the scale ends at 1 on the turn";
}

INSTANTIATE_TEST_SUITE_P(Orientations, CustomAlertTurnTest,
                         testing::Values(TurnCase{1, 0}, TurnCase{3, 90}, TurnCase{4, 270}, TurnCase{2, 0},
                                         TurnCase{5, 0}));

TEST(CustomAlertViewTest, DismissHidesAtOnceFadesTheContentAndTellsNobody) {
  AlertScene scene;
  scene.showAlert();
  scene.after(500);
  scene.alert->dismiss();
  EXPECT_FALSE(scene.alert->isVisible());
  EXPECT_FALSE(scene.alertLayer()->isVisible()) << "the main window takes touches again";
  CustomizedAlertAnimation* animation = scene.alert->animation();
  scene.after(150);
  EXPECT_DOUBLE_EQ(animation->currentAlpha(), 0.0);
  EXPECT_FALSE(animation->isAnimating());
  EXPECT_EQ(scene.delegate.dismissed, 0);

  // Shown again, the content comes back from alpha 0 within the first step.
  scene.alert->show();
  EXPECT_TRUE(scene.alertLayer()->isVisible());
  scene.after(200);
  EXPECT_DOUBLE_EQ(animation->currentAlpha(), 1.0);
  EXPECT_NEAR(animation->currentScale(), 1.1, 1e-9);
  scene.alert->pressOkButton();
  EXPECT_FALSE(scene.alert->isVisible());
}

TEST(CustomAlertViewTest, ABareAlertHasNoContentAndSetViewDoesNothing) {
  CustomAlertView bare(QRectF(0, 0, 100, 100));
  EXPECT_EQ(bare.view(), nullptr);
  EXPECT_EQ(bare.animation(), nullptr);
  VZView shown;
  bare.setView(&shown);
  EXPECT_EQ(shown.parentWidget(), nullptr);
}

TEST(CustomAlertViewTest, ThePictureOfTheColourIsOnePointOfIt) {
  const QImage image = CustomAlertView::imageWithColor(QColor(10, 20, 30));
  EXPECT_EQ(image.size(), QSize(1, 1));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(10, 20, 30));
}

TEST(CustomAlertViewTest, RendersTheViewOverTheDimmedScreen) {
  AlertScene scene;
  auto* page = new VZView(&scene.window);
  page->setFrame(QRectF(0, 20, 320, 460));
  page->setBackgroundColor(Qt::white);
  page->show();
  scene.window.layers()->setRootView(page);
  auto* text = new QLabel(QStringLiteral("融资融券登录"), scene.shown);
  text->setGeometry(0, 0, 200, 100);
  text->setAlignment(Qt::AlignCenter);
  scene.showAlert();
  scene.after(500);
  const QImage image = scene.window.grab().toImage();
  if (const char* dir = std::getenv("VZ_RENDER_DIR"))
    image.save(QDir(QString::fromLocal8Bit(dir)).filePath("custom_alert.png"));
  // White under the dim reads as half grey; the shown view stays light.
  const QColor dimmed = image.pixelColor(10, 400);
  EXPECT_NEAR(dimmed.red(), 128, 3);
  EXPECT_EQ(image.pixelColor(65, 195), QColor(0xfa, 0xfa, 0xfa));
}

}  // namespace
