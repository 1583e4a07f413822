// QXUIFrameWork: the one process-wide frame object through which the UI reaches navigation, the page in
// front, titles, dialogs, the public-value board and the routing of server answers. The base holds what
// does not depend on the shape of the UI: the factory of frame objects by type and the shared instance,
// the page factory (nibs by name, the tall-screen variant, the tag shift of numbered nibs, pages by page
// id), the public-value board, the answer entry and the page-scroll lock; every navigation, title, dialog
// and orientation operation is a hook with a neutral default that the concrete frame overrides.
#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "ui/comp_view.h"

class CVZStuffBaseStruct;
class QWidget;
class ScrollableTitleModel;
class VZBarButtonItem;
class VZView;

// Each numbered nib's second and later top-level views get its number times this added to their tags.
constexpr int kVZNibTagShift = 1000;
// Portrait, the base frame's orientation.
constexpr int kVZOrientationPortrait = 1;

inline constexpr const char* kVZNoticeLockPageScroll = "qx_lock_page_scroll";
inline constexpr const char* kVZNoticeUnlockPageScroll = "qx_unlock_page_scroll";
// The user starts to drag between pages.
inline constexpr const char* kVZNoticePageWillScroll = "qx_page_will_scroll";

class QXUIFrameWork : public QObject {
 public:
  using Maker = std::function<QXUIFrameWork*()>;

  // The concrete frames register their makers by type (0 is the tab frame).
  static void registerFrameType(int type, Maker maker);
  // A new frame of the type, owned by the caller, with the scroll lock set to NO; null for a type with
  // no frame (1 and 2 after an assertion line).
  static QXUIFrameWork* createFrameWorkWithType(int type);
  // g_uiframeWork.
  static QXUIFrameWork* shareingUIFramework();

  // The path of the nib to load for the name on this screen; empty when no file exists.
  static QString nibPathForName(const QString& name);
  // The nib of the name with the tag shift done and its objects awake; null when no nib file exists or
  // loading fails.
  static std::unique_ptr<VZNib> loadNib(const QString& name);
  // The first top-level object of the nib after the tag shift; it is freed on the next turn of the event
  // loop unless someone takes it (a parent or a retain). Null when no nib file exists or loading fails.
  static QWidget* getObjFromXibFile(const QString& name);
  // The nib's first object when it is a T, taken out of the nib for the caller, who owns it (no
  // autorelease: tables keep their queued cells without a parent). Null otherwise.
  template <typename T>
  static T* takeFirstOfNib(const QString& name) {
    std::unique_ptr<VZNib> nib = loadNib(name);
    T* first = nib && nib->count() > 0 ? qobject_cast<T*>(nib->object(0)) : nullptr;
    if (first) nib->Take(0);
    return first;
  }
  // The nib's first object when it is a view, retained for the caller (who releases it); a component
  // gets onFinishInflate. Null otherwise.
  static VZView* createPageFromXibFile(const QString& name);
  // The page of the page node's nib, or of the nib named by the decimal page id.
  static VZView* createPageFromXibFileWithPageId(int pageId);
  // The number a nib name starts with (0 when it starts with no digit).
  static int nibNumber(const QString& name);

  QXUIFrameWork();
  ~QXUIFrameWork() override;

  // The numbers of answers and of pushed (real-time) answers the entry has taken in this process (the page
  // tool waits on them).
  static int answerCount();
  static int pushCount();
  // The answer entry: every decoded answer passes here on the main thread. Always true.
  bool setComptData(unsigned short instanceId, CVZStuffBaseStruct* answer, int isOfflineData);

  // The public-value board; null keys and invalid values are ignored.
  void setPublicValue(const QString& key, const QVariant& value);
  QVariant getPublicValue(const QString& key) const;
  void removePublicValue(const QString& key);

  void setLockPageScroll(bool lock);
  bool lockPageScroll() const { return _lockPageScroll; }

  // Hooks with neutral defaults.
  virtual bool goToPageWithId(int /*pageId*/, const VZPageData& /*param*/) { return false; }
  virtual QWidget* getPageWithId(int /*pageId*/, int /*groupId*/) { return nullptr; }
  virtual QWidget* getCurPage() { return nullptr; }
  virtual QWidget* getCurPageView() { return nullptr; }
  virtual QWidget* getMainView() { return nullptr; }
  virtual QWidget* getIndexCompt() { return nullptr; }
  virtual QWidget* getCurIndexCompt() { return nullptr; }
  virtual QWidget* getBtnMenu() { return nullptr; }
  virtual QWidget* findPageInCurStack(int /*pageId*/) { return nullptr; }
  virtual void clearCurPageData() {}
  virtual bool updateCurPageTitle() { return false; }
  virtual void setScrollableTitlesWithFocus(int /*focus*/, const QStringList& /*titles*/,
                                            const QStringList& /*codes*/) {}
  // The scrollable stock-title model of the stack (0: the stack in front) on the selected tab; null
  // when the frame keeps none.
  virtual ScrollableTitleModel* getCurPageScrollableTitlesModel(int /*stackId*/) { return nullptr; }
  virtual void setCurTitle(const QString& /*title*/, const QString& /*subTitle*/) {}
  virtual void setCurNaviLeftBtn(VZBarButtonItem* /*item*/) {}
  virtual void setCurNaviRightBtn(VZBarButtonItem* /*item*/) {}
  virtual void setCurNaviTitleView(QWidget* /*view*/) {}
  virtual void refreshIndexPage() {}
  virtual void sendGesture(int /*gesture*/, const QPointF& /*point*/) {}
  virtual void changePagesOrientation(int /*orientation*/) {}
  virtual int getPagesOrientation() { return kVZOrientationPortrait; }
  virtual void changeToLandscapeShow(bool /*landscape*/) {}
  virtual void goBack() {}
  virtual void closePopPages() {}
  virtual void closeMenu() {}
  virtual bool popIsShow() { return false; }
  virtual bool ShowModalViewWithUIView(QWidget* /*view*/) { return false; }
  virtual void closeModalView(bool /*animated*/) {}
  virtual void showHqDlg(int /*pageId*/, const QString& /*code*/) {}
  virtual void showDlg(QWidget* /*view*/, const QString& /*code*/) {}
  virtual void CloseHqDlg() {}
  virtual void doSomethingForMemoryWarning() {}
  // The tab bar: the page of the selected tab, its index, selecting one, its badge, hiding it.
  virtual QWidget* getCurPageInTabBar() { return nullptr; }
  virtual int getCurSelectedTabIndex() { return -1; }
  virtual void gotoDefPageInNavIndex(int /*index*/) {}
  virtual void ShowAddSelfStockTipOnTabBar() {}
  virtual void ClearTipOnTabBar() {}
  virtual void HideTabBar(bool /*hide*/, bool /*animated*/) {}
  // The view the entry puts into the main window (the tab bar's view for the tab frame); null for none.
  virtual QWidget* rootView() { return nullptr; }

 private:
  bool _lockPageScroll = false;
  QVariantMap _publicValues;
};

// The shared frame object; written once by the entry's UI step, null before.
extern QXUIFrameWork* g_uiframeWork;

// Registers the framework's own nib classes (CompView, CompViewExForNewsBack, PageView and the small
// controls SegmentEx, CustomPageControl, UITextViewEx, the navigation item templates); safe to call
// again.
void VZRegisterFrameworkNibClasses();

// Makes a nib class constructible by name with its nib constructor.
template <class T>
void VZRegisterNibClass(const QString& name) {
  VZNibClassRegistry::Register(name,
                               [](QWidget* parent) -> QWidget* { return new T(VZNibDecoding{}, parent); });
}

// A cell of the nib named `nib` for table, which is also its reuse identifier: the table's spare one,
// else the nib's first object, else a bare T.
template <typename T>
T* VZReusableNibCell(VZTableView* table, const char* nib) {
  const QString name = QString::fromLatin1(nib);
  auto* cell = qobject_cast<T*>(table->dequeueReusableCellWithIdentifier(name));
  if (!cell) cell = QXUIFrameWork::takeFirstOfNib<T>(name);
  if (!cell) cell = new T();
  cell->setReuseIdentifier(name);
  return cell;
}
