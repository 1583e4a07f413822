// The page tool's steps: each line read into its step (or an error naming the line), and a run over a
// small window where taps, drags and typing arrive through the window as a user's input would: the
// widget under the point gets the press, keeps the moves and the release, and the focus widget the keys.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "pagetool/page_steps.h"
#include "platform/notification_center.h"
#include "platform/ui/scroll_view.h"
#include "support/qt_gui_app.h"

namespace {

using Kind = VZPageStep::Kind;

struct LineCase {
  const char* line;
  Kind kind;
  QPointF from;
  QPointF to;
  int ms;
  QString text;
  int pageId;
  QVariantMap params = {};
};

class PageStepsLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(PageStepsLineTest, ReadsTheStep) {
  const LineCase& c = GetParam();
  const VZPageStepsRead read = VZParsePageSteps(QString::fromUtf8(c.line));
  ASSERT_TRUE(read.ok()) << read.error.toStdString();
  ASSERT_EQ(read.steps.size(), 1u);
  const VZPageStep& step = read.steps[0];
  EXPECT_EQ(step.kind, c.kind);
  EXPECT_EQ(step.from, c.from);
  EXPECT_EQ(step.to, c.to);
  EXPECT_EQ(step.ms, c.ms);
  EXPECT_EQ(step.text, c.text);
  EXPECT_EQ(step.pageId, c.pageId);
  EXPECT_EQ(step.params, c.params);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PageStepsLineTest,
    ::testing::Values(
        LineCase{"tap 10 20.5", Kind::Tap, {10, 20.5}, {}, 0, "", 0},
        LineCase{"  tap 1 2   # the first row", Kind::Tap, {1, 2}, {}, 0, "", 0},
        LineCase{"drag 160 400 160 100", Kind::Drag, {160, 400}, {160, 100}, kVZDefaultDragMs, "", 0},
        LineCase{"drag 0 0 5 6 450", Kind::Drag, {0, 0}, {5, 6}, 450, "", 0},
        // A typed text is the whole rest of the line.
        LineCase{"type 68 # 云端", Kind::Type, {}, {}, 0, QString::fromUtf8("68 # 云端"), 0},
        // So is the text a tap looks for, inner blanks kept.
        LineCase{"tap-text  多银行 资金 ", Kind::TapText, {}, {}, 0, QString::fromUtf8("多银行 资金"), 0},
        LineCase{"seek-text 160 380 160 200.5 直接 还款",
                 Kind::SeekText,
                 {160, 380},
                 {160, 200.5},
                 kVZSeekDragMs,
                 QString::fromUtf8("直接 还款"),
                 0},
        LineCase{"key Return", Kind::Key, {}, {}, 0, "\r", 0},
        LineCase{"key backspace", Kind::Key, {}, {}, 0, "\b", 0},
        LineCase{"wait 250", Kind::Wait, {}, {}, 250, "", 0},
        LineCase{"settle", Kind::Settle, {}, {}, 0, "", 0},
        LineCase{"notice addStockResult 30000", Kind::Notice, {}, {}, 30000, "addStockResult", 0},
        LineCase{"shot after.png", Kind::Shot, {}, {}, 0, "after.png", 0},
        LineCase{"open 2205 600000", Kind::Open, {}, {}, 0, "600000", 2205},
        LineCase{"open 2203\r", Kind::Open, {}, {}, 0, "", 2203},
        LineCase{"open 2500 back_pageid=2201 a=",
                 Kind::Open,
                 {},
                 {},
                 0,
                 "",
                 2500,
                 {{"back_pageid", "2201"}, {"a", ""}}},
        LineCase{"open 2205 600000 tab=1", Kind::Open, {}, {}, 0, "600000", 2205, {{"tab", "1"}}},
        LineCase{"front 2621 # the transfer", Kind::Front, {}, {}, 0, "", 2621},
        LineCase{"wait-said 20000  logged in to # the server ",
                 Kind::Said,
                 {},
                 {},
                 20000,
                 "logged in to # the server",
                 0},
        LineCase{
            "wait-text 8000 委托 已提交", Kind::WaitText, {}, {}, 8000, QString::fromUtf8("委托 已提交"), 0},
        LineCase{
            "wait-file 30000 /tmp/dropped # by the test", Kind::WaitFile, {}, {}, 30000, "/tmp/dropped", 0}));

struct BadCase {
  const char* text;
  const char* error;
};

class PageStepsBadTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(PageStepsBadTest, NamesTheLineAndKeepsNoSteps) {
  const BadCase& c = GetParam();
  const VZPageStepsRead read = VZParsePageSteps(QString::fromUtf8(c.text));
  EXPECT_FALSE(read.ok());
  EXPECT_TRUE(read.steps.empty());
  EXPECT_TRUE(read.error.startsWith(QString::fromUtf8(c.error))) << read.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PageStepsBadTest,
    ::testing::Values(
        BadCase{"tap 1", "line 1: tap"}, BadCase{"# c\n\ntap x 2", "line 3: tap"},
        BadCase{"tap -1 2", "line 1: tap"}, BadCase{"tap nan 2", "line 1: tap"},
        BadCase{"drag 1 2 3", "line 1: drag"}, BadCase{"drag 1 2 3 4 0", "line 1: drag"},
        BadCase{"wheel 1 2", "line 1: wheel"}, BadCase{"wheel 1 2 0", "line 1: wheel"},
        BadCase{"wheel 1 2 99999", "line 1: wheel"}, BadCase{"type", "line 1: type"},
        BadCase{"key F99", "line 1: key"}, BadCase{"notice addStockResult", "line 1: notice"},
        BadCase{"notice addStockResult 0", "line 1: notice"}, BadCase{"tap-text  ", "line 1: tap-text"},
        BadCase{"seek-text 1 2 3 4", "line 1: seek-text"},
        BadCase{"seek-text 1 2 3 x y", "line 1: seek-text"}, BadCase{"key", "line 1: key"},
        BadCase{"wait -5", "line 1: wait"}, BadCase{"wait 5 6", "line 1: wait"},
        BadCase{"settle now", "line 1: settle"}, BadCase{"shot", "line 1: shot"},
        BadCase{"shot /tmp/a b.png", "line 1: shot"}, BadCase{"open 0", "line 1: open"},
        BadCase{"open 2205 600000 600519", "line 1: open"}, BadCase{"open 2205 =1", "line 1: open"},
        BadCase{"open 70000", "line 1: open"}, BadCase{"front", "line 1: front"},
        BadCase{"front 2621 2", "line 1: front"}, BadCase{"front 2621 tab=x", "line 1: front"},
        BadCase{"front 2621 tab=1 tab=2", "line 1: front"}, BadCase{"wait-said 100", "line 1: wait-said"},
        BadCase{"wait-said logged in", "line 1: wait-said"}, BadCase{"wait-text 100", "line 1: wait-text"},
        BadCase{"wait-text soon 委托", "line 1: wait-text"}, BadCase{"wait-file 100", "line 1: wait-file"},
        BadCase{"wait-file 0 /tmp/f", "line 1: wait-file"}, BadCase{"sweep", "line 1: sweep"},
        BadCase{"sweep /tmp/s deep=3", "line 1: sweep"}, BadCase{"sweep /tmp/s depth=x", "line 1: sweep"},
        BadCase{"sweep /tmp/s skip=2608,x", "line 1: sweep"},
        BadCase{"settle\npress 1 2", "line 2: unknown step \"press\""}));

TEST(PageStepsFileTest, AnUnreadableFileIsAnError) {
  EXPECT_FALSE(VZReadPageStepsFile("/nonexistent/steps.txt").ok());
}

// A list's viewport: a drag moves its content by the finger's way, as far as the content reaches.
class Scroller : public QWidget {
 public:
  explicit Scroller(QWidget* parent) : QWidget(parent), content(this) {}
  QWidget content;

 protected:
  void mousePressEvent(QMouseEvent* e) override { m_last = e->position().y(); }
  void mouseMoveEvent(QMouseEvent* e) override {
    const int top = std::clamp(content.y() + int(e->position().y() - m_last), height() - content.height(), 0);
    content.move(0, top);
    m_last = e->position().y();
  }

 private:
  double m_last = 0;
};

// Records the mouse events it gets, in its own coordinates, and when each came (ms since it was made).
class Pad : public QWidget {
 public:
  explicit Pad(QWidget* parent) : QWidget(parent) { m_clock.start(); }
  std::vector<std::pair<QEvent::Type, QPointF>> events;
  std::vector<qint64> times;

 protected:
  void mousePressEvent(QMouseEvent* e) override { Record(e); }
  void mouseMoveEvent(QMouseEvent* e) override { Record(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { Record(e); }
  void wheelEvent(QWheelEvent* e) override {
    events.emplace_back(e->type(), e->position());
    wheelDeltas.push_back(e->angleDelta().y());
  }

 public:
  std::vector<int> wheelDeltas;

 private:
  void Record(QMouseEvent* e) {
    events.emplace_back(e->type(), e->position());
    times.push_back(m_clock.elapsed());
  }
  QElapsedTimer m_clock;
};

class PageStepsRunTest : public ::testing::Test {
 protected:
  PageStepsRunTest() {
    window.setGeometry(0, 0, 320, 480);
    pad.setGeometry(0, 100, 320, 200);
    field.setGeometry(10, 20, 200, 30);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  // Runs the steps to their end; whether every one went well.
  bool Run(const char* text) {
    const VZPageStepsRead read = VZParsePageSteps(QString::fromUtf8(text));
    EXPECT_TRUE(read.ok()) << read.error.toStdString();
    VZPageStepRunner::Hooks hooks;
    hooks.settle = [this](std::function<void()> then) {
      ++settles;
      then();
    };
    hooks.answered = [this](std::function<void()> then) {
      ++answersAwaited;
      then();
    };
    hooks.open = [this](int pageId, const QString& code, const QVariantMap&, std::function<void(bool)> then) {
      opened.push_back(QString("%1 %2").arg(pageId).arg(code));
      then(pageId != 404);
    };
    hooks.shot = [this](const QString& file) {
      shots << file;
      return file != "bad.png";
    };
    hooks.front = [this] { return front; };
    VZPageStepRunner runner(window.windowHandle(), read.steps, hooks);
    QEventLoop loop;
    bool result = false;
    runner.Run([&](bool ok) {
      result = ok;
      loop.quit();
    });
    loop.exec();
    return result;
  }

  QWidget window;
  Pad pad{&window};
  QLineEdit field{&window};
  int settles = 0;
  int answersAwaited = 0;
  VZFrontPage front;
  std::vector<QString> opened;
  QStringList shots;
};

// A notice counts from the counting's start: a post before its step lets the step go on at once, the
// second step of the name waits for the second post, and a notice never posted fails at its deadline.
TEST_F(PageStepsRunTest, ANoticeStepWaitsForItsPostCountedFromTheStart) {
  const char* text = "notice vzTestPosted 5000\nnotice vzTestPosted 5000\nsettle\n";
  VZCountStepNotices(VZParsePageSteps(QString::fromUtf8(text)).steps);
  VZNotificationCenter::Default().Post("vzTestPosted");
  QTimer::singleShot(200, [] { VZNotificationCenter::Default().Post("vzTestPosted"); });
  EXPECT_TRUE(Run(text));
  EXPECT_EQ(settles, 1);

  VZCountStepNotices(VZParsePageSteps("notice vzTestNever 100").steps);
  EXPECT_FALSE(Run("notice vzTestNever 100\nsettle\n"));
  EXPECT_EQ(settles, 1);
}

TEST_F(PageStepsRunTest, ATapReachesTheWidgetUnderThePoint) {
  ASSERT_TRUE(Run("tap 30 150"));
  std::vector<QEvent::Type> kinds;
  for (const auto& [type, at] : pad.events)
    if (type != QEvent::MouseMove) kinds.push_back(type);
  EXPECT_EQ(kinds, (std::vector<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonRelease}));
  EXPECT_EQ(pad.events.back().second, QPointF(30, 50));
}

TEST_F(PageStepsRunTest, ADragKeepsItsMovesAndReleaseOnThePressedWidget) {
  // From inside the pad to above it, over the line edit: the grab keeps everything on the pad. Long enough
  // that a busy machine's late timer still leaves moves between the press and the release.
  ASSERT_TRUE(Run("drag 100 280 100 30 480"));
  ASSERT_GE(pad.events.size(), 4u);
  EXPECT_EQ(pad.events.front(), std::make_pair(QEvent::MouseButtonPress, QPointF(100, 180)));
  EXPECT_EQ(pad.events.back(), std::make_pair(QEvent::MouseButtonRelease, QPointF(100, -70)));
  // Moves in between, going up.
  double lastY = 180;
  int moves = 0;
  for (size_t i = 1; i + 1 < pad.events.size(); ++i) {
    ASSERT_EQ(pad.events[i].first, QEvent::MouseMove);
    EXPECT_LE(pad.events[i].second.y(), lastY);
    lastY = pad.events[i].second.y();
    ++moves;
  }
  EXPECT_GE(moves, 2);
}

TEST(PageStepsSweepLineTest, ReadsTheFolderAndTheBounds) {
  const VZPageStepsRead read = VZParsePageSteps("sweep /tmp/sweep depth=3 rows=1 turn=0 skip=2608,2650");
  ASSERT_TRUE(read.ok()) << read.error.toStdString();
  ASSERT_EQ(read.steps.size(), 1u);
  EXPECT_EQ(read.steps[0].kind, Kind::Sweep);
  EXPECT_EQ(read.steps[0].text, QStringLiteral("/tmp/sweep"));
  EXPECT_EQ(read.steps[0].params.value("depth").toInt(), 3);
  EXPECT_EQ(read.steps[0].params.value("rows").toInt(), 1);
  EXPECT_EQ(read.steps[0].params.value("turn").toInt(), 0);
  EXPECT_EQ(read.steps[0].params.value("skip").toList(), (QVariantList{2608, 2650}));
}

TEST(PageStepsWheelLineTest, ReadsThePointAndTheDelta) {
  const VZPageStepsRead read = VZParsePageSteps("wheel 100 200.5 -120 # narrower");
  ASSERT_TRUE(read.ok()) << read.error.toStdString();
  ASSERT_EQ(read.steps.size(), 1u);
  EXPECT_EQ(read.steps[0].kind, Kind::Wheel);
  EXPECT_EQ(read.steps[0].from, QPointF(100, 200.5));
  EXPECT_EQ(read.steps[0].delta, -120);
}

TEST_F(PageStepsRunTest, AWheelReachesTheWidgetUnderThePoint) {
  ASSERT_TRUE(Run("wheel 30 150 -120\nwheel 40 160 240\nwheel 50 35 120"));
  EXPECT_EQ(pad.wheelDeltas, (std::vector<int>{-120, 240}));
  std::vector<std::pair<QEvent::Type, QPointF>> wheels;
  for (const auto& e : pad.events)
    if (e.first == QEvent::Wheel) wheels.push_back(e);
  ASSERT_EQ(wheels.size(), 2u);
  EXPECT_EQ(wheels[0].second, QPointF(30, 50));
}

TEST_F(PageStepsRunTest, TypingGoesToTheWidgetATapFocused) {
  ASSERT_TRUE(Run("tap 50 35\ntype 688 云x\nkey Backspace\ntype 9"));
  EXPECT_EQ(field.text(), QString::fromUtf8("688 云9"));
  EXPECT_TRUE(pad.events.empty());
}

TEST_F(PageStepsRunTest, ATextTapHitsTheVisibleWidgetShowingItAndFailsWhenNoneIsSeen) {
  // A list's viewport under the pad: one row in view with its label over it, one scrolled below the
  // viewport's edge, one hidden.
  QWidget viewport(&window);
  viewport.setGeometry(0, 300, 320, 100);
  Pad row(&viewport);
  row.setGeometry(0, 10, 320, 44);
  QLabel title(QString::fromUtf8("融资融券"), &row);
  title.setGeometry(10, 12, 100, 20);
  title.setAttribute(Qt::WA_TransparentForMouseEvents);
  QLabel below(QString::fromUtf8("股份转让"), &viewport);
  below.setGeometry(10, 150, 100, 20);
  QLabel hidden(QString::fromUtf8("退出登录"), &viewport);
  hidden.setGeometry(10, 60, 100, 20);
  hidden.hide();
  viewport.show();

  ASSERT_TRUE(Run("tap-text 融资融券"));
  ASSERT_FALSE(row.events.empty());
  EXPECT_EQ(row.events.back(),
            std::make_pair(QEvent::MouseButtonRelease, QPointF(title.mapTo(&row, title.rect().center()))));
  EXPECT_FALSE(Run("tap-text 股份转让"));
  EXPECT_FALSE(Run("tap-text 退出登录"));
  EXPECT_FALSE(Run("tap-text 融资"));

  // A value label laid over its row's title, as a value cell's, lets the tap through to the row; a plain
  // label of another parent over the title (a tip) does not.
  Pad valueRow(&viewport);
  valueRow.setGeometry(0, 54, 320, 44);
  QLabel valueTitle(QString::fromUtf8("版本信息"), &valueRow);
  valueTitle.setGeometry(10, 0, 300, 44);
  QLabel value(QStringLiteral("1.0.0"), &valueRow);
  value.setGeometry(10, 0, 300, 44);
  value.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  valueRow.show();
  ASSERT_TRUE(Run("tap-text 版本信息"));
  ASSERT_FALSE(valueRow.events.empty());
  EXPECT_EQ(valueRow.events.back(),
            std::make_pair(QEvent::MouseButtonRelease,
                           QPointF(valueTitle.mapTo(&valueRow, valueTitle.rect().center()))));
  QLabel tip(QStringLiteral("tip"), &viewport);
  tip.setGeometry(0, 54, 320, 44);
  tip.show();
  EXPECT_FALSE(Run("tap-text 版本信息"));
  tip.hide();

  // A panel over the row takes it out of reach.
  QWidget panel(&window);
  panel.setGeometry(0, 250, 320, 200);
  panel.show();
  const size_t before = row.events.size();
  EXPECT_FALSE(Run("tap-text 融资融券"));
  EXPECT_EQ(row.events.size(), before);
}

TEST_F(PageStepsRunTest, ASeekDragsTheListUntilTheTextIsInViewAndTheTapFindsIt) {
  Scroller list(&window);
  list.setGeometry(0, 300, 320, 150);
  list.content.setGeometry(0, 0, 320, 900);
  QLabel far(QString::fromUtf8("直接还款"), &list.content);
  far.setGeometry(10, 600, 100, 20);
  list.show();

  EXPECT_FALSE(Run("tap-text 直接还款"));
  ASSERT_TRUE(Run("seek-text 160 440 160 320 直接还款\ntap-text 直接还款"));
  // It stopped at the first drag that showed the row, not at the content's end.
  EXPECT_GT(list.content.y(), list.height() - list.content.height());
  EXPECT_TRUE(Run("seek-text 160 320 160 440 直接还款"));
}

// A row that has come in by its edge only is not yet found: a tap on that sliver would lie a rounding off
// the row beside it, so the seek drags on until the row's middle is in view.
TEST_F(PageStepsRunTest, ASeekDragsOnWhileOnlyTheRowsEdgeIsInView) {
  Scroller list(&window);
  list.setGeometry(0, 300, 320, 150);
  list.content.setGeometry(0, 0, 320, 900);
  QLabel edge(QString::fromUtf8("当日委托"), &list.content);
  edge.setGeometry(10, 145, 100, 20);
  list.show();

  ASSERT_TRUE(Run("seek-text 160 440 160 320 当日委托"));
  EXPECT_EQ(list.content.y(), -120);
}

// A seek's finger rests before it lifts, so a scroll view does not glide on: each drag moves the list by
// the drag's own length, and a row a glide would carry past (between one look and the next) is seen.
TEST_F(PageStepsRunTest, ASeekMovesAScrollViewByItsDragsOnly) {
  VZScrollView list(&window);
  list.setFrame(QRectF(0, 300, 320, 150));
  list.setContentSize(QSizeF(320, 900));
  QLabel row(QString::fromUtf8("历史成交"), &list);
  row.setGeometry(10, 345, 100, 20);
  list.show();

  ASSERT_TRUE(Run("seek-text 160 440 160 320 历史成交"));
  EXPECT_EQ(list.contentOffset(), QPointF(0, 240));
}

// A drag whose end falls just after a move (290 ms, a move every 16 ms) lifts the finger at the drag's
// speed: its last step covers the way of the time it took, not a few points over a whole move, which a
// scroll view would take for a finger slowing down and throw its content less far.
TEST_F(PageStepsRunTest, ADragsLastStepKeepsTheDragsSpeed) {
  ASSERT_TRUE(Run("drag 100 280 100 30 290"));
  ASSERT_GE(pad.events.size(), 3u);
  ASSERT_EQ(pad.events.back().first, QEvent::MouseButtonRelease);
  size_t last = pad.events.size() - 1;
  while (last > 0 && pad.events[last].first != QEvent::MouseMove) --last;
  ASSERT_GT(last, 0u);
  EXPECT_EQ(pad.events[last].second, QPointF(100, -70));
  const double way = pad.events[last - 1].second.y() - pad.events[last].second.y();
  const double ms = std::max<qint64>(1, pad.times[last] - pad.times[last - 1]);
  // 250 points in 290 ms; a quarter of that speed leaves room for a late timer on a busy machine.
  EXPECT_GE(way / ms, 250.0 / 290 / 4) << way << " points in " << ms << " ms";
}

TEST_F(PageStepsRunTest, ShotsSettlesAndOpensGoToTheHooksInOrder) {
  ASSERT_TRUE(Run("shot one.png\nsettle\nopen 2205 600000\nwait 1\nshot two.png"));
  EXPECT_EQ(shots, (QStringList{"one.png", "two.png"}));
  EXPECT_EQ(settles, 1);
  EXPECT_EQ(opened, (std::vector<QString>{"2205 600000"}));
}

// A front step waits for its page to come in front; another page, or the page showing only its number, fails
// the run once the wait is over.
TEST_F(PageStepsRunTest, AFrontStepWaitsForItsPageAndFailsOnAnotherOrAPlainOne) {
  front = {2900, false};
  QTimer::singleShot(300, [this] { front = {2901, false}; });
  EXPECT_TRUE(Run("front 2901\nshot after.png"));
  EXPECT_EQ(shots, QStringList{"after.png"});
  // The page's answers are in before the next step.
  EXPECT_EQ(settles, 1);
  EXPECT_FALSE(Run("front 2900\nshot never.png"));
  front = {2900, true};
  EXPECT_FALSE(Run("front 2900\nshot never.png"));
  EXPECT_EQ(shots, QStringList{"after.png"});
}

// A front step with a tab waits for its page in that tab: the page in another tab fails the run.
TEST_F(PageStepsRunTest, AFrontStepWithATabWaitsForThePageInThatTab) {
  const VZPageStepsRead read = VZParsePageSteps("front 2205 tab=0");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.steps.at(0).tab, 0);
  EXPECT_EQ(VZParsePageSteps("front 2205").steps.at(0).tab, -1);
  front = {2205, false, 2};
  QTimer::singleShot(300, [this] { front = {2205, false, 0}; });
  EXPECT_TRUE(Run("front 2205 tab=0\nshot after.png"));
  EXPECT_EQ(shots, QStringList{"after.png"});
  EXPECT_FALSE(Run("front 2205 tab=2\nshot never.png"));
  EXPECT_EQ(shots, QStringList{"after.png"});
}

// "answered" waits for the page's answers only, leaving its own timers to run, in any order with the tab.
TEST_F(PageStepsRunTest, AnAnsweredFrontStepWaitsForTheAnswersAlone) {
  for (const char* line : {"front 2267 answered", "front 2267 tab=1 answered", "front 2267 answered tab=1"}) {
    const VZPageStepsRead read = VZParsePageSteps(QString::fromUtf8(line));
    ASSERT_TRUE(read.ok()) << line;
    EXPECT_TRUE(read.steps.at(0).answersOnly) << line;
  }
  EXPECT_FALSE(VZParsePageSteps("front 2267 tab=1").steps.at(0).answersOnly);
  EXPECT_FALSE(VZParsePageSteps("front 2267 answered answered").ok());
  front = {2267, false, 1};
  EXPECT_TRUE(Run("front 2267 answered\nfront 2267\nshot after.png"));
  EXPECT_EQ(answersAwaited, 1);
  EXPECT_EQ(settles, 1);
}

// A wait-said step goes on once a line said since the start holds its text, and fails at its deadline
// when none does.
TEST_F(PageStepsRunTest, AWaitSaidStepWaitsForTheLineAndFailsWithoutIt) {
  VZPageToolSaid("connected to the quote server");
  QTimer::singleShot(200, [] { VZPageToolSaid("logged in to the quote server"); });
  EXPECT_TRUE(Run("wait-said 5000 connected to\nwait-said 5000 logged in\nshot after.png"));
  EXPECT_EQ(shots, QStringList{"after.png"});
  EXPECT_FALSE(Run("wait-said 100 quote link closed\nshot never.png"));
  EXPECT_EQ(shots, QStringList{"after.png"});
}

// A wait-text step goes on once a shown widget's text holds its text (a tip that lets taps through too),
// and fails at its deadline when none does.
TEST_F(PageStepsRunTest, AWaitTextStepWaitsForTheShownTextAndFailsWithoutIt) {
  QLabel tip(QString::fromUtf8("委托已提交，合同号 17"), &window);
  tip.setGeometry(20, 380, 280, 30);
  tip.setAttribute(Qt::WA_TransparentForMouseEvents);
  tip.hide();
  QTimer::singleShot(200, &tip, [&tip] { tip.show(); });
  EXPECT_TRUE(Run("wait-text 5000 委托已提交\nshot after.png"));
  EXPECT_EQ(shots, QStringList{"after.png"});
  tip.hide();
  EXPECT_FALSE(Run("wait-text 100 委托已提交\nshot never.png"));
  EXPECT_EQ(shots, QStringList{"after.png"});
}

// A wait-file step goes on once its file exists, and fails at its deadline when none comes.
TEST_F(PageStepsRunTest, AWaitFileStepWaitsForTheFileAndFailsWithoutIt) {
  QTemporaryDir dir;
  const QString file = dir.filePath("dropped");
  QTimer::singleShot(200, [file] {
    QFile made(file);
    made.open(QIODevice::WriteOnly);
  });
  EXPECT_TRUE(Run(("wait-file 5000 " + file + "\nshot after.png").toUtf8().constData()));
  EXPECT_EQ(shots, QStringList{"after.png"});
  EXPECT_FALSE(Run(("wait-file 100 " + dir.filePath("never") + "\nshot never.png").toUtf8().constData()));
  EXPECT_EQ(shots, QStringList{"after.png"});
}

TEST_F(PageStepsRunTest, AFailedStepEndsTheRun) {
  EXPECT_FALSE(Run("shot bad.png\nshot never.png"));
  EXPECT_EQ(shots, QStringList{"bad.png"});
  EXPECT_FALSE(Run("open 404\nshot never.png"));
  EXPECT_EQ(shots, QStringList{"bad.png"});
}

}  // namespace
