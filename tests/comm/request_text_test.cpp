/*
 * Checks the writer that builds request texts line by line and the three readers that take such
 * texts apart. The writer's cases sit in a table of builder functions and expected bytes, and a
 * second list holds inputs that must leave the built object invalid and without a text. The reader
 * tests differ in strictness: VZReadRequestSections is lenient and splits by section,
 * VZReadRequestLines puts all lines into one section, and VZReadWholeRequestLines gives either
 * whole lines or no result.
 */
#include "comm/request_text.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct WrittenCase {
  const char* name;
  // Building waits until the test's loop calls this, so a case that goes wrong does so under its
  // own trace name and not while the table is set up.
  std::function<VZRequestText()> write;
  const char* bytes;
};

const WrittenCase kWritten[] = {
    {"head alone", [] { return VZRequestText(7, 1300); }, "[7]\r\nid=1300\r\n"},
    {"paging lines",
     [] { return VZRequestText(12, 1301).line("startrow", 0).line("rowcount", 20).line("sortid", -1); },
     "[12]\r\nid=1301\r\nstartrow=0\r\nrowcount=20\r\nsortid=-1\r\n"},
    {"controls numbered from 0",
     [] {
       // The count comes from the list itself: two pairs give ctrlcount=2, and each ctrlid_n is
       // followed at once by its ctrlvalue_n.
       return VZRequestText(3, 1805).reqctrl(5113).controls(
           {{2000, QStringLiteral("600000")}, {2001, QStringLiteral("1000.50")}});
     },
     "[3]\r\nid=1805\r\nreqctrl=5113\r\nctrlcount=2\r\nctrlid_0=2000\r\nctrlvalue_0=600000\r\nctrlid_1="
     "2001\r\n"
     "ctrlvalue_1=1000.50\r\n"},
    {"a later pair joins its block and count",
     [] {
       // The pair from control() is added after rowcount, yet it lands in the earlier block as
       // index 1, and the count already given as 1 becomes 2. The rowcount line stays behind the
       // block.
       return VZRequestText(3, 1812).controls({{1, QStringLiteral("a")}}).line("rowcount", 40).control(9, 20);
     },
     "[3]\r\nid=1812\r\nctrlcount=2\r\nctrlid_0=1\r\nctrlvalue_0=a\r\nctrlid_1=9\r\nctrlvalue_1=20\r\n"
     "rowcount=40\r\n"},
    {"pairs going on a count written elsewhere",
     [] {
       // continuedControls writes no ctrlcount of its own. The 3 comes in with the raw lines, and
       // the start index 1 numbers the two pairs 1 and 2. That pair 0 is absent does not make the
       // text invalid.
       return VZRequestText::Section(3)
           .lines(QStringLiteral("id=5\r\nctrlcount=3\r\n"))
           .continuedControls(1, {{7, QStringLiteral("0")}, {8, QStringLiteral("20")}});
     },
     "[3]\r\nid=5\r\nctrlcount=3\r\nctrlid_1=7\r\nctrlvalue_1=0\r\nctrlid_2=8\r\nctrlvalue_2=20\r\n"},
    {"an empty value",
     [] {
       // A null QString is written as an empty value: the key and its = stay, and the pair still
       // counts.
       return VZRequestText(3, 1812).controls({{1, QString()}});
     },
     "[3]\r\nid=1812\r\nctrlcount=1\r\nctrlid_0=1\r\nctrlvalue_0=\r\n"},
    {"a blank line after one pair",
     [] {
       // The true in the second pair puts an empty line after it. Numbering and count run on
       // across that line, so the third pair is ctrlid_2.
       return VZRequestText(3, 1812).controls(
           {{1, QStringLiteral("a")}, {2, QString(), true}, {3, QStringLiteral("c")}});
     },
     "[3]\r\nid=1812\r\nctrlcount=3\r\nctrlid_0=1\r\nctrlvalue_0=a\r\nctrlid_1=2\r\nctrlvalue_1="
     "\r\n\r\nctrlid_2=3\r\n"
     "ctrlvalue_2=c\r\n"},
    {"a blank line kept where it stood", [] { return VZRequestText(4, 1951).blankLine().reqctrl(5113); },
     "[4]\r\nid=1951\r\n\r\nreqctrl=5113\r\n"},
    {"the device line appended as it is",
     [] {
       // lines() takes text that brings its own line ends and adds none, so an empty string adds
       // nothing at all, not even a blank line.
       return VZRequestText(5, 1700)
           .line("startrow", 0)
           .lines(QStringLiteral("HDInfo=MAC:0-1,UDID:u,IP:1\r\n"));
     },
     "[5]\r\nid=1700\r\nstartrow=0\r\nHDInfo=MAC:0-1,UDID:u,IP:1\r\n"},
    {"an empty device line", [] { return VZRequestText(5, 1700).lines(QString()); }, "[5]\r\nid=1700\r\n"},
    {"the last line left open",
     [] {
       // Only the final CRLF is left off; the lines before keep theirs.
       return VZRequestText(6, 1810).reqtype(2).line("keydown", QStringLiteral("ok")).leaveLastLineOpen();
     },
     "[6]\r\nid=1810\r\nreqtype=2\r\nkeydown=ok"},
    {"a section with a web page's own id",
     [] { return VZRequestText::Section(9).line("id", QStringLiteral("a1")); }, "[9]\r\nid=a1\r\n"},
    {"the frame's section", [] { return VZRequestText::Frame(2214).line("reqPageCount", 1); },
     "[frame]\r\nid=2214\r\nreqPageCount=1\r\n"},
    {"a body as it came, its last line open",
     [] { return VZRequestText::Section(7).body(QStringLiteral("id=2033\r\nreqctrl=5113")); },
     "[7]\r\nid=2033\r\nreqctrl=5113"},
    {"a body with its last line end",
     [] { return VZRequestText::Section(7).body(QStringLiteral("id=1\r\n")); }, "[7]\r\nid=1\r\n"},
    {"lines without a head",
     [] { return VZRequestText::Lines().reqctrl(1).line("stockcode", QStringLiteral("600000")); },
     "reqctrl=1\r\nstockcode=600000\r\n"},
    {"values keep = and &",
     [] {
       // The first = ends the key, so a value may hold more of them without any escaping.
       return VZRequestText(2, 9).line("url",
                                       QStringLiteral("verify?reqtype=query_account&notcheck=1&account=8"));
     },
     "[2]\r\nid=9\r\nurl=verify?reqtype=query_account&notcheck=1&account=8\r\n"},
    {"text beyond Latin-1", [] { return VZRequestText(2, 9).line("qs_name", QStringLiteral("证券")); },
     "[2]\r\nid=9\r\nqs_name=证券\r\n"},
};

TEST(RequestTextTest, WritesTheExactBytes) {
  for (const WrittenCase& c : kWritten) {
    SCOPED_TRACE(c.name);
    const std::optional<QString> text = c.write().text();
    ASSERT_TRUE(text.has_value());
    // toStdString() converts to UTF-8, so the case with Chinese characters compares three bytes
    // for each of them.
    EXPECT_EQ(text->toStdString(), std::string(c.bytes));
  }
}

TEST(RequestTextTest, RefusesWhatWouldAddALineOfItsOwn) {
  // A CR or LF inside a value would begin a line the caller never asked for: an account of
  // "8\r\nreqctrl=5113" would add a control line. Keys that are empty or hold a space or = are
  // refused too, as are raw lines without a closing CRLF or with a lone CR or LF among them.
  const std::function<VZRequestText()> kRefused[] = {
      [] { return VZRequestText(1, 2).line("account", QStringLiteral("8\r\nreqctrl=5113")); },
      [] { return VZRequestText(1, 2).line("account", QStringLiteral("8\nx=1")); },
      [] {
        return VZRequestText(1, 2).controls({{1, QStringLiteral("pass\rword")}});
      },
      [] { return VZRequestText(1, 2).control(1, QStringLiteral("\n")); },
      [] {
        return VZRequestText(1, 2).continuedControls(3, {{1, QStringLiteral("a\r\nb=1")}});
      },
      [] { return VZRequestText(1, 2).line("bad key", QStringLiteral("1")); },
      [] { return VZRequestText(1, 2).line("a=b", QStringLiteral("1")); },
      [] { return VZRequestText(1, 2).line("", QStringLiteral("1")); },
      [] { return VZRequestText(1, 2).lines(QStringLiteral("HDInfo=x")); },
      [] { return VZRequestText(1, 2).lines(QStringLiteral("a=1\nb=2\r\n")); },
      [] { return VZRequestText(1, 2).lines(QStringLiteral("a=1\r\r\n")); },
  };
  for (size_t i = 0; i < std::size(kRefused); ++i) {
    SCOPED_TRACE(i);
    // Bad input does not interrupt the chain of calls. The object that comes out carries the
    // refusal, so a caller can check once at the end.
    const VZRequestText text = kRefused[i]();
    EXPECT_FALSE(text.isValid());
    EXPECT_FALSE(text.text().has_value());
  }
}

TEST(RequestTextTest, ReadsBackWhatItWrote) {
  const std::optional<QString> text =
      VZRequestText(3, 1805)
          .reqctrl(5113)
          .controls({{2000, QStringLiteral("600000")}, {2001, QStringLiteral("证券")}})
          .text();
  ASSERT_TRUE(text.has_value());
  const std::vector<VZRequestSection> sections = VZReadRequestSections(*text);
  ASSERT_EQ(sections.size(), 1u);
  const VZRequestSection& section = sections[0];
  EXPECT_EQ(section.name, "3");
  EXPECT_EQ(section.RequestId(), 1805);
  ASSERT_NE(section.Find("reqctrl"), nullptr);
  EXPECT_EQ(*section.Find("reqctrl"), "5113");
  // Lookup goes by control id and not by position: 2001 was written as ctrlid_1. An id that is not
  // there gives nullopt, which keeps it apart from a control whose value is empty.
  EXPECT_EQ(section.ControlValue(2001), std::optional<std::string>("证券"));
  EXPECT_EQ(section.ControlValue(2002), std::nullopt);
  const std::vector<std::pair<long, std::string>> pairs = {{2000, "600000"}, {2001, "证券"}};
  EXPECT_EQ(section.Controls(), pairs);
}

TEST(RequestTextTest, ReadsSectionsAsServersDo) {
  // One text with several irregular forms: a line ahead of the first section, which is dropped, a
  // bare LF after [4], a line without =, a repeated id and a last line without an end.
  const std::vector<VZRequestSection> sections = VZReadRequestSections(
      std::string_view("before=1\r\n[frame]\r\npagelist=1,2\r\n\r\n[4]\nid=12x\r\nflag\r\nid=13\r\nv=a=b"));
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].name, "frame");
  ASSERT_EQ(sections[0].values.size(), 1u);
  EXPECT_EQ(sections[1].name, "4");
  // The first id line counts, and only whole digits make an id.
  EXPECT_EQ(sections[1].RequestId(), std::nullopt);
  // A line without = counts as a key with an empty value, so it has to be found. The pointer is
  // asserted because the next check dereferences it.
  ASSERT_NE(sections[1].Find("flag"), nullptr);
  EXPECT_EQ(*sections[1].Find("flag"), "");
  EXPECT_EQ(*sections[1].Find("v"), "a=b");
  EXPECT_TRUE(VZReadRequestSections(std::string_view("[4]\r\nid=\r\n"))[0].RequestId() == std::nullopt);
}

// Lines another part frames, or a text's lines whatever sections hold them, read as one section.
TEST(RequestTextTest, ReadsLinesWithoutTheirSections) {
  // The [3] line neither starts a new section nor hides what stands before it: reqPage from above
  // and id from below end up in the same result.
  const VZRequestSection lines = VZReadRequestLines(
      QStringLiteral("reqPage=3\r\n[3]\r\nid=1806\r\nctrlcount=2\r\nctrlid_0=2000\r\nctrlvalue_0=a\r\n"
                     "ctrlid_3=2001\r\nctrlvalue_3=b"));
  EXPECT_EQ(*lines.Find("reqPage"), "3");
  EXPECT_EQ(lines.RequestId(), 1806);
  // This pair has index 3 although the count says 2 and indexes 1 and 2 are missing, so the search
  // may stop neither at the count nor at a gap.
  EXPECT_EQ(lines.ControlValue(2001), "b");
  // More pairs go on after the highest number, whatever the count says.
  EXPECT_EQ(lines.NextControlIndex(), 4);
  // ctrlid_x has no number and is passed over, which leaves 0 as the next index.
  EXPECT_EQ(VZReadRequestLines(QStringLiteral("id=1\r\nctrlid_x=1\r\n")).NextControlIndex(), 0);
}

// Texts put together outside the writer read as whole lines or not at all.
TEST(RequestTextTest, ReadsWholeLinesOrRefusesTheText) {
  struct Case {
    const char* text;
    // Lines ahead of the first header are kept under an empty name, so a=1 gives {"", 1}, and
    // blank lines are not counted.
    std::vector<std::pair<std::string, size_t>> sections;  // name, line count
    // Whether a result comes back at all. The empty text is whole with no sections, which is not
    // the same as a refusal.
    bool whole;
  } cases[] = {
      {"[3]\r\nid=1806\r\nv=a=b", {{"3", 2}}, true},
      {"a=1\r\n\r\n[3]\r\nid=1\r\n", {{"", 1}, {"3", 1}}, true},
      {"", {}, true},
      {"[3]\r\nid=18\n06\r\n", {}, false},
      {"[3]\r\nid=18\r06\r\n", {}, false},
      {"[3]\r\nid=1806\r", {}, false},
      {"[3]\r\nflag\r\n", {}, false},
      {"[3]\r\n=1\r\n", {}, false},
      {"[]\r\nid=1\r\n", {}, false},
      {"[a[b]\r\nid=1\r\n", {}, false},
      {"[3]x\r\nid=1\r\n", {}, false},
  };
  for (const Case& c : cases) {
    const auto read = VZReadWholeRequestLines(std::string_view(c.text));
    ASSERT_EQ(read.has_value(), c.whole) << c.text;
    if (!read) continue;
    std::vector<std::pair<std::string, size_t>> shape;
    for (const VZRequestSection& section : *read) shape.emplace_back(section.name, section.values.size());
    EXPECT_EQ(shape, c.sections) << c.text;
  }
}

}  // namespace
