/*
 * Collects frame, alpha and hidden changes made between beginAnimations and commitAnimations and
 * plays them as one timed block. Open blocks form a stack, g_open, and changes go to its last
 * entry; a commit pops that entry, takes tracks for the same properties away from the blocks in
 * g_running, and starts a RunningBlock. A block finishes through end(), which settles its views
 * and reports once, whether it ran out, was cancelled, lost its last track or lost a view. Outside
 * a block the setters act at once, after stopping a running track of that property.
 */
#include "platform/ui/view_animation.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "kit/vz_trace.h"
#include "platform/ui/view.h"

namespace {

// The model alpha of a view, kept apart from what its opacity effect shows.
constexpr const char* kAlphaProperty = "vzAlpha";
// Marks the opacity effect this module put on a view; another effect of the view is left alone.
constexpr const char* kAlphaEffectName = "vzAlphaEffect";

enum class Kind { Frame, Alpha };

// One property of one view going from one value to another. The guarded pointer tells whether the
// view still lives, while raw keeps its address for comparing and is not dereferenced.
struct Change {
  QPointer<QWidget> view;
  const QWidget* raw = nullptr;
  Kind kind = Kind::Frame;
  QVariant from;
  QVariant to;
};

struct HiddenChange {
  QPointer<QWidget> view;
  bool hidden = false;
};

// A guarded call: dropped once the guard died; a call given without a guard always runs.
template <class F>
struct Guarded {
  QPointer<QObject> guard;
  // Tells a call given without a guard from one whose guard has died, as the pointer is null in
  // both cases.
  bool guarded = false;
  F call;
  bool live() const { return call && (!guarded || guard); }
};

// What a block gathers before its commit. Its settings are read only then, so a duration set after
// a change still applies to that change.
struct OpenBlock {
  QString id;
  void* context = nullptr;
  double duration = VZViewAnimation::kDefaultDuration;
  double delay = 0;
  VZAnimationCurve curve = VZAnimationCurve::EaseInOut;
  Guarded<VZAnimationWillStart> willStart;
  Guarded<VZAnimationDidStop> didStop;
  std::vector<Change> changes;
  std::vector<HiddenChange> hides;
};

std::vector<OpenBlock> g_open;
bool g_bEnabled = true;

QEasingCurve EasingFor(VZAnimationCurve curve) {
  // The platform's curves are cubic Béziers.
  QPointF c1(0.42, 0), c2(0.58, 1);
  switch (curve) {
    case VZAnimationCurve::Linear:
      return QEasingCurve(QEasingCurve::Linear);
    case VZAnimationCurve::EaseIn:
      c2 = QPointF(1, 1);
      break;
    case VZAnimationCurve::EaseOut:
      c1 = QPointF(0, 0);
      break;
    case VZAnimationCurve::EaseInOut:
      break;
  }
  QEasingCurve easing(QEasingCurve::BezierSpline);
  // The spline has to end at (1, 1) for the track to arrive at its end value.
  easing.addCubicBezierSegment(c1, c2, QPointF(1, 1));
  return easing;
}

QGraphicsOpacityEffect* OwnEffect(QWidget* view) {
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
  return effect && effect->objectName() == QLatin1String(kAlphaEffectName) ? effect : nullptr;
}

void ShowAlpha(QWidget* view, double alpha) {
  QGraphicsOpacityEffect* effect = OwnEffect(view);
  if (alpha >= 1.0) {
    if (effect) view->setGraphicsEffect(nullptr);
    return;
  }
  if (!effect) {
    // Qt deletes a widget's present effect when another is set, so a view with a foreign effect is
    // left as it is.
    if (view->graphicsEffect()) return;
    effect = new QGraphicsOpacityEffect(view);
    effect->setObjectName(QLatin1String(kAlphaEffectName));
    view->setGraphicsEffect(effect);
  }
  effect->setOpacity(std::max(0.0, alpha));
}

// What the screen shows now, so a fade begun in the middle of another starts from the in-between
// opacity. With no effect of ours on the view, the model alpha answers.
double ShownAlpha(QWidget* view) {
  QGraphicsOpacityEffect* effect = OwnEffect(view);
  return effect ? effect->opacity() : VZAlpha(view);
}

// A VZView is given both rectangles, so frame() answers the model while the geometry moves. A
// plain widget has just its geometry, so there the model is not kept during the animation.
void ShowFrame(QWidget* view, const QRectF& model, const QRectF& shown) {
  if (auto* own = qobject_cast<VZView*>(view)) {
    own->setPresentedFrame(model, shown.toRect());
  } else {
    view->setGeometry(shown.toRect());
  }
}

void SetModelFrame(QWidget* view, const QRectF& frame) {
  if (auto* own = qobject_cast<VZView*>(view)) {
    own->setFrame(frame);
  } else {
    view->setGeometry(frame.toRect());
  }
}

// The end value of a change, shown for good.
void Settle(const Change& change) {
  if (!change.view) return;
  if (change.kind == Kind::Frame) {
    SetModelFrame(change.view, change.to.toRectF());
  } else {
    ShowAlpha(change.view, change.to.toDouble());
  }
}

class RunningBlock;
std::vector<RunningBlock*> g_running;

// One committed block: a track per changed property of a view, played together.
class RunningBlock : public QObject {
 public:
  // The application holds blocks not yet freed, so none is lost at the end of the program.
  explicit RunningBlock(OpenBlock block) : QObject(QCoreApplication::instance()), m_block(std::move(block)) {
    g_running.push_back(this);
  }

  void start() {
    // A zero duration with a delay still takes the animated path, so the change waits for the
    // delay. Without changes there is nothing to play, and hidden flags then do not wait for the
    // duration or the delay.
    const bool animate =
        g_bEnabled && (m_block.duration > 0 || m_block.delay > 0) && !m_block.changes.empty();
    if (!animate) {
      // Values land before commitAnimations returns. This path makes no tracks or group and does
      // not call willStart.
      for (const Change& change : m_block.changes) Settle(change);
      // Hidden flags change with the block's end, as the report: on the next turn.
      QTimer::singleShot(0, this, [this] { end(true, false); });
      return;
    }
    m_group = new QParallelAnimationGroup(this);
    for (const Change& change : m_block.changes) {
      auto* track = new QVariantAnimation(m_group);
      // Seconds to rounded milliseconds: 0.25 gives 250. A negative duration becomes 0.
      track->setDuration(std::max(0, int(m_block.duration * 1000 + 0.5)));
      track->setEasingCurve(EasingFor(m_block.curve));
      track->setStartValue(change.from);
      track->setEndValue(change.to);
      QPointer<QWidget> view = change.view;
      const Kind kind = change.kind;
      const QVariant model = change.to;
      connect(track, &QVariantAnimation::valueChanged, this, [view, kind, model](const QVariant& value) {
        if (!view) return;
        if (kind == Kind::Frame) {
          ShowFrame(view, model.toRectF(), value.toRectF());
        } else {
          ShowAlpha(view, value.toDouble());
        }
      });
      m_tracks.push_back(Track{change, track});
    }
    for (const Track& track : m_tracks) watch(track.change.view);
    // Views that are just hidden or shown have no track, but their death ends the block as well.
    for (const HiddenChange& hide : m_block.hides) watch(hide.view);
    connect(m_group, &QAbstractAnimation::finished, this, [this] { end(true, false); });
    if (m_block.delay > 0) {
      QTimer::singleShot(int(m_block.delay * 1000 + 0.5), this, [this] { play(); });
    } else {
      play();
    }
  }

  // Looks at tracks only: a view that merely has a hidden change here counts as neither animating
  // nor cancellable.
  bool touches(const QWidget* view) const {
    return std::any_of(m_tracks.begin(), m_tracks.end(),
                       [view](const Track& t) { return t.change.raw == view; });
  }

  // A later change of the same property of the view takes the track over; a block left with no track
  // was cut short.
  void takeOver(const QWidget* view, Kind kind) {
    if (m_bEnded) return;
    auto it = std::find_if(m_tracks.begin(), m_tracks.end(), [view, kind](const Track& t) {
      return t.change.raw == view && t.change.kind == kind;
    });
    if (it == m_tracks.end()) return;
    QVariantAnimation* animation = it->animation;
    // The track leaves the list before end() can run, so its old end value is not settled and the
    // view stays where the newer change found it. If a block moves and fades a view, a new move
    // takes the frame track and the fade plays on.
    m_tracks.erase(it);
    // The last track ends the block before it leaves the group, which would otherwise report finished.
    if (m_tracks.empty()) end(false, false);
    m_group->removeAnimation(animation);
    // removeAnimation hands ownership back to the caller, so the track is freed here.
    delete animation;
  }

  // Ends the block: live views take their end values and hidden flags, then the report, once.
  void end(bool finished, bool deferReport, const QObject* dying = nullptr) {
    if (m_bEnded) return;
    // Set before anything else, because stopping the group, settling views and the report can all
    // lead back into this block.
    m_bEnded = true;
    g_running.erase(std::remove(g_running.begin(), g_running.end(), this), g_running.end());
    // Stopped before settling, so no later tick can write an in-between value over the end value.
    if (m_group) m_group->stop();
    for (const Track& track : m_tracks) {
      // The view being destroyed is skipped by address; the block's other views still jump to
      // their end values. With dying null nothing is skipped, since recorded views are never null.
      if (track.change.raw != dying) Settle(track.change);
    }
    for (const HiddenChange& hide : m_block.hides) {
      if (hide.view && hide.view.data() != dying) VZSetHidden(hide.view, hide.hidden);
    }
    // Copies, so that a deferred report does not need the block, which may be freed by then.
    Guarded<VZAnimationDidStop> didStop = m_block.didStop;
    const QString id = m_block.id;
    void* context = m_block.context;
    auto report = [didStop, id, finished, context] {
      // The guard is checked when the report runs, so a receiver that dies while it is pending is
      // not called.
      if (didStop.live()) didStop.call(id, finished, context);
    };
    // Not deleted at once: end() may be running inside the group's finished signal, and takeOver
    // still uses m_group after it.
    deleteLater();
    if (deferReport) {
      QTimer::singleShot(0, QCoreApplication::instance(), report);
    } else {
      report();
    }
  }

 private:
  struct Track {
    Change change;
    QVariantAnimation* animation = nullptr;
  };

  void play() {
    // A block ended during its delay can still be waiting for its deletion when the timer fires.
    if (m_bEnded) return;
    if (m_block.willStart.live()) {
      // willStart may cancel this block or change its views, so the block is checked again before
      // the group starts.
      QPointer<RunningBlock> self(this);
      m_block.willStart.call(m_block.id, m_block.context);
      if (!self || m_bEnded) return;
    }
    m_group->start();
  }

  void watch(QWidget* view) {
    // A view with both a frame and an alpha track is connected once.
    if (!view || std::find(m_watched.begin(), m_watched.end(), view) != m_watched.end()) return;
    m_watched.push_back(view);
    // Never call out from inside the view's destructor: the report waits for the next turn.
    connect(view, &QObject::destroyed, this, [this](QObject* gone) { end(false, true, gone); });
  }

  OpenBlock m_block;
  QParallelAnimationGroup* m_group = nullptr;
  std::vector<Track> m_tracks;
  std::vector<const QWidget*> m_watched;
  bool m_bEnded = false;
};

void TakeOver(const QWidget* view, Kind kind) {
  // Works on a copy, as a block that loses its last track removes itself from g_running during the
  // loop.
  const std::vector<RunningBlock*> running = g_running;
  for (RunningBlock* block : running) block->takeOver(view, kind);
}

// Records a change in the innermost block; the first from and the last to of a property count.
void Record(QWidget* view, Kind kind, const QVariant& from, const QVariant& to) {
  std::vector<Change>& changes = g_open.back().changes;
  for (Change& change : changes) {
    // A view at x 0 set to 100 and then to 40 in one block gets a single track from 0 to 40.
    if (change.raw == view && change.kind == kind) {
      change.to = to;
      return;
    }
  }
  changes.push_back(Change{view, view, kind, from, to});
}

}  // namespace

void VZViewAnimation::beginAnimations(const QString& animationId, void* context) {
  OpenBlock block;
  block.id = animationId;
  block.context = context;
  g_open.push_back(std::move(block));
}

void VZViewAnimation::commitAnimations() {
  if (g_open.empty()) {
    VZ_ASSERT_FAIL();
    return;
  }
  // Taken off the stack before any track is taken over, because that can run another block's
  // didStop, which may open blocks of its own.
  OpenBlock block = std::move(g_open.back());
  g_open.pop_back();
  // Done before the new block exists in g_running, so it cannot take its own tracks.
  for (const Change& change : block.changes) TakeOver(change.raw, change.kind);
  (new RunningBlock(std::move(block)))->start();
}

bool VZViewAnimation::isInBlock() {
  return !g_open.empty();
}

// Applies to the innermost open block and is ignored when none is open, like the other block
// settings below.
void VZViewAnimation::setAnimationDuration(double seconds) {
  if (!g_open.empty()) g_open.back().duration = seconds;
}

void VZViewAnimation::setAnimationDelay(double seconds) {
  if (!g_open.empty()) g_open.back().delay = seconds;
}

void VZViewAnimation::setAnimationCurve(VZAnimationCurve curve) {
  if (!g_open.empty()) g_open.back().curve = curve;
}

void VZViewAnimation::setAnimationWillStart(QObject* guard, VZAnimationWillStart willStart) {
  if (!g_open.empty()) g_open.back().willStart = {guard, guard != nullptr, std::move(willStart)};
}

void VZViewAnimation::setAnimationDidStop(QObject* guard, VZAnimationDidStop didStop) {
  if (!g_open.empty()) g_open.back().didStop = {guard, guard != nullptr, std::move(didStop)};
}

void VZViewAnimation::setAnimationsEnabled(bool enabled) {
  // Read when a block is committed: blocks already running or waiting out their delay play on.
  g_bEnabled = enabled;
}

bool VZViewAnimation::areAnimationsEnabled() {
  return g_bEnabled;
}

// Ends whole blocks, so other views animated in the same block jump to their end values too, and
// didStop hears finished as false.
void VZViewAnimation::cancelAnimations(QWidget* view) {
  const std::vector<RunningBlock*> running = g_running;
  for (RunningBlock* block : running) {
    // The report of a block ended earlier in this loop may have ended this one, so the copied
    // pointer is used only while it is still listed.
    if (std::find(g_running.begin(), g_running.end(), block) != g_running.end() && block->touches(view))
      block->end(false, false);
  }
}

bool VZViewAnimation::isAnimating(const QWidget* view) {
  return std::any_of(g_running.begin(), g_running.end(),
                     [view](RunningBlock* b) { return b->touches(view); });
}

void VZSetFrame(QWidget* view, const QRectF& frame) {
  if (!view) return;
  if (g_open.empty()) {
    // Without this the running track's next tick would move the view away from the new frame.
    TakeOver(view, Kind::Frame);
    SetModelFrame(view, frame);
    return;
  }
  // The geometry, not the model frame, is the start: a view caught halfway through a move goes on
  // from where it is seen.
  const QRectF shown(view->geometry());
  Record(view, Kind::Frame, shown, frame);
  // Until the block plays, the view stays in place on screen, while a VZView already answers the
  // new frame.
  ShowFrame(view, frame, shown);
}

double VZAlpha(const QWidget* view) {
  if (!view) return 0;
  const QVariant alpha = view->property(kAlphaProperty);
  // A view whose alpha was never set is opaque.
  return alpha.isValid() ? alpha.toDouble() : 1.0;
}

void VZSetAlpha(QWidget* view, double alpha) {
  if (!view) return;
  alpha = std::clamp(alpha, 0.0, 1.0);
  // Read before the property changes, since a view without our effect answers from that property
  // and would give the new alpha as its start.
  const double shown = ShownAlpha(view);
  view->setProperty(kAlphaProperty, alpha);
  if (g_open.empty()) {
    TakeOver(view, Kind::Alpha);
    ShowAlpha(view, alpha);
    return;
  }
  Record(view, Kind::Alpha, shown, alpha);
  ShowAlpha(view, shown);
}

void VZSetHiddenAnimated(QWidget* view, bool hidden) {
  if (!view) return;
  if (g_open.empty()) {
    VZSetHidden(view, hidden);
    return;
  }
  // Showing waits for the block's end just as hiding does, so a view can fade out first and be
  // hidden afterwards. Several entries for one view are applied in order and the last one holds.
  g_open.back().hides.push_back(HiddenChange{view, hidden});
}
