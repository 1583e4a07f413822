// The open-end fund menu over recorded UI services: its list's height by screen, the configuration's
// sections and rows in order, a tapped row's page and title parameter (none for a row without a title),
// and the highlight dropped when the page is left.
#include "trade/kit/kfsjj_menu.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "ui/qs_config_loader.h"

namespace {

// Menu is an array of sections, each an array of rows. The odd rows are deliberate: one without a
// title (2638), one whose page id is a string instead of an integer (2633), and one without a page
// id.
constexpr char kTwoSections[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>OpenFund</key><dict><key>Menu</key><array>
<array>
 <dict><key>Title</key><string>基金列表</string><key>GoToPageId</key><integer>2647</integer></dict>
 <dict><key>Title</key><string>申购</string><key>GoToPageId</key><integer>2646</integer></dict>
 <dict><key>GoToPageId</key><integer>2638</integer></dict>
</array>
<array>
 <dict><key>Title</key><string>当日委托</string><key>GoToPageId</key><string>2633</string></dict>
 <dict><key>Title</key><string>无页</string></dict>
</array>
</array></dict></dict></plist>
)";

// The configuration loader, the screen bounds and the UI services are shared by the whole process.
// The fixture replaces them for one test and TearDown restores them, or later tests would see this
// small menu or a changed screen.
class KFSJJMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_oldUi = VZSetUiServices(&ui);
    QFile file(QString::fromStdString(dir.File("qsconfig.plist")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kTwoSections);
    // Closing writes out the buffered bytes. The loader opens the file by name, so it could
    // otherwise read an empty or partial one.
    file.close();
    QSConfigLoader::sharedInstance()->reloadFromFileForTesting(file.fileName());
  }
  void TearDown() override {
    // The menu goes first, while the UI services and the configuration it was made with are still
    // in place.
    delete menu;
    VZMainScreen::setBounds(QRectF(0, 0, kVZScreenWidth, kVZScreenHeight));
    QSConfigLoader::sharedInstance()->reloadFromFileForTesting(QString(vztest::SourceDir()) +
                                                               "/bundle/files/qsconfig.plist");
    VZSetUiServices(m_oldUi);
  }
  // A menu in a component of that height (0: as made).
  KFSJJMenu* Make(double height = 0) {
    // A test may call Make several times; the previous menu is deleted here and the last one in
    // TearDown, so callers must not delete the result.
    delete menu;
    menu = new KFSJJMenu;
    menu->setPageId(2631);
    // The frame is set before onFinishInflate, so the component's height is already known when
    // inflation runs.
    if (height > 0) menu->setFrame(QRectF(0, 0, 320, height));
    menu->onFinishInflate();
    return menu;
  }
  QString Title(int section, int row) {
    VZTableViewCell* cell = menu->cellForRowAtIndexPath(menu->menuTable(), {section, row});
    // The text is copied before the cell is deleted. The cell belongs to this helper, as no table
    // has taken it over.
    const QString text = cell->textLabel()->text();
    EXPECT_EQ(cell->reuseIdentifier(), "KFSJJMenuTableCellIdentifier");
    EXPECT_EQ(cell->accessoryType(), VZTableViewCellAccessory::DisclosureIndicator);
    delete cell;
    return text;
  }
  // Only page changes are kept, so other recorded UI calls do not disturb the exact comparisons.
  QStringList PageCalls() const { return ui.calls.filter(QRegularExpression("^GoToPageWithId")); }

  vztest::TempDir dir;
  CVZRecordingUiServices ui;
  IVZUiServices* m_oldUi = nullptr;
  KFSJJMenu* menu = nullptr;
};

// The list is taller on tall screens, and never taller than the component, which ends at the tab bar's
// top (367 points of a 480-point screen, 455 of a 568-point one).
TEST_F(KFSJJMenuTest, TheListIsTallerOnTallScreensWithinItsComponent) {
  // The list's height is the smaller of the component's height and 458 on a 568-point screen or
  // 370 on the others. So 568 with 500 gives 458, and 568 with 455 gives 455. A screen of 568.5
  // gets 370: only exactly 568 counts as tall.
  struct Case {
    double screenHeight;
    double componentHeight;
    double listHeight;
  } cases[] = {{480, 400, 370}, {568, 500, 458}, {568.5, 500, 370}, {480, 367, 367}, {568, 455, 455}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screenHeight);
    SCOPED_TRACE(c.componentHeight);
    // The bounds must be set before Make, since the menu is built for the screen it finds.
    VZMainScreen::setBounds(QRectF(0, 0, 320, c.screenHeight));
    Make(c.componentHeight);
    ASSERT_NE(menu->menuTable(), nullptr);
    EXPECT_EQ(menu->menuTable()->frame(), QRectF(0, 0, 320, c.listHeight));
    EXPECT_EQ(menu->menuTable()->style(), VZTableViewStyle::Grouped);
    EXPECT_EQ(menu->menuTable()->dataSource(), menu);
  }
}

TEST_F(KFSJJMenuTest, SectionsAndRowsFollowTheConfigurationInOrder) {
  Make();
  // The counts are asked without a table, so they have to come from the configuration alone.
  ASSERT_EQ(menu->numberOfSectionsInTableView(nullptr), 2);
  EXPECT_EQ(menu->numberOfRowsInSection(nullptr, 0), 3);
  EXPECT_EQ(menu->numberOfRowsInSection(nullptr, 1), 2);
  // The sections are 0 and 1; an index past them has no rows instead of failing.
  EXPECT_EQ(menu->numberOfRowsInSection(nullptr, 2), 0);
  EXPECT_EQ(Title(0, 0), QString::fromUtf8("基金列表"));
  EXPECT_EQ(Title(0, 1), QString::fromUtf8("申购"));
  EXPECT_EQ(Title(0, 2), "") << "a row without a title";
  EXPECT_EQ(Title(1, 0), QString::fromUtf8("当日委托"));
  // Even here a cell must be returned, with the usual identifier and arrow, because Title
  // dereferences it.
  EXPECT_EQ(Title(3, 0), "") << "past the sections";
  // No configuration: no sections.
  QSConfigLoader::sharedInstance()->reloadFromFileForTesting(
      QString::fromStdString(dir.File("missing.plist")));
  // The menu was made before the reload, so these zeros show that it asks the loader on each call
  // and keeps no copy of the sections.
  EXPECT_EQ(menu->numberOfSectionsInTableView(nullptr), 0);
  EXPECT_EQ(menu->numberOfRowsInSection(nullptr, 0), 0);
}

TEST_F(KFSJJMenuTest, ATappedRowOpensItsPageWithItsTitle) {
  // The title parameter is there only if the row has a title. A string page id opens the same way
  // as an integer one, and a row without an id still makes the call, with page 0.
  struct Case {
    VZIndexPath row;
    QString call;
  } cases[] = {
      {{0, 1}, QString::fromUtf8("GoToPageWithId 2646 {\"DetailViewTitle\":\"申购\"}")},
      {{1, 0}, QString::fromUtf8("GoToPageWithId 2633 {\"DetailViewTitle\":\"当日委托\"}")},
      {{0, 2}, "GoToPageWithId 2638 {}"},
      {{1, 1}, QString::fromUtf8("GoToPageWithId 0 {\"DetailViewTitle\":\"无页\"}")},
  };
  Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call.toStdString());
    ui.calls.clear();
    menu->didSelectRowAtIndexPath(menu->menuTable(), c.row);
    // The whole list is compared, so a tap must cause exactly one page change.
    EXPECT_EQ(PageCalls(), QStringList{c.call});
  }
}

TEST_F(KFSJJMenuTest, LeavingThePageDropsTheHighlight) {
  Make();
  // The table is loaded first, so that it has the row to be selected.
  menu->menuTable()->reloadData();
  menu->menuTable()->selectRowAtIndexPath({0, 1});
  // Without this check the test would also pass if the selection had never taken hold.
  ASSERT_EQ(menu->menuTable()->indexPathForSelectedRow(), (VZIndexPath{0, 1}));
  menu->didDisappear();
  EXPECT_FALSE(menu->menuTable()->indexPathForSelectedRow().isValid());
}

TEST_F(KFSJJMenuTest, TheBundleMenuNamesConfiguredPages) {
  QSConfigLoader::sharedInstance()->reloadFromFileForTesting(QString(vztest::SourceDir()) +
                                                             "/bundle/files/qsconfig.plist");
  const QVariantMap fund = QSConfigLoader::sharedInstance()->openFund();
  const QVariantList sections = VZBusinessMenuSections(fund);
  // The number of sections is fixed here, so adding one to or removing one from the bundle's menu
  // means changing this line too.
  ASSERT_EQ(sections.size(), 4);
  for (int s = 0; s < sections.size(); ++s)
    for (int r = 0; r < VZBusinessMenuRowCount(sections, s); ++r) {
      const QVariantMap row = VZBusinessMenuRow(sections, {s, r});
      // toString turns integer ids into text as well, which is needed because the fund map is
      // keyed by page id as text.
      const QString page = row.value("GoToPageId").toString();
      SCOPED_TRACE(page.toStdString());
      EXPECT_FALSE(row.value("Title").toString().isEmpty());
      EXPECT_TRUE(fund.contains(page)) << "the page has its own title entry";
    }
}

}  // namespace
