#include "trade/transfer/xsb_data_grid.h"

#include <algorithm>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "kit/bridges.h"
#include "kit/vz_containers.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "trade/fund/kfsjj_table.h"
#include "trade/kit/trade_request.h"
#include "trade/transfer/xsb_position_table.h"
#include "trade/transfer/xsb_trade_action.h"
#include "trade/transfer/xsb_trade_confirm.h"
#include "ui/frame_work.h"
#include "ui/qs_config_loader.h"

namespace {

constexpr int kCodeId = 2102;
constexpr int kTitleExtra = 4;
constexpr const char* kFreshNormal = "refresh_btn_bg.png";
constexpr const char* kFreshPressed = "refresh_btn_fg.png";
constexpr const char* kFilterTemplate =
    "[%d]\r\nid=%d\r\nctrlcount=3\r\nctrlid_0=2102\r\nctrlvalue_0=%@\r\nctrlid_1=36694\r\nctrlvalue_1=%d\r\n"
    "ctrlid_2=36695\r\nctrlvalue_2=%d\r\n";
constexpr const char* kCancelRowTemplate = "[%d]\r\nid=%d\r\nreqtype=%d\r\nkeydown=ok\r\nindex=%d";
constexpr const char* kCancelConfirmTemplate = "[%d]\r\nid=%d\r\nreqctrl=%d";

int LabelInt(const QLabel* label) {
  if (!label) return 0;
  const QString t = label->text().trimmed();
  int end = 0;
  if (end < t.size() && (t[end] == '-' || t[end] == '+')) ++end;
  while (end < t.size() && t[end].isDigit()) ++end;
  return t.left(end).toInt();
}

QString Cell(const CVZString16* text) {
  if (!text || !text->Ptr()) return QString("");
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text->Ptr()), text->GetLength());
}

QStringList ColumnTexts(CVZStuffTableStruct* table, int dataId) {
  QStringList texts;
  auto* body = table->GetBodyText();
  const CVZArrayPtr<CVZString16>* column = body ? body->FindObj(dataId) : nullptr;
  if (!column) return texts;
  const int rows = std::min(std::max(0, table->GetRow()), column->GetSize());
  for (int r = 0; r < rows; ++r) texts.append(Cell(column->GetAt(r)));
  return texts;
}

}  // namespace

XSBIntention VZXSBIntentionOfRow(const QString& code, const QStringList& cells) {
  XSBIntention intention;
  if (cells.size() < 7) return intention;
  const QString& kind = cells[2];
  QString action;
  if (kind.contains(QStringLiteral("意向"))) {
    action = QStringLiteral("0");
  } else if (kind.contains(QStringLiteral("定价"))) {
    action = QStringLiteral("1");
  } else {
    return intention;
  }
  if (kind.contains(QStringLiteral("买"))) {
    intention.pageId = kXSBConfirmBuyPageId;
  } else if (kind.contains(QStringLiteral("卖"))) {
    intention.pageId = kXSBConfirmSellPageId;
  } else {
    return intention;
  }
  intention.params = {{QStringLiteral("intentCode"), code},       {QStringLiteral("intentPrice"), cells[3]},
                      {QStringLiteral("intentAmount"), cells[4]}, {QStringLiteral("intentNumber"), cells[5]},
                      {QStringLiteral("intentSeat"), cells[6]},   {QStringLiteral("intentAction"), action}};
  return intention;
}

// ---- XSBDataGridComponent

XSBDataGridComponent::XSBDataGridComponent(QWidget* parent)
    : WTDataGridComponent(TradeFixedGridFill::SpreadColumns, VZNibDecoding{}, parent) {}

XSBDataGridComponent::XSBDataGridComponent(VZNibDecoding decoding, QWidget* parent)
    : WTDataGridComponent(TradeFixedGridFill::SpreadColumns, decoding, parent) {}

XSBDataGridComponent::~XSBDataGridComponent() {
  observeSearch(false);
}

void XSBDataGridComponent::awakeFromNib(const VZNib& nib) {
  WTDataGridComponent::awakeFromNib(nib);
  if (!_freshBtn) _freshBtn = nib.Find<VZButton>(QStringLiteral("_freshBtn"));
}

void XSBDataGridComponent::onFinishInflate() {
  WTDataGridComponent::onFinishInflate();
  if (m_tips) {
    m_tips->setText(QString::fromUtf8(kXSBGridNoRowsText));
    m_tips->setGeometry(10, 40, 300, 40);
  }
  if (!_freshBtn) _freshBtn = findChild<VZButton*>(QStringLiteral("_freshBtn"));
  if (_freshBtn && !_freshBtn->property("xsbStyled").toBool()) {
    _freshBtn->setProperty("xsbStyled", true);
    initBtnStyle(_freshBtn, QString::fromLatin1(kFreshNormal), QString::fromLatin1(kFreshPressed));
    connect(_freshBtn, &VZButton::clicked, this, [this] { onFreshData(_freshBtn); });
    if (VZMainScreen::isTall()) {
      const QRectF at = _freshBtn->frame();
      _freshBtn->setFrame(at.translated(0, kXSBTallShift));
    }
  }
}

void XSBDataGridComponent::initBtnStyle(VZButton* button, const QString& normal, const QString& pressed) {
  if (!button || normal.isEmpty() || pressed.isEmpty()) return;
  button->setBackgroundImage(UIImagePlus::stretchableImageNamed(normal), VZControlState::Normal);
  button->setBackgroundImage(UIImagePlus::stretchableImageNamed(pressed), VZControlState::Highlighted);
  button->setTitleColor(Qt::white, VZControlState::Normal);
  button->setTitleColor(Qt::black, VZControlState::Highlighted);
}

void XSBDataGridComponent::onFreshData(QObject* sender) {
  if (!qobject_cast<VZButton*>(sender)) {
    VZ_ASSERT_FAIL();
    return;
  }
  QX_UI_Public_Proxy::SetCurPageNeedRequest();
}

// ---- requests

QString XSBDataGridComponent::getRequestText() {
  const QString requestId = _propertyProtocalId ? _propertyProtocalId->text() : QString("");
  // The label's text goes out as it is; one carrying a line end would add lines, so it is refused.
  return VZFillTradeTemplate("[%d]\r\nid=%@\r\n", {static_cast<int>(getDataGridInstanceId()), requestId})
      .value_or(QString());
}

void XSBDataGridComponent::requestData(bool wait) {
  setParentViewWaitViewActivity(true);
  const QString text = getRequestText();
  if (text.isEmpty()) return;
  TradeRequest request;
  request.pageId = getPageId();
  request.instanceId = getDataGridInstanceId();
  request.text = text;
  request.queue = wait;
  VZSendTradeRequest(request);
}

void XSBDataGridComponent::requestDataWithPara(const QVariant& object) {
  if (object.typeId() != QMetaType::QString) return;
  sendOwnText(QStringLiteral("[%1]\r\n").arg(getDataGridInstanceId()) + object.toString());
}

void XSBDataGridComponent::requestDataWithFilter(const QVariant& object) {
  if (object.typeId() != QMetaType::QVariantMap) return;
  _fundCode = object.toMap().value(QLatin1String(kXSBStockCodeKey)).toString();
  if (_fundCode.isNull()) _fundCode = QString("");
  const std::optional<QString> text =
      VZFillTradeTemplate(kFilterTemplate, {static_cast<int>(getDataGridInstanceId()),
                                            LabelInt(_propertyProtocalId), _fundCode, _startRow, _rows});
  if (text) sendOwnText(*text);
}

// ---- answers

std::vector<TradeTextRow> XSBDataGridComponent::textRows() {
  TradeTextRow lost;
  lost.textId = kTradeTextSessionLost;
  lost.action = TradeTextAction::LoginAfterTip;
  lost.pageId = kTradeLoginPageId;
  lost.delayMs = kXSBSessionLostDelayMs;
  lost.clearsLogin = true;
  std::vector<TradeTextRow> rows{lost};
  for (int id : {kTradeTextRequestAgain, kTradeTextRequestAgainToo})
    rows.push_back({id, TradeTextAction::Refresh, false, kTradeLoginPageId, nullptr});
  TradeTextRow credit;
  credit.textId = kKFSJJTextCreditLost;
  credit.silent = true;
  credit.step = [this](CVZStuffTextStruct&) { textEffects()->OpenPage(kKFSJJCreditLoginPageId); };
  rows.push_back(credit);
  return rows;
}

void XSBDataGridComponent::tableTaken(CVZStuffTableStruct* table, bool direct) {
  _arrayStockCode = ColumnTexts(table, kCodeId);
  // The scrolled title band overlaps the first row by the titles' extra height.
  if (direct && vTopRight_) {
    const QRectF at = vTopRight_->frame();
    vTopRight_->setFrame(QRectF(at.x(), at.y(), at.width(), m_cellHeight + kTitleExtra));
  }
}

// ---- rows

void XSBDataGridComponent::didSelectRowAtIndexEnd(int row, QXDataGridScrollView*) {
  _bNeedScrollToTop = false;
  if (row < 0 || row >= _arrayStockCode.size()) return;
  const QString& code = _arrayStockCode[row];
  if (_protocalId == kXSBPositionsRequest) {
    VZNotificationCenter::Default().Post(QLatin1String(kXSBPositionPicked),
                                         {{QStringLiteral("stockcode"), code}});
    return;
  }
  if (_protocalId != kXSBIntentionsRequest || !m_dataSource || row >= m_dataSource->data.size()) return;
  const XSBIntention intention = VZXSBIntentionOfRow(code, m_dataSource->data[row]);
  if (intention.pageId) QX_UI_Public_Proxy::GogoPageWithIdAndParams(intention.pageId, intention.params);
}

// ---- lifecycle

void XSBDataGridComponent::observeSearch(bool on) {
  VZNotificationCenter& centre = VZNotificationCenter::Default();
  if (m_searchObserver) centre.RemoveObserver(m_searchObserver);
  m_searchObserver = 0;
  if (!on) return;
  m_searchObserver = centre.AddObserver(QLatin1String(kXSBSearchNotification), this,
                                        [this](const QString&, const QVariantMap& info) {
                                          requestDataWithFilter(info.value(kVZNotificationObjectKey));
                                        });
}

void XSBDataGridComponent::willAppear() {
  WTDataGridComponent::willAppear();
  _fundCode = QString("");
  _startRow = 0;
  observeSearch(true);
}

void XSBDataGridComponent::didAppear() {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
  const QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const VZPageData& page = getPageData();
  const QString title = config->getPageTitle(config->openFund(), page ? *page : QVariantMap(), getPageId());
  QX_UI_Public_Proxy::SetCurTitle(title, QString());
  observeFilters(true);
  requestData(true);
}

void XSBDataGridComponent::willDisappear() {
  WTDataGridComponent::willDisappear();
  observeSearch(false);
}

// ---- the view side: taller titles (the columns fill the width as the family's spread layout)

void XSBDataGridComponent::creatLabelAndShow(const QStringList& titles, int rows) {
  WTDataGridComponent::creatLabelAndShow(titles, rows);
  const double h = m_cellHeight + kTitleExtra;
  for (VZView* holder : {vTopLeft_.data(), m_titleStrip.data()}) {
    if (!holder) continue;
    for (QWidget* child : VZSubviews(holder)) {
      auto* button = qobject_cast<VZButton*>(child);
      if (!button) continue;
      const QRectF at = button->frame();
      button->setFrame(QRectF(at.x(), at.y(), at.width(), h));
    }
  }
  if (m_titleStrip) {
    const QRectF at = m_titleStrip->frame();
    m_titleStrip->setFrame(QRectF(at.x(), at.y(), at.width(), h));
  }
  if (vTopLeft_) {
    const QRectF at = vTopLeft_->frame();
    vTopLeft_->setFrame(QRectF(at.x(), at.y(), at.width(), h));
    vTopLeft_->raise();
  }
  if (vTopRight_) {
    const QRectF at = vTopRight_->frame();
    vTopRight_->setFrame(QRectF(at.x(), at.y(), at.width(), h));
    vTopRight_->raise();
  }
  if (_freshBtn) _freshBtn->raise();
}

// ---- XSBCheDanDataGridComponent

XSBCheDanDataGridComponent::XSBCheDanDataGridComponent(QWidget* parent) : XSBDataGridComponent(parent) {}

XSBCheDanDataGridComponent::XSBCheDanDataGridComponent(VZNibDecoding decoding, QWidget* parent)
    : XSBDataGridComponent(decoding, parent) {}

void XSBCheDanDataGridComponent::awakeFromNib(const VZNib& nib) {
  XSBDataGridComponent::awakeFromNib(nib);
  if (!m_tradeConfirnView) m_tradeConfirnView = nib.Find<XSBTradeConfirm>(QStringLiteral("tradeConfirnView"));
}

std::vector<TradeTextRow> XSBCheDanDataGridComponent::textRows() {
  std::vector<TradeTextRow> rows = XSBDataGridComponent::textRows();
  std::erase_if(rows, [](const TradeTextRow& row) { return row.action == TradeTextAction::Refresh; });
  return rows;
}

void XSBCheDanDataGridComponent::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  if (answer->IsTextData()) {
    takeText(static_cast<CVZStuffTextStruct*>(answer));
    return;
  }
  XSBDataGridComponent::setData(answer);
}

void XSBCheDanDataGridComponent::takeText(CVZStuffTextStruct* text) {
  setParentViewWaitViewActivity(false);
  const CVZString16* body = text->GetStrText();
  const QString shown = body ? CopyVZStringToNsString(body) : QString();
  switch (text->GetTextId()) {
    case kXSBTextCancelConfirm:
      if (!m_tradeConfirnView) {
        VZ_ASSERT_FAIL();
        return;
      }
      m_tradeConfirnView->setTextData(body);
      m_tradeConfirnView->onFinishInflate();
      QX_UI_Public_Proxy::ShowDlg(m_tradeConfirnView, QString());
      m_tradeConfirnView->setDelegate(this);
      return;
    case kXSBTextCancelled:
    case kXSBTextCancelledToo:
      textEffects()->ShowTip(shown);
      requestData(false);
      return;
    default:
      // A lost login, the credit login and a refusal are the list's texts as well; the rows stay.
      ProcessTipAndSwitchId(text);
      return;
  }
}

void XSBCheDanDataGridComponent::didSelectRowAtIndexEnd(int row, QXDataGridScrollView*) {
  _bNeedScrollToTop = false;
  if (row < 0 || row >= _arrayStockCode.size() || _protocalId != kXSBCancelRequest) return;
  const std::optional<QString> text = VZFillTradeTemplate(
      kCancelRowTemplate, {static_cast<int>(getDataGridInstanceId()), _protocalId, kXSBCancelReqtype, row});
  if (text) sendOwnText(*text);
}

void XSBCheDanDataGridComponent::didSumbitOk(int, int) {
  const std::optional<QString> text =
      VZFillTradeTemplate(kCancelConfirmTemplate,
                          {static_cast<int>(getDataGridInstanceId()), kXSBCancelRequest, kXSBCancelReqctrl});
  if (text) sendOwnText(*text);
  QX_UI_Public_Proxy::CloseHqDlg();
}

void XSBCheDanDataGridComponent::didSumbitCancel() {
  QX_UI_Public_Proxy::CloseHqDlg();
}

void VZRegisterXSBDataGridNibClasses() {
  VZRegisterNibClass<XSBDataGridComponent>("XSBDataGridComponent");
  VZRegisterNibClass<XSBCheDanDataGridComponent>("XSBCheDanDataGridComponent");
}
