// MainPageGroup: the home page group of page 2790. It places the home screens of its nib (paged by a
// RoundScrollerEx when the advertising switch is on and there are two), fills the page's navigation bar
// (login button with the display name and the avatar on the left, or "退出" when embedded; message centre,
// settings with its first-use dot, and search on the right), keeps the display name (masked mobile
// numbers; "mx_" accounts ask the account service once per appearance), makes the message-centre button
// blink while a private letter waits, and opens the pages of its bar buttons.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QTimer>

#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "ui/comp_view.h"
#include "ui/round_scroller.h"

class MainPageFirstView;
class VZBarButtonItem;
class VZNavigationItem;

inline constexpr int kVZSettingDotTag = 10000;
inline constexpr const char* kVZHomeTitleFallback = "青禾岭";

class MainPageGroup : public CompView, public RoundScrollerDelegate {
  Q_OBJECT
 public:
  explicit MainPageGroup(QWidget* parent = nullptr);
  MainPageGroup(VZNibDecoding, QWidget* parent);
  ~MainPageGroup() override;

  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void didDisappear() override;

  VZView* getCurFocusView() const;
  void initView();
  void layoutPages(const QRectF& rect);

  void refreshView();
  void updateUserName(const QString& text);
  static int isRegisterUser(const QString& text);
  static QString getMobileNumber(const QString& text);
  void resizeLoginButton();
  // The account query's text for account ("[2050]\r\nid=2016\r\n..."), the value percent-encoded as GBK
  // bytes; empty when the account does not convert.
  static QString accountQueryText(const QString& account);
  void requestAccountInfo(const QString& account);
  void refreshUserName(const QString& name);
  void refreshAvatar() { refreshView(); }

  void timerFunPrompt();

  // The letters fetch: on a worker thread, answered on the main thread by parseData.
  void getLetters();
  void parseData(const QByteArray& bytes);
  static QString keyOfMaxLetterID();

  // What the tests and the page look at.
  MainPageFirstView* firstScreen() const { return _mainPage1; }
  const QList<QPointer<VZView>>& screens() const { return _aryPages; }
  RoundScroller* pageScroller() const { return _pageScroller; }
  VZButton* loginButton() const { return _loginBtn; }
  VZButton* avatarButton() const { return _avatarBtn; }
  VZButton* messageCenterButton() const { return _messageCenter; }
  VZButton* settingButton() const { return _settingBtn; }
  const QString& shownUserName() const { return _strShowUserName; }
  bool hasRequestedAccountInfo() const { return _hasRequestAccountInfo; }
  bool isBlinking() const { return _timerPrompt != nullptr; }
  // The custom views of the bar items the group set on its page.
  QWidget* leftBarView() const;
  QWidget* rightBarView() const;

  void willStartScroll() override {}
  void focusChangedFrom(VZView* from, VZView* to) override;

 public slots:
  void gotoMessageCenter();
  void gotoStockSearch();
  void gotoSettingView();
  void gotoMyZone();
  void exitButtonClicked();

 private:
  void showFirstScreen();
  VZNavigationItem* PageTitleItem() const;
  VZBarButtonItem* MakeLeftItem();
  VZBarButtonItem* MakeRightItem(QWidget* dotFrom);
  void SetLoginTitle(const QString& title);
  void ObserveNotifications();
  void OnMainThread(std::function<void()> work);
  void LettersActedOn(const QVariant& newestId);

  QPointer<MainPageFirstView> _mainPage1;
  QPointer<CompView> _mainPage2;
  QList<QPointer<VZView>> _aryPages;
  int _curSelFocusView = 0;
  QRectF _pageRect;
  QPointer<RoundScroller> _pageScroller;
  QPointer<VZButton> _loginBtn;
  QPointer<VZButton> _avatarBtn;
  QPointer<VZButton> _messageCenter;
  QPointer<VZButton> _settingBtn;
  QPointer<VZButton> _searchBtn;
  QTimer* _timerPrompt = nullptr;
  int hasLetter = -1;
  QString _strShowUserName;
  bool _hasRequestAccountInfo = false;
  // The account's name and avatar from inflating on; becoming inactive while shown.
  VZObservations m_accountNotices{this};
  VZObservations m_resignNotice{this};
};
