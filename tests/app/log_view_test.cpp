// The log viewer over the analyzer's "logAnalyzer.dat": 3000-byte pages and the page buttons at the
// file's end, a missing and an empty log, the search that walks from hit to hit and starts over, "clear"
// and "return".
#include "app/log_view.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "config/affair_analyzer.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"

namespace {

class LogViewTest : public testing::Test {
 protected:
  LogViewTest() { m_pOld = VZSetAffairAnalyzer(m_analyzer.get()); }
  ~LogViewTest() override {
    VZSetAffairAnalyzer(m_pOld);
    VZGetRecordingUiServices()->Reset();
  }
  void SetUp() override { VZGetRecordingUiServices()->Reset(); }

  std::string LogPath() const { return m_folders.documents().File(kVZAffairLogName); }
  // Byte i of the log is a letter naming its page: 'a' on page 0, 'b' on page 1, ...
  void WritePagedLog(int size) {
    std::string bytes(static_cast<size_t>(size), ' ');
    for (int i = 0; i < size; ++i)
      bytes[static_cast<size_t>(i)] = static_cast<char>('a' + i / kVZLogViewPageSize);
    vztest::WriteWholeFile(LogPath(), bytes);
  }
  void Click(LogView& view, const char* title) {
    QPushButton* button = view.buttonWithTitle(QString::fromLatin1(title));
    ASSERT_NE(button, nullptr) << title;
    button->click();
  }
  QStringList Alerts() const { return VZGetRecordingUiServices()->calls.filter("ShowAlert"); }

  vztest::ScopedAppFolders m_folders;
  std::unique_ptr<CVZAffairAnalyzer> m_analyzer = std::make_unique<CVZAffairAnalyzer>();
  CVZAffairAnalyzer* m_pOld = nullptr;
};

struct PageStep {
  const char* button;
  int page;
  int bytes;  // of the page's letter
};

struct PagingCase {
  int size;
  std::vector<PageStep> steps;
};

class LogViewPagingTest : public LogViewTest, public testing::WithParamInterface<PagingCase> {};

TEST_P(LogViewPagingTest, PageButtonsStopAtTheLastPage) {
  const PagingCase& c = GetParam();
  WritePagedLog(c.size);
  LogView view(kVZLogViewFrame);
  EXPECT_EQ(view.text(), "log !!!" + QString(std::min(c.size, kVZLogViewPageSize), QLatin1Char('a')));
  for (const PageStep& step : c.steps) {
    Click(view, step.button);
    EXPECT_EQ(view.pageIndex(), step.page) << step.button;
    const QString expected(step.bytes, QLatin1Char(static_cast<char>('a' + step.page)));
    EXPECT_EQ(view.text(), expected) << step.button;
    EXPECT_EQ(view.textView()->toPlainText(), expected) << step.button;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LogViewPagingTest,
                         testing::Values(PagingCase{6500,
                                                    {{"NextPage", 1, 3000},
                                                     {"NextPage", 2, 500},
                                                     {"NextPage", 2, 500},
                                                     {"FirstPage", 0, 3000},
                                                     {"LastPage", 2, 500},
                                                     {"FrontPage", 1, 3000}}},
                                         PagingCase{6000,
                                                    {{"LastPage", 1, 3000},
                                                     {"FirstPage", 0, 3000},
                                                     {"NextPage", 1, 3000},
                                                     {"NextPage", 1, 3000},
                                                     {"NextPage", 1, 3000}}},
                                         PagingCase{100,
                                                    {{"NextPage", 0, 100},
                                                     {"LastPage", 0, 100},
                                                     {"FrontPage", 0, 100},
                                                     {"FirstPage", 0, 100}}}));

TEST_F(LogViewTest, MissingLogLeavesTheViewAsItWasAndAnEmptyLogSaysSo) {
  LogView view(kVZLogViewFrame);
  EXPECT_EQ(view.textView()->toPlainText(), "log !!!");
  for (const char* button : {"NextPage", "LastPage"}) {
    Click(view, button);
    EXPECT_EQ(view.pageIndex(), 0);
    EXPECT_EQ(view.textView()->toPlainText(), "log !!!") << button;
  }
  vztest::WriteWholeFile(LogPath(), "");
  Click(view, "LastPage");
  EXPECT_EQ(view.textView()->toPlainText(), "file size is 0 !!!");
}

TEST_F(LogViewTest, ZeroByteEndsThePageText) {
  vztest::WriteWholeFile(LogPath(), std::string("before\0after", 12));
  LogView view(kVZLogViewFrame);
  view.setLog();
  EXPECT_EQ(view.text(), "before");
}

TEST_F(LogViewTest, SearchWalksFromHitToHitThenStartsOverFromTheTop) {
  const std::string head(50, '.');
  const std::string text =
      head + "ERROR first" + std::string(40, '-') + "error second" + std::string(10, '~');
  vztest::WriteWholeFile(LogPath(), text);
  LogView view(kVZLogViewFrame);
  view.setLog();
  const QString shown = QString::fromStdString(text);
  view.searchField()->setText("error");
  Click(view, "searth");
  CVZRecordingUiServices* ui = VZGetRecordingUiServices();
  // Each excerpt starts 30 characters before its hit; the second hit lies in the last 20 characters.
  EXPECT_EQ(Alerts(), QStringList{"ShowAlert find result " + shown.mid(50 - 30) + " cancle|search next"});
  ASSERT_TRUE(ui->PressAlertButton(1));
  const int second = 50 + 11 + 40;
  EXPECT_EQ(Alerts().last(), "ShowAlert find result " + shown.mid(second - 30) + " cancle|search next");
  ASSERT_TRUE(ui->PressAlertButton(1));
  EXPECT_EQ(Alerts().last(), "ShowAlert find result can not find anymore cancle");
  EXPECT_EQ(view.findRange().location, 0u);
  EXPECT_EQ(view.findRange().length, static_cast<uint32_t>(shown.size()));
  ASSERT_TRUE(ui->PressAlertButton(0));
  Click(view, "searth");
  EXPECT_EQ(Alerts().size(), 4);
  EXPECT_EQ(Alerts().last(), "ShowAlert find result " + shown.mid(50 - 30) + " cancle|search next");
  // "cancle" ends the walk.
  ASSERT_TRUE(ui->PressAlertButton(0));
  EXPECT_EQ(Alerts().size(), 4);
}

TEST_F(LogViewTest, HitInTheFirstThirtyCharactersShowsTheExcerptFromTheHitAndNoWordSearchesNothing) {
  vztest::WriteWholeFile(LogPath(), "0123456789needle and the rest of a longer line of text");
  LogView view(kVZLogViewFrame);
  view.setLog();
  Click(view, "searth");
  EXPECT_TRUE(Alerts().isEmpty());
  view.searchField()->setText("NEEDLE");
  Click(view, "searth");
  EXPECT_EQ(Alerts(), QStringList{"ShowAlert find result needle and the rest of a longer line of text "
                                  "cancle|search next"});
}

TEST_F(LogViewTest, ClearDeletesTheLogAndEmptiesTheViewOnTheNextTurn) {
  vztest::WriteWholeFile(LogPath(), "some log lines");
  LogView view(kVZLogViewFrame);
  view.setLog();
  Click(view, "clear");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(LogPath())));
  EXPECT_TRUE(view.text().isEmpty());
  EXPECT_EQ(view.textView()->toPlainText(), "some log lines");
  ASSERT_TRUE(vztest::PumpUntil([&] { return view.textView()->toPlainText().isEmpty(); }));
}

TEST_F(LogViewTest, ReturnTakesTheViewerOffTheWindowAndTheNextShowingStartsAtPageZero) {
  WritePagedLog(4000);
  QWidget window;
  window.resize(320, 480);
  auto* view = new LogView(kVZLogViewFrame);
  view->addToWindow(&window);
  window.show();
  Click(*view, "NextPage");
  Click(*view, "stopRoll");
  EXPECT_EQ(view->pageIndex(), 1);
  Click(*view, "return");
  EXPECT_EQ(view->parentWidget(), nullptr);
  EXPECT_FALSE(view->isVisible());

  view->setLog();
  view->addToWindow(&window);
  EXPECT_EQ(view->parentWidget(), &window);
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(view->geometry(), kVZLogViewFrame);
  EXPECT_EQ(view->pageIndex(), 0);
  EXPECT_FALSE(view->autoScroll());
  EXPECT_TRUE(view->textView()->isReadOnly());
}

}  // namespace
