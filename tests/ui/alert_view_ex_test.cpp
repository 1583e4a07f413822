// The counting alert's count and id, and the page lifecycle every view answers: the defaults of a plain
// view and the tag search that skips the view itself.
#include <gtest/gtest.h>

#include <QPointer>
#include <functional>
#include <memory>

#include "platform/ui/window_layers.h"
#include "support/qt_gui_app.h"
#include "ui/alert_view_ex.h"
#include "ui/ui_view_plus.h"

namespace {

AlertViewEx* MakeAlert() {
  return new AlertViewEx("title", "text", nullptr, "确定");
}

struct CountCase {
  const char* name;
  std::function<void()> steps;
  int change;
};

const CountCase kCountCases[] = {
    {"TwoShownOneFreed",
     [] {
       MakeAlert()->show();
       std::unique_ptr<AlertViewEx> freed(MakeAlert());
       freed->show();
     },
     1},
    {"MadeAndFreedWithoutShowing", [] { std::unique_ptr<AlertViewEx> never(MakeAlert()); }, 0},
    {"ShownTwiceCountsOnce",
     [] {
       AlertViewEx* alert = MakeAlert();
       alert->show();
       alert->show();
     },
     1},
    {"ShownThenDismissedAndFreed",
     [] {
       QPointer<AlertViewEx> alert = MakeAlert();
       alert->show();
       alert->clickButton(0);
       vztest::RunLoopUntil([&] { return alert.isNull(); });
     },
     0},
};

class AlertCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(AlertCountTest, CountsTheAlertsShownAndNotYetFreed) {
  const int before = AlertViewEx::getAlertViewCount();
  {
    QWidget window;
    window.resize(320, 480);
    VZWindowLayers layers(&window);
    window.show();
    GetParam().steps();
    EXPECT_EQ(AlertViewEx::getAlertViewCount() - before, GetParam().change);
  }
  EXPECT_EQ(AlertViewEx::getAlertViewCount(), before) << "alerts still shown go with their window";
}

INSTANTIATE_TEST_SUITE_P(Alerts, AlertCountTest, testing::ValuesIn(kCountCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AlertViewExTest, KeepsTheIdTheCallerGives) {
  std::unique_ptr<AlertViewEx> alert(MakeAlert());
  EXPECT_EQ(alert->alertId(), 0);
  alert->setAlertId(103);
  EXPECT_EQ(alert->alertId(), 103);
}

TEST(UIViewplusTest, APlainViewAnswersTheLifecycleWithTheDefaults) {
  VZView plain;
  UIViewplus::willAppear(&plain);
  UIViewplus::didAppear(&plain);
  UIViewplus::willDisappear(&plain);
  UIViewplus::didDisappear(&plain);
  UIViewplus::setStackId(&plain, 5);
  EXPECT_EQ(UIViewplus::getStackId(&plain), 0);
  EXPECT_EQ(UIViewplus::getStackId(nullptr), 0);
}

TEST(UIViewplusTest, TheTagSearchWithoutSelfFindsASubviewWithTheViewsOwnTag) {
  VZView view;
  view.setTag(7);
  auto* sub = new VZView(&view);
  sub->setTag(7);
  EXPECT_EQ(UIViewplus::viewWithTagWithoutSelf(&view, 7), sub);
  EXPECT_EQ(view.tag(), 7);
  EXPECT_EQ(UIViewplus::viewWithTagWithoutSelf(sub, 7), nullptr);
}

}  // namespace
