// The self-selected list editor of page 2228 over a real app frame, taken from the page's nib: the list
// algebra of moves, marks and removals as a table, the request and commit texts byte for byte (a stock
// moved to the top, everything deleted, a mark taken back, nothing touched, done then leaving), the
// delete button's state, and a list longer than the page asked for fetched whole before any commit.
#include "config/setting_vars_proxy.h"
#include "market/market_test_support.h"
#include "pages/quote/quote_nib_classes.h"
#include "pages/selfstock/selfstock_nib_classes.h"
#include "pages/selfstock/table_zi_xuan_edit.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "support/qt_gui_app.h"

namespace {

using markettest::Decoded;

// A list answer: names and codes, with the total rows when given.
std::vector<uint8_t> ListFile(const QStringList& codes, int total = -1) {
  CVZTableFileBuilder b(1, 0);
  // With the default of -1 neither head value is written. A total of 0 is a real value and does go
  // in.
  if (total >= 0) {
    b.AddHeadInt(34056, total);
    b.AddHeadInt(34055, 0);
  }
  // Both columns are needed: the editor ignores an answer that has codes but no names, as the last
  // test shows.
  const int name = b.AddField(kFieldTypeText | 55, 24);
  const int code = b.AddField(kFieldTypeText | 4, 16);
  b.SetRecordCount(static_cast<uint32_t>(codes.size()));
  for (const QString& c : codes) {
    // The name is built from the code, so each row has a name that isn't empty and belongs to that
    // code.
    b.AddTextCell(name, (QStringLiteral("名") + c).toStdU16String(), 0);
    b.AddTextCell(code, c.toStdU16String(), 0);
  }
  return b.Build();
}

QStringList Codes(int n) {
  QStringList codes;
  // Codes run upwards from 600000, so Codes(45) ends in 600044 and a row's number can be read from
  // its code.
  for (int i = 0; i < n; ++i) codes << QString::number(600000 + i);
  return codes;
}

// Loads the editor page and drives it through the table's own callbacks, so no pointer events are
// needed.
class ZiXuanEditTest : public markettest::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    VZRegisterQuoteNibClasses();
    VZRegisterSelfStockNibClasses();
    m_edit = Load<TableZiXuanEdit>("SelfStockEditPage", 2228);
    ASSERT_NE(m_edit, nullptr);
    ASSERT_NE(m_edit->tableView(), nullptr);
  }
  void Answer(const QStringList& codes, int total = -1) {
    Decoded d(ListFile(codes, total));
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with the
    // list unchanged.
    ASSERT_NE(d.answer(), nullptr);
    // The decoded file lives only for this call. Later moves and commits work from what the editor
    // took out of it.
    m_edit->setData(d.answer());
  }
  // Index paths are section and row, and the list has its rows in section 0. The target is the row
  // where the stock ends up.
  void Move(int from, int to) { m_edit->moveRowAtIndexPath(m_edit->tableView(), {0, from}, {0, to}); }
  // A tap on a row turns its mark on, and a second tap turns it off again.
  void Tap(int row) { m_edit->didSelectRowAtIndexPath(m_edit->tableView(), {0, row}); }

  TableZiXuanEdit* m_edit = nullptr;
};

TEST_F(ZiXuanEditTest, AsksForItsListFromRowZeroUnderInstanceOne) {
  EXPECT_EQ(m_edit->getInstanceId(), 1);
  // The row count comes from the nib, so the page decides how many stocks the first request asks
  // for.
  EXPECT_EQ(m_edit->rows(), 40) << "the hidden label's tag";
  m_edit->requestData(false);
  EXPECT_TRUE(LastSent().contains("[1]\r\nid=1254\r\nstartrow=0\r\nrowcount=40\r\n"))
      << LastSent().toStdString();
  // The same text comes from a free function of instance and row count, checked here without the
  // page.
  EXPECT_EQ(VZZiXuanEditRequestText(1, 40), "[1]\r\nid=1254\r\nstartrow=0\r\nrowcount=40\r\n");
}

// Moves and marks on A B C D (server indexes 0..3): display order, marks and the list text.
struct AlgebraCase {
  const char* what;
  // The pair means different things by kind: a move uses both numbers, a toggle only the first,
  // and a delete neither.
  std::vector<std::pair<char, std::pair<int, int>>> steps;  // 'm' move from, to; 't' toggle at; 'd' delete
  // Server indexes in display order: {3, 0, 1, 2} means the fourth stock of the answer is shown
  // first.
  QList<int> order;
  // Marks are kept as server indexes too, not as display rows. That is why a move can't shift a
  // mark onto another stock.
  QList<int> marked;
  const char* text;
};

// Qt compares two empty lists through a null pointer; the standard vector does not.
std::vector<int> Std(const QList<int>& list) {
  return std::vector<int>(list.begin(), list.end());
}

class ZiXuanEditAlgebraTest : public ::testing::TestWithParam<AlgebraCase> {};

TEST_P(ZiXuanEditAlgebraTest, FollowsTheSteps) {
  const AlgebraCase& c = GetParam();
  VZZiXuanEditList list;
  // Names come first and codes second. The expected texts are in capitals, so a list text built
  // from the names would fail.
  list.load({"a", "b", "c", "d"}, {"A", "B", "C", "D"});
  // The steps run in order on one list, so each toggle or move refers to the rows as the steps
  // before it left them.
  for (const auto& [kind, args] : c.steps) {
    if (kind == 'm') list.move(args.first, args.second);
    if (kind == 't') list.toggle(args.first);
    if (kind == 'd') list.removeMarked();
  }
  EXPECT_EQ(Std(list.order), Std(c.order)) << c.what;
  EXPECT_EQ(Std(list.marked), Std(c.marked)) << c.what;
  EXPECT_EQ(list.listText(), QString::fromLatin1(c.text)) << c.what;
}

// A move takes the stock out and puts it in at the target row: 0 to 2 turns A B C D into B C A D.
// In "marks follow a move" rows 3 and 0 are marked, then D goes to row 1, and the marks are still
// on A and D. An emptied list gives a single space, not an empty text. Rows outside the list, such
// as a toggle at 7 or a move to 9, are ignored.
INSTANTIATE_TEST_SUITE_P(
    Steps, ZiXuanEditAlgebraTest,
    ::testing::Values(
        AlgebraCase{"untouched", {}, {0, 1, 2, 3}, {}, "A|B|C|D|"},
        AlgebraCase{"last to the top", {{'m', {3, 0}}}, {3, 0, 1, 2}, {}, "D|A|B|C|"},
        AlgebraCase{"first down to third", {{'m', {0, 2}}}, {1, 2, 0, 3}, {}, "B|C|A|D|"},
        AlgebraCase{"there and back", {{'m', {1, 3}}, {'m', {3, 1}}}, {0, 1, 2, 3}, {}, "A|B|C|D|"},
        AlgebraCase{"marks follow a move",
                    {{'t', {3, 0}}, {'t', {0, 0}}, {'m', {3, 1}}},
                    {0, 3, 1, 2},
                    {0, 3},
                    "A|D|B|C|"},
        AlgebraCase{"unmark", {{'t', {2, 0}}, {'t', {2, 0}}}, {0, 1, 2, 3}, {}, "A|B|C|D|"},
        AlgebraCase{"delete the marked", {{'t', {1, 0}}, {'t', {2, 0}}, {'d', {0, 0}}}, {0, 3}, {}, "A|D|"},
        AlgebraCase{"delete everything",
                    {{'t', {0, 0}}, {'t', {1, 0}}, {'t', {2, 0}}, {'t', {3, 0}}, {'d', {0, 0}}},
                    {},
                    {},
                    " "},
        AlgebraCase{"a tap outside", {{'t', {7, 0}}, {'m', {0, 9}}}, {0, 1, 2, 3}, {}, "A|B|C|D|"}));

TEST_F(ZiXuanEditTest, TheCommitTextsGoOutByteForByte) {
  Answer({"A", "B", "C"});
  // Taking C from row 2 to row 0 gives C, A, B, which is the order the commit has to carry.
  Move(2, 0);
  EXPECT_TRUE(m_edit->onFinishCommit());
  EXPECT_TRUE(LastSent().contains("[1]\r\nid=1254\r\nreqctrl=4555\r\nselfstock=C|A|B|\r\n"))
      << LastSent().toStdString();
  // The commit also sets a shared variable, so code outside the editor can tell that the list
  // changed.
  int changed = 0;
  ASSERT_TRUE(QX_Setting_Vars_Proxy::GetVariableValue("ChangedSelfStock", changed, "default"));
  EXPECT_EQ(changed, 1);

  // Everything deleted: no selfstock line.
  Answer({"A", "B", "C"});
  for (int row = 0; row < 3; ++row) Tap(row);
  // Deleting sends the new list itself, without waiting for onFinishCommit.
  m_edit->deleteStock();
  // The emptied list's text is a single space, but the request leaves out the whole selfstock line
  // instead of sending it.
  EXPECT_TRUE(LastSent().contains("[1]\r\nid=1254\r\nreqctrl=4555\r\n")) << LastSent().toStdString();
  EXPECT_FALSE(LastSent().contains("selfstock="));
}

TEST_F(ZiXuanEditTest, AMarkTakenBackSendsOnceAndUntouchedSendsNothing) {
  Answer({"A", "B", "C"});
  // The variable is shared, so it is set to 0 first. Otherwise a 1 from an earlier commit could be
  // taken for one made here.
  QX_Setting_Vars_Proxy::SetVariableValue("ChangedSelfStock", 0, "default");
  // Leaving the page is also a moment to commit, but only when something was touched.
  m_edit->willDisappear();
  EXPECT_FALSE(LastSent().contains("reqctrl=4555")) << "nothing touched";
  EXPECT_FALSE(m_edit->onFinishCommit());
  // Starting from -1 shows that the 0 read below really came from the variable.
  int changed = -1;
  QX_Setting_Vars_Proxy::GetVariableValue("ChangedSelfStock", changed, "default");
  EXPECT_EQ(changed, 0);

  // Two taps leave the list as it was, yet they count as a touch, so done sends the same order
  // once.
  Tap(1);
  Tap(1);
  m_edit->done();
  EXPECT_TRUE(LastSent().contains("[1]\r\nid=1254\r\nreqctrl=4555\r\nselfstock=A|B|C|\r\n"))
      << LastSent().toStdString();
  EXPECT_TRUE(m_ui.calls.contains("GoBack")) << m_ui.calls.join("\n").toStdString();
  EXPECT_FALSE(m_edit->onFinishCommit()) << "leaving after done sends nothing more";
  // A move after the commit is a new change.
  Move(0, 2);
  // The commit by done cleared the change, and this move sets it again. A B C with row 0 moved to
  // row 2 becomes B C A.
  EXPECT_TRUE(m_edit->onFinishCommit());
  EXPECT_TRUE(LastSent().contains("selfstock=B|C|A|\r\n")) << LastSent().toStdString();
}

TEST_F(ZiXuanEditTest, TheDeleteButtonIsOnWhileRowsAreMarked) {
  Answer({"A", "B", "C"});
  ASSERT_NE(m_edit->deleteButton(), nullptr);
  EXPECT_FALSE(m_edit->deleteButton()->isEnabled());
  Tap(0);
  Tap(2);
  EXPECT_TRUE(m_edit->deleteButton()->isEnabled());
  // The cell is asked for through the editor's data source callback, so the table needn't have
  // shown it.
  auto* cell = m_edit->cellForRowAtIndexPath(m_edit->tableView(), {0, 2});
  ASSERT_NE(cell, nullptr);
  VZImageView* mark = nullptr;
  // The cell may hold several image views, so the mark is found by its tag, not by its position.
  for (auto* view : cell->findChildren<VZImageView*>())
    if (VZTag(view) == kVZZiXuanEditMarkTag) mark = view;
  ASSERT_NE(mark, nullptr) << "the mark, tag 1000";
  // With rows 0 and 2 removed only B is left. The marks go with their stocks, so the button must
  // be off again.
  m_edit->deleteStock();
  EXPECT_TRUE(LastSent().contains("[1]\r\nid=1254\r\nreqctrl=4555\r\nselfstock=B|\r\n"))
      << LastSent().toStdString();
  EXPECT_FALSE(m_edit->deleteButton()->isEnabled());
}

// Marked rows scrolled away and back, or reloaded, show their own mark and stock: a cell handed out again
// for another row shows that row's.
TEST_F(ZiXuanEditTest, RowsShownAgainShowTheirOwnMarks) {
  m_edit->requestData(false);
  // Thirty stocks fit into the forty rows asked for, so this one answer is the whole list.
  const QStringList all = Codes(30);
  Answer(all, 30);
  // Rows 0, 2 and 3 are marked with row 1 left out, so a cell carrying over its neighbour's state
  // would show.
  for (int row : {0, 2, 3}) Tap(row);
  VZTableView* table = m_edit->tableView();
  // The offsets run in order: away from the marked rows, back to them, then a reload in place.
  const struct {
    const char* name;
    double offset;
    bool reload;
  } moves[] = {{"a screen down", 480, false}, {"back to the top", 0, false}, {"reloaded", 0, true}};
  for (const auto& m : moves) {
    SCOPED_TRACE(m.name);
    table->setContentOffset(QPointF(0, m.offset));
    if (m.reload) table->reloadData();
    // Without this check an empty table would pass, since the loop below would have nothing to
    // compare.
    ASSERT_FALSE(table->indexPathsForVisibleRows().isEmpty());
    for (const VZIndexPath& p : table->indexPathsForVisibleRows()) {
      auto* cell = qobject_cast<TableCellZixuanEdit*>(table->cellForRowAtIndexPath(p));
      ASSERT_NE(cell, nullptr);
      // The code label is checked along with the mark, because a reused cell could have the right
      // mark and another row's stock.
      EXPECT_EQ(cell->stockCode()->text(), all[p.row]);
      EXPECT_EQ(cell->bSelected(), p.row == 0 || p.row == 2 || p.row == 3) << p.row;
    }
  }
}

TEST_F(ZiXuanEditTest, AListLongerThanThePageIsFetchedWholeBeforeAnyCommit) {
  m_edit->requestData(false);
  const QStringList all = Codes(45);
  // Forty rows arrive but the head says 45, so the editor asks again from row 0 with the full
  // count instead of adding a second part.
  Answer(all.mid(0, 40), 45);
  EXPECT_TRUE(LastSent().contains("[1]\r\nid=1254\r\nstartrow=0\r\nrowcount=45\r\n"))
      << LastSent().toStdString();
  EXPECT_FALSE(m_edit->isWhole());
  Move(39, 0);
  EXPECT_FALSE(m_edit->onFinishCommit()) << "an order of 40 would drop five stocks";
  EXPECT_FALSE(LastSent().contains("reqctrl=4555"));

  // The full answer replaces the partial list along with its move. Had the move of row 39
  // survived, the text below would have 600039 right after 600044.
  Answer(all, 45);
  EXPECT_TRUE(m_edit->isWhole());
  Move(44, 0);
  EXPECT_TRUE(m_edit->onFinishCommit());
  EXPECT_TRUE(LastSent().contains("selfstock=600044|600000|")) << LastSent().toStdString();
  // Each code is followed by one bar, so 45 bars mean that all 45 stocks went out.
  EXPECT_EQ(LastSent().count('|'), 45);
}

TEST_F(ZiXuanEditTest, AnswersWithCodesButNoNamesChangeNothing) {
  Answer({"A", "B"});
  CVZTableFileBuilder b(1, 0);
  const int code = b.AddField(kFieldTypeText | 4, 16);
  b.SetRecordCount(1);
  b.AddTextCell(code, u"Z", 0);
  Decoded d(b.Build());
  // The answer is dropped as a whole: Z is neither added nor put in place of A and B.
  m_edit->setData(d.answer());
  EXPECT_EQ(m_edit->list().codes, (QStringList{"A", "B"}));
  EXPECT_EQ(m_edit->numberOfRowsInSection(m_edit->tableView(), 0), 2);
}

}  // namespace
