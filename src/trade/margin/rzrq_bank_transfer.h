// The credit account's bank transfers: RZRQBankToSec (bank to credit account, 1996, with the bank
// balance query) and RZRQSecToBank (credit account to bank, 1998, with the transferable amount) over the
// single-bank form's rows, cells, picker and keyboard. The server's form answer (36701 the banks, 36702
// to 36705 the inputs, bit 27 hides one) decides the rows; the transfer's text depends on how many inputs
// show; the server's confirmation (3014, 3015) opens the margin confirm panel ("rzrqb2q", "rzrqq2b") as
// a pop-up, whose OK books it (1997, 1999).
#pragma once

#include <QPointer>

#include "comm/request_text.h"
#include "trade/kit/keyboard_room.h"
#include "trade/transfer_form/bank_transfer_form.h"

class VZBarButtonItem;

inline constexpr const char* kRZRQBalanceAccepted = "查银行余额已受理,请稍等...";

class RZRQBankTransfer : public BankTransferForm {
  Q_OBJECT
 public:
  void onFinishInflate() override;
  void didAppear() override;
  void requestData(bool queue) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void transForm() override;
  void reSearch() override;
  void didSumbitOk(int requestId, int reqctrl) override;
  int onNotifyProcess(const QVariant&) override { return 0; }
  void willDisappear() override;
  // Every row asks for the app's keyboard; the amount gets the decimal pad.
  bool textFieldShouldBeginEditing(VZTextField* field) override;
  void textFieldDidBeginEditing(VZTextField* field) override;

  bool toSecurities() const { return m_toSecurities; }
  // The shown transfer inputs (for securities to bank without the transferable amount).
  int shownInputs() const;

 protected:
  RZRQBankTransfer(bool toSecurities, QWidget* parent);
  RZRQBankTransfer(bool toSecurities, VZNibDecoding decoding, QWidget* parent);
  void makeTextHandler(std::shared_ptr<TradeTextEffects> effects) override;

 private:
  bool applyCreditControls(CVZStuffCtrlStruct* ctrl);
  std::vector<VZRequestControl> transferPairs() const;
  std::vector<VZRequestControl> queryPairs() const;
  VZRequestControl pairOf(int ctrlId, int kind) const;
  void sendNow(const VZRequestText& text);
  // The edited field, the next typed one and the button they lead to above the keyboard.
  void keepAboveKeyboard(VZTextField* field);

  bool m_toSecurities;
  QPointer<VZBarButtonItem> _pNaviBackBtn;
  QPointer<TradeKeyboardRoom> m_room;
};

class RZRQBankToSec : public RZRQBankTransfer {
  Q_OBJECT
 public:
  explicit RZRQBankToSec(QWidget* parent = nullptr);
  RZRQBankToSec(VZNibDecoding decoding, QWidget* parent);
  static TransferFormConfig configuration();
};

class RZRQSecToBank : public RZRQBankTransfer {
  Q_OBJECT
 public:
  explicit RZRQSecToBank(QWidget* parent = nullptr);
  RZRQSecToBank(VZNibDecoding decoding, QWidget* parent);
  static TransferFormConfig configuration();
};

void VZRegisterRZRQBankTransferNibClasses();
