// LOFSubscription, LOFPurchase, LOFRedeem, LOFTransform: the listed-fund order forms (pages 3015–3018),
// members of the fund order-form family. Their own: the opening request 20610 as subscription and purchase
// appear, the lookup 20601 with the security code, the fund's name and what is available (cash or units), a
// code emptied empties the name alone, titles from the "OpenFund" entries (else the menu row's
// "DetailViewTitle"). Redemption and conversion take the fund of a holdings row ("LOF_GPCC_Notification")
// while shown. The conversion fills an out side and an in side, told apart by the field being edited,
// and submits five controls.
#pragma once

#include <QPointer>

#include "trade/fund/fund_order_form.h"

extern const FundFormMember kLOFSubscriptionMember;
extern const FundFormMember kLOFPurchaseMember;
extern const FundFormMember kLOFRedeemMember;
extern const FundFormMember kLOFTransformMember;
inline constexpr const char* kLOFCellId = "KTableCell_LOF";

// The listed-fund side of the family.
class LOFForm : public FundOrderForm {
  Q_OBJECT
 public:
  LOFForm(const FundFormMember& member, QWidget* parent);
  LOFForm(const FundFormMember& member, VZNibDecoding decoding, QWidget* parent);

  void didAppear() override;
  void willDisappear() override;
  void clearData() override;
  void clearState() override;
  int numberOfSectionsInTableView(VZTableView*) override { return 1; }

 protected:
  VZTableViewCell* memberCell(VZTableView* table, const VZIndexPath& indexPath) override;
  // Holdings rows are taken while the page is shown (redemption and conversion).
  virtual bool takesHoldings() const { return false; }
  virtual void didReceiveTBViewCellSelected(const QVariant& object);

 public:
  // Writes a code into the code field and looks it up: queued (wait) or at once; nothing for no code.
  void requestFromStock(const QString& code, bool wait);

 private:
  void observe(bool on);
  // The holding row taps while shown.
  VZObservations m_rowNotice{this};
};

class LOFSubscription : public LOFForm {
  Q_OBJECT
 public:
  explicit LOFSubscription(QWidget* parent = nullptr);
  LOFSubscription(VZNibDecoding decoding, QWidget* parent);
};

class LOFPurchase : public LOFForm {
  Q_OBJECT
 public:
  explicit LOFPurchase(QWidget* parent = nullptr);
  LOFPurchase(VZNibDecoding decoding, QWidget* parent);
};

class LOFRedeem : public LOFForm {
  Q_OBJECT
 public:
  explicit LOFRedeem(QWidget* parent = nullptr);
  LOFRedeem(VZNibDecoding decoding, QWidget* parent);

 protected:
  bool takesHoldings() const override { return true; }
};

class LOFTransform : public LOFForm {
  Q_OBJECT
 public:
  explicit LOFTransform(QWidget* parent = nullptr);
  LOFTransform(VZNibDecoding decoding, QWidget* parent);

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void didAppear() override;
  void clearData() override;
  void clearState() override;
  void fundCodeTextFiledValueChanged(QObject* sender) override;
  void textFieldDidBeginEditing(VZTextField* field) override;
  bool shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                     const QString& replacement) override;
  int numberOfRowsInSection(VZTableView*, int section) override { return section == 0 ? 3 : 0; }

  VZTextField* fundCodeInField() const { return m_inField; }
  QLabel* fundInName() const { return m_inName; }
  // True while the out side is the one being filled.
  bool transOutEdit() const { return _bTransOutEdit; }

 protected:
  bool takesHoldings() const override { return true; }
  void didReceiveTBViewCellSelected(const QVariant& object) override;
  std::optional<std::vector<std::pair<int, QString>>> submitPairs() override;
  bool takeControl(int ctrlId, const QString& text) override;
  void endEditing() override;

 private:
  QPointer<VZTextField> m_inField;
  QPointer<QLabel> m_inName;
  bool _bTransOutEdit = true;
};
