// A page switch's hold keeps the window's paint back until the answer is in or the hold's time is over, and
// then paints once whatever changed meanwhile.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "support/qt_gui_app.h"
#include "support/timeouts.h"
#include "ui/paint_hold.h"

namespace {

// Long enough that no hold in these tests ends by its time unless the test means it to.
constexpr int kLongHoldMs = 600000;

class CountingWidget : public QWidget {
 public:
  using QWidget::QWidget;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

struct Screen {
  QWidget window;
  CountingWidget* label = new CountingWidget(&window);

  Screen() {
    window.resize(320, 480);
    label->setGeometry(10, 10, 100, 20);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    vztest::Pump(50);
  }

  // Marks the label changed, as an answer does, and lets the loop run what it would.
  void Change(int pumpMs = 100) {
    painted = label->paints;
    label->update();
    vztest::Pump(pumpMs);
  }

  bool Painted() const { return label->paints > painted; }

  int painted = 0;
};

TEST(PaintHoldTest, AChangeIsDrawnOnlyOnceTheAnswerIsIn) {
  Screen screen;
  screen.Change(0);
  EXPECT_TRUE(vztest::PumpUntil([&] { return screen.Painted(); })) << "no hold: drawn at once";

  VZPaintHold::HoldForAnswer(&screen.window, kLongHoldMs);
  EXPECT_TRUE(VZPaintHold::IsHolding());
  screen.Change();
  EXPECT_FALSE(screen.Painted());

  VZPaintHold::AnswerArrived();
  EXPECT_FALSE(VZPaintHold::IsHolding());
  EXPECT_TRUE(vztest::PumpUntil([&] { return screen.Painted(); }));
  // Later changes are drawn as they come.
  screen.Change(0);
  EXPECT_TRUE(vztest::PumpUntil([&] { return screen.Painted(); }));
}

TEST(PaintHoldTest, AHoldEndsByItsTimeWithoutAnswer) {
  Screen screen;
  VZPaintHold::HoldForAnswer(&screen.window, 1);
  screen.Change(0);
  EXPECT_TRUE(vztest::PumpUntil([&] { return screen.Painted(); }, vztest::ScaledMs(10000)));
  EXPECT_FALSE(VZPaintHold::IsHolding());
}

TEST(PaintHoldTest, ANewHoldEndsTheOldOneAndDrawsWhatItKept) {
  Screen first;
  Screen second;
  VZPaintHold::HoldForAnswer(&first.window, kLongHoldMs);
  first.Change();
  EXPECT_FALSE(first.Painted());

  VZPaintHold::HoldForAnswer(&second.window, kLongHoldMs);
  EXPECT_TRUE(vztest::PumpUntil([&] { return first.Painted(); }));
  second.Change();
  EXPECT_FALSE(second.Painted());
  VZPaintHold::AnswerArrived();
  EXPECT_TRUE(vztest::PumpUntil([&] { return second.Painted(); }));
}

TEST(PaintHoldTest, AWindowGoneDuringItsHoldEndsIt) {
  auto screen = std::make_unique<Screen>();
  VZPaintHold::HoldForAnswer(&screen->window, kLongHoldMs);
  screen->Change();
  screen.reset();
  EXPECT_FALSE(VZPaintHold::IsHolding());
  VZPaintHold::AnswerArrived();
  // A hidden window has nothing to hold.
  QWidget hidden;
  VZPaintHold::HoldForAnswer(&hidden, kLongHoldMs);
  EXPECT_FALSE(VZPaintHold::IsHolding());
}

}  // namespace
