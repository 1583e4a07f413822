#include "pages/home/message/message_nib_classes.h"

#include "pages/home/message/message_center_base.h"
#include "pages/home/message/message_detail.h"
#include "pages/home/message/push_news_web_view.h"
#include "ui/frame_work.h"

void VZRegisterMessageNibClasses() {
  VZRegisterNibClass<MessageCenterBase>("MessageCenterBase");
  VZRegisterNibClass<MessageDetail>("MessageDetail");
  VZRegisterNibClass<PushNewsWebView>("PushNewsWebView");
}
