// The page tool's sweep: from the page in front it taps every tappable thing in turn (enabled buttons, the
// bar's right item, segments, menu items, the rows of each list, the rows of a picker), depth first to a
// bounded depth, and goes back by the page's 返回 or close item after each page it reaches. Each new page is
// pictured upright and turned, with the texts a user sees on it (those no other view covers), and what the
// walk itself sees wrong is written down: a page shown in another tab than its opener's, a 返回 that does
// not show the opener as it was, a turn the page does not follow, a spinner still turning long after the
// last answer. The sweep step of the page tool's steps runs it; a test reads its journal.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "pagetool/page_steps.h"

struct VZSweepOptions {
  QString folder;
  // Taps deep from the first page.
  int depth = 3;
  // The first rows of each list that are tapped; a list whose rows lead to pages of different ids (a menu)
  // has all its rows tapped, a data list whose rows all lead to one page kind only these.
  int rows = 2;
  // The most taps tried on one page, besides the rows of its menus.
  int targets = 24;
  // Pages are also pictured turned.
  bool turn = true;
  // The sweep stops opening pages after this many seconds (scaled), so a run keeps its time.
  int budgetSeconds = 600;
  // Pages tapped into but not walked nor pictured: another sweep's.
  QSet<int> skip;
};

class VZPageSweep : public QObject {
 public:
  // What the sweep needs of the page tool: settle, turned (after the device turn), the input of a tap.
  struct Hooks {
    std::function<void(std::function<void()> then)> settle;
    std::function<void(std::function<void(bool ok)> then)> turned;
    std::function<void(QPointF at)> tap;
  };
  // One thing to tap: what it shows (its label), its kind, its point in the window.
  struct Target {
    QString kind;
    QString label;
    int ordinal = 0;
    QPointF at;
    // A tap on the bar's back item, or a page's close item: the way back, not a way on.
    bool back = false;
    // While it lives: the view tapped, its point found again once it is scrolled into view.
    QPointer<QWidget> widget;
    // A list's row (list: its list's index on the page) or a picker's row, scrolled or turned into view
    // before the tap.
    int list = -1;
    int section = 0;
    int row = -1;
    // A view inside a scroll view off its shown part (a paged screen): the scroll view's index on the
    // page and the offset that shows the view.
    int scroller = -1;
    QPointF offset;
  };
  // Where the walk stands: the page in front and how it was reached.
  struct Place {
    int pageId = -1;
    QString code;
    int tab = -1;
    int stackDepth = 0;
    bool popUp = false;
    bool alert = false;
    // A picker panel over the page, with the first title of its wheel.
    QString picker;
    QString Key() const;
    bool operator==(const Place& other) const;
  };

  VZPageSweep(VZSweepOptions options, Hooks hooks);
  // Walks from the page in front; done gets false when the journal could not be written.
  void Run(std::function<void(bool ok)> done);

  // Grows as the walk moves on.
  size_t Taps() const { return size_t(m_nTaps); }

  static Place Here();
  // The tappable things in front, in reading order, with up to rowsPerList rows of each list.
  static std::vector<Target> Targets(int rowsPerList);
  // The rows of a list tapped at most; a picker's rows too.
  static constexpr int kMaxRowsPerList = 40;

 private:
  struct Node {
    Place place;
    // Pages pushed over the first one on the way here: a segment's sibling that took its opener's place
    // stands on its opener's level.
    int level = 0;
    std::vector<Target> path;
    std::vector<QPointF> offsets;
    // What the rows of each list tapped so far led to (a page id, or "-" for none).
    std::map<int, QSet<QString>> rowOutcomes;
  };
  void Explore(Node node, std::function<void()> done);
  void ExploreTargets(std::shared_ptr<Node> here, std::function<void()> done);
  // Taps a first-use guide away (at most taps times), as a user does before anything else.
  void ClearGuides(int taps, std::function<void()> then);
  static constexpr int kGuideTaps = 2;
  // anew: the page was made anew for this target already.
  void TryTarget(std::shared_ptr<Node> node, std::shared_ptr<std::vector<Target>> targets, size_t i,
                 std::function<void()> done, bool anew = false);
  void Arrived(std::shared_ptr<Node> node, const Target& target, std::function<void()> then);
  void GoBack(const Node& child, const Node& opener, std::function<void()> then, bool guidesTapped = false);
  // anew: from the tab's first page again even where the node's place is in front.
  void Restore(const Node& node, std::function<void(bool ok)> then, bool anew = false);
  // Unwind's steps meaning "from the tab's first page again".
  static constexpr int kAnew = -1;
  void Replay(std::shared_ptr<Node> node, size_t i, std::function<void(bool ok)> then);
  void DismissAlert(const Node& node, std::function<void()> then);
  void Picture(const Node& node, const QString& orientation);
  void CheckTurned(const Node& node, std::function<void()> then);
  void AwaitSpinners(const Node& node, std::function<void()> then);
  void AwaitSpinnersFrom(const Node& node, std::function<void()> then, QElapsedTimer clock, int answers);
  void Unwind(std::shared_ptr<Node> node, int steps, std::function<void(bool ok)> then);
  void TapTarget(const Target& target, std::function<void(const Target& tapped)> then);
  // Scrolls a row or a view of a scroll view into view (or turns a picker to its row): the target as it
  // now stands; false when it is gone.
  static bool Reveal(Target* target);
  bool SkippedRow(const Node& node, const Target& target) const;
  static bool SameTarget(const Target& a, const Target& b);
  void Fault(const QString& kind, const Node& node, const QString& detail, const QString& shot = {});
  QString PathText(const std::vector<Target>& path) const;
  QString Shot(const QString& stem);
  void Line(const QString& line);
  bool OverBudget() const;
  static std::vector<QPointF> ScrollOffsets();

  VZSweepOptions m_options;
  Hooks m_hooks;
  QFile m_journal;
  QSet<QString> m_seen;
  // Where the sweep began.
  Place m_root;
  int m_nPages = 0;
  int m_nTaps = 0;
  int m_nShots = 0;
  bool m_bBudgetSaid = false;
  QElapsedTimer m_clock;
  std::function<void(bool)> m_done;
};
