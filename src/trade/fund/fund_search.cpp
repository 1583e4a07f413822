/*
 * Turns a search bar and a company picker into filters for a fund list, posted as
 * kFundFilterNotification. The page id fixes which company list is asked for; the first tap on the
 * filter item requests it, setData stores names and codes in two parallel lists and opens the
 * picker, and later taps reopen it from those lists. Text answers go to the TradeTextHandler
 * instead. While the bar is edited, a hide key is carried by the soft keyboard and taken back when
 * the edit ends.
 */
#include "trade/fund/fund_search.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "config/page_ids.h"
#include "kit/vz_string.h"
#include "platform/notification_center.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/view.h"
#include "trade/fund/kfsjj_table.h"
#include "trade/kit/trade_back_button.h"
#include "trade/kit/trade_order_keypad.h"
#include "trade/kit/trade_request.h"

namespace {

QString CellText(const CVZString16* text) {
  // The length is passed on below, so the text needs no terminator; a null or empty cell becomes
  // an empty string.
  if (!text || !text->Ptr() || text->GetLength() <= 0) return QString();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text->Ptr()), text->GetLength());
}

QStringList ColumnOf(CVZStuffTableStruct* table, int dataId) {
  QStringList texts;
  auto* body = table->GetBodyText();
  const CVZArrayPtr<CVZString16>* column = body ? body->FindObj(dataId) : nullptr;
  if (!column) return texts;
  // A blank cell is kept as an empty string, so row i means the same company in both columns,
  // which setData relies on. A missing column gives an empty list.
  for (int i = 0; i < column->GetSize(); ++i) texts.append(CellText(column->GetAt(i)).trimmed());
  return texts;
}

}  // namespace

int VZFundCompanyRequestId(int gridType) {
  switch (gridType) {
    case 0:
      return kRequestIdFundCompaniesPurchase;
    case 2:
      return kRequestIdFundCompaniesList;
    // Serves type 1 and any value without a case of its own.
    default:
      return kRequestIdFundCompaniesSubscribe;
  }
}

QString VZFundPickerText(const QStringList& names) {
  const QString indent(kFundPickerIndent, QLatin1Char(' '));
  // The "all companies" line takes row 0, so company i stands on row i + 1: for A and B the rows
  // are all, A, B. setPickerSelected undoes this shift.
  QString text = indent + QString::fromUtf8(kFundAllCompanies) + QLatin1Char('\n');
  for (const QString& name : names) text += indent + name + QLatin1Char('\n');
  return text;
}

FundSearch::FundSearch(QWidget* parent) : CompView(parent) {}

FundSearch::FundSearch(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

FundSearch::~FundSearch() {
  // Bar and picker may outlive this destructor body, so they must not keep a delegate that is
  // going away.
  if (_searchBar) _searchBar->setDelegate(nullptr);
  if (_picker) _picker->setDelegate(nullptr);
  // The key is made without this view as parent and may sit on the keyboard, so it is deleted by
  // hand. The QPointer is null if it has already gone.
  delete _btnHideKeyBoard.data();
}

void FundSearch::awakeFromNib(const VZNib& nib) {
  VZSearchBar* bar = nib.Find<VZSearchBar>(QStringLiteral("searchBar"));
  // Without an outlet of that name, the first search bar among the children serves.
  if (!bar) bar = findChild<VZSearchBar*>();
  setSearchBar(bar);
}

void FundSearch::setSearchBar(VZSearchBar* bar) {
  _searchBar = bar;
  if (!bar) return;
  bar->setDelegate(this);
  // Fund codes are digits: the number pad.
  if (VZTextField* field = bar->textField()) {
    field->setKeyboardType(VZKeyboardTypeNumberPad);
    field->setShowsSoftKeyboard(true);
  }
}

void FundSearch::setTextEffects(std::shared_ptr<TradeTextEffects> effects) {
  m_effects = std::move(effects);
  std::vector<TradeTextRow> rows{VZTradeLoginAtOnceRow()};
  for (int id : {kTradeTextBuyAccepted, kTradeTextSellAccepted})
    rows.push_back({id, TradeTextAction::Refresh, false, kPageTradeLogin, nullptr});
  TradeTextRow credit;
  credit.textId = kTradeTextQuiet;
  credit.silent = true;
  // The step captures its own shared pointer rather than this, so the effects live as long as the
  // row that uses them.
  std::shared_ptr<TradeTextEffects> shown = m_effects;
  credit.step = [shown](CVZStuffTextStruct&) { shown->OpenPage(kPageCreditLogin); };
  rows.push_back(credit);
  m_texts = std::make_unique<TradeTextHandler>(std::move(rows), TradeTipStyle::Alert, m_effects);
}

void FundSearch::onFinishInflate() {
  CompView::onFinishInflate();
  _fundNameArr.reserve(20);
  _fundCodeArr.reserve(20);
  // Each part is built only when absent, so a second inflate adds no second picker, item or
  // connection. The last check likewise keeps effects that were set beforehand.
  if (!_picker) {
    _picker = new ChoicePicker(this);
    _picker->setGeometry(0, 0, 0, 0);
    _picker->setNumOfComps(1);
    _picker->onFinishInflate();
    _picker->setDelegate(this);
    _picker->setHidden(true);
    _picker->hide();
  }
  if (!_pNaviBackBtn) _pNaviBackBtn = VZMakeTradeBackItem(this);
  if (!_pNavRightBar) {
    _pNavRightBar = new VZBarButtonItem(QString::fromUtf8(kFundFilterTitle), this);
    _pNavRightBar->hide();
    connect(_pNavRightBar, &VZBarButtonItem::triggered, this, &FundSearch::onClickFilter);
  }
  if (!_btnHideKeyBoard) {
    _btnHideKeyBoard = VZMakeKeyboardHideKey("fundSearchHideKeyboard", kTradeHideKeyFrame);
    connect(_btnHideKeyBoard, &VZButton::clicked, this, &FundSearch::onClickHideKeyboard);
  }
  if (!m_texts) setTextEffects(std::make_shared<TradeTextEffects>());
}

void FundSearch::willAppear() {
  // The bar shows the page behind it.
  if (_searchBar) _searchBar->setShowsBackground(false);
  switch (getPageId()) {
    case kPageFundPurchaseList:
      m_Grid_Type = 0;
      break;
    case kPageFundSubscribeList:
      m_Grid_Type = 1;
      break;
    case kPageFundList:
      m_Grid_Type = 2;
      break;
    // Other pages keep the type set before; onClickFilter turns it into the request id.
    default:
      break;
  }
}

void FundSearch::didAppear() {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
  QX_UI_Public_Proxy::SetCurNaviRightBtn(_pNavRightBar);
}

void FundSearch::willDisappear() {
  if (_picker) _picker->setHidden(true);
  if (_searchBar) {
    _searchBar->setText(QString());
    _searchBar->resignFirstResponder();
  }
  // Called directly, so the observers and the hide key go even if the bar reports no end of edit.
  searchBarTextDidEndEditing();
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(nullptr);
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

// The filters.

void FundSearch::post(const QVariantMap& filter) {
  VZNotificationCenter::Default().Post(QLatin1String(kFundFilterNotification),
                                       {{QLatin1String(kVZNotificationObjectKey), filter}});
}

void FundSearch::resignSearch() {
  if (_searchBar) _searchBar->resignFirstResponder();
}

void FundSearch::searchBarTextDidChange(VZSearchBar*, const QString& text) {
  if (text.isEmpty()) {
    resignSearch();
    post({{QLatin1String(kFundFilterCompany), QString("")}});
  } else if (text.size() == kFundCodeLength) {
    resignSearch();
    post({{QLatin1String(kFundFilterCode), text}});
  }
}

void FundSearch::searchBarSearchButtonClicked(VZSearchBar* bar) {
  // Falls back to the view's own bar when called with null. Unlike typing, this posts a text of
  // any length, even an empty one.
  const QString text = bar ? bar->text() : (_searchBar ? _searchBar->text() : QString());
  post({{QLatin1String(kFundFilterCode), text.trimmed()}});
}

void FundSearch::setPickerSelected(const QString&, ChoicePicker* picker) {
  const int row = picker ? picker->getSelRowIdx(0) : 0;
  // Row 0, or no picker at all, clears the filter. Otherwise row 2 means _fundCodeArr[1]; a row
  // beyond the codes posts nothing, yet the picker still closes.
  if (row <= 0) {
    post({});
  } else if (row - 1 < _fundCodeArr.size()) {
    post({{QLatin1String(kFundFilterCompany), _fundCodeArr.at(row - 1)}});
  }
  if (picker) picker->setHidden(true);
}

// The company list.

void FundSearch::onClickFilter() {
  resignSearch();
  // Names already loaded are shown again without a request. After an answer with no usable company
  // the list is empty, so the next tap asks again. On the request path the picker opens later,
  // from setData.
  if (!_fundNameArr.isEmpty()) {
    if (_picker) _picker->setHidden(false);
    return;
  }
  setParentViewWaitViewActivity(true);
  VZSendTradeText(
      kTradeRequestBusiness, getPageId(), getInstanceId(), false,
      VZRequestText(getInstanceId(), VZFundCompanyRequestId(m_Grid_Type)).reqctrl(kTradeReqCtrlFundSubmit));
}

// Both lists are emptied together because one index serves both.
void FundSearch::removeTableContent() {
  _fundNameArr.clear();
  _fundCodeArr.clear();
}

void FundSearch::setData(CVZStuffBaseStruct* answer) {
  resignSearch();
  if (!answer) return;
  // The kind is tested before each cast; answers that are neither text nor table are ignored.
  if (answer->IsTextData()) {
    ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
    return;
  }
  if (!answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  removeTableContent();
  const QStringList names = ColumnOf(table, kTradeFieldFundCompany);
  const QStringList codes = ColumnOf(table, kTradeFieldFundCompanyCode);
  // A company keeps its own code: a row without a name or without a code is left out of both lists.
  for (int i = 0; i < names.size(); ++i) {
    // Names A, blank, C with codes 1, 2 leave only A with 1: the second row lacks a name, the
    // third a code.
    if (names.at(i).isEmpty() || i >= codes.size() || codes.at(i).isEmpty()) continue;
    _fundNameArr.append(names.at(i));
    _fundCodeArr.append(codes.at(i));
  }
  showFundPicker(VZFundPickerText(_fundNameArr));
}

int FundSearch::ProcessTipAndSwitchId(CVZStuffTextStruct* text) {
  // A text answer may come before onFinishInflate has built the handler, so it is made on demand.
  if (!m_texts) setTextEffects(std::make_shared<TradeTextEffects>());
  return m_texts->ProcessTipAndSwitchId(text);
}

void FundSearch::showFundPicker(const QString& text) {
  if (text.isEmpty() || !_picker) return;
  // Old rows go before the new ones are loaded, and row 0, all companies, is preselected.
  _picker->clearData();
  CVZString16 content(reinterpret_cast<const unsigned short*>(text.utf16()), int(text.size()));
  _picker->setData(0, &content, -1);
  _picker->setSelRowIdx(0, 0);
  _picker->setHidden(false);
}

// The hide-keyboard button.

void FundSearch::searchBarTextDidBeginEditing(VZSearchBar*) {
  m_keyboardNotices.observe(QLatin1String(kVZKeyboardDidShowNotification),
                            [this](const QString&, const QVariantMap&) { keyboardWillShow(); });
  m_keyboardNotices.observe(QLatin1String(kVZKeyboardWillHideNotification),
                            [this](const QString&, const QVariantMap&) { searchBarTextDidEndEditing(); });
  // A keyboard that is already up sends no new notice of having shown, so the key is put on it at
  // once.
  if (VZSoftKeyboardView* keyboard = VZSoftKeyboard::shared().view())
    if (keyboard->isVisible()) keyboardWillShow();
}

// Reached from the bar, from the keyboard's hide notice and from willDisappear, so it may run more
// than once for one edit.
void FundSearch::searchBarTextDidEndEditing() {
  m_keyboardNotices.clear();
  VZTakeKeyBack(_btnHideKeyBoard);
}

void FundSearch::keyboardWillShow() {
  // The key rides on the keyboard, not on this view, which is why the end of the edit has to take
  // it back.
  VZSoftKeyboard::shared().carry(_btnHideKeyBoard, kTradeHideKeyFrame);
}

void FundSearch::onClickHideKeyboard() {
  resignSearch();
}
