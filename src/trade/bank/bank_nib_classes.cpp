#include "trade/bank/bank_nib_classes.h"

#include "trade/bank/bank_cells.h"
#include "trade/bank/bank_transfer_form.h"
#include "trade/bank/trans_research.h"
#include "trade/kit/trade_confirm.h"
#include "ui/frame_work.h"

void VZRegisterTradeBankNibClasses() {
  VZRegisterNibClass<BankToSec>("BankToSec");
  VZRegisterNibClass<SecToBank>("SecToBank");
  VZRegisterNibClass<transResearch>("transResearch");
  if (!VZNibClassRegistry::IsRegistered("TradeConfirm")) VZRegisterNibClass<TradeConfirm>("TradeConfirm");
  VZRegisterBankCellNibClasses();
}
