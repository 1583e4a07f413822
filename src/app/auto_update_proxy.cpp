#include "app/auto_update_proxy.h"

#include "app/app_frame.h"
#include "services/app_update_module.h"

namespace {

AppUpdateModule* Update() {
  CVZAppFrame* frame = VZGetAppFrame();
  return frame ? frame->GetAppUpdateModule() : nullptr;
}

}  // namespace

bool QX_Middle_Auto_Update_Proxy::LoadAppupdateFile(const QByteArray& answer) {
  AppUpdateModule* update = Update();
  return update ? update->loadAppupdateFile(answer) : false;
}

bool QX_Middle_Auto_Update_Proxy::CheckIfNeedUpdate() {
  AppUpdateModule* update = Update();
  return update ? update->checkIfNeedUpdate() : false;
}

void QX_Middle_Auto_Update_Proxy::RequestUpdateFileImmediate() {
  AppUpdateModule* update = Update();
  if (!update) return;
  update->setIsClick(true);
  update->requestUpdateFile();
}
