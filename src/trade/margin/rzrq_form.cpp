/*
 * Holds what the margin forms share: the submit button, the code lookup, the handling of answers,
 * the confirmation alert and the keyboard. A derived form hands its fields to setUpParts once and
 * supplies the hooks that are called back, such as applyControl, textRows and onClickPay. Text
 * answers go through a table of rows built from textRows, control answers go to applyControl one
 * by one. Observing the grid starts with observeGrid and ends in willDisappear, which also empties
 * the form.
 */
#include "trade/margin/rzrq_form.h"

#include <algorithm>

#include <QFont>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/control_types.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/navigation_item.h"
#include "trade/kit/trade_back_button.h"
#include "trade/kit/trade_request.h"
#include "trade/kit/trade_server_confirm.h"
#include "trade/margin/rzrq_data_grid.h"
#include "trade/margin/rzrq_form_keys.h"
#include "ui/qs_config_loader.h"

namespace {

// The grid posts under its own constant in rzrq_data_grid.cpp, so the two texts must be changed
// together.
constexpr char kFormTradeNotification[] = "RZRQ_TRADE_Notification";
VZRequestText CodeLookupRequest(int instance, int requestId, const QString& code) {
  return VZRequestText(instance, requestId)
      .reqtype(kTradeReqTypeValueChanged)
      .controls({{kTradeFieldCode, code}});
}
constexpr char kNoCode[] = "请输入证券代码";
constexpr int kSubmitFontSize = 20;

}  // namespace

bool VZCollateralAmountValid(const QString& amount) {
  if (amount.isEmpty()) return false;
  for (QChar c : amount)
    if (c != u'.' && (c < u'0' || c > u'9')) return false;
  // The integer part, as the platform's intValue reads it.
  return amount.section(u'.', 0, 0).toLongLong() != 0;
}

RZRQForm::RZRQForm(VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent),
      m_keys(std::make_unique<RZRQFormKeys>()),
      m_effects(std::make_shared<TradeTextEffects>()) {}

RZRQForm::~RZRQForm() {
  // The fields point back to this form as their delegate. The link is cut so that they don't call
  // a destroyed form, but only where it is still this form's, since another object may have taken
  // over the field.
  for (const QPointer<VZTextField>& field : m_fields)
    if (field && field->delegate() == this) field->setDelegate(nullptr);
}

VZButton* RZRQForm::setUpParts(Parts parts) {
  auto* button = new VZButton(this);
  button->setObjectName(QString::fromLatin1(parts.buttonName));
  button->setFrame(parts.buttonFrame);
  button->setTitle(QString::fromUtf8(parts.buttonTitle), VZControlState::Normal);
  QFont font = button->font();
  font.setPixelSize(kSubmitFontSize);
  button->setFont(font);
  button->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("btn_buy_normal.png")),
                             VZControlState::Normal);
  button->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("btn_buy_on.png")),
                             VZControlState::Highlighted);
  button->setTitleColor(Qt::white, VZControlState::Normal);
  button->show();
  connect(button, &VZButton::clicked, this, [this] { onClickPay(); });
  _pNaviBackBtn = VZMakeTradeBackItem(this, [] { QX_UI_Public_Proxy::GoBack(); });
  m_fields = std::move(parts.fields);
  m_code = parts.code;
  m_amount = parts.amount;
  m_limitsTyping = parts.limitsTyping;
  for (const QPointer<VZTextField>& field : m_fields)
    if (field) field->setDelegate(this);
  // QLineEdit emits textEdited for edits by the user, not for setText. The field is passed as the
  // sender because the handler reads its text from that argument.
  if (m_code)
    connect(m_code, &QLineEdit::textEdited, this, [this] { fundCodeTextFiledValueChanged(m_code); });
  m_keys->setFields(m_fields);
  m_submit = button;
  return button;
}

void RZRQForm::showNavigation() {
  // The back item is made in setUpParts, so that must have run before the form appears.
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
  const QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const VZPageData& data = getPageData();
  if (config)
    QX_UI_Public_Proxy::SetCurTitle(
        config->getPageTitle(config->rzrq(), data ? *data : QVariantMap(), getPageId()), QString());
}

void RZRQForm::observeGrid(int lookupId) {
  m_observations.observe(
      QString::fromLatin1(kFormTradeNotification), [this, lookupId](const QString&, const QVariantMap& info) {
        const QVariant object = info.value(QLatin1String(kVZNotificationObjectKey));
        // An object that is not a map is ignored before the wait view is switched on.
        if (object.typeId() != QMetaType::QVariantMap) return;
        setParentViewWaitViewActivity(true);
        sendLookup(lookupId, object.toMap().value(QLatin1String(kRZRQGridFundCodeKey)).toString());
      });
}

void RZRQForm::willDisappear() {
  if (m_room) m_room->giveBack();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
  // Without this a form that has left the screen would still answer row taps made on other pages.
  m_observations.clear();
  clearData();
}

// Leaves the wait view to the callers; observeGrid, for one, switches it on just before.
void RZRQForm::sendLookup(int requestId, const QString& code) {
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), false,
                  CodeLookupRequest(int(getInstanceId()), requestId, code));
}

// ---- Answers

void RZRQForm::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  if (answer->IsTextData()) {
    ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
    return;
  }
  if (!answer->IsCtrlData()) return;
  auto* ctrl = static_cast<CVZStuffCtrlStruct*>(answer);
  // The figures are emptied before the controls are applied, so a value that the new answer leaves
  // out does not stay behind from the previous security.
  clearFigures();
  VZForEachControl(*ctrl, [&](const VZControl& c) {
    if (c.text) applyControl(c.id, CopyVZStringToNsString(c.text));
  });
}

int RZRQForm::ProcessTipAndSwitchId(CVZStuffTextStruct* text) {
  // Built at the first text answer and not in the constructor, where the virtual textRows would
  // not reach the derived class. The rows are then kept, so later changes to what textRows returns
  // have no effect.
  if (!m_text) m_text = std::make_unique<TradeTextHandler>(textRows(), TradeTipStyle::Tip, m_effects);
  return m_text->ProcessTipAndSwitchId(text);
}

// Gives one row for each id in againIds, then the confirm row and the quiet row. The two accepted
// texts of the collateral form make four, and its textRows adds two more. The steps use the form
// itself, so the rows must not outlive it.
std::vector<TradeTextRow> RZRQForm::formRows(std::vector<int> againIds, int confirmTextId) {
  std::vector<TradeTextRow> rows;
  std::shared_ptr<TradeTextEffects> effects = m_effects;
  for (int id : againIds) {
    TradeTextRow again;
    again.textId = id;
    // The form empties before the page asks again.
    again.step = [this, effects](CVZStuffTextStruct&) {
      clearData();
      effects->NeedRequest();
    };
    rows.push_back(again);
  }
  rows.push_back(VZTradeConfirmRow(confirmTextId, [this](CVZStuffTextStruct& text) { confirm(text); }));
  TradeTextRow quiet;
  quiet.textId = kTradeTextQuiet;
  quiet.silent = true;
  rows.push_back(quiet);
  return rows;
}

TradeTextRow RZRQForm::creditLostRow() {
  TradeTextRow credit;
  credit.textId = kTradeTextCreditSessionLost;
  std::shared_ptr<TradeTextEffects> effects = m_effects;
  credit.step = [this, effects](CVZStuffTextStruct&) {
    // The form is emptied and the login mark set to "FALSE" before the login page opens, so that
    // page starts with the session already marked as lost.
    clearData();
    effects->SetPublicValue(QLatin1String(kTradePublicCreditLogin), QStringLiteral("FALSE"));
    effects->OpenPage(kPageCreditLogin);
  };
  return credit;
}

void RZRQForm::showConfirm(const char* title, const CVZString16* body, int confirmId) {
  // The alert may still be open when the form is destroyed; the QPointer is null by then and the
  // callback does nothing. A missing body shows as an empty message.
  QPointer<RZRQForm> self(this);
  TradeConfirmAlert::ShowSending(QString::fromUtf8(title),
                                 VZTradeConfirmMessage(body ? CopyVZStringToNsString(body) : QString()),
                                 {getPageId(), getInstanceId(), confirmId}, [self] {
                                   if (self) self->setParentViewWaitViewActivity(true);
                                 });
}

bool RZRQForm::codeTyped(const QString& code) {
  // Checks the number of characters only, not whether they are digits.
  if (code.size() == kCollateralCodeLength) return true;
  tip(kNoCode);
  return false;
}

void RZRQForm::tip(const char* text) {
  QX_UI_Public_Proxy::ShowTipAutoCloseNs(QString::fromUtf8(text));
}

// ---- Keyboard

void RZRQForm::hideKeyBoard() {
  m_keys->hideKeyBoard();
}

void RZRQForm::mouseReleaseEvent(QMouseEvent* event) {
  hideKeyBoard();
  CompView::mouseReleaseEvent(event);
}

bool RZRQForm::textFieldShouldBeginEditing(VZTextField* field) {
  m_keys->beginEditing(field);
  return true;
}

void RZRQForm::textFieldDidBeginEditing(VZTextField* field) {
  if (!field) return;
  if (!m_room) m_room = new TradeKeyboardRoom(this);
  // The page moves, the grid beside the form too.
  m_room->setMover(parentWidget());
  // Looks for the first visible field after the edited one, in the order given to setUpParts. On
  // the collateral form, editing the quantity finds the seat, or the account if the seat is
  // hidden. It stays null for the last field and for a field that is not in the list.
  QWidget* next = nullptr;
  for (auto at = std::find(m_fields.begin(), m_fields.end(), field); at != m_fields.end() && !next; ++at)
    if (*at && *at != field && (*at)->isVisible()) next = *at;
  m_room->keep({field, next, m_submit.data()});
}

bool RZRQForm::textFieldShouldEndEditing(VZTextField* field) {
  m_keys->endEditing(field);
  return true;
}

// Judges by the position where the change starts. With a code length of 6, positions 0 to 5 pass
// and 6 is refused. Fields other than the code and the quantity are not limited.
bool RZRQForm::shouldChangeCharactersInRange(VZTextField* field, VZTextRange range, const QString&) {
  if (!m_limitsTyping) return true;
  if (field == m_code) return range.location < kCollateralCodeLength;
  if (field == m_amount) return range.location < kCollateralAmountLength;
  return true;
}
