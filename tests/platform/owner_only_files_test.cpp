#include "platform/owner_only_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

using vztest::WriteWholeFile;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// The umask the test found, put back afterwards: the process keeps the one it had.
class OwnerOnlyFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { m_old = ::umask(0); }
  void TearDown() override { ::umask(m_old); }

 private:
  mode_t m_old = 022;
};

TEST_F(OwnerOnlyFilesTest, WhatAnEarlierRunLeftOpenIsNarrowedAndLinksAreLeftAlone) {
  vztest::TempDir root;
  const std::string app = root.File("app");
  std::filesystem::create_directories(app + "/web/profile");
  WriteWholeFile(app + "/vztolva.ini", "XinYongAcc=1");
  WriteWholeFile(app + "/web/profile/Cookies", "c");
  WriteWholeFile(app + "/tool", "x");
  WriteWholeFile(root.File("outside"), "o");
  for (const char* folder : {"", "/web", "/web/profile"}) ::chmod((app + folder).c_str(), 0755);
  ::chmod((app + "/vztolva.ini").c_str(), 0666);
  ::chmod((app + "/web/profile/Cookies").c_str(), 0644);
  ::chmod((app + "/tool").c_str(), 0755);
  ::chmod(root.File("outside").c_str(), 0644);
  std::filesystem::create_symlink(root.File("outside"), app + "/link");

  EXPECT_EQ(VZNarrowToOwner(app), 6);
  struct Case {
    const char* path;
    mode_t mode;
  } cases[] = {
      {"", 0700},
      {"/web", 0700},
      {"/web/profile", 0700},
      {"/vztolva.ini", 0600},
      {"/web/profile/Cookies", 0600},
      {"/tool", 0600},
  };
  for (const Case& c : cases) EXPECT_EQ(ModeOf(app + c.path), c.mode) << c.path;
  // A link is not followed: what it points at outside keeps its bits.
  EXPECT_EQ(ModeOf(root.File("outside")), 0644u);
  EXPECT_EQ(VZNarrowToOwner(app), 0);
  EXPECT_EQ(VZNarrowToOwner(root.File("missing")), 0);
  EXPECT_EQ(VZNarrowToOwner(std::string()), 0);
}

TEST_F(OwnerOnlyFilesTest, FilesAndFoldersMadeAfterwardsAreTheOwnersWhateverTheUmaskWas) {
  vztest::TempDir root;
  VZCreateFilesOwnerOnly();
  std::filesystem::create_directory(root.File("made"));
  WriteWholeFile(root.File("made/cbas.db"), "db");
  EXPECT_EQ(ModeOf(root.File("made")), 0700u);
  EXPECT_EQ(ModeOf(root.File("made/cbas.db")), 0600u);
}

}  // namespace
