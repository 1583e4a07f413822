/*
 * Lays a context key and a hide key over the on-screen keyboard while one of the form's fields is
 * edited. Handing in fields makes this object their delegate, builds the two buttons once and
 * starts watching for the keyboard to go. When an edit begins, m_btn_Type records which field it
 * is, and that value then decides both how the key looks and what a tap on it does. _isKeyShown
 * tells whether the keys are already placed: while it is false an edit places them, while it is
 * true an edit only restyles them. The hooks are optional and are tested before each call.
 */
#include "trade/kit/trade_order_keypad.h"

#include <QWidget>
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/view.h"

namespace {

constexpr const char* kPointKey = "point.png";
constexpr const char* kZerosKey = "ThreeZero.png";
constexpr const char* kLettersKey = "ABC.png";
constexpr const char* kDigitsTitle = "123";
constexpr const char* kLetterKey = "keyboard_letter_two.png";
constexpr const char* kLetterKeyPressed = "keyboard_letter_one.png";
constexpr const char* kHideKey = "wtKeyBoard.png";
constexpr const char* kHideKeyPressed = "wtKeyBoardPress.png";
constexpr int kBuyAmountDigits = 8;

VZImage Picture(const char* name) {
  return UIImagePlus::imageNamed(QString::fromLatin1(name));
}

}  // namespace

VZButton* VZMakeKeyboardHideKey(const char* objectName, const QRectF& frame) {
  // Made without a parent, so the caller has to delete it, as the keypad's destructor does.
  auto* key = new VZButton;
  key->setObjectName(QString::fromLatin1(objectName));
  key->setFrame(frame);
  key->setBackgroundImage(Picture(kHideKey), VZControlState::Normal);
  key->setBackgroundImage(Picture(kHideKeyPressed), VZControlState::Highlighted);
  key->hide();
  return key;
}

void VZTakeKeyBack(VZButton* key) {
  VZSoftKeyboard::shared().putDown(key);
}

void VZFollowKeyboard(VZObservations& whileEditing, bool on, std::function<void()> placeKeys) {
  const QString shown = QString::fromLatin1(kVZKeyboardDidShowNotification);
  if (!on)
    whileEditing.clear();
  else if (!whileEditing.isObserving(shown))
    whileEditing.observe(
        shown, [placeKeys = std::move(placeKeys)](const QString&, const QVariantMap&) { placeKeys(); });
}

TradeOrderKeypad::TradeOrderKeypad(QObject* owner) : QObject(owner) {}

TradeOrderKeypad::~TradeOrderKeypad() {
  // The buttons may sit in the keyboard's widgets instead of under this object, so they are
  // deleted by hand. If the keyboard destroyed them first, the QPointers are null and the delete
  // does nothing.
  delete btnKeyBorad.data();
  delete btnHideKeyBoard.data();
}

void TradeOrderKeypad::setFields(VZTextField* code, VZTextField* price, VZTextField* amount, bool buyLimits) {
  m_code = code;
  m_price = price;
  m_amount = amount;
  m_bBuyLimits = buyLimits;
  // The buy form's amount keeps to its digits with the word of its kind, as every refused key does.
  if (amount) amount->setLimit(buyLimits ? m_nAmountLength : 0);
  takeFields({code, price, amount});
}

void TradeOrderKeypad::setAgreementFields(VZTextField* number, VZTextField* seat) {
  m_number = number;
  m_seat = seat;
  takeFields({number, seat});
}

void TradeOrderKeypad::takeFields(std::initializer_list<VZTextField*> fields) {
  for (VZTextField* field : fields) {
    if (!field) continue;
    field->setDelegate(this);
    field->setShowsSoftKeyboard(true);
    field->setKeyboardType(VZKeyboardTypeNumberPad);
  }
  // setFields and setAgreementFields both come through here; buildButtons and the observing test
  // below make the second call add nothing twice.
  buildButtons();
  // The app's keyboard follows the focus from its first use on.
  VZSoftKeyboard::shared();
  // The keyboard going takes the keys with it; the next edit places them again.
  const QString willHide = QString::fromLatin1(kVZKeyboardWillHideNotification);
  if (!m_keyboardGone.isObserving(willHide)) {
    m_keyboardGone.observe(willHide, [this](const QString&, const QVariantMap&) {
      _isKeyShown = false;
      takeButtonsBack();
    });
  }
}

void TradeOrderKeypad::buildButtons() {
  if (btnKeyBorad) return;
  btnKeyBorad = new VZButton;
  btnKeyBorad->setObjectName(QStringLiteral("tradeKeypadKey"));
  btnKeyBorad->setFrame(kTradeKeyFrame);
  btnKeyBorad->hide();
  connect(btnKeyBorad, &VZButton::clicked, this, &TradeOrderKeypad::btnKeyBoardClick);
  btnHideKeyBoard = VZMakeKeyboardHideKey("tradeKeypadHide", kTradeHideKeyFrame);
  connect(btnHideKeyBoard, &VZButton::clicked, this, [this] {
    if (m_hooks.hideTapped) m_hooks.hideTapped();
    hideKeyBoard();
  });
}

// ---- Editing

bool TradeOrderKeypad::textFieldShouldBeginEditing(VZTextField* field) {
  if (!field) return true;
  // A field the customer taps lies in the key window on the phone; here a pop-up may have left the
  // main window inactive, and the keyboard follows the application's focus.
  if (QWidget* window = field->window(); window && !window->isActiveWindow()) window->activateWindow();
  // The number pad is the default for each edit; only the code field's branch may replace it. The
  // branches must run before styleKey, which reads the type and the letter mode they set.
  field->setKeyboardType(VZKeyboardTypeNumberPad);
  if (field == m_price) {
    if (m_hooks.hideSearchList) m_hooks.hideSearchList();
    // Leaving the code field for another one ends letter mode, so the next code edit starts with
    // digits again.
    is_ChangeKeyBoard = false;
    m_btn_Type = kKeypadPrice;
    if (m_hooks.priceEditStarts) m_hooks.priceEditStarts();
  } else if (field == m_amount) {
    if (m_hooks.hideSearchList) m_hooks.hideSearchList();
    is_ChangeKeyBoard = false;
    m_btn_Type = kKeypadAmount;
  } else if (field == m_code) {
    m_btn_Type = kKeypadCode;
    // The letter mode is read here and not reset, so the switch made in btnKeyBoardClick survives
    // the new edit it starts.
    field->setKeyboardType(is_ChangeKeyBoard ? VZKeyboardTypeASCIICapable : VZKeyboardTypeNumberPad);
  } else if (field == m_number || field == m_seat) {
    if (m_hooks.hideSearchList) m_hooks.hideSearchList();
    is_ChangeKeyBoard = false;
    m_btn_Type = field == m_number ? kKeypadAgreement : kKeypadSeat;
  }
  if (!_isKeyShown) {
    // Placing is tried at once for a keyboard that is already there. If it has no view yet,
    // keyboardWillShow returns early, and the did-show observation made just before places the
    // keys later.
    observeKeyboard(true);
    keyboardWillShow();
  } else if (btnKeyBorad) {
    btnKeyBorad->setImageName(QString());
  }
  if (_isKeyShown) styleKey();
  // A widget without a parent would open as a window of its own when shown, so the key appears
  // only once it has been placed.
  if (btnKeyBorad && btnKeyBorad->parentWidget()) btnKeyBorad->show();
  return true;
}

void TradeOrderKeypad::textFieldDidBeginEditing(VZTextField* field) {
  if (m_hooks.didBeginEdit) m_hooks.didBeginEdit(field);
}

bool TradeOrderKeypad::textFieldShouldEndEditing(VZTextField*) {
  observeKeyboard(false);
  return true;
}

bool TradeOrderKeypad::textFieldShouldReturn(VZTextField* field) {
  if (field) field->resignFirstResponder();
  _isKeyShown = false;
  return true;
}

bool TradeOrderKeypad::shouldChangeCharactersInRange(VZTextField* field, VZTextRange range, const QString&) {
  if (field && field == m_code) {
    // The length is the one before the change: typing the sixth digit fires the hook, while
    // deleting from a full six-digit code does not.
    if (field->text().size() < kTradeCodeDigits && m_hooks.codeChangesShort) m_hooks.codeChangesShort();
    // Only where the change starts counts, not how long the new text is. With six digits in the
    // field, typing at location 6 is refused, while replacing the last digit, at location 5, goes
    // through.
    return range.location < kTradeCodeDigits;
  }
  return true;
}

// Nothing records which field holds the focus, so each one is asked to give it up.
void TradeOrderKeypad::hideKeyBoard() {
  for (VZTextField* field :
       {m_amount.data(), m_price.data(), m_code.data(), m_number.data(), m_seat.data()}) {
    if (field) field->resignFirstResponder();
  }
  is_ChangeKeyBoard = false;
  _isKeyShown = false;
}

void TradeOrderKeypad::resetForAppearance() {
  _isKeyShown = false;
  is_ChangeKeyBoard = false;
}

void TradeOrderKeypad::observeKeyboard(bool on) {
  if (!on) {
    m_keyboardShown.clear();
    return;
  }
  // One observation is enough; without this test, moving between fields would stack them and place
  // the keys several times.
  if (!m_keyboardShown.isEmpty()) return;
  // Only for its own fields: a form whose page went with an edit open (kept in the page cache) would lay
  // its key over the next form's.
  m_keyboardShown.observe(QString::fromLatin1(kVZKeyboardDidShowNotification),
                          [this](const QString&, const QVariantMap&) {
                            if (ownsInput()) keyboardWillShow();
                          });
}

bool TradeOrderKeypad::ownsInput() const {
  const QWidget* input = VZSoftKeyboard::shared().input();
  // The null test matters: with no field being edited, input would otherwise equal an unset field,
  // both being null.
  return input &&
         (input == m_code || input == m_price || input == m_amount || input == m_number || input == m_seat);
}

// ---- The keys on the keyboard

void TradeOrderKeypad::styleKey() {
  if (!btnKeyBorad) return;
  // One button serves both looks, so each branch has to undo what the other set: letters clear the
  // image, digits clear the title and both backgrounds.
  const bool letters = m_btn_Type == kKeypadCode && is_ChangeKeyBoard;
  btnKeyBorad->setFrame(letters ? kTradeLetterKeyFrame : kTradeKeyFrame);
  btnKeyBorad->setAutoresizingMask(
      letters ? VZAutoresizingFlexibleLeftMargin | VZAutoresizingFlexibleTopMargin : 0);
  if (letters) {
    btnKeyBorad->setImageName(QString());
    btnKeyBorad->setTitle(QString::fromLatin1(kDigitsTitle), VZControlState::Normal);
    btnKeyBorad->setBackgroundImage(Picture(kLetterKey), VZControlState::Normal);
    btnKeyBorad->setBackgroundImage(Picture(kLetterKeyPressed), VZControlState::Highlighted);
    return;
  }
  // The agreement and seat fields fall through to an empty image name, which leaves their key
  // blank.
  const char* image = m_btn_Type == kKeypadPrice    ? kPointKey
                      : m_btn_Type == kKeypadAmount ? kZerosKey
                      : m_btn_Type == kKeypadCode   ? kLettersKey
                                                    : "";
  btnKeyBorad->setTitle(QString(), VZControlState::Normal);
  btnKeyBorad->setBackgroundImage(VZImage(), VZControlState::Normal);
  btnKeyBorad->setBackgroundImage(VZImage(), VZControlState::Highlighted);
  btnKeyBorad->setImageName(QString::fromLatin1(image));
}

void TradeOrderKeypad::keyboardWillShow() {
  styleKey();
  VZSoftKeyboardView* keyboard = VZSoftKeyboard::shared().view();
  // Returning here leaves _isKeyShown as it was, so after a failed first try the next edit or
  // notification tries again.
  if (!keyboard || !btnKeyBorad || !btnHideKeyBoard) return;
  VZAddSubview(keyboard, btnKeyBorad);
  btnKeyBorad->show();
  btnKeyBorad->raise();
  // The hide button sits on the keyboard's host, just above the keyboard, and rides with it.
  VZSoftKeyboard::shared().carry(btnHideKeyBoard, kTradeHideKeyFrame);
  _isKeyShown = true;
}

void TradeOrderKeypad::takeButtonsBack() {
  for (VZButton* button : {btnKeyBorad.data(), btnHideKeyBoard.data()}) VZTakeKeyBack(button);
}

QString TradeOrderKeypad::amountWithZeros(const QString& amount, bool buyLimits) {
  if (!buyLimits) return amount + QStringLiteral("000");
  const qsizetype length = amount.size();
  if (length >= kBuyAmountDigits) return amount;
  // The zeros fill up to 8 characters, three at most: "12345" gets three, "123456" gets 8 - 6 = 2,
  // and a full "12345678" was already returned unchanged.
  return amount + QString(std::min<qsizetype>(3, kBuyAmountDigits - length), QLatin1Char('0'));
}

void TradeOrderKeypad::btnKeyBoardClick() {
  switch (m_btn_Type) {
    case kKeypadPrice:
      // Typed as a key: the price's kind refuses a second point, with a word.
      if (m_price) m_price->typeText(QStringLiteral("."));
      break;
    case kKeypadAmount:
      // The zeros typed as keys: the amount's kind and its limits check them.
      if (m_amount)
        m_amount->typeText(amountWithZeros(m_amount->text(), m_bBuyLimits).mid(m_amount->text().size()));
      if (m_hooks.amountChanged) m_hooks.amountChanged();
      break;
    case kKeypadCode:
      if (!m_code) break;
      is_ChangeKeyBoard = !is_ChangeKeyBoard;
      // The edit is ended and started again so that the keyboard comes up in the new layout. The
      // flag is cleared first, which makes the new edit place the key again instead of only
      // restyling it.
      _isKeyShown = false;
      m_code->resignFirstResponder();
      m_code->setKeyboardType(is_ChangeKeyBoard ? VZKeyboardTypeASCIICapable : VZKeyboardTypeNumberPad);
      m_code->becomeFirstResponder();
      break;
    case kKeypadAgreement:
    case kKeypadSeat:
      break;
    default:
      VZ_ASSERT_FAIL();
  }
}

void TradeOrderKeypad::setAmountLength(int characters) {
  // The length is stored even when it cannot be applied yet, and setFields uses it later, so the
  // two calls may come in either order.
  m_nAmountLength = characters;
  if (m_amount && m_bBuyLimits) m_amount->setLimit(characters);
}
