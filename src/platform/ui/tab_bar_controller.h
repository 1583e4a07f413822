// The tab bar container: a bar of items at the bottom and the view of the selected controller above it.
// A tap asks the delegate first; a tap on the selected tab pops its navigation stack to the root; every
// switch makes the appearance calls in the platform's order (old will-disappear, new will-appear, old
// did-disappear, new did-appear). The bar can be hidden (the content then takes the whole view), with a
// fade when animated; a navigation stack whose pushed controllers asked for it hides the bar too.
#pragma once

#include <QList>
#include <QPointer>
#include <QVector>

#include "platform/ui/view_controller.h"

class QGraphicsOpacityEffect;

inline constexpr double kVZTabBarHeight = 49;

// The bar: one equal-width cell per item, picture over title, a red badge at the top right, the
// selected cell highlighted. A press on a cell says its index.
class VZTabBar : public VZView {
  Q_OBJECT

 public:
  explicit VZTabBar(QWidget* parent = nullptr);

  void setItems(const QVector<VZTabBarItem>& items);
  const QVector<VZTabBarItem>& items() const { return m_items; }
  void setSelectedIndex(int index);
  int selectedIndex() const { return m_nSelected; }
  void setBadgeValue(int index, const QString& badge);
  // The cell of the item, in the bar's coordinates.
  QRect itemRect(int index) const;

 signals:
  void itemTapped(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QVector<VZTabBarItem> m_items;
  int m_nSelected = -1;
};

class VZTabBarController;

// Told of the user's taps only; selections made in code pass by it.
class VZTabBarControllerDelegate {
 public:
  virtual ~VZTabBarControllerDelegate() = default;
  virtual bool tabBarControllerShouldSelect(VZTabBarController*, VZViewController*) { return true; }
  virtual void tabBarControllerDidSelect(VZTabBarController*, VZViewController*) {}
};

class VZTabBarController : public VZViewController {
  Q_OBJECT

 public:
  VZTabBarController();

  // The controllers become the container's; their tab bar items make the bar. The first is selected.
  void setViewControllers(const QList<VZViewController*>& controllers);
  QList<VZViewController*> viewControllers() const;
  VZViewController* selectedViewController() const;
  int selectedIndex() const { return m_nSelected; }
  // Out of range is ignored; the same index changes nothing.
  void setSelectedIndex(int index);
  void setSelectedViewController(VZViewController* controller);

  void setDelegate(VZTabBarControllerDelegate* delegate) { m_delegate = delegate; }
  VZTabBarControllerDelegate* delegate() const { return m_delegate; }
  VZTabBar* tabBar();
  // Redraws the bar from the controllers' tab bar items (after a badge or title changed).
  void updateTabBar();
  void setBadgeValue(int index, const QString& badge);

  bool isTabBarHidden() const { return m_bBarHidden; }
  // Hidden: the content takes the whole view. Animated: the bar fades in or out.
  void setTabBarHidden(bool hidden, bool animated);

  // What a tap on the item does (the bar's press lands here).
  void tapItem(int index);

  void loadView() override;

 protected:
  VZViewController* childForAppearance() const override { return selectedViewController(); }
  void fitChildForAppearance(VZViewController* child) override;

 private:
  void switchTo(int index, bool animated);
  // The selected view over the content area, the bar at the bottom unless hidden.
  void layOut();
  bool barShouldHide() const;

  QList<QPointer<VZViewController>> m_controllers;
  int m_nSelected = -1;
  VZTabBarControllerDelegate* m_delegate = nullptr;
  VZView* m_root = nullptr;
  VZTabBar* m_bar = nullptr;
  QGraphicsOpacityEffect* m_fade = nullptr;
  bool m_bBarHidden = false;
  bool m_bFading = false;
};
