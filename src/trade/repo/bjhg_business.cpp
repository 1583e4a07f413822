/*
 * Runs the quote-repo list pages from one table of members, so that a page differs from its
 * neighbours by data and not by code. A tapped row is ignored, handed to the buy form, or held in
 * m_rowDict and put into a confirm; 确定 then leads through sendBusiness and businessText to
 * RowRequest, which reads that same held row. Text answers come back through setData to a handler
 * built on first use. The components and the nib factories keep references into the table, which
 * lives as long as the program.
 */
#include "trade/repo/bjhg_business.h"

#include <QDateTime>

#include <cstring>

#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "kit/vz_time.h"
#include "kit/vz_trace.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/image_plus.h"
#include "trade/kit/trade_confirm.h"
#include "trade/kit/trade_data_grid.h"
#include "trade/kit/trade_request.h"
#include "trade/kit/trade_server_confirm.h"
#include "trade/repo/bjwt_action.h"
#include "ui/frame_work.h"

namespace {

// The row's trade date and deal number go under the repo's own controls.
const std::vector<BJHGSent> kRepurchaseSent = {{kTradeFieldCode, kTradeFieldCode},
                                               {kTradeCtrlRepoTradeDate, kTradeFieldDate},
                                               {kTradeCtrlRepoDealNumber, kTradeFieldRepoDealNumber}};
constexpr int kIndentSpaces = 8;
constexpr const char* kReservationClass = "BJHGYuYueTiQianGouHui";

QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// The request of a member: each value under its control id.
VZRequestText RowRequest(int instance, int request, const std::vector<BJHGSent>& sent,
                         const std::vector<QString>& values) {
  // Values and control ids are paired by position, so values must be in the order of sent, as
  // businessText builds them; the shorter list ends the pairing.
  std::vector<VZRequestControl> pairs;
  for (size_t n = 0; n < sent.size() && n < values.size(); ++n) pairs.push_back({sent[n].ctrlId, values[n]});
  return VZRequestText(instance, request).reqctrl(kTradeReqCtrlRefresh).controls(pairs);
}

}  // namespace

const std::vector<BJHGMember>& VZBJHGMembers() {
  // Built on the first call and then constant, so pointers to its entries stay valid. It copies
  // kRepurchaseSent, which is filled during static initialisation: a call from another file's
  // static initialiser could copy an empty list.
  static const std::vector<BJHGMember> members = {
      {"BJHGTiBaoJiaShenGou",
       kRequestIdRepoProducts,
       BJHGRowAction::HandToForm,
       nullptr,
       {},
       nullptr,
       false,
       {}},
      {"BJHGTingZhiXuZuo",
       kRequestIdRepoStopRenewal,
       BJHGRowAction::Confirm,
       "停止续做确认",
       {{"1.产品代码:", kTradeFieldCode},
        {"2.产品名称:", kTradeFieldName},
        {"3.委托日期:", kTradeFieldRepoOrderDate},
        {"4.购回金额:", kTradeFieldRepoMoney}},
       "您是否确认终止该自动续约?",
       true,
       {{kTradeFieldCode, kTradeFieldCode},
        {kTradeFieldDate, kTradeFieldDate},
        {kTradeFieldRepoOrderDate, kTradeFieldRepoOrderDate},
        {kTradeFieldRepoDealNumber, kTradeFieldRepoDealNumber}}},
      {"BJHGTiQianGouHui",
       kRequestIdRepoEarly,
       BJHGRowAction::Confirm,
       "提前购回确认",
       {{"1.产品代码:", kTradeFieldCode},
        {"2.产品名称:", kTradeFieldName},
        {"3.成交日期:", kTradeFieldDate},
        {"4.成交金额:", kTradeFieldDealValue},
        {"5.到期年收益率:", kTradeFieldRepoYield}},
       "您是否确认提前购回该产品?",
       true,
       kRepurchaseSent},
      {"BJHGYuYueCheXiao",
       kRequestIdRepoReserveCancel,
       BJHGRowAction::Confirm,
       "预约撤销确认",
       {{"1.产品代码:", kTradeFieldCode},
        {"2.产品名称:", kTradeFieldName},
        {"3.预约日期:", kTradeFieldRepoReservationDate},
        {"4.购回金额:", kTradeFieldDealValue},
        {"5.到期年收益率:", kTradeFieldRepoYield},
        {"6.提前终止年收益率: ", kTradeFieldRepoEarlyYield}},
       "您是否确认撤销预约购回该产品?",
       true,
       kRepurchaseSent},
      {"BJHGCheDan",
       kRequestIdRepoCancel,
       BJHGRowAction::Confirm,
       "撤单确认",
       {{"1.产品代码:", kTradeFieldCode},
        {"2.产品名称:", kTradeFieldName},
        {"3.委托日期:", kTradeFieldRepoOrderDate},
        {"4.委托数量:", kTradeFieldOrderAmount},
        {"5.委托价格:", kTradeFieldOrderPrice}},
       "您是否确认撤单?",
       true,
       {{kTradeFieldCode, kTradeFieldCode}, {kTradeFieldContract, kTradeFieldContract}}},
      {"BJHGDangRiWeiTuo", kRequestIdRepoDayOrders, BJHGRowAction::None, nullptr, {}, nullptr, false, {}},
      {"BJHGDangRiChengJiao", kRequestIdRepoDayTrades, BJHGRowAction::None, nullptr, {}, nullptr, false, {}},
      {"BJHGChaXunZhiYaWu", kRequestIdRepoCollateral, BJHGRowAction::None, nullptr, {}, nullptr, false, {}},
      {"BJHGSearchWeiDaoQi", kRequestIdNotDue, BJHGRowAction::None, nullptr, {}, nullptr, false, {}},
      {kReservationClass,
       kRequestIdRepoReserve,
       BJHGRowAction::Confirm,
       "预约提前购回确认",
       {{"1.产品代码:", kTradeFieldCode},
        {"2.产品名称:", kTradeFieldName},
        {"3.预约日期:", kTradeFieldRepoReservationDate},
        {"4.购回金额:", kTradeFieldDealValue},
        {"5.到期年收益率:", kTradeFieldRepoYield},
        {"6.提前终止年收益率:", kTradeFieldRepoEarlyYield}},
       nullptr,
       true,
       kRepurchaseSent},
  };
  return members;
}

// Compares the characters of the names, so className must not be null; an unknown name gives null.
const BJHGMember* VZBJHGMember(const char* className) {
  for (const BJHGMember& m : VZBJHGMembers())
    if (std::strcmp(m.className, className) == 0) return &m;
  return nullptr;
}

// The member is kept by reference and has to outlive the component, as the table's entries do.
BJHGBusiness::BJHGBusiness(const BJHGMember& member, QWidget* parent)
    : TradeBusinessBase(parent), m_member(member) {}

BJHGBusiness::BJHGBusiness(const BJHGMember& member, VZNibDecoding decoding, QWidget* parent)
    : TradeBusinessBase(decoding, parent), m_member(member) {}

void BJHGBusiness::dataGridRequest(bool wait) {
  if (!_tradeDataGridCompoment) return;
  const std::optional<QString> text =
      VZRequestText(int(_tradeDataGridCompoment->getDataGridInstanceId()), m_member.requestId).text();
  if (text) sendGridRequest(*text, wait);
}

void BJHGBusiness::dataGridDidSelectedRowAtIndex(int, const QVariantMap& row) {
  switch (m_member.rowAction) {
    case BJHGRowAction::None:
      return;
    case BJHGRowAction::HandToForm:
      // Row columns are keyed by data id written as a decimal string. A row without the code gives
      // an empty string, which BJWTAction::requestHQ ignores.
      if (_tradeAction) _tradeAction->requestHQ(row.value(QString::number(kTradeFieldCode)).toString());
      return;
    case BJHGRowAction::Confirm:
      // Stored before the message is built, because confirmMessage reads m_rowDict and not its
      // caller's row; a later tap replaces it.
      m_rowDict = row;
      showConfirm(confirmMessage());
      return;
  }
}

QString BJHGBusiness::confirmMessage() const {
  const QString indent = generateMutiSpace(kIndentSpaces).value_or(QString());
  QString message;
  for (const BJHGLine& line : m_member.lines) {
    const QString key = QString::number(line.dataId);
    if (!line.label || !m_rowDict.contains(key)) continue;
    message += indent + U(line.label) + m_rowDict.value(key).toString() + QLatin1Char('\n');
  }
  if (m_member.question) message += indent + U(m_member.question);
  return message;
}

// The message is display text and plays no part in what is sent: m_rowDict is read when 确定 is
// pressed, so the right row has to be held by then.
void BJHGBusiness::showConfirm(const QString& message) {
  // "确定" (index 0) sends the held row's request, "取消" nothing; the row stays held either way.
  m_alert = TradeConfirmAlert::Show(U(m_member.title), message, [this] { sendBusiness(); });
}

std::optional<QString> BJHGBusiness::businessText() {
  // Also covers a 确定 with no row tapped yet, which the reservation's overlay makes possible.
  if (!m_member.sendsRow || m_rowDict.isEmpty()) return std::nullopt;
  std::vector<QString> values;
  for (const BJHGSent& sent : m_member.sent) {
    const int id = sent.dataId;
    const QString key = QString::number(id);
    // It is all or nothing: one missing column stops the whole request, so the server never gets a
    // partial one. The test is for the column's presence, and a column that is there but empty is
    // still sent.
    if (!m_rowDict.contains(key)) {
      Fun_Vz_Trace_ToFile("quote-repo request %d: the held row has no column %d, not sent",
                          m_member.requestId, id);
      return std::nullopt;
    }
    values.push_back(m_rowDict.value(key).toString());
  }
  return RowRequest(int(getInstanceId()), m_member.requestId, m_member.sent, values).text();
}

void BJHGBusiness::sendBusiness() {
  const std::optional<QString> text = businessText();
  if (!text) return;
  // Raised after the text is known to exist; otherwise the wait view would go up for a request
  // that never leaves.
  setParentViewWaitViewActivity(true);
  TradeRequest request;
  request.pageId = getPageId();
  request.instanceId = getInstanceId();
  request.text = *text;
  VZSendTradeRequest(request);
}

void BJHGBusiness::setData(CVZStuffBaseStruct* answer) {
  // Answers of other kinds are ignored here; text is what this component handles itself.
  if (answer && answer->IsTextData()) ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
}

void BJHGBusiness::setTextEffects(std::shared_ptr<TradeTextEffects> effects) {
  m_effects = std::move(effects);
  // The handler takes the effects when it is built, so it is dropped here and the next text builds
  // one with the new effects.
  m_texts.reset();
}

int BJHGBusiness::ProcessTipAndSwitchId(CVZStuffTextStruct* text) {
  if (!m_texts) {
    m_texts = std::make_unique<TradeTextHandler>(VZTradeListTextRows(), TradeTipStyle::Alert, m_effects);
  }
  return m_texts->ProcessTipAndSwitchId(text);
}

// VZBJHGMember gives null for an unknown name and the result is dereferenced, so the table has to
// keep its kReservationClass entry.
BJHGYuYueTiQianGouHui::BJHGYuYueTiQianGouHui(QWidget* parent)
    : BJHGBusiness(*VZBJHGMember(kReservationClass), parent) {}

BJHGYuYueTiQianGouHui::BJHGYuYueTiQianGouHui(VZNibDecoding decoding, QWidget* parent)
    : BJHGBusiness(*VZBJHGMember(kReservationClass), decoding, parent) {}

void BJHGYuYueTiQianGouHui::onFinishInflate() {
  BJHGBusiness::onFinishInflate();
  // The overlay's views are the page's, beside the component.
  QWidget* page = parentWidget() ? parentWidget() : this;
  // A slot that is already filled is kept, so a second inflation changes nothing; a name the page
  // lacks leaves the slot null.
  auto find = [page]<class T>(QPointer<T>& slot, const char* name) {
    if (!slot) slot = page->findChild<T*>(QString::fromLatin1(name));
  };
  find(okBtn, "okBtn");
  find(cancelBtn, "cancelBtn");
  find(m_datePickView, "datePickView");
  find(m_datePicker, "datePicker");
  VZStylePickButton(okBtn, U("确 定"), U("pick_btn_sure.png"), U("pick_btn_ok_press.png"));
  VZStylePickButton(cancelBtn, U("取 消"), U("pick_btn_cancle.png"), U("pick_btn_cancel_press.png"));
  if (m_datePickView) m_datePickView->hide();
  // 86400 seconds are one day, added before the date is taken, so month ends roll over: on 31 May
  // the picker starts at 1 June.
  if (m_datePicker)
    m_datePicker->setDate(QDateTime::fromSecsSinceEpoch(VZClockNow().m_nSeconds + 86400).date());
}

void BJHGYuYueTiQianGouHui::onClickSubmit() {
  if (m_datePickView) m_datePickView->hide();
  // With no text the confirm shows its title alone; 确定 still sends the row last tapped.
  showConfirm(QString());
}

void BJHGYuYueTiQianGouHui::onClickCancel() {
  if (m_datePickView) m_datePickView->hide();
}

void VZRegisterBJHGBusinessNibClasses() {
  for (const BJHGMember& m : VZBJHGMembers()) {
    // This member needs its own subclass for the date overlay, registered after the loop; the
    // plain factory would build it without one.
    if (std::strcmp(m.className, kReservationClass) == 0) continue;
    // The factory runs long after the loop has ended, so it captures a pointer to the table's
    // entry and not the loop's reference.
    const BJHGMember* member = &m;
    VZNibClassRegistry::Register(QString::fromLatin1(m.className), [member](QWidget* parent) -> QWidget* {
      return new BJHGBusiness(*member, VZNibDecoding{}, parent);
    });
  }
  VZRegisterNibClass<BJHGYuYueTiQianGouHui>(QString::fromLatin1(kReservationClass));
}
