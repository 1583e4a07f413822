// The shared handling of a server's text answer to a component's request: the text id resets the login
// state kept in setting variables and switches to the page that belongs to it, then a text of type 16
// or 32 is shown (broker tips are stored and open their pop-up instead). Main thread only.
#pragma once

#include <QString>
#include <functional>

class CVZStuffBaseStruct;
class CVZStuffTextStruct;

// Which session the answered request went to. Only texts answering a trading request may change the
// trading login state.
enum class VZTextSource { Quote, Trading };

// The text ids are comm/trade_text_ids.h's.
// A component's property: the text ids (a QVariantList of int) that are its own confirmations, which
// the frame hands the component and does not take as broker tips.
inline constexpr const char* kVZKeepsTextIdsProperty = "vzKeepsTextIds";
// Text types that carry a text for the user.
inline constexpr unsigned long kVZTextTypeTip = 16;
inline constexpr unsigned long kVZTextTypeTipOther = 32;
// Record of the broker tips: the text's UTF-16 units, 2 bytes each, no terminator.
inline constexpr const char* kVZRecordBrokerTips = "BrokerageTips";
inline constexpr const char* kVZBrokerTipsNib = "BrokerageTipsView";
// Longer texts are not shown or stored.
inline constexpr int kVZMaxTipTextUnits = 8192;

class CCommonProcess {
 public:
  // Opens a nib as a pop-up dialog (name, animated).
  using DlgOpener = std::function<void(const QString& nib, bool animated)>;

  // 0 for a null answer (nothing done), else 1. A text from a quote request leaves the ids that change
  // the trading login state alone (no state change, no switch); its text is still shown.
  static int ProcessTipAndSwitchId(CVZStuffTextStruct* text, VZTextSource source = VZTextSource::Quote);
  // The state reset and page switch of the id (nothing for ids without a row); always 0.
  static int DoProcessStateId(int textId);
  // Whether the id's row writes "WtLogin", "XinYongWtLogin", "weituo_autoconnect_info_valid" or
  // "lockauthstate".
  static bool ChangesTradingLogin(int textId);
  // Whether the id has a row.
  static bool IsKnownTextId(int textId);
  // The frame's own texts, taken before the page's components see an answer: broker tips come right
  // after a login's confirmation, when the page that asked has often gone. True when it was one.
  static bool TakeFrameText(CVZStuffBaseStruct* answer);

  // Replaces the pop-up opener (tests); an empty function puts back the default, a pop-up dialog
  // without animation.
  static void SetDlgOpener(DlgOpener opener);
};
