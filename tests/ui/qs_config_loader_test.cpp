// The trading menus loader: the bundle's file read once, its margin-trading section, files that are
// missing, damaged or of the wrong shape (empty sections after a logged assertion), and the page-title
// rule the trading pages and the tabbers share.
#include <gtest/gtest.h>

#include "kit/app_paths.h"
#include "kit/vz_trace.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "ui/qs_config_loader.h"

namespace {

// Builds the path of a file in the tabber fixtures folder. The name is not checked, so a case can
// name a file that is not there.
QString Fixture(const char* name) {
  return QString(vztest::SourceDir()) + "/tests/fixtures/ui/tabber/" + name;
}

// The loader is one object for the whole process, so whatever a test loads would still be in it
// when the next test starts.
class QSConfigLoaderTest : public ::testing::Test {
 protected:
  // Runs after each test, also when an ASSERT ended it early, and points the shared loader at an
  // empty path so the fixture of one test is not carried into the next. m_folders is still alive
  // here, because members are destroyed after this body.
  ~QSConfigLoaderTest() override { QSConfigLoader::sharedInstance()->reloadFromFileForTesting(QString()); }
  vztest::ScopedAppFolders m_folders;
};

TEST_F(QSConfigLoaderTest, TheBundleFileIsFoundByNameAndOneLoaderServesEveryone) {
  // The package path is a global, so it is kept and put back below. The checks in between are
  // EXPECTs, which do not leave the test, so a failed one still reaches the restore.
  const std::string old = g_strPackagePath;
  g_strPackagePath = (QString(vztest::SourceDir()) + "/tests/fixtures/ui/tabber").toStdString();
  EXPECT_EQ(QSConfigLoader::getQSConfigPath(), Fixture("qsconfig.plist"));
  // The parent folder holds the file only one level down, in "tabber". The lookup does not
  // descend, and it answers with an empty path, not with the path of a file that is not there.
  g_strPackagePath = std::string(vztest::SourceDir()) + "/tests/fixtures/ui";
  EXPECT_TRUE(QSConfigLoader::getQSConfigPath().isEmpty());
  g_strPackagePath = old;
  EXPECT_EQ(QSConfigLoader::sharedInstance(), QSConfigLoader::sharedInstance());
}

TEST_F(QSConfigLoaderTest, AGoodFileGivesItsMarginSection) {
  QSConfigLoader* loader = QSConfigLoader::sharedInstance();
  // The assertion counter keeps running across tests, so only its difference from this value means
  // anything.
  const int before = VZTraceAssertionCount();
  loader->reloadFromFileForTesting(Fixture("qsconfig.plist"));
  EXPECT_TRUE(loader->hasRzrq());
  EXPECT_EQ(loader->rzrq().value("LoginMode").toString(), "1");
  // The page ids stay one string joined by "|"; splitting it is left to the reader of the section.
  EXPECT_EQ(loader->rzrq().value("testTabber").toMap().value(kVZQsConfigPageIds).toString(),
            "7101|7102|7103|7104");
  EXPECT_EQ(VZTraceAssertionCount(), before);
}

TEST_F(QSConfigLoaderTest, FilesOfTheWrongShapeLeaveTheSectionEmptyAfterALoggedAssertion) {
  const struct {
    const char* file;
    int assertions;
  } cases[] = {
      {"notadict.plist", 1},      // the root is an array
      {"rzrqnotadict.plist", 1},  // "RZRQ" is a string
      {"tabber_ex.ui", 1},        // no property list at all
      {"nosuchfile.plist", 0},    // a bundle without the file
  };
  QSConfigLoader* loader = QSConfigLoader::sharedInstance();
  for (const auto& c : cases) {
    // A good file goes in first, so the section is filled before every case. Without it, an empty
    // result could be left over from the case before and would not show that a failed reload
    // clears the old section.
    loader->reloadFromFileForTesting(Fixture("qsconfig.plist"));
    // Taken after the good load, so the difference below belongs to the bad file alone.
    const int before = VZTraceAssertionCount();
    loader->reloadFromFileForTesting(Fixture(c.file));
    EXPECT_FALSE(loader->hasRzrq()) << c.file;
    EXPECT_TRUE(loader->rzrq().isEmpty()) << c.file;
    EXPECT_EQ(VZTraceAssertionCount() - before, c.assertions) << c.file;
    // An empty section with an empty page map is a valid input: the title is empty text.
    EXPECT_EQ(loader->getPageTitle(loader->rzrq(), {}, 7101), "") << c.file;
  }
}

TEST_F(QSConfigLoaderTest, PageTitleTakesTheEntryThenTheMenuItemsTitleThenNothing) {
  QSConfigLoader* loader = QSConfigLoader::sharedInstance();
  loader->reloadFromFileForTesting(Fixture("qsconfig.plist"));
  // The menu item's title travels in the page's own parameters, while the entry's title sits in
  // the section under the page id.
  const QVariantMap fromMenu{{kVZPageParamDetailViewTitle, "融资买入"}};
  const QVariantMap emptyMenu{{kVZPageParamDetailViewTitle, ""}};
  // The negative id guards the key: if the sign were dropped, -7101 would find the entry of 7101
  // and give its title instead of nothing.
  const struct {
    int pageId;
    QVariantMap page;
    const char* title;
  } cases[] = {
      {7101, fromMenu, "担保品买入"},  // the entry wins
      {7102, fromMenu, "融资买入"},    // an empty "Title" counts as none
      {7103, fromMenu, "融资买入"},    // no entry
      {7103, emptyMenu, ""},          {7103, {}, ""}, {-7101, {}, ""},
  };
  for (const auto& c : cases) {
    const QString title = loader->getPageTitle(loader->rzrq(), c.page, c.pageId);
    EXPECT_EQ(title, QString::fromUtf8(c.title)) << c.pageId;
    // Checked apart from the text, since a null QString compares equal to an empty one and the
    // line above would accept either.
    EXPECT_FALSE(title.isNull()) << c.pageId;
  }
  // A section that is not the margin one is looked up the same way.
  const QVariantMap section{{"2650", QVariantMap{{kVZQsConfigTitle, "基金申购"}}}};
  // The key is the page id written in decimal, so 2650 finds "2650". The entry's title again wins
  // over the one in fromMenu.
  EXPECT_EQ(loader->getPageTitle(section, fromMenu, 2650), "基金申购");
}

}  // namespace

namespace {

TEST_F(QSConfigLoaderTest, EverySectionIsKeptAndProtocolIdsAreLookedUpByPage) {
  QSConfigLoader* loader = QSConfigLoader::sharedInstance();
  const int before = VZTraceAssertionCount();
  loader->reloadFromFileForTesting(Fixture("qsconfig_all.plist"));
  EXPECT_EQ(VZTraceAssertionCount(), before);
  EXPECT_EQ(loader->searchMenu().size(), 1);
  EXPECT_EQ(loader->moreMenu().size(), 1);
  EXPECT_EQ(loader->openFund().size(), 1);
  EXPECT_EQ(loader->mutiBank().size(), 1);
  // The accessors return references, so these pointers look at the loader's own maps. The
  // assertion count above did not move, so a section may be empty without being reported.
  for (const QVariantMap* empty :
       {&loader->threeBan(), &loader->moneyFund(), &loader->buyBack(), &loader->LOF()})
    EXPECT_TRUE(empty->isEmpty());
  EXPECT_EQ(loader->getPageTitle(loader->rzrq(), {}, 2650), "融资融券");
  EXPECT_EQ(loader->getProtocalID(loader->rzrq(), {}, 2650), "1990");
  // An empty "Title" or "ProtocalID" counts as none.
  EXPECT_EQ(loader->getPageTitle(loader->rzrq(), {{kVZPageParamDetailViewTitle, "X"}}, 2651), "X");
  // Unlike a title, which comes back empty but not null, a protocol id that is not found is a null
  // string, so callers can tell the two with isNull().
  EXPECT_TRUE(loader->getProtocalID(loader->rzrq(), {}, 2651).isNull());
  EXPECT_TRUE(loader->getProtocalID(loader->rzrq(), {}, 2652).isNull());
  EXPECT_TRUE(loader->getProtocalID(loader->openFund(), {}, 2700).isNull());
}

TEST_F(QSConfigLoaderTest, ASectionOfTheWrongKindIsLeftOutAndTheOthersKept) {
  QSConfigLoader* loader = QSConfigLoader::sharedInstance();
  const int before = VZTraceAssertionCount();
  loader->reloadFromFileForTesting(Fixture("menunotarray.plist"));
  // Four sections are empty below but only two assertions are counted, so an empty section does
  // not by itself mean that something was logged.
  EXPECT_EQ(VZTraceAssertionCount() - before, 2);
  EXPECT_TRUE(loader->searchMenu().isEmpty());
  EXPECT_TRUE(loader->LOF().isEmpty());
  EXPECT_TRUE(loader->hasRzrq());
  // "2" differs from the "1" in qsconfig.plist, so the value must come from this file and not from
  // an earlier load.
  EXPECT_EQ(loader->rzrq().value("LoginMode").toString(), "2");
  EXPECT_TRUE(loader->moreMenu().isEmpty());
  EXPECT_TRUE(loader->openFund().isEmpty());
}

}  // namespace
