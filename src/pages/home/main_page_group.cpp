/*
 * Runs the home page that holds the screens: it gathers them from the nib, shows one or puts
 * several in a pager, and moves the nib's buttons into the navigation bar. onFinishInflate does
 * the building once; each willAppear then brings the name, avatar, bar items and letter button up
 * to date. _strShowUserName is the name last put on the login button, and the button's width is
 * computed from it. Letters run from hasLetter through gotoMessageCenter and getLetters, which
 * fetches on a worker thread, to parseData and LettersActedOn on the main thread. The pager is the
 * path by which the second screen learns that it is shown or left.
 */
#include "pages/home/main_page_group.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QThread>
#include <QUrl>

#include <string>

#include "app/local_url_config.h"
#include "app/main_window.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/gzip.h"
#include "kit/text_codec.h"
#include "kit/vz_trace.h"
#include "pages/home/home_frame.h"
#include "pages/home/home_rules.h"
#include "pages/home/letters.h"
#include "pages/home/main_page_ad_view.h"
#include "pages/home/main_page_first_view.h"
#include "platform/http_fetch.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/drag_catcher.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/nib.h"
#include "platform/user_defaults.h"
#include "ui/page_view.h"
#include "ui/tab_controllers.h"
#include "ui/tab_frame.h"

namespace {

constexpr QSize kLeftBarSize(200, 44);
constexpr QSize kRightBarSize(107, 44);
// Placed in the right bar view, not in the button: 65 + 9 = 74 stays within that view's width of
// 107.
constexpr QRectF kSettingDotFrame(65, 10.5, 9, 10);
constexpr QSize kTitleViewSize(50, 22);
// Each timeout flips the highlight, so a full on and off takes one second.
constexpr int kBlinkMs = 500;

constexpr int kStringTitle = 1;
constexpr int kStringIconAvatar = 10051;
// These literals hold UTF-8 text and have to be read with fromUtf8; a Latin-1 conversion would
// garble them.
constexpr const char* kLoginText = "登录";
constexpr const char* kExitText = "退出";

// Only the presence of this key counts; its value is not read.
constexpr const char* kNeedGoToFirstView = "NeedGoToFirstView";
constexpr const char* kFirstClickSetting = "FirstClickSetting";
constexpr const char* kAvatarData = "avatarData";
constexpr const char* kFirstDisp = "2790_FirstDisp";
constexpr const char* kTipCount = "MainPage_TipCount";
// The value 1 means a letter is waiting, and LettersActedOn puts it back to 0.
constexpr const char* kPersonalMail = "PersonalMail";
constexpr const char* kMainPageGroupSegment = "default";

constexpr const char* kNotifyStartUpdateUserName = "StartUpdateUserName";
constexpr const char* kNotifyAvatar = "UpdateAvatarSuccess";
constexpr const char* kNotifyUserName = "UpdateUsernNameSuccess";

constexpr int kExitEventType = 10;
constexpr int kExitEventId = 18;
// How long showFirstScreen lets the slide run before it re-centres the pager.
constexpr int kFirstViewSettleMs = 300;
constexpr int kLettersTimeoutMs = 30000;

// The screen list of the nib: a hidden "pages=name,name" label below the group.
constexpr const char* kScreensKey = "pages";

QString MainPageGroupStringOf(int id) {
  return CopyVZStringToNsString(VZGetStringWithId(id));
}

bool IconStandsForAvatar() {
  return MainPageGroupStringOf(kStringIconAvatar) == QLatin1String("1");
}

// A missing convertor counts as not registered, so callers can pass the pointer on unchecked.
bool MainPageGroupRegistered(CVZIDConvertor* convertor) {
  return convertor && convertor->IsUserAccountRegistered();
}

QString ObjectText(const QVariantMap& info) {
  return info.value(kVZNotificationObjectKey).toString();
}

QWidget* MakeBarView(QSize size) {
  auto* view = new QWidget;
  view->resize(size);
  return view;
}

// Finds the settings dot by its tag, among direct children only. A null view gives null, so
// callers can pass whatever bar view they have.
QWidget* DotIn(QWidget* view) {
  if (!view) return nullptr;
  for (VZView* child : view->findChildren<VZView*>(Qt::FindDirectChildrenOnly))
    if (child->tag() == kVZSettingDotTag) return child;
  return nullptr;
}

}  // namespace

MainPageGroup::MainPageGroup(QWidget* parent) : CompView(parent) {}

MainPageGroup::MainPageGroup(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

MainPageGroup::~MainPageGroup() {
  // The pager can still exist after this body has run, as child widgets are deleted later by the
  // base class. Clearing the delegate keeps it from calling into a group that is partly destroyed.
  if (_pageScroller) _pageScroller->setRoundScrollDelegate(nullptr);
}

// The order matters: widgets are looked up first, then the screens are collected and inflated,
// then initView makes the pager that layoutPages sizes. The bar items follow because they take the
// buttons found at the start. The observers come last, when everything they update is in place.
void MainPageGroup::onFinishInflate() {
  _strShowUserName.clear();
  _hasRequestAccountInfo = false;
  // A nib may lack any of these, in which case the pointer is null; later uses test it.
  _mainPage1 = findChild<MainPageFirstView*>(QStringLiteral("_mainPage1"));
  _mainPage2 = findChild<MainPageAdView*>(QStringLiteral("_mainPage2"));
  _loginBtn = findChild<VZButton*>(QStringLiteral("_loginBtn"));
  _avatarBtn = findChild<VZButton*>(QStringLiteral("_avatarBtn"));
  _messageCenter = findChild<VZButton*>(QStringLiteral("_messageCenter"));
  _settingBtn = findChild<VZButton*>(QStringLiteral("_settingBtn"));
  _searchBtn = findChild<VZButton*>(QStringLiteral("_searchBtn"));

  const QString listed = VZHiddenLabelValue(this, QString::fromLatin1(kScreensKey));
  // Order in the list is order in the pager. A value of "_mainPage1, _mainPage2" gives two names
  // after trimming; empty parts and names without a matching view are dropped.
  for (const QString& name : listed.split(u',', Qt::SkipEmptyParts)) {
    if (auto* screen = findChild<VZView*>(name.trimmed())) _aryPages << screen;
  }
  // Without a usable list the page still works with its first screen alone.
  if (_aryPages.isEmpty() && _mainPage1) _aryPages << _mainPage1.data();
  for (const QPointer<VZView>& screen : _aryPages) {
    // The screens' own set-up is run from here, before initView may hand them to the pager.
    if (auto* comp = qobject_cast<CompView*>(screen.data())) comp->onFinishInflate();
  }

  initView();
  layoutPages(bounds());

  if (PageTitleItem()) {
    VZNavigationItem* item = PageTitleItem();
    // The standalone app has the login and avatar buttons on the left; otherwise an exit button
    // takes their place.
    if (VZHomeStandalone()) {
      item->setLeftBarButtonItem(MakeLeftItem());
    } else {
      auto* exit = new VZBarButtonItem(QString::fromUtf8(kExitText));
      connect(exit, &VZBarButtonItem::triggered, this, &MainPageGroup::exitButtonClicked);
      item->setLeftBarButtonItem(exit);
    }
    VZBarButtonItem* right = MakeRightItem(nullptr);
    // The dot is a child of the right bar view and carries a tag, which is how DotIn finds it
    // again when it has to be moved or removed.
    if (VZSettingDotAtStart(VZUserDefaults::Standard().ObjectForKey(kFirstClickSetting))) {
      auto* dot =
          new VZImageView(UIImagePlus::imageNamed(QStringLiteral("setting_dot.png")), right->customView());
      dot->setObjectName(QStringLiteral("settingDot"));
      dot->setFrame(kSettingDotFrame);
      dot->setTag(kVZSettingDotTag);
      dot->show();
    }
    item->setRightBarButtonItem(right);
    const QString title = MainPageGroupStringOf(kStringTitle);
    if (auto* page = qobject_cast<PageView*>(parentWidget()))
      page->setTitle(title.isEmpty() ? QString::fromUtf8(kVZHomeTitleFallback) : title, QString());
  }
  ObserveNotifications();
}

void MainPageGroup::ObserveNotifications() {
  // Posts from other threads reach the observers on the main thread; the hop keeps direct callers safe too.
  m_accountNotices.observe(kNotifyStartUpdateUserName, [this](const QString&, const QVariantMap& info) {
    // The name is copied out first because info is a reference that may no longer be valid when
    // queued work runs.
    const QString name = ObjectText(info);
    OnMainThread([this, name] { updateUserName(name); });
  });
  m_accountNotices.observe(kNotifyAvatar, [this](const QString&, const QVariantMap&) {
    OnMainThread([this] { refreshAvatar(); });
  });
  m_accountNotices.observe(kNotifyUserName, [this](const QString&, const QVariantMap& info) {
    const QString name = ObjectText(info);
    OnMainThread([this, name] { refreshUserName(name); });
  });
}

// Work from the group's own thread is done before this returns; from another thread it is queued
// and done later. Callers must not count on the result being there yet.
void MainPageGroup::OnMainThread(std::function<void()> work) {
  if (QThread::currentThread() == thread()) {
    work();
    return;
  }
  QPointer<MainPageGroup> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, work] {
        // The group may have been destroyed while the call was waiting in the queue.
        if (self) work();
      },
      Qt::QueuedConnection);
}

// Null when the parent is not a PageView. The item is looked up afresh on each call, so a change
// of parent is picked up.
VZNavigationItem* MainPageGroup::PageTitleItem() const {
  auto* page = qobject_cast<PageView*>(parentWidget());
  return page ? page->titleItem() : nullptr;
}

VZBarButtonItem* MainPageGroup::MakeLeftItem() {
  QWidget* view = MakeBarView(kLeftBarSize);
  for (VZButton* button : {_loginBtn.data(), _avatarBtn.data()}) {
    if (!button) continue;
    // Qt hides a widget when its parent changes, so the show that follows is needed to keep the
    // button visible.
    button->setParent(view);
    button->show();
  }
  auto* item = new VZBarButtonItem;
  item->setCustomView(view);
  return item;
}

// Builds a fresh view and takes the three buttons out of wherever they are now. dotFrom is the
// view that may still hold the settings dot; null means there is no dot to carry over.
VZBarButtonItem* MainPageGroup::MakeRightItem(QWidget* dotFrom) {
  QWidget* view = MakeBarView(kRightBarSize);
  for (VZButton* button : {_messageCenter.data(), _settingBtn.data(), _searchBtn.data()}) {
    if (!button) continue;
    button->setParent(view);
    button->show();
  }
  // The dot has to move with the buttons, or it would stay behind in the old view.
  if (QWidget* dot = DotIn(dotFrom)) {
    dot->setParent(view);
    dot->show();
  }
  auto* item = new VZBarButtonItem;
  item->setCustomView(view);
  return item;
}

QWidget* MainPageGroup::leftBarView() const {
  VZNavigationItem* item = PageTitleItem();
  return item && item->leftBarButtonItem() ? item->leftBarButtonItem()->customView() : nullptr;
}

QWidget* MainPageGroup::rightBarView() const {
  VZNavigationItem* item = PageTitleItem();
  return item && item->rightBarButtonItem() ? item->rightBarButtonItem()->customView() : nullptr;
}

// Null when the index is outside the list, which includes an empty list, and also when the screen
// at that index has been destroyed.
VZView* MainPageGroup::getCurFocusView() const {
  if (_curSelFocusView < 0 || _curSelFocusView >= _aryPages.size()) return nullptr;
  return _aryPages.at(_curSelFocusView);
}

// Makes the screens children of the group and shows them, then adds a pager if one is wanted.
// Without a focused screen just a single one is accepted; any other number is traced as an
// assertion.
void MainPageGroup::initView() {
  VZView* focus = getCurFocusView();
  if (!focus) {
    if (_aryPages.size() == 1 && _aryPages.first()) {
      _aryPages.first()->setParent(this);
      _aryPages.first()->show();
    } else {
      VZTraceAssertion(__FILE__, __LINE__, "express=0");
    }
  } else {
    for (const QPointer<VZView>& screen : _aryPages) {
      if (!screen) continue;
      screen->setParent(this);
      screen->show();
    }
    // The screens lie on top of each other, so the focused one has to be raised to be seen.
    focus->raise();
  }
  // A pager needs the advert switch and more than one screen. The last test keeps a repeated call
  // from building a second pager over the same screens.
  if (VZHomeAdSwitchOn() && _aryPages.size() > 1 && !_pageScroller) {
    std::vector<VZView*> views;
    for (const QPointer<VZView>& screen : _aryPages)
      if (screen) views.push_back(screen);
    // The two-page pager holds two screens; with the portal between them the screens cycle.
    if (views.size() == 2)
      _pageScroller = new RoundScrollerEx(views, this);
    else
      _pageScroller = new RoundScroller(views, this);
    _pageScroller->setObjectName(QStringLiteral("pageScroller"));
    // As delegate the group gets focusChangedFrom when a swipe changes the screen.
    _pageScroller->setRoundScrollDelegate(this);
    // A sideways drag that starts on a screen's content (the portal's web page takes every drag) pages.
    new VZPagingDragCatcher(_pageScroller);
    _pageScroller->show();
  }
}

void MainPageGroup::layoutPages(const QRectF& rect) {
  if (_aryPages.isEmpty()) return;
  // The rectangle is kept before the two cases part, so it is recorded with or without a pager.
  // With one, the pager places the screens; without one, they all get the same frame.
  _pageRect = rect;
  if (_pageScroller) {
    _pageScroller->layout(rect);
    return;
  }
  if (!getCurFocusView() && _aryPages.size() != 1) VZTraceAssertion(__FILE__, __LINE__, "express=0");
  for (const QPointer<VZView>& screen : _aryPages)
    if (screen) screen->setFrame(rect);
}

void MainPageGroup::willAppear() {
  if (_mainPage1) _mainPage1->willAppear();
  // Has to be reset before refreshView below, which may send the account query. That allows one
  // query per appearance.
  _hasRequestAccountInfo = false;
  hasLetter = QX_Middle_Public_Proxy::GetUintOnce(kPersonalMail);

  // Starts from the unlit state, as the blinking may have stopped halfway in an earlier
  // appearance.
  if (_messageCenter) _messageCenter->setHighlighted(false);
  if (QXUITabFm* frame = VZTabFrame()) {
    if (NavigationControllEx* stack = frame->getCurStackController())
      stack->setNavigationBarHidden(false, false);
  }

  // Blinking needs a registered account and a waiting letter. The highlighted picture is set only
  // then, so the button has something to alternate with.
  if (MainPageGroupRegistered(VZGetIDConvertor()) && hasLetter == 1) {
    if (_messageCenter) _messageCenter->setHighlightedImageName(QStringLiteral("letter_selected.png"));
    // A timer from an earlier appearance goes on running; a second one would flip the highlight
    // twice as often.
    if (!_timerPrompt) {
      _timerPrompt = new QTimer(this);
      connect(_timerPrompt, &QTimer::timeout, this, &MainPageGroup::timerFunPrompt);
      _timerPrompt->start(kBlinkMs);
    }
  } else {
    if (_messageCenter) _messageCenter->setHighlightedImageName(QString());
    delete _timerPrompt;
    // The pointer must be cleared with the timer, since a null pointer is the sign that a new
    // timer is needed.
    _timerPrompt = nullptr;
  }

  refreshView();

  // An empty title view; the one of an earlier appearance stays, as the bar may be showing it already.
  if (VZNavigationItem* item = PageTitleItem()) {
    if (!item->titleView() || item->titleView()->objectName() != QLatin1String("emptyTitle")) {
      auto* label = new QLabel;
      label->setObjectName(QStringLiteral("emptyTitle"));
      label->resize(kTitleViewSize);
      label->setAttribute(Qt::WA_TranslucentBackground);
      label->setStyleSheet(QStringLiteral("background: transparent;"));
      // The old view is fetched before it is replaced and deleted later from the event loop, after
      // the item has its new one.
      QWidget* old = item->titleView();
      item->setTitleView(label);
      if (old) old->deleteLater();
    }
  }

  if (m_resignNotice.isEmpty())
    m_resignNotice.observe(kVZNotifyWillResignActive, [](const QString&, const QVariantMap&) {});

  // The settings dot goes after the second opening. The right item keeps its view: the navigation bar
  // may already be showing it when the page comes back.
  const QVariant clicks = VZUserDefaults::Standard().ObjectForKey(kFirstClickSetting);
  if (VZSettingDotGoes(clicks)) {
    if (QWidget* dot = DotIn(rightBarView())) delete dot;
  }
  // Builds a right item only when none with a view exists. There is then no old view to take a dot
  // from, hence the null.
  if (VZNavigationItem* item = PageTitleItem(); item && !rightBarView())
    item->setRightBarButtonItem(MakeRightItem(nullptr));
}

void MainPageGroup::didAppear() {
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  // Read and removed at once, so a request for the first screen holds for one appearance, even if
  // there is no pager to act on it.
  const bool needFirstView = defaults.HasKey(kNeedGoToFirstView);
  defaults.RemoveObject(kNeedGoToFirstView);
  defaults.Synchronize();

  int shown = 0;
  const int tips = QX_Middle_Public_Proxy::GetUintOnce(kTipCount);
  // Only whether the setting exists matters here, not the value in shown. Once the block below has
  // run, both the setting and the count keep it from running again.
  if (!QX_Setting_Vars_Proxy::GetVariableValue(kFirstDisp, shown, kMainPageGroupSegment) && tips < 1) {
    if (QX_UI_Public_Proxy::GetPublicValue("author").toString() == QLatin1String("1") &&
        MainPageGroupRegistered(VZGetIDConvertor())) {
      QX_Setting_Vars_Proxy::SetVariableValue(kFirstDisp, 1, kMainPageGroupSegment);
      QX_Middle_Public_Proxy::SetUintOnce(kTipCount, tips + 1);
    }
  }

  // The slide comes before the screens are told that they have appeared. The second screen hears
  // of it only when it has the focus, the first one each time.
  if (needFirstView && _pageScroller) showFirstScreen();
  if (_mainPage2 && getCurFocusView() == _mainPage2.data()) _mainPage2->didAppear();
  if (_mainPage1) _mainPage1->didAppear();
}

// Slides to the page the first screen is on, then lets the pager re-centre there. The two-screen pager
// keeps it on its left page; the cycling pager keeps the screens before and after the current one on its
// outer pages, so its left page is the first screen only when the portal is current.
void MainPageGroup::showFirstScreen() {
  // Worked example with three screens and a width of 320: from screen 0 the target is page 1,
  // offset 320, so nothing moves. From screen 1 it is page 0, offset 0. From screen 2 it is page
  // 2, offset 640, because the first screen follows the last in the cycle. With two screens the
  // target stays page 0.
  RoundScroller* scroller = _pageScroller;
  const int count = scroller->viewCount();
  const int current = scroller->curCenterIndex();
  double page = 0;
  if (count >= 3) {
    // A first screen not beside the current one is shown at once.
    if (current != 0 && current != 1 && current != count - 1) scroller->setFocus(0);
    // The centre is read again here because setFocus may just have changed it, while current still
    // holds the value from before.
    page = scroller->curCenterIndex() == 0 ? 1 : current == 1 ? 0 : 2;
  }
  scroller->setContentOffset(QPointF(page * scroller->width(), 0), true);
  QPointer<RoundScroller> guarded(scroller);
  // The group as context cancels the call if the group goes first; the guarded pointer covers the
  // pager going alone.
  QTimer::singleShot(kFirstViewSettleMs, this, [this, guarded] {
    if (!guarded) return;
    // The centre is compared before and after re-centring, and the focus change is reported only
    // when it differs. Reporting it without a change would tell the second screen that it appeared
    // or left twice.
    VZView* from = guarded->getViewAtIndex(guarded->curCenterIndex());
    guarded->setScrollPosition();
    VZView* to = guarded->getViewAtIndex(guarded->curCenterIndex());
    if (from != to) focusChangedFrom(from, to);
  });
}

void MainPageGroup::willDisappear() {
  m_resignNotice.clear();
  if (_mainPage2) _mainPage2->willDisappear();
  if (_mainPage1) _mainPage1->willDisappear();
}

// The portal screen appears and disappears with the swipes that show and leave it: without this only an
// appearance of the whole page while the portal had the focus would load it, and the focus never moves.
void MainPageGroup::focusChangedFrom(VZView* from, VZView* to) {
  // Only the second screen is told about swipes. A change between two other screens does nothing,
  // and the first screen hears only of the whole page appearing and disappearing.
  if (!_mainPage2) return;
  if (to == _mainPage2.data()) {
    _mainPage2->willAppear();
    _mainPage2->didAppear();
  } else if (from == _mainPage2.data()) {
    _mainPage2->willDisappear();
    _mainPage2->didDisappear();
  }
}

void MainPageGroup::didDisappear() {
  // Matches didAppear: the second screen gets this call only if it has the focus.
  if (_mainPage2 && getCurFocusView() == _mainPage2.data()) _mainPage2->didDisappear();
}

void MainPageGroup::SetLoginTitle(const QString& title) {
  if (_loginBtn) _loginBtn->setNormalTitle(title);
}

// Brings the left and right bar contents in line with the account. Without a convertor the name
// and avatar stay as they are, but the bar items are still checked at the end.
void MainPageGroup::refreshView() {
  const bool icon = IconStandsForAvatar();
  CVZIDConvertor* convertor = VZGetIDConvertor();
  if (convertor && !convertor->IsUserAccountRegistered()) {
    // Overwrites whatever name was shown, so nothing of an earlier account stays after logging
    // out.
    _strShowUserName = QString::fromUtf8(kLoginText);
    SetLoginTitle(_strShowUserName);
    if (_avatarBtn)
      _avatarBtn->setImageName(icon ? QStringLiteral("icon.png") : QStringLiteral("default_avatar.png"));
    resizeLoginButton();
  } else if (convertor) {
    const QString account = CopyVZStringToNsString(convertor->GetUserAccount());
    if (_strShowUserName.isEmpty())
      _strShowUserName = account.isEmpty() ? QString::fromUtf8(kLoginText) : account;
    // A provisional name in capitals ("MT_") counts as none here too, as the name update has it.
    const int kind = isRegisterUser(_strShowUserName);
    // For these kinds the account itself is used, not the shown text, and updateUserName may send
    // the name query. Other names are real ones and are only masked for display.
    if (kind == 1 || kind == 0)
      updateUserName(account);
    else
      SetLoginTitle(getMobileNumber(_strShowUserName));
    resizeLoginButton();

    const QVariant data = VZUserDefaults::Standard().ObjectForKey(kAvatarData);
    if (_avatarBtn) {
      // No stored data gives the default avatar, even when the icon switch is on; the switch
      // counts only once data exists.
      if (!data.isValid()) {
        _avatarBtn->setImageName(QStringLiteral("default_avatar.png"));
      } else if (icon) {
        _avatarBtn->setImageName(QStringLiteral("icon.png"));
      } else {
        // Bytes that cannot be decoded give a null picture, and an empty image is then set without
        // trying to round it.
        const VZImage picture(QImage::fromData(data.toByteArray()));
        const VZImage rounded = picture.isNull()
                                    ? VZImage()
                                    : UIImagePlus::createRoundedRectImage(picture, picture.image().size());
        // The image name is cleared because the avatar goes in as the button's background, which a
        // foreground image would cover.
        _avatarBtn->setImageName(QString());
        _avatarBtn->setBackgroundImage(rounded, VZControlState::Normal);
      }
    }
  }
  // The left item again when the bar lost the login button.
  if (VZHomeStandalone() && PageTitleItem() && _loginBtn) {
    QWidget* left = leftBarView();
    if (!left || _loginBtn->parentWidget() != left) {
      // The old item is remembered before the new one replaces it. Its deletion is deferred until
      // control is back in the event loop.
      VZBarButtonItem* old = PageTitleItem()->leftBarButtonItem();
      PageTitleItem()->setLeftBarButtonItem(MakeLeftItem());
      if (old) old->deleteLater();
    }
  }
  // And the right item when a deeper portal page took it (the settings dot moves along).
  if (PageTitleItem() && _messageCenter) {
    QWidget* right = rightBarView();
    // The button's present parent is handed over because that is the view where the dot would be.
    // It has to be read before MakeRightItem moves the button away.
    if (!right || _messageCenter->parentWidget() != right)
      PageTitleItem()->setRightBarButtonItem(MakeRightItem(_messageCenter->parentWidget()));
  }
}

int MainPageGroup::isRegisterUser(const QString& text) {
  return VZAccountKind(text);
}

QString MainPageGroup::getMobileNumber(const QString& text) {
  return VZMaskedMobileNumber(text);
}

// Kind 0 shows the login text. Kind 1 shows the account as it is and asks the service about it,
// unless this appearance has asked already. Any other kind is shown masked. The width is not
// touched here; refreshView adjusts it afterwards.
void MainPageGroup::updateUserName(const QString& text) {
  const int kind = VZAccountKind(text);
  if (kind == 0) {
    _strShowUserName = QString::fromUtf8(kLoginText);
  } else if (kind == 1) {
    if (!_hasRequestAccountInfo) requestAccountInfo(text);
    _strShowUserName = text;
  } else {
    _strShowUserName = VZMaskedMobileNumber(text);
  }
  SetLoginTitle(_strShowUserName);
}

// Only the width changes; the corner and height stay. It is computed from _strShowUserName, so
// that has to be set before this is called.
void MainPageGroup::resizeLoginButton() {
  if (!_loginBtn) return;
  const QRectF frame = _loginBtn->frame();
  _loginBtn->setFrame(QRectF(
      frame.topLeft(), QSizeF(VZLoginButtonWidth(VZMeasureLoginName(_strShowUserName)), frame.height())));
}

// Builds the text of the account query, or an empty string when the account cannot be converted.
// The bytes are GB18030, in line with the encoding named in the query, and are then
// percent-encoded: "a&b" becomes "a%26b" and "中" becomes "%D6%D0".
QString MainPageGroup::accountQueryText(const QString& account) {
  std::string bytes;
  if (!VZString16ToGB18030(reinterpret_cast<const unsigned short*>(account.utf16()),
                           static_cast<int>(account.size()), bytes))
    return QString();
  // The value stays one query component: no "&", "=" or line break of the account reaches the service.
  const QByteArray value = QByteArray::fromStdString(bytes).toPercentEncoding();
  // The address line has always gone without its line end.
  return VZRequestText(kInstanceUserName, kRequestIdAccountQuery)
      .line("host", QStringLiteral("auth"))
      .line("url", QStringLiteral("verify?reqtype=query_account&notcheck=1&account=") +
                       QString::fromLatin1(value) + QStringLiteral("&mode=2&encoding=gbk"))
      .leaveLastLineOpen()
      .text()
      .value_or(QString());
}

void MainPageGroup::requestAccountInfo(const QString& account) {
  QString text = accountQueryText(account);
  // Nothing is sent, and the flag stays false, so a later update in the same appearance may try
  // again.
  if (text.isEmpty()) return;
  // The length counts UTF-16 units, not bytes, to match the pointer type.
  QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, kPageAccountService, kInstanceUserName,
                                               reinterpret_cast<unsigned short*>(text.data()),
                                               static_cast<int>(text.size()), nullptr, 0, 1);
  QX_Middle_Public_Proxy::UnRegistComponentId(kInstanceUserName);
  _hasRequestAccountInfo = true;
}

// Takes the name as final: it is masked without checking its kind, and no query follows.
void MainPageGroup::refreshUserName(const QString& name) {
  _strShowUserName = VZMaskedMobileNumber(name);
  SetLoginTitle(_strShowUserName);
  resizeLoginButton();
}

void MainPageGroup::timerFunPrompt() {
  if (_messageCenter) _messageCenter->setHighlighted(!_messageCenter->isHighlighted());
}

// While a letter waits the button fetches the letters; otherwise it opens the message service's list.
void MainPageGroup::gotoMessageCenter() {
  // The same condition starts the blinking in willAppear, so a blinking button leads to the
  // letters.
  if (MainPageGroupRegistered(VZGetIDConvertor()) && hasLetter == 1) {
    getLetters();
    return;
  }
  QX_UI_Public_Proxy::GogoPageWithId(kPageMessageCenter, QString());
}

// The key depends on the account, so accounts sharing a device keep separate newest ids. Being
// called without a registered account is treated as a programming error.
QString MainPageGroup::keyOfMaxLetterID() {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  if (!MainPageGroupRegistered(convertor)) VZ_ASSERT_FAIL();
  return VZLettersKey(convertor ? CopyVZStringToNsString(convertor->GetUserAccount()) : QString());
}

// Fetches letters newer than the last id stored for this account. Early exits come before the wait
// view is turned on, so none of them can leave it showing.
void MainPageGroup::getLetters() {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  if (!MainPageGroupRegistered(convertor)) return;
  const QString account = CopyVZStringToNsString(convertor->GetUserAccount());
  const QString userId = CopyVZStringToNsString(convertor->GetUserId());
  if (account.isEmpty() || userId.isEmpty()) return;
  const QVariant stored = VZUserDefaults::Standard().ObjectForKey(keyOfMaxLetterID());
  // "0" stands for no letter seen yet, and an empty stored value is treated the same way.
  const QString lastId =
      stored.isValid() && !stored.toString().isEmpty() ? stored.toString() : QStringLiteral("0");
  const QString endpoint = LocalURLConfig::sharedInstance()
                               ->getLocalURLStringByKey(QLatin1String(kVZLettersServerKey))
                               .value_or(QString());
  const QUrl url(VZLettersUrl(endpoint, account, userId, lastId), QUrl::TolerantMode);
  // The endpoint is tested by itself because QUrl also accepts a relative address as valid.
  if (endpoint.isEmpty() || !url.isValid()) {
    Fun_Vz_Trace_ToFile("letters: no service address");
    return;
  }
  setParentViewWaitViewActivity(true);
  // The group is checked on the main thread only: the worker never touches it.
  QPointer<MainPageGroup> self(this);
  // The worker fetches and unpacks without touching any widget; it only carries the guarded
  // pointer along for the posted call.
  QThread* worker = QThread::create([self, url] {
    std::optional<QByteArray> body = VZFetchOnThisThread(url.toString(QUrl::FullyEncoded), kLettersTimeoutMs);
    std::optional<QByteArray> content;
    // A failed fetch and a failed unpacking both leave content unset, so they end the same way on
    // the main thread.
    if (body) {
      if (std::optional<std::string> plain =
              VZUncompresser::uncompressData(std::string_view(body->data(), body->size())))
        content = QByteArray::fromStdString(*plain);
    }
    QMetaObject::invokeMethod(
        qApp,
        [self, content] {
          if (!self) return;
          // Without content there is nothing to act on, but the wait view is still turned off
          // below.
          if (content && !content->isEmpty()) self->parseData(*content);
          self->setParentViewWaitViewActivity(false);
        },
        Qt::QueuedConnection);
  });
  // Connected before the start, so that even a very quick worker is deleted. It has no parent that
  // would do it.
  connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
}

// Account and registration are read again here, as they may have changed while the fetch was
// running.
void MainPageGroup::parseData(const QByteArray& bytes) {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  const QString account = convertor ? CopyVZStringToNsString(convertor->GetUserAccount()) : QString();
  const VZLettersAction action = VZLettersActionOf(bytes, MainPageGroupRegistered(convertor), account);
  switch (action.kind) {
    // hasLetter and the stored id stay as they are, so the next tap fetches again.
    case VZLettersAction::Kind::Nothing:
      return;
    case VZLettersAction::Kind::List:
      QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageLettersList, {{kVZLetterListParam, action.letters}});
      LettersActedOn(action.newestId);
      return;
    case VZLettersAction::Kind::Letter:
      QX_UI_Public_Proxy::GogoPageWithIdAndParams(
          kPageDetailContent,
          {{kVZDetailUrlParam, action.detailUrl}, {kVZDetailTypeParam, QStringLiteral("HomePage")}});
      LettersActedOn(action.newestId);
      return;
    // Opens the message column instead; there is no new id to store.
    case VZLettersAction::Kind::NoLetters:
      QX_UI_Public_Proxy::GogoPageWithId(kPageMessageColumn1, QString());
      return;
  }
}

// An answer acted on: the newest id moves on and the waiting letter is read, so the button stops blinking.
void MainPageGroup::LettersActedOn(const QVariant& newestId) {
  // Without an id the stored one is kept, but the letter still counts as read.
  if (newestId.isValid() && !newestId.isNull()) {
    VZUserDefaults& defaults = VZUserDefaults::Standard();
    defaults.SetObject(keyOfMaxLetterID(), newestId.toString());
    defaults.Synchronize();
  }
  // Both copies have to be cleared: willAppear reads the stored value, gotoMessageCenter the
  // member.
  QX_Middle_Public_Proxy::SetUintOnce(kPersonalMail, 0);
  hasLetter = 0;
  delete _timerPrompt;
  _timerPrompt = nullptr;
  // The timer may have stopped in the lit half of a blink, so the highlight is put out after it is
  // gone.
  if (_messageCenter) _messageCenter->setHighlighted(false);
}

void MainPageGroup::gotoStockSearch() {
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageStockSearch, {{"SearchModel", "chicang"}});
}

void MainPageGroup::gotoSettingView() {
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  // The count is written only while the rule gives a next value; after that the setting stays as
  // it is. willAppear reads it to decide when the dot goes.
  if (std::optional<int> next = VZNextSettingClicks(defaults.ObjectForKey(kFirstClickSetting))) {
    defaults.SetObject(kFirstClickSetting, *next);
    defaults.Synchronize();
  }
  QX_UI_Public_Proxy::GogoPageWithId(kPageSetting, QString());
}

// Does nothing before the convertor exists. An unregistered user gets the login dialog instead of
// the personal centre.
void MainPageGroup::gotoMyZone() {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  if (!convertor) return;
  if (convertor->IsUserAccountRegistered())
    QX_UI_Public_Proxy::GogoPageWithId(kPagePersonalCentre, QString());
  else
    QX_UI_Public_Proxy::ShowLoginSignDlg();
}

// Reports an event and closes nothing itself. The button that leads here is made only when the app
// does not run standalone.
void MainPageGroup::exitButtonClicked() {
  VZHomeSendAppEvent(kExitEventType, kExitEventId);
}
