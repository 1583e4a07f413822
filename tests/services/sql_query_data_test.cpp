// CSqlQueryData: cells are reachable only inside the named columns and the rows, empty cells keep the
// later cells in their columns, and copies own everything they hold.
#include "services/sql_query_data.h"

#include <gtest/gtest.h>

#include <memory>

#include "stock_db_test_support.h"

using namespace stockdbtest;

namespace {

// Destroys the strings right after adding them, so any later read of a cell depends on the table
// having made its own copies.
void AddRow(CSqlQueryData& data, const std::vector<std::u16string>& cells) {
  CVZArrayPtr<CVZString16> row;
  for (const std::u16string& cell : cells) row.Add(new CVZString16(S16(cell)));
  data.AddQueryDataOne(&row);
  row.DestroyAll();
}

// The empty code in the second row is deliberate: it lets tests see whether "WKA" stays in column
// 2 or slides into column 1.
CSqlQueryData ThreeColumns() {
  CSqlQueryData data;
  for (const char16_t* name : {u"name", u"code", u"pinyin"}) {
    CVZString16 text = S16(name);
    data.AddFieldName(&text);
  }
  AddRow(data, {u"\u6D66\u53D1\u94F6\u884C", u"600000", u"PFYH"});
  AddRow(data, {u"\u4E07\u79D1A", u"", u"WKA"});
  return data;
}

TEST(SqlQueryData, CellsOutsideTheNamedColumnsAndRowsAreNull) {
  CSqlQueryData data = ThreeColumns();
  ASSERT_EQ(data.GetRow(), 2);
  ASSERT_EQ(data.GetCol(), 3);
  // One step outside on each side of a table of 2 rows and 3 columns: row -1, column -1, row 2 and
  // column 3.
  const int outside[][2] = {{-1, 0}, {0, -1}, {2, 0}, {0, 3}};
  for (const auto& at : outside) EXPECT_EQ(data.GetCell(at[0], at[1]), nullptr) << at[0] << "," << at[1];

  // The row is counted, but without column names there are no columns, so even cell 0,0 is null.
  CSqlQueryData unnamed;
  AddRow(unnamed, {u"600000"});
  EXPECT_EQ(unnamed.GetRow(), 1);
  EXPECT_EQ(unnamed.GetCell(0, 0), nullptr);
}

TEST(SqlQueryData, EmptyCellKeepsTheLaterCellsInTheirColumns) {
  CSqlQueryData data = ThreeColumns();
  EXPECT_EQ(data.GetCell(1, 1), nullptr);
  EXPECT_EQ(Utf8(data.GetCell(1, 2)), "WKA");
  EXPECT_EQ(Utf8(data.GetCell(0, 0)), "浦发银行");

  // Null and empty names are not columns; a null row is no row.
  data.AddFieldName(static_cast<const CVZString16*>(nullptr));
  CVZString16 empty;
  data.AddFieldName(&empty);
  data.AddQueryDataOne(static_cast<const CVZArrayPtr<CVZString16>*>(nullptr));
  EXPECT_EQ(data.GetCol(), 3);
  EXPECT_EQ(data.GetRow(), 2);
}

TEST(SqlQueryData, CopiesOwnTheirNamesAndRows) {
  auto original = std::make_unique<CSqlQueryData>(ThreeColumns());
  ASSERT_NE(original->GetCell(0, 1), nullptr);  // the original holds a cached cell
  CSqlQueryData copy;
  // Gives the target a row of its own, so the assignment must replace it; appending would give
  // three rows.
  AddRow(copy, {u"stale"});
  copy = *original;
  EXPECT_EQ(Utf8(original->GetCell(0, 2)), "PFYH");
  // Destroys the source before the copy is read, so a name or row shared between the two would
  // show here.
  original.reset();
  EXPECT_EQ(copy.GetRow(), 2);
  EXPECT_EQ(copy.GetCol(), 3);
  EXPECT_EQ(Utf8(copy.GetCell(0, 1)), "600000");
  EXPECT_EQ(Utf8(copy.GetFieldName()->GetAt(2)), "pinyin");
}

TEST(SqlQueryData, PlatformStringsFollowTheSameRules) {
  // The null name in the middle adds no column, so "code" becomes column 1 and the cells of a row
  // line up with two columns.
  CSqlQueryData data;
  data.AddFieldName(QString("name"));
  data.AddFieldName(QString());
  data.AddFieldName(QString("code"));
  data.AddQueryDataOne(QStringList{QString::fromUtf8("万科A"), QString()});
  EXPECT_EQ(data.GetCol(), 2);
  EXPECT_EQ(Utf8(data.GetCell(0, 0)), "万科A");
  EXPECT_EQ(data.GetCell(0, 1), nullptr);

  // Texts of known lengths: the length bounds the cell, a null text or length 0 is an empty cell.
  const std::u16string name = u"万科A股", code = u"000002";
  const unsigned short* texts[] = {reinterpret_cast<const unsigned short*>(name.data()), nullptr};
  // The first text has four characters but length 3, so the cell is 万科A without 股. The second text
  // is null, and its length of 6 must not be used to read it.
  const int lengths[] = {3, 6};
  data.AddQueryDataOne(texts, lengths, 2);
  const unsigned short* second[] = {reinterpret_cast<const unsigned short*>(code.data()),
                                    reinterpret_cast<const unsigned short*>(code.data())};
  const int secondLengths[] = {0, 6};
  data.AddQueryDataOne(second, secondLengths, 2);
  ASSERT_EQ(data.GetRow(), 3);
  EXPECT_EQ(Utf8(data.GetCell(1, 0)), "万科A");
  EXPECT_EQ(data.GetCell(1, 1), nullptr);
  EXPECT_EQ(data.GetCell(2, 0), nullptr);
  EXPECT_EQ(Utf8(data.GetCell(2, 1)), "000002");
}

// Clears names and rows together, works on a table that was never filled, and leaves the object
// usable. The cell read beforehand must not be returned from the cache afterwards.
TEST(SqlQueryData, RemoveAllEmptiesEvenWithACachedCell) {
  CSqlQueryData empty;
  empty.RemoveAll();
  EXPECT_EQ(empty.GetRow(), 0);
  CSqlQueryData data = ThreeColumns();
  ASSERT_NE(data.GetCell(0, 0), nullptr);
  data.RemoveAll();
  EXPECT_EQ(data.GetRow(), 0);
  EXPECT_EQ(data.GetCol(), 0);
  EXPECT_EQ(data.GetCell(0, 0), nullptr);
  AddRow(data, {u"x"});
  EXPECT_EQ(data.GetRow(), 1);
}

}  // namespace
