// The side panel container from its nib over a real app frame: which component each tab shows, the
// button and tap switching with the lifecycle calls passed on, the page parameter that picks the tab
// once, the code handed to every component (the five-level book included), and a picture of each tab.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QRegularExpression>

#include "app/frame_test_support.h"
#include "comm/comm_manager.h"
#include "config/setting_vars_proxy.h"
#include "pages/quote/mai_mai_pan.h"
#include "pages/quote/mingxi.h"
#include "pages/quote/share_stock_right_view.h"
#include "pages/quote/ten_level.h"
#include "pages/quote/volume_statistics.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "side_answers.h"
#include "support/qt_gui_app.h"
#include "support/touch.h"

namespace {

class SidePanelContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    m_frame = vztest::MakeFrame(true);
    // No first-use guides in these tests.
    QX_Setting_Vars_Proxy::SetVariableValue(kVZTenLevelGuideShown, 1, "default");
    QX_Setting_Vars_Proxy::SetVariableValue(kVZOrderBookGuideShown, 1, "default");
    m_page.setFrame(QRectF(0, 0, 320, 480));
    m_panel = booktest::LoadFixture<ShareStockRightView>("ShareStockRightView");
    ASSERT_NE(m_panel, nullptr);
    m_panel->setParent(&m_page);
    m_panel->setPageId(2205);
    m_data = std::make_shared<QVariantMap>(QVariantMap{{"stockCode", "600000"}});
    m_panel->setPageData(m_data);
    m_panel->onFinishInflate();
  }
  void TearDown() override {
    delete m_panel.data();
    m_frame.reset();
    g_pAppFrame = nullptr;
  }
  CVZCommunicationManager* Comm() const { return m_frame->GetCommuniManager(); }
  // The request ids sent since from.
  QList<int> SentIds(int from) const {
    QList<int> ids;
    // Each sent text holds the frame's section, then the component's "[<instance>]" section.
    static const QRegularExpression section(QStringLiteral("\\[(\\d+)\\]\r\nid=(\\d+)\r\n"));
    for (const QString& text : sidetest::SentSince(Comm(), from)) {
      auto it = section.globalMatch(text);
      while (it.hasNext()) ids.append(it.next().captured(2).toInt());
    }
    return ids;
  }
  bool Chosen(VZButton* button) const { return button && button->property("selected").toBool(); }

  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  VZView m_page;
  QPointer<ShareStockRightView> m_panel;
  VZPageData m_data;
};

TEST_F(SidePanelContainerTest, EveryOutletComesFromTheNib) {
  EXPECT_TRUE(m_panel->fiveSpeedBtn() && m_panel->detailsBtn() && m_panel->clinchBtn() &&
              m_panel->scrollView());
  EXPECT_TRUE(m_panel->fiveSpeedView() && m_panel->detailsView() && m_panel->clinchView() &&
              m_panel->tenLevelView());
  EXPECT_EQ(m_panel->selectedIndex(), 1);
  EXPECT_TRUE(m_panel->fiveOrTen());
  EXPECT_EQ(m_panel->detailsBtn()->title(VZControlState::Normal), "明细");
}

TEST_F(SidePanelContainerTest, TheFirstAppearanceShowsTheTenLevelBook) {
  const int sent = Comm()->GetRequestCount();
  m_panel->willAppear();
  EXPECT_FALSE(m_panel->fiveOrTen());
  EXPECT_EQ(m_panel->fiveSpeedBtn()->title(VZControlState::Normal), "十档");
  EXPECT_EQ(m_panel->shownComponent(), m_panel->tenLevelView());
  EXPECT_FALSE(m_panel->tenLevelView()->isHidden());
  EXPECT_TRUE(m_panel->fiveSpeedView()->isHidden());
  EXPECT_TRUE(m_panel->detailsView()->isHidden());
  EXPECT_TRUE(Chosen(m_panel->fiveSpeedBtn()));
  EXPECT_FALSE(Chosen(m_panel->detailsBtn()));
  EXPECT_EQ(SentIds(sent), (QList<int>{1275}));
  // Every component has the page's code, the five-level book too.
  EXPECT_EQ(m_panel->fiveSpeedView()->code(), "600000");
  EXPECT_EQ(m_panel->detailsView()->code(), "600000");
  EXPECT_EQ(m_panel->clinchView()->code(), "600000");
  EXPECT_EQ(m_panel->tenLevelView()->code(), "600000");
  // The page's queued requests reach only the shown component.
  const int pending = Comm()->GetPendingRequestCount();
  m_panel->requestData(true);
  EXPECT_EQ(Comm()->GetPendingRequestCount(), pending + 1);
  m_panel->willDisappear();
  m_panel->didDisappear();
}

TEST_F(SidePanelContainerTest, TheTabParameterActsOnce) {
  (*m_data)[kVZSidePanelTabKey] = 3;
  const int sent = Comm()->GetRequestCount();
  m_panel->willAppear();
  EXPECT_EQ(m_panel->selectedIndex(), 3);
  EXPECT_FALSE(m_data->contains(kVZSidePanelTabKey));
  EXPECT_FALSE(m_panel->clinchView()->isHidden());
  EXPECT_FALSE(m_panel->scrollView()->scrollEnabled());
  EXPECT_TRUE(Chosen(m_panel->clinchBtn()));
  EXPECT_EQ(SentIds(sent), (QList<int>{1277}));
  m_panel->willDisappear();
  m_panel->didDisappear();

  // The user picks the trade details; coming back keeps them.
  m_panel->willAppear();
  m_panel->showDetailsView();
  m_panel->willDisappear();
  m_panel->didDisappear();
  m_panel->willAppear();
  EXPECT_EQ(m_panel->selectedIndex(), 2);
  m_panel->willDisappear();
  m_panel->didDisappear();
}

// The statistics scroll only where the panel shows less than their height (the upright quote page shows
// 175 of their 230 points, its sell rows below its foot); a drag over them then brings those rows up.
TEST_F(SidePanelContainerTest, TheStatisticsScrollWhereThePanelShowsLessThanTheirHeight) {
  vztest::ManualUiClock clock;
  for (const double shown : {230.0, 175.0}) {
    SCOPED_TRACE(shown);
    VZScrollView* scroll = m_panel->scrollView();
    scroll->setFrame(QRectF(scroll->frame().topLeft(), QSizeF(116, shown)));
    (*m_data)[kVZSidePanelTabKey] = 3;
    m_panel->willAppear();
    const bool taller = shown < m_panel->clinchView()->frame().height();
    EXPECT_EQ(scroll->scrollEnabled(), taller);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
    vztest::Finger(m_panel->clinchView(), &clock).Drag(QPointF(50, 160), QPointF(50, 60), 8, 16, 0);
    EXPECT_EQ(scroll->contentOffset().y() > 0, taller) << scroll->contentOffset().y();
    m_panel->willDisappear();
    m_panel->didDisappear();
  }
}

TEST_F(SidePanelContainerTest, ButtonsSwitchTabsAndTheShownTabsButtonDoesNothing) {
  m_panel->willAppear();
  int sent = Comm()->GetRequestCount();
  m_panel->showFiveSpeedView();
  EXPECT_EQ(Comm()->GetRequestCount(), sent) << "the shown tab: no lifecycle calls";
  m_panel->showDetailsView();
  EXPECT_EQ(SentIds(sent), (QList<int>{1214}));
  EXPECT_TRUE(Chosen(m_panel->detailsBtn()));
  EXPECT_EQ(m_panel->scrollView()->backgroundColor(), QColor(235, 231, 228));
  sent = Comm()->GetRequestCount();
  m_panel->scrollView()->setContentOffset(QPointF(0, 70));
  m_panel->showClinchView();
  EXPECT_EQ(SentIds(sent), (QList<int>{1277}));
  EXPECT_EQ(m_panel->scrollView()->contentOffset(), QPointF(0, 0))
      << "the statistics cannot scroll: seen whole";
  m_panel->willDisappear();
  m_panel->didDisappear();
}

TEST_F(SidePanelContainerTest, TapsFlipBetweenTheBookAndTheTradeDetails) {
  m_panel->willAppear();
  TenLevel* book = m_panel->tenLevelView();
  VZScrollView* scroll = m_panel->scrollView();
  EXPECT_EQ(scroll->contentSize(), QSizeF(116, 350)) << "the book's size while it shows";
  const int sent = Comm()->GetRequestCount();
  VZNotificationCenter::Default().Post(kVZTenLevelTapped);
  // The book's willDisappear shrank the content; the trade details' didAppear asked for page 1.
  EXPECT_EQ(m_panel->selectedIndex(), 2);
  EXPECT_EQ(SentIds(sent), (QList<int>{1214}));
  EXPECT_TRUE(book->isHidden());
  EXPECT_FALSE(m_panel->detailsView()->isHidden());
  EXPECT_TRUE(Chosen(m_panel->detailsBtn()));
  EXPECT_FALSE(Chosen(m_panel->fiveSpeedBtn()));

  // A finger's tap on the trade details brings the book back.
  vztest::Finger(m_panel->detailsView()).Tap(QPointF(40, 40));
  EXPECT_EQ(m_panel->selectedIndex(), 1);
  EXPECT_FALSE(book->isHidden());
  VZNotificationCenter::Default().Post(kVZVolumeStatisticsTapped);
  EXPECT_EQ(m_panel->selectedIndex(), 1);

  // Not observed once the page is gone.
  m_panel->willDisappear();
  m_panel->didDisappear();
  VZNotificationCenter::Default().Post(kVZTenLevelTapped);
  EXPECT_EQ(m_panel->selectedIndex(), 1);
}

// Pictures of the three tabs with answers in them (VZ_SIDE_PANEL_PNG names a folder).
TEST_F(SidePanelContainerTest, PicturesOfTheTabs) {
  if (!qEnvironmentVariableIsSet("VZ_SIDE_PANEL_PNG")) GTEST_SKIP() << "no picture folder";
  const QString dir = qEnvironmentVariable("VZ_SIDE_PANEL_PNG");
  m_panel->willAppear();
  {
    sidetest::Answer a;
    // Black volumes, dark red and green prices: the node model's colours for a white ground.
    for (int i = 0; i < 20; ++i) {
      const bool ask = i < 10;
      const double price = ask ? 10.20 - i * 0.01 : 10.10 - (i - 10) * 0.01;
      a.columns.push_back({static_cast<uint16_t>(3100 + 2 * i),
                           {QString::number(price, 'f', 2).toStdU16String()},
                           uint8_t(ask ? 12 : 13)});
      a.columns.push_back({static_cast<uint16_t>(3101 + 2 * i),
                           {QString::number(37 * (i + 3) * (i % 4 ? 1 : 1000)).toStdU16String()},
                           8});
    }
    booktest::Decoded decoded(sidetest::TableOf(a));
    m_panel->tenLevelView()->setData(decoded.answer());
    m_panel->grab().toImage().save(dir + "/ten_level.png");
  }
  m_panel->showDetailsView();
  {
    sidetest::Answer a;
    std::vector<std::u16string> t, p, v;
    for (int i = 0; i < 12; ++i) {
      t.push_back(QStringLiteral("10:%1").arg(10 + i).toStdU16String());
      p.push_back(QString::number(10.10 + (i % 3) * 0.01, 'f', 2).toStdU16String());
      v.push_back(QString::number(i * 137 % 2000 + 1).toStdU16String());
    }
    a.columns = {{1, t, 8}, {10, p, 12}, {49, v, 13}};
    a.ints = {{kDataIdTotalRows, 300}};
    booktest::Decoded decoded(sidetest::TableOf(a));
    m_panel->detailsView()->setData(decoded.answer());
    m_panel->grab().toImage().save(dir + "/trade_details.png");
  }
  m_panel->showClinchView();
  {
    sidetest::Answer a;
    a.columns = {
        {kDataIdVolumeColour,
         {u"11796480", u"14695484", u"15759480", u"16299188", u"25600", u"3054126", u"7127916", u"11066536"}},
        {kDataIdVolumeName, {u"特大单", u"大单", u"中单", u"小单", u"特大单", u"大单", u"中单", u"小单"}},
        {kDataIdVolumeNumber, {u"1200", u"3400", u"5600", u"7800", u"1100", u"3300", u"5500", u"7700"}},
        {kDataIdVolumeRate, {u"3.4%", u"9.7%", u"15.9%", u"22.1%", u"3.1%", u"9.4%", u"15.6%", u"20.8%"}}};
    booktest::Decoded decoded(sidetest::TableOf(a));
    m_panel->clinchView()->setData(decoded.answer());
    m_panel->grab().toImage().save(dir + "/volume_statistics.png");
  }
  m_panel->willDisappear();
  m_panel->didDisappear();
}

}  // namespace
