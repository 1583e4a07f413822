// HBJJPurchase, HBJJRedeem: the money-fund purchase (page 3011) and redemption (page 3013) forms, members
// of the fund order-form family. Their own: the lookup, submit and confirm ids of each side (the code goes
// out as the security code), no opening request, the six labels of the fund, a code shorter than six
// characters empties the labels and the amount, the server's question and the charge types loaded into the
// hidden picker with no row to show them. The redemption form takes the fund of a tapped row of the
// money-fund grid ("HBJJ_JJSH_Notification") while its page is shown.
#pragma once

#include "trade/fund/fund_order_form.h"

extern const FundFormMember kHBJJPurchaseMember;
extern const FundFormMember kHBJJRedeemMember;

// The money-fund side of the family.
class HBJJForm : public FundOrderForm {
  Q_OBJECT
 public:
  HBJJForm(const FundFormMember& member, QWidget* parent);
  HBJJForm(const FundFormMember& member, VZNibDecoding decoding, QWidget* parent);

  void didAppear() override;
  void willDisappear() override;
  void requestData(bool) override {}
  void clearData() override;
  void fundCodeTextFiledValueChanged(QObject* sender) override;
  // The charge types have no row: the table is the two input rows alone.
  int numberOfSectionsInTableView(VZTableView*) override { return 1; }
};

class HBJJPurchase : public HBJJForm {
  Q_OBJECT
 public:
  explicit HBJJPurchase(QWidget* parent = nullptr);
  HBJJPurchase(VZNibDecoding decoding, QWidget* parent);
};

class HBJJRedeem : public HBJJForm {
  Q_OBJECT
 public:
  explicit HBJJRedeem(QWidget* parent = nullptr);
  HBJJRedeem(VZNibDecoding decoding, QWidget* parent);

  void willAppear() override;
  void willDisappear() override;
  // The grid's object: a dictionary with a "fundCode".
  void didReceiveTBViewCellSelected(const QVariant& object);

 private:
  void observe(bool on);
  // The holding row taps while shown.
  VZObservations m_rowNotice{this};
};
