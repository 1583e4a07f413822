/*
 * Runs the share-transfer lists: paged requests, search by stock code, a refresh button, and row
 * taps whose effect depends on the request the grid serves. Each table taken refills the list of
 * stock codes that taps index into. The derived cancel list works in steps: a tap sends the row,
 * the server's text opens a confirmation dialog, OK sends the confirmation, and the result text is
 * shown and the list requested again. The search notification is observed only between willAppear
 * and willDisappear.
 */
#include "trade/transfer/xsb_data_grid.h"

#include <algorithm>

#include "app/main_window.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "config/page_ids.h"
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

constexpr int kTitleExtra = 4;
constexpr const char* kFreshNormal = "refresh_btn_bg.png";
constexpr const char* kFreshPressed = "refresh_btn_fg.png";
VZRequestText FilterRequest(int instance, int requestId, const QString& code, int startRow, int rows) {
  return VZRequestText(instance, requestId)
      .controls({{kTradeFieldCode, code}})
      .control(kTradeCtrlFirstRow, startRow)
      .control(kTradeCtrlRowCount, rows);
}

// The cancel list's two requests go with their last line open, as its server has always read them.
VZRequestText CancelRowRequest(int instance, int requestId, int row) {
  return VZRequestText(instance, requestId)
      .reqtype(kTradeReqTypeKeyDown)
      .line("keydown", QStringLiteral("ok"))
      .line("index", row)
      .leaveLastLineOpen();
}

// Names no row: the row went to the server earlier, with CancelRowRequest.
VZRequestText CancelConfirmRequest(int instance) {
  return VZRequestText(instance, kRequestIdXSBCancels)
      .reqctrl(kTradeReqCtrlShareTransferCancel)
      .leaveLastLineOpen();
}

}  // namespace

// Turns an intention row into the confirm page and its parameters. The text in cell 2 decides
// both: "定价卖出" gives action "1" and the sell page, "意向买入" gives action "0" and the buy page. Cells
// up to index 6 are read, hence the minimum of seven. A row that fits neither pattern returns with
// its page id unset, which the caller takes as nothing to open.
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
    intention.pageId = kPageXSBConfirmBuy;
  } else if (kind.contains(QStringLiteral("卖"))) {
    intention.pageId = kPageXSBConfirmSell;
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

void XSBDataGridComponent::awakeFromNib(const VZNib& nib) {
  WTDataGridComponent::awakeFromNib(nib);
  // Found here if the nib names it; onFinishInflate looks among the children otherwise.
  if (!_freshBtn) _freshBtn = nib.Find<VZButton>(QStringLiteral("_freshBtn"));
}

void XSBDataGridComponent::onFinishInflate() {
  WTDataGridComponent::onFinishInflate();
  // The share-transfer lists stand their 320-point pages in the middle of the wide window.
  setProperty(kVZTurnsWithWindowProperty, true);
  if (m_tips) {
    m_tips->setText(QString::fromUtf8(kXSBGridNoRowsText));
    m_tips->setGeometry(10, 40, 300, 40);
  }
  if (!_freshBtn) _freshBtn = findChild<VZButton*>(QStringLiteral("_freshBtn"));
  // The mark sits on the button itself, so a repeated inflate neither connects it twice nor adds
  // the tall-screen shift again.
  if (_freshBtn && !_freshBtn->property("xsbStyled").toBool()) {
    _freshBtn->setProperty("xsbStyled", true);
    initBtnStyle(_freshBtn, QString::fromLatin1(kFreshNormal), QString::fromLatin1(kFreshPressed));
    connect(_freshBtn, &VZButton::clicked, this, [this] { onFreshData(_freshBtn); });
    m_freshTop = _freshBtn->frame().y() + (VZMainScreen::isTall() ? kXSBTallShift : 0);
    placeFreshButton();
  }
}

void XSBDataGridComponent::resizeEvent(QResizeEvent* event) {
  WTDataGridComponent::resizeEvent(event);
  placeFreshButton();
}

void XSBDataGridComponent::placeFreshButton() {
  if (!_freshBtn || m_freshTop < 0) return;
  const QRectF at = _freshBtn->frame();
  // Works from the wanted top, not the present one, so a button pushed up by a low window comes
  // back down when the window grows. With a wanted top of 400, a height of 360 and a button 30
  // high, the top is 330 less kXSBFreshBottomRoom, and never above 0.
  const double top = std::max(0.0, std::min(m_freshTop, height() - kXSBFreshBottomRoom - at.height()));
  // Leaves the frame alone when nothing changes, as this runs on each resize.
  if (top != at.y()) _freshBtn->setFrame(QRectF(at.x(), top, at.width(), at.height()));
}

// Does nothing without a button or with either image name empty. The title turns black while
// pressed.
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
  // Calls the fixed grid directly, past whatever WTDataGridComponent does for the same call.
  return TradeFixedDataGrid::getRequestText();
}

void XSBDataGridComponent::requestDataWithPara(const QVariant& object) {
  // The body as it comes: the fund grid's restart from the first row is not this list's.
  TradeFixedDataGrid::requestDataWithPara(object);
}

void XSBDataGridComponent::requestDataWithFilter(const QVariant& object) {
  // Anything but a map is ignored, and the code in use stays.
  if (object.typeId() != QMetaType::QVariantMap) return;
  _fundCode = object.toMap().value(QLatin1String(kXSBStockCodeKey)).toString();
  // A map without the key yields a null string; it is kept as an empty one, the same value
  // willAppear sets for no filter.
  if (_fundCode.isNull()) _fundCode = QString("");
  const std::optional<QString> text =
      FilterRequest(static_cast<int>(getDataGridInstanceId()), VZTradeGridLabelInt(_propertyProtocalId),
                    _fundCode, _startRow, _rows)
          .text();
  // Nothing is sent if the request couldn't be built.
  if (text) sendOwnText(*text);
}

// ---- answers

std::vector<TradeTextRow> XSBDataGridComponent::textRows() {
  return fixedTextRows(loginAfterTipRow());
}

void XSBDataGridComponent::tableTaken(CVZStuffTableStruct* table, bool direct) {
  // Must be refilled with each table: a tap uses its row number as the index, so codes left from
  // an earlier table would name the wrong stock.
  _arrayStockCode = VZTradeGridColumnTexts(table, kTradeFieldCode);
  // The scrolled title band overlaps the first row by the titles' extra height.
  if (direct && vTopRight_) {
    const QRectF at = vTopRight_->frame();
    vTopRight_->setFrame(QRectF(at.x(), at.y(), at.width(), m_cellHeight + kTitleExtra));
  }
}

// ---- rows

void XSBDataGridComponent::didSelectRowAtIndexEnd(int row, QXDataGridScrollView*) {
  _bNeedScrollToTop = false;
  // The code list can be shorter than the rows on screen, or empty before the first answer, so the
  // row is checked before it is used.
  if (row < 0 || row >= _arrayStockCode.size()) return;
  const QString& code = _arrayStockCode[row];
  // In the positions list a tap only announces the code by notification; no page is opened from
  // here.
  if (_protocalId == kRequestIdXSBPositions) {
    VZNotificationCenter::Default().Post(QLatin1String(kXSBPositionPicked),
                                         {{QStringLiteral("stockcode"), code}});
    return;
  }
  // Only the intentions list goes on. The cells come from the data source, whose length is
  // separate from the code list's, so it needs its own check.
  if (_protocalId != kRequestIdXSBIntentions || !m_dataSource || row >= m_dataSource->data.size()) return;
  const XSBIntention intention = VZXSBIntentionOfRow(code, m_dataSource->data[row]);
  // An unset page id means the row's kind wasn't recognised, and the tap has no effect.
  if (intention.pageId) QX_UI_Public_Proxy::GogoPageWithIdAndParams(intention.pageId, intention.params);
}

// ---- lifecycle

void XSBDataGridComponent::observeSearch(bool on) {
  observeShown(kXSBSearchNotification, on, &TradeDataGridComponent::requestDataWithFilter);
}

void XSBDataGridComponent::willAppear() {
  WTDataGridComponent::willAppear();
  // Each appearance starts unfiltered at the first row; this is reset before the search is
  // observed, so that a search arriving afterwards is kept.
  _fundCode = QString("");
  _startRow = 0;
  observeSearch(true);
}

void XSBDataGridComponent::didAppear() {
  appearAndRequest(true);
}

void XSBDataGridComponent::willDisappear() {
  WTDataGridComponent::willDisappear();
  // A hidden list must not answer a search meant for the page on show.
  observeSearch(false);
}

// ---- the view side: taller titles (the columns fill the width as the family's spread layout)

void XSBDataGridComponent::creatLabelAndShow(const QStringList& titles, int rows) {
  // The base creates the titles at cell height, so it has to run before they are resized; the
  // changes below would otherwise have nothing to act on or be overwritten.
  WTDataGridComponent::creatLabelAndShow(titles, rows);
  const double h = m_cellHeight + kTitleExtra;
  // The fixed corner and the scrolling strip both hold title buttons, and both need the new height
  // or the titles would differ in size. Other children keep their frames.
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
    // The title band is now 4 taller than a cell and reaches over the first row, so it is raised
    // to keep that row from covering it.
    vTopLeft_->raise();
  }
  if (vTopRight_) {
    const QRectF at = vTopRight_->frame();
    vTopRight_->setFrame(QRectF(at.x(), at.y(), at.width(), h));
    vTopRight_->raise();
  }
  // Raised last, or the title bands just brought forward could cover it.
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
  // Rows that refresh are taken out, so a text passed on by takeText's default branch leaves the
  // list as it is. After a cancel's result takeText requests the list itself.
  std::erase_if(rows, [](const TradeTextRow& row) { return row.action == TradeTextAction::Refresh; });
  return rows;
}

void XSBCheDanDataGridComponent::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  // Texts go to takeText, because some of them are steps of a cancel; tables and the rest take the
  // usual path.
  if (answer->IsTextData()) {
    takeText(static_cast<CVZStuffTextStruct*>(answer));
    return;
  }
  XSBDataGridComponent::setData(answer);
}

void XSBCheDanDataGridComponent::takeText(CVZStuffTextStruct* text) {
  // Turned off before the switch, so whichever branch returns, the wait view is gone.
  setParentViewWaitViewActivity(false);
  const CVZString16* body = text->GetStrText();
  // A text without a body gives an empty tip.
  const QString shown = body ? CopyVZStringToNsString(body) : QString();
  switch (text->GetTextId()) {
    case kTradeTextCancelConfirm:
      if (!m_tradeConfirnView) {
        VZ_ASSERT_FAIL();
        return;
      }
      // The same view serves each confirmation, so the new text is put in and the view inflated
      // again before it is shown. Its delegate is this list, which gets didSumbitOk or
      // didSumbitCancel.
      m_tradeConfirnView->setTextData(body);
      m_tradeConfirnView->onFinishInflate();
      QX_UI_Public_Proxy::ShowDlg(m_tradeConfirnView, QString());
      m_tradeConfirnView->setDelegate(this);
      return;
    // Success and failure are treated alike: the message is shown and the list requested again, so
    // the rows follow the server's state and not a guess made here.
    case kTradeTextCancelled:
    case kTradeTextCancelFailed:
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
  // The code list serves only as the limit here; what goes out is the row number. The list also
  // has to be serving the cancel request, or the tap is ignored.
  if (row < 0 || row >= _arrayStockCode.size() || _protocalId != kRequestIdXSBCancels) return;
  const std::optional<QString> text =
      CancelRowRequest(static_cast<int>(getDataGridInstanceId()), _protocalId, row).text();
  if (text) sendOwnText(*text);
}

// The dialog closes even if the request couldn't be built. The outcome arrives later as a text,
// through takeText.
void XSBCheDanDataGridComponent::didSumbitOk(int, int) {
  const std::optional<QString> text = CancelConfirmRequest(static_cast<int>(getDataGridInstanceId())).text();
  if (text) sendOwnText(*text);
  QX_UI_Public_Proxy::CloseHqDlg();
}

// Sends nothing, so the cancel begun by the tap is simply left unconfirmed.
void XSBCheDanDataGridComponent::didSumbitCancel() {
  QX_UI_Public_Proxy::CloseHqDlg();
}

void VZRegisterXSBDataGridNibClasses() {
  VZRegisterNibClass<XSBDataGridComponent>("XSBDataGridComponent");
  VZRegisterNibClass<XSBCheDanDataGridComponent>("XSBCheDanDataGridComponent");
}
