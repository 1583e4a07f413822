// XSBMenu: the share-transfer menu, the "ThreeBan" configuration's "Menu" as a grouped list (a member of
// the business menus). It lists afresh on every appearance; the nib's information button opens 2951.
#pragma once

#include "trade/kit/kfsjj_menu.h"

inline constexpr const char* kXSBMenuCellId = "XSBMenuTableCellID";

class XSBMenu : public KFSJJMenu {
  Q_OBJECT
 public:
  explicit XSBMenu(QWidget* parent = nullptr);
  XSBMenu(VZNibDecoding, QWidget* parent);

  void onFinishInflate() override;
  void willAppear() override;

 public slots:
  void onBtnXSBInfo();

 protected:
  // Above the information button.
  double ownTableLimit() const override;
};
