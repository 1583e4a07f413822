/*
 * Turns a semicolon-separated answer text into lists of order-type codes and names per market,
 * keeps them in the user defaults, and runs the menu that asks for them. The menu queues its
 * request on appearing, and the text answer comes back through setData, which either shows a tip
 * or parses and stores. A market's index is its position in the parsed vector, and the reading
 * function builds its keys from the same index. A separate view chooses the page's left navigation
 * button at inflation and sets it on each appearance.
 */
#include "trade/margin/rzrq_menu.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "platform/ui/navigation_item.h"
#include "platform/user_defaults.h"
#include "trade/kit/trade_back_button.h"
#include "trade/kit/trade_logout.h"
#include "trade/kit/trade_request.h"
#include "trade/kit/trade_text_handler.h"
#include "ui/common_process.h"
#include "ui/frame_work.h"
#include "ui/qs_config_loader.h"

namespace {

constexpr char kTypesMark[] = "1#";
// As many pieces as the kit's split makes; the last takes the rest.
constexpr int kMaxPieces = 99999;
constexpr char kLoginModeLogout[] = "1";
constexpr char kLoginModeBack[] = "2";

QString Key(const char* format, int index) {
  return QString::asprintf(format, index);
}

// The loop also runs with from equal to the size, so "a;" takes one more round: it finds an empty
// piece at 2, adds nothing and stops. An empty text likewise gives no pieces.
QStringList Pieces(const QString& text) {
  QStringList pieces;
  qsizetype from = 0;
  while (from <= text.size()) {
    const qsizetype at = pieces.size() + 1 >= kMaxPieces ? -1 : text.indexOf(u';', from);
    const QString piece = text.mid(from, at < 0 ? -1 : at - from);
    if (!piece.isEmpty()) pieces << piece;
    if (at < 0) break;
    from = at + 1;
  }
  return pieces;
}

RZRQMarketOrderTypes ParsePiece(const QString& piece) {
  RZRQMarketOrderTypes market;
  const qsizetype mark = piece.indexOf(QLatin1String(kTypesMark));
  // The empty market is still added by the caller, so the pieces after it keep their own index.
  if (mark < 0) return market;
  // The 2 is the length of kTypesMark and must change with it. "x1#a|A|b|B|c" has its mark at 1
  // and splits into five parts: codes a and b, names A and B. The lone c is dropped, because a
  // code is taken only when a name follows it.
  const QStringList parts = piece.mid(mark + 2).split(u'|');
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    market.codes << parts.at(i);
    market.names << parts.at(i + 1);
  }
  return market;
}

QString LoginMode() {
  return VZBusinessDictionary(QLatin1String(kVZQsConfigRzrq))
      .value(QLatin1String(kRZRQLoginModeKey))
      .toString();
}

}  // namespace

std::vector<RZRQMarketOrderTypes> VZRZRQParseMarketOrderTypes(const QString& text) {
  std::vector<RZRQMarketOrderTypes> markets;
  for (const QString& piece : Pieces(text)) markets.push_back(ParsePiece(piece));
  return markets;
}

// An empty vector writes nothing, so an answer without pieces leaves the lists stored earlier in
// place.
void VZRZRQStoreMarketOrderTypes(const std::vector<RZRQMarketOrderTypes>& markets) {
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  for (size_t i = 0; i < markets.size(); ++i) {
    defaults.SetObject(Key(kRZRQMarketCodesKey, int(i)), markets[i].codes);
    defaults.SetObject(Key(kRZRQMarketNamesKey, int(i)), markets[i].names);
  }
}

RZRQMarketOrderTypes VZRZRQStoredMarketOrderTypes(int index) {
  const VZUserDefaults& defaults = VZUserDefaults::Standard();
  return {defaults.ObjectForKey(Key(kRZRQMarketCodesKey, index)).toStringList(),
          defaults.ObjectForKey(Key(kRZRQMarketNamesKey, index)).toStringList()};
}

// ---- RZRQMenu

RZRQMenu::RZRQMenu(QWidget* parent)
    : KFSJJMenu(QLatin1String(kVZQsConfigRzrq), QLatin1String(kRZRQMenuCellId), parent) {}

RZRQMenu::RZRQMenu(VZNibDecoding decoding, QWidget* parent)
    : KFSJJMenu(QLatin1String(kVZQsConfigRzrq), QLatin1String(kRZRQMenuCellId), decoding, parent) {}

void RZRQMenu::willAppear() {
  KFSJJMenu::willAppear();
  requestData(true);
}

void RZRQMenu::requestData(bool wait) {
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), wait,
                  VZRequestText(int(getInstanceId()), kRequestIdCreditMarketTypes));
}

void RZRQMenu::setData(CVZStuffBaseStruct* answer) {
  if (!answer || !answer->IsTextData()) return;
  auto* text = static_cast<CVZStuffTextStruct*>(answer);
  const CVZString16* body = text->GetStrText();
  const QString value = body ? CopyVZStringToNsString(body) : QString();
  const unsigned long type = text->GetType();
  // A tip with no text falls through to the parser, which finds no pieces and therefore changes
  // nothing in the defaults.
  if (!value.isEmpty() && (type == kVZTextTypeTip || type == kVZTextTypeTipOther)) {
    QX_UI_Public_Proxy::ShowTipNs(value);
    return;
  }
  VZRZRQStoreMarketOrderTypes(VZRZRQParseMarketOrderTypes(value));
}

// ---- ExitWeiTuo

ExitWeiTuo::ExitWeiTuo(QWidget* parent) : CompView(parent) {}

ExitWeiTuo::ExitWeiTuo(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

void ExitWeiTuo::onFinishInflate() {
  CompView::onFinishInflate();
  // Keeps a repeated inflation from making a second button and connection. With a mode other than
  // the two below the pointer stays null, so the mode is read again next time.
  if (_pNaviBackBtn) return;
  const QString mode = LoginMode();
  if (mode == QLatin1String(kLoginModeLogout)) {
    Fun_Vz_Trace_ToFile("singnal login mode");
    _pNaviBackBtn = new VZBarButtonItem(QString::fromUtf8(kRZRQLogoutTitle), this);
    connect(_pNaviBackBtn, &VZBarButtonItem::triggered, this, &ExitWeiTuo::onClickExitWT);
  } else if (mode == QLatin1String(kLoginModeBack)) {
    _pNaviBackBtn = VZMakeTradeBackItem(this, [this] { onClickGoBack(); });
  }
}

void ExitWeiTuo::didAppear() {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
}

void ExitWeiTuo::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void ExitWeiTuo::requestData(bool queue) {
  if (queue) return;
  VZSendTradeText(kTradeRequestPlain, getPageId(), getInstanceId(), false,
                  VZRequestText(int(getInstanceId()), kRequestIdTradeLogout).reqctrl(kTradeReqCtrlLogout));
}

void ExitWeiTuo::onClickExitWT() {
  // The argument must be false: with true requestData returns early and no logout would be sent.
  // The answer is not awaited, so the reset and the page change follow at once.
  requestData(false);
  VZTradeLogoutReset();
  QX_UI_Public_Proxy::GogoPageWithId(kPageTradeLogin, QString());
}

void ExitWeiTuo::onClickGoBack() {
  QX_UI_Public_Proxy::GoBack();
}

void VZRegisterRZRQMenuNibClasses() {
  VZRegisterNibClass<RZRQMenu>("RZRQMenu");
  VZRegisterNibClass<ExitWeiTuo>("ExitWeiTuo");
}
