// The keep-online page's component (page 2629, 保持在线 of the trading "more" menu): it shows the keep-online
// dial with the minutes stored in "weituojiaoyikeeponlinetime.txt" of the document folder, the file the
// automatic trading re-login reads, and writes the chosen minutes there (5 to 180 only, through a
// temporary file and a rename).
#pragma once

#include <QPointer>

#include "trade/session/set_time_view.h"
#include "ui/comp_view.h"

inline constexpr const char* kKeepOnlineFile = "weituojiaoyikeeponlinetime.txt";

// The stored minutes, or 0 when the file is missing or holds no number.
int VZReadKeepOnlineMinutes();
// Writes minutes when they lie within 5 to 180; false (nothing written) otherwise or on a write failure.
bool VZWriteKeepOnlineMinutes(int minutes);

class KeepOnlinePage : public CompView, public SetTimeDelegate {
  Q_OBJECT
 public:
  explicit KeepOnlinePage(QWidget* parent = nullptr);
  KeepOnlinePage(VZNibDecoding decoding, QWidget* parent);

  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void setTime(SetTimeView* view, int time) override;

  SetTimeView* dial() const { return m_dial; }

 private:
  QPointer<SetTimeView> m_dial;
};
