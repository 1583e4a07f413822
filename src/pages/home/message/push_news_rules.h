// The pushed-news reader's rules apart from its views: the article address on the news host, the
// entrances that start a fresh reading, and the step buttons of a row.
#pragma once

#include <QString>

#include <optional>

inline constexpr char kVZPushNewsClose[] = "关闭";
inline constexpr char kVZPushNewsRequestDataKey[] = "isRequestNewsData";
inline constexpr char kVZPushNewsEmptyDocument[] = "document.close();document.open();";

// "http" host's address "/m<seq>/iphone/all_<size word>_<version>_1_1/". The seq and the version come
// from outside (a push payload, the build record): each is percent-encoded as one path piece, so neither
// can lead elsewhere on the host. None without a usable host or seq.
std::optional<QString> VZPushNewsUrl(const QString& host, const QString& seq, int fontSize,
                                     const QString& appVersion);

// "PushTable", "TopNews", "NewsTable", "Fendra", "BaoJia", "PushManager".
bool VZIsReaderEntrance(const QString& entrance);

struct VZStepButtons {
  bool previous = false;
  bool next = false;
};
// The previous and next buttons at row of a list of count; none for no row or no list.
std::optional<VZStepButtons> VZStepButtonsAt(int row, int count);
