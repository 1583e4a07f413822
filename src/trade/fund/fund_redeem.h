// FundRedeem: the redemption form of page 2635, a member of the fund order-form family. It has no code
// field: the holdings grid of its page hands it the funds held ("KFSJJ_JJSH_Notification_Receive_Data")
// and the tapped row ("KFSJJ_JJSH_Notification"); the customer picks a fund there or in the form's picker,
// the lookup shows its code, net value, available shares and status, and the units go out with the
// deferred-redemption choice. The holdings page hands a fund over in "KFSJJ_JJCC_FUNDCODE".
#pragma once

#include <QStringList>
#include <QVariantMap>

#include "trade/fund/fund_order_form.h"

extern const FundFormMember kFundRedeemMember;
inline constexpr const char* kFundNoFund = "请选择基金";

class FundRedeem : public FundOrderForm {
  Q_OBJECT
 public:
  explicit FundRedeem(QWidget* parent = nullptr);
  FundRedeem(VZNibDecoding decoding, QWidget* parent);

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool) override {}
  void clearState() override;

  // The notifications' objects.
  void setFunds(const QVariant& object);
  void didReceiveTBViewCellSelected(const QVariant& object);
  void onClickRedeemDelay();
  void setDelaySelected(bool selected);
  bool delaySelected() const { return m_bDelay; }
  // A fund of the lists is chosen.
  bool hasChosenFund() const;

  int numberOfSectionsInTableView(VZTableView*) override { return 1; }
  int numberOfRowsInSection(VZTableView*, int) override { return 2; }
  void setPickerSelected(const QString& text, ChoicePicker* picker) override;

  const QStringList& fundNames() const { return _fundNames; }
  const QStringList& fundCodes() const { return _fundCodes; }
  VZButton* delayButton() const { return _delayBtn; }

 protected:
  std::optional<std::vector<std::pair<int, QString>>> submitPairs() override;
  bool takeControl(int ctrlId, const QString& text) override;
  void controlsTaken() override;
  VZTableViewCell* memberCell(VZTableView* table, const VZIndexPath& indexPath) override;
  void memberRowSelected(const VZIndexPath& indexPath) override;

 private:
  void observe(bool on);
  void setFundPickData(const QString& text, int row);

  QStringList _fundNames, _fundCodes;
  QPointer<VZButton> _delayBtn;
  bool m_bDelay = false;
  // The fund list and the row taps while shown.
  VZObservations m_fundNotices{this};
};
