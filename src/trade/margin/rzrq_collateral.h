// CollateralIn / CollateralOut: the collateral transfer form between the ordinary and the credit
// account, one class over a member table, beside the margin grid that lists the securities (a tapped
// row fills the form). A six-character code looks the security up (1959 in, 1961 out); the submit is
// two-phase: the server's confirmation text (3016 in, 3020 out) is confirmed in an alert whose "确定"
// sends the bare confirm id (1960, 1962). The transfer in reads the available amount from the grid.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/text_field.h"
#include "trade/kit/trade_text_handler.h"
#include "ui/comp_view.h"

class CVZStuffCtrlStruct;
class CVZStuffTextStruct;
class RZRQFormKeys;
class VZBarButtonItem;

inline constexpr int kCollateralCodeLength = 6;
inline constexpr int kCollateralAmountLength = 12;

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

// Non-empty, only "0"-"9" and ".", and a non-zero integer part.
bool VZCollateralAmountValid(const QString& amount);

class RZRQCollateral : public CompView, public IVZNibAwaking, public IVZTextFieldDelegate {
  Q_OBJECT
 public:
  RZRQCollateral(const RZRQCollateralKind& kind, VZNibDecoding, QWidget* parent);
  ~RZRQCollateral() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool) override {}
  void setData(CVZStuffBaseStruct* answer) override;
  int ProcessTipAndSwitchId(CVZStuffTextStruct* text);

  void requestDataWithCode(const QString& code);
  // The code field's editing-changed action.
  void fundCodeTextFiledValueChanged(QObject* sender);
  void onClickPay();
  void clearData();
  // The 2121 cell of the sibling grid row whose 2102 cell is the code (both trimmed); empty when none.
  QString getKYYE(const QString& code) const;
  void hideKeyBoard();

  bool textFieldShouldBeginEditing(VZTextField* field) override;
  bool textFieldShouldEndEditing(VZTextField* field) override;
  bool shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                     const QString& replacement) override;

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
  RZRQFormKeys* keys() const { return m_keys.get(); }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void takeOutlets(const VZNib* nib);
  void applyControls(CVZStuffCtrlStruct* ctrl);
  void confirm(CVZStuffTextStruct& text);
  std::vector<TradeTextRow> textRows();

  const RZRQCollateralKind& m_kind;
  bool m_isNeedRequest = false;
  QPointer<VZTextField> _stockCode, _transAmount, _normalSeat, _normalAccount;
  QPointer<QLabel> _stockName, userInfo, amount;
  QPointer<VZButton> _transBttn;
  QPointer<VZBarButtonItem> _pNaviBackBtn;
  std::unique_ptr<RZRQFormKeys> m_keys;
  std::unique_ptr<TradeTextHandler> m_text;
  int m_nObserver = 0;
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
