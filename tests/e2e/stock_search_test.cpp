// The stock search pages of the real program against vz-sim, driven by the page tool's input steps: a
// code only the server knows finds nothing in the local list, the search key asks the cloud (1298) and
// its one find opens the stock page; on the add page (2500, opened from the self-selected list) a tap on
// a find's add button sends the add text to the byte and vz-sim's text reply shows as a tip; the
// on-screen keyboard the key pad's "ABC" key brings up types into the search.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "page_checks.h"
#include "page_run.h"
#include "program_process.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

// The search field, the key pad's OK key and the first find's add button on a 320 x 480 window.
const char kTapField[] = "tap 160 85\n";
const char kTapOk[] = "tap 288 453\n";
const char kTapFirstAdd[] = "tap 293 128\n";

struct SearchRun {
  vztest::TempDir dir;
  vztest::SimProcess sim{dir.File("sim")};
};

void StockSearchRunSteps(SearchRun& run, const char* page, const std::string& answers,
                         const std::string& steps) {
  vztest::WriteSteps(run.dir.File("steps.txt"), steps);
  const QString png = QString::fromStdString(run.dir.File("page.png"));
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(
      run.dir, run.sim, answers,
      {"--shot", page, png, "--shot-steps", QString::fromStdString(run.dir.File("steps.txt"))}));
}

TEST(StockSearchTest, ACodeOnlyTheCloudKnowsIsSearchedThereAndOpened) {
  SearchRun run;
  const std::string none = run.dir.File("none.png");
  StockSearchRunSteps(
      run, "2800", "answer 1298 file cloud-search\nanswer 1280 file stock-head\n",
      std::string(kTapField) + "type 688990\nsettle\nshot " + none + "\n" + kTapOk + "settle\n");
  EXPECT_FALSE(
      run.sim.RecordLines("recv", "id=1298\\r\\nstartrow=0\\r\\nrowcount=20\\r\\nPinyin=688990\\r\\n")
          .empty())
      << "no cloud search";
  const std::string head = vztest::RequestedInstance(run.sim, 1280, "688990");
  ASSERT_FALSE(head.empty()) << "the stock page did not open for 688990";
  EXPECT_FALSE(run.sim.RecordLines("send", head).empty());
  run.sim.Stop();

  // Before the search key: the no-result tip on the page's white ground, in its grey text.
  const QImage image(QString::fromStdString(none));
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(vztest::CountPixelsWhere(image, QRect(60, 195, 200, 50), vztest::IsTipGrey), 100);
}

TEST(StockSearchTest, AnAddOnTheAddPageSendsTheAddTextAndShowsTheReply) {
  SearchRun run;
  const std::string added = run.dir.File("added.png");
  StockSearchRunSteps(run, "2800", "answer 1401 text self-stocks\nanswer 1254 file self-stocks\n",
                      std::string("open 2500 back_pageid=2201\n") + kTapField + "type 600000\nsettle\n" +
                          kTapFirstAdd +
                          // The tip fades in, and the wait for its text waits for the end of its fade too:
                          // the tip stays up only two seconds, which a settle would outwait.
                          "wait-text 8000 已添加自选股\nshot " + added + "\n");
  // The add text closes the request's text as the page wrote it.
  const std::vector<std::string> adds =
      run.sim.RecordLines("recv", "reqctrl=1401\\r\\nstockcode=600000\\r\\n\" ");
  ASSERT_EQ(adds.size(), 1u) << "no add, or more than one";
  EXPECT_NE(adds.front().find(" page=2500 "), std::string::npos);
  // Its text reply went back.
  const std::vector<std::string> after = vztest::RecordFrom(run.sim, "reqctrl=1401");
  EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const std::string& line) {
    return line.rfind("send", 0) == 0 && line.find(" type=0x00000001 ") != std::string::npos &&
           line.find(" page=2500 ") != std::string::npos;
  }));
  run.sim.Stop();

  // The tip with the reply's text: a dark box over the list.
  const QImage image(QString::fromStdString(added));
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(vztest::CountPixels(image, QRect(70, 100, 180, 70), image.pixelColor(100, 160)), 3000);
  EXPECT_LT(image.pixelColor(100, 160).lightness(), 80);
}

TEST(StockSearchTest, TheOnScreenKeyboardTypesIntoTheSearch) {
  SearchRun run;
  const std::string typed = run.dir.File("typed.png");
  // The key pad's "ABC" key brings the letters up; their "p" and "l" (where the key pad has its delete and
  // clear keys, which would type nothing) type "pl", which the list lacks: the no-result tip shows and the
  // letters' search key turns blue.
  StockSearchRunSteps(run, "2800", "",
                      "tap 288 400\nsettle\ntap 302 296\ntap 288 350\nsettle\nshot " + typed + "\n");
  run.sim.Stop();
  const QImage image(QString::fromStdString(typed));
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(vztest::CountPixelsWhere(image, QRect(60, 195, 200, 50), vztest::IsTipGrey), 100)
      << "the no-result tip";
  const auto blue = [](const QColor& c) { return c.blue() > 180 && c.red() < 100; };
  EXPECT_GT(vztest::CountPixelsWhere(image, QRect(245, 440, 70, 36), blue), 1000)
      << "the search key's ready look";
}

}  // namespace
