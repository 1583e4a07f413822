// The URL scheme of the app's own web origin: local page copies are shown under it, never under the web
// host they came from nor as file URLs. Header-only so that the middle layer can build such URLs without
// the web engine.
#pragma once

// "vzcache://pages/<page id>/<file>": a file of a page's local copy.
inline constexpr char kVZWebCacheScheme[] = "vzcache";
inline constexpr char kVZWebLocalPageHost[] = "pages";
