// What the stock page's side panel components share. What a self-drawn component puts on screen, as a
// list: each text with its box, colour, font size and alignment (laid out into the list, then drawn, so
// what it shows can be read back without reading pixels); and the hand-over of touches to the scroll
// view the component sits in, so a drag on the component still scrolls (and pulls) the list.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;
class VZScrollView;

struct VZDrawnText {
  QString text;
  QRectF rect;
  QColor colour;
  int fontSize = 12;
  int align = 0;            // 0 left, 1 centred, 2 right
  bool systemFont = false;  // the system face rather than Helvetica
};

// A Helvetica (or system) font of that pixel size.
QFont VZPanelFont(int size, bool system = false);
void VZDrawTexts(QPainter* painter, const QList<VZDrawnText>& texts);
// The tall screen (568 points high) by the double-precision epsilon.
bool VZIsTallScreen();

enum class VZTouchPhase { Began, Moved, Ended };
// Hands the touch at point (in from's coordinates) to the scroll view as a touch of its own.
void VZForwardTouch(QWidget* from, VZScrollView* to, VZTouchPhase phase, const QPointF& point);
