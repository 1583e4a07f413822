/*
 * Free functions with no state of their own: each works only on the form, picker or panel handed
 * to it. A confirmation starts in VZBankShowConfirm, which fills the panel before popping it up,
 * and ends in VZBankTakeBackConfirm, without which the panel would not return to the form.
 */
#include "trade/transfer_form/bank_form_steps.h"

#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/control_types.h"
#include "platform/ui/table_view.h"
#include "trade/kit/trade_confirm.h"
#include "trade/kit/trade_picker.h"
#include "trade/kit/trade_request.h"
#include "ui/comp_view.h"

VZTableView* VZBankFormTable(const QWidget* form, VZTableView* fromNib) {
  if (fromNib) return fromNib;
  for (QObject* child : form->children())
    if (auto* view = qobject_cast<QWidget*>(child)) return qobject_cast<VZTableView*>(view);
  return nullptr;
}

void VZBankReloadTables(const QWidget* form) {
  for (QObject* child : form->children())
    if (auto* t = qobject_cast<VZTableView*>(child)) t->reloadData();
}

bool VZBankWalkControls(const CVZStuffCtrlStruct& ctrl, const std::function<bool(const VZControl&)>& each) {
  bool good = true;
  // The walk itself is not told to stop, so after a refusal the callback passes over the remaining
  // controls: with the second of three refused, each runs twice and the result is false.
  VZForEachControl(ctrl, [&](const VZControl& c) {
    if (good) good = each(c);
  });
  return good;
}

void VZBankSendText(CompView& form, const QString& text, bool queue) {
  TradeRequest request;
  request.requestType = kTradeRequestBusiness;
  request.pageId = form.getPageId();
  request.instanceId = form.getInstanceId();
  request.text = text;
  request.queue = queue;
  VZSendTradeRequest(request);
}

void VZBankSetUpPicker(TradePickerBase* picker, TradePickerOwner* owner) {
  if (!picker) return;
  picker->setNumOfComps(1);
  picker->onFinishInflate();
  picker->setDelegate(owner);
  picker->setHidden(true);
}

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
  // Reparenting also puts the panel's lifetime back under owner, by Qt's parent rule; a panel
  // already there is left as it is.
  if (panel && panel->parentWidget() != owner) {
    panel->setParent(owner);
    panel->hide();
  }
}
