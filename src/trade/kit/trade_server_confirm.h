// The confirm step of a two-phase submit whose confirmation text comes from the server (a text answer,
// 3016 or 3024): the message built from that text, an alert titled by the page and the bare confirm
// request its "确定" sends.
//
//   const QString message = VZTradeConfirmMessage(serverText);  // one piece a line, behind 8 blanks
//   TradeConfirmAlert::ShowSending(title, message, {getPageId(), getInstanceId(), kConfirmId},
//                                  [this] { setParentViewWaitViewActivity(true); });
//
// The alert's buttons are "确定" (index 0, the cancel position) and "取消"; only "确定" acts, "取消"
// closes the alert and sends nothing. Every label of the alert but its title is left-aligned, so the
// title stays centred and the lines read from the left. A page that is the delegate of alerts of its
// own aligns them with TradeConfirmAlert::AlignLabels. Main thread only.
#pragma once

#include <QString>
#include <functional>

#include "platform/ui/alert_view.h"

// How a confirmation text is cut into lines.
enum class TradeConfirmSplit {
  // At every white space and line end, empty pieces dropped; each piece "%@        %@\n" (8 blanks).
  Blanks,
  // At line breaks only (CR LF is one), empty lines kept; each line "%@    %@\n" (4 blanks).
  LineBreaks,
};

// The alert's message: the text loses its blanks at both ends, then its pieces follow one another, each
// behind its blanks and ending in LF. An empty text gives an empty message.
QString VZTradeConfirmMessage(const QString& text, TradeConfirmSplit split = TradeConfirmSplit::Blanks);

// The message as a confirmation alert lays it out: each line keeps its indent, a run of blanks inside a
// line (a padded value) shrinks to one, and a line that is a bare label (ending in ':' or '：') takes the
// next line's text behind it, so a value never stands under its label.
QString VZTradeConfirmLayout(const QString& message);

// The request that confirms: "[%d]\r\nid=%d\r\n" with the instance id and the confirm id.
struct TradeConfirmTarget {
  int pageId = 0;
  int instanceId = 0;
  int confirmId = 0;
};
// Sent at once (trading type); the facade's result.
int VZSendTradeConfirmId(const TradeConfirmTarget& target);

// The alert's first and second button titles.
struct TradeConfirmButtons {
  QString ok = QStringLiteral("确定");
  QString cancel = QStringLiteral("取消");
};

class TradeConfirmAlert : public VZAlertView, public VZAlertViewDelegate {
  Q_OBJECT

 public:
  // Shows the alert; the first button runs onOk. The alert frees itself once dismissed.
  static TradeConfirmAlert* Show(const QString& title, const QString& message, std::function<void()> onOk,
                                 const TradeConfirmButtons& buttons = {});
  // The same, its first button sending the bare confirm id: beforeSend first (the wait indicator),
  // afterSend behind it (closing the page's dialog).
  static TradeConfirmAlert* ShowSending(const QString& title, const QString& message,
                                        const TradeConfirmTarget& target,
                                        std::function<void()> beforeSend = {},
                                        std::function<void()> afterSend = {});

  // Left-aligns every label of the alert whose text is not the title.
  static void AlignLabels(VZAlertView* alert, const QString& title);

 private:
  TradeConfirmAlert(const QString& title, const QString& message, std::function<void()> onOk,
                    const TradeConfirmButtons& buttons);
  void clickedButtonAtIndex(VZAlertView* alertView, int buttonIndex) override;
  void willPresentAlertView(VZAlertView* alertView) override;

  QString m_title;
  std::function<void()> m_onOk;
};
