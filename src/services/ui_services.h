// What the middle layer asks of the UI framework (tips, page switches, the current page, rotation). The
// UI framework installs its implementation when it exists; until then a recording one stands in, so the
// app runs without pages and tests can read what was asked.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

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

  QStringList calls;
  // A page switch makes its page current, as the UI framework would.
  int m_curPageId = 0;
  QVariantMap m_publicValues;
};

// Installs an implementation the caller keeps alive (null puts the recording one back); returns the one
// installed before (never null).
IVZUiServices* VZSetUiServices(IVZUiServices* services);
// The installed implementation; never null.
IVZUiServices* VZGetUiServices();
// The stand-in used while none is installed.
CVZRecordingUiServices* VZGetRecordingUiServices();
