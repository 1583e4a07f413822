// The bundle's trading tabbers reached through the tab frame's router (its stacks off screen switch at
// once): the positions page opened by its id shows inside the trading home, in front for answers; the
// title-button tabber takes its pages and titles from the bundle's trading menus.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include "config/node_manager.h"
#include "kit/app_paths.h"
#include "platform/ui/button.h"
#include "platform/ui/page_control.h"
#include "support/qt_gui_app.h"
#include "ui/frame_ui_services.h"
#include "ui/page_tabber.h"
#include "ui/page_view.h"
#include "ui/qs_config_loader.h"
#include "ui/tab_frame.h"
#include "ui_test_support.h"

namespace {

class BundleTabFrame : public ::testing::Test {
 protected:
  BundleTabFrame() {
    g_strPackagePath = VZ_BUNDLE_DIR;
    QFile file(QString(VZ_BUNDLE_DIR) + "/resource.dat");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    m_nodes.Init();
    EXPECT_EQ(m_nodes.LoadFromBuffer(VZ_RES_RESOURCE, data.constData(), int(data.size())), kVZNodeLoadOk);
    m_oldNodes = VZGetNodeManager();
    VZSetNodeManager(&m_nodes);
    QSConfigLoader::sharedInstance()->reloadFromFileForTesting(QSConfigLoader::getQSConfigPath());
    m_oldServices = VZSetUiServices(&m_services);
    frame = std::make_unique<QXUITabFm>();
    g_uiframeWork = frame.get();
    frame->rootView()->resize(320, 460);
  }
  ~BundleTabFrame() override {
    frame.reset();
    g_uiframeWork = nullptr;
    VZSetUiServices(m_oldServices);
    VZSetNodeManager(m_oldNodes);
    QSConfigLoader::sharedInstance()->reloadFromFileForTesting(QString());
  }

  PageView* Open(int pageId) {
    EXPECT_TRUE(frame->goToPageWithId(pageId, std::make_shared<QVariantMap>()));
    return qobject_cast<PageView*>(frame->getCurPage());
  }
  template <class T>
  static T* TabberOf(QWidget* page) {
    return page ? qobject_cast<T*>(page->parentWidget()) : nullptr;
  }

  uitest::ScopedUiEnvironment ui;
  std::unique_ptr<QXUITabFm> frame;

 private:
  CVZNodeManager m_nodes;
  CVZNodeManager* m_oldNodes = nullptr;
  QXUIFrameServices m_services;
  IVZUiServices* m_oldServices = nullptr;
};

TEST_F(BundleTabFrame, PositionsOpenInsideTheTradingHome) {
  // Where an accepted trading login goes: 2605 in the trading home 2600, beside the order pages.
  PageView* page = Open(2605);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->getPageId(), 2605);
  PageTabberEx* tabber = nullptr;
  for (QWidget* up = page; up && !tabber; up = up->parentWidget()) tabber = qobject_cast<PageTabberEx*>(up);
  ASSERT_NE(tabber, nullptr);
  EXPECT_FALSE(VZIsHidden(tabber));
  EXPECT_EQ(tabber->getCurFocusPage(), page);
  EXPECT_EQ(g_curPageid, 2605);
}

TEST_F(BundleTabFrame, TitleButtonTabberTakesTheTradingMenusPages) {
  PageView* page = Open(2662);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->getPageId(), 2662);
  PageTabberEx* tabber = nullptr;
  for (QWidget* up = page; up && !tabber; up = up->parentWidget()) tabber = qobject_cast<PageTabberEx*>(up);
  ASSERT_NE(tabber, nullptr);
  EXPECT_EQ(tabber->getCurFocusPage(), page);
  QStringList titles;
  for (VZButton* button : tabber->buttons()) titles << button->title(VZControlState::Normal);
  EXPECT_EQ(titles, QStringList({"融资负债", "融券负债", "信用资产", "合约查询"}));
  EXPECT_EQ(tabber->buttons().at(1)->titleColor(VZControlState::Normal), QColor(204, 31, 13));
}

}  // namespace
