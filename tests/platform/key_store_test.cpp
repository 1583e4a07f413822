/*
 * Runs the file-backed key store against real temporary folders and checks what it returns, what
 * lies on disk and what it logs. Calls return 1 for success and 0 for refusal or absence.
 * Persistence is shown by opening a second store on the same folder, which must find the first
 * one's key and secrets in the keystore file. Further tests change that file from outside, by its
 * mode or its contents, before reopening it. The last ones cover the process-wide accessor and the
 * choice of the default folder from the environment.
 */
#include "platform/key_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace {

using vztest::ReadWholeFile;
using vztest::WriteWholeFile;

// Gives only the permission bits. A file that cannot be examined gives 0, which fails the
// comparisons with 0600 and 0700 instead of passing unnoticed.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

// The loop variable is unsigned so that a byte such as 0xff shifts to 15 and indexes the table; as
// a signed char it would be negative. That byte comes out as "ff".
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

// Sets or clears an environment variable for the scope and puts the old value back.
class ScopedEnv {
 public:
  // The name is kept as a pointer, not copied, so it must outlive the object; string literals do.
  // A null value clears the variable.
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    // The old value is copied before the change below, since the text getenv returns may be
    // altered by setenv. An empty optional records that the variable was not set, which differs
    // from set but empty.
    if (const char* old = ::getenv(name)) m_old = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_old)
      ::setenv(m_name, m_old->c_str(), 1);
    else
      ::unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(KeyStore, FirstUseCreatesAPrivateFileWithAStrongKey) {
  vztest::TempDir dir;
  // The test makes neither level of this path itself, so the store has to create the folders, and
  // the mode check below is on a folder it made.
  std::string folder = dir.File("config/vzclient");
  CVZFileKeyStore store(folder);
  std::string key;
  ASSERT_EQ(1, store.GetAtRestKey(key));
  EXPECT_EQ(static_cast<size_t>(kVZAtRestKeySize), key.size());
  EXPECT_NE(std::string(kVZAtRestKeySize, '\0'), key);
  EXPECT_EQ(folder + "/keystore", store.GetFilePath());
  EXPECT_EQ(0600u, ModeOf(store.GetFilePath()));
  EXPECT_EQ(0700u, ModeOf(folder));
}

TEST(KeyStore, KeyPersistsAcrossInstancesAndDiffersBetweenStores) {
  vztest::TempDir dir;
  std::string first;
  std::string again;
  std::string other;
  {
    // The first store is gone before the second opens, so the key can only come back from the
    // file.
    CVZFileKeyStore store(dir.File("a"));
    ASSERT_EQ(1, store.GetAtRestKey(first));
  }
  CVZFileKeyStore reopened(dir.File("a"));
  ASSERT_EQ(1, reopened.GetAtRestKey(again));
  EXPECT_EQ(first, again);
  CVZFileKeyStore elsewhere(dir.File("b"));
  ASSERT_EQ(1, elsewhere.GetAtRestKey(other));
  EXPECT_NE(first, other);
}

TEST(KeyStore, NamedSecretsRoundTripBesideTheKey) {
  vztest::TempDir dir;
  CVZFileKeyStore store(dir.path());
  std::string key;
  ASSERT_EQ(1, store.GetAtRestKey(key));
  // The length is given because the text holds a zero byte, where a plain literal would end after
  // "id". The count is 2 for id, 3 for the zero, 0xff and newline bytes, 1 for the blank and 5 for
  // value.
  const std::string binary("id\0\xff\n value", 11);
  ASSERT_EQ(1, store.WriteSecret("UUID", binary));
  ASSERT_EQ(1, store.WriteSecret("other.secret-2", "x"));

  CVZFileKeyStore reopened(dir.path());
  std::string value;
  ASSERT_EQ(1, reopened.ReadSecret("UUID", value));
  EXPECT_EQ(binary, value);
  std::string keyAgain;
  ASSERT_EQ(1, reopened.GetAtRestKey(keyAgain));
  EXPECT_EQ(key, keyAgain);
  EXPECT_EQ(0600u, ModeOf(store.GetFilePath()));

  // An empty value removes the secret.
  ASSERT_EQ(1, reopened.WriteSecret("UUID", ""));
  EXPECT_EQ(0, reopened.ReadSecret("UUID", value));
  EXPECT_EQ(1, reopened.ReadSecret("other.secret-2", value));
  EXPECT_EQ("x", value);
}

TEST(KeyStore, RefusesBadNamesAndTheReservedKeyName) {
  vztest::TempDir dir;
  CVZFileKeyStore store(dir.path());
  std::string value;
  // The names cover empty, blank, path, line break and a length of 65. The reserved name is
  // refused for reading as well as writing, so the at-rest key can be neither fetched nor replaced
  // as a named secret.
  for (const std::string& name : {std::string(), std::string("a b"), std::string("../x"), std::string("a\nb"),
                                  std::string(65, 'n'), std::string("at-rest-key")}) {
    EXPECT_EQ(0, store.WriteSecret(name, "v")) << name;
    EXPECT_EQ(0, store.ReadSecret(name, value)) << name;
  }
  EXPECT_EQ(0, store.ReadSecret("absent", value));
}

TEST(KeyStore, WidenedFileIsNarrowedBackAndStillServesTheKey) {
  vztest::TempDir dir;
  std::string key;
  {
    CVZFileKeyStore store(dir.path());
    ASSERT_EQ(1, store.GetAtRestKey(key));
  }
  std::string path = dir.File("keystore");
  ASSERT_EQ(0, ::chmod(path.c_str(), 0644));
  CVZFileKeyStore reopened(dir.path());
  std::string again;
  ASSERT_EQ(1, reopened.GetAtRestKey(again));
  EXPECT_EQ(key, again);
  EXPECT_EQ(0600u, ModeOf(path));
}

TEST(KeyStore, ForeignFileIsNeitherUsedNorOverwritten) {
  vztest::TempDir dir;
  std::string path = dir.File("keystore");
  // Contents the store does not recognise make it fail rather than start a new key, and a write
  // must leave the file byte for byte as it was.
  WriteWholeFile(path, "not a key store\n");
  CVZFileKeyStore store(dir.path());
  std::string key;
  EXPECT_EQ(0, store.GetAtRestKey(key));
  EXPECT_TRUE(key.empty());
  EXPECT_EQ(0, store.WriteSecret("UUID", "v"));
  EXPECT_EQ("not a key store\n", ReadWholeFile(path));
}

TEST(KeyStore, NoSecretReachesTheTraceFile) {
  vztest::ScopedAppFolders folders;
  vztest::TempDir dir;
  std::string key;
  {
    CVZFileKeyStore store(dir.path());
    ASSERT_EQ(1, store.GetAtRestKey(key));
    ASSERT_EQ(1, store.WriteSecret("UUID", "secret-value-123"));
  }
  // A damaged entry and a widened file make the store log.
  std::string path = dir.File("keystore");
  WriteWholeFile(path, ReadWholeFile(path) + "broken zz-secret-value-123\n");
  ASSERT_EQ(0, ::chmod(path.c_str(), 0640));
  CVZFileKeyStore reopened(dir.path());
  std::string value;
  ASSERT_EQ(1, reopened.ReadSecret("UUID", value));
  ASSERT_EQ(1, reopened.GetAtRestKey(value));

  std::string trace = ReadWholeFile(folders.documents().File("crashlog.txt"));
  // Checked first, because an empty trace would satisfy the searches below without showing
  // anything.
  EXPECT_FALSE(trace.empty());
  EXPECT_EQ(std::string::npos, trace.find("secret-value-123"));
  // The key is searched for both as hex digits and, below, as raw bytes, as either form would give
  // it away.
  EXPECT_EQ(std::string::npos, trace.find(Hex(key)));
  EXPECT_EQ(std::string::npos, trace.find(key));
}

TEST(KeyStore, ProcessWideAccessorUsesTheInstalledStore) {
  vztest::TempDir dir;
  CVZFileKeyStore store(dir.path());
  // Installing returns the store that was in place, so it can be put back. The local store must be
  // uninstalled before it goes out of scope, or the accessor would be left with a dangling
  // pointer.
  IVZKeyStore* before = VZSetKeyStore(&store);
  EXPECT_EQ(&store, VZGetKeyStore());
  EXPECT_EQ(&store, VZSetKeyStore(before));
  EXPECT_NE(nullptr, VZGetKeyStore());
  EXPECT_NE(&store, VZGetKeyStore());
}

TEST(KeyStore, DefaultFolderFollowsTheUsersConfigurationFolder) {
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/srv/cfg");
    EXPECT_EQ("/srv/cfg/vzclient", CVZFileKeyStore::DefaultFolder());
  }
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    // HOME matters only once XDG_CONFIG_HOME is unset or relative. The guards put both variables
    // back at the end of the block, so the cases do not affect each other.
    ScopedEnv home("HOME", "/home/tester");
    EXPECT_EQ("/home/tester/.config/vzclient", CVZFileKeyStore::DefaultFolder());
  }
  {
    // A relative configuration folder is not trusted.
    ScopedEnv xdg("XDG_CONFIG_HOME", "relative/cfg");
    ScopedEnv home("HOME", "/home/tester");
    EXPECT_EQ("/home/tester/.config/vzclient", CVZFileKeyStore::DefaultFolder());
  }
}

}  // namespace
