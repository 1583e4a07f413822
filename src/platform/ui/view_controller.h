// View controllers over Qt Widgets: a controller owns one view (made on first use) and gets the
// platform's appearance calls. Every switch between two controllers makes them in the platform's order:
// old will-disappear, new will-appear, old did-disappear, new did-appear. A container (the navigation
// controller) hands its own appearance on to the controller it shows. A controller presents another
// modally over its outermost container's window (on the window's modal layer when it has layers) and
// dismisses it the same way.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/ui/navigation_item.h"
#include "platform/ui/view.h"

class VZNavigationController;

// One item of a tab bar: its title, pictures (bundle names; the selected one falls back to the plain
// one), badge text (empty: none) and a tag for the owner.
struct VZTabBarItem {
  QString title;
  QString image;
  QString selectedImage;
  QString badgeValue;
  int tag = 0;
};

class VZViewController : public QObject {
  Q_OBJECT

 public:
  VZViewController();
  ~VZViewController() override;

  // The view, made by loadView on first use; the controller owns it.
  QWidget* view();
  bool isViewLoaded() const { return m_view != nullptr; }
  // Makes the view; the base makes an empty VZView. A view given with setView becomes the controller's.
  virtual void loadView();
  void setView(QWidget* view);

  // The platform's appearance calls; the base does nothing, so overrides need not call it.
  virtual void viewWillAppear(bool animated);
  virtual void viewDidAppear(bool animated);
  virtual void viewWillDisappear(bool animated);
  virtual void viewDidDisappear(bool animated);
  // Sends this controller (and the controller it shows, for containers) the will call of appearing or
  // disappearing; endAppearanceTransition sends the matching did call. Windows and frames that show a
  // controller themselves call these; containers call them on their children.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();
  // Between will-appear and did-disappear.
  bool isOnScreen() const {
    return m_appearance == Appearance::WillAppear || m_appearance == Appearance::Appeared;
  }

  QString title() const { return m_title; }
  // Also the navigation item's title.
  void setTitle(const QString& title);
  VZNavigationItem* navigationItem();
  VZTabBarItem& tabBarItem() { return m_tabBarItem; }
  // The navigation controller this controller is on (the nearest one when nested), or null.
  VZNavigationController* navigationController() const;
  // The container holding this controller, else the controller that presented it modally, else null.
  VZViewController* parentViewController() const;

  // The modal controller covers the view of this controller's outermost container until dismissed; the
  // presenter keeps it and frees it after dismissal. One modal at a time per presenter.
  void presentModalViewController(VZViewController* modal, bool animated);
  // Sent to the presenter or to the modal controller itself.
  void dismissModalViewControllerAnimated(bool animated);
  VZViewController* modalViewController() const { return m_modal; }
  // An animated present or dismissal of a shown window slides the modal view up from, or down to, the
  // bottom edge in this many seconds; the did calls come when it has ended.
  static constexpr double kModalSlideDuration = 0.3;
  // A controller kept by its owner across presentations is not freed when dismissed (default: freed).
  void setFreedAfterDismissal(bool freed) { m_bFreedAfterDismissal = freed; }
  // Read by a navigation stack when the controller is pushed: the tab bar stays hidden while it is on it.
  bool hidesBottomBarWhenPushed() const { return m_bHidesBottomBar; }
  void setHidesBottomBarWhenPushed(bool hides) { m_bHidesBottomBar = hides; }

 protected:
  // The child a container shows, which gets the container's appearance calls; null for plain controllers.
  virtual VZViewController* childForAppearance() const { return nullptr; }
  // Gives the child's view the frame it will show at before the child's will-appear call, so that the
  // child lays its view out once at its real size, not at a size only its loading gave it.
  virtual void fitChildForAppearance(VZViewController*) {}
  // Containers take their children with this; the child becomes a QObject child of the container.
  void adopt(VZViewController* child);
  // Frees a child given up by its container on the next turn of the event loop, unless by then another
  // container or presenter took it.
  void abandon(VZViewController* child);

 private:
  enum class Appearance { Disappeared, WillAppear, Appeared, WillDisappear };

  // The outermost container; the controller itself when it has none.
  VZViewController* outermost();
  QWidget* ownedView() const { return m_view; }

  QPointer<QWidget> m_view;
  QPointer<VZNavigationItem> m_navigationItem;
  QString m_title;
  VZTabBarItem m_tabBarItem;
  QPointer<VZViewController> m_container;
  QPointer<VZViewController> m_modal;
  QPointer<VZViewController> m_presenter;
  Appearance m_appearance = Appearance::Disappeared;
  // The child that got the will call, so the did call reaches the same one.
  QPointer<VZViewController> m_appearingChild;
  bool m_bAnimated = false;
  bool m_bFreedAfterDismissal = true;
  bool m_bHidesBottomBar = false;
};

// The appearance calls of a switch from one controller to another (either may be null), in the
// platform's order; between the will and did calls, place runs and calls done when the views are in
// place (after a slide, once there are slides).
void VZTransition(VZViewController* from, VZViewController* to, bool animated,
                  const std::function<void(std::function<void()> done)>& place);
