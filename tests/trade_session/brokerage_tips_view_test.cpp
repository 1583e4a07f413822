// The broker's tips pop-up from its nib over a real app frame and a real web engine: the tips text shows
// once as HTML (the record goes as it is read), the server's page runs no scripts and fetches nothing
// from outside (a local server counts what reaches it), a load the page did not ask for is refused, and
// the close button closes the open pop-ups.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "app/frame_test_support.h"
#include "app/public_proxy.h"
#include "kit/app_paths.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "platform/ui/button.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window_layers.h"
#include "platform/web/html_text_view.h"
#include "platform_web/web_engine_test_env.h"
#include "support/qt_gui_app.h"
#include "support/qt_loop.h"
#include "support/test_paths.h"
#include "trade/session/brokerage_tips_view.h"
#include "ui/frame_work.h"
#include "ui/pop_dialog.h"

namespace {

CVZString16 RecordName() {
  CVZString16 name;
  name.Append(kBrokerageTipsRecord);
  return name;
}

// The text as the shared text handler keeps it: its UTF-16 units, low byte first.
void StoreTips(const QString& html) {
  QByteArray bytes;
  for (QChar c : html) {
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  CVZString16 name = RecordName();
  ASSERT_TRUE(QX_Middle_Public_Proxy::SetRecordset(name, bytes.data(), int(bytes.size())));
}

bool RecordLeft() {
  CVZString16 name = RecordName();
  CVZSmartBuffer left;
  return QX_Middle_Public_Proxy::GetRecordset(name, left) != 0;
}

QString PlainText(VZWebWidget* page) {
  QString text;
  bool done = false;
  page->PlainText([&](const QString& t) {
    text = t;
    done = true;
  });
  vztest::PumpUntil([&] { return done; }, 5000);
  return text;
}

class BrokerageTipsViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    m_frame = vztest::MakeFrame(true);
    g_strPackagePath = vztest::BundleDir();
    VZRegisterFrameworkNibClasses();
    VZRegisterTradeKitNibClasses();
    VZViewAnimation::setAnimationsEnabled(false);
    ASSERT_TRUE(m_server.listen(QHostAddress::LocalHost));
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
      ++m_nHits;
      delete m_server.nextPendingConnection();
    });
  }
  void TearDown() override {
    PopDialog::closeDlgs();
    vztest::PumpUntil([] { return PopDialog::getShowingCount() == 0; }, 2000);
    m_panels.clear();
    VZViewAnimation::setAnimationsEnabled(true);
    m_frame.reset();
    g_pAppFrame = nullptr;
  }
  BrokerageTipsView* Open() {
    VZView* made = QXUIFrameWork::createPageFromXibFile("BrokerageTipsView");
    if (!made) return nullptr;
    m_panels.emplace_back(made);
    made->release();
    return qobject_cast<BrokerageTipsView*>(made);
  }
  // Shows the panel and waits for its page's load to end.
  void ShowLoaded(BrokerageTipsView* panel) {
    bool loaded = false;
    QObject::connect(panel->context(), &VZWebWidget::loadFinished, [&] { loaded = true; });
    panel->show();
    ASSERT_TRUE(vztest::PumpUntil([&] { return loaded; }, 15000));
  }
  QString Remote(const char* path) const {
    return QString("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path);
  }

  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  std::vector<VZRef<VZView>> m_panels;
  QTcpServer m_server;
  int m_nHits = 0;
};

TEST_F(BrokerageTipsViewTest, TheTipsShowOnceAsHtml) {
  StoreTips("<p>今日<b>交易</b>提示</p>");
  BrokerageTipsView* panel = Open();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->context(), nullptr);
  EXPECT_FALSE(RecordLeft()) << "read once";
  ASSERT_NO_FATAL_FAILURE(ShowLoaded(panel));
  EXPECT_EQ(PlainText(panel->context()).trimmed(), "今日交易提示");
  // The close button's red face, stretched at its middle.
  ASSERT_NE(panel->buttonClose(), nullptr);
  EXPECT_FALSE(panel->buttonClose()->backgroundImage(VZControlState::Normal).isNull());

  // A second panel without a new text shows an empty page and removes nothing.
  BrokerageTipsView* again = Open();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->context()->url(), QUrl());
}

TEST_F(BrokerageTipsViewTest, TheServersPageRunsNoScriptAndFetchesNothingFromOutside) {
  StoreTips(QString("<html><head><title>tips</title><link rel=\"stylesheet\" href=\"%1\"></head><body>"
                    "<script>document.title = 'ran';</script><img src=\"%2\">"
                    "<iframe src=\"%3\"></iframe><p>提示</p></body></html>")
                .arg(Remote("s.css"), Remote("p.png"), Remote("f.html")));
  BrokerageTipsView* panel = Open();
  ASSERT_NE(panel, nullptr);
  ASSERT_NO_FATAL_FAILURE(ShowLoaded(panel));
  vztest::Pump(300);
  EXPECT_EQ(panel->context()->title(), "tips") << "a script ran";
  EXPECT_EQ(m_nHits, 0) << "the page fetched from outside";
  EXPECT_GT(qobject_cast<VZHtmlTextView*>(panel->context())->RefusedCount(), 0);

  // A load the page did not ask for (a link's or a redirection's) is refused as well.
  const QUrl shown = panel->context()->url();
  panel->context()->LoadUrl(QUrl(Remote("away.html")));
  vztest::Pump(500);
  EXPECT_EQ(m_nHits, 0);
  EXPECT_EQ(panel->context()->url(), shown);
}

TEST_F(BrokerageTipsViewTest, TheCloseButtonClosesTheOpenPopUps) {
  QWidget window;
  VZWindowLayers layers{&window};
  window.resize(320, 480);
  window.show();
  StoreTips("<p>提示</p>");
  PopDialog::openDlgWithXib("BrokerageTipsView", false);
  ASSERT_EQ(PopDialog::getShowingCount(), 1);
  auto* panel = qobject_cast<BrokerageTipsView*>(PopDialog::openDialogs().first()->getShowingView());
  ASSERT_NE(panel, nullptr);
  emit panel->buttonClose()->clicked();
  EXPECT_TRUE(vztest::PumpUntil([] { return PopDialog::getShowingCount() == 0; }, 3000));
}

}  // namespace
