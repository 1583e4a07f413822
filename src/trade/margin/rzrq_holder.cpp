/*
 * Turns a tapped grid row into a cancel request and carries the server's text answers to the next
 * step. While a cancel member is shown, the grid's notification reaches rowTapped, which either
 * sends at once or keeps the row and asks in an alert. Requests leave through sendCancel; text
 * answers come back by setData to a handler built from the member's text rows, which may ask
 * again. The kept row is the state shared by the alerts and the sending. Observation starts in
 * didAppear and ends in willDisappear; the plain holder does just the title and the back item.
 */
#include "trade/margin/rzrq_holder.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_request_ids.h"
#include "comm/trade_text_ids.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/ui/navigation_item.h"
#include "trade/fund/kfsjj_table.h"
#include "trade/kit/kfsjj_menu.h"
#include "trade/kit/trade_back_button.h"
#include "trade/kit/trade_request.h"
#include "trade/kit/trade_server_confirm.h"
#include "ui/common_process.h"
#include "ui/frame_work.h"
#include "ui/qs_config_loader.h"

namespace {

// The notification names and the keys below have to match what the grids post, or a tap is not
// noticed or its row not found.
constexpr char kTrustNotification[] = "RZRQ_WTCD_Notification";
constexpr char kCollateralNotification[] = "RZRQ_DBPHZCD_Notification";
constexpr char kCollateralParaKey[] = "DBPHZCD_PARA";
constexpr char kFundIndexKey[] = "fundIndex";

constexpr char kTrustTitle[] = "委托撤单确认";
constexpr char kCollateralTitle[] = "担保品划转撤单确认";
constexpr char kFundTitle[] = "基金撤单确认";

VZRequestText TrustCancelRequest(int instance, int row) {
  return VZRequestText(instance, kRequestIdCreditOrderCancel)
      .reqtype(kTradeReqTypeKeyDown)
      .line("keydown", QStringLiteral("ok"))
      .line("index", row);
}
// The order number goes as the date control.
VZRequestText FundCancelRequest(int instance, const QString& code, const QString& order,
                                const QString& kind) {
  // `kind` is the cell of the order number column and goes out as the date control; `order` is the
  // contract cell and keeps its own id. VZFundCancelText picks the cells.
  return VZRequestText(instance, kRequestIdFundCancellable)
      .reqctrl(kTradeReqCtrlFundSubmit)
      .controls({{kTradeCtrlFundCode, code}, {kTradeFieldContract, order}, {kTradeFieldDate, kind}});
}

constexpr int kFundMessageMinValues = 8;
constexpr char kGap[] = "        ";

struct Line {
  int column;
  const char* label;
};
constexpr Line kCollateralLines[] = {{kTradeFieldOperation, "1.操作类别: "},
                                     {kTradeFieldCode, "2.证券代码: "},
                                     {kTradeFieldName, "3.证券名称: "},
                                     {kTradeFieldOrderAmount, "4.划转数量: "}};
constexpr char kCollateralQuestion[] = "您是否确认以上撤单委托?";
constexpr Line kFundLines[] = {{kTradeFieldFundCode, "1.基金代码: "},
                               {kTradeFieldFundName, "2.基金名称: "},
                               {kTradeFieldFundOperation, "3.操作: "},
                               {kTradeFieldFundOrderUnits, "4.委托份额: "}};
// A subscription or purchase is placed by its amount: its units are known only once the fund confirms.
constexpr Line kFundAmountLines[] = {{kTradeFieldFundCode, "1.基金代码: "},
                                     {kTradeFieldFundName, "2.基金名称: "},
                                     {kTradeFieldFundOperation, "3.操作: "},
                                     {kTradeFieldFundOrderMoney, "4.委托金额: "}};
constexpr char kFundQuestion[] = "您是否确认撤销以上委托?";

// Builds one line per table entry, N coming from the array itself. A cell "600000" under the
// second collateral entry gives "2.证券代码: 600000" after the gap; a missing cell leaves the label
// with nothing behind it, so the numbering stays whole.
template <size_t N>
QString Message(const RZRQKeptRow& row, const Line (&lines)[N], const char* question) {
  QString message;
  for (const Line& line : lines)
    message += QLatin1String(kGap) + QString::fromUtf8(line.label) +
               row.value(line.column).value_or(QString()) + u'\n';
  return message + QLatin1String(kGap) + QString::fromUtf8(question);
}

QString TextOf(const CVZStuffTextStruct& text) {
  const CVZString16* body = text.GetStrText();
  return body ? CopyVZStringToNsString(body) : QString();
}

TradeTextRow Row(int id, TradeTextAction action, bool silent = false,
                 std::function<void(CVZStuffTextStruct&)> step = {}) {
  TradeTextRow row;
  row.textId = id;
  row.action = action;
  row.silent = silent;
  row.step = std::move(step);
  return row;
}

void OpenCreditLogin(CVZStuffTextStruct&) {
  QX_UI_Public_Proxy::GogoPageWithId(kPageCreditLogin, QString());
}

}  // namespace

// ---- The kept row

std::optional<RZRQKeptRow> RZRQKeptRow::From(const QVariant& object) {
  // An object of another type gives nothing, while an empty array gives a row with parts 0 and no
  // cells. The ids come from the first element and the values from the last, so a single element
  // fills the ids alone instead of serving as both.
  if (object.typeId() != QMetaType::QVariantList && object.typeId() != QMetaType::QStringList) return {};
  const QVariantList parts = object.toList();
  RZRQKeptRow row;
  row.parts = int(parts.size());
  if (!parts.isEmpty()) row.ids = parts.first().toStringList();
  if (parts.size() > 1) row.values = parts.last().toStringList();
  return row;
}

std::optional<QString> RZRQKeptRow::value(int id) const {
  // Ids and values are paired by position, and the first of two equal ids wins. With ids "10",
  // "20" and the single value "A", column 10 gives "A" and column 20 nothing, as its position 1 is
  // past the end.
  const qsizetype at = ids.indexOf(QString::number(id));
  if (at < 0 || at >= values.size()) return {};
  return values.at(at);
}

QString VZCollateralCancelMessage(const RZRQKeptRow& row) {
  return Message(row, kCollateralLines, kCollateralQuestion);
}

QString VZFundCancelMessage(const RZRQKeptRow& row) {
  if (row.values.size() < kFundMessageMinValues) return QString();
  const QString operation = row.value(kTradeFieldFundOperation).value_or(QString()).trimmed();
  // The amount line needs both the operation and a money cell. "申购 " with the cell "1000.00" ends
  // in "4.委托金额: 1000.00"; the same operation without that cell falls back to the units line. The
  // operation is trimmed first, since padding would defeat the comparison.
  const bool byAmount = (operation == QStringLiteral("认购") || operation == QStringLiteral("申购")) &&
                        row.value(kTradeFieldFundOrderMoney).has_value();
  return byAmount ? Message(row, kFundAmountLines, kFundQuestion) : Message(row, kFundLines, kFundQuestion);
}

std::optional<QString> VZCollateralCancelText(int instanceId, const RZRQKeptRow& row) {
  const std::optional<QString> order = row.value(kTradeFieldContract), code = row.value(kTradeFieldCode);
  // Only an absent cell stops the request; an empty one passes and is sent as it stands. The cells
  // go out untrimmed, unlike those of the fund cancel.
  if (!order || !code) return {};
  return VZRequestText(instanceId, kRequestIdCollateralCancel)
      .reqctrl(kTradeReqCtrlBalanceQuery)
      .controls({{kTradeFieldContract, *order}, {kTradeFieldCode, *code}})
      .text();
}

std::optional<QString> VZFundCancelText(int instanceId, const RZRQKeptRow& row) {
  if (row.parts < 2) return {};
  const std::optional<QString> code = row.value(kTradeFieldFundCode), order = row.value(kTradeFieldContract),
                               kind = row.value(kTradeFieldOrderNumber);
  if (!code || !order || !kind) return {};
  return FundCancelRequest(instanceId, code->trimmed(), order->trimmed(), kind->trimmed()).text();
}

// ---- RZRQHolder

RZRQHolder::RZRQHolder(QWidget* parent) : CompView(parent) {}

RZRQHolder::RZRQHolder(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

RZRQHolder::RZRQHolder(const Kind& kind, VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent), m_kind(kind) {}

void RZRQHolder::onFinishInflate() {
  CompView::onFinishInflate();
  // A second inflating keeps the existing item, so the button that didAppear hands to the page
  // stays the same one.
  if (m_kind.backItem && !_pNaviBackBtn)
    _pNaviBackBtn = VZMakeTradeBackItem(this, [this] { onClickGoBack(); });
}

// The title is looked up in the section of the member's kind, with the page's data and id. Without
// a configuration it is empty; without page data the lookup gets an empty map.
QString RZRQHolder::pageTitle() const {
  const QSConfigLoader* config = QSConfigLoader::sharedInstance();
  if (!config) return QString();
  const VZPageData& data = getPageData();
  return config->getPageTitle(VZBusinessDictionary(QString::fromLatin1(m_kind.section)),
                              data ? *data : QVariantMap(), getPageId());
}

void RZRQHolder::didAppear() {
  if (m_kind.backItem) QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
  QX_UI_Public_Proxy::SetCurTitle(pageTitle(), QString());
}

void RZRQHolder::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void RZRQHolder::onClickGoBack() {
  QX_UI_Public_Proxy::GoBack();
}

// ---- RZRQCancelBase

RZRQCancelBase::RZRQCancelBase(const Kind& kind, const char* notification, VZNibDecoding decoding,
                               QWidget* parent)
    : RZRQHolder(kind, decoding, parent), m_notification(QString::fromLatin1(notification)) {}

void RZRQCancelBase::didAppear() {
  RZRQHolder::didAppear();
  // An appearance that repeats without a disappearance between must not observe twice, or one tap
  // would run rowTapped twice and send or ask twice.
  if (m_rowNotice.isObserving(m_notification)) return;
  m_rowNotice.observe(m_notification, [this](const QString&, const QVariantMap& info) {
    rowTapped(info.value(QLatin1String(kVZNotificationObjectKey)));
  });
}

void RZRQCancelBase::willDisappear() {
  RZRQHolder::willDisappear();
  m_rowNotice.clear();
}

void RZRQCancelBase::setData(CVZStuffBaseStruct* answer) {
  // The cast holds only for text data, so the type is tested first; a null or any other answer is
  // dropped.
  if (answer && answer->IsTextData()) ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
}

int RZRQCancelBase::ProcessTipAndSwitchId(CVZStuffTextStruct* text) {
  // Built on the first text instead of in the constructor, because textRows and tipStyle are
  // virtual and the derived member does not exist yet while the base is constructed. The rows are
  // then kept for the component's life.
  if (!m_text) m_text = std::make_unique<TradeTextHandler>(textRows(), tipStyle());
  return m_text->ProcessTipAndSwitchId(text);
}

void RZRQCancelBase::sendCancel(const std::optional<QString>& text) {
  // Tested before the spinner is switched on, so a request that is not sent leaves no spinner
  // waiting for an answer.
  if (!text) {
    Fun_Vz_Trace_ToFile("cancel on page %d: the kept row lacks a column the cancel needs; not sent",
                        getPageId());
    return;
  }
  setParentViewWaitViewActivity(true);
  TradeRequest request;
  request.pageId = getPageId();
  request.instanceId = getInstanceId();
  request.text = *text;
  VZSendTradeRequest(request);
}

void RZRQCancelBase::showServerConfirm(const QString& title, CVZStuffTextStruct& text,
                                       std::function<void()> onOk) {
  TradeConfirmAlert::Show(title, VZTradeConfirmMessage(TextOf(text)), std::move(onOk));
}

std::vector<TradeTextRow> RZRQCancelBase::sharedRows(bool refreshOn3008) {
  std::vector<TradeTextRow> rows{VZTradeLoginAtOnceRow(),
                                 Row(kTradeTextBuyAccepted, TradeTextAction::Refresh),
                                 Row(kTradeTextSellAccepted, TradeTextAction::Refresh)};
  // The margin members refresh on this text; the fund member passes false and gets no such row
  // from here.
  if (refreshOn3008) rows.push_back(Row(kTradeTextCancelled, TradeTextAction::Refresh));
  return rows;
}

// ---- TrustCancel

TrustCancel::TrustCancel(QWidget* parent) : TrustCancel(VZNibDecoding{}, parent) {}

TrustCancel::TrustCancel(VZNibDecoding decoding, QWidget* parent)
    : RZRQCancelBase(Kind{}, kTrustNotification, decoding, parent) {}

void TrustCancel::rowTapped(const QVariant& object) {
  if (object.typeId() != QMetaType::QVariantMap) return;
  // Read by way of text, so an index posted as the number 3 or as the text "3" both give 3.
  const int row = object.toMap().value(QLatin1String(kFundIndexKey)).toString().toInt();
  // The request is always present here, so sendCancel's missing-column branch does not apply to
  // this member. No row is kept either: the index is used once.
  sendCancel(TrustCancelRequest(int(getInstanceId()), row).text());
}

std::vector<TradeTextRow> TrustCancel::textRows() {
  std::vector<TradeTextRow> rows = sharedRows(true);
  rows.push_back(VZTradeConfirmRow(kTradeTextCancelConfirm, [this](CVZStuffTextStruct& text) {
    // The alert's callback may run after the component is gone, so it holds a QPointer and tests
    // it before sending.
    QPointer<TrustCancel> self(this);
    showServerConfirm(QString::fromUtf8(kTrustTitle), text, [self] {
      if (!self) return;
      // The confirming request carries the instance and request id alone; the row was named by the
      // first request.
      self->sendCancel(VZRequestText(int(self->getInstanceId()), kRequestIdCreditOrderCancelConfirm).text());
    });
  }));
  // Shows no tip, but its step still runs and opens the credit login page.
  rows.push_back(Row(kTradeTextQuiet, TradeTextAction::None, true, OpenCreditLogin));
  return rows;
}

// ---- CollateralCancel

CollateralCancel::CollateralCancel(QWidget* parent) : CollateralCancel(VZNibDecoding{}, parent) {}

CollateralCancel::CollateralCancel(VZNibDecoding decoding, QWidget* parent)
    : RZRQCancelBase(Kind{}, kCollateralNotification, decoding, parent) {}

void CollateralCancel::rowTapped(const QVariant& object) {
  if (object.typeId() != QMetaType::QVariantMap) return;
  std::optional<RZRQKeptRow> row = RZRQKeptRow::From(object.toMap().value(QLatin1String(kCollateralParaKey)));
  // Returns before the store, so a notification without a usable row shows no alert and leaves the
  // row kept earlier in place.
  if (!row) return;
  _requestParamter = std::move(row);
  QPointer<CollateralCancel> self(this);
  TradeConfirmAlert::Show(QString::fromUtf8(kCollateralTitle), VZCollateralCancelMessage(*_requestParamter),
                          [self] {
                            if (self) self->sendKeptCancel();
                          });
}

void CollateralCancel::sendKeptCancel() {
  // The row is read when "确定" is pressed, not captured when the alert opens. It is not cleared
  // after sending, because the server's confirm repeats the cancel from the same row.
  if (!_requestParamter) return;
  sendCancel(VZCollateralCancelText(getInstanceId(), *_requestParamter));
}

std::vector<TradeTextRow> CollateralCancel::textRows() {
  std::vector<TradeTextRow> rows = sharedRows(true);
  rows.push_back(VZTradeConfirmRow(kTradeTextBuyConfirm, [this](CVZStuffTextStruct& text) {
    QPointer<CollateralCancel> self(this);
    showServerConfirm(QString::fromUtf8(kCollateralTitle), text, [self] {
      if (self) self->sendKeptCancel();
    });
  }));
  // Silent and without a step, so unlike in the other two members this text does not lead to the
  // login page.
  rows.push_back(Row(kTradeTextQuiet, TradeTextAction::None, true));
  // The public credit login value is set to "FALSE" before the login page opens, so that page
  // already finds the login marked as off.
  rows.push_back(Row(kTradeTextCreditSessionLost, TradeTextAction::None, false, [](CVZStuffTextStruct& text) {
    QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kTradePublicCreditLogin), QStringLiteral("FALSE"));
    OpenCreditLogin(text);
  }));
  return rows;
}

// ---- FundCancellation

FundCancellation::FundCancellation(QWidget* parent) : FundCancellation(VZNibDecoding{}, parent) {}

// This kind makes no back item and takes its title from the open fund section instead of the
// default one.
FundCancellation::FundCancellation(VZNibDecoding decoding, QWidget* parent)
    : RZRQCancelBase(Kind{false, kVZQsConfigOpenFund}, kKFSJJCancelNotification, decoding, parent) {}

void FundCancellation::rowTapped(const QVariant& object) {
  // The notification's object is the array itself here, not a dictionary holding it under a key.
  std::optional<RZRQKeptRow> row = RZRQKeptRow::From(object);
  if (!row) return;
  _requestParamter = std::move(row);
  QPointer<FundCancellation> self(this);
  TradeConfirmAlert::Show(QString::fromUtf8(kFundTitle), VZFundCancelMessage(*_requestParamter), [self] {
    if (self) self->sendKeptCancel();
  });
}

void FundCancellation::sendKeptCancel() {
  // A row posted without a values element ends here without a log line; one that has values but
  // lacks a needed column goes on to sendCancel, which logs it.
  if (!_requestParamter || _requestParamter->parts < 2) return;
  sendCancel(VZFundCancelText(getInstanceId(), *_requestParamter));
}

void FundCancellation::willDisappear() {
  RZRQCancelBase::willDisappear();
  // The left item is cleared on leaving although this member never sets one, so whatever item
  // stands there is removed with the page.
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(nullptr);
}

void FundCancellation::refresh() {
  QX_UI_Public_Proxy::RefreshCurPage();
}

std::vector<TradeTextRow> FundCancellation::textRows() {
  // No server confirm row is added, unlike in the other two members: the local alert is where the
  // user agrees, and the request it sends is not repeated from here.
  std::vector<TradeTextRow> rows = sharedRows(false);
  rows.push_back(Row(kTradeTextQuiet, TradeTextAction::None, true, OpenCreditLogin));
  return rows;
}

// ---- Registration

void VZRegisterRZRQHolderNibClasses() {
  // The four names build the same class with the default kind, so they share the back item and the
  // title section; the name itself is not passed on to the holder.
  for (const char* name : {"DayTrust", "DayTrade", "CreditStock", "ChangePassword"})
    VZNibClassRegistry::Register(QString::fromLatin1(name), [](QWidget* parent) -> QWidget* {
      return new RZRQHolder(VZNibDecoding{}, parent);
    });
  VZRegisterNibClass<TrustCancel>("TrustCancel");
  VZRegisterNibClass<CollateralCancel>("CollateralCancel");
  VZRegisterNibClass<FundCancellation>("FundCancellation");
}
