// Old-style view animations: a begin/commit block collects changes of views' frames, alphas and hidden
// flags and plays them over QVariantAnimation with one duration, delay and curve. As on the phone, a
// change inside a block sets the view's model value at once (frame() and VZAlpha answer the end value)
// while the screen shows the way there; a hidden flag changes when the block ends.
//
// A block's stop callback runs exactly once: with finished true when it ran to its end, false when it
// was cut short (its views' changes all taken over by later blocks, cancelAnimations, or a view freed
// mid-way; the views still alive then jump to their end values). A freed view never crashes a block: the
// callback then comes on the next turn of the event loop, never from inside the view's destructor. A
// callback whose guard object died is dropped. Main thread only.
#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <functional>

class QWidget;

enum class VZAnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

// Animation id, whether the block ran to its end, and the context given to beginAnimations.
using VZAnimationDidStop = std::function<void(const QString& animationId, bool finished, void* context)>;
using VZAnimationWillStart = std::function<void(const QString& animationId, void* context)>;

class VZViewAnimation {
 public:
  // The platform's duration of a block that sets none.
  static constexpr double kDefaultDuration = 0.2;

  // Blocks nest; changes go to the innermost open one.
  static void beginAnimations(const QString& animationId, void* context = nullptr);
  static void commitAnimations();
  static bool isInBlock();

  static void setAnimationDuration(double seconds);
  static void setAnimationDelay(double seconds);
  static void setAnimationCurve(VZAnimationCurve curve);
  // The calls run only while guard lives (a null guard never stops them).
  static void setAnimationWillStart(QObject* guard, VZAnimationWillStart willStart);
  static void setAnimationDidStop(QObject* guard, VZAnimationDidStop didStop);

  // Off: blocks apply their changes at commit and report finished on the next turn of the event loop.
  static void setAnimationsEnabled(bool enabled);
  static bool areAnimationsEnabled();

  // Cuts every running block that moves the view short at once (its stop callback runs before this
  // returns); the view takes its end values.
  static void cancelAnimations(QWidget* view);
  static bool isAnimating(const QWidget* view);
};

// The view's frame in points; inside a block the view moves there.
void VZSetFrame(QWidget* view, const QRectF& frame);
// The view's alpha (1 opaque, 0 invisible), the model value.
double VZAlpha(const QWidget* view);
// Inside a block the view fades there.
void VZSetAlpha(QWidget* view, double alpha);
// Inside a block the flag changes when the block ends (finished or not); outside at once.
void VZSetHiddenAnimated(QWidget* view, bool hidden);
