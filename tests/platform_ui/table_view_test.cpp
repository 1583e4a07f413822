// The table view: cells only for the rows on screen, reused by identifier; row and header geometry from
// the data source and delegate; selection by tap with the delegate's veto; edit mode with delete and
// move reaching the data source; a row being edited can be dragged and flung off while its end of editing
// changes the table; a drag ends on its release though a reload took the row it began on away; a reused
// cell shows nothing of the row it showed before.
#include <gtest/gtest.h>

#include <functional>

#include <QSet>
#include <QTest>
#include <QWindow>

#include "platform/ui/switch_view.h"
#include "platform/ui/text_field.h"

#include "platform/ui/table_view.h"
#include "support/qt_gui_app.h"
#include "support/touch.h"

namespace {

QString Path(const VZIndexPath& p) {
  return QString("%1.%2").arg(p.section).arg(p.row);
}

// Rows named "s.r"; even rows are "plain" cells, odd rows "sub" cells of the subtitle style.
class Rows : public IVZTableViewDataSource, public IVZTableViewDelegate {
 public:
  QList<QStringList> sections;
  int made = 0;
  QStringList calls;
  VZIndexPath veto;
  bool movable = false;
  bool refuseMoves = false;
  bool titles = true;
  QList<double> heights;
  QStringList index;

  explicit Rows(QList<int> counts) {
    for (int s = 0; s < counts.size(); ++s) {
      QStringList rows;
      for (int r = 0; r < counts[s]; ++r) rows << Path({s, r});
      sections << rows;
    }
  }
  static QString IdentifierOf(int row) { return row % 2 ? "sub" : "plain"; }

  int numberOfSectionsInTableView(VZTableView*) override { return sections.size(); }
  int numberOfRowsInSection(VZTableView*, int section) override { return sections[section].size(); }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& p) override {
    const QString identifier = IdentifierOf(p.row);
    VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
      ++made;
      cell = new VZTableViewCell(p.row % 2 ? VZTableViewCellStyle::Subtitle : VZTableViewCellStyle::Default,
                                 identifier);
    }
    cell->textLabel()->setText(sections[p.section][p.row]);
    return cell;
  }
  QString titleForHeaderInSection(VZTableView*, int section) override {
    return titles ? QString("Group %1").arg(section) : QString();
  }
  bool canMoveRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return movable; }
  QStringList sectionIndexTitlesForTableView(VZTableView*) override { return index; }
  int sectionForSectionIndexTitle(VZTableView*, const QString& title, int) override {
    calls << "index " + title;
    return title == "Z" ? 99 : int(index.indexOf(title)) * 2;
  }
  void commitEditingStyle(VZTableView* table, VZTableViewCellEditingStyle style,
                          const VZIndexPath& p) override {
    calls << QString("commit %1 %2").arg(int(style)).arg(Path(p));
    sections[p.section].removeAt(p.row);
    table->deleteRowsAtIndexPaths({p});
  }
  void moveRowAtIndexPath(VZTableView*, const VZIndexPath& from, const VZIndexPath& to) override {
    calls << QString("move %1 %2").arg(Path(from), Path(to));
    sections[to.section].insert(to.row, sections[from.section].takeAt(from.row));
  }
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath& p) override {
    return p.row < heights.size() ? heights[p.row] : -1;
  }
  VZIndexPath willSelectRowAtIndexPath(VZTableView*, const VZIndexPath& p) override {
    return p == veto ? VZIndexPath() : p;
  }
  void didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& p) override { calls << "select " + Path(p); }
  void didDeselectRowAtIndexPath(VZTableView*, const VZIndexPath& p) override {
    calls << "deselect " + Path(p);
  }
  VZIndexPath targetIndexPathForMoveFromRowAtIndexPath(VZTableView*, const VZIndexPath&,
                                                       const VZIndexPath& proposed) override {
    return refuseMoves ? VZIndexPath() : proposed;
  }
};

class TableViewTest : public ::testing::Test {
 protected:
  void Show(Rows& rows, VZTableViewStyle style = VZTableViewStyle::Plain) {
    m_table = std::make_unique<VZTableView>(style);
    m_table->setFrame(QRectF(0, 0, 320, 480));
    m_table->setDataSource(&rows);
    m_table->setDelegate(&rows);
    m_table->reloadData();
  }
  QStringList ShownTexts() const {
    QStringList texts;
    for (const VZIndexPath& p : m_table->indexPathsForVisibleRows()) {
      texts << m_table->cellForRowAtIndexPath(p)->textLabel()->text();
    }
    return texts;
  }
  int CellSubviews() const {
    int count = 0;
    for (QWidget* child : VZSubviews(m_table.get())) count += qobject_cast<VZTableViewCell*>(child) ? 1 : 0;
    return count;
  }
  QPointF CentreOf(const VZIndexPath& p) const {
    return m_table->rectForRowAtIndexPath(p).center() - m_table->contentOffset();
  }
  // The table in a shown window of its size, which it leaves again at the end.
  QWidget* ShowInWindow() {
    m_window = std::make_unique<QWidget>();
    m_window->resize(320, 480);
    m_table->setParent(m_window.get());
    m_window->show();
    return m_window.get();
  }
  void TearDown() override {
    if (m_table && m_window) m_table->setParent(nullptr);
  }

  vztest::ManualUiClock m_clock;
  std::unique_ptr<VZTableView> m_table;
  std::unique_ptr<QWidget> m_window;
};

TEST_F(TableViewTest, OnlyRowsOnScreenHaveCellsAndCellsScrolledOffAreReusedByIdentifier) {
  Rows rows({200});
  rows.titles = false;
  Show(rows);
  // One group without a title header: rows of 44 points from the top, 11 of them touch 480 points.
  EXPECT_EQ(m_table->contentSize(), QSizeF(320, 200 * 44));
  EXPECT_EQ(rows.made, 11);
  EXPECT_EQ(CellSubviews(), 11);
  QSet<VZTableViewCell*> first;
  for (VZTableViewCell* cell : m_table->visibleCells()) first.insert(cell);

  m_table->setContentOffset(QPointF(0, 44 * 100));
  EXPECT_EQ(rows.made, 11);
  EXPECT_EQ(CellSubviews(), 11);
  QSet<VZTableViewCell*> later;
  for (VZTableViewCell* cell : m_table->visibleCells()) later.insert(cell);
  EXPECT_EQ(later, first);
  EXPECT_EQ(ShownTexts().first(), "0.100");
  for (const VZIndexPath& p : m_table->indexPathsForVisibleRows()) {
    VZTableViewCell* cell = m_table->cellForRowAtIndexPath(p);
    EXPECT_EQ(cell->reuseIdentifier(), Rows::IdentifierOf(p.row));
    EXPECT_EQ(cell->style(), p.row % 2 ? VZTableViewCellStyle::Subtitle : VZTableViewCellStyle::Default);
    EXPECT_EQ(cell->frame(), QRectF(0, (p.row - 100) * 44, 320, 44));
  }

  // A drag by two rows: first a "sub" row comes in while only a "plain" cell waits (a new cell), then a
  // "plain" row takes the waiting one.
  vztest::Finger(m_table.get(), &m_clock)
      .Down({100, 300})
      .Move({100, 256}, 10)
      .Move({100, 212}, 10)
      .Up({100, 212}, 200);
  EXPECT_FALSE(m_table->isAnimating());
  EXPECT_DOUBLE_EQ(m_table->contentOffset().y(), 44 * 102);
  EXPECT_EQ(ShownTexts().first(), "0.102");
  EXPECT_EQ(CellSubviews(), 11);
  EXPECT_EQ(rows.made, 12);
}

TEST_F(TableViewTest, RowHeightsAndSectionHeadersFollowTheStyleAndTheDelegate) {
  Rows rows({3, 2});
  rows.heights = {60, -1, 30};
  Show(rows, VZTableViewStyle::Grouped);
  // Grouped: a titled header of 46 points, rows inset by 10, a gap of 10 under each group.
  EXPECT_EQ(m_table->rectForHeaderInSection(0), QRectF(0, 0, 320, 46));
  EXPECT_EQ(m_table->rectForRowAtIndexPath({0, 0}), QRectF(10, 46, 300, 60));
  EXPECT_EQ(m_table->rectForRowAtIndexPath({0, 1}), QRectF(10, 106, 300, 44));
  EXPECT_EQ(m_table->rectForRowAtIndexPath({0, 2}), QRectF(10, 150, 300, 30));
  EXPECT_EQ(m_table->rectForHeaderInSection(1), QRectF(0, 190, 320, 46));
  EXPECT_EQ(m_table->rectForRowAtIndexPath({1, 1}), QRectF(10, 236 + 60, 300, 44));
  EXPECT_FALSE(m_table->rectForRowAtIndexPath({1, 2}).isValid());
  EXPECT_EQ(m_table->cellForRowAtIndexPath({0, 0})->groupPosition(), VZCellGroupPosition::Top);
  EXPECT_EQ(m_table->cellForRowAtIndexPath({0, 1})->groupPosition(), VZCellGroupPosition::Middle);
  EXPECT_EQ(m_table->cellForRowAtIndexPath({1, 1})->groupPosition(), VZCellGroupPosition::Bottom);
  QStringList headers;
  for (QLabel* label : m_table->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) headers << label->text();
  EXPECT_EQ(headers, (QStringList{"Group 0", "Group 1"}));

  Rows plain({2});
  Show(plain);
  EXPECT_EQ(m_table->rectForRowAtIndexPath({0, 0}), QRectF(0, 22, 320, 44));
  EXPECT_EQ(m_table->cellForRowAtIndexPath({0, 0})->groupPosition(), VZCellGroupPosition::Plain);
}

TEST_F(TableViewTest, ATapSelectsTheRowAndDeselectsThePreviousOneUnlessTheDelegateVetoes) {
  Rows rows({20});
  rows.veto = {0, 5};
  Show(rows);
  vztest::Finger finger(m_table.get(), &m_clock);
  finger.Tap(CentreOf({0, 2}));
  finger.Tap(CentreOf({0, 3}));
  finger.Tap(CentreOf({0, 5}));
  // A drag is no tap.
  finger.Drag(CentreOf({0, 6}), CentreOf({0, 6}) - QPointF(0, 30));
  EXPECT_EQ(rows.calls, (QStringList{"select 0.2", "deselect 0.2", "select 0.3"}));
  EXPECT_EQ(m_table->indexPathForSelectedRow(), (VZIndexPath{0, 3}));
  EXPECT_FALSE(m_table->cellForRowAtIndexPath({0, 2})->isSelected());
  EXPECT_TRUE(m_table->cellForRowAtIndexPath({0, 3})->isSelected());

  // Selection by the program tells no one; a reload drops it.
  rows.calls.clear();
  m_table->selectRowAtIndexPath({0, 4});
  EXPECT_TRUE(m_table->cellForRowAtIndexPath({0, 4})->isSelected());
  m_table->reloadData();
  EXPECT_FALSE(m_table->indexPathForSelectedRow().isValid());
  EXPECT_TRUE(rows.calls.isEmpty());
}

TEST_F(TableViewTest, InEditModeTheDeleteControlAndTheDeleteButtonCommitTheDelete) {
  Rows rows({5});
  rows.titles = false;
  Show(rows);
  vztest::Finger finger(m_table.get(), &m_clock);
  // Outside edit mode the left edge is just part of the row.
  finger.Tap(QPointF(10, CentreOf({0, 1}).y()));
  EXPECT_EQ(rows.calls, QStringList{"select 0.1"});
  rows.calls.clear();

  m_table->setEditing(true);
  VZTableViewCell* cell = m_table->cellForRowAtIndexPath({0, 1});
  EXPECT_FALSE(cell->deleteControlRect().isEmpty());
  finger.Tap(QPointF(10, CentreOf({0, 1}).y()));
  EXPECT_EQ(m_table->indexPathForDeleteConfirmation(), (VZIndexPath{0, 1}));
  EXPECT_TRUE(cell->showsDeleteConfirmation());
  // A tap elsewhere takes the button away and deletes nothing.
  finger.Tap(CentreOf({0, 3}));
  EXPECT_FALSE(m_table->indexPathForDeleteConfirmation().isValid());
  EXPECT_TRUE(rows.calls.isEmpty());

  finger.Tap(QPointF(10, CentreOf({0, 1}).y()));
  const QPointF button = cell->deleteConfirmationRect().center() + cell->frame().topLeft();
  finger.Tap(button);
  EXPECT_EQ(rows.calls, QStringList{"commit 1 0.1"});
  EXPECT_EQ(m_table->numberOfRowsInSection(0), 4);
  EXPECT_EQ(ShownTexts(), (QStringList{"0.0", "0.2", "0.3", "0.4"}));
  EXPECT_TRUE(m_table->isEditing());
}

TEST_F(TableViewTest, TheSectionIndexStripScrollsToTheSectionOfTheTouchedTitle) {
  Rows rows({8, 8, 8, 8, 8, 8});
  rows.index = {"A", "B", "Z"};
  Show(rows);
  EXPECT_EQ(m_table->sectionIndexTitles(), rows.index);
  // The strip along the right edge: its middle third is "B", which the data source sends to section 2.
  QWidget* strip = m_table->childAt(QPoint(310, 240));
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(qobject_cast<VZTableViewCell*>(strip), nullptr) << "the strip lies over the rows";
  vztest::Finger finger(strip, &m_clock);
  finger.Tap(QPointF(strip->mapFrom(m_table.get(), QPoint(310, 240))));
  EXPECT_EQ(rows.calls, QStringList{"index B"});
  EXPECT_DOUBLE_EQ(m_table->contentOffset().y(), m_table->rectForHeaderInSection(2).top());
  // The strip stays where it was while the rows scrolled under it.
  EXPECT_EQ(m_table->childAt(QPoint(310, 240)), strip);
  EXPECT_EQ(strip->y(), 4);
  // A section out of range scrolls nowhere.
  m_table->touchSectionIndex(2);
  EXPECT_DOUBLE_EQ(m_table->contentOffset().y(), m_table->rectForHeaderInSection(2).top());
  // Grouped tables and data sources without titles show no strip.
  rows.index.clear();
  m_table->reloadData();
  EXPECT_TRUE(m_table->sectionIndexTitles().isEmpty());
}

TEST_F(TableViewTest, DraggingARowByItsGripMovesItUnlessTheDelegateRefusesTheTarget) {
  Rows rows({5});
  rows.titles = false;
  rows.movable = true;
  Show(rows);
  m_table->setEditing(true);
  vztest::Finger finger(m_table.get(), &m_clock);
  const auto grip = [this](int row) { return QPointF(310, CentreOf({0, row}).y()); };
  finger.Drag(grip(0), grip(3));
  EXPECT_EQ(rows.calls, QStringList{"move 0.0 0.3"});
  EXPECT_EQ(ShownTexts(), (QStringList{"0.1", "0.2", "0.3", "0.0", "0.4"}));
  EXPECT_EQ(m_table->contentOffset(), QPointF(0, 0));

  rows.calls.clear();
  rows.refuseMoves = true;
  finger.Drag(grip(4), grip(1));
  EXPECT_TRUE(rows.calls.isEmpty());
  EXPECT_EQ(ShownTexts(), (QStringList{"0.1", "0.2", "0.3", "0.0", "0.4"}));
  EXPECT_EQ(m_table->cellForRowAtIndexPath({0, 4})->frame(), QRectF(0, 4 * 44, 320, 44));
}

TEST_F(TableViewTest, AReloadWithFewerRowsKeepsTheOffsetInsideTheContent) {
  Rows rows({100});
  rows.titles = false;
  Show(rows);
  m_table->scrollToRowAtIndexPath({0, 90}, VZTableViewScrollPosition::Top, false);
  EXPECT_EQ(m_table->contentOffset(), QPointF(0, 100 * 44 - 480));
  rows.sections[0] = rows.sections[0].mid(0, 15);
  m_table->reloadData();
  EXPECT_EQ(m_table->contentOffset(), QPointF(0, 15 * 44 - 480));
  EXPECT_EQ(ShownTexts().last(), "0.14");
  rows.sections[0].clear();
  m_table->reloadData();
  EXPECT_EQ(m_table->contentOffset(), QPointF(0, 0));
  EXPECT_EQ(CellSubviews(), 0);
}

// Rows of text fields whose end of editing grows the table back and reloads it, as a login form does
// when its keyboard goes.
class FieldRows : public Rows, public IVZTextFieldDelegate {
 public:
  using Rows::Rows;
  VZTableView* table = nullptr;
  int ended = 0;

  VZTableViewCell* cellForRowAtIndexPath(VZTableView* t, const VZIndexPath& p) override {
    VZTableViewCell* cell = Rows::cellForRowAtIndexPath(t, p);
    auto* field = cell->contentView()->findChild<VZTextField*>();
    if (!field) {
      field = new VZTextField(cell->contentView());
      field->setGeometry(100, 6, 200, 31);
    }
    field->setDelegate(this);
    return cell;
  }
  void textFieldDidEndEditing(VZTextField*) override {
    ++ended;
    table->setFrame(QRectF(0, 0, 320, 480));
    table->reloadData();
  }
};

TEST_F(TableViewTest, ARowBeingEditedCanBeDraggedAndFlungOffWhileItsEndChangesTheTable) {
  FieldRows rows({60});
  rows.titles = false;
  Show(rows);
  rows.table = m_table.get();
  QWidget* window = ShowInWindow();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  for (int round = 0; round < 2; ++round) {
    m_table->setContentOffset(QPointF(0, 0));
    VZTableViewCell* first = m_table->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(first);
    auto* field = first->contentView()->findChild<VZTextField*>();
    ASSERT_TRUE(field->becomeFirstResponder());
    QTest::keyClicks(field, "880001");
    // The keyboard's room: the table is shorter while the field is edited.
    m_table->setFrame(QRectF(0, 0, 320, 280));
    if (round == 0) {
      vztest::Finger(m_table.get(), &m_clock)
          .Down({15, 220})
          .Move({15, 140}, 100)
          .Move({15, 60}, 100)
          .Up({15, 60}, 200);
    } else {
      vztest::Finger(m_table.get(), &m_clock)
          .Down({15, 260})
          .Move({15, 160}, 10)
          .Move({15, 20}, 10)
          .Up({15, 20});
      for (int i = 0; i < 300 && m_table->isAnimating(); ++i) {
        m_clock.Advance(16);
        m_table->stepAnimation();
      }
    }
    EXPECT_EQ(rows.ended, round + 1) << "the field's editing ended once as its row went";
    EXPECT_EQ(m_table->height(), 480);
    // Every row on screen has its own cell in its place.
    const QList<VZIndexPath> shown = m_table->indexPathsForVisibleRows();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(CellSubviews(), shown.size());
    for (const VZIndexPath& p : shown)
      EXPECT_EQ(m_table->cellForRowAtIndexPath(p)->frame().top(),
                m_table->rectForRowAtIndexPath(p).top() - m_table->contentOffset().y());
  }
}

// Form rows: a field and a switch a row, what is typed or switched kept in the rows' model; the data
// source sets only what its row holds, as a form's rows set their value once they have one.
class FormRows : public IVZTableViewDataSource {
 public:
  struct Row {
    QString text;
    bool on = false;
  };
  QList<Row> rows{40};

  int numberOfRowsInSection(VZTableView*, int) override { return int(rows.size()); }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& p) override {
    VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier("form");
    if (!cell) {
      cell = new VZTableViewCell(VZTableViewCellStyle::Default, "form");
      auto* field = new VZTextField(cell->contentView());
      field->setGeometry(10, 5, 200, 30);
      auto* control = new VZSwitch(cell->contentView());
      control->setGeometry(230, 8, 79, 27);
      QObject::connect(field, &QLineEdit::textChanged,
                       [this, cell](const QString& text) { rows[cell->tag()].text = text; });
      QObject::connect(control, &VZSwitch::valueChanged,
                       [this, cell](bool on) { rows[cell->tag()].on = on; });
    }
    cell->setTag(p.row);
    const Row& row = rows[p.row];
    if (!row.text.isEmpty()) cell->findChild<VZTextField*>()->setText(row.text);
    if (row.on) cell->findChild<VZSwitch*>()->setOn(true);
    return cell;
  }
};

TEST_F(TableViewTest, AReusedCellShowsItsOwnRowsTextAndSwitchAfterAReloadOrAScroll) {
  const struct {
    const char* name;
    std::function<void(VZTableView*)> move;
  } moves[] = {
      {"reload", [](VZTableView* t) { t->reloadData(); }},
      {"scroll a screen", [](VZTableView* t) { t->setContentOffset(QPointF(0, 44 * 11)); }},
      {"scroll away and back",
       [](VZTableView* t) {
         t->setContentOffset(QPointF(0, 44 * 25));
         t->setContentOffset(QPointF(0, 0));
       }},
      {"half a screen, then a reload",
       [](VZTableView* t) {
         t->setContentOffset(QPointF(0, 44 * 5));
         t->reloadData();
       }},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(m.name);
    FormRows form;
    m_table = std::make_unique<VZTableView>();
    m_table->setFrame(QRectF(0, 0, 320, 480));
    m_table->setDataSource(&form);
    m_table->reloadData();
    QWidget* window = ShowInWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Every third row on screen typed in, every row but those switched on by a tap.
    for (int r = 0; r < 11; ++r) {
      VZTableViewCell* cell = m_table->cellForRowAtIndexPath({0, r});
      ASSERT_TRUE(cell) << r;
      if (r % 3 == 0) {
        QTest::keyClicks(cell->findChild<VZTextField*>(), QString("row %1").arg(r));
      } else {
        auto* control = cell->findChild<VZSwitch*>();
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
      }
    }
    ASSERT_EQ(form.rows[3].text, "row 3");
    ASSERT_TRUE(form.rows[4].on);
    m.move(m_table.get());
    ASSERT_FALSE(m_table->indexPathsForVisibleRows().isEmpty());
    for (const VZIndexPath& p : m_table->indexPathsForVisibleRows()) {
      VZTableViewCell* cell = m_table->cellForRowAtIndexPath(p);
      EXPECT_EQ(cell->findChild<VZTextField*>()->text(), form.rows[p.row].text) << p.row;
      EXPECT_EQ(cell->findChild<VZSwitch*>()->isOn(), form.rows[p.row].on) << p.row;
    }
    m_table->setParent(nullptr);
  }
}

TEST_F(TableViewTest, ADragEndsOnItsReleaseThoughAReloadTookItsRowAway) {
  Rows rows({60});
  rows.titles = false;
  Show(rows);
  QWidget* window = ShowInWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // Through the window, as the platform delivers them: the press lands on the row's cell first.
  QWindow* screen = window->windowHandle();
  const QPoint down = CentreOf({0, 5}).toPoint();
  QTest::mousePress(screen, Qt::LeftButton, {}, down);
  for (int step = 1; step <= 4; ++step) QTest::mouseMove(screen, down - QPoint(0, 25 * step));
  ASSERT_TRUE(m_table->isDragging());
  // An answer reloads the list under the finger with no rows: every cell goes back to the queue.
  rows.sections[0].clear();
  m_table->reloadData();
  QTest::mouseRelease(screen, Qt::LeftButton, {}, down - QPoint(0, 100));
  EXPECT_FALSE(m_table->isDragging()) << "the release reached the list";
  // It springs back from past its end; then a tap is the list's as before.
  for (int i = 0; i < 300 && m_table->isAnimating(); ++i) {
    m_clock.Advance(16);
    m_table->stepAnimation();
  }
  EXPECT_EQ(m_table->contentOffset(), QPointF(0, 0));
  rows.sections[0] = Rows({60}).sections[0];
  m_table->reloadData();
  QTest::mouseClick(screen, Qt::LeftButton, {}, CentreOf({0, 2}).toPoint());
  EXPECT_EQ(rows.calls, QStringList{"select 0.2"});
}

}  // namespace
