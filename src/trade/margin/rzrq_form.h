// RZRQForm: the base of the margin money forms beside a margin grid (the collateral transfer, the direct
// repayment). It makes the submit button and the back item, hands the fields to the keyboard keys, looks
// a six-character code up (typed, or from a tapped grid row while the form is shown), walks the control
// answers, handles the server's texts and shows the two-phase confirm whose "确定" sends the bare id.
#pragma once

#include <QPointer>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/text_field.h"
#include "trade/kit/keyboard_room.h"
#include "trade/kit/trade_text_handler.h"
#include "ui/comp_view.h"

class CVZString16;
class CVZStuffCtrlStruct;
class CVZStuffTextStruct;
class RZRQFormKeys;
class VZBarButtonItem;

inline constexpr int kCollateralCodeLength = 6;
inline constexpr int kCollateralAmountLength = 12;

// Non-empty, only "0"-"9" and ".", and a non-zero integer part.
bool VZCollateralAmountValid(const QString& amount);

class RZRQForm : public CompView, public IVZNibAwaking, public IVZTextFieldDelegate {
  Q_OBJECT
 public:
  ~RZRQForm() override;

  void awakeFromNib(const VZNib& nib) override { takeOutlets(&nib); }
  void willDisappear() override;
  void setData(CVZStuffBaseStruct* answer) override;
  int ProcessTipAndSwitchId(CVZStuffTextStruct* text);
  // The tip and the timers of the text answers go through these (tests hand in a clock of their own).
  void setTextEffects(std::shared_ptr<TradeTextEffects> effects) { m_effects = std::move(effects); }

  // The code field's editing-changed action.
  virtual void fundCodeTextFiledValueChanged(QObject* sender) = 0;
  virtual void onClickPay() = 0;
  virtual void clearData() = 0;
  // The server's figures only, before a control answer writes its own: no answer empties a typed field.
  virtual void clearFigures() = 0;
  void hideKeyBoard();

  bool textFieldShouldBeginEditing(VZTextField* field) override;
  // The edited field, the next one and the submit button stay above the keyboard.
  void textFieldDidBeginEditing(VZTextField* field) override;
  bool textFieldShouldEndEditing(VZTextField* field) override;
  bool shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                     const QString& replacement) override;

  RZRQFormKeys* keys() const { return m_keys.get(); }

 protected:
  // A transfer or repayment whose outcome is unknown: emptied as after a booked one.
  void clearActionFields() override { clearData(); }
  // What the form's nib leaves to code: the submit button and the fields.
  struct Parts {
    const char* buttonName;
    QRectF buttonFrame;
    const char* buttonTitle;
    std::vector<QPointer<VZTextField>> fields;
    VZTextField* code = nullptr;
    VZTextField* amount = nullptr;
    // The code keeps to six characters and the amount to twelve.
    bool limitsTyping = true;
  };

  RZRQForm(VZNibDecoding decoding, QWidget* parent);

  void mouseReleaseEvent(QMouseEvent* event) override;

  // The named outlets, from the form's children or else the nib.
  virtual void takeOutlets(const VZNib* nib) = 0;
  template <class T>
  void takeOutlet(QPointer<T>& slot, const char* name, const VZNib* nib) {
    if (slot) return;
    T* found = findChild<T*>(QString::fromLatin1(name));
    slot = found ? found : nib ? nib->Find<T>(QString::fromLatin1(name)) : nullptr;
  }
  // Once, on inflating: the button (its tap submits), the back item, the fields' delegate and keys.
  VZButton* setUpParts(Parts parts);
  // The back item and the page's title.
  void showNavigation();
  // While shown, a tapped row of the grid beside the form looks its code up.
  void observeGrid(int lookupId);

  void sendLookup(int requestId, const QString& code);
  // Each control of an answer with a text (untrimmed); the form is emptied first.
  virtual void applyControl(int id, const QString& text) = 0;
  virtual std::vector<TradeTextRow> textRows() = 0;
  // The texts every form acts on: the form emptied and asked again, the confirm, the silent 3050.
  std::vector<TradeTextRow> formRows(std::vector<int> againIds, int confirmTextId);
  // The credit session lost: the form emptied, the credit login off, the settings page.
  TradeTextRow creditLostRow();
  virtual void confirm(CVZStuffTextStruct& text) = 0;
  void showConfirm(const char* title, const CVZString16* body, int confirmId);
  // A six-character code, else the tip.
  static bool codeTyped(const QString& code);
  static void tip(const char* text);

  std::unique_ptr<RZRQFormKeys> m_keys;
  std::shared_ptr<TradeTextEffects> m_effects;

 private:
  std::vector<QPointer<VZTextField>> m_fields;
  QPointer<VZTextField> m_code, m_amount;
  QPointer<VZButton> m_submit;
  QPointer<TradeKeyboardRoom> m_room;
  bool m_limitsTyping = true;
  QPointer<VZBarButtonItem> _pNaviBackBtn;
  std::unique_ptr<TradeTextHandler> m_text;
  VZObservations m_observations{this};
};
