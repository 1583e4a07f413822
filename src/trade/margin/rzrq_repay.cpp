#include "trade/margin/rzrq_repay.h"

#include <QFont>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "kit/bridges.h"
#include "platform/notification_center.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/navigation_item.h"
#include "trade/kit/trade_back_button.h"
#include "trade/kit/trade_request.h"
#include "trade/kit/trade_server_confirm.h"
#include "trade/margin/rzrq_collateral.h"
#include "trade/margin/rzrq_data_grid.h"
#include "trade/margin/rzrq_form_keys.h"
#include "ui/frame_work.h"
#include "ui/qs_config_loader.h"

const RZRQRepayKind kDirectRepayKind{"直接还款", {20, 165, 280, 37}, 1966, 3016, "直接还款确认",
                                     1967,       "请输入还款金额",   true};
const RZRQRepayKind kDirectPayKind{"直接还券", {10, 165, 300, 37}, 1968, 3020, "直接还券确认",
                                   1969,       "请输入还券数量",   false};

namespace {

constexpr char kTradeNotification[] = "RZRQ_TRADE_Notification";
constexpr char kBalanceTemplate[] = "[%d]\r\nid=%d\r\nreqctrl=5118\r\n";
constexpr char kCashSubmitTemplate[] =
    "[%d]\r\nid=%d\r\nreqctrl=5113\r\nctrlcount=1\r\nctrlid_0=36645\r\nctrlvalue_0=%@\r\n";
constexpr char kLookupTemplate[] =
    "[%d]\r\nid=%d\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=%@\r\n";
constexpr char kPaySubmitTemplate[] =
    "[%d]\r\nid=%d\r\nreqctrl=5113\r\nctrlcount=2\r\nctrlid_0=2102\r\nctrlvalue_0=%@\r\nctrlid_1="
    "2111\r\nctrlvalue_1=%@\r\n";
constexpr char kNoCode[] = "请输入证券代码";
constexpr int kPayFontSize = 20;

QString TextAt(CVZArrayPtr<CVZString16>* texts, int i) {
  const CVZString16* text = texts && i < texts->GetSize() ? texts->GetAt(i) : nullptr;
  return text ? CopyVZStringToNsString(text) : QString();
}

}  // namespace

bool VZRepayAmountFormatValid(const QString& amount) {
  if (amount.isEmpty()) return false;
  for (QChar c : amount)
    if (c != u'.' && (c < u'0' || c > u'9')) return false;
  return true;
}

RZRQRepay::RZRQRepay(const RZRQRepayKind& kind, VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent),
      m_kind(kind),
      m_keys(std::make_unique<RZRQFormKeys>()),
      m_effects(std::make_shared<TradeTextEffects>()) {}

RZRQRepay::~RZRQRepay() {
  for (VZTextField* field : {t_payAmount.data(), t_stockCode.data()})
    if (field && field->delegate() == this) field->setDelegate(nullptr);
}

void RZRQRepay::awakeFromNib(const VZNib& nib) {
  takeOutlets(&nib);
}

void RZRQRepay::takeOutlets(const VZNib* nib) {
  auto find = [&]<class T>(QPointer<T>& slot, const char* name) {
    if (slot) return;
    T* found = findChild<T*>(QString::fromLatin1(name));
    slot = found ? found : nib ? nib->Find<T>(QString::fromLatin1(name)) : nullptr;
  };
  find(l_availBalance, "l_availBalance");
  find(l_debtAmountTtl, "l_debtAmountTtl");
  find(l_debetInterestTtl, "l_debetInterestTtl");
  find(b_amountOwnTtl, "b_amountOwnTtl");
  find(t_payAmount, "t_payAmount");
  find(t_stockCode, "t_stockCode");
  find(l_stockName, "l_stockName");
  find(l_debtAmount, "l_debtAmount");
  find(l_availAmount, "l_availAmount");
}

QLabel* RZRQRepay::label(const char* name) const {
  return findChild<QLabel*>(QString::fromLatin1(name));
}

void RZRQRepay::onFinishInflate() {
  CompView::onFinishInflate();
  if (_payBtn) return;
  takeOutlets(nullptr);
  _payBtn = new VZButton(this);
  _payBtn->setObjectName(QStringLiteral("_payBtn"));
  _payBtn->setFrame(m_kind.buttonFrame);
  _payBtn->setTitle(QString::fromUtf8(m_kind.button), VZControlState::Normal);
  QFont font = _payBtn->font();
  font.setPixelSize(kPayFontSize);
  _payBtn->setFont(font);
  _payBtn->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("btn_buy_normal.png")),
                              VZControlState::Normal);
  _payBtn->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("btn_buy_on.png")),
                              VZControlState::Highlighted);
  _payBtn->setTitleColor(Qt::white, VZControlState::Normal);
  _payBtn->show();
  connect(_payBtn, &VZButton::clicked, this, &RZRQRepay::onClickPay);
  if (b_amountOwnTtl) {
    b_amountOwnTtl->setTitleColor(QColor(0x1a, 0x4f, 0x9c), VZControlState::Normal);
    connect(b_amountOwnTtl, &VZButton::clicked, this, &RZRQRepay::onClickOwnTtl);
  }
  _pNaviBackBtn = VZMakeTradeBackItem(this, [] { QX_UI_Public_Proxy::GoBack(); });
  for (VZTextField* field : {t_payAmount.data(), t_stockCode.data()})
    if (field) field->setDelegate(this);
  if (t_stockCode)
    connect(t_stockCode, &QLineEdit::textEdited, this,
            [this] { fundCodeTextFiledValueChanged(t_stockCode); });
  m_keys->setFields({t_payAmount, t_stockCode});
  // The "." key types into the amount (or the quantity) whichever field edits.
  m_keys->setPointField(nullptr, t_payAmount);
}

void RZRQRepay::didAppear() {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
  const QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const VZPageData& data = getPageData();
  if (config)
    QX_UI_Public_Proxy::SetCurTitle(
        config->getPageTitle(config->rzrq(), data ? *data : QVariantMap(), getPageId()), QString());
  if (m_kind.cash) {
    requestData(false);
    return;
  }
  if (!m_nObserver)
    m_nObserver = VZNotificationCenter::Default().AddObserver(
        QString::fromLatin1(kTradeNotification), this, [this](const QString&, const QVariantMap& info) {
          const QVariant object = info.value(QLatin1String(kVZNotificationObjectKey));
          if (object.typeId() != QMetaType::QVariantMap) return;
          setParentViewWaitViewActivity(true);
          requestDataWithCode(object.toMap().value(QLatin1String(kRZRQGridFundCodeKey)).toString());
        });
}

void RZRQRepay::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
  if (m_nObserver) VZNotificationCenter::Default().RemoveObserver(m_nObserver);
  m_nObserver = 0;
  clearData();
}

void RZRQRepay::requestData(bool wait) {
  if (!m_kind.cash) return;
  VZSendTradeTemplate(kTradeRequestBusiness, getPageId(), getInstanceId(), wait, kBalanceTemplate,
                      {int(getInstanceId()), m_kind.requestId});
}

void RZRQRepay::requestDataWithCode(const QString& code) {
  VZSendTradeTemplate(kTradeRequestBusiness, getPageId(), getInstanceId(), false, kLookupTemplate,
                      {int(getInstanceId()), m_kind.requestId, code});
}

void RZRQRepay::fundCodeTextFiledValueChanged(QObject* sender) {
  auto* field = qobject_cast<VZTextField*>(sender);
  if (!field || field->text().size() != kCollateralCodeLength) return;
  field->resignFirstResponder();
  requestDataWithCode(field->text().trimmed());
}

// ---- Answers

void RZRQRepay::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  if (answer->IsTextData())
    ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
  else if (answer->IsCtrlData())
    applyControls(static_cast<CVZStuffCtrlStruct*>(answer));
}

void RZRQRepay::applyControls(CVZStuffCtrlStruct* ctrl) {
  clearData();
  CVZArray<unsigned short>* ids = ctrl->GetCtrlId();
  CVZArray<unsigned long>* types = ctrl->GetType();
  CVZArrayPtr<CVZString16>* texts = ctrl->GetStrText();
  const int count =
      std::min({ids ? ids->GetSize() : 0, types ? types->GetSize() : 0, texts ? texts->GetSize() : 0});
  for (int i = 0; i < count; ++i) {
    const QString text = TextAt(texts, i).trimmed();
    if (!texts->GetAt(i) || TextAt(texts, i).isEmpty()) continue;
    auto show = [&](QLabel* label) {
      if (label) label->setText(text);
    };
    const int id = ids->GetAt(i);
    if (m_kind.cash) {
      if (id == 36643) show(l_availBalance);
      if (id == 36696) show(l_debtAmountTtl);
      if (id == 36700) show(l_debetInterestTtl);
      if (id == 36697 && b_amountOwnTtl) b_amountOwnTtl->setTitle(text, VZControlState::Normal);
    } else {
      if (id == 2102 && t_stockCode) t_stockCode->setText(text);
      if (id == 2103) show(l_stockName);
      if (id == 36638) show(l_debtAmount);
      if (id == 36728) show(l_availAmount);
    }
  }
}

int RZRQRepay::ProcessTipAndSwitchId(CVZStuffTextStruct* text) {
  if (!m_text) m_text = std::make_unique<TradeTextHandler>(textRows(), TradeTipStyle::Tip, m_effects);
  return m_text->ProcessTipAndSwitchId(text);
}

std::vector<TradeTextRow> RZRQRepay::textRows() {
  std::vector<TradeTextRow> rows;
  std::shared_ptr<TradeTextEffects> effects = m_effects;
  if (m_kind.cash) {
    TradeTextRow lost;
    lost.textId = kTradeTextSessionLost;
    lost.action = TradeTextAction::LoginAfterTip;
    lost.clearsLogin = true;
    lost.delayMs = kRZRQRepayTipDelayMs;
    rows.push_back(lost);
    TradeTextRow credit = lost;
    credit.textId = kTradeTextCreditSessionLost;
    credit.clearsLogin = false;
    credit.pageId = kTradeSettingsPageId;
    credit.step = [this](CVZStuffTextStruct&) { clearData(); };
    rows.push_back(credit);
  } else {
    rows.push_back(VZTradeLoginAtOnceRow());
    TradeTextRow credit;
    credit.textId = kTradeTextCreditSessionLost;
    credit.step = [this, effects](CVZStuffTextStruct&) {
      clearData();
      effects->SetPublicValue(QLatin1String(kTradePublicCreditLogin), QStringLiteral("FALSE"));
      effects->OpenPage(kTradeSettingsPageId);
    };
    rows.push_back(credit);
  }
  for (int id : {3004, 3006, 3008}) {
    TradeTextRow done;
    done.textId = id;
    done.step = [this, effects](CVZStuffTextStruct&) {
      clearData();
      effects->NeedRequest();
    };
    rows.push_back(done);
  }
  TradeTextRow confirmRow;
  confirmRow.textId = m_kind.confirmTextId;
  confirmRow.step = [this](CVZStuffTextStruct& text) { confirm(text); };
  rows.push_back(confirmRow);
  TradeTextRow quiet;
  quiet.textId = 3050;
  quiet.silent = true;
  rows.push_back(quiet);
  return rows;
}

void RZRQRepay::confirm(CVZStuffTextStruct& text) {
  const CVZString16* body = text.GetStrText();
  // An answer without any text asks nothing.
  if (!body) return;
  QPointer<RZRQRepay> self(this);
  TradeConfirmAlert::ShowSending(QString::fromUtf8(m_kind.confirmTitle),
                                 VZTradeConfirmMessage(CopyVZStringToNsString(body)),
                                 {getPageId(), getInstanceId(), m_kind.confirmId}, [self] {
                                   if (self) self->setParentViewWaitViewActivity(true);
                                 });
}

// ---- Actions

void RZRQRepay::onClickPay() {
  const QString amount = t_payAmount ? t_payAmount->text().trimmed() : QString();
  if (m_kind.cash) {
    if (!VZRepayAmountFormatValid(amount)) {
      QX_UI_Public_Proxy::ShowTipAutoCloseNs(QString::fromUtf8(m_kind.noAmountTip));
      return;
    }
    VZSendTradeTemplate(kTradeRequestBusiness, getPageId(), getInstanceId(), false, kCashSubmitTemplate,
                        {int(getInstanceId()), m_kind.requestId, amount});
    return;
  }
  const QString code = t_stockCode ? t_stockCode->text() : QString();
  if (code.size() != kCollateralCodeLength) {
    QX_UI_Public_Proxy::ShowTipAutoCloseNs(QString::fromUtf8(kNoCode));
    return;
  }
  if (!VZCollateralAmountValid(amount)) {
    QX_UI_Public_Proxy::ShowTipAutoCloseNs(QString::fromUtf8(m_kind.noAmountTip));
    return;
  }
  VZSendTradeTemplate(kTradeRequestBusiness, getPageId(), getInstanceId(), false, kPaySubmitTemplate,
                      {int(getInstanceId()), m_kind.requestId, code.trimmed(), amount});
}

void RZRQRepay::onClickOwnTtl() {
  if (b_amountOwnTtl && t_payAmount) t_payAmount->setText(b_amountOwnTtl->title(VZControlState::Normal));
}

void RZRQRepay::clearData() {
  for (QLabel* label : {l_availBalance.data(), l_debtAmountTtl.data(), l_debetInterestTtl.data(),
                        l_stockName.data(), l_debtAmount.data(), l_availAmount.data()})
    if (label) label->clear();
  if (b_amountOwnTtl) b_amountOwnTtl->setTitle(QString(), VZControlState::Normal);
  for (VZTextField* field : {t_payAmount.data(), t_stockCode.data()})
    if (field) {
      field->setText(QString());
      field->resignFirstResponder();
    }
}

void RZRQRepay::hideKeyBoard() {
  m_keys->hideKeyBoard();
}

void RZRQRepay::mouseReleaseEvent(QMouseEvent* event) {
  hideKeyBoard();
  CompView::mouseReleaseEvent(event);
}

bool RZRQRepay::textFieldShouldBeginEditing(VZTextField* field) {
  // The "." key stands on the pad of whichever field edits.
  m_keys->setPointField(field, t_payAmount);
  m_keys->beginEditing(field);
  return true;
}

bool RZRQRepay::textFieldShouldEndEditing(VZTextField* field) {
  m_keys->endEditing(field);
  return true;
}

bool RZRQRepay::shouldChangeCharactersInRange(VZTextField* field, VZTextRange range, const QString&) {
  if (m_kind.cash) return true;
  if (field == t_stockCode) return range.location < kCollateralCodeLength;
  if (field == t_payAmount) return range.location < kCollateralAmountLength;
  return true;
}

void VZRegisterRZRQRepayNibClasses() {
  VZRegisterNibClass<DirectRepay>("DirectRepay");
  VZRegisterNibClass<DirectPay>("DirectPay");
}
