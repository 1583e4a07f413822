#include "trade/margin/rzrq_collateral.h"

#include <QFont>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "kit/bridges.h"
#include "platform/notification_center.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/navigation_item.h"
#include "trade/fund/kfsjj_menu.h"
#include "trade/kit/trade_back_button.h"
#include "trade/kit/trade_request.h"
#include "trade/kit/trade_server_confirm.h"
#include "trade/margin/rzrq_data_grid.h"
#include "trade/margin/rzrq_form_keys.h"
#include "ui/frame_work.h"
#include "ui/qs_config_loader.h"

const RZRQCollateralKind kCollateralInKind{"担保品转入", 1959, 3016, "担保品转入确认", 1960, true};
const RZRQCollateralKind kCollateralOutKind{"担保品转出", 1961, 3020, "担保品转出确认", 1962, false};

namespace {

constexpr char kTradeNotification[] = "RZRQ_TRADE_Notification";
constexpr char kLookupTemplate[] =
    "[%d]\r\nid=%d\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=%@\r\n";
constexpr char kSubmitTemplate[] =
    "[%d]\r\nid=%d\r\nreqctrl=5113\r\nctrlcount=4\r\nctrlid_0=2102\r\nctrlvalue_0=%@\r\nctrlid_1=2111\r\n"
    "ctrlvalue_1=%@\r\nctrlid_2=36640\r\nctrlvalue_2=%@\r\nctrlid_3=36641\r\nctrlvalue_3=%@\r\n";
constexpr char kConfirmTemplate[] = "[%d]\r\nid=%d\r\n";
constexpr char kNoCode[] = "请输入证券代码";
constexpr char kNoAmount[] = "请输入过户数量";
constexpr QRectF kTransferFrame{10, 135, 300, 37};
constexpr int kTransferFontSize = 20;

QString TextAt(CVZArrayPtr<CVZString16>* texts, int i) {
  const CVZString16* text = texts && i < texts->GetSize() ? texts->GetAt(i) : nullptr;
  return text ? CopyVZStringToNsString(text) : QString();
}

void SetText(QLabel* label, const QString& text) {
  if (label) label->setText(text);
}

void SetText(VZTextField* field, const QString& text) {
  if (field) field->setText(text);
}

QString Typed(const VZTextField* field) {
  return field ? field->text() : QString();
}

}  // namespace

bool VZCollateralAmountValid(const QString& amount) {
  if (amount.isEmpty()) return false;
  for (QChar c : amount)
    if (c != u'.' && (c < u'0' || c > u'9')) return false;
  // The integer part, as the platform's intValue reads it.
  return amount.section(u'.', 0, 0).toLongLong() != 0;
}

RZRQCollateral::RZRQCollateral(const RZRQCollateralKind& kind, VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent), m_kind(kind), m_keys(std::make_unique<RZRQFormKeys>()) {}

RZRQCollateral::~RZRQCollateral() {
  for (VZTextField* field :
       {_stockCode.data(), _transAmount.data(), _normalSeat.data(), _normalAccount.data()})
    if (field && field->delegate() == this) field->setDelegate(nullptr);
}

void RZRQCollateral::awakeFromNib(const VZNib& nib) {
  takeOutlets(&nib);
}

void RZRQCollateral::takeOutlets(const VZNib* nib) {
  auto find = [&]<class T>(QPointer<T>& slot, const char* name) {
    if (slot) return;
    T* found = findChild<T*>(QString::fromLatin1(name));
    slot = found ? found : nib ? nib->Find<T>(QString::fromLatin1(name)) : nullptr;
  };
  find(_stockCode, "_stockCode");
  find(_transAmount, "_transAmount");
  find(_normalSeat, "_normalSeat");
  find(_normalAccount, "_normalAccount");
  find(_stockName, "_stockName");
  find(userInfo, "userInfo");
  find(amount, "amount");
}

void RZRQCollateral::onFinishInflate() {
  CompView::onFinishInflate();
  if (_transBttn) return;
  takeOutlets(nullptr);
  _transBttn = new VZButton(this);
  _transBttn->setObjectName(QStringLiteral("_transBttn"));
  _transBttn->setFrame(kTransferFrame);
  _transBttn->setTitle(QString::fromUtf8(m_kind.button), VZControlState::Normal);
  QFont font = _transBttn->font();
  font.setPixelSize(kTransferFontSize);
  _transBttn->setFont(font);
  _transBttn->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("btn_buy_normal.png")),
                                 VZControlState::Normal);
  _transBttn->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("btn_buy_on.png")),
                                 VZControlState::Highlighted);
  _transBttn->setTitleColor(Qt::white, VZControlState::Normal);
  _transBttn->show();
  connect(_transBttn, &VZButton::clicked, this, &RZRQCollateral::onClickPay);
  _pNaviBackBtn = VZMakeTradeBackItem(this, [] { QX_UI_Public_Proxy::GoBack(); });
  for (VZTextField* field :
       {_stockCode.data(), _transAmount.data(), _normalSeat.data(), _normalAccount.data()})
    if (field) field->setDelegate(this);
  if (_stockCode)
    connect(_stockCode, &QLineEdit::textEdited, this, [this] { fundCodeTextFiledValueChanged(_stockCode); });
  m_keys->setFields({_stockCode, _transAmount, _normalSeat, _normalAccount});
  m_keys->setPointField(_stockCode, _stockCode);
  m_isNeedRequest = !m_kind.in;
}

void RZRQCollateral::didAppear() {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
  if (!m_nObserver)
    m_nObserver = VZNotificationCenter::Default().AddObserver(
        QString::fromLatin1(kTradeNotification), this, [this](const QString&, const QVariantMap& info) {
          const QVariant object = info.value(QLatin1String(kVZNotificationObjectKey));
          if (object.typeId() != QMetaType::QVariantMap) return;
          requestDataWithCode(object.toMap().value(QLatin1String(kRZRQGridFundCodeKey)).toString());
        });
  const QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const VZPageData& data = getPageData();
  if (config)
    QX_UI_Public_Proxy::SetCurTitle(
        config->getPageTitle(config->rzrq(), data ? *data : QVariantMap(), getPageId()), QString());
}

void RZRQCollateral::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
  if (m_nObserver) VZNotificationCenter::Default().RemoveObserver(m_nObserver);
  m_nObserver = 0;
  clearData();
}

// ---- Lookup and answers

void RZRQCollateral::requestDataWithCode(const QString& code) {
  setParentViewWaitViewActivity(true);
  VZSendTradeTemplate(kTradeRequestBusiness, getPageId(), getInstanceId(), false, kLookupTemplate,
                      {int(getInstanceId()), m_kind.requestId, code});
}

void RZRQCollateral::fundCodeTextFiledValueChanged(QObject* sender) {
  auto* field = qobject_cast<VZTextField*>(sender);
  if (field && field->text().size() == kCollateralCodeLength && m_isNeedRequest) {
    field->resignFirstResponder();
    requestDataWithCode(field->text());
  }
  m_isNeedRequest = true;
}

void RZRQCollateral::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  if (answer->IsTextData()) {
    ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
  } else if (answer->IsCtrlData()) {
    applyControls(static_cast<CVZStuffCtrlStruct*>(answer));
  }
}

void RZRQCollateral::applyControls(CVZStuffCtrlStruct* ctrl) {
  clearData();
  CVZArray<unsigned short>* ids = ctrl->GetCtrlId();
  CVZArray<unsigned long>* types = ctrl->GetType();
  CVZArrayPtr<CVZString16>* texts = ctrl->GetStrText();
  const int count =
      std::min({ids ? ids->GetSize() : 0, types ? types->GetSize() : 0, texts ? texts->GetSize() : 0});
  for (int i = 0; i < count; ++i) {
    if (!texts->GetAt(i)) continue;
    const QString text = TextAt(texts, i).trimmed();
    switch (ids->GetAt(i)) {
      case 2102:
        if (text.isEmpty()) break;
        // The filled field starts no second lookup.
        m_isNeedRequest = false;
        SetText(_stockCode, text);
        break;
      case 2103:
        if (!text.isEmpty()) SetText(_stockName, text);
        break;
      case 2108:
        if (!text.isEmpty()) SetText(userInfo, text);
        break;
      case 36640:
        SetText(_normalSeat, QString());
        break;
      case 36641:
        SetText(_normalAccount, QString());
        break;
      case 2111:
        if (m_kind.in && !text.isEmpty())
          SetText(amount, getKYYE(Typed(_stockCode)));
        else if (!m_kind.in)
          SetText(_transAmount, QString());
        break;
      case 36728:
        if (!m_kind.in && !text.isEmpty()) SetText(amount, text);
        break;
      default:
        break;
    }
  }
}

QString RZRQCollateral::getKYYE(const QString& code) const {
  QWidget* parent = parentWidget();
  if (!parent) return QString();
  const QString wanted = code.trimmed();
  for (QObject* child : parent->children()) {
    auto* grid = qobject_cast<RZRQDataGridComponent*>(child);
    if (!grid || !grid->dataSource()) continue;
    const qsizetype available = grid->arrayPreId().indexOf(QStringLiteral("2121"));
    const qsizetype codeAt = grid->arrayPreId().indexOf(QStringLiteral("2102"));
    if (available < 0 || codeAt < 0) continue;
    for (const QStringList& row : grid->dataSource()->data)
      if (row.size() > std::max(available, codeAt) && row.at(codeAt).trimmed() == wanted)
        return row.at(available);
  }
  return QString();
}

int RZRQCollateral::ProcessTipAndSwitchId(CVZStuffTextStruct* text) {
  if (!m_text) m_text = std::make_unique<TradeTextHandler>(textRows(), TradeTipStyle::Tip);
  return m_text->ProcessTipAndSwitchId(text);
}

std::vector<TradeTextRow> RZRQCollateral::textRows() {
  std::vector<TradeTextRow> rows{VZTradeLoginAtOnceRow()};
  for (int id : {3004, 3006}) {
    TradeTextRow again;
    again.textId = id;
    // The form empties before the page asks again.
    again.step = [this](CVZStuffTextStruct&) {
      clearData();
      QX_UI_Public_Proxy::SetCurPageNeedRequest();
    };
    rows.push_back(again);
  }
  TradeTextRow confirmRow;
  confirmRow.textId = m_kind.confirmTextId;
  confirmRow.step = [this](CVZStuffTextStruct& text) { confirm(text); };
  rows.push_back(confirmRow);
  TradeTextRow credit;
  credit.textId = kTradeTextCreditSessionLost;
  credit.step = [this](CVZStuffTextStruct&) {
    clearData();
    QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kTradePublicCreditLogin), QStringLiteral("FALSE"));
    QX_UI_Public_Proxy::GogoPageWithId(kTradeSettingsPageId, QString());
  };
  rows.push_back(credit);
  TradeTextRow quiet;
  quiet.textId = 3050;
  quiet.silent = true;
  rows.push_back(quiet);
  return rows;
}

void RZRQCollateral::confirm(CVZStuffTextStruct& text) {
  const CVZString16* body = text.GetStrText();
  QPointer<RZRQCollateral> self(this);
  TradeConfirmAlert::ShowSending(QString::fromUtf8(m_kind.confirmTitle),
                                 VZTradeConfirmMessage(body ? CopyVZStringToNsString(body) : QString()),
                                 {getPageId(), getInstanceId(), m_kind.confirmId}, [self] {
                                   if (self) self->setParentViewWaitViewActivity(true);
                                 });
}

// ---- Submit

void RZRQCollateral::onClickPay() {
  const QString code = Typed(_stockCode), quantity = Typed(_transAmount);
  if (code.size() != kCollateralCodeLength) {
    QX_UI_Public_Proxy::ShowTipAutoCloseNs(QString::fromUtf8(kNoCode));
    return;
  }
  if (!VZCollateralAmountValid(quantity)) {
    QX_UI_Public_Proxy::ShowTipAutoCloseNs(QString::fromUtf8(kNoAmount));
    return;
  }
  VZSendTradeTemplate(
      kTradeRequestBusiness, getPageId(), getInstanceId(), false, kSubmitTemplate,
      {int(getInstanceId()), m_kind.requestId, code, quantity, Typed(_normalSeat), Typed(_normalAccount)});
}

void RZRQCollateral::clearData() {
  for (VZTextField* field :
       {_stockCode.data(), _transAmount.data(), _normalSeat.data(), _normalAccount.data()})
    SetText(field, QString());
  for (QLabel* label : {_stockName.data(), userInfo.data(), amount.data()}) SetText(label, QString());
  for (VZTextField* field : {_stockCode.data(), _transAmount.data()})
    if (field) field->resignFirstResponder();
  if (m_kind.in)
    for (VZTextField* field : {_normalSeat.data(), _normalAccount.data()})
      if (field) field->resignFirstResponder();
}

// ---- Keyboard

void RZRQCollateral::hideKeyBoard() {
  m_keys->hideKeyBoard();
}

void RZRQCollateral::mouseReleaseEvent(QMouseEvent* event) {
  hideKeyBoard();
  CompView::mouseReleaseEvent(event);
}

bool RZRQCollateral::textFieldShouldBeginEditing(VZTextField* field) {
  m_keys->beginEditing(field);
  return true;
}

bool RZRQCollateral::textFieldShouldEndEditing(VZTextField* field) {
  m_keys->endEditing(field);
  return true;
}

bool RZRQCollateral::shouldChangeCharactersInRange(VZTextField* field, VZTextRange range, const QString&) {
  if (field == _stockCode) return range.location < kCollateralCodeLength;
  if (field == _transAmount) return range.location < kCollateralAmountLength;
  return true;
}

void VZRegisterRZRQCollateralNibClasses() {
  VZRegisterNibClass<CollateralIn>("CollateralIn");
  VZRegisterNibClass<CollateralOut>("CollateralOut");
}
