/*
 * Drives a popup menu whose entries are found by tag: it decides which entries are enabled or
 * visible for the current stock, and carries out their actions. checkFunctions first verifies the
 * tag layout, then applies one rule after another, each reading the current stock code and the
 * shared public values afresh. The actions open pages, post notifications, or write records and
 * public values, usually ending with Close(), and some of those values feed the rules on the next
 * check. Separately, prompt counts kept in the record store are seeded once by the constructor,
 * shown by showButtonPrompt as flashing buttons, and used up by selectButtonPrompt.
 */
#include "ui/menu_template.h"

#include <QLabel>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "config/config_manager.h"
#include "config/config_upcalls.h"
#include "config/id_convertor.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "ui/page_view.h"
#include "ui/tab_frame.h"

namespace {

// Tags run in pairs: an odd tag is a button and the even tag after it is that button's label, so
// 21 goes with 22 and 63 with 64. The helpers taking a button tag rely on this and reach the label
// as tag + 1.
constexpr int kFirstEntryTag = 1;
constexpr int kLastEntryTag = 64;
constexpr int kFlashIntervalMs = 500;

// Entries that start with a prompt mark, one use each.
constexpr int kPromptTagCurveSetting = 63;
constexpr int kPromptTagOther = 57;

// Record store keys and values.
constexpr const char16_t* kPromptListRecord = u"PromptMenuButtonList";
constexpr const char16_t* kPromptListReady = u"ready";
constexpr const char* kPromptCountRecord = "PromptCount_%1";
constexpr const char16_t* kNewCustomStockRecord = u"NewCustomStock";

// Public values and setting variables.
constexpr const char* kBbdDp = "BBD_DP";
constexpr const char* kDpqyb = "DPQYB";
constexpr const char* kMenuTemplateYes = "YES";
constexpr const char* kTechForKLineDp = "TechForKLineDP";
constexpr const char* kMenuTemplateWtLogin = "WtLogin";
constexpr const char* kMenuTemplateSegment = "default";

// The two index codes the index overlays work for.
constexpr const char* kShanghaiIndex = "1A0001";
constexpr const char* kShenzhenIndex = "399001";

// Market classes of QX_Sql_Public_Proxy::GetMarketType that show the index dialog.
constexpr int kMenuIndexMarketType = 3;
constexpr int kMarketTypeSpecial = 2;

constexpr int kIndicatorBbd = 18;
constexpr int kIndicatorDpqyb = 13;

constexpr const char* kDpqybDisabledImage = "DPQYB_Menu_Disable.png";

CVZString16 Key16(const QString& key) {
  CVZString16 out;
  CopyNSStringToVZString(key, out);
  return out;
}

// One record per entry, so tag 57 is kept under "PromptCount_57". Changing the pattern would
// orphan the counts already stored.
QString PromptCountKey(int tag) {
  return QString::fromLatin1(kPromptCountRecord).arg(tag);
}

// Texts are kept as their UTF-16 code units without terminator.
void WriteText16(const QString& key, const QString& text) {
  CVZString16 name = Key16(key);
  // The size is given in bytes while text.size() counts code units: "ready" is 5 units and is
  // stored as 10 bytes.
  QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), int(text.size() * sizeof(char16_t)));
  QX_Middle_Public_Proxy::SetRecordset(name, bytes.data(), int(bytes.size()));
}

bool RecordExists(const QString& key) {
  CVZString16 name = Key16(key);
  CVZSmartBuffer out;
  return QX_Middle_Public_Proxy::GetRecordset(name, out) == 1;
}

// The count kept under the entry's key; nothing when there is no record.
std::optional<int> ReadPromptCount(int tag) {
  // No record gives nullopt, while a record that is empty or not a number gives 0. The difference
  // matters to showButtonPrompt, which keeps a tag without a record in its list but drops one
  // whose count is 0.
  CVZString16 name = Key16(PromptCountKey(tag));
  CVZSmartBuffer out;
  if (QX_Middle_Public_Proxy::GetRecordset(name, out) != 1) return std::nullopt;
  // The buffer length is in bytes, so it is halved to get code units: a stored "1" is 2 bytes and
  // becomes one unit. An odd last byte is cut off by the division, and the copy below never reads
  // past the buffer.
  std::u16string units(size_t(out.GetBufferLen()) / sizeof(char16_t), u'\0');
  if (!units.empty()) memcpy(units.data(), out.GetBuffer(), units.size() * sizeof(char16_t));
  return QString::fromStdU16String(units).toInt();
}

void WritePromptCount(int tag, int count) {
  WriteText16(PromptCountKey(tag), QString::number(count));
}

QString CurStockCode() {
  return QX_UI_Public_Proxy::GetCurPageStockCode();
}

CVZString8 Code8(const QString& code) {
  CVZString8 out;
  out = code.toUtf8().constData();
  return out;
}

bool IsOverlayIndex(const QString& code) {
  return code == QLatin1String(kShanghaiIndex) || code == QLatin1String(kShenzhenIndex);
}

bool PublicValueIsYes(const char* key) {
  return QX_UI_Public_Proxy::GetPublicValue(QString::fromLatin1(key)).toString() ==
         QLatin1String(kMenuTemplateYes);
}

void SetPublicText(const char* key, const QString& value) {
  QX_UI_Public_Proxy::SetPublicValue(QString::fromLatin1(key), value);
}

void Post(const char* name) {
  VZNotificationCenter::Default().Post(QString::fromLatin1(name));
}

void OpenPage(int pageId, const QString& code = QString()) {
  QX_UI_Public_Proxy::GogoPageWithId(pageId, code);
}

// A page the menu leads to from the page it belongs to: it opens above that page, in its tab, so 返回
// shows the page again. The stock's own views (分时, K线, 报价) and the two forms of the self-selected
// list take each other's place as their levels say.
void OpenPageAbove(int pageId, const QString& code = QString()) {
  VZGoToPageAboveCurPage(pageId, code);
}

void Close() {
  QX_UI_Public_Proxy::CloseMenu();
}

}  // namespace

// The counts are seeded before the tags are listed. The list starts with both tags in each new
// menu, even if their counts were used up earlier; showButtonPrompt weeds those out from the
// stored counts.
MenuTemplate::MenuTemplate(QWidget* parent) : VZView(parent) {
  setPromptList({{kPromptTagOther, 1}, {kPromptTagCurveSetting, 1}});
  _promptList = {kPromptTagOther, kPromptTagCurveSetting};
}

MenuTemplate::~MenuTemplate() {
  stopPromptTimer();
}

// Labels sit at the even tags, so the loop starts at 2 and steps by 2. Without the attribute a
// label lying over its button would take the click itself.
void MenuTemplate::awakeFromNib(const VZNib&) {
  for (int tag = kFirstEntryTag + 1; tag <= kLastEntryTag; tag += 2) {
    if (auto* label = qobject_cast<QLabel*>(entry(tag)))
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
}

// Seeds the counts once per record store. When the ready mark exists nothing is written, so counts
// already used up are not raised again by the next menu; for the same reason a prompt added to the
// list later gets no count in a store that is already marked.
void MenuTemplate::setPromptList(const QList<VZMenuPrompt>& prompts) {
  const QString listKey = QString::fromUtf16(kPromptListRecord);
  if (RecordExists(listKey)) return;
  // The mark and the counts land together: a mark without its counts would keep them unwritten for good.
  VZRecordBatch batch;
  WriteText16(listKey, QString::fromUtf16(kPromptListReady));
  for (const VZMenuPrompt& prompt : prompts) WritePromptCount(prompt.tag, prompt.count);
  batch.Commit();
}

// Prunes the prompt list for good, first of tags this menu has no view for, then of tags whose
// count has reached 0. Returns whether at least one remaining tag has a count of 1 or more,
// regardless of flash; a tag without a record stays listed but does not make the result true.
bool MenuTemplate::showButtonPrompt(bool flash) {
  _promptList.removeIf([this](int tag) { return entry(tag) == nullptr; });
  if (_promptList.isEmpty()) return false;

  bool marked = false;
  _promptList.removeIf([&marked](int tag) {
    const std::optional<int> count = ReadPromptCount(tag);
    if (!count) return false;
    if (*count >= 1) marked = true;
    return *count <= 0;
  });

  // The old timer goes first, so repeated calls never leave two timers toggling the same buttons,
  // and a call with flash false ends the flashing.
  stopPromptTimer();
  if (!_promptList.isEmpty() && flash) {
    _timerPrompt = new QTimer(this);
    _timerPrompt->setInterval(kFlashIntervalMs);
    connect(_timerPrompt, &QTimer::timeout, this, &MenuTemplate::timerFunPrompt);
    _timerPrompt->start();
  }
  return marked;
}

// Can be called with no timer running, since deleting null does nothing. The pointer is cleared so
// that the next showButtonPrompt or the destructor does not delete the same timer twice.
void MenuTemplate::stopPromptTimer() {
  delete _timerPrompt;
  _timerPrompt = nullptr;
}

void MenuTemplate::timerFunPrompt() {
  for (int tag : _promptList) {
    if (auto* button = qobject_cast<VZButton*>(entry(tag))) button->setHighlighted(!button->isHighlighted());
  }
}

// The argument is ignored. Counts go down by one and never below 0: a seeded count of 1 becomes 0,
// and the next showButtonPrompt drops the tag. The list and a running timer are left as they are
// until then.
void MenuTemplate::selectButtonPrompt(int) {
  // Every listed mark is used up together, whichever entry was used.
  for (int tag : _promptList) {
    const std::optional<int> count = ReadPromptCount(tag);
    if (count && *count >= 1) WritePromptCount(tag, *count - 1);
  }
}

// Callers must expect null, because a nib need not contain every tag. The const_cast is there so
// that const callers can share the lookup.
QWidget* MenuTemplate::entry(int tag) const {
  return VZViewWithTagWithoutSelf(const_cast<MenuTemplate*>(this), tag);
}

// Checks that each tag present has the kind its parity calls for; gaps are allowed. It stops at
// the first misfit, and checkFunctions then applies none of its rules, since they would act on the
// wrong views.
bool MenuTemplate::checkTag() {
  for (int tag = kFirstEntryTag; tag <= kLastEntryTag; ++tag) {
    QWidget* view = entry(tag);
    if (!view) continue;
    const bool isButton = tag % 2 == 1;
    const bool fits =
        isButton ? qobject_cast<VZButton*>(view) != nullptr : qobject_cast<QLabel*>(view) != nullptr;
    if (!fits) {
      Fun_Vz_Trace_ToFile("menu entry tag %d is a %s, not a %s", tag, view->metaObject()->className(),
                          isButton ? "button" : "label");
      VZ_ASSERT_FAIL();
      return false;
    }
  }
  return true;
}

// Takes the button's odd tag and treats button and label alike, so 21 changes 21 and 22. Either of
// the two may be absent. Passing a label's tag would reach into the next pair.
void MenuTemplate::setEntryEnabled(int buttonTag, bool enabled) {
  for (int tag : {buttonTag, buttonTag + 1}) {
    if (QWidget* view = entry(tag)) view->setEnabled(enabled);
  }
}

void MenuTemplate::setEntryHidden(int buttonTag, bool hidden) {
  for (int tag : {buttonTag, buttonTag + 1}) {
    if (QWidget* view = entry(tag)) VZSetHidden(view, hidden);
  }
}

// The test for the entry comes first so that a menu without it skips the market lookup, and the
// assertion getButtonValid raises when there is no stock code.
void MenuTemplate::applyValidity(int buttonTag, int functionId) {
  if (!entry(buttonTag)) return;
  setEntryEnabled(buttonTag, getButtonValid(functionId));
}

// Nothing is remembered about the stock between calls, so this has to run again whenever the
// current stock or one of the public values has changed.
void MenuTemplate::checkFunctions() {
  if (!checkTag()) return;
  const QString code = CurStockCode();

  applyValidity(17, 6188);
  applyValidity(19, 6217);
  applyValidity(29, 6167);
  if (entry(31)) setEntryEnabled(31, IsOverlayIndex(code));
  // klineBBD sets this value to YES for the two index codes, which disables the entry at the next
  // check; klineDPQYB removes the value and so frees the entry again.
  if (entry(33)) setEntryEnabled(33, IsOverlayIndex(code) && !PublicValueIsYes(kBbdDp));
  applyValidity(25, 6143);
  applyValidity(27, 6144);
  applySelfStockRule();
  applyExcludeRightRule();
  applyDpqybRule();
}

// Entries 7 and 9 are alternatives: a stock in the self-selected list hides 7 and shows 9, another
// does the reverse. Entry 7 alone decides whether the rule runs.
void MenuTemplate::applySelfStockRule() {
  if (!entry(7)) return;
  CVZString8 code = Code8(CurStockCode());
  const bool isSelf = QX_Sql_Public_Proxy::IsSelfStock(code) != 0;
  setEntryHidden(7, isSelf);
  setEntryHidden(9, !isSelf);
}

// Entries 21 and 23 share one place in the menu's logic, and one of them is hidden at a time. When
// the function is not valid for the market, 21 stays visible but disabled; otherwise state 1 shows
// 23 and other states show 21.
void MenuTemplate::applyExcludeRightRule() {
  if (!entry(21)) return;
  if (!getButtonValid(6162)) {
    setEntryHidden(21, false);
    setEntryEnabled(21, false);
    setEntryHidden(23, true);
    return;
  }
  // Enabled again: the page and its menu stay cached while the page shows other stocks.
  setEntryEnabled(21, true);
  const bool excluded = QX_UI_Public_Proxy::GetOnChuQuanState() == 1;
  setEntryHidden(21, excluded);
  setEntryHidden(23, !excluded);
}

// Three conditions must hold together: the stock is 1A0001, the curve is reported as shown, and
// the public value is not YES. klineDPQYB sets that value, so choosing it disables the entry at
// the next check.
void MenuTemplate::applyDpqybRule() {
  auto* button = qobject_cast<VZButton*>(entry(55));
  if (!button) return;
  const bool enabled = CurStockCode() == QLatin1String(kShanghaiIndex) &&
                       QX_Middle_Public_Proxy::GetCurveShown(ECurveTech_DPQYB) == 1 &&
                       !PublicValueIsYes(kDpqyb);
  setEntryEnabled(55, enabled);
  // The nib's own picture comes back once the entry works again, so one stock's state never sticks.
  if (!_dpqybImageKept) {
    // Must be read before the first setBackgroundImage below, and only once. A later read could
    // pick up the disabled picture and keep it as the nib's own.
    _dpqybNibImage = button->backgroundImage(VZControlState::Normal);
    _dpqybImageKept = true;
  }
  button->setBackgroundImage(
      enabled ? _dpqybNibImage : UIImagePlus::imageNamed(QString::fromLatin1(kDpqybDisabledImage)),
      VZControlState::Normal);
}

// Leans towards enabled: without a convertor, a stock code or a known market it returns true. Only
// when the market is known does the convertor decide, and then only a result of 1 counts as valid.
// The market comes as text and is turned into a number for the lookup.
bool MenuTemplate::getButtonValid(int functionId) {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  if (!convertor) return true;
  const QString code = CurStockCode();
  if (code.isEmpty()) {
    VZ_ASSERT_FAIL();
    return true;
  }
  CVZString8 code8 = Code8(code);
  CVZString8 market;
  if (!QX_Sql_Public_Proxy::GetStockMarket(code8, market)) return true;
  return convertor->IsInSpecialID(functionId, atoi(market)) == 1;
}

void MenuTemplate::addStock() {
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(
      kPageStockSearch, {{QStringLiteral("back_pageid"), QString::number(kPageSelfStockList)},
                         {QStringLiteral("SearchModel"), QStringLiteral("modelType")}});
  Close();
}

// Removes nothing itself: it opens the edit page of the self-selected list. adjustStockOrder and
// editCoustomStock go through here too, so a change affects all three.
void MenuTemplate::deleteStock() {
  OpenPageAbove(kPageSelfStockEdit);
  Close();
}

void MenuTemplate::adjustStockOrder() {
  deleteStock();
}

void MenuTemplate::editCoustomStock() {
  deleteStock();
}

// The list is changed before the page is refreshed, so that the refresh can already pick up the
// stock's new membership. deleteThisStock keeps the same order.
void MenuTemplate::addThisStock() {
  QX_Middle_Public_Proxy::AddSelfStock(CurStockCode());
  QX_UI_Public_Proxy::RefreshCurPage();
  Close();
}

void MenuTemplate::deleteThisStock() {
  QX_Middle_Public_Proxy::DelSelfStock(CurStockCode());
  QX_UI_Public_Proxy::RefreshCurPage();
  Close();
}

void MenuTemplate::fenshiTrend() {
  OpenPage(kPageStockTrend, CurStockCode());
  Close();
}

void MenuTemplate::offerPrice() {
  OpenPage(kPageStockQuote, CurStockCode());
  Close();
}

void MenuTemplate::klineTrend() {
  OpenPage(kPageStockKLine, CurStockCode());
  Close();
}

void MenuTemplate::companyInformation() {
  OpenPageAbove(kPageCompInfo, CurStockCode());
}

void MenuTemplate::stockNews() {
  // The news list shares the stock page's level: it goes above the page it is opened from.
  OpenPageAbove(kPageStockNews, CurStockCode());
  Close();
}

void MenuTemplate::relatedStock() {
  Close();
}

// Market types 3 and 2 open the index dialog, other types the stock dialog. With no current stock
// the menu just closes.
void MenuTemplate::detailPrice() {
  const QString code = CurStockCode();
  if (!code.isEmpty()) {
    CVZString8 code8 = Code8(code);
    const int type = QX_Sql_Public_Proxy::GetMarketType(code8);
    const bool index = type == kMenuIndexMarketType || type == kMarketTypeSpecial;
    QX_UI_Public_Proxy::ShowHqDlg(index ? kPageIndexDetailQuoteDialog : kPageStockDetailQuoteDialog, code);
  }
  Close();
}

void MenuTemplate::excludeRight() {
  Post("changeExcludeRight");
  Close();
}

void MenuTemplate::fenshiDDE() {
  Post("changeFenshiDDE");
  Close();
}

void MenuTemplate::fenshiBBD() {
  Post("changeFenshiBBD");
  Close();
}

// The notification goes out for whatever stock is shown, but the setting and the public values
// change only for the two index codes. BBD_DP and DPQYB exclude each other: setting one removes
// the other, here and in klineDPQYB, and checkFunctions depends on that.
void MenuTemplate::klineBBD() {
  Post("changeKLineBBD");
  if (IsOverlayIndex(CurStockCode())) {
    QX_Setting_Vars_Proxy::SetVariableValue(kTechForKLineDp, kIndicatorBbd, kMenuTemplateSegment);
    SetPublicText(kBbdDp, QString::fromLatin1(kMenuTemplateYes));
    QX_UI_Public_Proxy::RemovePublicValue(QString::fromLatin1(kDpqyb));
  }
  Close();
}

void MenuTemplate::klineDPQYB() {
  Post("changeKLineDPQYB");
  QX_Setting_Vars_Proxy::SetVariableValue(kTechForKLineDp, kIndicatorDpqyb, kMenuTemplateSegment);
  SetPublicText(kDpqyb, QString::fromLatin1(kMenuTemplateYes));
  QX_UI_Public_Proxy::RemovePublicValue(QString::fromLatin1(kBbdDp));
  Close();
}

// Prefers the stock code in the current page's own parameters and falls back on the current stock
// code when that is empty. The code and the order page's key are published before the branch, so
// they are in place whichever page opens.
void MenuTemplate::tradeQuickly(const char* orderPageKey, int orderPageId) {
  QString code;
  if (auto* page = qobject_cast<PageView*>(QX_UI_Public_Proxy::GetCurPage())) {
    code = page->getPageData()->value(QString::fromLatin1(kVZPageParamStockCode)).toString();
  }
  if (code.isEmpty()) code = CurStockCode();
  SetPublicText("GPCode", code);
  SetPublicText("keyPageID", QString::fromLatin1(orderPageKey));

  // As the quote head's buttons go: the order form in the trading tab, the login above the stock.
  int state = 0;
  // A variable that cannot be read leads to the login, as does a state other than 1 or -1. State 1
  // opens the order form with the code, and -1 opens the locked page.
  if (!QX_Setting_Vars_Proxy::GetVariableValue(kMenuTemplateWtLogin, state, kMenuTemplateSegment)) {
    OpenPageAbove(kPageTradeLogin);
  } else if (state == 1) {
    OpenPage(orderPageId, code);
  } else if (state == -1) {
    OpenPageAbove(kPageTradeLocked);
  } else {
    OpenPageAbove(kPageTradeLogin);
  }
  Close();
}

void MenuTemplate::buyQuickly() {
  tradeQuickly("PAGE_WTXIADAN_BUY_ID", kPageTradeBuy);
}

void MenuTemplate::sellQuickly() {
  tradeQuickly("PAGE_WTXIADAN_SELL_ID", kPageTradeSell);
}

void MenuTemplate::geguBBD() {
  OpenPageAbove(kPageDDEStockRank);
  Close();
}

void MenuTemplate::bankuaiBBD() {
  OpenPageAbove(kPageDDESectorRank);
  Close();
}

void MenuTemplate::jishiBBD() {
  OpenPageAbove(kPageDDEInstantRank);
  Close();
}

void MenuTemplate::pickingStockWithRedWave() {
  OpenPageAbove(kPageRedWaveSelect);
  Close();
}

void MenuTemplate::pickingStockWithGreenWave() {
  OpenPageAbove(kPageGreenWaveSelect);
  Close();
}

void MenuTemplate::fortuneSetting() {
  Post("fortuneSet");
  Close();
}

void MenuTemplate::fortuneDelete() {
  Post("fortuneDelete");
  Close();
}

void MenuTemplate::fortuneHelp() {
  SetPublicText("SystemConfig_CacheId", QStringLiteral("21"));
  VZGoToPageAboveCurPage(kPageHoldingsHelp,
                         QVariantMap{{QStringLiteral("PageTitleKey"), QStringLiteral("帮助")},
                                     {QStringLiteral("bChangeTitleByWebView"), QStringLiteral("0")}});
  Close();
}

// The counts are lowered before the page opens; this uses up the prompts of both listed tags, not
// just this one.
void MenuTemplate::myCurveSetting() {
  selectButtonPrompt(kPromptTagCurveSetting);
  OpenPageAbove(kPageMyIndicators);
}

// Counterpart of newCoustomStock: one removes the record and opens the list, the other writes the
// record and opens the grid. Record and page should change together.
void MenuTemplate::oldCoustomStock() {
  CVZString16 name = Key16(QString::fromUtf16(kNewCustomStockRecord));
  QX_Middle_Public_Proxy::RemoveRecordset(name);
  OpenPage(kPageSelfStockList);
  Close();
}

void MenuTemplate::newCoustomStock() {
  CVZString16 name = Key16(QString::fromUtf16(kNewCustomStockRecord));
  // Three single bytes without a terminator, unlike the UTF-16 texts of WriteText16. Reading them
  // as 16-bit units would give one unit and a byte left over.
  char yes[] = {'Y', 'E', 'S'};
  QX_Middle_Public_Proxy::SetRecordset(name, yes, int(sizeof(yes)));
  selectButtonPrompt(kPromptTagCurveSetting);
  OpenPage(kPageSelfStockGrid);
  Close();
}

// The account is checked before the stock code, so an unregistered user gets the login dialog even
// when no stock is current. Without a convertor the check is skipped. WarningCode is published
// before the page opens.
void MenuTemplate::stockPriceWarning() {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  if (convertor && !convertor->IsUserAccountRegistered()) {
    QX_UI_Public_Proxy::ShowLoginSignDlg();
    return;
  }
  const QString code = CurStockCode();
  if (code.isEmpty()) return;
  SetPublicText("WarningCode", code);
  OpenPageAbove(kPagePriceWarning, code);
}
