// Scripted input for the page tool: a small text of steps (taps, at points or on a shown text, drags,
// typing, keys, waits, extra pictures, pages to open) read into a list and run in order against a window.
// Input goes in at the window, the way the platform hands it over, so Qt's own routing picks the widget under
// the point, keeps a pressed button's moves and release on it and gives keys to the focus widget.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <QWindow>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <functional>
#include <map>
#include <vector>

struct VZPageStep {
  enum class Kind {
    Tap,
    TapText,
    SeekText,
    Drag,
    Type,
    Key,
    Wait,
    Settle,
    Shot,
    Open,
    Wheel,
    Rotate,
    Notice,
    Front,
    Said,
    WaitText,
    WaitFile,
    Sweep
  };
  Kind kind = Kind::Wait;
  // The step's line in its text, for messages.
  int line = 0;
  QPointF from;
  QPointF to;
  // A drag's length, a wait and a notice's, a wait-said's, a wait-text's or a wait-file's deadline, in
  // milliseconds.
  int ms = 0;
  // The typed text, the text a tap, a seek or a wait-text looks for, a shot's file, the code an opened page
  // gets, the name of the notification a notice step waits for or the file a wait-file step waits for.
  QString text;
  int key = 0;
  // A wheel step's angle delta (120 a notch; below 0 towards the user).
  int delta = 0;
  // The page to open, or the page a front step waits for.
  int pageId = 0;
  // The tab a front step also waits for (its index), -1 for any.
  int tab = -1;
  // A front step that waits for the page's answers only, not for its own short timers and tips to run
  // out: the state a user meets in the first seconds (an add row before it hides).
  bool answersOnly = false;
  // An opened page's further parameters ("KEY=VALUE" words), a sweep's bounds.
  QVariantMap params;
};

struct VZPageStepsRead {
  std::vector<VZPageStep> steps;
  // "line N: ..." for the first bad line, empty when every line was read.
  QString error;
  bool ok() const { return error.isEmpty(); }
};

// One step a line; blank lines and text after "#" are left out.
VZPageStepsRead VZParsePageSteps(const QString& text);
// The same for a UTF-8 file; a file that cannot be read is an error too.
VZPageStepsRead VZReadPageStepsFile(const QString& path);

// Counts, from now on, the posts of every notification a notice step of steps waits for, so that a step
// that begins after its notification came goes on at once: the n-th notice step of a name waits for the
// n-th post of it since this call. The page tool calls it once, before the app starts.
void VZCountStepNotices(const std::vector<VZPageStep>& steps);

// The page tool's waits and deadlines on a loaded machine: VZ_TEST_TIMEOUT_SCALE (a number, 1 when unset),
// the setting the end-to-end tests scale their own deadlines by.
int VZPageToolScaled(int count);

// A line the program said (on stderr, its own words), for the wait-said steps: such a step goes on once a
// line said since the start holds its text.
void VZPageToolSaid(const QString& line);

// A tap at the window's point, as the tap step gives it.
void VZPageToolTap(QWindow* window, QPointF at);

// A drag without its length takes this long.
constexpr int kVZDefaultDragMs = 300;
// A seek drags slowly and gives up after this many drags: on a busy machine a drag's first moves come
// late and a drag may move a list by a row or two only.
constexpr int kVZSeekDragMs = 600;
// A seek's finger rests this long at its end before it lifts, longer than a scroll view keeps a release's
// speed: the list does not glide on, so a drag shorter than the list moves it by less than its height and
// no row passes by unseen.
constexpr int kVZSeekRestMs = 250;
constexpr int kVZMaxSeekDrags = 24;
// A front step waits this long (scaled) for its page.
constexpr int kVZFrontWaitMs = 6000;

// The page in front as the front step sees it: its id (-1 for none) and whether it is a plain page that
// shows only its title and its number.
struct VZFrontPage {
  int pageId = -1;
  bool plain = false;
  // The selected tab's index, -1 without tabs.
  int tab = -1;
};

class VZPageStepRunner : public QObject {
 public:
  // What the steps need of the page tool: a wait for answers, a page opened through the router (then a
  // wait) and a picture written. settle and open call their continuation once done.
  struct Hooks {
    std::function<void(std::function<void()> then)> settle;
    // A settle that does not outwait the pages' short timers and self-closing tips.
    std::function<void(std::function<void()> then)> answered;
    std::function<void(int pageId, const QString& code, const QVariantMap& params,
                       std::function<void(bool ok)> then)>
        open;
    std::function<bool(const QString& file)> shot;
    // After the turn key: a wait until the pages have followed the window's new shape and their answers
    // are in; then gets false when they never did.
    std::function<void(std::function<void(bool ok)> then)> turned;
    // The page in front, for the front step.
    std::function<VZFrontPage()> front;
    // Whether a view still moves (a glide, an animation, a drag), so a seek looks once it stands.
    std::function<bool()> moving;
    // The sweep of the pages from the one in front (page_sweep.h), into the step's folder.
    std::function<void(const VZPageStep& step, std::function<void(bool ok)> then)> sweep;
  };

  VZPageStepRunner(QWindow* window, std::vector<VZPageStep> steps, Hooks hooks);
  // Runs every step in turn from the next turn of the event loop; done gets false (after a message on
  // stderr) when a step failed.
  void Run(std::function<void(bool ok)> done);
  // How many steps have begun: a run that moves on is no hang.
  size_t StepsBegun() const { return m_nNext; }

 private:
  void Next();
  void Fail(const VZPageStep& step, const char* what);
  void Tap(QPointF at);
  void TapText(const VZPageStep& step);
  void SeekText(const VZPageStep& step, int dragsLeft);
  void WaitFront(const VZPageStep& step, QDeadlineTimer deadline);
  void AwaitStill(QDeadlineTimer deadline, std::function<void()> then);
  void Wheel(const VZPageStep& step);
  void StartDrag(const VZPageStep& step);
  void DragMove();
  void Type(const QString& text);
  void Key(int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier);
  void Mouse(QPointF at, Qt::MouseButtons held, Qt::MouseButton button, QEvent::Type type);
  void AwaitNotice(const VZPageStep& step, int posts, QElapsedTimer clock);
  void AwaitSaid(const VZPageStep& step, QDeadlineTimer deadline);
  void AwaitText(const VZPageStep& step, QDeadlineTimer deadline);
  void AwaitFile(const VZPageStep& step, QDeadlineTimer deadline);

  QPointer<QWindow> m_window;
  std::vector<VZPageStep> m_steps;
  Hooks m_hooks;
  std::function<void(bool)> m_done;
  size_t m_nNext = 0;
  QTimer m_dragTimer;
  QElapsedTimer m_dragClock;
  const VZPageStep* m_pDrag = nullptr;
  // The drag's finger has come to its end point and rests there until it lifts.
  bool m_bDragAtEnd = false;
  // The notice steps begun of each name.
  std::map<QString, int> m_noticesAwaited;
  // With VZ_STEP_TIMES set each step says how long it took, to tell which waits a run spends its time in.
  bool m_bSayTimes = false;
  QElapsedTimer m_stepClock;
  void SayStepTime();
  // What follows the drag under way; the next step when empty.
  std::function<void()> m_afterDrag;
};
