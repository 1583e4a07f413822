// The page drop-down menu over a real app frame (record store file, id convertor and stock list of the
// bundle) with a recording router: the entry rules for a stock, an index and no stock, the prompt marks
// in the record store before and after use, the page switches and values of the actions, a nib with
// wrong tags, and the bundle's time-sharing page menu drawn on a 320 by 480 screen (VZ_RENDER_DIR keeps
// the PNG for a look).
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>

#include <functional>
#include <memory>

#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/nib.h"
#include "services/self_stocks.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/test_paths.h"
#include "ui/frame_work.h"
#include "ui/menu_template.h"
#include "ui_test_support.h"

namespace {

const QString kStock = QStringLiteral("600000");  // market 17
const QString kIndex = QStringLiteral("399001");  // market 32

CVZString16 Key(const QString& text) {
  CVZString16 key;
  CopyNSStringToVZString(text, key);
  return key;
}

// The record's bytes, or nothing when it is missing.
std::optional<QByteArray> Record(const QString& name) {
  CVZString16 key = Key(name);
  CVZSmartBuffer out;
  if (!QX_Middle_Public_Proxy::GetRecordset(key, out)) return std::nullopt;
  return QByteArray(out.GetBuffer(), out.GetBufferLen());
}

QByteArray Utf16(const QString& text) {
  return QByteArray(reinterpret_cast<const char*>(text.utf16()), int(text.size() * 2));
}

void SetCount(int tag, int count) {
  CVZString16 key = Key(QStringLiteral("PromptCount_%1").arg(tag));
  QByteArray bytes = Utf16(QString::number(count));
  QX_Middle_Public_Proxy::SetRecordset(key, bytes.data(), int(bytes.size()));
}

int Count(int tag) {
  const std::optional<QByteArray> bytes = Record(QStringLiteral("PromptCount_%1").arg(tag));
  if (!bytes) return -100;
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes->constData()), bytes->size() / 2).toInt();
}

class MenuTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_frame = vztest::MakeFrame(true);
    VZRegisterFrameworkNibClasses();
    m_oldUi = VZSetUiServices(&m_ui);
  }
  void TearDown() override {
    m_nibs.clear();
    VZSetUiServices(m_oldUi);
    m_frame.reset();
    g_pAppFrame = nullptr;
  }

  // A menu decoded from a nib; it lives as long as the test.
  MenuTemplate* LoadMenu(const QString& path) {
    std::unique_ptr<VZNib> nib = VZNib::Load(path);
    if (!nib) return nullptr;
    nib->Awake();
    auto* menu = nib->Find<MenuTemplate>("_menu");
    m_nibs.push_back(std::move(nib));
    return menu;
  }
  MenuTemplate* FixtureMenu() {
    return LoadMenu(QString(vztest::SourceDir()) + "/tests/fixtures/ui/menu.ui");
  }

  void ShowStock(const QString& code) {
    m_ui.m_curPageData.clear();
    if (!code.isNull()) m_ui.m_curPageData.insert(kVZPageParamStockCode, code);
  }

  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  CVZRecordingUiServices m_ui;
  IVZUiServices* m_oldUi = nullptr;
  std::vector<std::unique_ptr<VZNib>> m_nibs;
};

QWidget* Entry(MenuTemplate* menu, int tag) {
  return VZViewWithTagWithoutSelf(menu, tag);
}

// "e" enabled, "d" disabled, "h" hidden, for one entry and its label.
QString State(MenuTemplate* menu, int tag) {
  QWidget* button = Entry(menu, tag);
  QWidget* label = Entry(menu, tag + 1);
  if (!button || !label) return QStringLiteral("missing");
  if (VZIsHidden(button) != VZIsHidden(label) || button->isEnabled() != label->isEnabled()) {
    return QStringLiteral("split");
  }
  if (VZIsHidden(button)) return QStringLiteral("h");
  return button->isEnabled() ? QStringLiteral("e") : QStringLiteral("d");
}

TEST_F(MenuTemplateTest, EntryRulesFollowTheStockItsMarketAndTheOverlayState) {
  struct Case {
    const char* name;
    QString code;
    bool selfStock;
    int chuQuan;
    bool bbdDp;
    // Entries 7, 9, 17, 19, 21, 23, 25, 27, 29, 31, 33, 55.
    QString states;
  };
  const Case cases[] = {
      {"stock", kStock, false, 0, false, "e h e d e h e e d d d d"},
      {"self stock", kStock, true, 0, false, "h e e d e h e e d d d d"},
      {"stock shown ex-rights", kStock, false, 1, false, "e h e d h e e e d d d d"},
      {"index", kIndex, false, 0, false, "e h d d d h e e d e e d"},
      {"index after BBD", kIndex, false, 0, true, "e h d d d h e e d e d d"},
      {"no stock", QString(), false, 0, false, "e h e e e h e e e d d d"},
  };
  MenuTemplate* menu = FixtureMenu();
  ASSERT_TRUE(menu);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowStock(c.code);
    // The local list alone: adding through the server needs the quote link.
    CVZArrayPtr<CVZString16> selfCodes;
    if (c.selfStock) selfCodes.Add(new CVZString16(Key(kStock)));
    VZGetSelfStocksManager()->UpdateSelfstockToDB(&selfCodes);
    selfCodes.DestroyAll();
    QX_UI_Public_Proxy::SetChuQuanState(c.chuQuan);
    if (c.bbdDp) {
      QX_UI_Public_Proxy::SetPublicValue("BBD_DP", QStringLiteral("YES"));
    } else {
      QX_UI_Public_Proxy::RemovePublicValue("BBD_DP");
    }
    const int assertions = VZTraceAssertionCount();
    menu->prepareToShow();
    QStringList states;
    for (int tag : {7, 9, 17, 19, 21, 23, 25, 27, 29, 31, 33, 55}) states << State(menu, tag);
    EXPECT_EQ(states.join(' '), c.states);
    // Without a stock every market check logs that it had none.
    EXPECT_EQ(VZTraceAssertionCount() > assertions, c.code.isEmpty());
  }
}

TEST_F(MenuTemplateTest, TheIndexOverlayEntryWearsItsDisabledPictureOnlyWhileItCannotWork) {
  MenuTemplate* menu = FixtureMenu();
  ASSERT_TRUE(menu);
  auto* dpqyb = qobject_cast<VZButton*>(Entry(menu, 55));
  ASSERT_TRUE(dpqyb);
  const VZImage nibPicture = dpqyb->backgroundImage(VZControlState::Normal);
  const VZImage disabled = UIImagePlus::imageNamed("DPQYB_Menu_Disable.png");
  ASSERT_FALSE(disabled.isNull());

  ShowStock(kIndex);
  menu->checkFunctions();
  EXPECT_FALSE(dpqyb->isEnabled());
  EXPECT_EQ(dpqyb->backgroundImage(VZControlState::Normal).image(), disabled.image());

  ShowStock(QStringLiteral("1A0001"));
  QX_UI_Public_Proxy::RemovePublicValue("DPQYB");
  if (QX_Middle_Public_Proxy::GetCurveShown(ECurveTech_DPQYB) == 1) {
    menu->checkFunctions();
    EXPECT_TRUE(dpqyb->isEnabled());
    EXPECT_EQ(dpqyb->backgroundImage(VZControlState::Normal), nibPicture);
  }
  QX_UI_Public_Proxy::SetPublicValue("DPQYB", QStringLiteral("YES"));
  menu->checkFunctions();
  EXPECT_FALSE(dpqyb->isEnabled());
}

TEST_F(MenuTemplateTest, ANibWithAButtonTagOnALabelChangesNothingAndLogs) {
  MenuTemplate* menu = LoadMenu(QString(vztest::SourceDir()) + "/tests/fixtures/ui/badmenu.ui");
  ASSERT_TRUE(menu);
  ShowStock(kIndex);  // would disable 17
  const int assertions = VZTraceAssertionCount();
  EXPECT_FALSE(menu->checkTag());
  menu->prepareToShow();
  EXPECT_GT(VZTraceAssertionCount(), assertions);
  EXPECT_TRUE(Entry(menu, 17)->isEnabled());
  EXPECT_FALSE(VZIsHidden(Entry(menu, 9)));
}

TEST_F(MenuTemplateTest, AFreshRecordStoreIsSeededOnceWithOneUseForBothMarks) {
  EXPECT_FALSE(Record("PromptMenuButtonList"));
  MenuTemplate* first = FixtureMenu();
  ASSERT_TRUE(first);
  EXPECT_EQ(Record("PromptMenuButtonList"), Utf16("ready"));
  EXPECT_EQ(Record("PromptCount_57"), Utf16("1"));
  EXPECT_EQ(Record("PromptCount_63"), Utf16("1"));

  SetCount(63, 0);
  MenuTemplate* second = FixtureMenu();
  ASSERT_TRUE(second);
  EXPECT_EQ(Count(63), 0);
  EXPECT_EQ(Count(57), 1);
}

TEST_F(MenuTemplateTest, UsingTheCurveEntryUsesUpEveryListedMarkAndTheRecordsOutliveTheFrame) {
  MenuTemplate* menu = FixtureMenu();
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->showButtonPrompt(false));
  EXPECT_EQ(menu->promptList(), (QList<int>{57, 63}));

  menu->myCurveSetting();
  EXPECT_EQ(Count(57), 0);
  EXPECT_EQ(Count(63), 0);
  EXPECT_EQ(m_ui.calls, (QStringList{"GoToPageWithId 6000 {}"}));
  menu->myCurveSetting();
  EXPECT_EQ(Count(63), 0);  // never below 0

  EXPECT_FALSE(menu->showButtonPrompt(true));
  EXPECT_TRUE(menu->promptList().isEmpty());
  EXPECT_EQ(menu->promptTimer(), nullptr);

  // A new frame over the same documents reads the used-up marks from the record store file.
  m_nibs.clear();
  m_frame.reset();
  m_frame = vztest::MakeFrame(true);
  MenuTemplate* again = FixtureMenu();
  ASSERT_TRUE(again);
  EXPECT_EQ(Count(63), 0);
  EXPECT_FALSE(again->showButtonPrompt(false));
}

TEST_F(MenuTemplateTest, AMarkTheMenuLacksIsDroppedAndNoLongerUsedUp) {
  MenuTemplate* menu = FixtureMenu();
  ASSERT_TRUE(menu);
  delete Entry(menu, 57);
  EXPECT_TRUE(menu->showButtonPrompt(false));
  EXPECT_EQ(menu->promptList(), (QList<int>{63}));
  menu->newCoustomStock();
  EXPECT_EQ(Count(57), 1);
  EXPECT_EQ(Count(63), 0);

  // A menu with neither entry never flashes, whatever the counts.
  SetCount(63, 3);
  delete Entry(menu, 63);
  EXPECT_FALSE(menu->showButtonPrompt(true));
  EXPECT_EQ(menu->promptTimer(), nullptr);
}

TEST_F(MenuTemplateTest, AMarkLeftFlashesItsButtonEveryHalfSecondUntilAskedToStop) {
  MenuTemplate* menu = FixtureMenu();
  ASSERT_TRUE(menu);
  SetCount(57, 0);
  EXPECT_TRUE(menu->showButtonPrompt(true));
  EXPECT_EQ(menu->promptList(), (QList<int>{63}));
  ASSERT_TRUE(menu->promptTimer());
  EXPECT_TRUE(menu->promptTimer()->isActive());
  EXPECT_EQ(menu->promptTimer()->interval(), 500);

  auto* marked = qobject_cast<VZButton*>(Entry(menu, 63));
  auto* other = qobject_cast<VZButton*>(Entry(menu, 57));
  menu->timerFunPrompt();
  EXPECT_TRUE(marked->isHighlighted());
  EXPECT_FALSE(other->isHighlighted());
  menu->timerFunPrompt();
  EXPECT_FALSE(marked->isHighlighted());

  EXPECT_TRUE(menu->showButtonPrompt(false));
  EXPECT_EQ(menu->promptTimer(), nullptr);
}

struct ActionCase {
  const char* name;
  void (MenuTemplate::*action)();
  QString code;
  QStringList calls;
};

TEST_F(MenuTemplateTest, ActionsSwitchPagesAndCloseTheMenuAsEachOneShould) {
  const QString withStock = QStringLiteral("{\"stockCode\":\"600000\"}");
  const ActionCase cases[] = {
      {"add stock",
       &MenuTemplate::addStock,
       kStock,
       {"GoToPageWithId 2800 {\"SearchModel\":\"modelType\",\"back_pageid\":\"2201\"}", "CloseMenu"}},
      {"delete stock", &MenuTemplate::deleteStock, kStock, {"GoToPageWithId 2228 {}", "CloseMenu"}},
      {"edit stocks", &MenuTemplate::editCoustomStock, kStock, {"GoToPageWithId 2228 {}", "CloseMenu"}},
      {"trend", &MenuTemplate::fenshiTrend, kStock, {"GoToPageWithId 2214 " + withStock, "CloseMenu"}},
      {"trend without stock", &MenuTemplate::fenshiTrend, QString(), {"GoToPageWithId 2214 {}", "CloseMenu"}},
      {"quote", &MenuTemplate::offerPrice, kStock, {"GoToPageWithId 2205 " + withStock, "CloseMenu"}},
      {"k-line", &MenuTemplate::klineTrend, kStock, {"GoToPageWithId 2216 " + withStock, "CloseMenu"}},
      {"company stays open", &MenuTemplate::companyInformation, kStock, {"GoToPageWithId 2231 " + withStock}},
      {"related", &MenuTemplate::relatedStock, kStock, {"CloseMenu"}},
      {"stock dialog", &MenuTemplate::detailPrice, kStock, {"ShowHqDlg 2219 600000", "CloseMenu"}},
      {"index dialog", &MenuTemplate::detailPrice, kIndex, {"ShowHqDlg 2227 399001", "CloseMenu"}},
      {"no dialog without stock", &MenuTemplate::detailPrice, QString(), {"CloseMenu"}},
      {"dde ranking", &MenuTemplate::geguBBD, kStock, {"GoToPageWithId 2246 {}", "CloseMenu"}},
      {"sector dde", &MenuTemplate::bankuaiBBD, kStock, {"GoToPageWithId 2247 {}", "CloseMenu"}},
      {"instant dde", &MenuTemplate::jishiBBD, kStock, {"GoToPageWithId 2256 {}", "CloseMenu"}},
      {"red wave", &MenuTemplate::pickingStockWithRedWave, kStock, {"GoToPageWithId 2255 {}", "CloseMenu"}},
      {"green wave",
       &MenuTemplate::pickingStockWithGreenWave,
       kStock,
       {"GoToPageWithId 2259 {}", "CloseMenu"}},
      {"help",
       &MenuTemplate::fortuneHelp,
       kStock,
       {"GoToPageWithId 2250 {\"PageTitleKey\":\"帮助\",\"bChangeTitleByWebView\":\"0\"}", "CloseMenu"}},
      {"add this stock",
       &MenuTemplate::addThisStock,
       kStock,
       {"RunCurPageHook willDisappear", "RunCurPageHook willAppear", "RunCurPageHook didDisappear",
        "RunCurPageHook didAppear", "CloseMenu"}},
      {"warning asks an unregistered user to log in",
       &MenuTemplate::stockPriceWarning,
       kStock,
       {"GoToPageWithId 2001 {\"Login\":\"YES\"}"}},
      {"quick buy before the trading login",
       &MenuTemplate::buyQuickly,
       kStock,
       {"GoToPageWithId 2602 {}", "CloseMenu"}},
      {"old self-stock list",
       &MenuTemplate::oldCoustomStock,
       kStock,
       {"GoToPageWithId 2201 {}", "CloseMenu"}},
      {"grid self-stock list",
       &MenuTemplate::newCoustomStock,
       kStock,
       {"GoToPageWithId 2267 {}", "CloseMenu"}},
  };
  MenuTemplate* menu = FixtureMenu();
  ASSERT_TRUE(menu);
  for (const ActionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShowStock(c.code);
    m_ui.calls.clear();
    (menu->*c.action)();
    EXPECT_EQ(m_ui.calls, c.calls);
  }
  EXPECT_EQ(QX_UI_Public_Proxy::GetPublicValue("SystemConfig_CacheId").toString(), "21");
}

TEST_F(MenuTemplateTest, QuickTradeGoesWhereTheTradingLoginStateSays) {
  struct Case {
    std::optional<int> wtLogin;
    void (MenuTemplate::*action)();
    QString call;
    QString keyPage;
  };
  const QString withStock = QStringLiteral(" {\"stockCode\":\"600000\"}");
  const Case cases[] = {
      {std::nullopt, &MenuTemplate::sellQuickly, "GoToPageWithId 2602 {}", "PAGE_WTXIADAN_SELL_ID"},
      {1, &MenuTemplate::sellQuickly, "GoToPageWithId 2626" + withStock, "PAGE_WTXIADAN_SELL_ID"},
      {1, &MenuTemplate::buyQuickly, "GoToPageWithId 2604" + withStock, "PAGE_WTXIADAN_BUY_ID"},
      {-1, &MenuTemplate::buyQuickly, "GoToPageWithId 2630 {}", "PAGE_WTXIADAN_BUY_ID"},
      {0, &MenuTemplate::sellQuickly, "GoToPageWithId 2602 {}", "PAGE_WTXIADAN_SELL_ID"},
  };
  MenuTemplate* menu = FixtureMenu();
  ASSERT_TRUE(menu);
  ShowStock(kStock);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call.toStdString());
    // The missing case runs first, on the fresh setting variables.
    if (c.wtLogin) QX_Setting_Vars_Proxy::SetVariableValue("WtLogin", *c.wtLogin, "default");
    m_ui.calls.clear();
    (menu->*c.action)();
    EXPECT_EQ(m_ui.calls, (QStringList{c.call, "CloseMenu"}));
    EXPECT_EQ(QX_UI_Public_Proxy::GetPublicValue("keyPageID").toString(), c.keyPage);
    EXPECT_EQ(QX_UI_Public_Proxy::GetPublicValue("GPCode").toString(), kStock);
  }
}

TEST_F(MenuTemplateTest, PriceWarningOfARegisteredUserOpensTheWarningPageForTheStock) {
  MenuTemplate* menu = FixtureMenu();
  ASSERT_TRUE(menu);
  ASSERT_TRUE(VZGetIDConvertor());
  VZGetIDConvertor()->SetUserAccount(Key(QStringLiteral("13800000000")));
  ShowStock(QString());
  menu->stockPriceWarning();
  EXPECT_TRUE(m_ui.calls.isEmpty());
  ShowStock(kStock);
  menu->stockPriceWarning();
  EXPECT_EQ(m_ui.calls, (QStringList{"GoToPageWithId 2104 {\"stockCode\":\"600000\"}"}));
  EXPECT_EQ(QX_UI_Public_Proxy::GetPublicValue("WarningCode").toString(), kStock);
}

TEST_F(MenuTemplateTest, OverlayActionsPostTheirNotificationsAndKeepTheIndexChoice) {
  QStringList posted;
  QObject owner;
  for (const char* name : {"changeKLineBBD", "changeKLineDPQYB", "changeExcludeRight", "changeFenshiDDE",
                           "changeFenshiBBD", "fortuneSet", "fortuneDelete"}) {
    VZNotificationCenter::Default().AddObserver(
        name, &owner, [&posted](const QString& n, const QVariantMap&) { posted << n; });
  }
  MenuTemplate* menu = FixtureMenu();
  ASSERT_TRUE(menu);
  auto overlay = [] {
    int tech = 0;
    QX_Setting_Vars_Proxy::GetVariableValue("TechForKLineDP", tech, "default");
    return QStringLiteral("%1 %2 %3")
        .arg(tech)
        .arg(QX_UI_Public_Proxy::GetPublicValue("BBD_DP").toString(),
             QX_UI_Public_Proxy::GetPublicValue("DPQYB").toString());
  };

  ShowStock(kStock);
  menu->klineBBD();
  EXPECT_EQ(overlay(), "0  ");
  menu->klineDPQYB();
  EXPECT_EQ(overlay(), "13  YES");
  ShowStock(kIndex);
  menu->klineBBD();
  EXPECT_EQ(overlay(), "18 YES ");
  menu->excludeRight();
  menu->fenshiDDE();
  menu->fenshiBBD();
  menu->fortuneSetting();
  menu->fortuneDelete();
  EXPECT_EQ(posted, (QStringList{"changeKLineBBD", "changeKLineDPQYB", "changeKLineBBD", "changeExcludeRight",
                                 "changeFenshiDDE", "changeFenshiBBD", "fortuneSet", "fortuneDelete"}));
  EXPECT_EQ(m_ui.calls.count("CloseMenu"), 8);
}

TEST_F(MenuTemplateTest, TheGridChoiceIsARecordTheSelfStockPageFollows) {
  MenuTemplate* menu = FixtureMenu();
  ASSERT_TRUE(menu);
  menu->newCoustomStock();
  EXPECT_EQ(Record("NewCustomStock"), QByteArray("YES"));
  EXPECT_EQ(QX_Middle_Public_Proxy::GetSpecialPageId(2201), 2267);
  menu->oldCoustomStock();
  EXPECT_FALSE(Record("NewCustomStock"));
  EXPECT_EQ(QX_Middle_Public_Proxy::GetSpecialPageId(2201), 2201);
}

TEST_F(MenuTemplateTest, TheTimeSharingPageMenuOfTheBundleDrawsOnThePortraitScreen) {
  // The chart sits above this layer; a plain view stands in for it.
  VZNibClassRegistry::Register("CurveFenShi", VZNibMakerOf<VZView>());
  MenuTemplate* menu = LoadMenu(QString(vztest::BundleDir()) + "/StockTrendPage.ui");
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->checkTag());
  ShowStock(kIndex);
  menu->prepareToShow();
  EXPECT_TRUE(menu->showButtonPrompt(false));
  menu->timerFunPrompt();

  VZView screen;
  screen.setFrame(QRectF(0, 0, 320, 480));
  screen.setBackgroundColor(QColor(0xf4, 0xf4, 0xf4));
  menu->setParent(&screen);
  menu->setFrame(QRectF(0, 480 - menu->frame().height(), 320, menu->frame().height()));
  menu->show();
  QImage image(screen.size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  screen.render(&image);
  if (const char* dir = std::getenv("VZ_RENDER_DIR"))
    image.save(QDir(QString::fromLocal8Bit(dir)).filePath("menu.png"));

  // The flashing entry (63) wears the pressed red; the index has no DDE (17), whose text is dimmed.
  const QRect marked = VZFrame(Entry(menu, 63)).translated(menu->frame().topLeft()).toRect();
  const QColor red = image.pixelColor(marked.center() + QPoint(0, 15));
  EXPECT_GT(red.red(), 120);
  EXPECT_LT(red.green(), 80);
  EXPECT_FALSE(Entry(menu, 17)->isEnabled());
  EXPECT_TRUE(Entry(menu, 1)->isEnabled());
  menu->setParent(nullptr);
}

}  // namespace
