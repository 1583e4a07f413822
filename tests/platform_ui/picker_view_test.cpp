// The picker wheel: components and rows from the data source; a drag, a flick, a mouse-wheel notch or a
// click turns a wheel to rest on a row and tells the delegate of a new row; the program's selection
// tells no one.
#include <gtest/gtest.h>

#include <QLabel>
#include <QWheelEvent>

#include "platform/ui/picker_view.h"
#include "support/qt_gui_app.h"
#include "support/touch.h"

namespace {

class PickerViewColumns : public IVZPickerViewDataSource, public IVZPickerViewDelegate {
 public:
  QList<int> rows{10, 3};
  QList<double> widths;
  QStringList calls;
  bool views = false;

  double widthForComponent(VZPickerView*, int component) override {
    return component < widths.size() ? widths[component] : -1;
  }
  int numberOfComponentsInPickerView(VZPickerView*) override { return rows.size(); }
  int numberOfRowsInComponent(VZPickerView*, int component) override { return rows[component]; }
  QString titleForRow(VZPickerView*, int row, int component) override {
    return QString("%1-%2").arg(component).arg(row);
  }
  QWidget* viewForRow(VZPickerView*, int row, int component, QWidget*) override {
    if (!views || component != 1) return nullptr;
    auto* label = new QLabel(QString("view %1").arg(row));
    label->resize(80, 30);
    return label;
  }
  void didSelectRow(VZPickerView*, int row, int component) override {
    calls << QString("%1:%2").arg(component).arg(row);
  }
};

class PickerViewTest : public ::testing::Test {
 protected:
  PickerViewTest() {
    m_picker.setDataSource(&m_columns);
    m_picker.setDelegate(&m_columns);
    m_picker.reloadAllComponents();
  }
  void Settle() {
    m_clock.Advance(1000);
    m_picker.stepAnimation();
  }
  QPointF InColumn(int component, double y) const {
    return QPointF(m_picker.rectForComponent(component).center().x(), y);
  }

  vztest::ManualUiClock m_clock;
  PickerViewColumns m_columns;
  VZPickerView m_picker;
  vztest::Finger m_finger{&m_picker, &m_clock};
};

TEST_F(PickerViewTest, ComponentsAndRowsComeFromTheDataSource) {
  EXPECT_EQ(m_picker.frame(), QRectF(0, 0, 320, 216));
  EXPECT_EQ(m_picker.numberOfComponents(), 2);
  EXPECT_EQ(m_picker.numberOfRowsInComponent(0), 10);
  EXPECT_EQ(m_picker.numberOfRowsInComponent(1), 3);
  EXPECT_EQ(m_picker.numberOfRowsInComponent(2), 0);
  EXPECT_EQ(m_picker.selectedRowInComponent(0), 0);
  EXPECT_EQ(m_picker.selectedRowInComponent(2), -1);
  EXPECT_DOUBLE_EQ(m_picker.rowHeightForComponent(0), 44);
  EXPECT_LT(m_picker.rectForComponent(0).right(), m_picker.rectForComponent(1).left());
}

// Wheels asked wider than the frame (the ranking's 140 + 100 + 80 on a 320-point screen) shrink alike
// and stand inside it, the first clear of the left edge; narrower ones keep their widths.
TEST_F(PickerViewTest, WheelsAskedWiderThanTheFrameShrinkAlikeInsideIt) {
  struct Case {
    QList<double> asked;
    bool shrinks;
  };
  for (const Case& c : {Case{{140, 100, 80}, true}, Case{{140, 100}, false}}) {
    m_columns.rows = QList<int>(c.asked.size(), 3);
    m_columns.widths = c.asked;
    m_picker.resize(320, 216);
    m_picker.reloadAllComponents();
    double right = 0;
    for (int i = 0; i < c.asked.size(); ++i) {
      const QRectF column = m_picker.rectForComponent(i);
      EXPECT_GT(column.left(), right) << i;
      EXPECT_LT(column.right(), 320) << i;
      EXPECT_NEAR(column.width() / m_picker.rectForComponent(0).width(), c.asked[i] / c.asked[0], 1e-9) << i;
      if (!c.shrinks) EXPECT_EQ(column.width(), c.asked[i]) << i;
      right = column.right();
    }
  }
}

TEST_F(PickerViewTest, SelectingByTheProgramTellsNoOneAndStaysWithinTheRows) {
  m_picker.selectRow(7, 0);
  m_picker.selectRow(9, 1, true);
  Settle();
  EXPECT_EQ(m_picker.selectedRowInComponent(0), 7);
  EXPECT_EQ(m_picker.selectedRowInComponent(1), 2);
  EXPECT_TRUE(m_columns.calls.isEmpty());
}

TEST_F(PickerViewTest, TurningTheWheelComesToRestOnARowAndTellsTheDelegate) {
  struct Case {
    double dragged;  // upwards, in points
    qint64 holdMs;   // before the release
    int row;
  };
  // Drags held still rest on the nearest row; a flick spins on; past either end the wheel comes back.
  const Case cases[] = {{2 * 44 + 10, 200, 2}, {-30, 200, 1}, {44, 0, 9}, {-500, 200, 0}, {20, 200, 0}};
  QStringList expected;
  int before = 0;
  for (const Case& c : cases) {
    m_finger.Drag(InColumn(0, 108), InColumn(0, 108 - c.dragged), 2, 10, c.holdMs);
    Settle();
    EXPECT_EQ(m_picker.selectedRowInComponent(0), c.row) << c.dragged;
    if (c.row != before) expected << QString("0:%1").arg(c.row);
    before = c.row;
  }
  EXPECT_EQ(m_columns.calls, expected);
  EXPECT_EQ(m_picker.selectedRowInComponent(1), 0);
}

TEST_F(PickerViewTest, AWheelNotchOrAClickTurnsByRows) {
  QWheelEvent notch(InColumn(1, 100), InColumn(1, 100), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&m_picker, &notch);
  Settle();
  // The row 44 points under the band.
  m_finger.Tap(InColumn(0, 108 + 44));
  Settle();
  // A click on the row above the band turns back to it; one above the first row does nothing.
  m_finger.Tap(InColumn(1, 70));
  Settle();
  m_finger.Tap(InColumn(1, 20));
  Settle();
  EXPECT_EQ(m_picker.selectedRowInComponent(1), 0);
  EXPECT_EQ(m_picker.selectedRowInComponent(0), 1);
  EXPECT_EQ(m_columns.calls, (QStringList{"1:1", "0:1", "1:0"}));
}

TEST_F(PickerViewTest, RowsMayBeViewsAndAComponentWithoutRowsIgnoresTouches) {
  m_columns.views = true;
  m_columns.rows = {0, 3};
  m_picker.reloadAllComponents();
  auto* view = qobject_cast<QLabel*>(m_picker.viewForRow(2, 1));
  ASSERT_TRUE(view);
  EXPECT_EQ(view->text(), "view 2");
  EXPECT_EQ(m_picker.viewForRow(0, 0), nullptr);
  m_finger.Drag(InColumn(0, 108), InColumn(0, 20));
  Settle();
  EXPECT_EQ(m_picker.selectedRowInComponent(0), -1);
  EXPECT_TRUE(m_columns.calls.isEmpty());
}

}  // namespace
