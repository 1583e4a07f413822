// RZRQMenu: the margin menu (page 2650), the "RZRQ" configuration's "Menu" as a grouped list (a member of
// the business menus). Each appearance also asks for the market-order types the credit account may use
// (2020) and keeps them in the user defaults, one pair of lists per market index, for the margin order
// form's market-order picker.
//
// ExitWeiTuo: the menu page's left navigation button, by the "RZRQ" "LoginMode": "1" the "退出登录" item
// (the trading logout), "2" the back button, else none.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

#include "trade/kit/kfsjj_menu.h"

class VZBarButtonItem;

inline constexpr const char* kRZRQMenuCellId = "RZRQMenuTableCellIdentifier";
inline constexpr const char* kRZRQMarketCodesKey = "clkey_index%d";
inline constexpr const char* kRZRQMarketNamesKey = "clvalue_index%d";
inline constexpr const char* kRZRQLoginModeKey = "LoginMode";
inline constexpr const char* kRZRQLogoutTitle = "退出登录";

// One market's market-order types: codes and their names, in the same order.
struct RZRQMarketOrderTypes {
  QStringList codes;
  QStringList names;
  bool operator==(const RZRQMarketOrderTypes&) const = default;
};

// A 2020 answer's text, by market index: the pieces between ";" (empty ones take no index); in each,
// what follows the first "1#" split at "|" and taken in complete pairs of code and name. A piece without
// "1#" gives two empty lists.
std::vector<RZRQMarketOrderTypes> VZRZRQParseMarketOrderTypes(const QString& text);
// Writes "clkey_index<i>" and "clvalue_index<i>" for each index given; higher indexes keep theirs.
void VZRZRQStoreMarketOrderTypes(const std::vector<RZRQMarketOrderTypes>& markets);
// What the defaults hold for market index i (empty lists when nothing).
RZRQMarketOrderTypes VZRZRQStoredMarketOrderTypes(int index);

class RZRQMenu : public KFSJJMenu {
  Q_OBJECT
 public:
  explicit RZRQMenu(QWidget* parent = nullptr);
  RZRQMenu(VZNibDecoding, QWidget* parent);

  void willAppear() override;
  // "[%d]\r\nid=2020\r\n": queued for the page's flush when wait is set, else at once.
  void requestData(bool wait) override;
  // A text answer: a server message (type 16 or 32, not empty) is a tip only; else its lists are kept.
  void setData(CVZStuffBaseStruct* answer) override;
};

class ExitWeiTuo : public CompView {
  Q_OBJECT
 public:
  explicit ExitWeiTuo(QWidget* parent = nullptr);
  ExitWeiTuo(VZNibDecoding, QWidget* parent);

  // Chooses the button once, by "LoginMode".
  void onFinishInflate() override;
  void didAppear() override;
  void willDisappear() override;
  // The logout request (type 0, 1817 with reqctrl 2021) at once; nothing for the page's own re-request.
  void requestData(bool queue) override;
  // The answer to the logout is not read.
  void setData(CVZStuffBaseStruct*) override {}

  // The logout: the request, the one logout reset, then the trading login page at once.
  void onClickExitWT();
  void onClickGoBack();

  VZBarButtonItem* naviBackButton() const { return _pNaviBackBtn; }

 private:
  QPointer<VZBarButtonItem> _pNaviBackBtn;
};

void VZRegisterRZRQMenuNibClasses();
