/*
 * Provides the input row and button row of a login form and the prompt that binds a mobile number.
 * The page is held as a QObject and cast to TradeLoginFormOwner at each use; if the cast gives
 * null, the report is skipped. TableCellWt is the delegate of its own field and passes typed text
 * and focus changes to the page, mostly with the row's tag. UIAlertViewPlus puts a number field
 * into an alert, lays a DONE key on the shared keyboard while that field is edited, and ends in
 * didSumbitBind or didCancelBind.
 */
#include "trade/kit/login_form_widgets.h"

#include <QFont>
#include <QLabel>

#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/soft_keyboard.h"
#include "ui/look.h"

namespace {

constexpr char kBindTitle[] = "绑定手机号";
constexpr char kBindMessage[] = "\n\n为了您的交易安全，您需要绑定手机号才能使用委托交易";
constexpr char kBindCancel[] = "取消";
constexpr char kBindOk[] = "绑定";
constexpr char kBindPlaceholder[] = "手机号";
// The DONE key lies over the number pad's empty bottom-left key.
const QRectF kDoneKeyFrame(0, 163, 105, 53);
constexpr char kDoneKeyName[] = "bindMobileDoneKey";
const QColor kBindFieldBorder(0x8a, 0x8a, 0x8a);
const QColor kDoneKeyTitle(Qt::darkGray);

QFont Font(const char* family, int pixels, bool bold = false) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

void SetUpCell(VZTableViewCell* cell, const QRectF& frame) {
  cell->setFrame(frame);
  cell->setBackgroundColor(Qt::white);
  // A starting value: TableCellWt reports its tag to the page with text and scrolling, so rows of
  // one form need different tags set afterwards.
  cell->setTag(1);
  cell->textLabel()->setFont(Font("Helvetica", kVZFieldFontSize));
}

QLabel* MakeLabel(QWidget* parent, const QRectF& frame, const QFont& font, int tag) {
  auto* label = new QLabel(parent);
  label->setGeometry(frame.toRect());
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  // Taps on the text pass through to the button beneath.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  // QLabel has no tag of its own, so it is kept as a dynamic property.
  label->setProperty("tag", tag);
  label->setStyleSheet(QStringLiteral("background: transparent;"));
  return label;
}

}  // namespace

TableCellWt::TableCellWt(const QString& reuseIdentifier, QWidget* parent)
    : VZTableViewCell(VZTableViewCellStyle::Default, reuseIdentifier, parent) {
  SetUpCell(this, QRectF(0, 0, 265, kVZRowHeight));
  m_label = new QLabel(QStringLiteral("--"), contentView());
  m_label->setGeometry(13, 10, 74, 24);
  m_label->setFont(Font("Helvetica Neue", kVZLabelFontSize, true));
  m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_label->setProperty("tag", 1);
  m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
  m_inputText = new VZTextField(contentView());
  m_inputText->setFieldKind(VZFieldKind::Secret);
  m_inputText->setGeometry(96, 6, 149, 31);
  m_inputText->setFont(Font("Helvetica", kVZLabelFontSize));
  m_inputText->setFrame(false);
  m_inputText->setClearButtonEnabled(true);
  m_inputText->setTag(2);
  m_inputText->setText(QStringLiteral("--"));
  m_inputText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_inputText->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
  m_inputText->setDelegate(this);
  // The app's keyboard types the account and the passwords.
  m_inputText->setShowsSoftKeyboard(true);
  // textEdited is not emitted for setText, so text put in by code, like the "--" above, is not
  // reported as typed.
  connect(m_inputText, &QLineEdit::textEdited, this, [this] { didChangeTextContent(m_inputText); });
}

void TableCellWt::setDelegate(QObject* delegate, bool isNeedResetView) {
  // A null delegate is ignored: the earlier one and its reset flag stay.
  if (!delegate) return;
  _delegate = delegate;
  _bNeedResetView = isNeedResetView;
}

TradeLoginFormOwner* TableCellWt::owner() const {
  // A cast across to an interface that QObject knows nothing of; it gives null when there is no
  // delegate or it is of another kind.
  return dynamic_cast<TradeLoginFormOwner*>(_delegate.data());
}

void TableCellWt::didBeganEdit(VZTextField* field) {
  if (!field) return;
  if (TradeLoginFormOwner* page = owner()) {
    // The same check as in textFieldShouldBeginEditing, for an edit that has begun all the same:
    // the field lets go of the keyboard before the page takes over.
    if (!page->hasMobileOnRecord()) {
      field->resignFirstResponder();
      page->submitWtLogin();
      return;
    }
    page->setTextField(field);
  }
  field->setKeyboardType(VZKeyboardTypeNumbersAndPunctuation);
  field->setProperty(kVZReturnKeyTypeProperty, kVZReturnKeyDone);
}

void TableCellWt::didChangeTextContent(VZTextField* field) {
  if (!field) return;
  // The tag tells the page which row the text belongs to.
  if (TradeLoginFormOwner* page = owner()) page->setCellContent(field->text(), tag());
}

bool TableCellWt::textFieldShouldBeginEditing(VZTextField* field) {
  // Without a mobile number on record the field takes no keyboard: the page asks for one instead.
  TradeLoginFormOwner* page = owner();
  if (page && !page->hasMobileOnRecord()) {
    page->submitWtLogin();
    return false;
  }
  // Without a page there is nothing to ask, so the field may be edited.
  return field != nullptr;
}

void TableCellWt::textFieldDidBeginEditing(VZTextField* field) {
  // Comes first, since it may turn the edit away. The mobile number is therefore checked again
  // below before the page hears of the keyboard.
  didBeganEdit(field);
  TradeLoginFormOwner* page = owner();
  if (!page) return;
  // The last argument is false when editing begins and true when the return key ends it.
  page->scrollTable(tag(), field, false);
  // The page is not the field's delegate here: it hears of the keyboard through the row.
  if (field && page->hasMobileOnRecord()) page->textFieldDidBeginEditing(field);
}

void TableCellWt::textFieldDidEndEditing(VZTextField* field) {
  if (TradeLoginFormOwner* page = owner()) page->textFieldDidEndEditing(field);
}

bool TableCellWt::textFieldShouldReturn(VZTextField* field) {
  // The page scrolls while the field still has the focus; only then does the field give it up.
  if (TradeLoginFormOwner* page = owner()) page->scrollTable(tag(), field, true);
  if (field) field->resignFirstResponder();
  return true;
}

TableCellWtButton::TableCellWtButton(const QString& reuseIdentifier, QWidget* parent)
    : VZTableViewCell(VZTableViewCellStyle::Default, reuseIdentifier, parent) {
  SetUpCell(this, QRectF(0, 0, 320, kVZRowHeight));
  m_cellButton = new VZButton(this);
  m_cellButton->setFrame(QRectF(10, 0, 300, kVZRowHeight));
  m_cellButton->setTag(1);
  m_cellButton->setAutoresizingMask(0x3f);
  // Title first, subtitle second: titleLabel() and subtitleLabel() find them by their position
  // among the button's labels, so another label made before them would shift both.
  MakeLabel(m_cellButton, QRectF(10, 3, 280, 28), Font("Helvetica", kVZFieldFontSize, true), kCellWtTitleTag);
  QFont small;
  small.setPixelSize(kVZNoteFontSize);
  MakeLabel(m_cellButton, QRectF(10, 28, 280, 14), small, kCellWtSubtitleTag);
}

void TableCellWtButton::resizeEvent(QResizeEvent* event) {
  VZTableViewCell::resizeEvent(event);
  constexpr double kCodeWidth = 320;
  // In a grouped table, or a cell narrower than 320, the button fills the cell; otherwise it keeps
  // its fixed place, 10 points in.
  if (groupPosition() != VZCellGroupPosition::Plain || width() < kCodeWidth) {
    setBackgroundColor(Qt::transparent);
    m_cellButton->setFrame(QRectF(0, 0, width(), height()));
  } else {
    m_cellButton->setFrame(QRectF(10, 0, 300, kVZRowHeight));
  }
  // Labels follow the button's width with 10 points free on either side, so 300 gives 280; their
  // vertical place stays.
  for (QLabel* label : m_cellButton->findChildren<QLabel*>())
    label->setGeometry(10, label->y(), int(m_cellButton->width()) - 20, label->height());
}

QLabel* TableCellWtButton::titleLabel() const {
  // value() gives null, not a failure, if the label is not there.
  return m_cellButton->findChildren<QLabel*>().value(0);
}

QLabel* TableCellWtButton::subtitleLabel() const {
  return m_cellButton->findChildren<QLabel*>().value(1);
}

UIAlertViewPlus::UIAlertViewPlus(QWidget* parent) : CompView(parent) {
  // This view only runs the prompt and stays hidden; what ShowUiAlert shows is the alert.
  hide();
}

UIAlertViewPlus::~UIAlertViewPlus() {
  // The key lies in the keyboard's shared view, not in this one, so it would not go with it.
  removeDoneKey();
  // The field and the alert may outlive this object, so both stop reporting to it.
  if (_pText) _pText->setDelegate(nullptr);
  if (_pAlert) _pAlert->setDelegate(nullptr);
}

TradeLoginFormOwner* UIAlertViewPlus::listener() const {
  return dynamic_cast<TradeLoginFormOwner*>(_pListener.data());
}

void UIAlertViewPlus::ShowUiAlert(QObject* listener) {
  _pListener = listener;
  // An earlier alert no longer reports here; only the new one does.
  if (_pAlert) _pAlert->setDelegate(nullptr);
  auto* alert = new VZAlertView(QString::fromUtf8(kBindTitle), QStringLiteral(" "), this,
                                QString::fromUtf8(kBindCancel), {QString::fromUtf8(kBindOk)});
  // The message begins with two line breaks, which leave space for the field laid at 45 to 75
  // points.
  alert->setMessage(QString::fromUtf8(kBindMessage));
  auto* field = new VZTextField(alert);
  field->setGeometry(12, 45, 260, 30);
  field->setPlaceholderText(QString::fromUtf8(kBindPlaceholder));
  field->setStyleSheet(QStringLiteral("background: white; border: 1px solid %1; border-radius: 5px;")
                           .arg(kBindFieldBorder.name()));
  field->setDelegate(this);
  field->setFieldKind(VZFieldKind::Digits);
  // The app's number pad comes up for it, with the DONE key laid on.
  field->setShowsSoftKeyboard(true);
  // Both are stored before anything is shown, because textFieldShouldBeginEditing compares the
  // field with _pText.
  _pAlert = alert;
  _pText = field;
  alert->show();
  field->raise();
  field->show();
}

QString UIAlertViewPlus::GetInputText() const {
  // Still gives the number after a button tap, since the field is then hidden, not deleted.
  return _pText ? _pText->text() : QString();
}

void UIAlertViewPlus::doneButton() {
  if (_pText) _pText->resignFirstResponder();
  if (_pAlert) {
    // Index 0 is the cancel button. With the delegate left in place, this dismissal could be
    // reported as didCancelBind, although DONE means submit.
    _pAlert->setDelegate(nullptr);
    _pAlert->dismissWithClickedButtonIndex(0, true);
  }
  if (TradeLoginFormOwner* page = listener()) page->didSumbitBind();
}

void UIAlertViewPlus::clickedButtonAtIndex(VZAlertView* /*alertView*/, int buttonIndex) {
  if (!_pListener) return;
  // The keyboard and the field go before the page is told, so whatever it does next starts without
  // them.
  if (_pText) {
    _pText->resignFirstResponder();
    _pText->hide();
  }
  TradeLoginFormOwner* page = listener();
  if (!page) return;
  if (buttonIndex == 1) page->didSumbitBind();
  if (buttonIndex == 0) page->didCancelBind();
}

bool UIAlertViewPlus::textFieldShouldBeginEditing(VZTextField* field) {
  if (!field) return true;
  field->setKeyboardType(VZKeyboardTypeNumberPad);
  // Observes only for the prompt's own field and only once per edit, so beginning again adds no
  // second observer.
  if (field == _pText && m_keyboardNotice.isEmpty())
    m_keyboardNotice.observe(QString::fromLatin1(kVZKeyboardDidShowNotification),
                             [this](const QString&, const QVariantMap&) { keyboardWillShow(); });
  return true;
}

bool UIAlertViewPlus::textFieldShouldEndEditing(VZTextField*) {
  m_keyboardNotice.clear();
  return true;
}

void UIAlertViewPlus::textFieldDidEndEditing(VZTextField* field) {
  // Called directly so that the observer is dropped even when the field ends editing without
  // asking first.
  textFieldShouldEndEditing(field);
  // The keyboard's view stays for other inputs: the key goes with this editing.
  removeDoneKey();
}

void UIAlertViewPlus::keyboardWillShow() {
  VZSoftKeyboardView* keyboard = VZSoftKeyboard::shared().view();
  if (!keyboard) return;
  // The notification can come again during one edit; the old key goes first, so there is one at
  // most.
  removeDoneKey();
  auto* done = new VZButton;
  done->setObjectName(QString::fromLatin1(kDoneKeyName));
  done->setFrame(kDoneKeyFrame);
  done->setTitle(QStringLiteral("DONE"), VZControlState::Normal);
  done->setTitleFont(Font("Helvetica", kVZButtonFontSize, true));
  done->setTitleColor(kDoneKeyTitle, VZControlState::Normal);
  done->setTitleColor(Qt::white, VZControlState::Highlighted);
  done->setBackgroundImage(UIImagePlus::imageNamed(QStringLiteral("DoneUp.png")), VZControlState::Normal);
  done->setBackgroundImage(UIImagePlus::imageNamed(QStringLiteral("DoneDown.png")),
                           VZControlState::Highlighted);
  connect(done, &VZButton::clicked, this, &UIAlertViewPlus::doneButton);
  VZAddSubview(keyboard, done);
  done->show();
  done->raise();
  // Kept because the key belongs to the keyboard's view, and removeDoneKey() needs to find it
  // again.
  m_done = done;
}

void UIAlertViewPlus::removeDoneKey() {
  if (!m_done) return;
  // The key lives on until the event loop deletes it; without its name and hidden, it is neither
  // found by name nor seen meanwhile.
  m_done->setObjectName(QString());
  VZSetHidden(m_done, true);
  // Later: the key's own tap may be what ends the editing.
  m_done->deleteLater();
  m_done = nullptr;
}

bool UIAlertViewPlus::textFieldShouldReturn(VZTextField* field) {
  if (field) field->resignFirstResponder();
  // The return key does what DONE does: it closes the alert and submits.
  doneButton();
  return true;
}
