// FundShare: the dividend setting of page 2641 on the fund order-form base, beside the fund list table of
// type 5. The table hands it the funds held ("KFSJJ_FHSZ_Notification_Receive_Data") and the tapped row
// ("KFSJJ_FHSZ_Notification"); a fund chosen in the picker or the list is looked up (2034: its current
// setting and the modes offered), and the mode's row goes out in the modes' control with the two-phase
// confirm (2035).
#pragma once

#include <QStringList>

#include "trade/fund/fund_order_form.h"

extern const FundFormMember kFundShareMember;

class FundShare : public FundOrderForm {
  Q_OBJECT
 public:
  explicit FundShare(QWidget* parent = nullptr);
  FundShare(VZNibDecoding decoding, QWidget* parent);
  ~FundShare() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool) override {}
  void clearData() override;
  void clearState() override;

  void setFunds(const QVariant& object);
  void didReceiveTBViewCellSelected(const QVariant& object);

  int numberOfSectionsInTableView(VZTableView*) override { return 2; }
  int numberOfRowsInSection(VZTableView*, int) override { return 1; }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void setPickerSelected(const QString& text, ChoicePicker* picker) override;

  int fundIndex() const { return fundNamePickerIndex; }
  int methodIndex() const { return shareMethodPickerIndex; }
  const QStringList& shareMethods() const { return m_shareMethods; }
  ChoicePicker* methodPicker() const { return shareMethodPicker; }
  QLabel* fundCodeLabel() const { return fundCode; }
  QLabel* shareSettingLabel() const { return shareSetting; }

 protected:
  std::optional<std::vector<std::pair<int, QString>>> submitPairs() override;
  bool takeControl(int ctrlId, const QString& text) override;
  void clearBeforeControls() override {}
  bool clearsOnAccept() const override { return false; }
  // The chosen fund and mode are what the setting sends: once its outcome is unknown the fund is chosen no
  // more, so a second tap asks for one instead of setting it twice.
  void clearActionFields() override;

 private:
  void observe(bool on);
  bool chosen() const;
  void setRows(ChoicePicker* picker, const QStringList& rows);

  QStringList fundNames, fundCodes, shareTypes, m_shareMethods;
  int fundNamePickerIndex = -1;
  int shareMethodPickerIndex = 0;
  QPointer<ChoicePicker> shareMethodPicker;
  QPointer<QLabel> fundCode, shareSetting;
  // The fund list and the row taps while shown.
  VZObservations m_fundNotices{this};
};
