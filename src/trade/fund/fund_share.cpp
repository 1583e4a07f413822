/*
 * Lets the user pick one held fund and a dividend mode offered for it, then gives both to the base
 * form to send. While the page is shown, two notices fill the fund lists and report tapped rows; a
 * choice starts a lookup, whose answer reaches takeControl and fills the setting label and the
 * mode picker. fundNamePickerIndex is a row in both fundNames and fundCodes, and chosen() tells
 * whether it can be used. The choice handlers end in reloadTable, since the cells are drawn from
 * the indices and the pickers.
 */
#include "trade/fund/fund_share.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "platform/notification_center.h"
#include "platform/ui/table_view_cell.h"
#include "trade/fund/kfsjj_table.h"

namespace {

constexpr char kCaption[] = "基 金 名 称";
constexpr char kModeCaption[] = "新分红方式";
constexpr int kSharePickerIndent = 15;

// Anything that is not a list gives an empty list, so a missing "shareType" leaves shareTypes
// empty instead of failing.
QStringList ShareTextsOf(const QVariant& value) {
  QStringList texts;
  for (const QVariant& v : value.toList()) texts << v.toString();
  return texts;
}

}  // namespace

// The values are matched to the struct by position, so their order must stay as it is. The extern
// declaration in the header gives this const object the external linkage it would otherwise lack.
const FundFormMember kFundShareMember{"FundShare",
                                      kRequestIdFundDividend,
                                      kRequestIdFundDividendConfirm,
                                      0,
                                      "确定",
                                      "分红设置确认",
                                      "",
                                      nullptr,
                                      nullptr,
                                      0,
                                      "btn_buy_normal.png",
                                      "btn_buy_on.png",
                                      QRectF(10, 124, 300, 37),
                                      {},
                                      0,
                                      nullptr,
                                      VZFundCodeRequest,
                                      kTradeReqCtrlFundSubmit,
                                      true,
                                      false,
                                      true,
                                      true};

FundShare::FundShare(QWidget* parent) : FundOrderForm(kFundShareMember, parent) {}

FundShare::FundShare(VZNibDecoding decoding, QWidget* parent)
    : FundOrderForm(kFundShareMember, decoding, parent) {}

FundShare::~FundShare() {
  // The picker is a child widget, which Qt deletes only after this destructor has run; without
  // this it would still point at a delegate whose FundShare part is gone.
  if (shareMethodPicker) shareMethodPicker->setDelegate(nullptr);
}

void FundShare::awakeFromNib(const VZNib& nib) {
  FundOrderForm::awakeFromNib(nib);
  fundCode = nib.Find<QLabel>(QStringLiteral("fundCode"));
  shareSetting = nib.Find<QLabel>(QStringLiteral("shareSetting"));
}

void FundShare::onFinishInflate() {
  FundOrderForm::onFinishInflate();
  // The picker is made once, while the indices below are reset on every call. No fund is chosen at
  // first (-1), but the mode starts at row 0.
  if (!shareMethodPicker) {
    shareMethodPicker = new ChoicePicker(this);
    shareMethodPicker->setGeometry(0, 0, 0, 0);
    shareMethodPicker->setNumOfComps(1);
    shareMethodPicker->onFinishInflate();
    shareMethodPicker->setDelegate(this);
    shareMethodPicker->setHidden(true);
    shareMethodPicker->hide();
  }
  fundNamePickerIndex = -1;
  shareMethodPickerIndex = 0;
}

void FundShare::willAppear() {
  observe(true);
}

void FundShare::didAppear() {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(backItem());
  setTitleFromConfig();
  // The choice rows ("请选择基金") show before any fund list or tap.
  reloadTable();
}

void FundShare::willDisappear() {
  // The notices stop before the state is cleared, so a late fund list cannot refill the page while
  // it is going away.
  observe(false);
  clearState();
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(nullptr);
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void FundShare::observe(bool on) {
  // Dropping the old handlers first keeps a second willAppear from handling each notice twice.
  m_fundNotices.clear();
  if (!on) return;
  m_fundNotices.observe(
      QLatin1String(kKFSJJDividendDataNotification),
      [this](const QString&, const QVariantMap& info) { setFunds(info.value(kVZNotificationObjectKey)); });
  m_fundNotices.observe(QLatin1String(kKFSJJDividendNotification),
                        [this](const QString&, const QVariantMap& info) {
                          didReceiveTBViewCellSelected(info.value(kVZNotificationObjectKey));
                        });
}

// The list and the taps.

bool FundShare::chosen() const {
  // Both lists are checked because submitPairs and the cell read both at this index, and their
  // lengths come from separate lists in the notice.
  return fundNamePickerIndex >= 0 && fundNamePickerIndex < fundCodes.size() &&
         fundNamePickerIndex < fundNames.size();
}

// Replaces the rows of a one-column picker and selects row 0. The rows become one text of indented
// lines, each ended by LF, so a row must not contain LF itself or the row numbers would shift.
void FundShare::setRows(ChoicePicker* picker, const QStringList& rows) {
  if (!picker) return;
  picker->clearData();
  QString text;
  for (const QString& row : rows)
    text += QString(kSharePickerIndent, QLatin1Char(' ')) + row + QLatin1Char('\n');
  // The pointer from utf16() belongs to text, which therefore has to stay unchanged while content
  // is built; the length counts UTF-16 units, not bytes.
  CVZString16 content(reinterpret_cast<const unsigned short*>(text.utf16()), int(text.size()));
  picker->setData(0, &content, -1);
  picker->setSelRowIdx(0, 0);
}

void FundShare::setFunds(const QVariant& object) {
  const QVariantMap funds = object.toMap();
  // Without both names and codes the notice is ignored and the old lists stay.
  if (!funds.contains(QStringLiteral("fundName")) || !funds.contains(QStringLiteral("fundCode"))) return;
  fundNames = ShareTextsOf(funds.value(QStringLiteral("fundName")));
  fundCodes = ShareTextsOf(funds.value(QStringLiteral("fundCode")));
  shareTypes = ShareTextsOf(funds.value(QStringLiteral("shareType")));
  QStringList rows;
  // Names are trimmed for the picker alone; fundNames keeps them as received, and submitPairs
  // trims again.
  for (const QString& name : fundNames) rows << name.trimmed();
  setRows(_picker, rows);
}

void FundShare::didReceiveTBViewCellSelected(const QVariant& object) {
  const QVariantMap tapped = object.toMap();
  if (!tapped.contains(QStringLiteral("fundIndex"))) return;
  bool ok = false;
  // Going through text accepts the index as a number or a string. With three codes "2" picks the
  // last fund, while "3", "-1" or "x" leaves no fund chosen.
  const int index = tapped.value(QStringLiteral("fundIndex")).toString().toInt(&ok);
  // A tapped row is looked up as a choice in the picker is; a row outside the list names no fund.
  if (ok && index >= 0 && index < fundCodes.size()) {
    fundNamePickerIndex = index;
    // The picker follows the tapped row, so opening it later starts from the same fund.
    if (_picker) _picker->setSelRowIdx(0, index);
    requestDataWithCode(fundCodes.at(index));
  } else {
    fundNamePickerIndex = -1;
  }
  reloadTable();
}

void FundShare::setPickerSelected(const QString&, ChoicePicker* picker) {
  if (!picker) return;
  if (picker == _picker) {
    // The row is stored even when it is outside the codes; no lookup is sent then, and chosen()
    // keeps it from being used.
    fundNamePickerIndex = picker->getSelRowIdx(0);
    if (fundNamePickerIndex >= 0 && fundNamePickerIndex < fundCodes.size())
      requestDataWithCode(fundCodes.at(fundNamePickerIndex));
  } else if (picker == shareMethodPicker) {
    shareMethodPickerIndex = picker->getSelRowIdx(0);
  }
  reloadTable();
}

// Answers.

bool FundShare::takeControl(int ctrlId, const QString& text) {
  if (ctrlId == kTradeCtrlFundDividendSetting) {
    if (shareSetting) shareSetting->setText(text);
    return true;
  }
  // Controls this form does not use are still reported as taken.
  if (ctrlId != kTradeCtrlFundDividendModes) return true;
  m_shareMethods.clear();
  // Empty lines are kept, so a mode's position in the list equals its line in the answer, and that
  // position is what gets submitted.
  for (const QString& piece : text.split(QLatin1Char('\n'))) m_shareMethods << piece.trimmed();
  setRows(shareMethodPicker, m_shareMethods);
  // setRows has just selected row 0, and the index must agree with it.
  shareMethodPickerIndex = 0;
  reloadTable();
  return true;
}

// Submit.

std::optional<std::vector<std::pair<int, QString>>> FundShare::submitPairs() {
  // Returning no value stops the submission. Past this check both fundCodes and fundNames can be
  // read at the index.
  if (!chosen()) {
    showTip(kFundNoFundText);
    return std::nullopt;
  }
  // The mode goes out as its row number, not its name: the second mode offered is sent as "1".
  return std::vector<std::pair<int, QString>>{
      {kTradeCtrlFundCode, fundCodes.at(fundNamePickerIndex).trimmed()},
      {kTradeCtrlFundName, fundNames.at(fundNamePickerIndex).trimmed()},
      {kTradeCtrlFundDividendModes, QString::number(shareMethodPickerIndex)}};
}

// Table.

VZTableViewCell* FundShare::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  if (!table) return nullptr;
  VZTableViewCell* cell = reusedCell(table, kFundCellId);
  if (indexPath.section == 0) {
    cell->setAccessoryType(VZTableViewCellAccessory::DisclosureIndicator);
    // Drawing this cell also fills the separate code label, so a changed choice shows there only
    // after a reload.
    if (chosen()) {
      cell->textLabel()->setText(QString::fromUtf8(kCaption) + QString(15, QLatin1Char(' ')) +
                                 fundNames.at(fundNamePickerIndex));
      if (fundCode) fundCode->setText(fundCodes.at(fundNamePickerIndex));
    } else {
      cell->textLabel()->setText(QString::fromUtf8(kCaption) + QString(14, QLatin1Char(' ')) +
                                 QString::fromUtf8(kFundNoFundText));
    }
  } else if (!m_shareMethods.isEmpty()) {
    cell->setAccessoryType(VZTableViewCellAccessory::DisclosureIndicator);
    // The text comes from the picker's selected row, and trimming removes the indent that setRows
    // put in front.
    const QString mode = shareMethodPicker
                             ? shareMethodPicker->getValueOfSelRowInx(0, shareMethodPicker->getSelRowIdx(0))
                             : QString();
    cell->textLabel()->setText(QString::fromUtf8(kModeCaption) + QString(14, QLatin1Char(' ')) +
                               mode.trimmed());
  } else {
    cell->textLabel()->setText(QString::fromUtf8(kModeCaption));
  }
  return cell;
}

void FundShare::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  ChoicePicker* picker = indexPath.section == 0 ? _picker.data() : shareMethodPicker.data();
  if (picker) picker->setHidden(false);
}

// Clearing.

void FundShare::clearData() {
  if (fundCode) fundCode->clear();
  if (shareSetting) shareSetting->clear();
}

void FundShare::clearActionFields() {
  // The fund and mode lists stay, so the user can choose again at once; with the index at -1
  // submitPairs stops at its tip until then.
  endEditing();
  fundNamePickerIndex = -1;
  clearData();
  reloadTable();
}

void FundShare::clearState() {
  fundNames.clear();
  m_shareMethods.clear();
  if (_picker) _picker->clearData();
  if (shareMethodPicker) shareMethodPicker->clearData();
  clearData();
  // The indices are reset before the reload, so the fund cell falls back to its prompt and the
  // mode cell to its bare caption.
  fundNamePickerIndex = -1;
  shareMethodPickerIndex = -1;
  reloadTable();
}
