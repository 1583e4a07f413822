// The pop-up pages (my indicators, adding one, the indicator parameters and the note) of the real program:
// their nibs are laid out for a page between the bars (320 x 367), the pop-up shows them over the whole
// window below its navigation bar (320 x 416). The page's lists and panels reach the window's bottom
// instead of ending 49 points above it.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <string>

#include "page_checks.h"
#include "page_run.h"
#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

struct PopUpCase {
  const char* page;
  // What the window's bottom rows show in the page's middle: its white list or panel, or else its own
  // grey ground (the parameter pages, whose fields sit at the top).
  bool whiteToTheBottom;
};

const PopUpCase kPopUps[] = {
    {"6000", true},  {"6001", true},  {"6002", false}, {"6003", false}, {"6004", false},
    {"6006", false}, {"6007", false}, {"6008", false}, {"6009", false}, {"6010", false},
    {"6011", false}, {"6012", false}, {"6013", true},  {"6014", false},
};

class PopUpPagesTest : public ::testing::TestWithParam<PopUpCase> {};

TEST_P(PopUpPagesTest, ThePageReachesTheWindowsBottom) {
  const PopUpCase& c = GetParam();
  vztest::TempDir dir;
  vztest::SimProcess sim(dir.File("sim"));
  const QString png = QString::fromStdString(dir.File("page.png"));
  ASSERT_NO_FATAL_FAILURE(vztest::RunPageTool(dir, sim, "", {"--shot", c.page, png}));
  sim.Stop();
  const QImage image(png);
  ASSERT_EQ(image.size(), QSize(320, 480));

  const QRect bottom(100, 440, 120, 40);
  const int white = vztest::CountPixels(image, bottom, QColor(255, 255, 255));
  if (c.whiteToTheBottom) {
    EXPECT_GT(white, bottom.width() * bottom.height() * 9 / 10) << "the page ends above the window's bottom";
  } else {
    // The ground under the last field runs on to the bottom in the page's own colour.
    const QColor ground = image.pixelColor(5, 400);
    EXPECT_EQ(vztest::CountPixels(image, QRect(0, 440, 10, 40), ground), 10 * 40);
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, PopUpPagesTest, ::testing::ValuesIn(kPopUps),
                         [](const ::testing::TestParamInfo<PopUpCase>& info) {
                           return std::string(info.param.page);
                         });

}  // namespace
