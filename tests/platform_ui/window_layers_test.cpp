// The window's layers: their order, their frames in the three window shapes with and without the status
// bar strip, layers above the content shown only while they hold a view, views put on the window itself
// kept below the strip, the alerts and the toasts, and modal views on the modal layer.
#include <gtest/gtest.h>

#include "platform/ui/view_controller.h"
#include "platform/ui/window_layers.h"
#include "support/qt_gui_app.h"

namespace {

struct ShapeCase {
  const char* name;
  QSize window;
  bool statusBarHidden;
  QRect content;  // also the modal layer
};

const ShapeCase kShapes[] = {
    {"Portrait", {320, 480}, false, {0, 20, 320, 460}},
    {"Landscape", {480, 320}, false, {0, 20, 480, 300}},
    {"Tall", {320, 568}, false, {0, 20, 320, 548}},
    {"LandscapeWithoutStatusBar", {480, 320}, true, {0, 0, 480, 320}},
};

class WindowShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(WindowShapeTest, LayersFollowTheWindowAndTheStatusBar) {
  QWidget window;
  window.resize(320, 480);
  VZWindowLayers layers(&window);
  auto* root = new VZView;
  layers.setRootView(root);
  window.show();
  window.resize(GetParam().window);
  layers.setStatusBarHidden(GetParam().statusBarHidden);
  const QRect whole(QPoint(0, 0), GetParam().window);
  EXPECT_EQ(layers.layer(VZWindowLevel::Content)->geometry(), GetParam().content);
  EXPECT_EQ(layers.layer(VZWindowLevel::Modal)->geometry(), GetParam().content);
  EXPECT_EQ(root->geometry(), QRect(QPoint(0, 0), GetParam().content.size()));
  EXPECT_EQ(layers.applicationFrame(), QRectF(GetParam().content));
  for (VZWindowLevel level : {VZWindowLevel::PopUp, VZWindowLevel::Alert, VZWindowLevel::Toast})
    EXPECT_EQ(layers.layer(level)->geometry(), whole);
  EXPECT_EQ(layers.statusBar()->geometry(), QRect(0, 0, whole.width(), 20));
  EXPECT_EQ(layers.statusBar()->isHidden(), GetParam().statusBarHidden);
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowShapeTest, testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowLayersTest, LayersStackInOrderAndShowOnlyWhileTheyHoldAView) {
  QWidget window;
  window.resize(320, 480);
  VZWindowLayers layers(&window);
  window.show();
  const QList<VZWindowLevel> order = {VZWindowLevel::Content,   VZWindowLevel::Modal, VZWindowLevel::PopUp,
                                      VZWindowLevel::StatusBar, VZWindowLevel::Alert, VZWindowLevel::Toast};
  QList<QWidget*> expected;
  for (VZWindowLevel level : order) expected << layers.layer(level);
  EXPECT_EQ(VZSubviews(&window), expected);
  EXPECT_EQ(VZWindowLayers::of(layers.layer(VZWindowLevel::Alert)), &layers);
  EXPECT_EQ(VZWindowLayers::main(), &layers);

  QWidget* alertLayer = layers.layer(VZWindowLevel::Alert);
  EXPECT_FALSE(alertLayer->isVisible()) << "an empty layer takes no touches";
  auto* alert = new VZView(alertLayer);
  alert->setFrame(QRectF(0, 0, 320, 480));
  alert->show();
  EXPECT_TRUE(alertLayer->isVisible());
  EXPECT_EQ(window.childAt(5, 100), alert);
  alert->hide();
  EXPECT_FALSE(alertLayer->isVisible());
  alert->show();
  delete alert;
  EXPECT_FALSE(alertLayer->isVisible());
  EXPECT_TRUE(layers.layer(VZWindowLevel::Toast)->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(WindowLayersTest, AViewPutOnTheWindowStaysBelowTheStatusBarAlertsAndToasts) {
  QWidget window;
  window.resize(320, 480);
  VZWindowLayers layers(&window);
  auto* overlay = new VZView;
  VZAddSubview(&window, overlay);
  const QList<QWidget*> views = VZSubviews(&window);
  EXPECT_LT(views.indexOf(overlay), views.indexOf(layers.statusBar()));
  EXPECT_GT(views.indexOf(overlay), views.indexOf(layers.layer(VZWindowLevel::PopUp)));
  EXPECT_EQ(views.last(), layers.layer(VZWindowLevel::Toast));
}

TEST(WindowLayersTest, AModalControllerCoversTheContentOnTheModalLayer) {
  QWidget window;
  window.resize(320, 480);
  VZWindowLayers layers(&window);
  VZViewController root;
  layers.setRootView(root.view());
  window.show();
  auto* modal = new VZViewController;
  root.presentModalViewController(modal, false);
  QWidget* modalLayer = layers.layer(VZWindowLevel::Modal);
  EXPECT_EQ(modal->view()->parentWidget(), modalLayer);
  EXPECT_TRUE(modalLayer->isVisible());
  EXPECT_EQ(modal->view()->geometry(), QRect(0, 0, 320, 460));
  window.resize(480, 320);
  EXPECT_EQ(modal->view()->geometry(), QRect(0, 0, 480, 300)) << "it turns with the window";
  root.dismissModalViewControllerAnimated(false);
  EXPECT_FALSE(modalLayer->isVisible());
}

}  // namespace
