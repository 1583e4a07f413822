// Owner-only files under a umask that would let others read: the kit's writes, the trace, copies from the
// bundle, the process-wide umask and the narrowing of what an earlier run left.
#include "kit/owner_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "kit/app_paths.h"
#include "kit/vz_file.h"
#include "kit/vz_trace.h"
#include "support/temp_dir.h"

namespace {

using vztest::WriteWholeFile;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777;
}

// The test's umask is the common 022 (files 0644) and comes back afterwards.
class OwnerFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { m_old = ::umask(022); }
  void TearDown() override { ::umask(m_old); }
  mode_t m_old = 0;
};

TEST_F(OwnerFilesTest, TheAppsOwnWritesAreOwnerOnly) {
  vztest::ScopedAppFolders folders;
  const std::string docs = folders.documents().path();
  // Every stream mode that creates a file.
  for (const char* mode : {"wb", "w+", "ab", "a+"}) {
    const std::string path =
        docs + "/made-" + std::string(mode[0] == 'w' ? "w" : "a") + (mode[1] == '+' ? "p" : "");
    std::FILE* file = VZOpenOwnerFile(path, mode);
    ASSERT_NE(file, nullptr) << mode;
    EXPECT_EQ(std::fputs("x", file) >= 0, true);
    std::fclose(file);
    EXPECT_EQ(ModeOf(path), 0600u) << mode;
  }
  EXPECT_EQ(VZOpenOwnerFile(docs + "/missing", "rb"), nullptr);

  CVZFile file;
  ASSERT_EQ(file.Open("written.dat", VZ_OPEN_WRITE), 1);
  file.Close();
  EXPECT_EQ(ModeOf(docs + "/written.dat"), 0600u);

  Fun_Vz_Trace_ToFile("a record");
  EXPECT_EQ(ModeOf(docs + "/crashlog.txt"), 0600u);

  // The bundle's seed file is readable by all; the app's copy is not.
  const std::string seed = folders.bundle().File("seed.db");
  WriteWholeFile(seed, "seed");
  ::chmod(seed.c_str(), 0644);
  ASSERT_EQ(CVZFile::CopyFile("seed.db", "seed.db"), 1);
  EXPECT_EQ(ModeOf(docs + "/seed.db"), 0600u);
  EXPECT_EQ(ModeOf(seed), 0644u);
}

TEST_F(OwnerFilesTest, AfterTheSwitchNewFilesAndFoldersAreOwnerOnly) {
  vztest::TempDir dir;
  VZKeepNewFilesPrivate();
  std::filesystem::create_directories(dir.File("a/b"));
  WriteWholeFile(dir.File("a/b/plain.txt"), "text");
  EXPECT_EQ(ModeOf(dir.File("a")), 0700u);
  EXPECT_EQ(ModeOf(dir.File("a/b")), 0700u);
  EXPECT_EQ(ModeOf(dir.File("a/b/plain.txt")), 0600u);
}

TEST_F(OwnerFilesTest, WhatAnEarlierRunLeftIsNarrowedButNotWhatALinkPointsAt) {
  vztest::TempDir outside;
  const std::string foreign = outside.File("foreign.txt");
  WriteWholeFile(foreign, "not ours");
  ::chmod(foreign.c_str(), 0644);

  vztest::TempDir dir;
  const std::string root = dir.File("docs");
  std::filesystem::create_directories(root + "/myCache/page");
  WriteWholeFile(root + "/vztolva.ini", "XinYongAcc=1");
  WriteWholeFile(root + "/myCache/page/index.html", "<p>");
  WriteWholeFile(root + "/tool", "#!");
  ::chmod((root + "/vztolva.ini").c_str(), 0664);
  ::chmod((root + "/myCache/page/index.html").c_str(), 0644);
  ::chmod((root + "/tool").c_str(), 0755);
  ::chmod((root + "/myCache").c_str(), 0755);
  ::chmod(root.c_str(), 0775);
  std::filesystem::create_symlink(foreign, root + "/link");

  EXPECT_EQ(VZNarrowToOwner(root), 6);
  EXPECT_EQ(ModeOf(root), 0700u);
  EXPECT_EQ(ModeOf(root + "/myCache"), 0700u);
  EXPECT_EQ(ModeOf(root + "/myCache/page"), 0700u);
  EXPECT_EQ(ModeOf(root + "/vztolva.ini"), 0600u);
  EXPECT_EQ(ModeOf(root + "/myCache/page/index.html"), 0600u);
  EXPECT_EQ(ModeOf(root + "/tool"), 0700u);
  EXPECT_EQ(ModeOf(foreign), 0644u) << "a link is not followed";
  // Nothing left to narrow; a missing folder or a plain file is no folder to walk.
  EXPECT_EQ(VZNarrowToOwner(root), 0);
  EXPECT_EQ(VZNarrowToOwner(dir.File("missing")), 0);
  EXPECT_EQ(VZNarrowToOwner(foreign), 0);
  EXPECT_EQ(ModeOf(foreign), 0644u);
}

}  // namespace
