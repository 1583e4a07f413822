// HBJJMenu, LOFMenu: the money-fund and listed-fund menus, members of the business menus: the "MoneyFund"
// and "LOF" configurations' "Menu" as grouped lists, each with its own cells' reuse id.
#pragma once

#include "trade/kit/kfsjj_menu.h"

inline constexpr const char* kHBJJMenuCellId = "HBJJMenuTableCellIdentifier";
inline constexpr const char* kLOFMenuCellId = "LOFMenuTableCellIdentifier";

class HBJJMenu : public KFSJJMenu {
  Q_OBJECT
 public:
  explicit HBJJMenu(QWidget* parent = nullptr);
  HBJJMenu(VZNibDecoding decoding, QWidget* parent);
};

class LOFMenu : public KFSJJMenu {
  Q_OBJECT
 public:
  explicit LOFMenu(QWidget* parent = nullptr);
  LOFMenu(VZNibDecoding decoding, QWidget* parent);
};
