// The index bar, loaded from the bundle's nib over a real app frame (stock list, instance ids, the
// communication manager's request queue and real-time list), fed with answers built as the quote server
// writes them and read by the client's decoder: the rows shown in the two cells with their colours, the
// marquee and drags moving on by one row, pushes, the 30-second rule and its mended freeze after a page
// switch, answers of the wrong market type and other bad answers, and the settings button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>

#include <string>
#include <vector>

#include "app/frame_test_support.h"
#include "app/public_proxy.h"
#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "comm/comm_manager.h"
#include "kit/vz_string.h"
#include "platform/ui/screen.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/touch.h"
#include "ui/frame_work.h"
#include "ui/index_compt.h"
#include "ui/ui_test_support.h"
#include "wire_encode/answer_builder.h"

namespace {

const QColor kRed(0xFF, 0x32, 0x32);
const QColor kGreen(0x00, 0xC8, 0x00);
// Colour indexes of the node model.
constexpr uint8_t kFlat = 0, kRise = 1, kFall = 2;

struct Row {
  std::u16string code, name;
  double latest;
  std::u16string rise, change, amount;
  uint8_t colour;
};

const std::vector<Row> kThree = {
    {u"1A0001", u"上证指数", 3075.42, u"+0.76%", u"+23.28", u"1520.3亿", kRise},
    {u"399001", u"深证成指", 9611.07, u"-0.45%", u"-43.25", u"1893.6亿", kFall},
    {u"399006", u"创业板指", 1882.57, u"0.00%", u"0.00", u"612.0亿", kFlat},
};

// A table answer file of the rows (without the code column when asked).
std::vector<uint8_t> TableOf(const std::vector<Row>& rows, bool withCodes = true) {
  CVZTableFileBuilder b(1, 0);
  const int code = withCodes ? b.AddField(kFieldTypeText | 4, 12) : -1;
  const int name = b.AddField(kFieldTypeText | 55, 16);
  const int latest = b.AddField(kFieldTypeJWLONG | 10, 4);
  const int rise = b.AddField(kFieldTypeText | 0x8802, 20);
  const int change = b.AddField(kFieldTypeText | 0x8805, 20);
  const int amount = b.AddField(kFieldTypeText | 19, 20);
  b.SetRecordCount(static_cast<uint32_t>(rows.size()));
  for (const Row& r : rows) {
    if (withCodes) b.AddTextCell(code, r.code, kFlat);
    b.AddTextCell(name, r.name, 3);
    b.AddJWLONGCell(latest, VZJWLONGFromValue(r.latest, 2), r.colour);
    b.AddTextCell(rise, r.rise, r.colour);
    b.AddTextCell(change, r.change, r.colour);
    b.AddTextCell(amount, r.amount, kFlat);
  }
  return b.Build();
}

QColor TextColour(QLabel* label) {
  return label->palette().color(QPalette::WindowText);
}

struct IndexComptShown {
  QString name, latest, rise, change, total;
};

IndexComptShown CellOf(MarqueeCell* cell) {
  return {cell->_stockName->text(), cell->_latest->text(), cell->_raises->text(), cell->_change->text(),
          cell->_total->text()};
}

QString PageList() {
  CVZString16 list;
  QX_Middle_Public_Proxy::GetPageListString(list);
  return list.Ptr() ? QString::fromUtf16(reinterpret_cast<const char16_t*>(list.Ptr()), list.GetLength())
                    : QString();
}

class IndexComptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZMainScreen::setBounds(QRectF(0, 0, kVZScreenWidth, kVZScreenHeight));
    m_frame = vztest::MakeFrame(true);
    // The bundle's first network entry may be HTTP; these cases are about the TCP link's pushes.
    Comm()->SetHttp(0);
    VZRegisterFrameworkNibClasses();
    m_oldUi = VZSetUiServices(&m_ui);
    m_bar = qobject_cast<IndexComptTemplate*>(m_uiFrame.createPageFromXibFile("IndexComptTemplate"));
    ASSERT_NE(m_bar, nullptr);
    ASSERT_TRUE(m_bar->cell1() && m_bar->cell2() && m_bar->scrollView());
    ASSERT_TRUE(m_bar->cell1()->_stockName && m_bar->cell2()->_total);
  }
  void TearDown() override {
    if (m_bar) m_bar->release();
    VZSetUiServices(m_oldUi);
    m_frame.reset();
    g_pAppFrame = nullptr;
  }

  // Decodes the answer file as the communication layer does and hands it to the bar.
  void Feed(const std::vector<uint8_t>& bytes, bool pushed = false) {
    CVZMobileDbFile file(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    CVZStuffBaseStruct* answer = file.GetDataReady();
    ASSERT_NE(answer, nullptr);
    answer->SetRealData(pushed ? 1 : 0);
    m_bar->setData(answer);
  }
  void Feed(const std::vector<Row>& rows, bool pushed = false) { Feed(TableOf(rows), pushed); }

  CVZCommunicationManager* Comm() const { return m_frame->GetCommuniManager(); }

  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  uitest::TestFrame m_uiFrame;
  CVZRecordingUiServices m_ui;
  IVZUiServices* m_oldUi = nullptr;
  IndexComptTemplate* m_bar = nullptr;
};

TEST_F(IndexComptTest, ThreeIndicesShowTheirLabelsAndColours) {
  Feed(kThree);
  ASSERT_EQ(m_bar->rowCount(), 3);
  const IndexComptShown first = CellOf(m_bar->cell1()), second = CellOf(m_bar->cell2());
  EXPECT_EQ(first.name, "上证指数");
  EXPECT_EQ(first.latest, "3075.42");
  EXPECT_EQ(first.rise, "+0.76%");
  EXPECT_EQ(first.change, "+23.28");
  EXPECT_EQ(first.total, "1520.3亿");
  EXPECT_EQ(second.name, "深证成指");
  EXPECT_EQ(second.rise, "-0.45%");

  // Rises red, falls green; name and amount keep the nib's colour.
  for (QLabel* label :
       {m_bar->cell1()->_latest.data(), m_bar->cell1()->_raises.data(), m_bar->cell1()->_change.data()})
    EXPECT_EQ(TextColour(label), kRed) << label->objectName().toStdString();
  for (QLabel* label :
       {m_bar->cell2()->_latest.data(), m_bar->cell2()->_raises.data(), m_bar->cell2()->_change.data()})
    EXPECT_EQ(TextColour(label), kGreen) << label->objectName().toStdString();
  EXPECT_NE(TextColour(m_bar->cell1()->_stockName), kRed);

  // A full answer over TCP: the marquee runs, the 30-second timer restarts, no live flag.
  EXPECT_TRUE(m_bar->isTimerOn());
  ASSERT_TRUE(m_bar->marqueeTimer() && m_bar->marqueeTimer()->isActive());
  EXPECT_EQ(m_bar->marqueeTimer()->interval(), 3000);
  ASSERT_TRUE(m_bar->realDataTimer() && m_bar->realDataTimer()->isActive());
  EXPECT_EQ(m_bar->realDataTimer()->interval(), 30000);
  EXPECT_TRUE(m_bar->realDataTimer()->isSingleShot());
  EXPECT_FALSE(m_bar->isRecvRealData());

  // What the strip looks like (written when asked for, to look at).
  if (qEnvironmentVariableIsSet("VZ_INDEX_BAR_PNG")) {
    m_bar->resize(320, 28);
    m_bar->grab().toImage().save(qEnvironmentVariable("VZ_INDEX_BAR_PNG"));
  }
}

// The marquee's timer scrolls the second cell in; once there the first cell shows the next row again.
TEST_F(IndexComptTest, MarqueeAdvancesOneRowPerStepAndWraps) {
  vztest::ManualUiClock clock;
  Feed(kThree);
  const double h = m_bar->scrollView()->frame().height();
  EXPECT_EQ(m_bar->cell2()->frame().topLeft(), QPointF(0, h));
  EXPECT_EQ(m_bar->scrollView()->contentSize().height(), 2 * h);
  const QStringList expected = {"上证指数", "深证成指", "创业板指", "上证指数", "深证成指"};
  for (int step = 0; step < 4; ++step) {
    EXPECT_EQ(m_bar->cell1()->_stockName->text(), expected[step]) << step;
    EXPECT_EQ(m_bar->cell2()->_stockName->text(), expected[step + 1]) << step;
    // The timer fires now: a zero interval runs it on the next loop turn.
    m_bar->marqueeTimer()->start(0);
    QCoreApplication::processEvents();
    m_bar->marqueeTimer()->stop();
    ASSERT_TRUE(m_bar->scrollView()->isAnimating()) << step;
    clock.Advance(1000);
    m_bar->scrollView()->stepAnimation();
    EXPECT_EQ(m_bar->scrollView()->contentOffset(), QPointF(0, 0)) << step;
    EXPECT_EQ(m_bar->curDataIndex(), (step + 1) % 3);
  }
  // A second timerShow starts no second timer.
  QTimer* timer = m_bar->marqueeTimer();
  m_bar->timerShow();
  EXPECT_EQ(m_bar->marqueeTimer(), timer);
}

// A drag the user ends moves on by exactly one row, whichever way it went.
TEST_F(IndexComptTest, DragEitherWayAdvancesOneRow) {
  vztest::ManualUiClock clock;
  Feed(kThree);
  VZScrollView* view = m_bar->scrollView();
  int expected = 0;
  for (double dy : {-14.0, 10.0, -20.0}) {
    vztest::Finger finger(view, &clock);
    finger.Down(QPointF(100, 14)).Move(QPointF(100, 14 + dy / 2), 10).Move(QPointF(100, 14 + dy), 10);
    finger.Up(QPointF(100, 14 + dy), 200);
    for (int i = 0; i < 5 && view->isAnimating(); ++i) {
      clock.Advance(500);
      view->stepAnimation();
    }
    expected = (expected + 1) % 3;
    EXPECT_EQ(m_bar->curDataIndex(), expected) << dy;
    EXPECT_EQ(view->contentOffset(), QPointF(0, 0)) << dy;
  }
}

TEST_F(IndexComptTest, FocusWrapsAtBothEnds) {
  Feed(kThree);
  struct Case {
    int asked, row, next;
  };
  for (const Case& c : {Case{-1, 2, 0}, Case{3, 0, 1}, Case{2, 2, 0}, Case{1, 1, 2}}) {
    m_bar->setFocus(c.asked);
    EXPECT_EQ(m_bar->curDataIndex(), c.row) << c.asked;
    EXPECT_EQ(m_bar->cell1()->_stockName->text(), QString::fromStdU16String(kThree[c.row].name)) << c.asked;
    EXPECT_EQ(m_bar->cell2()->_stockName->text(), QString::fromStdU16String(kThree[c.next].name)) << c.asked;
  }
}

// Pushes update the strip and set the live flag; while it is set an appearance sends nothing, until the
// 30 seconds after the last answer have run out.
TEST_F(IndexComptTest, PushUpdatesAndTheThirtySecondRule) {
  Feed(kThree);
  std::vector<Row> pushed = kThree;
  pushed[0].latest = 3080.01;
  pushed[0].change = u"+27.87";
  pushed[1].code = u"600000";  // the market check is for full answers only
  Feed(pushed, true);
  EXPECT_EQ(m_bar->cell1()->_latest->text(), "3080.01");
  EXPECT_EQ(m_bar->cell1()->_change->text(), "+27.87");
  EXPECT_TRUE(m_bar->isRecvRealData());

  const int before = uitest::PendingRequests();
  m_bar->didAppear();
  EXPECT_EQ(uitest::PendingRequests(), before) << "live: no new request";

  m_bar->realDataTimer()->setInterval(0);
  QCoreApplication::processEvents();
  EXPECT_FALSE(m_bar->isRecvRealData());
  m_bar->didAppear();
  EXPECT_EQ(uitest::PendingRequests(), before + 1);
}

// The mended freeze: the bar unregisters when its page goes, so the next page's appearance asks again
// even inside the 30 seconds.
TEST_F(IndexComptTest, APageSwitchWithinThirtySecondsAsksAgain) {
  m_bar->didAppear();
  EXPECT_TRUE(PageList().contains("2")) << PageList().toStdString();
  Feed(kThree, true);
  ASSERT_TRUE(m_bar->isRecvRealData());
  const int before = uitest::PendingRequests();

  m_bar->willDisappear();
  EXPECT_FALSE(PageList().split(QRegularExpression("[=,\r\n]")).contains("2")) << PageList().toStdString();
  m_bar->didAppear();
  EXPECT_EQ(uitest::PendingRequests(), before + 1);
  EXPECT_TRUE(PageList().split(QRegularExpression("[=,\r\n]")).contains("2")) << PageList().toStdString();
  // A later appearance without a disappearance in between keeps the 30-second rule.
  Feed(kThree, true);
  m_bar->didAppear();
  EXPECT_EQ(uitest::PendingRequests(), before + 1);
}

TEST_F(IndexComptTest, TheFirstAppearanceQueuesTheRequest) {
  const int before = uitest::PendingRequests();
  m_bar->didAppear();
  EXPECT_EQ(uitest::PendingRequests(), before + 1);
  EXPECT_FALSE(m_bar->isTimerOn()) << "no rows, no marquee";
}

// A full answer with a code that is no index is rejected: the strip keeps what it showed and the next
// appearance asks again. Other bad answers clear the rows and change nothing else.
TEST_F(IndexComptTest, WrongMarketAndBadAnswersAreDropped) {
  Feed(kThree);
  std::vector<Row> wrong = kThree;
  wrong[2].code = u"600000";
  Feed(wrong);
  EXPECT_EQ(m_bar->rowCount(), 0);
  EXPECT_FALSE(m_bar->isRecvRealData());
  EXPECT_EQ(m_bar->cell1()->_stockName->text(), "上证指数");

  Feed(kThree, true);
  wrong[2].code = u"600000";
  Feed(wrong);
  EXPECT_FALSE(m_bar->isRecvRealData()) << "a rejected answer clears the live flag";

  // Without codes nothing is checked.
  Feed(TableOf(kThree, false));
  EXPECT_EQ(m_bar->rowCount(), 3);

  CVZStuffTextStruct text;
  m_bar->setData(&text);
  EXPECT_EQ(m_bar->rowCount(), 0);
  m_bar->setData(nullptr);
  EXPECT_EQ(m_bar->cell1()->_stockName->text(), "上证指数");
}

TEST_F(IndexComptTest, OneRowShowsNothingAndStartsNoMarquee) {
  Feed({kThree[1]});
  EXPECT_EQ(m_bar->rowCount(), 1);
  EXPECT_FALSE(m_bar->isTimerOn());
  EXPECT_TRUE(m_bar->cell1()->_stockName->text().isEmpty());
  Feed({kThree[1], kThree[0]});
  EXPECT_EQ(m_bar->cell1()->_stockName->text(), "深证成指");
  EXPECT_EQ(m_bar->cell2()->_stockName->text(), "上证指数");
  EXPECT_TRUE(m_bar->isTimerOn());
}

TEST_F(IndexComptTest, TheSettingsButtonOpensTheSettingsPage) {
  auto* button = m_bar->findChild<QPushButton*>("_infoButton");
  ASSERT_NE(button, nullptr);
  button->click();
  ASSERT_FALSE(m_ui.calls.isEmpty());
  EXPECT_TRUE(m_ui.calls.last().startsWith("GoToPageWithId 2030")) << m_ui.calls.last().toStdString();
}

}  // namespace
