// The sector strip over a real app frame: its request texts queued and immediate, answers built by the
// server's encoder and read by the client's decoder (name cut to four characters, rise percent, colours,
// the sector code the arrow opens), a late answer for the previous stock dropped, and the touch switch of
// "NewsStockNameDown".
#include <gtest/gtest.h>

#include <QPushButton>

#include "app/frame_test_support.h"
#include "book_answers.h"
#include "comm/comm_manager.h"
#include "config/setting_vars_proxy.h"
#include "kit/smart_buffer.h"
#include "pages/quote/hy_bao_jia.h"
#include "platform/ui/screen.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"

namespace {

using booktest::Cell;

std::vector<Cell> Sector(const std::u16string& code, const std::u16string& name, const std::u16string& rise,
                         uint8_t colour) {
  return {{4, code, booktest::kFlat}, {55, name, booktest::kName}, {34818, rise, colour}};
}

class SectorStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    m_frame = vztest::MakeFrame(true);
    m_oldUi = VZSetUiServices(&m_ui);
    m_strip = booktest::LoadFixture<hyBaoJia>("hyBaoJia");
    ASSERT_NE(m_strip, nullptr);
    m_arrow = m_strip->findChild<QPushButton*>("arrowButton");
    ASSERT_NE(m_arrow, nullptr);
    ASSERT_TRUE(m_strip->hyNameLabel() && m_strip->rateLabel());
    m_strip->setPageId(2205);
    setCode("600000");
  }
  void TearDown() override {
    delete m_strip.data();
    VZSetUiServices(m_oldUi);
    m_frame.reset();
    g_pAppFrame = nullptr;
  }

  void setCode(const QString& code) {
    m_strip->setPageData(std::make_shared<QVariantMap>(QVariantMap{{"stockCode", code}}));
  }
  void Feed(const std::vector<Cell>& cells, const std::u16string* code) {
    booktest::Decoded decoded(booktest::TableOf(cells, code));
    ASSERT_NE(decoded.answer(), nullptr);
    m_strip->setData(decoded.answer());
  }
  void Feed(const std::vector<Cell>& cells, const std::u16string& code) { Feed(cells, &code); }

  CVZCommunicationManager* Comm() const { return m_frame->GetCommuniManager(); }

  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  CVZRecordingUiServices m_ui;
  IVZUiServices* m_oldUi = nullptr;
  QPointer<hyBaoJia> m_strip;
  QPushButton* m_arrow = nullptr;
};

TEST_F(SectorStripTest, RequestsQueuedAndImmediateUnderThePagesId) {
  const int pending = Comm()->GetPendingRequestCount();
  m_strip->willAppear();
  EXPECT_EQ(Comm()->GetPendingRequestCount(), pending + 1);
  EXPECT_EQ(m_strip->curCodeRequest(), "600000");

  setCode("000002");
  const int sent = Comm()->GetRequestCount();
  m_strip->requestData(false);
  ASSERT_EQ(Comm()->GetRequestCount(), sent + 1);
  VZRequestCell* cell = Comm()->GetRequestAt(sent);
  EXPECT_EQ(cell->m_nPageId, 2205u);
  const CVZSmartBuffer* text = cell->m_pTextPart.get();
  ASSERT_NE(text, nullptr);
  const QString shown =
      QString::fromUtf16(reinterpret_cast<const char16_t*>(text->GetBuffer()), text->GetBufferLen() / 2);
  EXPECT_TRUE(
      shown.contains(QStringLiteral("[%1]\r\nid=1213\r\nstockcode=000002\r\n").arg(m_strip->getInstanceId())))
      << shown.toStdString();

  // Without a code the strip asks for the default stock.
  m_strip->setPageData(nullptr);
  m_strip->requestData(true);
  EXPECT_EQ(m_strip->curCodeRequest(), "600000");
}

TEST_F(SectorStripTest, TheAnswerFillsNameRiseAndColours) {
  m_strip->requestData(true);
  EXPECT_EQ(m_strip->hyNameLabel()->text(), "--");
  Feed(Sector(u"BK0475", u"银行", u"+1.25%", booktest::kRise), u"600000");
  EXPECT_EQ(m_strip->hyNameLabel()->text(), "银行");
  EXPECT_EQ(m_strip->rateLabel()->text(), "+1.25%");
  EXPECT_EQ(booktest::TextColour(m_strip->hyNameLabel()), booktest::ColourAt(booktest::kName));
  EXPECT_EQ(booktest::TextColour(m_strip->rateLabel()), booktest::ColourAt(booktest::kRise));
  EXPECT_EQ(m_strip->strHyCode(), "BK0475");
  if (qEnvironmentVariableIsSet("VZ_SECTOR_STRIP_PNG"))
    m_strip->grab().toImage().save(qEnvironmentVariable("VZ_SECTOR_STRIP_PNG"));
}

TEST_F(SectorStripTest, NamesOfFiveOrMoreCharactersShowTheirFirstFour) {
  struct Case {
    std::u16string name;
    const char* shown;
  };
  m_strip->requestData(true);
  for (const Case& c : {Case{u"房地产开发", "房地产开"}, Case{u"电子元件", "电子元件"},
                        Case{u"半导体及元件", "半导体及"}, Case{u"银行", "银行"}, Case{u"", ""}}) {
    Feed(Sector(u"BK1", c.name, u"0.00%", booktest::kFlat), u"600000");
    EXPECT_EQ(m_strip->hyNameLabel()->text(), QString::fromUtf8(c.shown)) << c.shown;
  }
  // A name column without rows leaves the name.
  Feed(Sector(u"BK1", u"银行", u"0.00%", booktest::kFlat), u"600000");
  CVZTableFileBuilder b(1, 0);
  b.AddField(kFieldTypeText | 55, 16);
  b.AddHeadString(kDataIdCode, u"600000");
  b.SetRecordCount(0);
  booktest::Decoded empty(b.Build());
  if (empty.answer()) m_strip->setData(empty.answer());
  EXPECT_EQ(m_strip->hyNameLabel()->text(), "银行");
}

// The arrow opens the sector list with the sector code as public value and page parameter; without a
// code (before the first answer, or after a code change) it does nothing.
TEST_F(SectorStripTest, TheArrowOpensTheSectorList) {
  m_strip->requestData(true);
  m_arrow->click();
  EXPECT_TRUE(m_ui.calls.isEmpty()) << m_ui.calls.join("; ").toStdString();

  Feed(Sector(u"BK0475", u"银行", u"+1.25%", booktest::kRise), u"600000");
  m_arrow->click();
  ASSERT_EQ(m_ui.calls.size(), 1);
  EXPECT_TRUE(m_ui.calls.last().startsWith("GoToPageWithId 2221")) << m_ui.calls.last().toStdString();
  EXPECT_TRUE(m_ui.calls.last().contains("BK0475")) << m_ui.calls.last().toStdString();
  EXPECT_EQ(m_ui.m_publicValues.value("bankuai_code").toString(), "BK0475");

  // An answer without the code column keeps the sector code.
  Feed({{55, u"银行", booktest::kName}}, u"600000");
  EXPECT_EQ(m_strip->strHyCode(), "BK0475");

  setCode("000001");
  m_strip->requestData(true);
  EXPECT_EQ(m_strip->hyNameLabel()->text(), "--");
  EXPECT_EQ(m_strip->rateLabel()->text(), "--");
  EXPECT_EQ(booktest::TextColour(m_strip->rateLabel()), booktest::ClearedPen(m_strip->rateLabel()));
  m_ui.calls.clear();
  m_arrow->click();
  EXPECT_TRUE(m_ui.calls.isEmpty()) << "no sector before the new answer";
}

// A late answer for the stock shown before is dropped, so the arrow cannot open that stock's sector;
// answers without the extra string are taken.
TEST_F(SectorStripTest, AnAnswerForAnotherCodeIsDropped) {
  m_strip->requestData(true);
  Feed(Sector(u"BK0475", u"银行", u"+1.25%", booktest::kRise), u"600000");
  setCode("000002");
  m_strip->requestData(true);
  Feed(Sector(u"BK0475", u"银行", u"+1.25%", booktest::kRise), u"600000");
  EXPECT_EQ(m_strip->hyNameLabel()->text(), "--");
  EXPECT_TRUE(m_strip->strHyCode().isNull());

  Feed(Sector(u"BK0451", u"房地产开发", u"-0.80%", booktest::kFall), nullptr);
  EXPECT_EQ(m_strip->hyNameLabel()->text(), "房地产开");
  EXPECT_EQ(m_strip->strHyCode(), "BK0451");
  Feed(Sector(u"BK0475", u"银行", u"+1.25%", booktest::kRise), u"000002");
  EXPECT_EQ(m_strip->strHyCode(), "BK0475");

  // Other kinds of answers change nothing.
  CVZStuffTextStruct text;
  m_strip->setData(&text);
  m_strip->setData(nullptr);
  EXPECT_EQ(m_strip->rateLabel()->text(), "+1.25%");
}

TEST_F(SectorStripTest, NewsStockNameDownSwitchesTouchesOff) {
  int v = 0;
  ASSERT_FALSE(QX_Setting_Vars_Proxy::GetVariableValue("NewsStockNameDown", v, "default"));
  for (bool before : {false, true}) {
    m_strip->setUserInteractionEnabled(before);
    m_strip->willAppear();
    EXPECT_EQ(m_strip->isUserInteractionEnabled(), before) << "without the variable the state stays";
  }
  struct Case {
    int value;
    bool enabled;
  };
  for (const Case& c : {Case{1, false}, Case{0, true}, Case{1, false}, Case{2, true}}) {
    QX_Setting_Vars_Proxy::SetVariableValue("NewsStockNameDown", c.value, "default");
    m_strip->willAppear();
    EXPECT_EQ(m_strip->isUserInteractionEnabled(), c.enabled) << c.value;
    EXPECT_EQ(m_arrow->testAttribute(Qt::WA_TransparentForMouseEvents), !c.enabled) << "the arrow too";
  }
}

}  // namespace
