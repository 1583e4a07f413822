// What the middle layer asks of the UI framework (tips, page switches, the current page, rotation). The
// UI framework installs its implementation when it exists; until then a recording one stands in, so the
// app runs without pages and tests can read what was asked.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class CVZStuffBaseStruct;
class QObject;

// Under this key the page in front names itself when a link on it opens a page that leads on from it: the
// stack puts that page above it whatever their levels, in its tab, so that back returns to it.
inline constexpr const char* kVZPageParamOpenerPageId = "openerPageId";

// The appearance hooks of a page, in the order a refresh replays them.
enum class VZPageHook { WillDisappear, WillAppear, DidDisappear, DidAppear };

class IVZUiServices {
 public:
  virtual ~IVZUiServices() = default;

  // A tip with a title; closeAfter 0 keeps it until dismissed.
  virtual void ShowTip(const QString& title, const QString& text, int closeAfter) = 0;
  virtual void ShowTipAutoClose(const QString& text) = 0;
  virtual void GotoDefaultPageInTabBar(int tab) = 0;
  // Switches to the page, with the stock code as its page data when not empty.
  virtual void GogoPageWithId(int pageId, const QString& stockCode) = 0;
  // Id of the current page, 0 without one.
  virtual int GetCurPageId() = 0;
  // Id of the current page of the tab bar's selected tab, 0 without one.
  virtual int GetCurPageIdInTabBar() = 0;
  // Gives the current page new page data and runs its appearing steps again (no page switch).
  virtual void ReloadCurPage(const QVariantMap& pageData) = 0;
  virtual void ChangePagesOrientation(int orientation) = 0;
  virtual void ChangeToLandscapeShow(int landscape) = 0;
  virtual void DoSomethingForMemoryWarning() = 0;
  virtual void LockPageScrollAble() = 0;
  // A swipe gesture (3 left, 4 right) ending at the point.
  virtual void SendGesture(int code, int x, int y) = 0;
  // The UI framework's public value of the key; empty when it has none.
  virtual QString GetPublicValue(const QString& key) = 0;

  // Pages and navigation. Pages, views and bar items are the UI framework's widgets, passed as QObject so
  // the layers below need no widget headers. Every call does nothing (and answers 0 or null) while the
  // UI framework's frame object does not exist.
  // Routes to the page with its parameters (the router may change its copy); the router's flag.
  virtual int GoToPageWithId(int pageId, const QVariantMap& params) = 0;
  virtual void GoBack() = 0;
  virtual void ClosePopPages() = 0;
  virtual void CloseMenu() = 0;
  // The page in front when it is a page view (quote dialog, modal page or the focus page of the current
  // stack); null without one.
  virtual QObject* GetCurPage() = 0;
  // The parameter dictionary of that page; empty without one.
  virtual QVariantMap GetCurPageData() = 0;
  // Runs one appearance hook on the page in front, looked up again for each call.
  virtual void RunCurPageHook(VZPageHook hook) = 0;
  // Tab frame only: every component of the page in front requests again, then the requests are flushed.
  virtual void SetCurPageNeedRequest() = 0;
  virtual void RefreshIndexCurPage() = 0;
  virtual QObject* GetMainView() = 0;
  // Opens the page (or the ready view) as the quote dialog with the code as current stock code,
  // replacing an open one; CloseHqDlg closes it without animation.
  virtual void ShowHqDlg(int pageId, const QString& code) = 0;
  virtual void ShowDlg(QObject* view, const QString& code) = 0;
  virtual void CloseHqDlg() = 0;

  // Tab bar (tab frame only).
  virtual QObject* GetCurPageInTabBar() = 0;
  virtual int GetCurSelectedTabIndex() = 0;
  virtual void ShowAddSelfStockTipOnTabBar() = 0;
  virtual void ClearTipOnTabBar() = 0;
  virtual void HideTabBar(int hide, int animated) = 0;

  // Titles and the navigation bar. UpdateCurPageTitle may be called from any thread: it only queues the
  // update on the main thread.
  virtual void UpdateCurPageTitle() = 0;
  virtual void SetScrollableTitlesWithFocus(int focus, const QStringList& titles,
                                            const QStringList& codes) = 0;
  virtual void SetCurTitle(const QString& title, const QString& subTitle) = 0;
  virtual void SetCurNaviLeftBtn(QObject* item) = 0;
  virtual void SetCurNaviRightBtn(QObject* item) = 0;
  virtual void SetCurNaviTitleView(QObject* view) = 0;

  // Orientation and page swiping.
  virtual void UnLockPageScrollAble() = 0;
  virtual int GetPagesOrientation() = 0;

  // Tips, toasts and alerts (these work without the frame object).
  // The number of the app's alerts on screen.
  virtual int GetAlertViewCount() = 0;
  virtual void ShowTipAutoCloseAtHeight(const QString& text, int y) = 0;
  virtual void ShowRotateTipAutoClose() = 0;
  // Hides a visible toast at once.
  virtual void TipClose() = 0;
  // An alert with buttons in index order; onButton (may be empty) gets the index of the button pressed.
  virtual void ShowAlert(const QString& title, const QString& message, const QStringList& buttons,
                         std::function<void(int)> onButton) = 0;
  // Closes every open pop-up dialog without animation.
  virtual void CloseDlgs() = 0;
  // Opens the view of the nib as a pop-up dialog.
  virtual void OpenDlgWithXib(const QString& nib, int animated) = 0;

  // The public-value board: any value by key; an invalid QVariant when the key holds nothing. Setting
  // with an empty key or an invalid value is ignored.
  virtual QVariant GetPublicObject(const QString& key) = 0;
  virtual void SetPublicValue(const QString& key, const QVariant& value) = 0;
  virtual void RemovePublicValue(const QString& key) = 0;

  // The answer entry (main thread): hands one decoded answer (valid during the call only) to the
  // component of the instance id; 1 once the frame object took it, 0 without a frame object.
  virtual int SetComptData(unsigned short instanceId, CVZStuffBaseStruct* answer, int isOffline) = 0;
  // Shows (1) or hides (0) the waiting spinner of the page in front.
  virtual void SetCurPageRequestWaitView(int show) = 0;
};

// Stands in until the UI framework exists: every call is recorded as one line ("GogoPageWithId 2216
// 600000"), queries answer what the test or caller set.
class CVZRecordingUiServices : public IVZUiServices {
 public:
  void ShowTip(const QString& title, const QString& text, int closeAfter) override;
  void ShowTipAutoClose(const QString& text) override;
  void GotoDefaultPageInTabBar(int tab) override;
  void GogoPageWithId(int pageId, const QString& stockCode) override;
  int GetCurPageId() override { return m_curPageId; }
  int GetCurPageIdInTabBar() override { return m_curPageId; }
  void ReloadCurPage(const QVariantMap& pageData) override;
  void ChangePagesOrientation(int orientation) override;
  void ChangeToLandscapeShow(int landscape) override;
  void DoSomethingForMemoryWarning() override;
  void LockPageScrollAble() override;
  void SendGesture(int code, int x, int y) override;
  QString GetPublicValue(const QString& key) override { return m_publicValues.value(key).toString(); }

  int GoToPageWithId(int pageId, const QVariantMap& params) override;
  void GoBack() override;
  void ClosePopPages() override;
  void CloseMenu() override;
  QObject* GetCurPage() override { return m_pCurPage; }
  QVariantMap GetCurPageData() override { return m_curPageData; }
  void RunCurPageHook(VZPageHook hook) override;
  void SetCurPageNeedRequest() override;
  void RefreshIndexCurPage() override;
  QObject* GetMainView() override { return m_pMainView; }
  void ShowHqDlg(int pageId, const QString& code) override;
  void ShowDlg(QObject* view, const QString& code) override;
  void CloseHqDlg() override;
  QObject* GetCurPageInTabBar() override { return m_pCurPageInTabBar; }
  int GetCurSelectedTabIndex() override { return m_nSelectedTab; }
  void ShowAddSelfStockTipOnTabBar() override;
  void ClearTipOnTabBar() override;
  void HideTabBar(int hide, int animated) override;
  void UpdateCurPageTitle() override;
  void SetScrollableTitlesWithFocus(int focus, const QStringList& titles, const QStringList& codes) override;
  void SetCurTitle(const QString& title, const QString& subTitle) override;
  void SetCurNaviLeftBtn(QObject* item) override;
  void SetCurNaviRightBtn(QObject* item) override;
  void SetCurNaviTitleView(QObject* view) override;
  void UnLockPageScrollAble() override;
  int GetPagesOrientation() override { return m_nOrientation; }
  int GetAlertViewCount() override { return m_nAlertCount; }
  void ShowTipAutoCloseAtHeight(const QString& text, int y) override;
  void ShowRotateTipAutoClose() override;
  void TipClose() override;
  // Recorded as "ShowAlert <title> <message> <button>|<button>"; the handler waits in m_alertHandlers
  // for PressAlertButton.
  void ShowAlert(const QString& title, const QString& message, const QStringList& buttons,
                 std::function<void(int)> onButton) override;
  void CloseDlgs() override;
  void OpenDlgWithXib(const QString& nib, int animated) override;
  QVariant GetPublicObject(const QString& key) override { return m_publicValues.value(key); }
  void SetPublicValue(const QString& key, const QVariant& value) override;
  void RemovePublicValue(const QString& key) override;
  // Recorded as "SetComptData <instance id> <offline>" without a frame object; answers 0.
  int SetComptData(unsigned short instanceId, CVZStuffBaseStruct* answer, int isOffline) override;
  void SetCurPageRequestWaitView(int show) override;

  // Presses a button of the oldest alert still shown (it then goes away); 0 when none is shown.
  int PressAlertButton(int index);
  // Forgets what was recorded and set.
  void Reset();

  QStringList calls;
  // A page switch makes its page current, as the UI framework would.
  int m_curPageId = 0;
  QVariantMap m_publicValues;
  QObject* m_pCurPage = nullptr;
  QVariantMap m_curPageData;
  QObject* m_pMainView = nullptr;
  QObject* m_pCurPageInTabBar = nullptr;
  int m_nSelectedTab = 0;
  int m_nOrientation = 0;
  int m_nAlertCount = 0;
  // What GoToPageWithId answers.
  int m_nGoToPageResult = 1;
  QList<std::function<void(int)>> m_alertHandlers;
};

// Installs an implementation the caller keeps alive (null puts the recording one back); returns the one
// installed before (never null).
IVZUiServices* VZSetUiServices(IVZUiServices* services);
// The installed implementation; never null.
IVZUiServices* VZGetUiServices();
// The stand-in used while none is installed.
CVZRecordingUiServices* VZGetRecordingUiServices();
