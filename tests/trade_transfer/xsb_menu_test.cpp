// The share-transfer menu and the pages' navigation bar over recorded UI services: the menu's reuse id,
// a tapped row, the information button, the bundle's menu; the right item by navigation type and what it
// does; the title from the configuration, then the menu's title, then none.
#include "trade/transfer/xsb_menu.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"

#include <QRegularExpression>

#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view_cell.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/test_paths.h"
#include "trade/transfer/xsb_comp_view.h"
#include "ui/qs_config_loader.h"

namespace {

class XSBMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_oldUi = VZSetUiServices(&ui);
    // The loader is shared by the whole process, so it is loaded afresh from the source tree and
    // does not depend on what an earlier test left in it.
    QSConfigLoader::sharedInstance()->reloadFromFileForTesting(QString(vztest::SourceDir()) +
                                                               "/bundle/files/qsconfig.plist");
  }
  void TearDown() override { VZSetUiServices(m_oldUi); }
  QStringList Calls(const char* prefix) const {
    // The prefix goes into a regular expression anchored at the start, so characters with a
    // meaning there would have to be escaped.
    return ui.calls.filter(QRegularExpression(QStringLiteral("^") + QLatin1String(prefix)));
  }

  CVZRecordingUiServices ui;
  IVZUiServices* m_oldUi = nullptr;
};

TEST_F(XSBMenuTest, TheMenuListsTheThreeBanPagesAndOpensThem) {
  XSBMenu menu;
  menu.setPageId(2950);
  menu.onFinishInflate();
  const QVariantMap threeBan = QSConfigLoader::sharedInstance()->threeBan();
  const QVariantList sections = VZBusinessMenuSections(threeBan);
  ASSERT_EQ(menu.numberOfSectionsInTableView(nullptr), 1);
  ASSERT_EQ(menu.numberOfRowsInSection(nullptr, 0), 10);
  for (int r = 0; r < 10; ++r) {
    // The expected titles come from the same configuration as the menu's, so a changed wording
    // does not break the loop; the ten rows and the tap below are fixed.
    const QVariantMap row = VZBusinessMenuRow(sections, {0, r});
    const QString page = row.value("GoToPageId").toString();
    SCOPED_TRACE(page.toStdString());
    EXPECT_TRUE(threeBan.contains(page)) << "the page has its own title entry";
    VZTableViewCell* cell = menu.cellForRowAtIndexPath(menu.menuTable(), {0, r});
    EXPECT_EQ(cell->reuseIdentifier(), "XSBMenuTableCellID");
    EXPECT_EQ(cell->textLabel()->text(), row.value("Title").toString());
    // The cell was asked for directly and not by the table, so the test has to delete it.
    delete cell;
  }
  // The tapped row's title travels along as DetailViewTitle, which the page falls back on when the
  // configuration has no title for it.
  menu.didSelectRowAtIndexPath(menu.menuTable(), {0, 2});
  EXPECT_EQ(Calls("GoToPageWithId"),
            QStringList{QString::fromUtf8("GoToPageWithId 2954 {\"DetailViewTitle\":\"做市买入\"}")});
  ui.calls.clear();
  menu.onBtnXSBInfo();
  EXPECT_EQ(Calls("GoToPageWithId"), QStringList{"GoToPageWithId 2951 {}"});
  // Each appearance lists afresh, which drops a highlight left from the last visit.
  menu.menuTable()->reloadData();
  // The highlight has to exist before willAppear, otherwise the check after it would prove
  // nothing.
  menu.menuTable()->selectRowAtIndexPath({0, 1});
  menu.willAppear();
  EXPECT_FALSE(menu.menuTable()->indexPathForSelectedRow().isValid());
}

TEST_F(XSBMenuTest, TheListEndsAboveTheInformationButton) {
  XSBMenu menu;
  menu.setFrame(QRectF(0, 0, 320, 367));
  // The menu finds the button by its object name, so name and frame are set before
  // onFinishInflate. As the button's parent, the menu also deletes it.
  auto* info = new VZButton(&menu);
  info->setObjectName(QStringLiteral("btnXSBInfo"));
  info->setFrame(QRectF(230, 330, 80, 28));
  menu.onFinishInflate();
  ASSERT_TRUE(menu.menuTable());
  // The view is 367 high and the button starts at 330, so a list filling the view would cover it.
  EXPECT_LE(menu.menuTable()->frame().bottom(), 330) << "the button is not under the list";
  EXPECT_EQ(info->titleColor(VZControlState::Normal), QColor(Qt::white))
      << "drawn as a button, not bare text";
}

TEST_F(XSBMenuTest, TheRightItemFollowsTheNavigationType) {
  // A null right text stands for no item. Type 0 and the unlisted type 5 behave alike.
  struct Case {
    int type;
    const char* right;
    const char* tapCall;
  } cases[] = {{0, nullptr, nullptr},
               {1, "刷新", "SetCurPageNeedRequest"},
               {2, "意向单", "GoToPageWithId 2958 {}"},
               {5, nullptr, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    XSBCompViewEx comp;
    comp.setXsbNavigationType(c.type);
    // Shown twice because the item must be set again on each appearance, and once each time, not
    // added up.
    for (int shown = 0; shown < 2; ++shown) {
      ui.calls.clear();
      comp.willAppear();
      EXPECT_EQ(Calls("SetCurNaviLeftBtn").size(), 1);
      EXPECT_EQ(Calls("SetCurNaviRightBtn").size(), c.right ? 1 : 0);
    }
    if (!c.right) continue;
    ASSERT_NE(comp.rightItem(), nullptr);
    EXPECT_EQ(comp.rightItem()->title(), QString::fromUtf8(c.right));
    ui.calls.clear();
    // Stands for the tap: the item's signal is raised directly, without a navigation bar.
    emit comp.rightItem()->triggered();
    EXPECT_TRUE(ui.calls.contains(QString::fromUtf8(c.tapCall))) << ui.calls.join('\n').toStdString();
  }
}

TEST_F(XSBMenuTest, TheUtilViewTitlesThePage) {
  // Page 2954 has a title of its own, which wins over the menu's. Page 2969 has none and takes the
  // menu's, and without that the title is set to an empty text, not left alone.
  struct Case {
    int pageId;
    const char* detail;
    const char* title;
  } cases[] = {{2954, "菜单名", "做市买入"}, {2969, "菜单名", "菜单名"}, {2969, nullptr, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pageId);
    XSBUtilView util;
    util.setPageId(c.pageId);
    auto data = std::make_shared<QVariantMap>();
    if (c.detail) data->insert("DetailViewTitle", QString::fromUtf8(c.detail));
    util.setPageData(data);
    util.onFinishInflate();
    ui.calls.clear();
    util.didAppear();
    // The blank after the title is part of the recorded call, so it is there for an empty title
    // too.
    EXPECT_EQ(Calls("SetCurTitle"),
              QStringList{QStringLiteral("SetCurTitle %1 ").arg(QString::fromUtf8(c.title))});
    EXPECT_EQ(Calls("SetCurNaviLeftBtn").size(), 1);
  }
}

}  // namespace
