#include "config/resource_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "config_test_support.h"
#include "kit/app_paths.h"
#include "kit/vz_trace.h"

namespace {

using vztest::Buffer;
using vztest::Bytes;
using vztest::Name8;
using vztest::ReadWholeFile;
using vztest::WriteWholeFile;

std::string FileNameOf(VZResType kind) {
  CVZString8 name;
  if (!VZGetBinaryFileName(kind, name)) return "<none>";
  return name.Ptr();
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  return names;
}

TEST(ResourceFiles, KindsNameTheirFiles) {
  const std::vector<std::pair<VZResType, std::string>> cases = {
      {VZ_RES_RESOURCE, "resource.dat"},
      {VZ_RES_RESOURCE_WT, "resourcewt.dat"},
      {VZ_RES_HOTKEY_BIT, "hotkey_bit.dat"},
      {VZ_RES_PASSPORT, "passport.dat"},
      {VZ_RES_PASSPORT_BASE, "passport"},
      {VZ_RES_KEY, "key.dat"},
      {VZ_RES_NEW_VERSION, "newVer.dat"},
      {VZ_RES_PUBKEY, "pubkey.dat"},
      {VZ_RES_FRAMEGROUP_BIT, "framegroup_bit.dat"},
      {VZ_RES_LOGIN_COOKIE, "jwnpmd.dat"},
  };
  for (const auto& [kind, name] : cases) EXPECT_EQ(name, FileNameOf(kind)) << kind;

  CVZString8 name = Name8("keep");
  EXPECT_EQ(0, VZGetBinaryFileName(VZ_RES_PASSPORT_IP, name));
  EXPECT_STREQ("keep", name.Ptr());
}

TEST(ResourceFiles, WrittenCopyShadowsTheBundleUntilDeleted) {
  for (VZResType kind : {VZ_RES_RESOURCE, VZ_RES_HOTKEY_BIT, VZ_RES_KEY, VZ_RES_NEW_VERSION, VZ_RES_PUBKEY,
                         VZ_RES_FRAMEGROUP_BIT}) {
    SCOPED_TRACE(FileNameOf(kind));
    vztest::ScopedConfigFolders folders;
    WriteWholeFile(folders.bundle().File(FileNameOf(kind)), "bundle copy");
    CVZSmartBuffer buf;
    ASSERT_EQ(1, VZGetBinaryResource(kind, buf, -1, -1));
    EXPECT_EQ("bundle copy", Bytes(buf));

    ASSERT_EQ(1, VZWriteBinaryResource(kind, Buffer("written")));
    EXPECT_EQ("written", ReadWholeFile(folders.documents().File(FileNameOf(kind))));
    ASSERT_EQ(1, VZGetBinaryResource(kind, buf, -1, -1));
    EXPECT_EQ("written", Bytes(buf));

    ASSERT_EQ(1, VZDeleteResourceFile(kind));
    ASSERT_EQ(1, VZGetBinaryResource(kind, buf, -1, -1));
    EXPECT_EQ("bundle copy", Bytes(buf));
    EXPECT_EQ("bundle copy", ReadWholeFile(folders.bundle().File(FileNameOf(kind))));
  }
}

TEST(ResourceFiles, RangeReadsAndMissingFiles) {
  vztest::ScopedConfigFolders folders;
  WriteWholeFile(folders.bundle().File("hotkey_bit.dat"), "0123456789");
  CVZSmartBuffer buf = Buffer("untouched");
  ASSERT_EQ(1, VZGetBinaryResource(VZ_RES_HOTKEY_BIT, buf, 2, 3));
  EXPECT_EQ("234", Bytes(buf));
  ASSERT_EQ(1, VZGetBinaryResource(VZ_RES_HOTKEY_BIT, buf, 4, 0));  // a length below 1 reads it all
  EXPECT_EQ("0123456789", Bytes(buf));

  buf = Buffer("untouched");
  EXPECT_EQ(0, VZGetBinaryResource(VZ_RES_PUBKEY, buf, -1, -1));
  WriteWholeFile(folders.bundle().File("pubkey.dat"), "");
  EXPECT_EQ(0, VZGetBinaryResource(VZ_RES_PUBKEY, buf, -1, -1));
  EXPECT_EQ("untouched", Bytes(buf));
}

TEST(ResourceFiles, CredentialKindsAreEncryptedAtRest) {
  const std::string clear = "uname=tester&passwd=0123456789abcdef0123456789abcdef";
  for (VZResType kind : {VZ_RES_LOGIN_COOKIE, VZ_RES_PASSPORT}) {
    SCOPED_TRACE(FileNameOf(kind));
    vztest::ScopedConfigFolders folders;
    ASSERT_EQ(1, VZWriteBinaryResource(kind, Buffer(clear)));
    std::string onDisk = ReadWholeFile(folders.documents().File(FileNameOf(kind)));
    EXPECT_EQ(std::string::npos, onDisk.find("tester"));
    EXPECT_EQ(std::string::npos, onDisk.find("0123456789abcdef"));
    EXPECT_GT(onDisk.size(), clear.size());

    CVZSmartBuffer buf;
    ASSERT_EQ(1, VZGetBinaryResource(kind, buf, -1, -1));
    EXPECT_EQ(clear, Bytes(buf));
    ASSERT_EQ(1, VZGetBinaryResource(kind, buf, 6, 6));
    EXPECT_EQ("tester", Bytes(buf));

    // Every sealing draws a fresh nonce: the same bytes sealed again never give the same file.
    ASSERT_EQ(1, VZWriteBinaryResource(kind, Buffer("other bytes")));
    ASSERT_EQ(1, VZWriteBinaryResource(kind, Buffer(clear)));
    EXPECT_NE(onDisk, ReadWholeFile(folders.documents().File(FileNameOf(kind))));

    ASSERT_EQ(1, VZDeleteResourceFile(kind));
    buf = Buffer("untouched");
    EXPECT_EQ(0, VZGetBinaryResource(kind, buf, -1, -1));
    EXPECT_EQ("untouched", Bytes(buf));
  }
}

TEST(ResourceFiles, EncryptedCopyFailsUnderAnotherKeyOrWhenAltered) {
  vztest::ScopedConfigFolders folders;
  ASSERT_EQ(1, VZWriteBinaryResource(VZ_RES_LOGIN_COOKIE, Buffer("cookie text")));
  std::string path = folders.documents().File("jwnpmd.dat");
  std::string sealed = ReadWholeFile(path);

  CVZSmartBuffer buf = Buffer("untouched");
  for (size_t at : {size_t{0}, size_t{5}, sealed.size() / 2, sealed.size() - 1}) {
    std::string altered = sealed;
    altered[at] = static_cast<char>(altered[at] ^ 0x01);
    WriteWholeFile(path, altered);
    EXPECT_EQ(0, VZGetBinaryResource(VZ_RES_LOGIN_COOKIE, buf, -1, -1)) << at;
  }
  WriteWholeFile(path, "cookie text");  // a clear copy is not accepted either
  EXPECT_EQ(0, VZGetBinaryResource(VZ_RES_LOGIN_COOKIE, buf, -1, -1));

  WriteWholeFile(path, sealed);
  vztest::TempDir otherKeys;
  CVZFileKeyStore other(otherKeys.path());
  IVZKeyStore* mine = VZSetKeyStore(&other);
  EXPECT_EQ(0, VZGetBinaryResource(VZ_RES_LOGIN_COOKIE, buf, -1, -1));
  VZSetKeyStore(mine);
  EXPECT_EQ("untouched", Bytes(buf));
  ASSERT_EQ(1, VZGetBinaryResource(VZ_RES_LOGIN_COOKIE, buf, -1, -1));
  EXPECT_EQ("cookie text", Bytes(buf));
}

TEST(ResourceFiles, WithoutAKeyCredentialsAreNotWritten) {
  vztest::ScopedConfigFolders folders;
  vztest::TempDir dir;
  std::string blocker = dir.File("not-a-folder");
  WriteWholeFile(blocker, "x");
  CVZFileKeyStore broken(blocker + "/keys");  // its folder can never be made
  IVZKeyStore* mine = VZSetKeyStore(&broken);
  EXPECT_EQ(0, VZWriteBinaryResource(VZ_RES_LOGIN_COOKIE, Buffer("cookie text")));
  VZSetKeyStore(mine);
  EXPECT_FALSE(std::filesystem::exists(folders.documents().File("jwnpmd.dat")));
}

TEST(ResourceFiles, FailedWriteLeavesTheOldFileAndNoLeftovers) {
  vztest::ScopedConfigFolders folders;
  ASSERT_EQ(1, VZWriteBinaryResource(VZ_RES_RESOURCE, Buffer("good old copy")));
  CVZString8 record = Name8("record.dat");
  ASSERT_EQ(1, VZSaveFile(record, "old record", 10));
  std::string big(64 * 1024, 'n');
  {
    vztest::ScopedFileSizeLimit limit(4096);
    EXPECT_EQ(0, VZWriteBinaryResource(VZ_RES_RESOURCE, Buffer(big)));
    EXPECT_EQ(0, VZSaveFile(record, big.data(), static_cast<int>(big.size())));
  }
  EXPECT_EQ("good old copy", ReadWholeFile(folders.documents().File("resource.dat")));
  EXPECT_EQ("old record", ReadWholeFile(folders.documents().File("record.dat")));
  for (const std::string& name : FilesIn(folders.documents().path()))
    EXPECT_TRUE(name == "resource.dat" || name == "record.dat" || name == "crashlog.txt") << name;

  g_strDocumentPath = folders.documents().File("missing-folder");
  EXPECT_EQ(0, VZWriteBinaryResource(VZ_RES_RESOURCE, Buffer("x")));
  EXPECT_EQ(0, VZSaveFile(record, "x", 1));
}

// The session's open writes its passport and account at every login: bytes a file holds already are not
// written again (each write waits for the disk), sealed or in the clear; other bytes replace them.
TEST(ResourceFiles, AWriteOfTheBytesAFileHoldsLeavesTheFileAsItIs) {
  vztest::ScopedConfigFolders folders;
  CVZString8 server = Name8("passport_127.0.0.1.dat");
  CVZString8 record = Name8("lastAccount.txt");
  struct Case {
    const char* what;
    std::function<int(const std::string&)> write;
    std::string path;
  };
  const Case cases[] = {
      {"sealed", [](const std::string& b) { return VZWriteBinaryResource(VZ_RES_PASSPORT, Buffer(b)); },
       folders.documents().File("passport.dat")},
      {"sealed per server",
       [&server](const std::string& b) {
         return VZWriteBinaryResource(VZ_RES_PASSPORT_IP, server, Buffer(b));
       },
       VZGetPassportFolderPath() + "/passport_127.0.0.1.dat"},
      {"clear", [&record](const std::string& b) { return VZSaveFile(record, b.data(), int(b.size())); },
       folders.documents().File("lastAccount.txt")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(1, c.write("passport one"));
    const std::string first = ReadWholeFile(c.path);
    const auto written = std::filesystem::last_write_time(c.path);
    // A file replaced by a rename is a new file: the old one's handle keeps the old inode.
    const auto inode = [](const std::string& path) {
      struct stat info {};
      return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    const auto before = inode(c.path);
    ASSERT_EQ(1, c.write("passport one"));
    EXPECT_EQ(first, ReadWholeFile(c.path));
    EXPECT_EQ(before, inode(c.path));
    EXPECT_EQ(written, std::filesystem::last_write_time(c.path));
    ASSERT_EQ(1, c.write("passport two"));
    EXPECT_NE(first, ReadWholeFile(c.path));
  }
  // A stored copy that no longer opens (another key) is written anew.
  vztest::TempDir otherKeys;
  CVZFileKeyStore other(otherKeys.path());
  IVZKeyStore* mine = VZSetKeyStore(&other);
  ASSERT_EQ(1, VZWriteBinaryResource(VZ_RES_PASSPORT, Buffer("passport two")));
  CVZSmartBuffer buf;
  EXPECT_EQ(1, VZGetBinaryResource(VZ_RES_PASSPORT, buf, -1, -1));
  VZSetKeyStore(mine);
  EXPECT_EQ("passport two", Bytes(buf));
}

TEST(ResourceFiles, KindsOutsideTheirRangeAreRefusedWithATrace) {
  vztest::ScopedConfigFolders folders;
  CVZSmartBuffer buf;
  int before = VZTraceAssertionCount();
  for (VZResType kind : {VZ_RES_PASSPORT_IP, static_cast<VZResType>(11), static_cast<VZResType>(-1)}) {
    EXPECT_EQ(0, VZGetBinaryResource(kind, buf, -1, -1));
    EXPECT_EQ(0, VZWriteBinaryResource(kind, Buffer("x")));
    EXPECT_EQ(0, VZDeleteResourceFile(kind));
  }
  EXPECT_GE(VZTraceAssertionCount(), before + 9);

  // The named variants serve kind 10 only.
  CVZString8 name = Name8("passport_1.dat");
  EXPECT_EQ(0, VZWriteBinaryResource(VZ_RES_PASSPORT, name, Buffer("x")));
  EXPECT_EQ(0, VZGetBinaryResource(VZ_RES_PASSPORT, name, buf, -1, -1));
  EXPECT_EQ(0, VZDeleteResourceFile(VZ_RES_PASSPORT, name));
  ASSERT_EQ(1, VZWriteBinaryResource(VZ_RES_PASSPORT_IP, name, Buffer("x")));
  EXPECT_EQ(0, VZDeleteAllResourceFile(VZ_RES_PASSPORT));
  EXPECT_TRUE(std::filesystem::exists(VZGetPassportFolderPath() + "/passport_1.dat"));
}

TEST(ResourceFiles, PerServerPassportsLiveEncryptedInTheirFolder) {
  vztest::ScopedConfigFolders folders;
  std::string folder = folders.passportRoot().File("PassportIp");
  EXPECT_EQ(folder, VZGetPassportFolderPath());
  CVZString8 name = Name8("passport_10.0.0.1.dat");
  CVZSmartBuffer buf = Buffer("untouched");
  EXPECT_EQ(0, VZGetBinaryResource(VZ_RES_PASSPORT_IP, name, buf, -1, -1));
  EXPECT_EQ(0, VZDeleteAllResourceFile(VZ_RES_PASSPORT_IP));

  ASSERT_EQ(1, VZWriteBinaryResource(VZ_RES_PASSPORT_IP, name, Buffer("account=tester\r\n")));
  std::string onDisk = ReadWholeFile(folder + "/passport_10.0.0.1.dat");
  EXPECT_FALSE(onDisk.empty());
  EXPECT_EQ(std::string::npos, onDisk.find("tester"));
  ASSERT_EQ(1, VZGetBinaryResource(VZ_RES_PASSPORT_IP, name, buf, 3, 2));  // range ignored
  EXPECT_EQ("account=tester\r\n", Bytes(buf));

  EXPECT_EQ(1, VZDeleteResourceFile(VZ_RES_PASSPORT_IP, name));
  EXPECT_EQ(0, VZDeleteResourceFile(VZ_RES_PASSPORT_IP, name));
  ASSERT_EQ(1, VZWriteBinaryResource(VZ_RES_PASSPORT_IP, name, Buffer("p")));
  EXPECT_EQ(1, VZDeleteAllResourceFile(VZ_RES_PASSPORT_IP));
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(ResourceFiles, PassportFolderFollowsThePlatformDocumentsFolderNeverTheDocumentFoldersParent) {
  vztest::ScopedConfigFolders folders;
  VZSetPassportRootPath(std::string());
  EXPECT_EQ(g_strPlatformDocumentsPath + "/PassportIp", VZGetPassportFolderPath());
  const std::string documents = folders.documents().path();
  EXPECT_NE(documents.substr(0, documents.rfind('/')) + "/PassportIp", VZGetPassportFolderPath());
}

TEST(ResourceFiles, PassportNamesCannotLeaveTheirFolder) {
  vztest::ScopedConfigFolders folders;
  for (const char* bad : {"", ".", "..", "../escaped.dat", "sub/escaped.dat", "/etc/escaped.dat"}) {
    CVZString8 name = Name8(bad);
    EXPECT_EQ(0, VZWriteBinaryResource(VZ_RES_PASSPORT_IP, name, Buffer("x"))) << bad;
    CVZSmartBuffer buf;
    EXPECT_EQ(0, VZGetBinaryResource(VZ_RES_PASSPORT_IP, name, buf, -1, -1)) << bad;
    EXPECT_EQ(0, VZDeleteResourceFile(VZ_RES_PASSPORT_IP, name)) << bad;
  }
  EXPECT_FALSE(std::filesystem::exists(folders.passportRoot().File("escaped.dat")));
}

TEST(ResourceFiles, PlainFileHelpers) {
  vztest::ScopedConfigFolders folders;
  CVZString8 empty;
  CVZString8 name = Name8("stock_600000.dat");
  CVZSmartBuffer buf = Buffer("untouched");
  EXPECT_EQ(0, VZSaveFile(empty, "x", 1));
  EXPECT_EQ(0, VZSaveFile(name, nullptr, 1));
  EXPECT_EQ(0, VZSaveFile(name, "x", 0));
  EXPECT_EQ(0, VZGetFileContent(empty, buf));
  EXPECT_EQ(0, VZGetFileContent(name, buf));
  EXPECT_EQ(0, VZDeleteFile(empty));
  EXPECT_EQ("untouched", Bytes(buf));

  WriteWholeFile(folders.bundle().File("stock_600000.dat"), "seed");
  ASSERT_EQ(1, VZGetFileContent(name, buf));
  EXPECT_EQ("seed", Bytes(buf));
  ASSERT_EQ(1, VZSaveFile(name, "saved\0bytes", 11));
  ASSERT_EQ(1, VZGetFileContent(name, buf));
  EXPECT_EQ(std::string("saved\0bytes", 11), Bytes(buf));
  EXPECT_EQ(1, VZDeleteFile(name));
  ASSERT_EQ(1, VZGetFileContent(name, buf));
  EXPECT_EQ("seed", Bytes(buf));
}

CVZString16 ResourceFilesText16(const char16_t* s) {
  CVZString16 t;
  t = VZU16(s);
  return t;
}

TEST(ResourceFiles, KeyValueLookupTakesTheRestOfTheLine) {
  struct Case {
    const char16_t* text;
    const char16_t* key;
    int result;
    const char16_t* value;  // the old value "old" stays when result is 0
  };
  const Case cases[] = {
      {u"id=1\r\nfor=abc\r\n", u"for=", 1, u"abc"},
      {u"platfor=xyz\r\nfor=abc\r\n", u"for=", 1, u"xyz"},  // a longer key ending in for= is found first
      {u"for=\r\nfor=abc\r\n", u"for=", 0, u"old"},         // nothing between key and CR LF
      {u"a=1\r\nfor=abc", u"for=", 0, u"old"},              // a last line without CR LF
      {u"for=a\rb\nc\r\n", u"for=", 1, u"a\rb\nc"},         // lone CR and LF do not end it
      {u"for=first\r\nfor=second\r\n", u"for=", 1, u"first"},
      {u"qsid=\u4e2d\u6587\r\n", u"qsid=", 1, u"\u4e2d\u6587"},
      {u"bundleVersion=1.0\r\n", u"for=", 0, u"old"},
  };
  for (const Case& c : cases) {
    CVZString16 value = ResourceFilesText16(u"old");
    EXPECT_EQ(c.result,
              VZGetKeyValueFromBuffer(ResourceFilesText16(c.key), value, ResourceFilesText16(c.text)));
    EXPECT_EQ(0, value != VZU16(c.value));
  }
}

TEST(ResourceFiles, SealedBuffersRoundTripIncludingEmptyAndOpenOnlyUnderTheirContext) {
  vztest::ScopedConfigFolders folders;
  for (const std::string& clear : {std::string(), std::string("a"), std::string(5000, '\x7f')}) {
    CVZSmartBuffer sealed;
    ASSERT_EQ(1, VZEncryptAtRest(Buffer(clear), sealed, "resource 3"));
    EXPECT_EQ(clear.size() + 32, static_cast<size_t>(sealed.GetBufferLen()));
    CVZSmartBuffer plain = Buffer("junk");
    ASSERT_EQ(1, VZDecryptAtRest(sealed, plain, "resource 3"));
    EXPECT_EQ(clear, Bytes(plain));
    for (const char* other : {"", "resource 9", "resource 3/x", "resource "}) {
      plain = Buffer("junk");
      EXPECT_EQ(0, VZDecryptAtRest(sealed, plain, other)) << other;
      EXPECT_EQ("junk", Bytes(plain));
    }
  }
  CVZSmartBuffer plain = Buffer("junk");
  EXPECT_EQ(0, VZDecryptAtRest(Buffer("short"), plain, "resource 3"));
  EXPECT_EQ("junk", Bytes(plain));
}

// A sealed credential copied over another (another kind, another server's passport) or sealed without its
// context reads as missing, and the reader's buffer stays as it was.
TEST(ResourceFiles, SealedFileCopiedOverAnotherOrSealedWithoutItsKindReadsAsMissing) {
  vztest::ScopedConfigFolders folders;
  const CVZString8 serverA = Name8("passport_10.0.0.1.dat");
  const CVZString8 serverB = Name8("passport_10.0.0.2.dat");
  ASSERT_EQ(1, VZWriteBinaryResource(VZ_RES_PASSPORT, Buffer("quote passport")));
  ASSERT_EQ(1, VZWriteBinaryResource(VZ_RES_LOGIN_COOKIE, Buffer("login cookie")));
  ASSERT_EQ(1, VZWriteBinaryResource(VZ_RES_PASSPORT_IP, serverA, Buffer("passport of A")));
  const std::string passportFile = folders.documents().File("passport.dat");
  const std::string cookieFile = folders.documents().File("jwnpmd.dat");
  const std::string fileA = VZGetPassportFolderPath() + "/passport_10.0.0.1.dat";
  const std::string fileB = VZGetPassportFolderPath() + "/passport_10.0.0.2.dat";
  const std::string passport = ReadWholeFile(passportFile);
  const std::string cookie = ReadWholeFile(cookieFile);
  const std::string passportA = ReadWholeFile(fileA);

  auto expectMissing = [](const std::function<int(CVZSmartBuffer&)>& read, const char* what) {
    CVZSmartBuffer buf = Buffer("untouched");
    EXPECT_EQ(0, read(buf)) << what;
    EXPECT_EQ("untouched", Bytes(buf)) << what;
  };
  auto readKind = [](VZResType kind) {
    return [kind](CVZSmartBuffer& buf) { return VZGetBinaryResource(kind, buf, -1, -1); };
  };
  auto readServer = [](const CVZString8& name) {
    return [name](CVZSmartBuffer& buf) { return VZGetBinaryResource(VZ_RES_PASSPORT_IP, name, buf, -1, -1); };
  };

  WriteWholeFile(cookieFile, passport);
  expectMissing(readKind(VZ_RES_LOGIN_COOKIE), "passport over the cookie");
  WriteWholeFile(passportFile, cookie);
  expectMissing(readKind(VZ_RES_PASSPORT), "cookie over the passport");
  WriteWholeFile(fileB, passportA);
  expectMissing(readServer(serverB), "server A's passport as server B's");
  WriteWholeFile(passportFile, passportA);
  expectMissing(readKind(VZ_RES_PASSPORT), "a server's passport as the quote passport");

  CVZSmartBuffer bare;
  ASSERT_EQ(1, VZEncryptAtRest(Buffer("no context"), bare, ""));
  WriteWholeFile(passportFile, Bytes(bare));
  expectMissing(readKind(VZ_RES_PASSPORT), "sealed without its kind");

  // The originals still read where they belong.
  WriteWholeFile(passportFile, passport);
  CVZSmartBuffer buf;
  ASSERT_EQ(1, VZGetBinaryResource(VZ_RES_PASSPORT, buf, -1, -1));
  EXPECT_EQ("quote passport", Bytes(buf));
  ASSERT_EQ(1, VZGetBinaryResource(VZ_RES_PASSPORT_IP, serverA, buf, -1, -1));
  EXPECT_EQ("passport of A", Bytes(buf));
}

}  // namespace
