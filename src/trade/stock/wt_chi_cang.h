// WtChiCang: the fund summary of the positions page (2605): the account's balance, withdrawable,
// frozen, available, market value, total assets and profit from the fund request (1807, reqctrl from a
// hidden nib label), and a button to the bank-to-securities page (2621). It answers each trading login,
// at once while shown or else when it next shows, with the reserved security message (20305) in a
// "安全信息" alert whose check box "下次登陆时不显示" the user defaults remember ("noshownexttime").
#pragma once

#include <QLabel>
#include <QPointer>
#include <memory>

#include "comm/trade_field_ids.h"
#include "pages/account/check_box.h"
#include "platform/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/scroll_view.h"
#include "trade/kit/trade_text_handler.h"
#include "ui/comp_view.h"

class CVZStuffTextStruct;

inline constexpr int kWtChiCangFirstColumn = kTradeFieldAccountBalance;
inline constexpr int kWtChiCangLastColumn = kTradeFieldAccountProfit;
inline constexpr int kWtChiCangHideTurnString = 10059;
inline constexpr int kWtChiCangInfoSwitchString = 10040;
inline constexpr const char* kWtChiCangInfoTitle = "安全信息";
inline constexpr const char* kWtChiCangNoShow = "noshownexttime";
inline constexpr const char* kWtChiCangLoginNotice = "wtLoginSucc";

class WtChiCang : public CompView, public IVZNibAwaking, public VZAlertViewDelegate {
  Q_OBJECT
 public:
  explicit WtChiCang(QWidget* parent = nullptr);
  WtChiCang(VZNibDecoding decoding, QWidget* parent);
  ~WtChiCang() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void requestData(bool queue) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void didAppear() override;
  void willDisappear() override;
  int onNotifyProcess(const QVariant&) override { return -1; }

  static void initBtnStyle(VZButton* button, const QString& normal, const QString& pressed);
  void setDataItem(const QString& text, int dataId);
  int ProcessTipAndSwitchId(CVZStuffTextStruct* text);
  void requestInfo();
  // Counts the process's trading logins from now on (the program starts it with the nib classes).
  static void watchTradingLogins();
  void checkBoxClick();
  void willPresentAlertView(VZAlertView* alert) override;
  void didSubmitTurn(QObject* sender);

  QLabel* labelOf(int dataId) const;
  VZButton* turnButton() const { return m_pTurnBtn; }
  VZScrollView* scrollView() const { return _scrollView; }
  checkBox* passCheckBox() const { return _passCheckBox; }
  VZAlertView* alert() const { return m_alert; }
  void setEffects(std::shared_ptr<TradeTextEffects> effects) { m_effects = std::move(effects); }

 private:
  void takeOutlets(const VZNib* nib);
  void showSecurityMessage(const QString& title, const QString& text);
  void placeBox(VZAlertView* alert, QLabel* caption);
  TradeTextEffects& effects();

  QPointer<QLabel> _zijinyueLabel, m_pCanUseValue, m_pCanGetValue, _dongjiejineLabel;
  QPointer<QLabel> m_pTotalMarketValue, m_pTotalValue, m_pTotalGainAndLoss, m_propertyLabel;
  QPointer<VZButton> m_pTurnBtn;
  QPointer<VZScrollView> _scrollView;
  QPointer<checkBox> _passCheckBox;
  QPointer<VZAlertView> m_alert;
  bool m_bConnected = false;
  std::shared_ptr<TradeTextEffects> m_effects;
  void answerTradingLogins();
  bool m_bShown = false;
};
