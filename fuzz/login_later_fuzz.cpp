// Feeds arbitrary bytes to the account service's answer reader as a logged-in user's answer arrives
// (GB18030 XML): it is parsed and acted on, and every alert it raises can be answered with either button.
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

#include "app/login_later.h"
#include "services/ui_services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "login_later_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
  if (size > (1u << 18)) return 0;
  CVZRecordingUiServices* ui = VZGetRecordingUiServices();
  ui->Reset();
  {
    LoginLater later;
    later.ShowAccountInfoDlg(reinterpret_cast<const char*>(data), static_cast<int>(size));
    int button = size > 0 ? data[0] & 1 : 0;
    while (ui->PressAlertButton(button)) button ^= 1;
    // A second answer starts afresh.
    later.ShowAccountInfoDlg(reinterpret_cast<const char*>(data), static_cast<int>(size));
    while (ui->PressAlertButton(0)) {
    }
  }
  ui->Reset();
  return 0;
}
