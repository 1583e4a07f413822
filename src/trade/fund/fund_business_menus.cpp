/*
 * Each menu is bound to its configuration key and cell reuse id by handing both to KFSJJMenu; the
 * plain and the nib constructor must pass the same pair.
 */
#include "trade/fund/fund_business_menus.h"

#include "ui/qs_config_loader.h"

HBJJMenu::HBJJMenu(QWidget* parent)
    : KFSJJMenu(QLatin1String(kVZQsConfigMoneyFund), QLatin1String(kHBJJMenuCellId), parent) {}

HBJJMenu::HBJJMenu(VZNibDecoding decoding, QWidget* parent)
    : KFSJJMenu(QLatin1String(kVZQsConfigMoneyFund), QLatin1String(kHBJJMenuCellId), decoding, parent) {}

LOFMenu::LOFMenu(QWidget* parent)
    : KFSJJMenu(QLatin1String(kVZQsConfigLOF), QLatin1String(kLOFMenuCellId), parent) {}

LOFMenu::LOFMenu(VZNibDecoding decoding, QWidget* parent)
    : KFSJJMenu(QLatin1String(kVZQsConfigLOF), QLatin1String(kLOFMenuCellId), decoding, parent) {}
