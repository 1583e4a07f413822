#include "platform/user_defaults.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QFile>
#include <thread>
#include <vector>

#include "kit/app_paths.h"
#include "support/scoped_user_defaults.h"
#include "support/temp_dir.h"

namespace {

// The store's file as the disk holds it: each write makes a new file in its place.
ino_t StoreInode(const QString& path) {
  struct stat info {};
  return ::stat(path.toLocal8Bit().constData(), &info) == 0 ? info.st_ino : 0;
}

TEST(UserDefaultsTest, ValuesPersistAcrossAReopenOfTheStore) {
  vztest::ScopedUserDefaults scoped;
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  defaults.SetObject("userName", QString::fromUtf8("张三"));
  defaults.SetObject("count", 7);
  defaults.SetObject("enabled", true);
  defaults.SetObject("list", QVariantList{QString("a"), 2});
  defaults.SetObject("gone", QString("x"));
  defaults.RemoveObject("gone");
  scoped.Reopen();

  EXPECT_TRUE(QFile::exists(scoped.path()));
  EXPECT_EQ(defaults.StringForKey("userName"), QString::fromUtf8("张三"));
  EXPECT_EQ(defaults.IntegerForKey("count"), 7);
  EXPECT_TRUE(defaults.BoolForKey("enabled"));
  EXPECT_EQ(defaults.ObjectForKey("list").toList().size(), 2);
  EXPECT_FALSE(defaults.HasKey("gone"));
  EXPECT_TRUE(defaults.HasKey("count"));
}

TEST(UserDefaultsTest, OnlyAChangedValueIsWrittenAgain) {
  vztest::ScopedUserDefaults scoped;
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  defaults.SetObject("FirstUseApp", QString("NO"));
  defaults.Synchronize();
  const ino_t written = StoreInode(scoped.path());
  ASSERT_NE(written, 0u);
  // The start sets its marks again on every run; the file stays as it is.
  defaults.SetObject("FirstUseApp", QString("NO"));
  defaults.Synchronize();
  EXPECT_EQ(StoreInode(scoped.path()), written);
  defaults.SetObject("FirstUseApp", QString("YES"));
  defaults.Synchronize();
  EXPECT_NE(StoreInode(scoped.path()), written);
  scoped.Reopen();
  EXPECT_EQ(defaults.StringForKey("FirstUseApp"), QString("YES"));
}

TEST(UserDefaultsTest, TypedReadersFollowTheStoredText) {
  vztest::ScopedUserDefaults scoped;
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  struct Case {
    const char* key;
    QVariant value;
    qlonglong integer;
    bool boolean;
  } cases[] = {
      {"absent", QVariant(), 0, false},    {"zero", 0, 0, false},
      {"number", QString("12"), 12, true}, {"real", QString("3.9"), 3, true},
      {"word", QString("abc"), 0, false},  {"yes", QString("YES"), 1, true},
      {"false", false, 0, false},          {"trueText", QString("true"), 1, true},
  };
  for (const Case& c : cases) defaults.SetObject(c.key, c.value);
  scoped.Reopen();
  for (const Case& c : cases) {
    EXPECT_EQ(defaults.IntegerForKey(c.key), c.integer) << c.key;
    EXPECT_EQ(defaults.BoolForKey(c.key), c.boolean) << c.key;
  }
  EXPECT_EQ(defaults.StringForKey("absent"), QString());
}

TEST(UserDefaultsTest, ScopedStoreRestoresThePreviousFile) {
  vztest::ScopedUserDefaults outer;
  VZUserDefaults::Standard().SetObject("k", QString("outer"));
  {
    vztest::ScopedUserDefaults inner;
    EXPECT_FALSE(VZUserDefaults::Standard().HasKey("k"));
    VZUserDefaults::Standard().SetObject("k", QString("inner"));
  }
  EXPECT_EQ(VZUserDefaults::StoreFile(), outer.path());
  EXPECT_EQ(VZUserDefaults::Standard().StringForKey("k"), QString("outer"));
}

TEST(UserDefaultsTest, DefaultStoreSitsInThePlatformDocumentsFolder) {
  vztest::ScopedUserDefaults scoped;
  vztest::ScopedAppFolders folders;
  VZUserDefaults::SetStoreFile(QString());
  EXPECT_EQ(VZUserDefaults::StoreFile().toStdString(), folders.platformDocuments().File("userdefaults.ini"));
  // Without one, the document folder's parent.
  g_strPlatformDocumentsPath.clear();
  EXPECT_EQ(
      VZUserDefaults::StoreFile().toStdString(),
      folders.documents().path().substr(0, folders.documents().path().rfind('/')) + "/userdefaults.ini");
  VZUserDefaults::SetStoreFile(scoped.path());
}

TEST(UserDefaultsTest, ConcurrentWritersLoseNothing) {
  vztest::ScopedUserDefaults scoped;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) {
        VZUserDefaults::Standard().SetObject(QString("t%1_%2").arg(t).arg(i), i);
        VZUserDefaults::Standard().IntegerForKey(QString("t%1_%2").arg(t).arg(i));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  scoped.Reopen();
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 50; ++i)
      EXPECT_EQ(VZUserDefaults::Standard().IntegerForKey(QString("t%1_%2").arg(t).arg(i)), i);
}

}  // namespace
