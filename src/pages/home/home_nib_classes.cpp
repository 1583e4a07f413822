#include "pages/home/home_nib_classes.h"

#include <QPointer>
#include <QWidget>

#include "pages/home/app_introduction.h"
#include "pages/home/letters.h"
#include "pages/home/main_page.h"
#include "pages/home/main_page_ad_view.h"
#include "pages/home/main_page_first_view.h"
#include "pages/home/main_page_group.h"
#include "pages/home/msg_service.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "ui/frame_work.h"

void VZRegisterHomeNibClasses() {
  VZRegisterNibClass<MainPageGroup>("MainPageGroup");
  VZRegisterNibClass<MainPageFirstView>("MainPageFirstView");
  VZRegisterNibClass<MainPageSecondView>("MainPageSecondView");
  VZRegisterNibClass<MainPage>("MainPage");
  VZRegisterNibClass<MainPageAdView>("MainPageAdView");
  VZRegisterNibClass<MainPageAdBrowser>("MainPageAdBrowser");
  VZRegisterLettersNibClasses();
  VZRegisterMsgServiceNibClasses();
  if (!VZNibClassRegistry::IsRegistered("VZImageView"))
    VZNibClassRegistry::Register("VZImageView", VZNibMakerOf<VZImageView>());
}

namespace {

QPointer<AppIntroduction> g_introduction;

}  // namespace

void VZShowAppIntroduction(QWidget* window) {
  if (!window) return;
  g_introduction = new AppIntroduction(QRectF(QPointF(0, 0), window->size()), window);
  g_introduction->show();
  g_introduction->raise();
}

bool VZIsAppIntroductionShown() {
  return g_introduction && g_introduction->parentWidget();
}
