// DirectRepay / DirectPay: settling the credit account's debts outside order entry, one class over a
// member table. DirectRepay repays financing debt in cash: its balance query (1966, reqctrl 5118) fills
// the balance, debt, interest and the total owed (a button whose tap copies it into the amount); the
// amount is submitted (1966) and the server's 3016 text confirmed with 1967. DirectPay returns lent
// securities: a code typed or picked from the margin grid beside it is looked up (1968), the quantity
// submitted (1968) and the 3020 text confirmed with 1969.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QRectF>
#include <QString>

#include "trade/margin/rzrq_form.h"

struct RZRQRepayKind {
  const char* button;
  QRectF buttonFrame;
  int requestId;
  int confirmTextId;
  const char* confirmTitle;
  int confirmId;
  const char* noAmountTip;
  // The cash repayment (else the securities return).
  bool cash;
};
extern const RZRQRepayKind kDirectRepayKind;
extern const RZRQRepayKind kDirectPayKind;
inline constexpr int kRZRQRepayTipDelayMs = 1000;

// Non-empty, only "0"-"9" and "." (so "0" and "1.2.3" pass).
bool VZRepayAmountFormatValid(const QString& amount);

class RZRQRepay : public RZRQForm {
  Q_OBJECT
 public:
  RZRQRepay(const RZRQRepayKind& kind, VZNibDecoding, QWidget* parent);

  void onFinishInflate() override;
  void didAppear() override;
  // The balance query (cash only): queued when wait is set, else at once.
  void requestData(bool wait) override;

  void requestDataWithCode(const QString& code);
  void fundCodeTextFiledValueChanged(QObject* sender) override;
  void onClickPay() override;
  void onClickOwnTtl();
  void clearData() override;
  void clearFigures() override;

  bool textFieldShouldBeginEditing(VZTextField* field) override;

  const RZRQRepayKind& kind() const { return m_kind; }
  VZTextField* amountField() const { return t_payAmount; }
  VZTextField* codeField() const { return t_stockCode; }
  VZButton* owedButton() const { return b_amountOwnTtl; }
  VZButton* payButton() const { return _payBtn; }
  QLabel* label(const char* name) const;

 private:
  void takeOutlets(const VZNib* nib) override;
  void applyControl(int id, const QString& text) override;
  void confirm(CVZStuffTextStruct& text) override;
  std::vector<TradeTextRow> textRows() override;

  const RZRQRepayKind& m_kind;
  QPointer<QLabel> l_availBalance, l_debtAmountTtl, l_debetInterestTtl, l_stockName, l_debtAmount,
      l_availAmount;
  QPointer<VZButton> b_amountOwnTtl, _payBtn;
  QPointer<VZTextField> t_payAmount, t_stockCode;
};

class DirectRepay : public RZRQRepay {
  Q_OBJECT
 public:
  explicit DirectRepay(QWidget* parent = nullptr) : DirectRepay(VZNibDecoding{}, parent) {}
  DirectRepay(VZNibDecoding decoding, QWidget* parent) : RZRQRepay(kDirectRepayKind, decoding, parent) {}
};

class DirectPay : public RZRQRepay {
  Q_OBJECT
 public:
  explicit DirectPay(QWidget* parent = nullptr) : DirectPay(VZNibDecoding{}, parent) {}
  DirectPay(VZNibDecoding decoding, QWidget* parent) : RZRQRepay(kDirectPayKind, decoding, parent) {}
};

void VZRegisterRZRQRepayNibClasses();
