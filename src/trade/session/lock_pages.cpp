/*
 * Drives the pages of a lock service: three forms that send one-time codes, a menu, a page showing
 * a reserved message and an editor for it. The code forms share LockPageBase and differ only in
 * request id, number of codes and the values configured for each. Each page with requests turns
 * the wait view on, sends under its own instance id and gets the answer in setData, which ends by
 * passing texts to its own TradeTextHandler. The message page and the editor are linked by the
 * variable kLockVarPromptModify, set after an accepted change and read when the message is next
 * requested.
 */
#include "trade/session/lock_pages.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_text_ids.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "kit/text_codec.h"
#include "kit/vz_string.h"
#include "pages/account/check_box.h"
#include "platform/ui/button.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/user_defaults.h"
#include "trade/kit/trade_request.h"
#include "trade/kit/trade_text_handler.h"
#include "ui/frame_work.h"

namespace {

constexpr char kLockPagesSeg[] = "default";
// The lock service's code requests carry a blank line after the id.
VZRequestText CodesRequest(int instance, int requestId, const QString& current) {
  return VZRequestText(instance, requestId).blankLine().controls({{kTradeCtrlLockCode, current}});
}

VZRequestText CodesRequest(int instance, int requestId, const QString& current, const QString& next) {
  // Builds on the one-code request, so the blank line and the first control stay the same for both
  // forms.
  return CodesRequest(instance, requestId, current).control(kTradeCtrlLockNextCode, next);
}

VZRequestText InfoModifyRequest(int instance, const QString& escapedInfo) {
  return VZRequestText(instance, kRequestIdLockInfoModify).controls({{kTradeCtrlLockMessage, escapedInfo}});
}
constexpr char kNoCode[] = "请正确输入动态口令";
constexpr char kTooLong[] = "预留信息内容过长!";
constexpr char kBlank[] = "预留信息内容为空!";
constexpr char kNoShowTitle[] = "下次登陆时不显示";
constexpr double kEnabledAlpha = 1.0;
constexpr double kDisabledAlpha = 0.4;

int Variable(const char* name) {
  // Starts at -1 so that a variable nobody has written is not mistaken for 0 or 1.
  int value = -1;
  QX_Setting_Vars_Proxy::GetVariableValue(name, value, kLockPagesSeg);
  return value;
}

QString TextOf(CVZStuffTextStruct* text) {
  return CopyVZStringToNsString(text->GetStrText());
}

// LockPageBase::setData uses this to decide whether the typed codes are emptied. All three
// conditions must hold: type 16 or 32, an id other than the silent one, and a body that is not
// empty.
bool IsShownTip(CVZStuffTextStruct* text) {
  const unsigned long type = text->GetType();
  return (type == 16 || type == 32) && text->GetTextId() != kTradeTextSilent && !TextOf(text).isEmpty();
}

// The button's alpha: its opacity over the page.
void SetAlpha(QWidget* widget, double alpha) {
  // An opacity effect from an earlier call is reused. A new one is owned by the widget once set,
  // so nothing here deletes it.
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
  if (!effect) {
    effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
  }
  effect->setOpacity(alpha);
  // Also kept as a property, so the value can be read back from the widget.
  widget->setProperty("alpha", alpha);
}

}  // namespace

// Each page gets its own handler with two rows: the shared login row and one that marks
// kTradeTextSilent as silent.
std::unique_ptr<TradeTextHandler> VZLockTextHandler() {
  TradeTextRow silent;
  silent.textId = kTradeTextSilent;
  silent.silent = true;
  return std::make_unique<TradeTextHandler>(std::vector<TradeTextRow>{VZTradeLoginAtOnceRow(), silent});
}

// Turns the text into GB18030 bytes and percent-escapes those outside letters, digits and "-._~".
// "中a" becomes the bytes D6 D0 61 and then "%D6%D0a"; a space becomes "%20". Empty text skips the
// conversion and gives an empty string, while nullopt means that the conversion failed, so callers
// must tell the two apart.
std::optional<QString> VZLockEscapeGb18030(const QString& text) {
  std::string bytes;
  const std::u16string units = text.toStdU16String();
  if (!units.empty() &&
      !VZString16ToGB18030(reinterpret_cast<const unsigned short*>(units.data()), int(units.size()), bytes))
    return std::nullopt;
  QString out;
  // The byte must be unsigned: a negative char would be widened and printed as FFFFFFD6 where D6
  // is wanted.
  for (unsigned char c : bytes) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    out += unreserved ? QString(QChar(c)) : QString::asprintf("%%%02X", c);
  }
  return out;
}

// ---- the lock pages

LockPageBase::LockPageBase(LockPageConfig config, QWidget* parent)
    : CompView(VZNibDecoding{}, parent), m_config(std::move(config)), m_texts(VZLockTextHandler()) {}

// Passing nulls takes this page off the fields as their delegate, in case they outlive it.
LockPageBase::~LockPageBase() {
  setFields(nullptr, nullptr, nullptr);
}

void LockPageBase::awakeFromNib(const VZNib& nib) {
  setFields(nib.Find<VZTextField>(QStringLiteral("_curDynPwd")),
            nib.Find<VZTextField>(QStringLiteral("_nextDynPwd")),
            nib.Find<VZButton>(QStringLiteral("_submit")));
}

void LockPageBase::setFields(VZTextField* current, VZTextField* next, VZButton* submit) {
  // The old views are released before the new ones are taken. Without this, a second call would
  // leave replaced fields pointing here, and the same button would be connected twice and send two
  // requests per click.
  for (VZTextField* field : {_curDynPwd.data(), _nextDynPwd.data()})
    if (field) field->setDelegate(nullptr);
  if (_submit) _submit->disconnect(this);
  _curDynPwd = current;
  _nextDynPwd = next;
  _submit = submit;
  for (VZTextField* field : {current, next}) {
    if (!field) continue;
    field->setDelegate(this);
    // The token's codes are typed on the app's keyboard, its digits first, closed by its Done key.
    field->setKeyboardType(VZKeyboardTypeNumbersAndPunctuation);
    field->setProperty(kVZReturnKeyTypeProperty, kVZReturnKeyDone);
    field->setShowsSoftKeyboard(true);
  }
  if (_submit) connect(_submit, &VZButton::clicked, this, &LockPageBase::didPressSubmit);
}

// The lock state is read at each showing, because another of these pages may have changed it
// since. The alpha follows the enabled state: 1.0 or 0.4.
void LockPageBase::willAppear() {
  if (!_submit) return;
  const bool enabled = enablesSubmit(Variable(kLockVarState));
  _submit->setEnabled(enabled);
  SetAlpha(_submit, enabled ? kEnabledAlpha : kDisabledAlpha);
}

void LockPageBase::willDisappear() {
  // One-time codes do not stay in the fields once the page is left.
  clearData();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void LockPageBase::clearData() {
  for (VZTextField* field : {_curDynPwd.data(), _nextDynPwd.data()})
    if (field) field->clear();
}

bool LockPageBase::shouldChangeCharactersInRange(VZTextField* field, VZTextRange,
                                                 const QString& replacement) {
  // A typed line break closes the keyboard, as the return key does in textFieldShouldReturn.
  if (replacement == QLatin1String("\n")) field->resignFirstResponder();
  return true;
}

bool LockPageBase::textFieldShouldReturn(VZTextField* field) {
  if (field) field->resignFirstResponder();
  return true;
}

void LockPageBase::didPressSubmit() {
  const QString current = _curDynPwd ? _curDynPwd->text() : QString();
  const QString next = _nextDynPwd ? _nextDynPwd->text() : QString();
  // The second code is demanded only where the configuration asks for two; a one-code page ignores
  // it. The check comes before the wait view is turned on, so a refused press leaves the page
  // usable.
  if (current.isEmpty() || (m_config.codes == 2 && next.isEmpty())) {
    QX_UI_Public_Proxy::ShowTipNs(QString::fromUtf8(kNoCode));
    return;
  }
  setParentViewWaitViewActivity(true);
  const int id = int(getInstanceId());
  // One-time codes go as typed, unsealed, as the lock service reads them.
  if (m_config.codes == 2)
    VZSendTradeText(kTradeRequestLock, getPageId(), id, false,
                    CodesRequest(id, m_config.requestId, current, next));
  else
    VZSendTradeText(kTradeRequestLock, getPageId(), id, false, CodesRequest(id, m_config.requestId, current));
}

void LockPageBase::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  // Any answer ends the wait, even one that is not text and is otherwise ignored.
  setParentViewWaitViewActivity(false);
  if (!answer->IsTextData()) return;
  auto* text = static_cast<CVZStuffTextStruct*>(answer);
  // The codes are emptied only for a text with something to show; after a silent or empty one they
  // stay in the fields.
  if (IsShownTip(text)) clearData();
  m_texts->ProcessTipAndSwitchId(text);
}

StartLock::StartLock(VZNibDecoding, QWidget* parent) : LockPageBase({kRequestIdLockOn, 1, {0}}, parent) {}
StopLock::StopLock(VZNibDecoding, QWidget* parent) : LockPageBase({kRequestIdLockOff, 1, {0}}, parent) {}
// The count of 2 makes didPressSubmit require the next code and send it along with the current
// one.
SynClock::SynClock(VZNibDecoding, QWidget* parent) : LockPageBase({kRequestIdLockSync, 2, {0, 1}}, parent) {}

void LockServiceMenu::awakeFromNib(const VZNib&) {
  for (VZButton* button : findChildren<VZButton*>()) {
    // The button's tag is the id of the page it opens, so a new menu entry needs only a tagged
    // button in the nib. The tag is read once here and copied into the handler; changing it later
    // has no effect.
    const int page = button->tag();
    connect(button, &VZButton::clicked, this,
            [page] { QX_UI_Public_Proxy::GogoPageWithId(page, QString()); });
  }
}

// ---- the reserved message

InfoSet::InfoSet(QWidget* parent) : CompView(parent), m_texts(VZLockTextHandler()) {}

InfoSet::InfoSet(VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent), m_texts(VZLockTextHandler()) {}

InfoSet::~InfoSet() = default;

void InfoSet::awakeFromNib(const VZNib& nib) {
  QList<QLabel*> labels;
  for (const char* name : {"_lable1", "_lable2", "_lable3", "_lable4"})
    labels << nib.Find<QLabel>(QLatin1String(name));
  setLabels(labels);
  if (auto* modify = nib.Find<VZButton>(QStringLiteral("modify")))
    connect(modify, &VZButton::clicked, this, &InfoSet::didPressModify);
}

void InfoSet::setLabels(const QList<QLabel*>& labels) {
  _lables.clear();
  for (QLabel* label : labels) _lables << label;
}

// An index past the end, or a label that has since been deleted, gives an empty text.
QString InfoSet::labelText(int index) const {
  const QLabel* label = index < _lables.size() ? _lables[index].data() : nullptr;
  return label ? label->text() : QString();
}

void InfoSet::onFinishInflate() {
  // A second call would otherwise add another box and caption on top of the first.
  if (_built) return;
  _built = true;
  // The box at its picture's size with its title beside it (the shared box stretches its picture over
  // its whole frame), together the 200 by 20 points at 10, 260.
  _passCheckBox = new checkBox(QRectF(10, 260, 20, 20), this);
  auto* caption = new QLabel(QString::fromUtf8(kNoShowTitle), this);
  caption->setObjectName(QStringLiteral("noShowCaption"));
  caption->setGeometry(34, 260, 176, 20);
  caption->setStyleSheet(QStringLiteral("color: black; background: transparent; font-size: 14px;"));
  caption->show();
  // Must be set before the click below, which reaches checkBoxClick through it.
  _passCheckBox->setTarget(this, [this] { checkBoxClick(); });
  // Set the opposite state, then one click flips it, shows its picture and writes the default back.
  const bool noShow = VZUserDefaults::Standard().BoolForKey(QLatin1String(kLockDefaultNoShow));
  // With a stored true the box is set to false, and the click turns it to true and stores "1"
  // again. With nothing stored it is set to true, and the click turns it to false and removes the
  // key.
  _passCheckBox->setIsCheck(!noShow);
  _passCheckBox->checkBoxClick();
  _passCheckBox->show();
}

// Unticking removes the key and writes no "0"; a missing key then reads as false in
// onFinishInflate.
void InfoSet::checkBoxClick() {
  if (_passCheckBox && _passCheckBox->isCheck())
    VZUserDefaults::Standard().SetObject(QLatin1String(kLockDefaultNoShow), QStringLiteral("1"));
  else
    VZUserDefaults::Standard().RemoveObject(QLatin1String(kLockDefaultNoShow));
}

void InfoSet::willAppear() {
  requestData(true);
}

void InfoSet::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void InfoSet::requestData(bool queue) {
  setParentViewWaitViewActivity(true);
  // InfoModify::setData sets the variable to 1 once a change has been accepted, and from then on
  // the other request id is used.
  const int id = Variable(kLockVarPromptModify) == 1 ? kRequestIdLockInfoChanged : kRequestIdReservedInfo;
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), queue,
                  VZRequestText(getInstanceId(), id));
}

void InfoSet::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  setParentViewWaitViewActivity(false);
  if (!answer->IsTextData()) return;
  auto* text = static_cast<CVZStuffTextStruct*>(answer);
  const QString body = TextOf(text);
  // Only a lock info text with a body reaches the labels, but the handler below gets every text,
  // this one included.
  if (text->GetTextId() == kTradeTextLockInfo && !body.isEmpty()) fillPage(body);
  m_texts->ProcessTipAndSwitchId(text);
}

// Puts one line into each label. Every break character splits by itself, so "a\r\nb" gives "a", ""
// and "b", and "b" lands in the third label. Lines beyond the labels are dropped, and labels
// beyond the lines keep their old text.
void InfoSet::fillPage(const QString& text) {
  static const QRegularExpression kBreaks(
      QStringLiteral("[\\n\\r\\x{2028}\\x{2029}\\x{0085}\\x{000B}\\x{000C}]"));
  const QStringList lines = text.split(kBreaks);
  for (int i = 0; i < std::min<qsizetype>(lines.size(), _lables.size()); ++i)
    if (_lables[i]) _lables[i]->setText(lines[i]);
}

void InfoSet::didPressModify() {
  QX_UI_Public_Proxy::GogoPageWithId(kPageLockInfoModify, QString());
}

// ---- the editor

LockInfoTextView::LockInfoTextView(QWidget* parent) : QPlainTextEdit(parent) {
  setStyleSheet(QStringLiteral(
      "QPlainTextEdit { color: black; background: white; border: 1px solid black; font-size: 15px; }"));
}

void LockInfoTextView::keyPressEvent(QKeyEvent* event) {
  const bool ret = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  QPlainTextEdit::keyPressEvent(event);
  // The focus goes only after the base class has handled the key, so the line break is still
  // inserted.
  if (ret) clearFocus();
}

InfoModify::InfoModify(QWidget* parent) : CompView(parent), m_texts(VZLockTextHandler()) {}

InfoModify::InfoModify(VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent), m_texts(VZLockTextHandler()) {}

InfoModify::~InfoModify() = default;

void InfoModify::awakeFromNib(const VZNib& nib) {
  setTextView(nib.Find<QPlainTextEdit>(QStringLiteral("_infoText")));
  if (auto* submit = nib.Find<VZButton>(QStringLiteral("submit")))
    connect(submit, &VZButton::clicked, this, &InfoModify::didPressSubmit);
}

void InfoModify::setTextView(QPlainTextEdit* view) {
  _infoText = view;
  // The app's keyboard types the message; its return key leaves a line break and closes it.
  if (view) view->setProperty(kVZShowsSoftKeyboardProperty, true);
}

void InfoModify::onFinishInflate() {
  // A style sheet set here replaces the earlier one, so LockInfoTextView, which styles itself in
  // its constructor, is left out.
  if (_infoText && !qobject_cast<LockInfoTextView*>(_infoText))
    _infoText->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid black; }"));
}

void InfoModify::willDisappear() {
  clearData();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void InfoModify::clearData() {
  if (_infoText) _infoText->clear();
}

void InfoModify::requestData(bool queue) {
  const QString text = _infoText ? _infoText->toPlainText() : QString();
  std::string bytes;
  const std::u16string units = text.toStdU16String();
  if (!units.empty())
    VZString16ToGB18030(reinterpret_cast<const unsigned short*>(units.data()), int(units.size()), bytes);
  // The limit counts GB18030 bytes and not characters: "中a" counts as 3. It is measured before
  // escaping, which can make the sent text up to three times as long.
  if (int(bytes.size()) > kLockInfoMaxBytes) {
    QX_UI_Public_Proxy::ShowTipNs(QString::fromUtf8(kTooLong));
    return;
  }
  // Trimming serves only this test; the message is sent with its spaces and line breaks as typed.
  if (text.trimmed().isEmpty()) {
    QX_UI_Public_Proxy::ShowTipNs(QString::fromUtf8(kBlank));
    return;
  }
  const std::optional<QString> escaped = VZLockEscapeGb18030(text);
  // Text that cannot be converted is not sent. The wait view is turned on only after this point,
  // so it cannot be left running by one of these early returns.
  if (!escaped) return;
  setParentViewWaitViewActivity(true);
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), queue,
                  InfoModifyRequest(getInstanceId(), *escaped));
}

// Asks for the lock info under this page's instance id, without a wait view.
void InfoModify::requestKillInfo() {
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), false,
                  VZRequestText(getInstanceId(), kRequestIdLockInfo));
}

void InfoModify::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  setParentViewWaitViewActivity(false);
  if (!answer->IsTextData()) return;
  auto* text = static_cast<CVZStuffTextStruct*>(answer);
  // Set before the handler runs, so the variable is already in place if the handler leads to
  // another page.
  if (text->GetTextId() == kTradeTextLockInfoModified)
    QX_Setting_Vars_Proxy::SetVariableValue(kLockVarPromptModify, 1, kLockPagesSeg);
  m_texts->ProcessTipAndSwitchId(text);
}

void VZRegisterLockNibClasses() {
  VZRegisterNibClass<StartLock>(QStringLiteral("StartLock"));
  VZRegisterNibClass<StopLock>(QStringLiteral("StopLock"));
  VZRegisterNibClass<SynClock>(QStringLiteral("SynClock"));
  VZRegisterNibClass<LockServiceMenu>(QStringLiteral("LockServiceMenu"));
  VZRegisterNibClass<InfoSet>(QStringLiteral("InfoSet"));
  VZRegisterNibClass<InfoModify>(QStringLiteral("InfoModify"));
  // Registered through a maker, since this editor's constructor takes only a parent and no
  // VZNibDecoding as InfoSet's and InfoModify's do.
  VZNibClassRegistry::Register(QStringLiteral("LockInfoTextView"), VZNibMakerOf<LockInfoTextView>());
}
