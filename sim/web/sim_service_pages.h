// The broker's service pages behind the app's cache ids: the help and agreement texts the settings, the
// about pages and the holdings pages open (the string table's /help/N.html for ids 1 to 4, the web
// components' /web/cache/N.html above them).
#pragma once

#include <string>

namespace vzsim {

struct SimServicePage {
  const char* title = nullptr;
  // HTML of the body, without the title's heading.
  const char* body = nullptr;
};

// The page of a cache id; title null for an id the broker has no page for.
SimServicePage SimServicePageOf(int cacheId);

}  // namespace vzsim
