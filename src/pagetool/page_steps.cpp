#include "pagetool/page_steps.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QTextDocument>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "platform/notification_center.h"

// QtGui's entry points for input from the window system, exported for QTest's window overloads. They
// deliver at once through QGuiApplication's own handling, as a platform plug-in's events are.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

int VZPageToolScaled(int count) {
  static const double scale = [] {
    bool ok = false;
    const double value = qEnvironmentVariable("VZ_TEST_TIMEOUT_SCALE").toDouble(&ok);
    return ok && value > 1.0 ? value : 1.0;
  }();
  return static_cast<int>(count * scale);
}

namespace {

constexpr double kMaxPoint = 100000;
constexpr int kMaxDragMs = 60000;
constexpr int kMaxWaitMs = 600000;
// A drag moves about once a frame.
constexpr int kDragMoveMs = 16;
constexpr int kMaxPageId = 65535;
constexpr int kMaxTab = 9;
constexpr int kMaxWheelDelta = 12000;

struct NamedKey {
  const char* name;
  int key;
  const char* text;
};
// The keys a step names; the text is what the key types.
constexpr NamedKey kNamedKeys[] = {
    {"Return", Qt::Key_Return, "\r"},
    {"Enter", Qt::Key_Enter, "\r"},
    {"Backspace", Qt::Key_Backspace, "\b"},
    {"Escape", Qt::Key_Escape, "\x1b"},
    {"Tab", Qt::Key_Tab, "\t"},
    {"Delete", Qt::Key_Delete, "\x7f"},
    {"Space", Qt::Key_Space, " "},
    {"Left", Qt::Key_Left, ""},
    {"Right", Qt::Key_Right, ""},
    {"Up", Qt::Key_Up, ""},
    {"Down", Qt::Key_Down, ""},
    {"Home", Qt::Key_Home, ""},
    {"End", Qt::Key_End, ""},
};

// Milliseconds of the input's own clock, which only goes forward.
int InputTime() {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  return int(clock.elapsed());
}

bool ReadPoint(const QString& x, const QString& y, QPointF& point) {
  bool okX = false;
  bool okY = false;
  const double px = x.toDouble(&okX);
  const double py = y.toDouble(&okY);
  if (!okX || !okY || !std::isfinite(px) || !std::isfinite(py)) return false;
  if (px < 0 || py < 0 || px > kMaxPoint || py > kMaxPoint) return false;
  point = QPointF(px, py);
  return true;
}

bool ReadInt(const QString& word, int low, int high, int& value) {
  bool ok = false;
  const int n = word.toInt(&ok);
  if (!ok || n < low || n > high) return false;
  value = n;
  return true;
}

const NamedKey* FindKey(const QString& name) {
  for (const NamedKey& key : kNamedKeys)
    if (name.compare(QLatin1String(key.name), Qt::CaseInsensitive) == 0) return &key;
  return nullptr;
}

// The step of one line without its comment; an error text when the line is bad.
QString ReadStep(const QString& line, VZPageStep& step) {
  static const QRegularExpression space(QStringLiteral("\\s+"));
  const QString command = line.section(space, 0, 0);
  if (command == "tap-text") {
    // The rest of the line is the text, inner spaces too.
    step.kind = VZPageStep::Kind::TapText;
    step.text = line.mid(command.size()).trimmed();
    return step.text.isEmpty() ? QStringLiteral("tap-text needs a text") : QString();
  }
  if (command == "seek-text") {
    // Drags from one point to another until the text is in view: X1 Y1 X2 Y2, then the text.
    step.kind = VZPageStep::Kind::SeekText;
    step.ms = kVZSeekDragMs;
    const QStringList words = line.split(space, Qt::SkipEmptyParts);
    if (words.size() < 6 || !ReadPoint(words[1], words[2], step.from) ||
        !ReadPoint(words[3], words[4], step.to))
      return "seek-text needs X1 Y1 X2 Y2 (points) and a text";
    static const QRegularExpression fourNumbers(QStringLiteral("^\\S+(\\s+\\S+){4}\\s+"));
    step.text = line.mid(fourNumbers.match(line).capturedLength()).trimmed();
    return {};
  }
  if (command == "wait-said") {
    // The deadline, then the rest of the line is the text a line the program said must hold.
    step.kind = VZPageStep::Kind::Said;
    const QStringList words = line.split(space, Qt::SkipEmptyParts);
    static const QRegularExpression oneNumber(QStringLiteral("^\\S+\\s+\\S+\\s+"));
    if (words.size() < 3 || !ReadInt(words[1], 1, kMaxWaitMs, step.ms))
      return QString("wait-said needs MS (1 to %1) and a text").arg(kMaxWaitMs);
    step.text = line.mid(oneNumber.match(line).capturedLength()).trimmed();
    return {};
  }
  if (command == "wait-text") {
    // The deadline, then the rest of the line is the text a shown widget's text must hold.
    step.kind = VZPageStep::Kind::WaitText;
    const QStringList words = line.split(space, Qt::SkipEmptyParts);
    static const QRegularExpression oneNumber(QStringLiteral("^\\S+\\s+\\S+\\s+"));
    if (words.size() < 3 || !ReadInt(words[1], 1, kMaxWaitMs, step.ms))
      return QString("wait-text needs MS (1 to %1) and a text").arg(kMaxWaitMs);
    step.text = line.mid(oneNumber.match(line).capturedLength()).trimmed();
    return {};
  }
  if (command == "type") {
    // The rest of the line is typed as it is, "#" and spaces too.
    step.kind = VZPageStep::Kind::Type;
    step.text = line.mid(line.indexOf(command) + command.size() + 1);
    return step.text.isEmpty() ? QStringLiteral("type needs a text") : QString();
  }
  QString body = line;
  const QRegularExpressionMatch comment = QRegularExpression(QStringLiteral("\\s#")).match(body);
  if (comment.hasMatch()) body.truncate(comment.capturedStart());
  const QStringList words = body.split(space, Qt::SkipEmptyParts);
  const qsizetype args = words.size() - 1;
  if (command == "tap") {
    step.kind = VZPageStep::Kind::Tap;
    if (args != 2 || !ReadPoint(words[1], words[2], step.from)) return "tap needs X Y (points)";
  } else if (command == "drag") {
    step.kind = VZPageStep::Kind::Drag;
    step.ms = kVZDefaultDragMs;
    if ((args != 4 && args != 5) || !ReadPoint(words[1], words[2], step.from) ||
        !ReadPoint(words[3], words[4], step.to) || (args == 5 && !ReadInt(words[5], 1, kMaxDragMs, step.ms)))
      return QString("drag needs X1 Y1 X2 Y2 (points) and may have MS (1 to %1)").arg(kMaxDragMs);
  } else if (command == "wheel") {
    step.kind = VZPageStep::Kind::Wheel;
    if (args != 3 || !ReadPoint(words[1], words[2], step.from) ||
        !ReadInt(words[3], -kMaxWheelDelta, kMaxWheelDelta, step.delta) || step.delta == 0)
      return QString("wheel needs X Y (points) and DELTA (-%1 to %1, not 0)").arg(kMaxWheelDelta);
  } else if (command == "key") {
    step.kind = VZPageStep::Kind::Key;
    const NamedKey* key = args == 1 ? FindKey(words[1]) : nullptr;
    if (!key)
      return "key needs one key name (Return, Backspace, Escape, Tab, Delete, Space, arrows, Home, End)";
    step.key = key->key;
    step.text = QString::fromLatin1(key->text);
  } else if (command == "wait") {
    step.kind = VZPageStep::Kind::Wait;
    if (args != 1 || !ReadInt(words[1], 0, kMaxWaitMs, step.ms))
      return QString("wait needs MS (0 to %1)").arg(kMaxWaitMs);
  } else if (command == "notice") {
    // A notification's name, then the deadline.
    step.kind = VZPageStep::Kind::Notice;
    if (args != 2 || !ReadInt(words[2], 1, kMaxWaitMs, step.ms))
      return QString("notice needs NAME and MS (1 to %1)").arg(kMaxWaitMs);
    step.text = words[1];
  } else if (command == "wait-file") {
    // What happens outside the app, as a test tells it: the test makes the file once it is done.
    step.kind = VZPageStep::Kind::WaitFile;
    if (args != 2 || !ReadInt(words[1], 1, kMaxWaitMs, step.ms))
      return QString("wait-file needs MS (1 to %1) and FILE").arg(kMaxWaitMs);
    step.text = words[2];
  } else if (command == "rotate") {
    // The device turn, as the window's turn key gives it.
    step.kind = VZPageStep::Kind::Rotate;
    if (args != 0) return "rotate takes nothing";
  } else if (command == "settle") {
    step.kind = VZPageStep::Kind::Settle;
    if (args != 0) return "settle takes nothing";
  } else if (command == "shot") {
    step.kind = VZPageStep::Kind::Shot;
    if (args != 1) return "shot needs one FILE";
    step.text = words[1];
  } else if (command == "front") {
    // Waits until the page in front is PAGE-ID and shows more than its number (with tab=N: in the tab of
    // index N), then until it settled (with "answered": until its answers are in).
    step.kind = VZPageStep::Kind::Front;
    bool wordsOk = args >= 1 && ReadInt(words[1], 1, kMaxPageId, step.pageId);
    for (qsizetype i = 2; wordsOk && i < words.size(); ++i) {
      if (words[i] == QLatin1String("answered") && !step.answersOnly)
        step.answersOnly = true;
      else
        wordsOk = step.tab < 0 && words[i].startsWith(QLatin1String("tab=")) &&
                  ReadInt(words[i].mid(4), 0, kMaxTab, step.tab);
    }
    if (!wordsOk) return "front needs one PAGE-ID and may have tab=N and answered";
  } else if (command == "sweep") {
    // The folder of the sweep's journal and pictures, then its bounds as KEY=N words, and the pages it
    // does not walk into (another sweep's) as skip=ID,ID.
    step.kind = VZPageStep::Kind::Sweep;
    static const QStringList kBounds = {"depth", "rows", "targets", "turn", "budget"};
    constexpr const char* kSweepUsage =
        "sweep takes depth=N rows=N targets=N turn=0|1 budget=SECONDS skip=ID,ID after its DIR";
    if (args < 1) return "sweep needs DIR and may have depth=N rows=N targets=N turn=0|1 budget=SECONDS";
    step.text = words[1];
    for (qsizetype i = 2; i < words.size(); ++i) {
      const qsizetype equals = words[i].indexOf('=');
      const QString key = words[i].left(equals);
      int value = 0;
      if (key == QLatin1String("skip") && equals > 0) {
        QVariantList ids;
        for (const QString& id : words[i].mid(equals + 1).split(QLatin1Char(','))) {
          if (!ReadInt(id, 1, kMaxPageId, value)) return kSweepUsage;
          ids << value;
        }
        step.params.insert(key, ids);
        continue;
      }
      if (equals < 1 || !kBounds.contains(key) || !ReadInt(words[i].mid(equals + 1), 0, kMaxWaitMs, value))
        return kSweepUsage;
      step.params.insert(key, value);
    }
  } else if (command == "open") {
    step.kind = VZPageStep::Kind::Open;
    if (args < 1 || !ReadInt(words[1], 1, kMaxPageId, step.pageId))
      return "open needs PAGE-ID and may have CODE and KEY=VALUE parameters";
    for (qsizetype i = 2; i < words.size(); ++i) {
      const qsizetype equals = words[i].indexOf('=');
      if (equals > 0) {
        step.params.insert(words[i].left(equals), words[i].mid(equals + 1));
      } else if (equals == 0 || !step.text.isEmpty()) {
        return "open takes one CODE, then KEY=VALUE parameters";
      } else {
        step.text = words[i];
      }
    }
  } else {
    return "unknown step \"" + command + "\"";
  }
  return {};
}

QWidget* WidgetOf(QWindow* window) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowHandle() == window) return top;
  return nullptr;
}

bool ShowsText(const QWidget* widget, const QString& text) {
  // Labels and Qt's buttons name it "text", the platform's buttons "title".
  for (const char* name : {"text", "title"}) {
    const QVariant shown = widget->property(name);
    if (shown.metaType().id() == QMetaType::QString && shown.toString() == text) return true;
  }
  return false;
}

// A plain label ignores presses, so a tap on it goes on to its parent: a cell's value label laid over its
// title, a sibling of the title, passes a tap on the title to the cell.
bool PassesPressToSibling(const QWidget* hit, const QWidget* widget) {
  const auto* label = qobject_cast<const QLabel*>(hit);
  if (!label || label->parentWidget() != widget->parentWidget()) return false;
  constexpr Qt::TextInteractionFlags kTakesPresses = Qt::TextSelectableByMouse | Qt::TextEditable;
  const bool rich = label->textFormat() == Qt::RichText ||
                    (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
  return !(label->textInteractionFlags() & kTakesPresses) && !rich;
}

// The window point a finger would touch to hit the widget showing the text: its centre when nothing
// clips or covers it there, else the centre of its visible part (with centreOnly: none then). Rows
// scrolled out of view, hidden pages and views under a panel do not count.
std::optional<QPointF> WhereTextIsShown(QWindow* window, const QString& text, bool centreOnly = false) {
  QWidget* top = WidgetOf(window);
  if (!top) return std::nullopt;
  for (QWidget* widget : top->findChildren<QWidget*>()) {
    if (!widget->isVisible() || !ShowsText(widget, text)) continue;
    const QRegion visible = widget->visibleRegion();
    if (visible.isEmpty()) continue;
    QPoint at = widget->rect().center();
    if (!visible.contains(at) && centreOnly) continue;
    if (!visible.contains(at)) at = visible.boundingRect().center();
    if (!visible.contains(at)) continue;
    const QPoint inWindow = widget->mapTo(top, at);
    if (!top->rect().contains(inWindow)) continue;
    const QWidget* hit = top->childAt(inWindow);
    if (hit && hit != widget && !widget->isAncestorOf(hit) && !hit->isAncestorOf(widget) &&
        !PassesPressToSibling(hit, widget))
      continue;
    return QPointF(inWindow);
  }
  return std::nullopt;
}

// Whether a widget on screen shows a text holding the text, covered or not: a tip that lets taps through
// counts too.
bool TextIsVisible(QWindow* window, const QString& text) {
  QWidget* top = WidgetOf(window);
  if (!top) return false;
  for (const QWidget* widget : top->findChildren<QWidget*>()) {
    if (!widget->isVisible() || widget->visibleRegion().isEmpty()) continue;
    for (const char* name : {"text", "title"}) {
      const QVariant shown = widget->property(name);
      if (shown.metaType().id() == QMetaType::QString && shown.toString().contains(text)) return true;
    }
  }
  return false;
}

// The texts a user sees in the window, top to bottom, each with its top in points: what a failed seek
// says, so that a run that missed its row shows where the list stood.
QString TextsInView(QWindow* window) {
  QWidget* top = WidgetOf(window);
  if (!top) return {};
  std::vector<std::pair<int, QString>> seen;
  for (QWidget* widget : top->findChildren<QWidget*>()) {
    if (!widget->isVisible() || widget->visibleRegion().isEmpty()) continue;
    for (const char* name : {"text", "title"}) {
      const QVariant shown = widget->property(name);
      if (shown.metaType().id() != QMetaType::QString || shown.toString().isEmpty()) continue;
      const QPoint at = widget->mapTo(top, widget->visibleRegion().boundingRect().topLeft());
      if (top->rect().contains(at)) seen.emplace_back(at.y(), shown.toString().simplified());
      break;
    }
  }
  std::stable_sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList said;
  for (const auto& [y, text] : seen) said << QStringLiteral("%1@%2").arg(text).arg(y);
  return said.join(QLatin1Char(' '));
}

// How often each counted notification has been posted since VZCountStepNotices.
std::map<QString, int>& NoticePosts() {
  static std::map<QString, int> posts;
  return posts;
}

// A notice step looks again this often.
constexpr int kNoticeLookMs = 50;

QStringList& SaidLines() {
  static QStringList said;
  return said;
}

}  // namespace

void VZPageToolSaid(const QString& line) {
  SaidLines().append(line);
}

void VZCountStepNotices(const std::vector<VZPageStep>& steps) {
  for (const VZPageStep& step : steps) {
    if (step.kind != VZPageStep::Kind::Notice || NoticePosts().count(step.text)) continue;
    NoticePosts()[step.text] = 0;
    VZNotificationCenter::Default().AddObserver(
        step.text, nullptr, [](const QString& name, const QVariantMap&) { ++NoticePosts()[name]; });
  }
}

VZPageStepsRead VZParsePageSteps(const QString& text) {
  VZPageStepsRead read;
  const QStringList lines = text.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith('\r')) line.chop(1);
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith('#')) continue;
    VZPageStep step;
    step.line = int(i + 1);
    // Leading blanks are no part of a typed text.
    const QString error = ReadStep(line.mid(line.indexOf(trimmed.at(0))), step);
    if (!error.isEmpty()) {
      read.error = QString("line %1: %2").arg(step.line).arg(error);
      read.steps.clear();
      return read;
    }
    read.steps.push_back(std::move(step));
  }
  return read;
}

VZPageStepsRead VZReadPageStepsFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    VZPageStepsRead read;
    read.error = "cannot read " + path;
    return read;
  }
  return VZParsePageSteps(QString::fromUtf8(file.readAll()));
}

VZPageStepRunner::VZPageStepRunner(QWindow* window, std::vector<VZPageStep> steps, Hooks hooks)
    : m_window(window), m_steps(std::move(steps)), m_hooks(std::move(hooks)) {
  m_dragTimer.setInterval(kDragMoveMs);
  connect(&m_dragTimer, &QTimer::timeout, this, [this] { DragMove(); });
}

void VZPageStepRunner::Run(std::function<void(bool)> done) {
  m_done = std::move(done);
  m_nNext = 0;
  m_bSayTimes = qEnvironmentVariableIsSet("VZ_STEP_TIMES");
  // done never comes from inside Run.
  QTimer::singleShot(0, this, [this] { Next(); });
}

void VZPageStepRunner::Fail(const VZPageStep& step, const char* what) {
  std::fprintf(stderr, "vztolva: step line %d: %s\n", step.line, what);
  std::fflush(stderr);
  m_done(false);
}

void VZPageStepRunner::SayStepTime() {
  if (!m_bSayTimes || m_nNext == 0) return;
  std::fprintf(stderr, "vztolva: step line %d took %lld ms\n", m_steps[m_nNext - 1].line,
               static_cast<long long>(m_stepClock.restart()));
}

void VZPageStepRunner::Next() {
  SayStepTime();
  m_stepClock.start();
  if (m_nNext >= m_steps.size()) {
    m_done(true);
    return;
  }
  const VZPageStep& step = m_steps[m_nNext++];
  if (!m_window) {
    Fail(step, "the window is gone");
    return;
  }
  // Each step after the events the previous one caused have been handled.
  auto next = [this] { QTimer::singleShot(0, this, [this] { Next(); }); };
  switch (step.kind) {
    case VZPageStep::Kind::Tap:
      Tap(step.from);
      next();
      return;
    case VZPageStep::Kind::TapText:
      TapText(step);
      return;
    case VZPageStep::Kind::SeekText:
      SeekText(step, kVZMaxSeekDrags);
      return;
    case VZPageStep::Kind::Drag:
      StartDrag(step);
      return;
    case VZPageStep::Kind::Wheel:
      Wheel(step);
      next();
      return;
    case VZPageStep::Kind::Type:
      Type(step.text);
      next();
      return;
    case VZPageStep::Kind::Key:
      Key(step.key, step.text);
      next();
      return;
    case VZPageStep::Kind::Wait:
      QTimer::singleShot(VZPageToolScaled(step.ms), this, [this] { Next(); });
      return;
    case VZPageStep::Kind::Notice: {
      QElapsedTimer clock;
      clock.start();
      AwaitNotice(step, ++m_noticesAwaited[step.text], clock);
      return;
    }
    case VZPageStep::Kind::Said:
      AwaitSaid(step, QDeadlineTimer(VZPageToolScaled(step.ms)));
      return;
    case VZPageStep::Kind::WaitText:
      AwaitText(step, QDeadlineTimer(VZPageToolScaled(step.ms)));
      return;
    case VZPageStep::Kind::WaitFile:
      AwaitFile(step, QDeadlineTimer(VZPageToolScaled(step.ms)));
      return;
    case VZPageStep::Kind::Rotate:
      Key(Qt::Key_R, QString(QChar(0x12)), Qt::ControlModifier);
      if (!m_hooks.turned) return next();
      m_hooks.turned([this, &step, next](bool ok) {
        if (!ok) return Fail(step, "the pages did not turn");
        next();
      });
      return;
    case VZPageStep::Kind::Settle:
      if (!m_hooks.settle) return next();
      m_hooks.settle(next);
      return;
    case VZPageStep::Kind::Shot:
      if (!m_hooks.shot || !m_hooks.shot(step.text)) return Fail(step, "the picture was not written");
      next();
      return;
    case VZPageStep::Kind::Front:
      if (!m_hooks.front) return Fail(step, "no page is in front here");
      WaitFront(step, QDeadlineTimer(VZPageToolScaled(kVZFrontWaitMs)));
      return;
    case VZPageStep::Kind::Sweep:
      if (!m_hooks.sweep) return Fail(step, "no sweep can run here");
      m_hooks.sweep(step, [this, &step, next](bool ok) {
        if (!ok) return Fail(step, "the sweep's journal could not be written");
        next();
      });
      return;
    case VZPageStep::Kind::Open:
      if (!m_hooks.open) return Fail(step, "no page can be opened here");
      m_hooks.open(step.pageId, step.text, step.params, [this, &step, next](bool ok) {
        if (!ok) return Fail(step, "the page could not be opened");
        next();
      });
      return;
  }
}

void VZPageStepRunner::AwaitNotice(const VZPageStep& step, int posts, QElapsedTimer clock) {
  const auto counted = NoticePosts().find(step.text);
  if (counted != NoticePosts().end() && counted->second >= posts) {
    QTimer::singleShot(0, this, [this] { Next(); });
    return;
  }
  if (clock.elapsed() > VZPageToolScaled(step.ms)) {
    const QByteArray what = ("\"" + step.text + "\" was not posted in time").toUtf8();
    return Fail(step, what.constData());
  }
  QTimer::singleShot(kNoticeLookMs, this, [this, &step, posts, clock] { AwaitNotice(step, posts, clock); });
}

void VZPageStepRunner::AwaitSaid(const VZPageStep& step, QDeadlineTimer deadline) {
  const bool said = std::any_of(SaidLines().cbegin(), SaidLines().cend(),
                                [&step](const QString& line) { return line.contains(step.text); });
  if (said) {
    QTimer::singleShot(0, this, [this] { Next(); });
    return;
  }
  if (deadline.hasExpired()) {
    const QByteArray what = ("nothing said \"" + step.text + "\" in time").toUtf8();
    return Fail(step, what.constData());
  }
  QTimer::singleShot(kNoticeLookMs, this, [this, &step, deadline] { AwaitSaid(step, deadline); });
}

void VZPageStepRunner::AwaitText(const VZPageStep& step, QDeadlineTimer deadline) {
  if (TextIsVisible(m_window, step.text)) {
    // Then until it stands: a tip's fade-in over, a sliding row come to rest.
    AwaitStill(QDeadlineTimer(VZPageToolScaled(step.ms)),
               [this] { QTimer::singleShot(0, this, [this] { Next(); }); });
    return;
  }
  if (deadline.hasExpired()) {
    const QByteArray what = ("nothing showed \"" + step.text + "\" in time").toUtf8();
    return Fail(step, what.constData());
  }
  QTimer::singleShot(kNoticeLookMs, this, [this, &step, deadline] { AwaitText(step, deadline); });
}

void VZPageStepRunner::AwaitFile(const VZPageStep& step, QDeadlineTimer deadline) {
  if (QFileInfo::exists(step.text)) {
    QTimer::singleShot(0, this, [this] { Next(); });
    return;
  }
  if (deadline.hasExpired()) {
    const QByteArray what = ("no file " + step.text + " in time").toUtf8();
    return Fail(step, what.constData());
  }
  QTimer::singleShot(kNoticeLookMs, this, [this, &step, deadline] { AwaitFile(step, deadline); });
}

void VZPageStepRunner::Mouse(QPointF at, Qt::MouseButtons held, Qt::MouseButton button, QEvent::Type type) {
  if (!m_window) return;
  const QPointF global = m_window->mapToGlobal(at);
  qt_handleMouseEvent(m_window, at, global, held, button, type, Qt::NoModifier, InputTime());
}

void VZPageStepRunner::Tap(QPointF at) {
  VZPageToolTap(m_window, at);
}

void VZPageToolTap(QWindow* window, QPointF at) {
  // The pointer comes to the point first, as a pointer's would, then goes down and up.
  auto mouse = [window, at](Qt::MouseButtons held, Qt::MouseButton button, QEvent::Type type) {
    if (window)
      qt_handleMouseEvent(window, at, window->mapToGlobal(at), held, button, type, Qt::NoModifier,
                          InputTime());
  };
  mouse(Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
  mouse(Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
  mouse(Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

void VZPageStepRunner::TapText(const VZPageStep& step) {
  const std::optional<QPointF> at = WhereTextIsShown(m_window, step.text);
  if (!at) {
    const QByteArray what = ("nothing visible shows \"" + step.text + "\"").toUtf8();
    return Fail(step, what.constData());
  }
  Tap(*at);
  QTimer::singleShot(0, this, [this] { Next(); });
}

void VZPageStepRunner::SeekText(const VZPageStep& step, int dragsLeft) {
  // The rest after a drag lets a list's glide end before it is looked at again; on a busy machine the
  // look also waits until no view moves, or a row could pass by between two looks.
  constexpr int kRestMs = 400;
  constexpr int kStillWaitMs = 5000;
  // A row that has only come in by its edge is dragged on: a tap on a sliver of it lies a rounding off
  // the row beside it.
  if (WhereTextIsShown(m_window, step.text, true)) {
    QTimer::singleShot(0, this, [this] { Next(); });
    return;
  }
  if (dragsLeft == 0) {
    const QByteArray what =
        ("no drag brought \"" + step.text + "\" into view; in view: " + TextsInView(m_window)).toUtf8();
    return Fail(step, what.constData());
  }
  m_afterDrag = [this, &step, dragsLeft] {
    QTimer::singleShot(kRestMs, this, [this, &step, dragsLeft] {
      AwaitStill(QDeadlineTimer(VZPageToolScaled(kStillWaitMs)),
                 [this, &step, dragsLeft] { SeekText(step, dragsLeft - 1); });
    });
  };
  StartDrag(step);
}

void VZPageStepRunner::AwaitStill(QDeadlineTimer deadline, std::function<void()> then) {
  constexpr int kLookAgainMs = 50;
  if (!m_hooks.moving || !m_hooks.moving() || deadline.hasExpired()) return then();
  QTimer::singleShot(kLookAgainMs, this, [this, deadline, then = std::move(then)]() mutable {
    AwaitStill(deadline, std::move(then));
  });
}

void VZPageStepRunner::WaitFront(const VZPageStep& step, QDeadlineTimer deadline) {
  constexpr int kLookAgainMs = 50;
  const VZFrontPage front = m_hooks.front();
  const bool inTab = step.tab < 0 || front.tab == step.tab;
  if (front.pageId == step.pageId && !front.plain && inTab) {
    // The page's own answers and alerts are in before the next step meets it.
    auto next = [this] { QTimer::singleShot(0, this, [this] { Next(); }); };
    const auto& settle = step.answersOnly && m_hooks.answered ? m_hooks.answered : m_hooks.settle;
    if (!settle) return next();
    settle(next);
    return;
  }
  if (deadline.hasExpired()) {
    QString what = QString("page %1 is in front, not %2").arg(front.pageId).arg(step.pageId);
    if (front.pageId == step.pageId)
      what = front.plain
                 ? QString("page %1 shows only its number").arg(step.pageId)
                 : QString("page %1 is in tab %2, not %3").arg(step.pageId).arg(front.tab).arg(step.tab);
    return Fail(step, what.toUtf8().constData());
  }
  QTimer::singleShot(kLookAgainMs, this, [this, &step, deadline] { WaitFront(step, deadline); });
}

void VZPageStepRunner::Wheel(const VZPageStep& step) {
  // The window hands a wheel event to the widget under the point.
  Mouse(step.from, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
  const QPointF global = m_window->mapToGlobal(step.from);
  QWheelEvent event(step.from, global, QPoint(), QPoint(0, step.delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(m_window, &event);
}

void VZPageStepRunner::StartDrag(const VZPageStep& step) {
  m_pDrag = &step;
  m_bDragAtEnd = false;
  Mouse(step.from, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
  Mouse(step.from, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
  m_dragClock.start();
  m_dragTimer.start();
}

void VZPageStepRunner::DragMove() {
  const VZPageStep& step = *m_pDrag;
  if (!m_window) {
    m_dragTimer.stop();
    Fail(step, "the window is gone");
    return;
  }
  // Where the finger is after the real time gone, on the straight line. Within half a move of the end it
  // goes there at once: a last step of a few points over a whole tick would lift the finger slowly, and a
  // scroll view would throw the content less far than the drag's speed does.
  const qint64 left = step.ms - m_dragClock.elapsed();
  const double share = left < kDragMoveMs / 2 ? 1.0 : 1.0 - double(left) / step.ms;
  if (share < 1.0 || !m_bDragAtEnd)
    Mouse(step.from + (step.to - step.from) * share, Qt::LeftButton, Qt::NoButton, QEvent::MouseMove);
  if (share < 1.0) return;
  m_bDragAtEnd = true;
  // A seek's finger rests before it lifts; a drag's lifts with its last move.
  if (step.kind == VZPageStep::Kind::SeekText && m_dragClock.elapsed() < step.ms + kVZSeekRestMs) return;
  m_dragTimer.stop();
  Mouse(step.to, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
  if (std::function<void()> after = std::exchange(m_afterDrag, nullptr)) return after();
  QTimer::singleShot(0, this, [this] { Next(); });
}

void VZPageStepRunner::Type(const QString& text) {
  // One key a character (a pair of surrogates stays one character), with the character as its text.
  for (qsizetype i = 0; i < text.size() && m_window; ++i) {
    const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString character = text.mid(i, n);
    const QChar first = character.at(0);
    const int key = n == 1 && first.unicode() < 0x80 ? first.toUpper().unicode() : int(Qt::Key_unknown);
    Key(key, character);
    i += n - 1;
  }
}

void VZPageStepRunner::Key(int key, const QString& text, Qt::KeyboardModifiers mods) {
  if (!m_window) return;
  qt_handleKeyEvent(m_window, QEvent::KeyPress, key, mods, text, false, 1);
  if (m_window) qt_handleKeyEvent(m_window, QEvent::KeyRelease, key, mods, text, false, 1);
}
