// The positions page's fund panel from the bundle's nib over a real app frame: the fund request, a fund
// answer of five columns from the server side's encoder, the turn button, and the reserved security
// message: asked on "wtLoginSucc" while shown unless "noshownexttime", shown once in its "安全信息" alert
// (never as a tip) with its check box in the stored state.
#include "trade/stock/wt_chi_cang.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include <memory>
#include <vector>

#include "app/frame_test_support.h"
#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "pages/quote/quote_nib_classes.h"
#include "platform/notification_center.h"
#include "platform/ui/screen.h"
#include "platform/user_defaults.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/qt_loop.h"
#include "support/scoped_user_defaults.h"
#include "support/touch.h"
#include "trade/kit/trade_request.h"
#include "trade/stock/trade_stock_nib_classes.h"
#include "ui/frame_work.h"
#include "wire_encode/answer_builder.h"

namespace {

class WtChiCangTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    m_frame = vztest::MakeFrame(true);
    m_oldUi = VZSetUiServices(&ui);
    VZRegisterQuoteNibClasses();
    VZRegisterTradeStockNibClasses();
    VZSetTradeRequestSink([this](const TradeRequest& r) {
      sent.push_back(r);
      return 1;
    });
  }
  void TearDown() override {
    VZSetTradeRequestSink(nullptr);
    if (m_page) m_page->release();
    VZSetUiServices(m_oldUi);
    m_frame.reset();
    g_pAppFrame = nullptr;
  }
  WtChiCang* Open() {
    m_page = QXUIFrameWork::createPageFromXibFile(QStringLiteral("TradePositionsPage"));
    if (!m_page) return nullptr;
    auto* panel = m_page->findChild<WtChiCang*>();
    if (!panel) return nullptr;
    panel->setPageId(2605);
    panel->onFinishInflate();
    return panel;
  }
  static void Text(WtChiCang* panel, const std::u16string& title, const std::u16string& body, int id,
                   unsigned long type) {
    CVZStuffTextStruct text;
    text.SetTextId(id);
    text.SetType(type);
    text.SetStrTitle(reinterpret_cast<const unsigned short*>(title.data()), static_cast<int>(title.size()));
    text.SetStrText(reinterpret_cast<const unsigned short*>(body.data()), static_cast<int>(body.size()));
    panel->setData(&text);
  }
  QStringList Tips() const { return ui.calls.filter(QRegularExpression("^ShowTip")); }
  std::vector<TradeRequest> InfoRequests() const {
    std::vector<TradeRequest> out;
    for (const TradeRequest& r : sent)
      if (r.text.contains("id=20305")) out.push_back(r);
    return out;
  }

  vztest::ScopedUserDefaults m_defaults;
  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  CVZRecordingUiServices ui;
  IVZUiServices* m_oldUi = nullptr;
  VZView* m_page = nullptr;
  std::vector<TradeRequest> sent;
};

TEST_F(WtChiCangTest, TheFundRequestAndAFiveColumnAnswer) {
  WtChiCang* panel = Open();
  ASSERT_TRUE(panel);
  ASSERT_TRUE(panel->scrollView());
  EXPECT_EQ(panel->scrollView()->contentSize(), QSizeF(320, 135));
  for (int id : {36622, 36623, 36624, 36625, 36626, 36628, 36629}) ASSERT_TRUE(panel->labelOf(id)) << id;
  EXPECT_FALSE(panel->labelOf(36627));
  panel->labelOf(36628)->setText("old");
  panel->requestData(false);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, QStringLiteral("[%1]\r\nid=1807\r\nreqctrl=2006\r\n%2")
                              .arg(panel->getInstanceId())
                              .arg(VZTradeDeviceLine()));
  EXPECT_EQ(sent[0].pageId, 2605);
  EXPECT_EQ(panel->labelOf(36628)->text(), "") << "the labels are cleared until the answer";

  // Five columns: balance, withdrawable, frozen, available and market value; the totals stay empty.
  CVZTableFileBuilder b(1, 0);
  const char16_t* values[] = {u"1000.00", u"900.00", u"100.00", u"800.00", u"5000.00"};
  std::vector<int> fields;
  for (int i = 0; i < 5; ++i) fields.push_back(b.AddField(kFieldTypeText | (36622 + i), 16));
  b.SetRecordCount(1);
  for (int i = 0; i < 5; ++i) b.AddTextCell(fields[i], values[i], 8);
  const std::vector<uint8_t> bytes = b.Build();
  CVZMobileDbFile file(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
  panel->setData(file.GetDataReady());
  EXPECT_EQ(panel->labelOf(36622)->text(), "1000.00");
  EXPECT_EQ(panel->labelOf(36623)->text(), "900.00");
  EXPECT_EQ(panel->labelOf(36624)->text(), "100.00");
  EXPECT_EQ(panel->labelOf(36625)->text(), "800.00");
  EXPECT_EQ(panel->labelOf(36626)->text(), "5000.00");
  EXPECT_EQ(panel->labelOf(36628)->text(), "");
  EXPECT_EQ(panel->labelOf(36629)->text(), "");

  // The turn button goes to the bank transfer; anything else is refused.
  ui.calls.clear();
  panel->didSubmitTurn(panel);
  EXPECT_TRUE(ui.calls.filter("GoToPageWithId").isEmpty());
  panel->didSubmitTurn(panel->turnButton());
  ASSERT_EQ(ui.calls.filter("GoToPageWithId").size(), 1);
  EXPECT_TRUE(ui.calls.filter("GoToPageWithId")[0].startsWith("GoToPageWithId 2621"));
}

TEST_F(WtChiCangTest, TheSecurityMessageShowsOnceInItsAlertWithTheBoxInTheStoredState) {
  WtChiCang* panel = Open();
  ASSERT_TRUE(panel);
  // An empty message shows nothing.
  Text(panel, u"安全信息", u"", 3089, 16);
  EXPECT_FALSE(panel->alert());
  // Of a shown type, it still shows only in its alert, never as a tip as well.
  Text(panel, u"安全信息", u"您的预留信息：春风", 3089, 16);
  ASSERT_TRUE(panel->alert());
  EXPECT_EQ(panel->alert()->title(), QString::fromUtf8("安全信息"));
  EXPECT_EQ(panel->alert()->message(), QString::fromUtf8("您的预留信息：春风\n\n\n"));
  EXPECT_TRUE(Tips().isEmpty()) << Tips().join(";").toStdString();
  ASSERT_TRUE(panel->passCheckBox());
  EXPECT_EQ(panel->passCheckBox()->parentWidget(), panel->alert());
  // Without the default the box is unticked and the default stays absent; ticking stores "1" at once.
  EXPECT_FALSE(panel->passCheckBox()->isCheck());
  EXPECT_FALSE(VZUserDefaults::Standard().HasKey("noshownexttime"));
  panel->passCheckBox()->checkBoxClick();
  EXPECT_EQ(VZUserDefaults::Standard().StringForKey("noshownexttime"), "1");
  // The next alert reuses the box, ticked as stored.
  checkBox* box = panel->passCheckBox();
  Text(panel, u"安全信息", u"又一条", 3089, 0);
  EXPECT_EQ(panel->passCheckBox(), box);
  EXPECT_TRUE(box->isCheck());
  EXPECT_EQ(VZUserDefaults::Standard().StringForKey("noshownexttime"), "1");
  // Another text of a shown type is the shared handler's tip, shown once.
  Text(panel, u"", u"系统繁忙", 0, 16);
  EXPECT_EQ(Tips().size(), 1);
}

// The box is a square beside its title above the button: a tap at the button's centre lands on the
// button (not on the box), closes the alert and leaves the message on for the next login.
TEST_F(WtChiCangTest, ATapOnTheSecurityAlertsButtonClosesItAndLeavesTheBoxUnticked) {
  WtChiCang* panel = Open();
  ASSERT_TRUE(panel);
  Text(panel, u"安全信息", u"您的预留信息：春风", 3089, 0);
  QPointer<VZAlertView> alert = panel->alert();
  ASSERT_TRUE(alert);
  QPushButton* ok = alert->buttonAtIndex(0);
  ASSERT_TRUE(ok);
  checkBox* box = panel->passCheckBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->frame().size(), QSizeF(20, 20));
  EXPECT_FALSE(box->geometry().intersects(ok->geometry())) << "the box lies over the button";
  auto* caption = alert->findChild<QLabel*>("noShowCaption");
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->text(), QString::fromUtf8("下次登陆时不显示"));
  EXPECT_FALSE(caption->geometry().intersects(ok->geometry()));
  EXPECT_EQ(caption->y(), box->y());
  EXPECT_GT(caption->x(), box->geometry().right());
  // In the room the message leaves just above the button, inside the alert.
  EXPECT_TRUE(alert->rect().contains(box->geometry()));
  EXPECT_GT(box->y(), ok->y() - 60);

  // What a finger at the button's centre touches is the button itself.
  const QPoint centre = ok->geometry().center();
  QWidget* touched = alert->childAt(centre);
  ASSERT_TRUE(touched);
  EXPECT_TRUE(touched == ok || ok->isAncestorOf(touched)) << touched->metaObject()->className();
  vztest::Finger(touched).Tap(touched->mapFrom(alert.data(), centre));
  EXPECT_TRUE(vztest::PumpUntil([&] { return alert.isNull() || !alert->isShown(); }));
  EXPECT_FALSE(VZUserDefaults::Standard().HasKey("noshownexttime"));
}

TEST_F(WtChiCangTest, EachLoginAsksForTheMessageOnceWhenThePageShowsUntilTheBoxIsTicked) {
  WtChiCang* panel = Open();
  ASSERT_TRUE(panel);
  // The login that opened the page came before it showed: answered as it shows, once.
  VZNotificationCenter::Default().Post("wtLoginSucc");
  EXPECT_TRUE(InfoRequests().empty()) << "nothing asked while not shown";
  panel->didAppear();
  ASSERT_EQ(InfoRequests().size(), 1u);
  EXPECT_EQ(InfoRequests()[0].text, QStringLiteral("[%1]\r\nid=20305\r\n").arg(panel->getInstanceId()));
  EXPECT_FALSE(InfoRequests()[0].queue);
  panel->willDisappear();
  panel->didAppear();
  EXPECT_EQ(InfoRequests().size(), 1u) << "a login is answered once";
  // While shown a login is answered at once.
  VZNotificationCenter::Default().Post("wtLoginSucc");
  EXPECT_EQ(InfoRequests().size(), 2u);
  VZUserDefaults::Standard().SetObject("noshownexttime", "1");
  VZNotificationCenter::Default().Post("wtLoginSucc");
  EXPECT_EQ(InfoRequests().size(), 2u);
  VZUserDefaults::Standard().RemoveObject("noshownexttime");
  panel->willDisappear();
  VZNotificationCenter::Default().Post("wtLoginSucc");
  EXPECT_EQ(InfoRequests().size(), 2u);
  panel->didAppear();
  EXPECT_EQ(InfoRequests().size(), 3u) << "the login while hidden, as the page shows again";
}

}  // namespace
