// MutiBankMenu: the entry page of multi-bank fund management (page 2900), the business menu of the
// "MutiBank" configuration. Each appearance reloads it and names the page by the section's "Title" for
// its page id (or the page's "DetailViewTitle"), leaving the bar's title as it was when both are empty.
#pragma once

#include "trade/kit/kfsjj_menu.h"

inline constexpr const char* kMutiBankMenuCellId = "MutiBankMenuTableCellID";

class MutiBankMenu : public KFSJJMenu {
  Q_OBJECT

 public:
  explicit MutiBankMenu(QWidget* parent = nullptr);
  MutiBankMenu(VZNibDecoding decoding, QWidget* parent);

  void willAppear() override;
};
