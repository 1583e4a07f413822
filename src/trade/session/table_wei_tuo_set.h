// TableWeiTuoSet: the trading "more" page's component (page 2608). The "MoreMenu" groups of the trading
// menu configuration open further trading pages; three items act first: the open-end fund entry asks the
// server for access (2037), the margin entry logs in to the credit account (1989, from the remembered
// account and password in memory, else through a small dialog), and the logout item (10000) ends the
// trading login at once and returns to the trading login page. A page that needs the credit login opens
// this page with "gotorzrq" 1.
#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "pages/account/check_box.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"
#include "trade/kit/trade_menu_table.h"
#include "trade/kit/trade_text_handler.h"
#include "ui/custom_alert_view.h"

class CVZStuffTextStruct;

inline constexpr int kWtSetLogoutItem = 10000;
inline constexpr const char* kWtSetCreditAccountDefault = "XinYongAcc";
inline constexpr const char* kWtSetGoToCredit = "gotorzrq";

class TableWeiTuoSet : public TradeMenuTable, public CustomizedAlertViewDelegate {
  Q_OBJECT

 public:
  explicit TableWeiTuoSet(QWidget* parent = nullptr);
  TableWeiTuoSet(VZNibDecoding decoding, QWidget* parent);
  ~TableWeiTuoSet() override;

  void onFinishInflate() override;
  void requestData(bool queue) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void didAppear() override;
  void willDisappear() override;
  int ProcessTipAndSwitchId(CVZStuffTextStruct* text);

  void menuItemSelected(int pageId) override;
  void exitWeiTuo();
  void setIsAuthConnectToNo();
  void authKFSJJRequest(int requestId, int pageId);
  void authRZRQRequest(int requestId, int pageId);
  void rzrqXYLogin();
  void requestRZRQXYLogin();
  void commit();
  void cancel();
  void alertViewClickedButtonAtIndex(int buttonIndex);
  void checkBoxClick() {}
  void CustomAlertViewDismiss(CustomAlertView*) override {}
  void showAlertView();

  // Where pages, tips and alerts go (tests watch them).
  void setEffects(std::shared_ptr<TradeTextEffects> effects);
  int targetPageId() const { return targetPageId_; }
  VZTextField* accountField() const { return accT; }
  VZTextField* passwordField() const { return pwdT; }
  checkBox* passCheckBox() const { return _passCheckBox; }
  CustomAlertView* customAlert() const { return _customAlert; }
  VZView* dialogView() const { return _dialog; }

 private:
  void buildDialog();
  void creditTaken();
  void openTarget();
  std::vector<TradeTextRow> textRows();

  int targetPageId_ = -1;
  QPointer<VZTextField> accT;
  QPointer<VZTextField> pwdT;
  QString xyacc, xypwd;
  QPointer<checkBox> _passCheckBox;
  QPointer<VZView> _dialog;
  QPointer<CustomAlertView> _customAlert;
  std::shared_ptr<TradeTextEffects> m_effects;
  std::unique_ptr<TradeTextHandler> m_texts;
};

void VZRegisterTradeSettingsNibClasses();
