/*
 * Feeds a redemption form from two notifications instead of a typed code. setFunds stores the held
 * funds; a grid tap, a picker row or a code handed over by another page then starts the base's
 * lookup, and takeControl settles the chosen row by the fund name in the answer.
 * _pickerSelectedIndex indexes _fundNames, _fundCodes and the picker rows alike, and -1 means no
 * fund, which submitPairs refuses. The notifications are observed only between didAppear and
 * willDisappear.
 */
#include "trade/fund/fund_redeem.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "platform/notification_center.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/table_view_cell.h"
#include "trade/fund/kfsjj_table.h"

namespace {

// Empty items are kept, so position i in the names still belongs to position i in the codes. A
// value that is no list gives an empty result.
QStringList TextsOf(const QVariant& value) {
  QStringList texts;
  for (const QVariant& v : value.toList()) texts << v.toString();
  return texts;
}

}  // namespace

// Filled by position, so the order must follow the fields of FundFormMember. The null outlet means
// no code field, the null request no initial request. The closing flags say: end the last pair
// with CR LF, ask no questions, wait on confirm, unregister on leave. The ids left out keep their
// defaults, so lookup and submit both use requestId.
const FundFormMember kFundRedeemMember{"FundRedeem",
                                       kRequestIdFundList,
                                       kRequestIdFundRedeemConfirm,
                                       0,
                                       "赎回",
                                       "基金赎回确认",
                                       "请输入赎回份额",
                                       nullptr,
                                       "_redeemSumTF",
                                       kTradeCtrlFundAmount,
                                       "btn_sale_normal.png",
                                       "btn_sale_on.png",
                                       QRectF(10, 165, 300, 37),
                                       {{kTradeCtrlFundCode, "_fundCode"},
                                        {kTradeCtrlFundUsable, "_usableMoney"},
                                        {kTradeCtrlFundNav, "_fundNetValue"},
                                        {kTradeCtrlFundStatus, "_fundStatus"}},
                                       0,
                                       nullptr,
                                       VZFundLookupRequest,
                                       kTradeReqCtrlFundSubmit,
                                       true,
                                       false,
                                       true,
                                       true};

FundRedeem::FundRedeem(QWidget* parent) : FundOrderForm(kFundRedeemMember, parent) {}

FundRedeem::FundRedeem(VZNibDecoding decoding, QWidget* parent)
    : FundOrderForm(kFundRedeemMember, decoding, parent) {}

void FundRedeem::awakeFromNib(const VZNib& nib) {
  FundOrderForm::awakeFromNib(nib);
  _delayBtn = nib.Find<VZButton>(QStringLiteral("_delayBtn"));
}

void FundRedeem::onFinishInflate() {
  FundOrderForm::onFinishInflate();
  if (_delayBtn) {
    _delayBtn->show();
    // UniqueConnection keeps a second inflate from connecting again; two connections would toggle
    // the choice twice per click and leave it unchanged.
    connect(_delayBtn, &VZButton::clicked, this, &FundRedeem::onClickRedeemDelay, Qt::UniqueConnection);
  }
  setDelaySelected(false);
  // The base starts at 0, which would count as the first fund once the lists arrive.
  _pickerSelectedIndex = -1;
}

void FundRedeem::willAppear() {
  _pickerSelectedIndex = -1;
}

void FundRedeem::didAppear() {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(backItem());
  setTitleFromConfig();
  observe(true);
  // The fund row ("请选择基金") shows before any fund list or tap.
  reloadTable();
}

void FundRedeem::willDisappear() {
  clearState();
  QX_UI_Public_Proxy::RemovePublicValue(QString::fromLatin1(kFundPublicCode));
  observe(false);
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(nullptr);
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void FundRedeem::observe(bool on) {
  // Dropping the old observers first means a repeated observe(true) does not handle each
  // notification twice.
  m_fundNotices.clear();
  if (!on) return;
  m_fundNotices.observe(
      QLatin1String(kKFSJJRedeemDataNotification),
      [this](const QString&, const QVariantMap& info) { setFunds(info.value(kVZNotificationObjectKey)); });
  m_fundNotices.observe(QLatin1String(kKFSJJRedeemNotification),
                        [this](const QString&, const QVariantMap& info) {
                          didReceiveTBViewCellSelected(info.value(kVZNotificationObjectKey));
                        });
}

// The fund list and the taps.

bool FundRedeem::hasChosenFund() const {
  // Both lists are checked because they come from separate keys and may differ in length: with 3
  // names and 2 codes, index 2 is not a chosen fund.
  return _pickerSelectedIndex >= 0 && _pickerSelectedIndex < _fundCodes.size() &&
         _pickerSelectedIndex < _fundNames.size();
}

// The rows hold the funds alone, with no extra first line, so picker row i is fund i.
void FundRedeem::setFundPickData(const QString& text, int row) {
  if (!_picker) return;
  _picker->clearData();
  CVZString16 content(reinterpret_cast<const unsigned short*>(text.utf16()), int(text.size()));
  _picker->setData(0, &content, -1);
  _picker->setSelRowIdx(0, row);
}

void FundRedeem::setFunds(const QVariant& object) {
  const QVariantMap funds = object.toMap();
  // An object without both keys leaves the present lists and choice alone; the handed-over code
  // below is still looked up in them.
  if (object.canConvert<QVariantMap>() && funds.contains(QStringLiteral("fundName")) &&
      funds.contains(QStringLiteral("fundCode"))) {
    _fundNames = TextsOf(funds.value(QStringLiteral("fundName")));
    _fundCodes = TextsOf(funds.value(QStringLiteral("fundCode")));
    _pickerSelectedIndex = -1;
    setFundPickData(VZFundNamePickerText(_fundNames), 0);
  }
  const QString key = QString::fromLatin1(kKFSJJHoldingCodeKey);
  const QString handed = QX_UI_Public_Proxy::GetPublicValue(key).toString();
  if (!handed.isEmpty()) {
    for (int i = 0; i < _fundCodes.size(); ++i) {
      // A substring match, so a code padded with blanks is found too; the first hit wins. The
      // index is not set here: takeControl sets it when the answer names the fund.
      if (!_fundCodes.at(i).contains(handed)) continue;
      if (_picker) _picker->setSelRowIdx(0, i);
      reloadTable();
      requestDataWithCode(_fundCodes.at(i));
      break;
    }
  }
  // Removed whether or not a fund matched, so a handed-over code is tried once and does not come
  // back with the next list.
  QX_UI_Public_Proxy::RemovePublicValue(key);
}

void FundRedeem::didReceiveTBViewCellSelected(const QVariant& object) {
  const QVariantMap tapped = object.toMap();
  if (!tapped.contains(QStringLiteral("fundIndex"))) return;
  bool ok = false;
  const int index = tapped.value(QStringLiteral("fundIndex")).toString().toInt(&ok);
  // Without ok, unreadable text would convert to 0 and pick the first fund. With 3 codes, "2"
  // passes and "3" is dropped.
  if (!ok || index < 0 || index >= _fundCodes.size()) return;
  if (_picker) _picker->setSelRowIdx(0, index);
  _pickerSelectedIndex = index;
  reloadTable();
  requestDataWithCode(_fundCodes.at(index));
}

void FundRedeem::setPickerSelected(const QString&, ChoicePicker* picker) {
  // A null value means the picker has no row to take, so the present choice stays.
  if (!picker || picker->getValueOfSelRowInx(0, 0).isNull()) return;
  const int row = picker->getSelRowIdx(0);
  if (row >= 0 && row < _fundCodes.size()) {
    // Figures of the previous fund go before the new lookup is sent, so they never stand beside
    // the newly chosen name.
    clearData();
    _pickerSelectedIndex = row;
    requestDataWithCode(_fundCodes.at(row).trimmed());
  }
  reloadTable();
}

// Answers.

bool FundRedeem::takeControl(int ctrlId, const QString& text) {
  // Amount and deferral are reported as taken but not used, so the customer's own entries are not
  // replaced from the answer. Other controls return false and stay with the base.
  if (ctrlId != kTradeCtrlFundName) return ctrlId == kTradeCtrlFundAmount || ctrlId == kTradeCtrlFundDeferred;
  // Reset before the search, so a name that is not in the list leaves no fund chosen. For names "A
  // " and "B", the text "B" gives index 1; of equal names the first wins.
  _pickerSelectedIndex = -1;
  for (int i = 0; i < _fundNames.size(); ++i) {
    if (_fundNames.at(i).trimmed() != text) continue;
    _pickerSelectedIndex = i;
    if (_picker) _picker->setSelRowIdx(0, i);
    break;
  }
  return true;
}

void FundRedeem::controlsTaken() {
  reloadTable();
}

// Submit.

std::optional<std::vector<std::pair<int, QString>>> FundRedeem::submitPairs() {
  // The fund is checked before the units, so its tip comes first; the check also keeps the index
  // within both lists for the lines below.
  if (!hasChosenFund()) {
    showTip(kFundNoFund);
    return std::nullopt;
  }
  const QString code = _fundCodes.at(_pickerSelectedIndex).trimmed();
  const QString units = VZSettledText(amountField());
  if (!checkBuyAmountValid(units)) return std::nullopt;
  return std::vector<std::pair<int, QString>>{{kTradeCtrlFundCode, code},
                                              {kTradeCtrlFundAmount, units},
                                              {kTradeCtrlFundDeferred, m_bDelay ? "1" : "0"}};
}

void FundRedeem::onClickRedeemDelay() {
  setDelaySelected(!m_bDelay);
}

void FundRedeem::setDelaySelected(bool selected) {
  // Set before the button check, because submitPairs reads the flag, not the button's image.
  m_bDelay = selected;
  if (!_delayBtn) return;
  _delayBtn->setBackgroundImage(UIImagePlus::imageNamed(selected ? QStringLiteral("wt_selected_btn.png")
                                                                 : QStringLiteral("wt_unselected_btn.png")),
                                VZControlState::Normal);
  _delayBtn->update();
}

// Table.

VZTableViewCell* FundRedeem::memberCell(VZTableView* table, const VZIndexPath& indexPath) {
  VZTableViewCell* cell = reusedCell(table, kFundCellId);
  if (indexPath.row != 0) return cell;
  cell->setAccessoryType(VZTableViewCellAccessory::DisclosureIndicator);
  cell->textLabel()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Cells are reused, so both branches set the text; otherwise an old fund name could stay.
  // Drawing a chosen fund also puts the deferral back to off, so every reload of the table resets
  // that choice.
  if (hasChosenFund()) {
    cell->textLabel()->setText(_fundNames.at(_pickerSelectedIndex).trimmed());
    if (_delayBtn) _delayBtn->show();
    setDelaySelected(false);
  } else {
    cell->textLabel()->setText(QString::fromUtf8(kFundNoFund));
  }
  return cell;
}

void FundRedeem::memberRowSelected(const VZIndexPath& indexPath) {
  if (indexPath.row != 0) return;
  // The edit ends first, so the keyboard is not left up along with the picker.
  endEditing();
  if (_picker) _picker->setHidden(false);
}

void FundRedeem::clearState() {
  _pickerSelectedIndex = -1;
  FundOrderForm::clearState();
  _fundNames.clear();
  _fundCodes.clear();
  if (_picker) _picker->clearData();
  // Comes last, when index and lists are empty, so the row falls back to the prompt.
  reloadTable();
}
