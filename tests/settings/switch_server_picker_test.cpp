// The switch-server picker over a real app frame: columns loaded from "\n" texts, the choice reported on
// OK (and nothing on Cancel), the stored choice reported on reload, and the follow-up request of column
// 0 sent for the trading login page only. Also the server list of a carrier whose order has a gap.
#include <gtest/gtest.h>

#include <QTest>

#include "app/frame_test_support.h"
#include "comm/comm_manager.h"
#include "comm/comm_upcalls.h"
#include "config/config_manager.h"
#include "config/config_test_support.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "pages/account/settings/ip_config_setting.h"
#include "pages/account/settings/switch_server_picker.h"
#include "platform/ui/picker_view.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"
#include "ui/page_view.h"

namespace {

CVZString16 Text(const QString& text) {
  CVZString16 out;
  CopyNSStringToVZString(text, out);
  return out;
}

// An owner on a page, told the choices.
class Owner : public CompView, public SwitchServerPickerDelegate {
 public:
  explicit Owner(QWidget* parent) : CompView(parent) {}
  // Writes a null text as "<nil>", because a list of strings would otherwise not tell it from an
  // empty one.
  void setPickerSelected(const QString& text) override { told << (text.isNull() ? QString("<nil>") : text); }
  QStringList told;
};

class SwitchServerPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_frame = vztest::MakeFrame(true);
    m_oldUi = VZSetUiServices(&m_ui);
    // The number of columns is set before onFinishInflate, and the delegate after it, so told
    // holds nothing from the set-up.
    m_picker.setNumOfComps(2);
    m_picker.onFinishInflate();
    // A child of m_page, which deletes it. m_picker is declared after m_page and so destroyed
    // first; its delegate stays alive as long as it does.
    m_owner = new Owner(&m_page);
    m_picker.setDelegate(m_owner);
  }
  void TearDown() override {
    VZSetUiServices(m_oldUi);
    m_frame.reset();
    g_pAppFrame = nullptr;
  }
  // Clears the old columns first, so a test can load twice. A negative maxRow calls setData
  // without the argument, which leaves its default in force.
  void Load(const QString& first, const QString& second, int maxRow = -1) {
    m_picker.clearData();
    const CVZString16 a = Text(first), b = Text(second);
    m_picker.setData(0, &a);
    if (maxRow >= 0)
      m_picker.setData(1, &b, maxRow);
    else
      m_picker.setData(1, &b);
  }
  // The text of the newest request, or a null string when there is no request or it has no text
  // part. The buffer length is in bytes and the text is UTF-16, hence the division by 2.
  QString LastSent() {
    CVZCommunicationManager* comm = m_frame->GetCommuniManager();
    const int n = comm->GetRequestCount();
    if (!n) return QString();
    const CVZSmartBuffer* text = comm->GetRequestAt(n - 1)->m_pTextPart.get();
    return text ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text->GetBuffer()),
                                     text->GetBufferLen() / 2)
                : QString();
  }

  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  CVZRecordingUiServices m_ui;
  IVZUiServices* m_oldUi = nullptr;
  PageView m_page;
  Owner* m_owner = nullptr;
  SwitchServerPicker m_picker;
};

TEST_F(SwitchServerPickerTest, ColumnsTakeTheirRowsFromTheTextsAndMaxRow) {
  Load("A\n\nB\n", "1\n2\n3\n4\n5", 3);
  // The rows of both columns lie in one list, column 0's first, so column 1 begins after the two
  // rows left of "A\n\nB\n". Row 1 of column 1 is therefore "2", the fourth entry.
  EXPECT_EQ(m_picker.rows(), (QStringList{"A", "B", "1", "2", "3"}));
  EXPECT_EQ(m_picker.numberOfRowsInComponent(nullptr, 0), 2);
  EXPECT_EQ(m_picker.numberOfRowsInComponent(nullptr, 1), 3);
  EXPECT_EQ(m_picker.numberOfRowsInComponent(nullptr, 2), 0);
  EXPECT_EQ(m_picker.titleForRow(nullptr, 1, 1), "2");
  EXPECT_TRUE(m_picker.titleForRow(nullptr, 3, 1).isNull());
  // setSelRowIdx takes the column first, then the row. Column 5 does not exist, so nothing is
  // stored and the answer stays 0.
  m_picker.setSelRowIdx(5, 1);
  EXPECT_EQ(m_picker.getSelRowIdx(5), 0);
}

TEST_F(SwitchServerPickerTest, TheChoiceNamesTheAccountTypeAndReloadReportsTheStoredOne) {
  Load("X\nY", "0ABC\n0");
  m_picker.reloadAllComponents();
  EXPECT_EQ(m_owner->told.last(), "X###帐户类型(ABC)");
  // Storing a row reports nothing by itself; the reload that follows does. Row 1 of column 1 is
  // "0", a single character, so it is kept whole in the text.
  m_picker.setSelRowIdx(1, 1);
  m_picker.reloadAllComponents();
  EXPECT_EQ(m_owner->told.last(), "X###帐户类型(0)");
  // Column 1 without rows: column 0's text alone; a row beyond column 0: nothing (nil).
  Load("X\nY", "");
  m_picker.reloadAllComponents();
  EXPECT_EQ(m_owner->told.last(), "X");
  m_picker.setSelRowIdx(0, 5);
  m_picker.reloadAllComponents();
  EXPECT_EQ(m_owner->told.last(), "<nil>");
}

TEST_F(SwitchServerPickerTest, OkReportsAndStoresTheWheelsRowsCancelNothing) {
  Load("X\nY", "0ABC\n0DEF");
  m_picker.setPickerHidden(false);
  ASSERT_NE(m_picker.panel(), nullptr);
  VZPickerView* wheel = m_picker.panel()->picker();
  ASSERT_NE(wheel, nullptr);
  // The wheel needs its rows before any can be selected. Its selectRow takes the row first and the
  // column second, the reverse of the picker's setSelRowIdx.
  wheel->reloadAllComponents();
  wheel->selectRow(1, 0, false);
  wheel->selectRow(1, 1, false);
  m_picker.pickDone(wheel);
  // Exactly one report: turning the wheel told the owner nothing until OK was pressed.
  EXPECT_EQ(m_owner->told, QStringList{"Y###帐户类型(DEF)"});
  EXPECT_EQ(m_picker.getSelRowIdx(0), 1);
  EXPECT_EQ(m_picker.getSelRowIdx(1), 1);
  // Moves column 1 of the wheel back to row 0 before Cancel. The stored row stays 1, so the
  // wheel's position is taken over by OK alone.
  wheel->selectRow(0, 1, false);
  m_picker.pickCancel(wheel);
  EXPECT_EQ(m_owner->told.size(), 1);
  EXPECT_EQ(m_picker.getSelRowIdx(1), 1);
  EXPECT_TRUE(m_picker.isHidden());
  m_picker.panel()->close();
}

TEST_F(SwitchServerPickerTest, AChangeOfColumnZeroAsksTheTradingLoginAtOnceAndNothingElsewhere) {
  Load("X\nY\nZ", "0A");
  m_page.setTag(2602);
  // Requests may already have been made, so the test compares with this count instead of with 0.
  const int before = m_frame->GetCommuniManager()->GetRequestCount();
  // Row 2 of column 0 is stored and sent as ctrlvalue_0=2. The page's tag, 2602, decides that
  // there is a request at all.
  m_picker.didSelectRow(nullptr, 2, 0);
  EXPECT_EQ(m_picker.getSelRowIdx(0), 2);
  ASSERT_EQ(m_frame->GetCommuniManager()->GetRequestCount(), before + 1);
  const QString sent = LastSent();
  // Looks for the part after the bracketed first line, whose number is not fixed by this test.
  EXPECT_TRUE(
      sent.contains("\r\nid=1803\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=36609\r\nctrlvalue_0=2\r\n"
                    "reqctrl=4483\r\n"))
      << sent.toStdString();
  // Column 1 only shows; another page sends nothing.
  m_picker.didSelectRow(nullptr, 0, 1);
  m_page.setTag(2030);
  m_picker.didSelectRow(nullptr, 1, 0);
  EXPECT_EQ(m_frame->GetCommuniManager()->GetRequestCount(), before + 1);
  EXPECT_FALSE(m_picker.request(true));
}

// The bytes contain zeros for every plain letter, so the length is passed along: a string made
// from the pointer alone would end at the first one. Each UTF-16 unit counts 2 bytes.
std::string Utf16Bytes(const std::string& text) {
  const QString wide = QString::fromUtf8(text);
  return std::string(reinterpret_cast<const char*>(wide.utf16()), static_cast<size_t>(wide.size()) * 2);
}

// The order is "3,9,1" and there are servers 1 to 3. Server 3 is listed, 9 does not exist and ends
// the list, and server 1 is not reached although it exists.
TEST(ServerChoiceListTest, TheListEndsWhereTheCarriersOrderNamesNoServer) {
  vztest::ScopedConfigFolders folders;
  std::string commu = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<commu>\r\n";
  for (int id = 1; id <= 3; ++id)
    commu += "<class name=\"server\" id=\"" + std::to_string(id) + "\" servername=\"站" + std::to_string(id) +
             "\" type=\"0\" addr=\"127.0.0.1\" httpport=\"1\" tcpport=\"1\" timeout=\"30\"/>\r\n";
  // All four types get the same order, so the result does not depend on which one is in use.
  for (int type = 0; type < 4; ++type)
    commu += "<class name=\"sp\" id=\"" + std::to_string(type + 1) + "\" type=\"" + std::to_string(type) +
             "\" order=\"3,9,1\"/>\r\n";
  commu += "<class name=\"net\" id=\"1\" type=\"1\"/>\r\n</commu>\r\n";
  vztest::WriteWholeFile(folders.bundle().File("cookie.dat"), "commu.dat");
  vztest::WriteWholeFile(folders.bundle().File("commu.dat"), Utf16Bytes(commu));
  CVZConfigManager config;
  config.InitConfigs();
  // config is local to the test, so the former manager must be put back before it goes out of
  // scope.
  CVZConfigManager* old = VZSetConfigManager(&config);
  CVZCommunicationManager manager(nullptr);
  EXPECT_EQ(VZQuoteServerNames(&manager), QStringList{"站3"});
  EXPECT_EQ(VZQuoteServerNames(nullptr), QStringList());
  VZSetConfigManager(old);
}

}  // namespace
