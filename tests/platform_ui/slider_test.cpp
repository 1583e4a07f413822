// VZSlider: the value stays in its range, a drag on the track reports each move while continuous and once
// at the end otherwise, and values set in code report nothing.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/ui/slider.h"
#include "support/qt_gui_app.h"

namespace {

struct SliderTest : ::testing::Test {
  SliderTest() {
    slider.setFrame(QRectF(0, 0, 122, 23));
    QObject::connect(&slider, &VZSlider::valueChanged, [this](double value) { reports << value; });
  }
  VZSlider slider;
  QList<double> reports;
};

TEST_F(SliderTest, TheValueAndTheRangeKeepEachOtherInBounds) {
  slider.setMinimumValue(2);
  slider.setMaximumValue(100);
  for (auto [set, kept] : {std::pair{50.0, 50.0}, {500.0, 100.0}, {-3.0, 2.0}}) {
    slider.setValue(set);
    EXPECT_EQ(slider.value(), kept);
  }
  slider.setValue(80);
  slider.setMaximumValue(40);
  EXPECT_EQ(slider.value(), 40);
  slider.setMinimumValue(60);
  EXPECT_EQ(slider.maximumValue(), 60);
  EXPECT_EQ(slider.value(), 60);
  EXPECT_TRUE(reports.isEmpty()) << "code reports nothing";
}

TEST_F(SliderTest, ADragReportsEveryMoveWithinTheRange) {
  slider.setMinimumValue(0);
  slider.setMaximumValue(100);
  slider.setValue(50);
  // The thumb's centre runs from 11 to 111 on a 122-point track.
  EXPECT_EQ(slider.thumbCentreX(0), 11);
  EXPECT_EQ(slider.thumbCentreX(100), 111);
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(36, 10));
  QTest::mouseMove(&slider, QPoint(-50, 10));
  QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(300, 10));
  EXPECT_EQ(reports, (QList<double>{25, 0, 100}));
  EXPECT_EQ(slider.value(), 100);
}

TEST_F(SliderTest, NotContinuousItReportsOnceWhenTheFingerLifts) {
  slider.setContinuous(false);
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(36, 10));
  QTest::mouseMove(&slider, QPoint(61, 10));
  EXPECT_TRUE(reports.isEmpty());
  QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(61, 10));
  EXPECT_EQ(reports, QList<double>{0.5});
  slider.setEnabled(false);
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(11, 10));
  EXPECT_EQ(slider.value(), 0.5) << "a disabled slider does not move";
}

}  // namespace
