// The start's pictures: the names a run asked for first are the list the next start reads ahead on a
// thread, so its pages find them decoded; a name that leaves the bundle is not read.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <string>

#include "app/start_pictures.h"
#include "platform/ui/image_plus.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"

namespace {

constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kGreen = 0xff00ff00;

// A 2x2 picture of one colour. Every colour gives a file of the same size, and the file keeps one time
// an hour back, so the pictures kept tell a copy decoded before from a file read now.
void SavePicture(const QString& path, QRgb colour) {
  QImage image(2, 2, QImage::Format_ARGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(path, "PNG"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  static const QDateTime kHourBack = QDateTime::currentDateTime().addSecs(-3600);
  ASSERT_TRUE(file.setFileTime(kHourBack, QFileDevice::FileModificationTime));
}

QRgb Shown(const QString& name) {
  return UIImagePlus::imageNamed(name).image().pixel(0, 0);
}

QString PathOf(const vztest::TempDir& folder, const char* name = nullptr) {
  return QString::fromStdString(name ? folder.File(name) : folder.path());
}

}  // namespace

TEST(StartPictures, ARunLeavesTheNamesItAskedForFirstInTheOrderAsked) {
  vztest::ScopedAppFolders folders;
  SavePicture(PathOf(folders.bundle(), "first.png"), kRed);
  SavePicture(PathOf(folders.bundle(), "second.png"), kRed);
  {
    VZStartPictures start;
    Shown("first.png");
    Shown("second.png");
    Shown("first.png");
    EXPECT_TRUE(UIImagePlus::imageNamed("missing.png").isNull());
    start.Save();
  }
  const std::string list = vztest::ReadWholeFile(folders.documents().File(VZStartPictures::kListFile));
  const size_t first = list.find("first.png\n");
  ASSERT_NE(first, std::string::npos) << list;
  EXPECT_GT(list.find("second.png\n"), first);
  EXPECT_EQ(list.find("first.png\n", first + 1), std::string::npos);
  EXPECT_EQ(list.find("missing.png"), std::string::npos);
}

// The list in the document folder is the last run's; before the first run the bundle's own stands in.
TEST(StartPictures, TheListedPicturesAreDecodedAheadAndNoneOutsideTheBundle) {
  for (const bool listInBundle : {false, true}) {
    SCOPED_TRACE(listInBundle ? "the bundle's list" : "the last run's list");
    vztest::ScopedAppFolders folders;
    // Beside the bundle, named from it.
    const QString outside = PathOf(folders.documents(), "outside.png");
    const QString outsideName = "../" + QFileInfo(PathOf(folders.documents())).fileName() + "/outside.png";
    SavePicture(PathOf(folders.bundle(), "ahead.png"), kRed);
    SavePicture(outside, kRed);
    const vztest::TempDir& listFolder = listInBundle ? folders.bundle() : folders.documents();
    vztest::WriteWholeFile(listFolder.File(VZStartPictures::kListFile),
                           "ahead.png\n" + outsideName.toStdString() + "\n");
    { VZStartPictures start; }

    // The files change behind the pictures kept, with their size and time as they were.
    SavePicture(PathOf(folders.bundle(), "ahead.png"), kGreen);
    SavePicture(outside, kGreen);
    EXPECT_EQ(Shown("ahead.png"), kRed);
    EXPECT_EQ(Shown(outsideName), kGreen);
  }
}
