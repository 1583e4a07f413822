// The share-transfer pages' navigation bar. XSBCompViewEx, the base of components that own their page,
// puts up the back item and, by its navigation type, "刷新" or "意向单" each time the page is about to
// appear. XSBUtilView is a stand-alone nib component: the back item and the page title from "ThreeBan".
#pragma once

#include <QPointer>

#include "ui/comp_view.h"

#include "platform/ui/navigation_item.h"

inline constexpr const char* kXSBRefreshTitle = "刷新";
inline constexpr const char* kXSBIntentTitle = "意向单";

enum XSBNavigationType : int { kXSBNaviNone = 0, kXSBNaviRefresh = 1, kXSBNaviIntentList = 2 };

// The bar's items of a share-transfer page: a fresh back item and, by type, the right item, all
// children of owner. The items of the previous call are dropped (the bar holds them weakly).
class XSBNavigationItems {
 public:
  void install(QWidget* owner, int type);
  VZBarButtonItem* rightItem() const { return m_right; }

 private:
  QPointer<VZBarButtonItem> m_back, m_right;
};

// The page title of a share-transfer page: its "ThreeBan" entry's "Title", else the page data's
// "DetailViewTitle", else empty.
QString VZXSBPageTitle(const CompView& comp);

class XSBCompViewEx : public CompView {
  Q_OBJECT
 public:
  explicit XSBCompViewEx(QWidget* parent = nullptr);
  XSBCompViewEx(VZNibDecoding, QWidget* parent);

  int xsbNavigationType() const { return m_xsbNavigationType; }
  void setXsbNavigationType(int type) { m_xsbNavigationType = type; }
  void willAppear() override;
  VZBarButtonItem* rightItem() const { return m_items.rightItem(); }

 private:
  int m_xsbNavigationType = kXSBNaviNone;
  XSBNavigationItems m_items;
};

class XSBUtilView : public CompView {
  Q_OBJECT
 public:
  explicit XSBUtilView(QWidget* parent = nullptr);
  XSBUtilView(VZNibDecoding, QWidget* parent);

  void onFinishInflate() override;
  void didAppear() override;
  void willDisappear() override;
  VZBarButtonItem* backItem() const { return pNaviBackBtn; }

 private:
  QPointer<VZBarButtonItem> pNaviBackBtn;
};
