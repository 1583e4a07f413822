// The page tool's text read-out: every text a widget draws when rendered, with the box it takes in the
// window and the visible area of the widget that drew it, so a test can tell a cut or overlapping value
// from the layout rather than from pixels.
#pragma once

#include <QRectF>
#include <QString>
#include <vector>

class QWidget;

struct VZShotText {
  QString text;
  // The text's box (advance by ascent + descent) in the window's points.
  QRectF box;
  // The area the drawing widget showed: its rect clipped by every parent's.
  QRectF visible;
  // A scroll area cuts the widget (its rows and columns may be cut at the scrolled edges).
  bool scrolled = false;
  // The widget that drew it (valid while the window stands as it was).
  QWidget* drawer = nullptr;
};

// Renders widget and each of its shown children in turn and returns the texts drawn, in drawing order;
// those another widget covers only with all (the caller tells what covers).
std::vector<VZShotText> VZCollectDrawnTexts(QWidget* widget, bool all = false);

// One text a line: "x y w h | vx vy vw vh | scrolled-or-fixed | text", coordinates to a tenth of a point.
QString VZFormatDrawnTexts(const std::vector<VZShotText>& texts);

// The lists (scroll views) of the pages in front, one a line: "x y w h | vx vy vw vh | over" (the list's rect
// in the window, its area that its holders show, and the classes of the widget over its visible bottom edge
// up to the window as "Class<ParentClass<…", "-" for none), so a test can tell a list whose last rows its
// holder cuts off or a bar hides.
QString VZFormatListBottoms(QWidget* window);
