#include "acting_components.h"

#include "pages/account/table_zhuce.h"
#include "pages/home/warning/warning_condition_view.h"
#include "trade/bank/bank_transfer_form.h"
#include "trade/bank/dyh_transfer_form.h"
#include "trade/bank/nbhz_action.h"
#include "trade/bank/table_dyh.h"
#include "trade/fund/fund_order_form.h"
#include "trade/kit/trade_business_base.h"
#include "trade/margin/rzrq_form.h"
#include "trade/margin/rzrq_holder.h"
#include "trade/repo/bjhg_business.h"
#include "trade/session/change_password_page.h"
#include "trade/session/lock_pages.h"
#include "trade/stock/table_chedan_gj.h"
#include "trade/stock/trade_action.h"
#include "trade/transfer/xsb_data_grid.h"

namespace {

template <class... Kinds>
bool IsOneOf(const CompView& component) {
  return (... || (dynamic_cast<const Kinds*>(&component) != nullptr));
}

// A list that acts only in one of its forms: the order list whose rows cancel (the other kinds list
// positions, deals and orders), the fund collection of the multi-bank lists, the quote repo's lists whose
// rows confirm a business.
bool ListActs(const CompView& component) {
  if (auto* orders = dynamic_cast<const TableChedanGj*>(&component)) {
    const int kind = orders->tableType();
    return kind >= 0 && kind < kChedanKindCount && kChedanKinds[kind].tap == ChedanTap::Cancel;
  }
  if (auto* dyh = dynamic_cast<const TableDYH*>(&component)) return dyh->tableType() == kDYHZjgj;
  if (auto* repo = dynamic_cast<const BJHGBusiness*>(&component)) return repo->member().format != nullptr;
  return false;
}

}  // namespace

bool VZComponentActsOnServer(const CompView& component) {
  // Every other component only asks (quotes, lists, queries, lookups, logins) and may ask again.
  return IsOneOf<TradeAction,      // stock, margin and share-transfer orders
                 TradeActionBase,  // the quote repo's buy
                 XSBCheDanDataGridComponent,  // share-transfer cancels
                 RZRQCancelBase,      // margin cancels
                 RZRQForm,            // collateral transfer, direct repayment
                 BankTransferForm,    // bank transfers, credit bank transfers
                 DYHTransferForm,     // multi-bank transfers
                 NBHZAction,          // internal fund transfer
                 FundOrderForm,       // fund and listed-fund subscription, purchase, redemption, conversion,
                                      // dividend setting, money funds
                 ChangePasswordPage,  // trading, communication and credit passwords
                 LockPageBase,        // the account lock's codes
                 InfoModify,          // the lock service's details
                 TableZhuce,          // the app account's registration
                 WarningConditionView>  // a price warning saved
         (component) || ListActs(component);
}

void VZInstallActingComponents() {
  VZSetActingComponentRule(&VZComponentActsOnServer);
}
