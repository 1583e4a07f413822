// TradeOrderKeypad: the number pad of the order forms (the stock buy and sell form, the margin and the
// share-transfer forms configure it). It is the delegate of the form's code, price and amount fields
// (and of the share-transfer confirm forms' agreement-number and seat fields):
// it picks each field's keyboard, lays a key of its own over the pad's empty bottom-left key (a point for
// the price, "000" for the amount, "ABC"/"123" switching the code field between digits and letters) and a
// hide button above the keyboard's top-right corner, once the keyboard says it is shown, and keeps the
// fields' length limits. What the form does around it (its search list, its name label, its order
// value, its begin-editing step) it hands in as hooks.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <initializer_list>

#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/text_field.h"

inline constexpr QRectF kTradeKeyFrame{0, 163, 106, 53};
inline constexpr QRectF kTradeLetterKeyFrame{2, 173, 77, 42};
// Relative to the keyboard's top-left corner: above its top-right corner.
inline constexpr QRectF kTradeHideKeyFrame{257, -25, 60, 25};
inline constexpr int kTradeCodeDigits = 6;

// The keys the forms lay over the on-screen keyboard (the order pad's, the money forms', the searches').
// The hide key, unplaced and hidden.
VZButton* VZMakeKeyboardHideKey(const char* objectName, const QRectF& frame);
// A key the keyboard showed, taken off it and hidden (one above it once the keyboard's slide away ended).
void VZTakeKeyBack(VZButton* key);
// While on, placeKeys runs each time the keyboard has shown.
void VZFollowKeyboard(VZObservations& whileEditing, bool on, std::function<void()> placeKeys);

// The field being edited.
enum TradeKeypadField : int {
  kKeypadPrice = 0,
  kKeypadAmount = 1,
  kKeypadCode = 2,
  kKeypadAgreement = 3,
  kKeypadSeat = 4
};

struct TradeOrderKeypadHooks {
  // A price or amount edit starts: the form hides its search list.
  std::function<void()> hideSearchList;
  // A price edit starts: the book's drag picture goes.
  std::function<void()> priceEditStarts;
  // The code field changes while it held fewer than six characters: the name and limits reset.
  std::function<void()> codeChangesShort;
  // The extra key changed the amount.
  std::function<void()> amountChanged;
  // A field started editing (the form's begin-editing step).
  std::function<void(VZTextField*)> didBeginEdit;
  // The hide button was tapped (before the fields end editing).
  std::function<void()> hideTapped;
};

class TradeOrderKeypad : public QObject, public IVZTextFieldDelegate {
  Q_OBJECT
 public:
  explicit TradeOrderKeypad(QObject* owner = nullptr);
  ~TradeOrderKeypad() override;

  // Takes the fields (any may be null) as their delegate; buyLimits: the amount keeps to 8 digits (its
  // field's limit, refused with its word) and the extra key fills it up to them (the buy form), else "000"
  // is always appended and the amount keeps to its kind's length.
  void setFields(VZTextField* code, VZTextField* price, VZTextField* amount, bool buyLimits);
  // The share-transfer confirm forms' agreement-number and seat fields (either may be null): number pad
  // fields whose extra key stays blank and does nothing.
  void setAgreementFields(VZTextField* number, VZTextField* seat);
  void setHooks(TradeOrderKeypadHooks hooks) { m_hooks = std::move(hooks); }
  // With buy limits, how many characters the amount takes (the extra key still fills to 8 digits).
  void setAmountLength(int characters);

  bool textFieldShouldBeginEditing(VZTextField* field) override;
  void textFieldDidBeginEditing(VZTextField* field) override;
  bool textFieldShouldEndEditing(VZTextField* field) override;
  bool shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                     const QString& replacement) override;
  bool textFieldShouldReturn(VZTextField* field) override;

  // Places the extra key and the hide button on the shown keyboard (the did-show notification, and at
  // once when an edit starts).
  void keyboardWillShow();
  void btnKeyBoardClick();
  // Ends every edit of the fields.
  void hideKeyBoard();
  // The page shows again, or the keyboard went: the next edit places the key anew.
  void resetForAppearance();

  // The amount after the extra key: three zeros, or for the buy form as many as keep it to 8 digits.
  static QString amountWithZeros(const QString& amount, bool buyLimits);

  int fieldType() const { return m_btn_Type; }
  bool isChangeKeyBoard() const { return is_ChangeKeyBoard; }
  bool isKeyShown() const { return _isKeyShown; }
  void setKeyShown(bool shown) { _isKeyShown = shown; }
  VZButton* keyButton() const { return btnKeyBorad; }
  VZButton* hideButton() const { return btnHideKeyBoard; }

 private:
  void takeFields(std::initializer_list<VZTextField*> fields);
  void buildButtons();
  void styleKey();
  void observeKeyboard(bool on);
  bool ownsInput() const;
  void takeButtonsBack();

  QPointer<VZTextField> m_code, m_price, m_amount, m_number, m_seat;
  bool m_bBuyLimits = true;
  int m_nAmountLength = 8;
  TradeOrderKeypadHooks m_hooks;
  int m_btn_Type = kKeypadPrice;
  bool is_ChangeKeyBoard = false;
  bool _isKeyShown = false;
  QPointer<VZButton> btnKeyBorad, btnHideKeyBoard;
  // The keyboard showing, while a field is being edited.
  VZObservations m_keyboardShown{this};
  // The keyboard going, from the first fields on.
  VZObservations m_keyboardGone{this};
};
