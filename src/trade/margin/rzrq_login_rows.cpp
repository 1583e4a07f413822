/*
 * Fills the row for a lost trading session first and copies it for the credit one, so both keep
 * the same action and delay.
 */
#include "trade/margin/rzrq_login_rows.h"
#include "config/page_ids.h"

std::vector<TradeTextRow> VZRZRQLoginRows() {
  TradeTextRow trading;
  trading.textId = kTradeTextSessionLost;
  trading.action = TradeTextAction::LoginAfterTip;
  trading.clearsLogin = true;
  trading.delayMs = kRZRQLoginDelayMs;
  TradeTextRow credit = trading;
  credit.textId = kTradeTextCreditSessionLost;
  credit.clearsLogin = false;
  credit.pageId = kPageCreditLogin;
  return {trading, credit};
}
