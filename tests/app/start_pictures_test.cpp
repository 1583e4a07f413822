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

class StartPicturesTest : public ::testing::Test {
 protected:
  QString Bundle() const { return QString::fromStdString(m_folders.bundle().path()); }
  QString Documents() const { return QString::fromStdString(m_folders.documents().path()); }

  // A 2x2 picture of one colour; every colour gives a file of the same size, and the file keeps the time
  // it had, so the pictures kept tell a decoded copy from a file read now.
  static void SavePicture(const QString& path, QRgb colour, const QDateTime& time) {
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
  }

  static QRgb Shown(const QString& name) { return UIImagePlus::imageNamed(name).image().pixel(0, 0); }

  vztest::ScopedAppFolders m_folders;
  const QDateTime m_time = QDateTime::currentDateTime().addSecs(-3600);
};

constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kGreen = 0xff00ff00;

}  // namespace

TEST_F(StartPicturesTest, ARunLeavesTheNamesItAskedForFirstInTheOrderAsked) {
  SavePicture(Bundle() + "/first.png", kRed, m_time);
  SavePicture(Bundle() + "/second.png", kRed, m_time);
  {
    VZStartPictures start(Bundle(), Documents());
    Shown("first.png");
    Shown("second.png");
    Shown("first.png");
    EXPECT_TRUE(UIImagePlus::imageNamed("missing.png").isNull());
    start.Save();
  }
  const std::string list = vztest::ReadWholeFile(m_folders.documents().File(VZStartPictures::kListFile));
  const size_t first = list.find("first.png\n");
  ASSERT_NE(first, std::string::npos) << list;
  EXPECT_GT(list.find("second.png\n"), first);
  EXPECT_EQ(list.find("first.png\n", first + 1), std::string::npos);
  EXPECT_EQ(list.find("missing.png"), std::string::npos);
}

TEST_F(StartPicturesTest, TheNextStartDecodesTheListedPicturesAheadAndNoneOutsideTheBundle) {
  // Beside the bundle, named from it.
  const QString outside = Documents() + "/outside.png";
  const QString outsideName = "../" + QFileInfo(Documents()).fileName() + "/outside.png";
  SavePicture(Bundle() + "/ahead.png", kRed, m_time);
  SavePicture(outside, kRed, m_time);
  vztest::WriteWholeFile(m_folders.documents().File(VZStartPictures::kListFile),
                         "ahead.png\n" + outsideName.toStdString() + "\n");
  { VZStartPictures start(Bundle(), Documents()); }

  // The files change behind the pictures kept, with their size and time as they were.
  SavePicture(Bundle() + "/ahead.png", kGreen, m_time);
  SavePicture(outside, kGreen, m_time);
  EXPECT_EQ(Shown("ahead.png"), kRed);
  EXPECT_EQ(Shown(outsideName), kGreen);
}
