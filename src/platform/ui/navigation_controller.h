// The navigation stack: a bar with the top controller's left, title and right items over the top
// controller's view. Push, pop, pop to a controller and replacing the stack switch the top in the
// platform's appearance order while the stack is on screen; controllers passed over get no calls. A
// top with no left item below another controller gets the automatic back button, which pops. An animated
// switch of a stack whose view is shown slides the new top in (from the right when the old top stays on
// the stack, else from the left); the did calls come when the slide ends, and a switch during a slide
// first ends the running one.
#pragma once

#include <QList>
#include <QPointer>

#include "platform/ui/view_controller.h"

#include <QAbstractButton>
class QLabel;

// The bar at the top of a navigation stack. Its buttons stand for the items' taps; a title view of the
// item is borrowed while the item is on top and given back after.
class VZNavigationBar : public VZView {
  Q_OBJECT

 public:
  explicit VZNavigationBar(QWidget* parent = nullptr);
  ~VZNavigationBar() override;

  // Shows the top item; back is the item below it (null at the root), named by the back button when
  // the top has no left item.
  void showItems(VZNavigationItem* top, VZNavigationItem* back);

  QAbstractButton* leftButton() const { return m_left; }
  QAbstractButton* rightButton() const { return m_right; }
  // The top item's title view on the bar, or null when the bar shows the title text.
  QWidget* titleView() const { return m_titleView; }
  QString titleText() const;
  // The left button is the automatic back button.
  bool showsBackButton() const { return m_bBack; }

 signals:
  void backTapped();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void giveBackTitleView();
  QAbstractButton* makeButton(VZBarButtonItem* item, const QString& name);
  void layOut();

  QPointer<QAbstractButton> m_left;
  // The left item's custom view while this bar shows it, and the item it goes back to.
  QPointer<QWidget> m_leftView;
  QPointer<VZBarButtonItem> m_leftViewOwner;
  QPointer<QAbstractButton> m_right;
  QPointer<QWidget> m_rightView;
  QPointer<VZBarButtonItem> m_rightViewOwner;
  QLabel* m_title = nullptr;
  QPointer<QWidget> m_titleView;
  QPointer<VZNavigationItem> m_titleViewOwner;
  bool m_bBack = false;
};

inline constexpr double kVZNavigationBarHeight = 44;

class VZNavigationController : public VZViewController {
  Q_OBJECT

 public:
  explicit VZNavigationController(VZViewController* root = nullptr);

  QList<VZViewController*> viewControllers() const;
  VZViewController* topViewController() const;
  // The top's modal controller when it presents one, else the top.
  VZViewController* visibleViewController() const;

  // A controller already on a stack or presented is refused with an assertion.
  void pushViewController(VZViewController* controller, bool animated);
  // Answers the popped controller, freed on the next turn of the event loop unless taken by then; the
  // root never pops (null).
  VZViewController* popViewControllerAnimated(bool animated);
  // Pops every controller above the given one (which must be on the stack) and answers them, bottom first.
  QList<VZViewController*> popToViewController(VZViewController* controller, bool animated);
  QList<VZViewController*> popToRootViewControllerAnimated(bool animated);
  // Replaces the whole stack; the appearance calls run only when the top changes.
  void setViewControllers(const QList<VZViewController*>& controllers, bool animated);

  VZNavigationBar* navigationBar();
  bool isNavigationBarHidden() const { return m_bBarHidden; }
  void setNavigationBarHidden(bool hidden, bool animated);
  // Redraws the bar from the top controller's navigation item, after the item changed.
  void updateNavigationBar();

  void loadView() override;

  // The slide of an animated switch, in seconds.
  static constexpr double kSlideDuration = 0.35;
  bool isSliding() const { return m_bSliding; }
  // A controller on the stack was pushed while it asked to hide the tab bar.
  bool hidesBottomBar() const;

 signals:
  // The top controller changed (push, pop, replace).
  void topChanged();

 protected:
  VZViewController* childForAppearance() const override { return topViewController(); }

 private:
  // Switches from the old top to the current one: appearance calls when on screen, then the views.
  void switchTop(VZViewController* old, bool animated);
  void slide(VZViewController* old, bool forward, std::function<void()> done);
  void finishSlide();
  void endSlide();
  // Gives up a controller that left the stack; during a slide only once the slide has ended.
  void giveUp(VZViewController* controller);
  void placeTop();
  QRect contentRect() const;
  bool refuse(VZViewController* controller) const;

  QList<QPointer<VZViewController>> m_stack;
  // Controllers that hid the tab bar when they were pushed.
  QList<QPointer<VZViewController>> m_barHiders;
  VZView* m_content = nullptr;
  VZNavigationBar* m_bar = nullptr;
  bool m_bBarHidden = false;
  bool m_bSliding = false;
  QList<QPointer<QWidget>> m_slideViews;
  QList<QPointer<VZViewController>> m_leaving;
};
