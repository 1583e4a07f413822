/*
 * Decides what a trading page does with a text answer by looking its id up in a table of rows.
 * ProcessTipAndSwitchId runs the row's action, then the row's own step, and last shows the text if
 * its type is a shown one and the row is not silent. Everything the handler changes outside itself
 * goes through TradeTextEffects, whose default forwards to the facades, so another object can be
 * put in its place. The functions at the end build the rows that pages share.
 */
#include "trade/kit/trade_text_handler.h"

#include <QCoreApplication>
#include <QTimer>

#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "platform/strings_table.h"
#include "services/ui_services.h"
#include "ui/common_process.h"

namespace {

constexpr const char* kTextHandlerSegment = "default";
constexpr const char16_t* kAlertTitle = u"信息提示";
constexpr const char16_t* kAlertButton = u"确定";

QString TextOf(const CVZStuffTextStruct& text) {
  const CVZString16* body = text.GetStrText();
  return body ? CopyVZStringToNsString(body) : QString();
}

bool IsShownType(unsigned long type) {
  return type == kVZTextTypeTip || type == kVZTextTypeTipOther;
}

}  // namespace

void TradeTextEffects::SetVariable(const char* name, int value) {
  QX_Setting_Vars_Proxy::SetVariableValue(name, value, kTextHandlerSegment);
}

void TradeTextEffects::OpenPage(int pageId) {
  QX_UI_Public_Proxy::GogoPageWithId(pageId, QString());
}

void TradeTextEffects::NeedRequest() {
  QX_UI_Public_Proxy::SetCurPageNeedRequest();
}

void TradeTextEffects::SetPublicValue(const QString& key, const QString& value) {
  QX_UI_Public_Proxy::SetPublicValue(key, value);
}

void TradeTextEffects::ShowTip(const QString& text) {
  QX_UI_Public_Proxy::ShowTipNs(text);
}

void TradeTextEffects::ShowAlert(const QString& title, const QString& text) {
  // Without UI services the alert is dropped and nothing is shown.
  if (IVZUiServices* ui = VZGetUiServices()) {
    ui->ShowAlert(title, text, QStringList{QString::fromUtf16(kAlertButton)}, nullptr);
  }
}

QString TradeTextEffects::NormalName(const QString& key) {
  return VZNormalName(key);
}

void TradeTextEffects::StartOneShot(int ms, std::function<void()> fn) {
  // The application object is the timer's context, so the function runs on its thread and stays
  // pending when the page goes away.
  QTimer::singleShot(ms, QCoreApplication::instance(), std::move(fn));
}

// A null effects pointer is replaced by the default object, so the other methods use m_effects
// without a test.
TradeTextHandler::TradeTextHandler(std::vector<TradeTextRow> rows, TradeTipStyle style,
                                   std::shared_ptr<TradeTextEffects> effects)
    : m_rows(std::move(rows)),
      m_style(style),
      m_effects(effects ? std::move(effects) : std::make_shared<TradeTextEffects>()) {}

const TradeTextRow* TradeTextHandler::Row(int textId) const {
  // The first row with the id wins, so a row added later for an id already listed has no effect.
  for (const TradeTextRow& row : m_rows) {
    if (row.textId == textId) return &row;
  }
  return nullptr;
}

int TradeTextHandler::ProcessTipAndSwitchId(CVZStuffTextStruct* text) {
  if (!text) return 0;
  const TradeTextRow* row = Row(text->GetTextId());
  if (row) {
    // The row points into m_rows, so a step must not call AddRow on this handler: growing the
    // vector could move the rows, and the silent flag is read after the step.
    Act(*row);
    if (row->step) row->step(*text);
  }
  const QString body = TextOf(*text);
  // An id without a row is still shown when its type allows it; a missing row means no action, not
  // silence.
  if (IsShownType(text->GetType()) && !body.isEmpty() && !(row && row->silent)) Show(body);
  return 1;
}

void TradeTextHandler::Act(const TradeTextRow& row) {
  switch (row.action) {
    case TradeTextAction::None:
      break;
    case TradeTextAction::LoginAtOnce:
      m_effects->SetVariable(kTradeVarLogin, 0);
      m_effects->OpenPage(kPageTradeLogin);
      break;
    case TradeTextAction::LoginAfterTip: {
      if (row.clearsLogin) m_effects->SetVariable(kTradeVarLogin, 0);
      m_effects->SetPublicValue(QString::fromLatin1(kTradePublicCreditLogin), QStringLiteral("FALSE"));
      m_effects->ShowTip(m_effects->NormalName(QString::fromLatin1(kTradeSessionLostTipKey)));
      // The timer captures the shared effects and the page id instead of this, because the handler
      // may be destroyed with its page before the delay (2000 ms by default) ends.
      std::shared_ptr<TradeTextEffects> effects = m_effects;
      const int pageId = row.pageId;
      m_effects->StartOneShot(row.delayMs, [effects, pageId] { effects->OpenPage(pageId); });
      break;
    }
    case TradeTextAction::Refresh:
      m_effects->NeedRequest();
      break;
  }
}

void TradeTextHandler::Show(const QString& text) {
  if (m_style == TradeTipStyle::None) return;
  if (m_style == TradeTipStyle::Alert) {
    // Only the alert trims; a tip gets the text as the server sent it.
    m_effects->ShowAlert(QString::fromUtf16(kAlertTitle), text.trimmed());
  } else {
    m_effects->ShowTip(text);
  }
}

TradeTextRow VZTradeConfirmRow(int textId, std::function<void(CVZStuffTextStruct&)> step) {
  TradeTextRow row;
  row.textId = textId;
  // Keeps Show from repeating the text that the step presents itself. The action stays None, so
  // the step is all that happens.
  row.silent = true;
  row.step = std::move(step);
  return row;
}

TradeTextRow VZTradeLoginAtOnceRow() {
  TradeTextRow row;
  row.textId = kTradeTextSessionLost;
  row.action = TradeTextAction::LoginAtOnce;
  return row;
}

std::vector<TradeTextRow> VZTradeRequestAgainRows() {
  TradeTextRow again;
  again.textId = kTradeTextBuyAccepted;
  again.action = TradeTextAction::Refresh;
  // Copied after the action is set, so both rows refresh and differ only in their id.
  TradeTextRow againToo = again;
  againToo.textId = kTradeTextSellAccepted;
  return {again, againToo};
}

std::vector<TradeTextRow> VZTradeListTextRows() {
  std::vector<TradeTextRow> rows{VZTradeLoginAtOnceRow()};
  for (TradeTextRow& row : VZTradeRequestAgainRows()) rows.push_back(std::move(row));
  return rows;
}
