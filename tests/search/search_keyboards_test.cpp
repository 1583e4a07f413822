// The search page's two ways to type, in a real offscreen main window with the on-screen keyboard: the
// input-state table (key pad, keyboard, none), the "123" and "搜 索" buttons laid on the keyboard, the help
// overlay that swallows keys, the first-use tip, and renderings of each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <memory>

#include "app/frame_test_support.h"
#include "app/main_window.h"
#include "app/public_proxy.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_thread.h"
#include "pages/search/search_nib_classes.h"
#include "pages/search/search_stock.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/screen.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window_layers.h"
#include "support/qt_gui_app.h"
#include "support/touch.h"
#include "ui/frame_work.h"
#include "ui/page_view.h"

namespace {

// The page with the main view, the current page and the cloud search recorded.
class KeyboardSearch : public SearchStock {
 public:
  using SearchStock::SearchStock;
  QWidget* host = nullptr;
  int pageUnderneath = 2800;
  QStringList cloudSearches;

  void queryStockFromServer(const QString& text) override { cloudSearches << text; }

 protected:
  QWidget* keyPadHost() const override { return host; }
  int currentPageId() const override { return pageUnderneath; }
  void openPage(int, const QVariantMap&) override {}
  void showTip(const QString&) override {}
  void setCurTitle(const QString&) override {}
};

class SearchKeyboardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZMainScreen::setBounds(QRectF(0, 0, 320, 480));
    m_frame = vztest::MakeFrame(true);
    if (!g_ThreadManager) {
      m_threads = std::make_unique<VZThreadManager>();
      g_ThreadManager = m_threads.get();
    }
    VZRegisterSearchNibClasses();
    VZNibClassRegistry::Register("SearchStock", [](QWidget* parent) -> QWidget* {
      return new KeyboardSearch(VZNibDecoding{}, parent);
    });
    m_window = std::make_unique<VZUIWindow>(QRect(0, 0, 320, 480));
    g_vzWindow = m_window.get();
    m_window->show();
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    // Blocks apply at their end and report on the next turn of the event loop.
    VZViewAnimation::setAnimationsEnabled(false);
  }
  void TearDown() override {
    VZViewAnimation::setAnimationsEnabled(true);
    delete m_page.data();
    m_window.reset();
    g_vzWindow = nullptr;
    if (m_threads) {
      g_ThreadManager = nullptr;
      m_threads.reset();
    }
    m_frame.reset();
    g_pAppFrame = nullptr;
  }

  QWidget* content() const { return m_window->layers()->layer(VZWindowLevel::Content); }

  // The page in the window's content below a 44-point title, shown and settled.
  KeyboardSearch* Show(const char* nib = "StockSearchPage") {
    std::unique_ptr<VZNib> loaded = QXUIFrameWork::loadNib(QString::fromLatin1(nib));
    if (!loaded) return nullptr;
    m_page = qobject_cast<PageView*>(loaded->Take(0));
    if (!m_page) return nullptr;
    m_page->setParent(content());
    m_page->setFrame(QRectF(0, 44, 320, 416));
    m_page->show();
    auto* search = m_page->findChild<KeyboardSearch*>();
    if (!search) return nullptr;
    search->host = content();
    search->onFinishInflate();
    Appear(search);
    return search;
  }
  void Appear(KeyboardSearch* search) {
    search->willAppear();
    Settle(search);
    search->didAppear();
    Settle(search);
  }
  static void Settle(SearchStock* search) {
    auto busy = [search] {
      return search->hasPendingSearch() || search->queriesInstalled() < search->queriesStarted();
    };
    for (int turn = 0; turn < 1000000 && busy(); ++turn)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  }
  // Types as the field does; the list asks for its rows (the no-result row turns the search button on).
  void Type(SearchStock* search, const QString& text) {
    search->searchBar()->setText(text);
    search->searchBarTextDidChange(text);
    Settle(search);
    search->tableView()->reloadData();
    m_window->grab();
  }
  static QWidget* Keyboard() { return VZSoftKeyboard::shared().view(); }
  static bool KeyboardShows() { return Keyboard() && Keyboard()->isVisible(); }
  static bool KeyPadShows(SearchStock* search) {
    return search->keyBoard() && search->keyBoard()->isVisible();
  }
  void Tap(QWidget* view) {
    vztest::Finger(view).Tap(QPointF(view->width() / 2.0, view->height() / 2.0));
    Settle(qobject_cast<SearchStock*>(m_page->findChild<KeyboardSearch*>()));
  }
  QImage Shoot(const char* name) {
    const QImage image = m_window->grab().toImage();
    const QString folder = qEnvironmentVariable("VZ_SEARCH_SHOTS");
    if (!folder.isEmpty()) image.save(QDir(folder).filePath(QString::fromLatin1(name)));
    return image;
  }

  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  std::unique_ptr<VZThreadManager> m_threads;
  std::unique_ptr<VZUIWindow> m_window;
  QPointer<PageView> m_page;
};

TEST_F(SearchKeyboardsTest, InputStateFollowsTheTransitions) {
  KeyboardSearch* search = Show();
  ASSERT_NE(search, nullptr);
  // didAppear: the key pad on the main view over the hidden keyboard, the search bar first responder.
  EXPECT_TRUE(search->customKeyBoardShow());
  EXPECT_FALSE(search->systemKeyBoardShow());
  EXPECT_TRUE(search->searchBar()->hasFocus());
  EXPECT_EQ(search->keyBoard()->parentWidget(), content());
  EXPECT_TRUE(KeyPadShows(search));
  ASSERT_NE(Keyboard(), nullptr);
  EXPECT_TRUE(VZSoftKeyboard::shared().isShown());
  EXPECT_FALSE(KeyboardShows());
  EXPECT_EQ(search->becomeFirstResponderCount(), 1);

  // Key 2: the keyboard with the page's two buttons; the key pad goes.
  search->keyBoard()->setOperate(kVZKeyboardOperateSystemKeyboard);
  Settle(search);
  EXPECT_FALSE(search->customKeyBoardShow());
  EXPECT_TRUE(search->systemKeyBoardShow());
  EXPECT_FALSE(KeyPadShows(search));
  EXPECT_TRUE(KeyboardShows());
  ASSERT_EQ(search->changeButton()->parentWidget(), Keyboard());
  EXPECT_EQ(search->changeButton()->geometry(), QRect(2, 173, 77, 42));
  EXPECT_EQ(search->searchButton()->geometry(), QRect(241, 173, 78, 42));
  EXPECT_EQ(search->leftCoverView()->parentWidget(), Keyboard());
  EXPECT_EQ(search->rightCoverView()->geometry(), QRect(232, 165, 88, 52));
  // Keys of the keyboard type into the bar.
  vztest::Finger(Keyboard()).Tap(QPointF(20, 30));  // "q"
  EXPECT_EQ(search->searchBar()->text(), "q");

  // "123": the key pad again, without a second becomeFirstResponder.
  Tap(search->changeButton());
  EXPECT_TRUE(search->customKeyBoardShow());
  EXPECT_FALSE(search->systemKeyBoardShow());
  EXPECT_TRUE(KeyPadShows(search));
  EXPECT_FALSE(KeyboardShows());
  EXPECT_TRUE(search->searchBar()->hasFocus());
  EXPECT_EQ(search->becomeFirstResponderCount(), 1);

  // Key 1: no keyboard at all.
  search->keyBoard()->setOperate(kVZKeyboardOperateHide);
  Settle(search);
  EXPECT_FALSE(search->customKeyBoardShow());
  EXPECT_FALSE(search->systemKeyBoardShow());
  EXPECT_FALSE(KeyPadShows(search));
  EXPECT_FALSE(search->searchBar()->hasFocus());
  EXPECT_FALSE(VZSoftKeyboard::shared().isShown());

  // A tap into the idle bar brings the key pad back; the list starting to scroll sends both away.
  Tap(search->searchBar());
  EXPECT_TRUE(search->customKeyBoardShow());
  EXPECT_TRUE(KeyPadShows(search));
  EXPECT_TRUE(search->searchBar()->hasFocus());
  search->scrollViewWillBeginDragging(search->tableView());
  Settle(search);
  EXPECT_FALSE(search->customKeyBoardShow());
  EXPECT_FALSE(search->systemKeyBoardShow());
  EXPECT_FALSE(KeyPadShows(search));
  EXPECT_FALSE(search->searchBar()->hasFocus());

  // willDisappear: flags back to the key pad, nothing shown, the buttons leave the keyboard.
  search->keyBoard()->setOperate(kVZKeyboardOperateSystemKeyboard);
  Settle(search);
  search->willDisappear();
  Settle(search);
  EXPECT_TRUE(search->customKeyBoardShow());
  EXPECT_FALSE(search->systemKeyBoardShow());
  EXPECT_FALSE(KeyPadShows(search));
  EXPECT_FALSE(VZSoftKeyboard::shared().isShown());
  EXPECT_EQ(search->changeButton()->parentWidget(), search);
  EXPECT_EQ(search->searchButton()->parentWidget(), search);
}

TEST_F(SearchKeyboardsTest, DeferredCallOnAnotherPageResigns) {
  KeyboardSearch* search = Show();
  ASSERT_NE(search, nullptr);
  search->keyBoard()->setOperate(kVZKeyboardOperateSystemKeyboard);
  Settle(search);
  search->pageUnderneath = 2205;
  search->changeToCustomKeyboard();
  EXPECT_TRUE(search->searchBar()->hasFocus()) << "the focus change waits for the next pass";
  Settle(search);
  EXPECT_FALSE(search->searchBar()->hasFocus());
  EXPECT_FALSE(KeyPadShows(search));
  EXPECT_FALSE(VZSoftKeyboard::shared().isShown());
  EXPECT_TRUE(search->customKeyBoardShow());
  EXPECT_FALSE(search->systemKeyBoardShow());
}

TEST_F(SearchKeyboardsTest, SearchButtonWorksOnlyAfterTheNoResultRow) {
  QX_Middle_Public_Proxy::SetUintOnce(kVZSearchTipCount, 1);  // no tip over the rendering
  KeyboardSearch* search = Show();
  ASSERT_NE(search, nullptr);
  search->keyBoard()->setOperate(kVZKeyboardOperateSystemKeyboard);
  Settle(search);
  Type(search, "60");
  ASSERT_FALSE(VZIsHidden(search->tableView()));
  EXPECT_EQ(search->searchButton()->titleColor(VZControlState::Normal), QColor(170, 170, 170));
  Tap(search->searchButton());
  EXPECT_TRUE(search->cloudSearches.isEmpty()) << "result rows show: the button does nothing";

  Type(search, "699999");
  ASSERT_TRUE(search->isSearchButtonEnabled());
  EXPECT_EQ(search->searchButton()->titleColor(VZControlState::Normal), QColor(255, 255, 255));
  EXPECT_TRUE(search->keyBoard()->_button_ok()->isEnabled()) << "the OK key follows";
  Shoot("search_keyboard_buttons.png");
  Tap(search->searchButton());
  Tap(search->searchButton());
  EXPECT_EQ(search->cloudSearches, QStringList{"699999"}) << "one cloud search, then it turns itself off";
  EXPECT_FALSE(search->isSearchButtonEnabled());
  EXPECT_EQ(search->searchButton()->titleColor(VZControlState::Normal), QColor(170, 170, 170));
  EXPECT_FALSE(search->keyBoard()->_button_ok()->isEnabled());
  // The OK key starts it the same way.
  Type(search, "699998");
  search->keyBoard()->setOperate(kVZKeyboardOperateOk);
  search->keyBoard()->setOperate(kVZKeyboardOperateOk);
  EXPECT_EQ(search->cloudSearches, (QStringList{"699999", "699998"}));
}

TEST_F(SearchKeyboardsTest, HelpOverlaySwallowsKeys) {
  QX_Middle_Public_Proxy::SetUintOnce(kVZSearchTipCount, 1);  // no tip over the rendering
  KeyboardSearch* search = Show();
  ASSERT_NE(search, nullptr);
  Shoot("search_key_pad.png");
  search->keyBoard()->addText("6");
  Settle(search);
  ASSERT_EQ(search->keyBoard()->_keyboardText(), "6");
  search->setOperateByKeyboard(kVZKeyboardOperateHelp);
  Settle(search);
  EXPECT_TRUE(search->helpViewShow());
  QWidget* help = VZViewWithTag(search, kVZSearchHelpViewTag);
  ASSERT_EQ(help, search->helpView());
  EXPECT_TRUE(help->isVisible());
  EXPECT_DOUBLE_EQ(VZAlpha(help), 0.8);
  Shoot("search_help_overlay.png");
  // A digit only closes it: the pad keeps its text.
  search->keyBoard()->addText("0");
  Settle(search);
  EXPECT_FALSE(search->helpViewShow());
  EXPECT_EQ(search->keyBoard()->_keyboardText(), "6");
  EXPECT_EQ(search->searchBar()->text(), "6");
  EXPECT_TRUE(help->isHidden());
  // A command key too.
  search->setOperateByKeyboard(kVZKeyboardOperateHelp);
  search->keyBoard()->setOperate(kVZKeyboardOperateSystemKeyboard);
  Settle(search);
  EXPECT_FALSE(search->helpViewShow());
  EXPECT_TRUE(search->customKeyBoardShow());
  EXPECT_TRUE(KeyPadShows(search));
}

TEST_F(SearchKeyboardsTest, FirstUseTipOnTheFirstDidShowOnly) {
  KeyboardSearch* search = Show();
  ASSERT_NE(search, nullptr);
  int mark = 0;
  EXPECT_EQ(QX_Setting_Vars_Proxy::GetVariableValue(kVZSearchFirstDisp, mark, "default"), 1);
  EXPECT_EQ(QX_Middle_Public_Proxy::GetUintOnce(kVZSearchTipCount), 0) << "absent (-1) plus one";
  ASSERT_NE(search->tipView(), nullptr);
  EXPECT_EQ(search->tipView()->parentWidget(), m_window.get());
  Shoot("search_first_use_tip.png");
  QPointer<FullScreenTipView> tip = search->tipView();
  Tap(tip);
  EXPECT_EQ(search->tipView(), nullptr);
  Settle(search);
  EXPECT_TRUE(tip.isNull());

  // Later did-shows and appearances show none.
  search->keyBoard()->setOperate(kVZKeyboardOperateSystemKeyboard);
  Settle(search);
  search->willDisappear();
  Settle(search);
  Appear(search);
  EXPECT_EQ(search->tipView(), nullptr);
  EXPECT_EQ(QX_Middle_Public_Proxy::GetUintOnce(kVZSearchTipCount), 0);

  // A shown tip goes with resign-active and with willDisappear.
  search->ShowTips();
  ASSERT_NE(search->tipView(), nullptr);
  VZNotificationCenter::Default().Post(QString::fromLatin1(kVZNotifyWillResignActive));
  EXPECT_EQ(search->tipView(), nullptr);
  search->ShowTips();
  search->willDisappear();
  EXPECT_EQ(search->tipView(), nullptr);
}

TEST_F(SearchKeyboardsTest, NoTipOnceTheCountReachedOne) {
  QX_Middle_Public_Proxy::SetUintOnce(kVZSearchTipCount, 1);
  KeyboardSearch* search = Show();
  ASSERT_NE(search, nullptr);
  int mark = 0;
  EXPECT_EQ(QX_Setting_Vars_Proxy::GetVariableValue(kVZSearchFirstDisp, mark, "default"), 1);
  EXPECT_EQ(search->tipView(), nullptr);
  EXPECT_EQ(QX_Middle_Public_Proxy::GetUintOnce(kVZSearchTipCount), 1);
}

TEST_F(SearchKeyboardsTest, CoverViewSwallowsTouches) {
  KeyboardSearch* search = Show();
  ASSERT_NE(search, nullptr);
  search->keyBoard()->setOperate(kVZKeyboardOperateSystemKeyboard);
  Settle(search);
  // The covers lie over the keyboard's mode and return keys and keep every touch to themselves.
  for (SearchCoverView* cover : {search->leftCoverView(), search->rightCoverView()}) {
    const QPoint corner = cover->mapTo(m_window.get(), QPoint(3, 3));
    EXPECT_EQ(m_window->childAt(corner), cover);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, QPointF(3, 3), cover->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
      event.ignore();
      QApplication::sendEvent(cover, &event);
      EXPECT_TRUE(event.isAccepted()) << "never passed on to the key below";
    }
  }
  EXPECT_EQ(VZSoftKeyboard::shared().view()->layout(), VZSoftKeyboardLayout::Letters);
}

// The responder field: becoming asks the delegate after the field took the focus and answers with the
// delegate's answer; resigning tells the delegate first; the plain resign tells nobody.
struct ResponderLog : SearchStockTextFieldDelegate {
  SearchStockTextField* field = nullptr;
  QStringList calls;
  bool searchStockBecomeFirstResponder() override {
    calls << QStringLiteral("become editing=%1").arg(field->isFirstResponder());
    return false;
  }
  bool searchStockResignFirstResponder() override {
    calls << QStringLiteral("resign editing=%1").arg(field->isFirstResponder());
    return false;
  }
};

TEST(SearchStockTextFieldTest, TellsItsDelegateInOrder) {
  SearchStockTextField field;
  ResponderLog log;
  log.field = &field;
  EXPECT_TRUE(field.becomeFirstResponder()) << "its own answer without a delegate";
  field.resignFirstResponder();
  field.setSearchStockDelegate(&log);
  EXPECT_FALSE(field.becomeFirstResponder()) << "the delegate's answer";
  EXPECT_TRUE(field.isFirstResponder());
  EXPECT_TRUE(field.resignFirstResponder());
  EXPECT_FALSE(field.isFirstResponder());
  EXPECT_EQ(log.calls, (QStringList{"become editing=1", "resign editing=1"}));
  field.becomeFirstResponder();
  EXPECT_TRUE(field.resignFirstResponderSuper());
  EXPECT_EQ(log.calls.size(), 3);
}

}  // namespace
