/*
 * Drives the form that moves securities between the ordinary and the credit account. A complete
 * code, typed or tapped in the grid, starts a lookup, and the controls of the answer fill the form
 * through applyControl. The button sends the transfer; the server replies with a text, which
 * confirm turns into an alert that sends the confirm id. The RZRQCollateralKind behind m_kind
 * decides the request ids, the wording and the source of the available amount, so both directions
 * share one class.
 */
#include "trade/margin/rzrq_collateral.h"

#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "trade/kit/trade_request.h"
#include "trade/margin/rzrq_data_grid.h"
#include "trade/margin/rzrq_form_keys.h"
#include "ui/frame_work.h"

// The values fill RZRQCollateralKind by position, so they must follow the order of its fields.
// RZRQCollateral keeps a reference to this object, not a copy, which holds because it lives until
// the program ends.
const RZRQCollateralKind kCollateralInKind{
    "担保品转入",     kRequestIdCollateralIn,        kTradeTextBuyConfirm,
    "担保品转入确认", kRequestIdCollateralInConfirm, true};
const RZRQCollateralKind kCollateralOutKind{
    "担保品转出",     kRequestIdCollateralOut,        kTradeTextSellConfirm,
    "担保品转出确认", kRequestIdCollateralOutConfirm, false};

namespace {

// The account goes out under kTradeCtrlOrderConfirmFlag, the same id applyControl handles as the
// account in an answer.
VZRequestText TransferRequest(int instance, int requestId, const QString& code, const QString& quantity,
                              const QString& seat, const QString& account) {
  return VZRequestText(instance, requestId)
      .reqctrl(kTradeReqCtrlRefresh)
      .controls({{kTradeFieldCode, code},
                 {kTradeCtrlMoveShares, quantity},
                 {kTradeCtrlSeat, seat},
                 {kTradeCtrlOrderConfirmFlag, account}});
}
constexpr char kNoAmount[] = "请输入过户数量";
constexpr QRectF kTransferFrame{10, 135, 300, 37};

// The outlets are QPointers and may be null, so a missing label or field is skipped here and not
// checked by each caller.
void CollateralSetText(QLabel* label, const QString& text) {
  if (label) label->setText(text);
}

void CollateralSetText(VZTextField* field, const QString& text) {
  if (field) field->setText(text);
}

QString Typed(const VZTextField* field) {
  return field ? field->text() : QString();
}

}  // namespace

RZRQCollateral::RZRQCollateral(const RZRQCollateralKind& kind, VZNibDecoding decoding, QWidget* parent)
    : RZRQForm(decoding, parent), m_kind(kind) {}

void RZRQCollateral::takeOutlets(const VZNib* nib) {
  takeOutlet(_stockCode, "_stockCode", nib);
  takeOutlet(_transAmount, "_transAmount", nib);
  takeOutlet(_normalSeat, "_normalSeat", nib);
  takeOutlet(_normalAccount, "_normalAccount", nib);
  takeOutlet(_stockName, "_stockName", nib);
  takeOutlet(userInfo, "userInfo", nib);
  takeOutlet(amount, "amount", nib);
}

void RZRQCollateral::onFinishInflate() {
  CompView::onFinishInflate();
  // The button doubles as the mark that set-up is done: a second call would otherwise create
  // another button and connect the code field twice.
  if (_transBttn) return;
  // The outlets must be in place before setUpParts, which receives their pointers. The order of
  // the field list matters too: the form looks for the next visible field in it when the keyboard
  // opens.
  takeOutlets(nullptr);
  _transBttn = setUpParts({"_transBttn",
                           kTransferFrame,
                           m_kind.button,
                           {_stockCode, _transAmount, _normalSeat, _normalAccount},
                           _stockCode,
                           _transAmount});
  m_keys->setPointField(_stockCode, _stockCode);
  // For the transfer in, the first edit only arms the lookup. Typing a code character by character
  // therefore still triggers it at full length.
  m_isNeedRequest = !m_kind.in;
}

void RZRQCollateral::didAppear() {
  showNavigation();
  observeGrid(m_kind.requestId);
}

// ---- Lookup and answers

void RZRQCollateral::requestDataWithCode(const QString& code) {
  setParentViewWaitViewActivity(true);
  sendLookup(m_kind.requestId, code);
}

void RZRQCollateral::fundCodeTextFiledValueChanged(QObject* sender) {
  auto* field = qobject_cast<VZTextField*>(sender);
  // A lookup needs both the full length and the armed flag. The flag is set again after each edit,
  // so a suppressed lookup is suppressed for one edit only.
  if (field && field->text().size() == kCollateralCodeLength && m_isNeedRequest) {
    field->resignFirstResponder();
    requestDataWithCode(field->text());
  }
  m_isNeedRequest = true;
}

void RZRQCollateral::applyControl(int id, const QString& untrimmed) {
  const QString text = untrimmed.trimmed();
  switch (id) {
    case kTradeFieldCode:
      if (text.isEmpty()) break;
      // The filled field starts no second lookup.
      m_isNeedRequest = false;
      CollateralSetText(_stockCode, text);
      break;
    case kTradeFieldName:
      if (!text.isEmpty()) CollateralSetText(_stockName, text);
      break;
    case kTradeCtrlMarginInfo:
      if (!text.isEmpty()) CollateralSetText(userInfo, text);
      break;
    case kTradeCtrlSeat:
      CollateralSetText(_normalSeat, QString());
      break;
    case kTradeCtrlOrderConfirmFlag:  // the shareholder account here
      CollateralSetText(_normalAccount, QString());
      break;
    case kTradeCtrlMoveShares:
      // The transfer in uses this control only as a signal: a non-empty text makes it read the
      // amount from the grid, using the code now in the field. The transfer out empties the
      // quantity here and takes its amount from kTradeCtrlMovableShares.
      if (m_kind.in && !text.isEmpty())
        CollateralSetText(amount, getKYYE(Typed(_stockCode)));
      else if (!m_kind.in)
        CollateralSetText(_transAmount, QString());
      break;
    case kTradeCtrlMovableShares:
      if (!m_kind.in && !text.isEmpty()) CollateralSetText(amount, text);
      break;
    default:
      break;
  }
}

QString RZRQCollateral::getKYYE(const QString& code) const {
  QWidget* parent = parentWidget();
  if (!parent) return QString();
  const QString wanted = code.trimmed();
  for (QObject* child : parent->children()) {
    auto* grid = qobject_cast<RZRQDataGridComponent*>(child);
    if (!grid || !grid->dataSource()) continue;
    // Columns are found by field id, so the grid may order them freely; a grid without both
    // columns is passed over.
    const qsizetype available = grid->arrayPreId().indexOf(QString::number(kTradeFieldUsableShares));
    const qsizetype codeAt = grid->arrayPreId().indexOf(QString::number(kTradeFieldCode));
    if (available < 0 || codeAt < 0) continue;
    for (const QStringList& row : grid->dataSource()->data)
      if (row.size() > std::max(available, codeAt) && row.at(codeAt).trimmed() == wanted)
        return row.at(available);
  }
  return QString();
}

std::vector<TradeTextRow> RZRQCollateral::textRows() {
  std::vector<TradeTextRow> rows =
      formRows({kTradeTextBuyAccepted, kTradeTextSellAccepted}, m_kind.confirmTextId);
  rows.push_back(VZTradeLoginAtOnceRow());
  rows.push_back(creditLostRow());
  return rows;
}

void RZRQCollateral::confirm(CVZStuffTextStruct& text) {
  showConfirm(m_kind.confirmTitle, text.GetStrText(), m_kind.confirmId);
}

// ---- Submit

void RZRQCollateral::onClickPay() {
  const QString code = Typed(_stockCode), quantity = VZSettledText(_transAmount);
  // The code is checked before the quantity, so an empty form shows the tip about the code.
  if (!codeTyped(code)) return;
  if (!VZCollateralAmountValid(quantity)) {
    tip(kNoAmount);
    return;
  }
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), false,
                  TransferRequest(int(getInstanceId()), m_kind.requestId, code, quantity, Typed(_normalSeat),
                                  Typed(_normalAccount)));
}

void RZRQCollateral::clearData() {
  for (VZTextField* field :
       {_stockCode.data(), _transAmount.data(), _normalSeat.data(), _normalAccount.data()})
    CollateralSetText(field, QString());
  // Shared with setData, which empties the labels but leaves the input fields alone.
  clearFigures();
  for (VZTextField* field : {_stockCode.data(), _transAmount.data()})
    if (field) field->resignFirstResponder();
  if (m_kind.in)
    for (VZTextField* field : {_normalSeat.data(), _normalAccount.data()})
      if (field) field->resignFirstResponder();
}

void RZRQCollateral::clearFigures() {
  for (QLabel* label : {_stockName.data(), userInfo.data(), amount.data()})
    CollateralSetText(label, QString());
}

void VZRegisterRZRQCollateralNibClasses() {
  VZRegisterNibClass<CollateralIn>("CollateralIn");
  VZRegisterNibClass<CollateralOut>("CollateralOut");
}
