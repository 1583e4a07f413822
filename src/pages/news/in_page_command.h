// The in-page commands of article links, shared by the article readers: a link whose text holds "#*"
// carries after it "(call)n(/call)*_*(url)address(/url)". Command 1 loads the address in place, 2 does
// nothing, 3 and 4 send the store statistics ping and open the address outside the app. Every command link
// is refused as a load; one that came with an address flips the page's anchor.
#pragma once

#include <QString>

class CustomWebView;

inline constexpr char kVZStoreStatisticsQuery[] = "/q?ld=mobile&id=ZX_STORE";

struct VZInPageCommand {
  // -1 without a command part.
  int callAd = -1;
  QString linkUrl;
};

// Each part only when both of its markers are there, the closing one after the opening one; the text
// after "#*" is percent-unescaped first (the engine hands links over encoded).
VZInPageCommand VZParseInPageCommand(const QString& url);

// Acts on the command for view: true when the load may go on (no command, or a number above 4). An
// outside address opens only for a link the user tapped. anchor is the page's, flipped when acted on.
bool VZRunInPageCommand(CustomWebView* view, const VZInPageCommand& command, bool tapped, int& anchor);
