#include "pages/home/home_frame.h"

#include "app/app_frame.h"
#include "app/app_globals.h"
#include "kit/vz_event.h"

bool VZHomeAdSwitchOn() {
  CVZAppFrame* frame = VZGetAppFrame();
  return frame && frame->GetAdSwitch();
}

void VZHomeSendAppEvent(int type, int id) {
  CVZEvent event;
  event.SetEventType(type);
  event.SetEventId(id);
  if (CVZAppFrame* frame = VZGetAppFrame()) frame->HandleEvent(&event);
}

bool VZHomeStandalone() {
  return g_bLocalApp != 0;
}
