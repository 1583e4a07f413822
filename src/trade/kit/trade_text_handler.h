// A trading page's handling of the server's text answers: the page lists the text ids it acts on and
// what it does for each; then a text of type 16 or 32 is shown unless its row is silent, as a tip or,
// trimmed, in a "信息提示" alert. Later pages add rows, not handlers. Main thread only.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "comm/trade_text_ids.h"
#include "config/page_ids.h"

class CVZStuffTextStruct;

inline constexpr int kTradeSessionLostDelayMs = 2000;
inline constexpr const char* kTradeSessionLostTipKey = "rzrq_network_disconnect_alert";
inline constexpr const char* kTradeVarLogin = "WtLogin";
inline constexpr const char* kTradePublicCreditLogin = "isRZRQXYLogin";

// What the handler changes outside itself; the default goes to the facades and a run-loop timer.
class TradeTextEffects {
 public:
  virtual ~TradeTextEffects() = default;
  virtual void SetVariable(const char* name, int value);
  virtual void OpenPage(int pageId);
  virtual void NeedRequest();
  virtual void SetPublicValue(const QString& key, const QString& value);
  virtual void ShowTip(const QString& text);
  virtual void ShowAlert(const QString& title, const QString& text);
  virtual QString NormalName(const QString& key);
  // Runs fn once after ms on the main run loop, whether or not the page is still shown.
  virtual void StartOneShot(int ms, std::function<void()> fn);
};

enum class TradeTextAction {
  None,
  // `WtLogin` 0 and the login page at once.
  LoginAtOnce,
  // `isRZRQXYLogin` "FALSE", the session-lost tip, and the row's page after 2.0 s.
  LoginAfterTip,
  // The current page asks for its data again.
  Refresh,
};

struct TradeTextRow {
  int textId = 0;
  TradeTextAction action = TradeTextAction::None;
  // No tip for the text of this id.
  bool silent = false;
  // The page LoginAfterTip opens.
  int pageId = kPageTradeLogin;
  // A page's own step, run after the action.
  std::function<void(CVZStuffTextStruct&)> step;
  // How long LoginAfterTip waits before its page; whether it also sets `WtLogin` 0.
  int delayMs = kTradeSessionLostDelayMs;
  bool clearsLogin = false;
};

// None: the page never shows the server's text (it shows its own).
enum class TradeTipStyle { Tip, Alert, None };

class TradeTextHandler {
 public:
  explicit TradeTextHandler(std::vector<TradeTextRow> rows, TradeTipStyle style = TradeTipStyle::Tip,
                            std::shared_ptr<TradeTextEffects> effects = nullptr);

  // 0 for a null answer, else 1.
  int ProcessTipAndSwitchId(CVZStuffTextStruct* text);

  void AddRow(TradeTextRow row) { m_rows.push_back(std::move(row)); }
  const TradeTextRow* Row(int textId) const;

 private:
  void Act(const TradeTextRow& row);
  void Show(const QString& text);

  std::vector<TradeTextRow> m_rows;
  TradeTipStyle m_style;
  std::shared_ptr<TradeTextEffects> m_effects;
};

// A confirmation: its step shows the text in the page's confirm panel or alert, and only there. A broker
// that sends it as a shown type as well gets one dialog for it, not the panel under a tip of the same
// question.
TradeTextRow VZTradeConfirmRow(int textId, std::function<void(CVZStuffTextStruct&)> step);

// The rows of a page that loses its session at once: 3000 clears `WtLogin` and opens the login page.
TradeTextRow VZTradeLoginAtOnceRow();
// 3004 and 3006: the page asks again.
std::vector<TradeTextRow> VZTradeRequestAgainRows();
// A plain list's rows: the session lost at once, then the two that ask again.
std::vector<TradeTextRow> VZTradeListTextRows();
