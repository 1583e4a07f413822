#include "config/ext_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "config_test_support.h"
#include "kit/app_paths.h"
#include "support/temp_dir.h"

namespace {

using vztest::Name8;
using vztest::ReadWholeFile;
using vztest::WriteWholeFile;

std::string HeadImage(uint16_t headLength, uint16_t extendLength, uint32_t dataLength) {
  std::string image(kVZExtFileHeadSize, '\0');
  image[0] = static_cast<char>(headLength & 0xFF);
  image[1] = static_cast<char>(headLength >> 8);
  image[50] = static_cast<char>(extendLength & 0xFF);
  image[51] = static_cast<char>(extendLength >> 8);
  for (int i = 0; i < 4; ++i) image[52 + i] = static_cast<char>((dataLength >> (8 * i)) & 0xFF);
  return image;
}

std::unique_ptr<CVZExtFile> Handle(const char* name) {
  auto file = std::make_unique<CVZExtFile>();
  file->SetFileName(Name8(name));
  return file;
}

TEST(ExtFile, HeadImageRoundTripsLittleEndian) {
  VZExtFileHead head;
  head.m_nExtendHeadLength = 0x0102;
  head.m_nDataLength = 0x0A0B0C0D;
  head.m_aReserved1[3] = 7;
  char image[kVZExtFileHeadSize];
  ASSERT_EQ(56, head.CopyToMem(image));
  EXPECT_EQ(0x38, image[0]);
  EXPECT_EQ(0x00, image[1]);
  EXPECT_EQ(0x02, image[50]);
  EXPECT_EQ(0x01, image[51]);
  EXPECT_EQ(0x0D, image[52]);
  EXPECT_EQ(0x0A, image[55]);

  VZExtFileHead back;
  ASSERT_EQ(56, back.CopyFromMem(image));
  EXPECT_EQ(0, std::memcmp(&head, &back, sizeof head));
  EXPECT_EQ(0, head.CopyToMem(nullptr));
  EXPECT_EQ(0, back.CopyFromMem(nullptr));
  EXPECT_EQ(56, back.ResetHead());
  EXPECT_EQ(0, back.m_nDataLength);
  EXPECT_EQ(56, VZExtFileHead::Sizeof());
}

TEST(ExtFile, NewFileHoldsExactlyTheHead) {
  vztest::ScopedAppFolders folders;
  std::unique_ptr<CVZSettingFile> file(VZNewSettingFileHandle());
  EXPECT_STREQ("vzsettingfile.dat", file->GetFileName().Ptr());
  ASSERT_EQ(1, file->CreateJwFile());
  EXPECT_EQ(HeadImage(56, 0, 0), ReadWholeFile(folders.documents().File("vzsettingfile.dat")));
  ASSERT_EQ(1, file->Open(VZ_OPEN_READWRITE));
  EXPECT_EQ(56, file->GetHeadLength());
  EXPECT_EQ(56, file->GetBaseHeadLength());
  EXPECT_EQ(0, file->GetExtendHeadLength());
  file->Close();
}

TEST(ExtFile, DamagedFilesAreRemovedOnOpen) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"ten bytes", std::string(10, 'x')},
      {"wrong head length", HeadImage(57, 0, 0) + "data"},
      {"data beyond the end", HeadImage(56, 0, 100) + std::string(64, 'd')},  // 156 > 120
      {"extend head beyond the end", HeadImage(56, 8, 0) + "abc"},
  };
  for (const Case& c : cases) {
    vztest::ScopedAppFolders folders;
    std::string path = folders.documents().File("damaged.dat");
    WriteWholeFile(path, c.bytes);
    auto file = Handle("damaged.dat");
    EXPECT_EQ(0, file->Open(VZ_OPEN_READWRITE)) << c.what;
    EXPECT_FALSE(file->IsOpen()) << c.what;
    EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
    EXPECT_EQ(56, file->GetHeadLength()) << c.what;
  }
}

TEST(ExtFile, SoundFilesOpenWithTheirExtendHead) {
  vztest::ScopedAppFolders folders;
  WriteWholeFile(folders.documents().File("empty.dat"), "");
  auto empty = Handle("empty.dat");
  EXPECT_EQ(1, empty->Open(VZ_OPEN_READWRITE));
  empty->Close();

  WriteWholeFile(folders.documents().File("ext.dat"), HeadImage(56, 4, 3) + "EXTNdat" + "trailing");
  auto file = Handle("ext.dat");
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(1, file->Open(VZ_OPEN_READWRITE));
    EXPECT_EQ(60, file->GetHeadLength());
    ASSERT_NE(nullptr, file->GetExtendHead());
    EXPECT_EQ("EXTN", std::string(file->GetExtendHead()->GetBuffer(), 4));
    EXPECT_EQ(4, file->GetExtendHead()->GetBufferLen());
    EXPECT_EQ(3u, file->GetHead().m_nDataLength);
    file->Close();
  }

  // A sound file that only the bundle holds opens for reading, never for update.
  WriteWholeFile(folders.bundle().File("shipped.dat"), HeadImage(56, 0, 0));
  auto shipped = Handle("shipped.dat");
  EXPECT_EQ(1, shipped->Open(VZ_OPEN_READ));
  shipped->Close();
  EXPECT_EQ(0, shipped->Open(VZ_OPEN_READWRITE));
  EXPECT_TRUE(std::filesystem::exists(folders.bundle().File("shipped.dat")));

  EXPECT_EQ(0, CVZExtFile().Open(VZ_OPEN_READ));  // no name
}

TEST(ExtFile, HeadThatFailsToWriteIsAFailure) {
  vztest::ScopedAppFolders folders;
  auto file = Handle("vzsettingfile.dat");
  {
    vztest::ScopedFileSizeLimit limit(10);
    EXPECT_EQ(0, file->CreateJwFile());
  }
  EXPECT_FALSE(std::filesystem::exists(folders.documents().File("vzsettingfile.dat")));

  auto nameless = std::make_unique<CVZExtFile>();
  EXPECT_EQ(0, nameless->CreateJwFile());
  g_strDocumentPath = folders.documents().File("missing-folder");
  EXPECT_EQ(0, file->CreateJwFile());
}

}  // namespace
