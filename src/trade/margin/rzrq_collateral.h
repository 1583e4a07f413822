// CollateralIn / CollateralOut: the collateral transfer form between the ordinary and the credit
// account, one class over a member table, beside the margin grid that lists the securities (a tapped
// row fills the form). A six-character code looks the security up (1959 in, 1961 out); the submit is
// two-phase: the server's confirmation text (3016 in, 3020 out) is confirmed in an alert whose "确定"
// sends the bare confirm id (1960, 1962). The transfer in reads the available amount from the grid.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

#include "trade/margin/rzrq_form.h"

// What a member is.
struct RZRQCollateralKind {
  const char* button;
  int requestId;
  int confirmTextId;
  const char* confirmTitle;
  int confirmId;
  // The transfer in: its amount from the grid, its lookup disarmed at first, seat and account lose the
  // keyboard in clearData.
  bool in;
};
extern const RZRQCollateralKind kCollateralInKind;
extern const RZRQCollateralKind kCollateralOutKind;

class RZRQCollateral : public RZRQForm {
  Q_OBJECT
 public:
  RZRQCollateral(const RZRQCollateralKind& kind, VZNibDecoding, QWidget* parent);

  void onFinishInflate() override;
  void didAppear() override;
  void requestData(bool) override {}

  void requestDataWithCode(const QString& code);
  void fundCodeTextFiledValueChanged(QObject* sender) override;
  void onClickPay() override;
  void clearData() override;
  void clearFigures() override;
  // The 2121 cell of the sibling grid row whose 2102 cell is the code (both trimmed); empty when none.
  QString getKYYE(const QString& code) const;

  const RZRQCollateralKind& kind() const { return m_kind; }
  bool isNeedRequest() const { return m_isNeedRequest; }
  VZTextField* codeField() const { return _stockCode; }
  VZTextField* amountField() const { return _transAmount; }
  VZTextField* seatField() const { return _normalSeat; }
  VZTextField* accountField() const { return _normalAccount; }
  QLabel* nameLabel() const { return _stockName; }
  QLabel* infoLabel() const { return userInfo; }
  QLabel* amountLabel() const { return amount; }
  VZButton* transferButton() const { return _transBttn; }

 private:
  void takeOutlets(const VZNib* nib) override;
  void applyControl(int id, const QString& text) override;
  void confirm(CVZStuffTextStruct& text) override;
  std::vector<TradeTextRow> textRows() override;

  const RZRQCollateralKind& m_kind;
  bool m_isNeedRequest = false;
  QPointer<VZTextField> _stockCode, _transAmount, _normalSeat, _normalAccount;
  QPointer<QLabel> _stockName, userInfo, amount;
  QPointer<VZButton> _transBttn;
};

class CollateralIn : public RZRQCollateral {
  Q_OBJECT
 public:
  explicit CollateralIn(QWidget* parent = nullptr) : CollateralIn(VZNibDecoding{}, parent) {}
  CollateralIn(VZNibDecoding decoding, QWidget* parent)
      : RZRQCollateral(kCollateralInKind, decoding, parent) {}
};

class CollateralOut : public RZRQCollateral {
  Q_OBJECT
 public:
  explicit CollateralOut(QWidget* parent = nullptr) : CollateralOut(VZNibDecoding{}, parent) {}
  CollateralOut(VZNibDecoding decoding, QWidget* parent)
      : RZRQCollateral(kCollateralOutKind, decoding, parent) {}
};

void VZRegisterRZRQCollateralNibClasses();
