// BJHGMenu: the quote-repo menu, the "BuyBack" configuration's "Menu" as a list (a member of the business
// menus) over the nib's own table, its cells without highlight, a back item in the bar; the nib's
// introduction button opens 3021. BJHGIntro: the introduction page's back item, nothing more.
#pragma once

#include <QPointer>

#include "trade/kit/kfsjj_menu.h"

class VZBarButtonItem;

inline constexpr const char* kBJHGMenuCellId = "KTableCell_Menu";

class BJHGMenu : public KFSJJMenu {
  Q_OBJECT
 public:
  explicit BJHGMenu(QWidget* parent = nullptr);
  BJHGMenu(VZNibDecoding, QWidget* parent);

  void onFinishInflate() override;
  void willAppear() override {}
  void didAppear() override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  VZBarButtonItem* backItem() const { return pNaviBackBtn; }

 public slots:
  void showIntroduction();
  void onClickGoBack();

 private:
  QPointer<VZBarButtonItem> pNaviBackBtn;
};

class BJHGIntro : public CompView {
  Q_OBJECT
 public:
  explicit BJHGIntro(QWidget* parent = nullptr);
  BJHGIntro(VZNibDecoding, QWidget* parent);

  void onFinishInflate() override;
  void didAppear() override;
  VZBarButtonItem* backItem() const { return pNaviBackBtn; }

 public slots:
  void goBack();

 private:
  QPointer<VZBarButtonItem> pNaviBackBtn;
};
