/*
 * Turns the text id of a server answer into setting-variable writes and a page switch, then
 * decides how the answer's text reaches the user. The id decisions rest on one table, kRows,
 * searched through RowOf, so adding a row changes the state reset, the known-id test and the quote
 * guard together. ProcessTipAndSwitchId runs both stages, state and page first, text second;
 * TakeFrameText feeds it the broker tips ahead of the page's components. The only state held here
 * is the replaceable pop-up opener.
 */
#include "ui/common_process.h"

#include <QVariantMap>
#include <initializer_list>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/trade_text_ids.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "ui/pop_dialog.h"

namespace {

constexpr const char* kSegment = "default";
constexpr const char* kWtLogin = "WtLogin";
constexpr const char* kXinYongWtLogin = "XinYongWtLogin";
constexpr const char* kAutoConnectValid = "weituo_autoconnect_info_valid";
constexpr const char* kLockAuthState = "lockauthstate";
constexpr const char* kClearSearchText = "ClearSearchText";
constexpr const char* kYes = "YES";
constexpr int kBrokerTipsBufferBytes = 128;
constexpr int kUnitBytes = 2;

struct VariableWrite {
  const char* name;
  int value;
};

// A row with any write also counts as changing the trading login, so a quote answer cannot trigger
// it.
struct TextIdRow {
  std::initializer_list<int> ids;
  std::initializer_list<VariableWrite> writes;
  int pageId;
  bool clearSearchText;
};

// The first row holding an id wins, so an id repeated in a later row would never be reached there.
const TextIdRow kRows[] = {
    {{kTradeTextLoginPage, kTradeTextLoginPageToo, kTradeTextSessionLost}, {}, kPageTradeLogin, false},
    {{kTradeTextLoginClearSearch, kTradeTextLoginClearSearchToo}, {}, kPageTradeLogin, true},
    {{kTradeTextLoginAgain, kTradeTextLoginAgainToo},
     {{kWtLogin, 0}, {kXinYongWtLogin, 0}, {kAutoConnectValid, 0}},
     kPageTradeLogin,
     false},
    {{kTradeTextBuyAccepted}, {}, kPageTradeBuy, false},
    {{kTradeTextSellAccepted}, {}, kPageTradeSell, false},
    {{kTradeTextBankInDone, kTradeTextBankInDoneToo}, {}, kPageBankToSec, false},
    {{kTradeTextBankOutDone, kTradeTextBankOutDoneToo}, {}, kPageSecToBank, false},
    {{kTradeTextBankInConfirm}, {}, kPageConfirmBankToSec, false},
    {{kTradeTextBankOutConfirm}, {}, kPageConfirmSecToBank, false},
    {{kTradeTextBuyConfirm}, {}, kPageTradeConfirmBuy, false},
    {{kTradeTextSellConfirm}, {}, kPageTradeConfirmSell, false},
    {{kTradeTextCreditLoggedIn}, {{kXinYongWtLogin, 1}, {kAutoConnectValid, 1}}, kPageMarginMenu, false},
    {{kTradeTextMultiBankInConfirm}, {{kWtLogin, -1}}, kPageTradeLocked, false},
    {{kTradeTextLockState}, {{kLockAuthState, 0}}, kPageLockInfo, false},
    {{kTradeTextLockState + 1}, {{kLockAuthState, 1}}, kPageLockInfo, false},
    {{kTradeTextLockState + 2}, {{kLockAuthState, 2}}, kPageLockInfo, false},
};

const TextIdRow* RowOf(int textId) {
  for (const TextIdRow& row : kRows) {
    for (int id : row.ids) {
      if (id == textId) return &row;
    }
  }
  return nullptr;
}

void OpenAsPopDialog(const QString& nib, bool animated) {
  PopDialog::openDlgWithXib(nib, animated);
}

// Returned by reference so that SetDlgOpener can replace the same object StoreBrokerTips calls.
CCommonProcess::DlgOpener& Opener() {
  static CCommonProcess::DlgOpener opener = OpenAsPopDialog;
  return opener;
}

// Expects units to be positive and within the text's length, as ProcessTipAndSwitchId checks. Five
// units append 10 bytes. The record is written before the pop-up opens, so it is in place for the
// dialog.
void StoreBrokerTips(const CVZString16& text, int units) {
  CVZSmartBuffer bytes(kBrokerTipsBufferBytes);
  bytes.Append(reinterpret_cast<const char*>(text.Ptr()), units * kUnitBytes);
  CVZString16 key;
  CopyNSStringToVZString(QString::fromLatin1(kVZRecordBrokerTips), key);
  if (!QX_Middle_Public_Proxy::SetRecordset(key, bytes)) {
    Fun_Vz_Trace_ToFile("broker tips not stored");
  }
  Opener()(QString::fromLatin1(kVZBrokerTipsNib), false);
}

}  // namespace

int CCommonProcess::DoProcessStateId(int textId) {
  const TextIdRow* row = RowOf(textId);
  if (!row) return 0;
  // State is written before the switch, so the page opens on the new values: kTradeTextLoginAgain
  // zeroes three variables, then goes to kPageTradeLogin.
  for (const VariableWrite& write : row->writes) {
    QX_Setting_Vars_Proxy::SetVariableValue(write.name, write.value, kSegment);
  }
  if (row->clearSearchText) {
    QX_UI_Public_Proxy::GogoPageWithIdAndParams(row->pageId, {{kClearSearchText, kYes}});
  } else {
    QX_UI_Public_Proxy::GogoPageWithId(row->pageId, QString());
  }
  return 0;
}

bool CCommonProcess::ChangesTradingLogin(int textId) {
  const TextIdRow* row = RowOf(textId);
  return row && row->writes.size() > 0;
}

bool CCommonProcess::IsKnownTextId(int textId) {
  return RowOf(textId) != nullptr;
}

int CCommonProcess::ProcessTipAndSwitchId(CVZStuffTextStruct* text, VZTextSource source) {
  if (!text) return 0;
  const CVZString16* tip = text->GetStrText();
  const int textId = text->GetTextId();
  const unsigned long type = text->GetType();
  // An id without a row is only traced; its text still goes through the checks below.
  if (!IsKnownTextId(textId)) {
    Fun_Vz_Trace_ToFile("text answer with id %d of no row (type %lu)", textId, type);
  } else if (source == VZTextSource::Trading || !ChangesTradingLogin(textId)) {
    DoProcessStateId(textId);
  } else {
    Fun_Vz_Trace_ToFile("text id %d of a quote answer leaves the trading login alone", textId);
  }
  // Other types stop here, after their state writes and page switch have already run. The 1 says
  // only that the answer was not null.
  if (type != kVZTextTypeTip && type != kVZTextTypeTipOther) return 1;
  const int units = tip ? tip->GetLength() : 0;
  if (units <= 0) return 1;
  // 8192 units still pass; 8193 are traced and dropped.
  if (units > kVZMaxTipTextUnits) {
    Fun_Vz_Trace_ToFile("text answer %d of %d units not shown", textId, units);
    return 1;
  }
  // This id is not listed in kRows, so it switches no page and only opens the pop-up.
  // kTradeTextLoginClearSearch stays silent, while kTradeTextLoginClearSearchToo from the same row
  // shows its text.
  if (textId == kTradeTextMultiBankOutConfirm) {
    StoreBrokerTips(*tip, units);
  } else if (textId != kTradeTextLoginClearSearch) {
    CVZString16 shown(*tip);
    QX_UI_Public_Proxy::ShowTip(shown);
  }
  return 1;
}

bool CCommonProcess::TakeFrameText(CVZStuffBaseStruct* answer) {
  if (!answer || !answer->IsTextData()) return false;
  auto* text = static_cast<CVZStuffTextStruct*>(answer);
  // False leaves the answer to the caller. For this id the result is true even when its type or
  // length kept the text from being shown.
  if (text->GetTextId() != kTradeTextMultiBankOutConfirm) return false;
  ProcessTipAndSwitchId(text, VZTextSource::Trading);
  return true;
}

void CCommonProcess::SetDlgOpener(DlgOpener opener) {
  // An empty std::function throws when called, so the default takes its place.
  Opener() = opener ? std::move(opener) : DlgOpener(OpenAsPopDialog);
}
