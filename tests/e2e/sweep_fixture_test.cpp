// The sweep's checks fire on a page made to fail them: the settings page's stand-in
// (tests/fixtures/ui/sweep) holds a white text on white, two texts over each other, a 返回 that leads
// nowhere and its own spinner turning over an empty list; the home page's buttons that open pages in another
// tab meet the tab check with no table to excuse them.
#include <QString>

#include "page_sweep.h"
#include "support/test_paths.h"

namespace vztest {
namespace {

bool Found(const std::vector<SweepFault>& faults, const char* kind, int page, const char* says) {
  return std::any_of(faults.begin(), faults.end(), [&](const SweepFault& f) {
    return f.kind == QLatin1String(kind) && SweepPageId(f.page) == page &&
           f.detail.contains(QString::fromUtf8(says));
  });
}

TEST(SweepFixture, EachCheckFailsOnItsFault) {
  SweepRun run{"fixture", "", "settle\ntap 32 455\nsettle\n", "depth=1 rows=0 targets=4 turn=0"};
  run.seconds = 240;
  run.bundleExtras = {QString(SourceDir()) + "/tests/fixtures/ui/sweep/SettingPage.ui"};
  std::vector<SweepFault> faults;
  ASSERT_NO_FATAL_FAILURE(run.Go({}, &faults));
  EXPECT_TRUE(Found(faults, "faint", 2030, "看不见的字"));
  EXPECT_TRUE(Found(faults, "text", 2030, "over each other: \"压在下面的字\""));
  EXPECT_TRUE(Found(faults, "back", 2030, "返回 showed 2030"));
  EXPECT_TRUE(Found(faults, "tab", 2202, "shown in tab 1"));
  EXPECT_TRUE(Found(faults, "spinner", 2030, "still turns 10 s after the last answer"));
  // The texts that are right draw no fault.
  EXPECT_FALSE(Found(faults, "faint", 2030, "压在下面的字"));
}

}  // namespace
}  // namespace vztest
