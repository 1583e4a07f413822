/*
 * Loads a number of minutes from a small text file into a dial and saves the user's choice back.
 * The dial is built once, refreshed from the file at each showing, and reports its choice through
 * setTime.
 */
#include "trade/session/keep_online_page.h"

#include <string>

#include "config/resource_files.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "trade/kit/trade_back_button.h"

namespace {

constexpr int kDialTop = 10;

}  // namespace

int VZReadKeepOnlineMinutes() {
  CVZSmartBuffer content;
  CVZString8 name;
  name = kKeepOnlineFile;
  if (!VZGetFileContent(name, content)) return 0;
  const std::string text(content.GetBuffer(), static_cast<size_t>(content.GetBufferLen()));
  int minutes = 0;
  for (char c : text) {
    // Reading stops at the first character that is no digit, so "30 min" gives 30 and "abc" gives
    // 0. The size test keeps a long run of digits from overflowing: with a maximum of 180, "99999"
    // stops at 9999.
    if (c < '0' || c > '9' || minutes > SetTimeView::kMaxMinutes * 10) break;
    minutes = minutes * 10 + (c - '0');
  }
  return minutes;
}

bool VZWriteKeepOnlineMinutes(int minutes) {
  if (minutes < SetTimeView::kMinMinutes || minutes > SetTimeView::kMaxMinutes) return false;
  // The record store's save: a temporary file renamed over the old one.
  const std::string text = std::to_string(minutes);
  CVZString8 name;
  name = kKeepOnlineFile;
  if (!VZSaveFile(name, text.data(), int(text.size()))) {
    Fun_Vz_Trace_ToFile("keep-online minutes not written");
    return false;
  }
  return true;
}

KeepOnlinePage::KeepOnlinePage(QWidget* parent) : CompView(parent) {}

KeepOnlinePage::KeepOnlinePage(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

void KeepOnlinePage::onFinishInflate() {
  if (m_dial) return;
  m_dial = new SetTimeView(this);
  m_dial->setFrame(QRectF(0, kDialTop, 320, m_dial->contentHeight()));
  m_dial->setDelegate(this);
}

void KeepOnlinePage::willAppear() {
  // Covers a page shown without having been inflated.
  if (!m_dial) onFinishInflate();
  m_dial->setMsgAndPin(VZReadKeepOnlineMinutes());
}

void KeepOnlinePage::didAppear() {
  setParentViewWaitViewActivity(false);
}

void KeepOnlinePage::setTime(SetTimeView*, int time) {
  // A refused or failed write keeps the page open.
  if (VZWriteKeepOnlineMinutes(time)) VZTradeGoBack();
}
