// Pictures: bundle files read as they are now (decoded again once changed), the stretchable form that keeps
// its caps, the three-slice stretch between two transparent columns, scaled and rounded pictures.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include "kit/app_paths.h"
#include "platform/ui/image.h"
#include "platform/ui/image_plus.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"

namespace {

// fill() sets every pixel, which matters because a QImage built from a size and a format starts
// with undefined contents.
QImage Filled(int width, int height, QColor color) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

// A picture of solid columns: red left, green middle, blue right, with the given transparent columns.
QImage Columns(int width, int height, const std::vector<int>& clear) {
  QImage image(width, height, QImage::Format_ARGB32);
  for (int x = 0; x < width; ++x) {
    // The bounds are integer divisions. For a width of 15 they are 5 and 10: red in columns 0-4,
    // green in 5-9, blue in 10-14.
    QColor color = x < width / 3 ? Qt::red : x < 2 * width / 3 ? Qt::green : Qt::blue;
    // Clearing overrides the colour. With {4, 10} the last red and the first blue column go, which
    // leaves 4 red, 5 green and 4 blue columns.
    if (std::find(clear.begin(), clear.end(), x) != clear.end()) color = Qt::transparent;
    for (int y = 0; y < height; ++y) image.setPixelColor(x, y, color);
  }
  return image;
}

class ImagePlusTest : public ::testing::Test {
 protected:
  // ASSERT_TRUE returns from this helper alone, so after a failed save the calling test is marked
  // failed but still runs on. The picture format follows from the suffix of the name.
  void Save(const QImage& image, const QString& name) {
    ASSERT_TRUE(image.save(QString::fromStdString(m_folders.bundle().File(name.toStdString()))));
  }
  // gtest builds a new fixture for each test, so these folders are set up before the test body and
  // torn down after it.
  vztest::ScopedAppFolders m_folders;
};

TEST_F(ImagePlusTest, ReadsBundlePicturesAndGivesNullForMissingOnes) {
  Save(Filled(4, 6, Qt::red), "dot.png");
  EXPECT_EQ(UIImagePlus::imageNamed("dot.png").size(), QSizeF(4, 6));
  EXPECT_EQ(UIImagePlus::imageNamedNoCache("dot.png").size(), QSizeF(4, 6));
  EXPECT_TRUE(UIImagePlus::imageNamed("missing.png").isNull());
  EXPECT_TRUE(UIImagePlus::stretchableImageNamed("missing.png").isNull());
  EXPECT_TRUE(UIImagePlus::imageNamed("").isNull());

  // A file that changed is read again; one that went reads as missing.
  Save(Filled(8, 2, Qt::green), "dot.png");
  // The second picture differs from the first in both size and colour, so a stale copy of the 4 x
  // 6 red one would fail both checks.
  const VZImage changed = UIImagePlus::imageNamed("dot.png");
  EXPECT_EQ(changed.size(), QSizeF(8, 2));
  EXPECT_EQ(changed.image().pixelColor(0, 0), QColor(Qt::green));
  ASSERT_TRUE(QFile::remove(QString::fromStdString(m_folders.bundle().File("dot.png"))));
  EXPECT_TRUE(UIImagePlus::imageNamed("dot.png").isNull());
}

TEST_F(ImagePlusTest, StretchableCapsAreHalfTheSizeInWholePoints) {
  // The odd width shows the rounding: half of 21 is 10.5 and the cap is 10, which leaves one
  // column between two caps of 10. The even height of 30 gives 15.
  Save(Filled(21, 30, Qt::red), "tab.png");
  const VZImage image = UIImagePlus::stretchableImageNamed("tab.png");
  EXPECT_EQ(image.leftCapWidth(), 10);
  EXPECT_EQ(image.topCapHeight(), 15);
}

TEST(ImageTest, StretchableDrawKeepsTheCapsAndStretchesOnlyTheMiddleColumn) {
  QImage source = Filled(21, 4, Qt::red);
  // Column 10 is the single column between the caps: 10 on the left, 1 in the middle and 21 - 10 -
  // 1 = 10 on the right.
  for (int y = 0; y < 4; ++y) source.setPixelColor(10, y, Qt::green);
  // Black appears nowhere in the source, so a pixel the draw missed cannot pass for red or green.
  QImage target = Filled(100, 4, Qt::black);
  QPainter painter(&target);
  VZImage(source).stretchableImage(10, 0).draw(painter, QRectF(0, 0, 100, 4));
  painter.end();
  EXPECT_EQ(target.pixelColor(5, 1), QColor(Qt::red));
  EXPECT_EQ(target.pixelColor(50, 1), QColor(Qt::green));
  EXPECT_EQ(target.pixelColor(95, 1), QColor(Qt::red));
  // The next three checks sit on the seams. The caps keep 10 pixels each, so green has to fill 100
  // - 20 = 80 pixels, from 10 to 89, and red resumes at 90.
  EXPECT_EQ(target.pixelColor(9, 1), QColor(Qt::red));
  EXPECT_EQ(target.pixelColor(89, 1), QColor(Qt::green));
  EXPECT_EQ(target.pixelColor(90, 1), QColor(Qt::red));
}

struct SplitCase {
  // The name becomes the suffix of the generated test's name, so it must be unique in the list and
  // hold only letters, digits or underscores.
  const char* name;
  std::vector<int> clearColumns;
  bool splits;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, StretchesBetweenExactlyTwoTransparentColumns) {
  const SplitCase& c = GetParam();
  const VZImage result = UIImagePlus::splitHorizontal(VZImage(Columns(15, 3, c.clearColumns)), 60);
  // A refused split is a null picture. Those cases end after this check, before any pixel is read.
  ASSERT_EQ(!result.isNull(), c.splits);
  if (!c.splits) return;
  // Columns 0-3 red, 5-9 middle (green 5-9), 11-14 blue: the ends keep their 4 columns.
  const QImage& image = result.image();
  // The transparent marker columns are not copied: 4 red columns, 60 - 4 - 4 = 52 green ones from
  // 4 to 55, then 4 blue ones from 56.
  EXPECT_EQ(image.size(), QSize(60, 3));
  EXPECT_EQ(image.pixelColor(0, 1), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(3, 1), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(4, 1), QColor(Qt::green));
  EXPECT_EQ(image.pixelColor(30, 1), QColor(Qt::green));
  EXPECT_EQ(image.pixelColor(55, 1), QColor(Qt::green));
  EXPECT_EQ(image.pixelColor(56, 1), QColor(Qt::blue));
  EXPECT_EQ(image.pixelColor(59, 1), QColor(Qt::blue));
}

INSTANTIATE_TEST_SUITE_P(Columns, SplitTest,
                         ::testing::Values(SplitCase{"two", {4, 10}, true}, SplitCase{"one", {4}, false},
                                           SplitCase{"three", {4, 7, 10}, false},
                                           SplitCase{"none", {}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImagePlusTest, SplitNamesStretchInThreeSlicesOtherNamesScale) {
  Save(Columns(15, 3, {4, 10}), "bar_split.png");
  Save(Filled(8, 8, Qt::red), "plain.png");
  // A split name stretches in width only. The height of 0 is ignored and the picture keeps its own
  // 3 rows, while a width of 0 below gives null even with a height of 20.
  EXPECT_EQ(UIImagePlus::imageNamedWithSplit("bar_split.png", 40, 0).size(), QSizeF(40, 3));
  EXPECT_TRUE(UIImagePlus::imageNamedWithSplit("bar_split.png", 0, 20).isNull());
  // Without the split name both sizes count: 8 x 8 becomes 20 x 30.
  EXPECT_EQ(UIImagePlus::imageNamedWithSplit("plain.png", 20, 30).size(), QSizeF(20, 30));
  EXPECT_TRUE(UIImagePlus::imageNamedWithSplit("plain.png", 0, 0).isNull());
  EXPECT_TRUE(UIImagePlus::imageNamedWithSplit("missing_split.png", 40, 0).isNull());
}

TEST(ImagePlusRoundedTest, RoundedPictureIsPremultipliedAndClearAtTheCorners) {
  const VZImage rounded =
      UIImagePlus::createRoundedRectImage(VZImage(Filled(10, 10, Qt::red)), QSize(60, 40));
  const QImage& image = rounded.image();
  EXPECT_EQ(image.size(), QSize(60, 40));
  EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
  // Opposite corners are checked, so a picture rounded at the top left alone would fail.
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(image.pixelColor(59, 39).alpha(), 0);
  EXPECT_EQ(image.pixelColor(30, 20), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(11, 0).alpha(), 255);  // the 10-point corner ends before this
}

TEST(ImagePlusRoundedTest, RoundedPathRoundsByTwiceTheCornerValues) {
  QPainterPath path;
  // Corner values of 5 give a radius of 10, so the top left arc is centred on (20, 20). The point
  // (11, 11) is about 12.7 from that centre and falls outside, while (20, 11) is 9 from it and
  // falls inside.
  addRoundedRectToPath(path, QRectF(10, 10, 100, 60), 5, 5);
  EXPECT_FALSE(path.contains(QPointF(11, 11)));
  EXPECT_TRUE(path.contains(QPointF(20, 11)));
  EXPECT_TRUE(path.contains(QPointF(60, 40)));
  QPainterPath plain;
  // One zero corner value is enough for a plain rectangle, even with the other at 5, so a point
  // half a unit in from the corner is contained.
  addRoundedRectToPath(plain, QRectF(10, 10, 100, 60), 0, 5);
  EXPECT_TRUE(plain.contains(QPointF(10.5, 10.5)));
}

}  // namespace
