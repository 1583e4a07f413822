/*
 * Shows a bank page's confirmation panel as a pop-up and later returns it to the page that owns
 * it.
 */
#include "trade/bank/bank_form_steps.h"

#include "app/ui_public_proxy.h"
#include "trade/kit/trade_confirm.h"

void VZBankShowConfirm(TradeConfirm* panel, const CVZString16* text, TradeConfirmDelegate* delegate) {
  if (!panel) return;
  if (text) {
    panel->setTextData(text);
    panel->onFinishInflate();
  }
  panel->setDelegate(delegate);
  VZBankPopUpConfirm(panel);
}

void VZBankPopUpConfirm(TradeConfirm* panel) {
  panel->show();
  QX_UI_Public_Proxy::ShowDlg(panel, QString());
}

void VZBankTakeBackConfirm(QWidget* owner, TradeConfirm* panel) {
  QX_UI_Public_Proxy::CloseHqDlg();
  // Only a panel that now has another parent is moved back and hidden; one already under owner is
  // left as it is.
  if (panel && panel->parentWidget() != owner) {
    panel->setParent(owner);
    panel->hide();
  }
}
