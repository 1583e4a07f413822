/*
 * Builds the panel's fonts, draws prepared text lists and passes touches on to a scroll view. A
 * text list is walked in order, each entry getting its own font before it goes to the curve tool,
 * so a later text is painted after an earlier one. None of the functions keeps state between
 * calls.
 */
#include "pages/quote/panel_support.h"

#include <QCoreApplication>
#include <QFont>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <limits>

#include "chart/curve_draw_tool.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"

QFont VZPanelFont(int size, bool system) {
  QFont font = system ? QFont() : QFont(QStringLiteral("Helvetica"));
  font.setPixelSize(size);
  // The narrow columns are measured for Helvetica; where it stands in for a wider face, the condensed
  // cut keeps "10:10" and six-digit volumes inside their boxes.
  font.setStretch(QFont::Condensed);
  return font;
}

void VZDrawTexts(QPainter* painter, const QList<VZDrawnText>& texts) {
  for (const VZDrawnText& t : texts) {
    const QFont font = VZPanelFont(t.fontSize, t.systemFont);
    CurveDrawTool::drawText(painter, t.text, t.rect, t.colour, &font, t.align);
  }
}

bool VZIsTallScreen() {
  return std::fabs(VZMainScreen::bounds().height() - kVZTallScreenHeight) <
         std::numeric_limits<double>::epsilon();
}

void VZForwardTouch(QWidget* from, VZScrollView* to, VZTouchPhase phase, const QPointF& point) {
  if (!from || !to) return;
  // Qt's mapTo expects the scroll view to be an ancestor of the component.
  const QPointF local = from->mapTo(to, point);
  const QPointF global = to->mapToGlobal(local);
  const QEvent::Type type = phase == VZTouchPhase::Began   ? QEvent::MouseButtonPress
                            : phase == VZTouchPhase::Moved ? QEvent::MouseMove
                                                           : QEvent::MouseButtonRelease;
  // A release reports no button still held, as Qt does for a real one; a press and a move carry
  // the left button.
  const Qt::MouseButtons buttons = phase == VZTouchPhase::Ended ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(to, &event);
}
