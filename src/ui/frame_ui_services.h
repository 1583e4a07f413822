// The UI services the middle layer and the facade call, answered by the shared frame object (alerts by
// the counting alert). What the frame has no part in yet (tips, the tab bar) stays with the recording
// stand-in it extends; every call falls back to the stand-in while no frame object exists.
#pragma once

#include "services/ui_services.h"

class PageView;
class QXUIFrameWork;

class QXUIFrameServices : public CVZRecordingUiServices {
 public:
  void GogoPageWithId(int pageId, const QString& stockCode) override;
  int GetCurPageId() override;
  void ReloadCurPage(const QVariantMap& pageData) override;
  void ChangePagesOrientation(int orientation) override;
  void ChangeToLandscapeShow(int landscape) override;
  void DoSomethingForMemoryWarning() override;
  void LockPageScrollAble() override;
  void UnLockPageScrollAble() override;
  void SendGesture(int code, int x, int y) override;
  QString GetPublicValue(const QString& key) override;
  int GoToPageWithId(int pageId, const QVariantMap& params) override;
  void GoBack() override;
  void ClosePopPages() override;
  void CloseMenu() override;
  QObject* GetCurPage() override;
  QVariantMap GetCurPageData() override;
  void RunCurPageHook(VZPageHook hook) override;
  void SetCurPageNeedRequest() override;
  void RefreshIndexCurPage() override;
  QObject* GetMainView() override;
  void ShowHqDlg(int pageId, const QString& code) override;
  void ShowDlg(QObject* view, const QString& code) override;
  void CloseHqDlg() override;
  void UpdateCurPageTitle() override;
  void SetScrollableTitlesWithFocus(int focus, const QStringList& titles, const QStringList& codes) override;
  void SetCurTitle(const QString& title, const QString& subTitle) override;
  void SetCurNaviLeftBtn(QObject* item) override;
  void SetCurNaviRightBtn(QObject* item) override;
  void SetCurNaviTitleView(QObject* view) override;
  int GetPagesOrientation() override;
  QVariant GetPublicObject(const QString& key) override;
  void SetPublicValue(const QString& key, const QVariant& value) override;
  void RemovePublicValue(const QString& key) override;
  // Answers from another thread are dropped after a logged assertion: the struct dies with the call.
  int SetComptData(unsigned short instanceId, CVZStuffBaseStruct* answer, int isOffline) override;
  void SetCurPageRequestWaitView(int show) override;
  // Real counting alerts on the main window's alert layer; the first button is the cancel button. Still
  // recorded as the stand-in does (without waiting for PressAlertButton).
  void ShowAlert(const QString& title, const QString& message, const QStringList& buttons,
                 std::function<void(int)> onButton) override;
  int GetAlertViewCount() override;
  // Closes the open pop-up dialogs (still recorded as the stand-in does).
  void CloseDlgs() override;
  void OpenDlgWithXib(const QString& nib, int animated) override;
  void GotoDefaultPageInTabBar(int tab) override;
  int GetCurPageIdInTabBar() override;
  QObject* GetCurPageInTabBar() override;
  int GetCurSelectedTabIndex() override;
  void ShowAddSelfStockTipOnTabBar() override;
  void ClearTipOnTabBar() override;
  void HideTabBar(int hide, int animated) override;
  // Tips, toasts and the rotate tip go to the user messages (still recorded as the stand-in does). A
  // tip without a title shows none.
  void ShowTip(const QString& title, const QString& text, int closeAfter) override;
  void ShowTipAutoClose(const QString& text) override;
  void ShowTipAutoCloseAtHeight(const QString& text, int y) override;
  void ShowRotateTipAutoClose() override;
  void TipClose() override;

 private:
  static QXUIFrameWork* Frame();
  static PageView* CurPage();
};

// Makes the framework reachable from the layers below: its nib classes, these UI services, the kit's
// alert sink (the user messages in place of stderr) and the entry object's UI step (which makes the frame of
// type 0 and puts its root view into the main window).
void VZInstallUiFramework();
