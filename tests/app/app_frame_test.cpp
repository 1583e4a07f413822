// The application frame against the sample bundle in a fresh document folder: what exists before and
// after InitFrame, the globals the lower layers read, the transport choice, and what the frame leaves
// behind when it goes.
#include <gtest/gtest.h>

#include "app/app_frame.h"
#include "app/os_info.h"
#include "comm/comm_manager.h"
#include "comm/comm_upcalls.h"
#include "comm/service_upcalls.h"
#include "config/config_manager.h"
#include "config/config_objects.h"
#include "config/config_upcalls.h"
#include "config/node_manager.h"
#include "config/setting_manager.h"
#include "config/setting_vars_proxy.h"
#include "frame_test_support.h"
#include "services/action_manager.h"
#include "services/news_flag_manager.h"
#include "services/self_stocks.h"
#include "services/service_context.h"
#include "support/qt_gui_app.h"

namespace {

CVZString8 Code8(const char* text) {
  CVZString8 code;
  code = text;
  return code;
}

// The environment is a member while the frames are locals of the tests, so each frame is destroyed
// before the environment it works in.
class AppFrameTest : public testing::Test {
 protected:
  vztest::ScopedFrameEnvironment m_env;
};

// MakeFrame(false) stops short of InitFrame. Callers may see null from the first group of getters
// at this stage and have to check for it, whereas the second group can be used from construction
// on.
TEST_F(AppFrameTest, ManagersOfInitFrameAreNullBeforeItAndHeldByValueOnesAlwaysThere) {
  std::unique_ptr<CVZAppFrame> frame = vztest::MakeFrame(false);
  EXPECT_EQ(nullptr, frame->GetConfigManager());
  EXPECT_EQ(nullptr, frame->GetNodeManager());
  EXPECT_EQ(nullptr, frame->GetCommuniManager());
  EXPECT_EQ(nullptr, frame->GetFrameIdGroupManager());
  EXPECT_EQ(nullptr, frame->GetSettingManager());
  EXPECT_EQ(nullptr, frame->GetDingzhiInfor());
  EXPECT_EQ(nullptr, frame->GetCompInstanceManager());
  EXPECT_EQ(nullptr, frame->GetAffairAnalyzer());
  EXPECT_EQ(nullptr, frame->GetActionManager());
  EXPECT_EQ(nullptr, frame->GetCollectUserBehavior());
  EXPECT_EQ(nullptr, frame->GetDeviceManager());
  EXPECT_EQ(nullptr, frame->GetLoginLater());
  EXPECT_EQ(nullptr, frame->GetBrokerManager());
  EXPECT_EQ(nullptr, frame->GetCurveSettingManager());
  // The switch is a number and not a pointer; it must read as 0 while the frame is not
  // initialised.
  EXPECT_EQ(0, frame->GetAdSwitch());
  // The constructor's own managers.
  EXPECT_NE(nullptr, frame->GetNewsFlagManager());
  EXPECT_NE(nullptr, frame->GetMsgFlagManager());
  EXPECT_NE(nullptr, frame->GetSynPcSelfTitles());
  EXPECT_NE(nullptr, frame->getZixunCacheManager());
  EXPECT_NE(nullptr, frame->GetAppUpdateModule());
  EXPECT_NE(nullptr, frame->GetSelfStocksManger());
  EXPECT_NE(nullptr, frame->GetDataBaseService());
  EXPECT_NE(nullptr, frame->GetSettingVarMgr());
  EXPECT_NE(nullptr, frame->GetNetWorkManager());
  // The setting variables and the event queue are reachable from the start.
  EXPECT_EQ(frame->GetSettingVarMgr(), VZGetSettingVariablesMgr());
  EXPECT_EQ(frame.get(), VZGetAppMsgReceiver());
  // The global accessor must agree with the frame's own getter, which is still null as well.
  EXPECT_EQ(nullptr, VZGetCommuniManager());
}

// Checks three things in turn: that the managers exist, that those depending on loaded data really
// received it, and that the accessors of the lower layers return the same objects as the frame's
// getters.
TEST_F(AppFrameTest, InitFrameCreatesEveryManagerAndInstallsTheGlobalsOfTheLowerLayers) {
  std::unique_ptr<CVZAppFrame> frame = vztest::MakeFrame(true);
  ASSERT_NE(nullptr, frame->GetConfigManager());
  EXPECT_NE(nullptr, frame->GetNodeManager());
  EXPECT_NE(nullptr, frame->GetFrameIdGroupManager());
  EXPECT_NE(nullptr, frame->GetSettingManager());
  EXPECT_NE(nullptr, frame->GetCompInstanceManager());
  EXPECT_NE(nullptr, frame->GetAffairAnalyzer());
  EXPECT_NE(nullptr, frame->GetActionManager());
  EXPECT_NE(nullptr, frame->GetCollectUserBehavior());
  EXPECT_NE(nullptr, frame->GetDeviceManager());
  EXPECT_NE(nullptr, frame->GetDingzhiInfor());
  EXPECT_NE(nullptr, frame->GetLoginLater());
  EXPECT_NE(nullptr, frame->GetCurveSettingManager());
  EXPECT_NE(nullptr, frame->GetBrokerManager());
  ASSERT_NE(nullptr, frame->GetCommuniManager());

  // The configuration was loaded before the steps that read it: the node resource, the network list and
  // the communication manager's market table.
  EXPECT_GT(frame->GetNodeManager()->GetLoadedNodeCount(), 0);
  // The sample bundle lists two network entries; the transport tests below rely on the indexes 0
  // and 1.
  EXPECT_EQ(2, frame->GetConfigManager()->GetNetInforVector()->GetNetCount());
  ASSERT_NE(nullptr, frame->GetCommuniManager()->GetUpdateMarkets());
  EXPECT_GT(frame->GetCommuniManager()->GetUpdateMarkets()->GetSize(), 0);
  // The usage-record manager existed when the customisation was read, so it holds the program id.
  ASSERT_NE(nullptr, frame->GetActionManager()->GetProgId());
  // An empty or missing id here would mean that InitFrame read the customisation before it created
  // the action manager.
  EXPECT_STREQ("1001", frame->GetActionManager()->GetProgId()->Ptr());

  EXPECT_EQ(frame->GetConfigManager(), VZGetConfigManager());
  EXPECT_EQ(frame->GetNodeManager(), VZGetNodeManager());
  // The record store is reached through a base interface of the setting manager, so the pointer is
  // converted to that type before the two are compared.
  EXPECT_EQ(static_cast<IVZRecordStore*>(frame->GetSettingManager()), VZGetRecordStore());
  EXPECT_EQ(frame->GetAffairAnalyzer(), VZGetAffairAnalyzer());
  EXPECT_EQ(frame->GetCommuniManager(), VZGetServiceCommuniManager());
  EXPECT_EQ(frame->GetCommuniManager(), VZGetCommuniManager());
  // Services ask for the setting manager through the upcall interface, so this path is checked
  // apart from the plain accessors.
  EXPECT_EQ(frame->GetSettingManager(), VZGetCommServiceUpcalls()->GetSettingManager());
}

// The frame dies at the end of the inner scope. Every accessor must then return null, since a
// pointer left in place would refer to a destroyed manager.
TEST_F(AppFrameTest, DestroyingTheFrameRemovesEverythingItInstalled) {
  { std::unique_ptr<CVZAppFrame> frame = vztest::MakeFrame(true); }
  EXPECT_EQ(nullptr, VZGetAppFrame());
  EXPECT_EQ(nullptr, VZGetConfigManager());
  EXPECT_EQ(nullptr, VZGetNodeManager());
  EXPECT_EQ(nullptr, VZGetRecordStore());
  EXPECT_EQ(nullptr, VZGetAffairAnalyzer());
  EXPECT_EQ(nullptr, VZGetServiceCommuniManager());
  EXPECT_EQ(nullptr, VZGetSettingVariablesMgr());
  EXPECT_EQ(nullptr, VZGetAppMsgReceiver());
  // The do-nothing upcalls answer again.
  EXPECT_EQ(nullptr, VZGetCommServiceUpcalls()->GetSettingManager());
  EXPECT_EQ(0, VZGetCommAppUpcalls()->IsForground());
}

TEST_F(AppFrameTest, DestroyingTheFrameSavesReadMarksAndSelfStocksForTheNextRun) {
  {
    std::unique_ptr<CVZAppFrame> frame = vztest::MakeFrame(true);
    CVZArrayPtr<CVZString16> codes;
    // The array holds pointers to heap strings and the length 6 is that of the code. The test
    // frees the strings itself with DestroyAll right after the update, while the frame is still in
    // use.
    codes.Add(new CVZString16(reinterpret_cast<const unsigned short*>(u"000001"), 6), 0);
    frame->GetSelfStocksManger()->UpdateSelfstockToDB(&codes);
    codes.DestroyAll();
    frame->GetNewsFlagManager()->setNewsHadRead(7);
    frame->GetMsgFlagManager()->setNewsHadRead(8);
  }
  // The first frame is gone by now and the environment is the same, so whatever this frame knows
  // must have come from what the first one stored.
  std::unique_ptr<CVZAppFrame> next = vztest::MakeFrame(true);
  EXPECT_EQ(1, next->GetSelfStocksManger()->IsInSelfStock(Code8("000001")));
  EXPECT_TRUE(next->GetNewsFlagManager()->isNewsHadRead(7));
  EXPECT_TRUE(next->GetMsgFlagManager()->isNewsHadRead(8));
  // Id 8 was marked in the message manager only; finding it among the news would mean that the two
  // share their marks.
  EXPECT_FALSE(next->GetNewsFlagManager()->isNewsHadRead(8));
}

// Links the device's flag to the expected index in the network list and to the expected transport,
// where 1 stands for HTTP.
struct TransportCase {
  const char* name;
  bool httpFlag;
  int netIndex;
  int http;
};

class TransportChoiceTest : public AppFrameTest, public testing::WithParamInterface<TransportCase> {};

TEST_P(TransportChoiceTest, DeviceHttpFlagPicksNetworkEntryAndTransport) {
  const TransportCase& c = GetParam();
  OsInfo info;
  if (c.httpFlag) info.setHttpConnect();
  // The global has to be set before the frame is made, because InitFrame reads it to choose the
  // network. It points at a local, so the inner scope destroys the frame first and the pointer is
  // cleared before info goes away.
  g_osInfo = &info;
  {
    std::unique_ptr<CVZAppFrame> frame = vztest::MakeFrame(true);
    EXPECT_EQ(c.netIndex, frame->GetConfigManager()->GetNetInforVector()->GetCurNetIndex());
    EXPECT_EQ(c.http, frame->GetCommuniManager()->IsHttpRequest());
    EXPECT_EQ(c.netIndex, GetNetTypeIndex());
  }
  g_osInfo = nullptr;
}

// With the flag set, entry 0 is current and HTTP is on; with the flag clear, entry 1 is current
// and HTTP is off.
INSTANTIATE_TEST_SUITE_P(Cases, TransportChoiceTest,
                         testing::Values(TransportCase{"HttpFlagSet", true, 0, 1},
                                         TransportCase{"HttpFlagClear", false, 1, 0}),
                         [](const testing::TestParamInfo<TransportCase>& info) { return info.param.name; });

TEST_F(AppFrameTest, WithoutDeviceInformationTheHttpGatewayIsChosen) {
  // The global must be null for this case to mean anything. Missing device information then gives
  // the same result as a set flag: index 0 and HTTP.
  ASSERT_EQ(nullptr, g_osInfo);
  EXPECT_EQ(0, GetNetTypeIndex());
  std::unique_ptr<CVZAppFrame> frame = vztest::MakeFrame(true);
  EXPECT_EQ(1, frame->GetCommuniManager()->IsHttpRequest());
}

TEST_F(AppFrameTest, MissingNetworkEntryLeavesTheTransportAsItWas) {
  std::unique_ptr<CVZAppFrame> frame = vztest::MakeFrame(true);
  CVZCommunicationManager* comm = frame->GetCommuniManager();
  CVZNetInforVector* nets = frame->GetConfigManager()->GetNetInforVector();
  for (int http : {0, 1}) {
    comm->SetHttp(http);
    // The count is one past the last valid index, so with two entries index 2 finds nothing.
    // CreateCommunicationManager then has no entry to read the transport from, and running the
    // loop with 0 and 1 shows that it keeps the old value and does not fall back to a fixed one.
    nets->SetCurNetIndex(nets->GetNetCount());
    EXPECT_EQ(0, frame->CreateCommunicationManager());
    EXPECT_EQ(http, comm->IsHttpRequest());
    // The manager is kept, not made again.
    EXPECT_EQ(comm, frame->GetCommuniManager());
  }
}

TEST_F(AppFrameTest, LoadSettingWithoutConfigurationDoesNothing) {
  std::unique_ptr<CVZAppFrame> frame = vztest::MakeFrame(false);
  frame->LoadSetting();
  EXPECT_EQ(0, frame->CreateCommunicationManager());
  // The return value 0 does not mean that nothing was made: the communication manager exists even
  // though no configuration was there to set it up.
  EXPECT_NE(nullptr, frame->GetCommuniManager());
}

}  // namespace
