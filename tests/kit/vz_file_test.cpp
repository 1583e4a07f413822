#include "kit/vz_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "kit/app_paths.h"
#include "kit/smart_buffer.h"
#include "kit/vz_trace.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace {

using vztest::ReadWholeFile;
using vztest::WriteWholeFile;

std::string FileBytes(const CVZSmartBuffer* buffer) {
  if (!buffer) return "<null>";
  return std::string(buffer->GetBuffer(), static_cast<size_t>(buffer->GetBufferLen()));
}

std::string ReadAll(const char* name) {
  std::unique_ptr<CVZSmartBuffer> buffer(CVZFile::CreateBufFromFile(name));
  return FileBytes(buffer.get());
}

std::string FilePattern(size_t n) {
  std::string bytes;
  for (size_t i = 0; i < n; ++i) bytes.push_back(static_cast<char>(i * 7 + 3));
  return bytes;
}

bool Exists(const std::string& path) {
  return std::filesystem::exists(path);
}

TEST(File, DocumentCopyShadowsBundleAndRemovingItBringsTheBundleBack) {
  vztest::ScopedAppFolders folders;
  WriteWholeFile(folders.bundle().File("cfg.dat"), "bundle copy");

  EXPECT_EQ(ReadAll("cfg.dat"), "bundle copy");

  CVZSmartBuffer text(0);
  text.Append("document copy", 13);
  ASSERT_EQ(CVZFile::WriteToFile("cfg.dat", &text), 1);
  EXPECT_EQ(ReadWholeFile(folders.documents().File("cfg.dat")), "document copy");
  EXPECT_EQ(ReadWholeFile(folders.bundle().File("cfg.dat")), "bundle copy");
  EXPECT_EQ(ReadAll("cfg.dat"), "document copy");

  ASSERT_EQ(CVZFile::Remove("cfg.dat", nullptr), 1);
  EXPECT_FALSE(Exists(folders.documents().File("cfg.dat")));
  EXPECT_EQ(ReadAll("cfg.dat"), "bundle copy");
}

struct OpenCase {
  VZOpenFlags mode;
  int opens;
  bool createsDocumentFile;
};

class OpenOfBundleOnlyFile : public testing::TestWithParam<OpenCase> {};

// Only reads fall back to the bundle; writing modes open (and create) the document file instead.
TEST_P(OpenOfBundleOnlyFile, FallsBackForReadsOnly) {
  vztest::ScopedAppFolders folders;
  WriteWholeFile(folders.bundle().File("only.dat"), "from bundle");
  CVZFile file;
  EXPECT_EQ(file.Open("only.dat", GetParam().mode), GetParam().opens);
  EXPECT_EQ(file.IsOpen(), GetParam().opens);
  if (GetParam().opens) {
    EXPECT_EQ(file.GetOpenMode(), GetParam().mode);
  }
  file.Close();
  EXPECT_EQ(Exists(folders.documents().File("only.dat")), GetParam().createsDocumentFile);
  EXPECT_EQ(ReadWholeFile(folders.bundle().File("only.dat")), "from bundle");
}

INSTANTIATE_TEST_SUITE_P(File, OpenOfBundleOnlyFile,
                         testing::Values(OpenCase{VZ_OPEN_READ, 1, false}, OpenCase{VZ_OPEN_WRITE, 1, true},
                                         OpenCase{VZ_OPEN_READWRITE_CREATE, 1, true},
                                         OpenCase{VZ_OPEN_READWRITE, 0, false}));

TEST(File, WriteThatCannotOpenTheDocumentFileFailsAndLeavesTheBundleAlone) {
  vztest::ScopedAppFolders folders;
  WriteWholeFile(folders.bundle().File("cfg.dat"), "bundle copy");
  CVZSmartBuffer text(0);
  text.Append("new", 3);

  // A folder in the way of the document file.
  std::filesystem::create_directory(folders.documents().File("cfg.dat"));
  EXPECT_EQ(CVZFile::WriteToFile("cfg.dat", &text), 0);
  CVZFile file;
  EXPECT_EQ(file.Open("cfg.dat", VZ_OPEN_WRITE), 0);
  EXPECT_EQ(file.Create("cfg.dat"), 0);
  EXPECT_EQ(ReadWholeFile(folders.bundle().File("cfg.dat")), "bundle copy");

  // No document folder at all: reads still come from the bundle, writes fail.
  std::string saved = g_strDocumentPath;
  g_strDocumentPath.clear();
  EXPECT_EQ(CVZFile::WriteToFile("cfg.dat", &text), 0);
  EXPECT_EQ(CVZFile::Remove("cfg.dat"), 0);
  EXPECT_EQ(ReadAll("cfg.dat"), "bundle copy");
  // A document folder that does not exist.
  g_strDocumentPath = folders.documents().File("missing");
  EXPECT_EQ(CVZFile::WriteToFile("cfg.dat", &text), 0);
  g_strDocumentPath = saved;

  EXPECT_EQ(ReadWholeFile(folders.bundle().File("cfg.dat")), "bundle copy");
  EXPECT_EQ(CVZFile::WriteToFile(nullptr, &text), 0);
  EXPECT_EQ(CVZFile::WriteToFile("cfg.dat", nullptr), 0);
}

TEST(File, WriteToFileOfAnEmptyBufferLeavesAnEmptyFile) {
  vztest::ScopedAppFolders folders;
  WriteWholeFile(folders.documents().File("list.dat"), "old content");
  CVZSmartBuffer empty(0);
  EXPECT_EQ(CVZFile::WriteToFile("list.dat", &empty), 1);
  EXPECT_TRUE(Exists(folders.documents().File("list.dat")));
  EXPECT_EQ(ReadWholeFile(folders.documents().File("list.dat")), "");
  // An empty file reads as nothing.
  EXPECT_EQ(CVZFile::CreateBufFromFile("list.dat"), nullptr);
}

// A save that fails part-way (here a write past the file-size limit, as on a full disk) or is killed
// leaves the old file whole, and no temporary file beside it.
TEST(File, SaveThatFailsPartWayLeavesTheOldFileAndNothingBesideIt) {
  vztest::ScopedAppFolders folders;
  const std::string path = folders.documents().File("vzselfstocks.dat");
  WriteWholeFile(path, "600000|000001");
  CVZSmartBuffer longer(0);
  const std::string text = FilePattern(5000);
  longer.Append(text.data(), static_cast<int>(text.size()));
  {
    vztest::ScopedFileSizeLimit limit(1000);
    EXPECT_EQ(CVZFile::WriteToFile("vzselfstocks.dat", &longer), 0);
  }
  EXPECT_EQ(ReadWholeFile(path), "600000|000001");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folders.documents().path()),
                          std::filesystem::directory_iterator()),
            1);
  ASSERT_EQ(CVZFile::WriteToFile("vzselfstocks.dat", &longer), 1);
  EXPECT_EQ(ReadWholeFile(path), text);
}

// What a kill between writing a store's temporary file (or a partial copy) and renaming it leaves goes at
// the next start's sweep of the folder; every other file, and anything in a subfolder, stays.
TEST(File, TheStartSweepRemovesOnlyTheLeftTemporaryFilesOfTheFolder) {
  vztest::ScopedAppFolders folders;
  const std::string folder = folders.documents().path();
  std::filesystem::create_directory(folder + "/sub");
  const struct {
    const char* name;
    bool removed;
  } cases[] = {
      {".vzselfstocks.dat.K1llEd", true},
      {".lastAccount.txt.a1B2c3", true},
      {"tolva.db.vzcopy", true},
      {"lastAccount.txt", false},
      {".hidden", false},
      {".x.abcde", false},
      {".x.abcdefg", false},
      {"..abcdef", false},
      {".x.ab-def", false},
      {"sub/.x.K1llEd", false},
      {"x.K1llEd", false},
  };
  for (const auto& c : cases) WriteWholeFile(folder + "/" + c.name, "part");
  int removed = 0;
  for (const auto& c : cases) removed += c.removed ? 1 : 0;
  EXPECT_EQ(VZRemoveStaleTempFilesIn(folder), removed);
  for (const auto& c : cases) EXPECT_EQ(std::filesystem::exists(folder + "/" + c.name), !c.removed) << c.name;
  EXPECT_EQ(VZRemoveStaleTempFilesIn(folder + "/missing"), 0);
}

TEST(File, SaveKeepsTheReplacedFilesPermissionsAndMakesNewFilesOwnerOnly) {
  vztest::ScopedAppFolders folders;
  CVZSmartBuffer text(0);
  text.Append("x", 1);
  ASSERT_EQ(CVZFile::WriteToFile("new.dat", &text), 1);
  struct stat st {};
  ASSERT_EQ(::stat(folders.documents().File("new.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::chmod(folders.documents().File("new.dat").c_str(), 0640), 0);
  ASSERT_EQ(CVZFile::WriteToFile("new.dat", &text), 1);
  ASSERT_EQ(::stat(folders.documents().File("new.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // An explicit mode wins.
  ASSERT_EQ(VZWriteFileAtomically(folders.documents().File("new.dat"), "y", 1, 0600), 1);
  ASSERT_EQ(::stat(folders.documents().File("new.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(File, WholeFileReads) {
  vztest::ScopedAppFolders folders;
  std::string big = FilePattern(2500);
  WriteWholeFile(folders.documents().File("big.dat"), big);
  std::unique_ptr<CVZSmartBuffer> buffer(CVZFile::CreateBufFromFile("big.dat"));
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->GetBufferLen(), 2500);
  EXPECT_EQ(FileBytes(buffer.get()), big);

  EXPECT_EQ(CVZFile::CreateBufFromFile("absent.dat"), nullptr);
  EXPECT_EQ(CVZFile::CreateBufFromFile(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(CVZFile::CreateBufFromFile(nullptr, 0, 10), nullptr);
}

TEST(File, RangedReadsStartFromTheCurrentPosition) {
  vztest::ScopedAppFolders folders;
  std::string sixty = FilePattern(60);
  WriteWholeFile(folders.documents().File("r.dat"), sixty);

  CVZFile file;
  ASSERT_EQ(file.Open("r.dat", VZ_OPEN_READ), 1);
  std::unique_ptr<CVZSmartBuffer> all(file.CreateBufFromFile(0, 100));
  EXPECT_EQ(FileBytes(all.get()), sixty);
  // At the end nothing is left.
  EXPECT_EQ(file.CreateBufFromFile(0, 10), nullptr);

  ASSERT_EQ(file.SeekToBegin(), 1);
  char head[10];
  ASSERT_EQ(file.Read(head, 10), 10);
  std::unique_ptr<CVZSmartBuffer> part(file.CreateBufFromFile(5, 10));
  EXPECT_EQ(FileBytes(part.get()), sixty.substr(15, 10));
  EXPECT_EQ(file.GetPosition(), 25);

  CVZSmartBuffer appended(0);
  appended.Append("<", 1);
  EXPECT_EQ(file.ReadFromFileAppendToBuf(-5, 3, appended), 1);
  EXPECT_EQ(FileBytes(&appended), "<" + sixty.substr(20, 3));
  // A seek before the start of the file reads nothing rather than the wrong bytes.
  EXPECT_EQ(file.CreateBufFromFile(-1000, 5), nullptr);
  EXPECT_EQ(file.ReadFromFileAppendToBuf(-1000, 5, appended), 0);
  file.Close();

  std::unique_ptr<CVZSmartBuffer> tail(CVZFile::CreateBufFromFile("r.dat", 50, 100));
  EXPECT_EQ(FileBytes(tail.get()), sixty.substr(50));
  EXPECT_EQ(CVZFile::CreateBufFromFile("r.dat", 60, 100), nullptr);
  EXPECT_EQ(CVZFile::CreateBufFromFile("r.dat", 0, 0), nullptr);
}

TEST(File, OperationsOnAClosedFileDoNothing) {
  vztest::ScopedAppFolders folders;
  CVZFile file;
  char byte = 'x';
  int before = VZTraceAssertionCount();
  EXPECT_EQ(file.Read(&byte, 1), 0);
  EXPECT_EQ(VZTraceAssertionCount(), before + 1);
  EXPECT_EQ(file.Write(&byte, 1), 0);
  EXPECT_EQ(file.Seek(0, VZ_SEEK_END), 0);
  EXPECT_EQ(file.GetPosition(), 0);
  EXPECT_EQ(file.GetLength(), 0);
  EXPECT_EQ(file.Flush(), 0);
  EXPECT_EQ(file.CreateBufFromFile(0, 10), nullptr);
  CVZSmartBuffer buffer(0);
  EXPECT_EQ(file.ReadFromFileAppendToBuf(0, 10, buffer), 0);
  file.Close();
  EXPECT_EQ(VZTraceAssertionCount(), before + 1);
}

TEST(File, UpdateModeEditsAnExistingFileInPlace) {
  vztest::ScopedAppFolders folders;
  WriteWholeFile(folders.documents().File("u.dat"), "0123456789");
  CVZFile file;
  ASSERT_EQ(file.Open("u.dat", VZ_OPEN_READWRITE), 1);
  EXPECT_EQ(file.GetPosition(), 0);
  ASSERT_EQ(file.Seek(4, VZ_SEEK_BEGIN), 1);
  EXPECT_EQ(file.GetLength(), 10);
  EXPECT_EQ(file.GetPosition(), 4);  // measuring keeps the position
  EXPECT_EQ(file.Write("ab", 2), 1);
  EXPECT_EQ(file.Write("ab", 0), 0);
  EXPECT_EQ(file.Write(nullptr, 2), 0);
  ASSERT_EQ(file.SeekToEnd(), 1);
  EXPECT_EQ(file.Write("Z", 1), 1);
  EXPECT_EQ(file.Flush(), 1);
  EXPECT_EQ(file.GetLength(), 11);
  file.Close();
  EXPECT_EQ(ReadWholeFile(folders.documents().File("u.dat")), "0123ab6789Z");
}

TEST(File, AFileLeftOpenIsClosedWithItsBytesWritten) {
  vztest::ScopedAppFolders folders;
  {
    CVZFile file;
    ASSERT_EQ(file.Create("left.dat"), 1);
    ASSERT_EQ(file.Write("kept", 4), 1);
  }
  EXPECT_EQ(ReadWholeFile(folders.documents().File("left.dat")), "kept");
}

TEST(File, NamesStayInsideTheirFolder) {
  vztest::ScopedAppFolders folders;
  std::filesystem::create_directory(folders.documents().File("sub"));
  WriteWholeFile(folders.documents().File("sub/a.dat"), "nested");
  EXPECT_EQ(ReadAll("sub/a.dat"), "nested");
  EXPECT_EQ(GetDocumentPathWithFile("sub/a.dat"), folders.documents().File("sub/a.dat"));
  EXPECT_EQ(GetAppPathWithFile("x"), folders.bundle().File("x"));

  WriteWholeFile(folders.documents().File("outside.dat"), "secret");
  int before = VZTraceAssertionCount();
  EXPECT_EQ(GetDocumentPathWithFile("../outside.dat"), "");
  CVZFile file;
  EXPECT_EQ(file.Open("sub/../../outside.dat", VZ_OPEN_READ), 0);
  EXPECT_GT(VZTraceAssertionCount(), before);
  // "..." or "a..b" are ordinary names.
  EXPECT_NE(GetDocumentPathWithFile("a..b"), "");

  EXPECT_EQ(GetDocumentPathWithFile(nullptr), "");
  EXPECT_EQ(GetDocumentPathWithFile(""), "");
  std::string saved = g_strPackagePath;
  g_strPackagePath.clear();
  EXPECT_EQ(GetAppPathWithFile("x"), "");
  g_strPackagePath = saved;
}

TEST(File, RemoveDeletesOnlyDocumentFiles) {
  vztest::ScopedAppFolders folders;
  WriteWholeFile(folders.bundle().File("b.dat"), "bundle");
  EXPECT_EQ(CVZFile::Remove("b.dat"), 1);  // nothing to delete in the document folder
  EXPECT_TRUE(Exists(folders.bundle().File("b.dat")));
  EXPECT_EQ(CVZFile::Remove(nullptr), 0);
  std::filesystem::create_directory(folders.documents().File("dir"));
  EXPECT_EQ(CVZFile::Remove("dir"), 0);
  EXPECT_TRUE(Exists(folders.documents().File("dir")));
}

TEST(File, CopyFilePrefersTheDocumentCopyAndFallsBackToTheBundle) {
  vztest::ScopedAppFolders folders;
  WriteWholeFile(folders.documents().File("dst.db"), "old main");

  EXPECT_EQ(CVZFile::CopyFile("nowhere.db", "dst.db"), 0);
  EXPECT_EQ(ReadWholeFile(folders.documents().File("dst.db")), "old main");

  WriteWholeFile(folders.bundle().File("seed.db"), "bundle seed");
  EXPECT_EQ(CVZFile::CopyFile("seed.db", "dst.db"), 1);
  EXPECT_EQ(ReadWholeFile(folders.documents().File("dst.db")), "bundle seed");

  WriteWholeFile(folders.documents().File("seed.db"), "document seed");
  EXPECT_EQ(CVZFile::CopyFile("seed.db", "dst.db"), 1);
  EXPECT_EQ(ReadWholeFile(folders.documents().File("dst.db")), "document seed");

  // Copying a document file onto itself would delete it.
  EXPECT_EQ(CVZFile::CopyFile("dst.db", "dst.db"), 0);
  EXPECT_EQ(ReadWholeFile(folders.documents().File("dst.db")), "document seed");

  // A bundle file copied under its own name lands in the document folder.
  WriteWholeFile(folders.bundle().File("tolva.db"), "seed only");
  EXPECT_EQ(CVZFile::CopyFile("tolva.db", "tolva.db"), 1);
  EXPECT_EQ(ReadWholeFile(folders.documents().File("tolva.db")), "seed only");

  // A copy that cannot be placed leaves nothing behind.
  std::filesystem::create_directory(folders.documents().File("blocked"));
  WriteWholeFile(folders.documents().File("blocked/x"), "x");
  EXPECT_EQ(CVZFile::CopyFile("seed.db", "blocked"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(folders.documents().File("blocked")));
  EXPECT_FALSE(Exists(folders.documents().File("blocked.vzcopy")));
  // So does one whose scratch copy cannot be made; dst keeps its bytes.
  std::filesystem::create_directories(folders.documents().File("dst.db.vzcopy/x"));
  EXPECT_EQ(CVZFile::CopyFile("tolva.db", "dst.db"), 0);
  EXPECT_EQ(ReadWholeFile(folders.documents().File("dst.db")), "document seed");
}

// A cache's stamp changes when the file's bytes or time change, and is absent where no plain file is.
TEST(File, RegularFileStampFollowsTheFilesSizeAndTime) {
  vztest::TempDir dir;
  const std::string path = dir.File("table.strings");
  WriteWholeFile(path, "\"a\" = \"b\";");
  const std::optional<VZFileStamp> first = VZRegularFileStamp(path.c_str());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size, 10);
  EXPECT_EQ(VZRegularFileStamp(path.c_str()), first);

  // The same size written again with another time.
  const timespec times[2] = {{0, UTIME_OMIT}, {first->modifiedNs / 1000000000 + 5, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  const std::optional<VZFileStamp> touched = VZRegularFileStamp(path.c_str());
  ASSERT_TRUE(touched);
  EXPECT_EQ(touched->size, first->size);
  EXPECT_NE(touched, first);

  WriteWholeFile(path, "longer bytes now");
  EXPECT_EQ(VZRegularFileStamp(path.c_str())->size, 16);
  EXPECT_FALSE(VZRegularFileStamp(dir.File("missing").c_str()));
  EXPECT_FALSE(VZRegularFileStamp(dir.path().c_str()));
  EXPECT_FALSE(VZRegularFileStamp(nullptr));
}

}  // namespace
