// QX_Middle_Auto_Update_Proxy: the static facade of the frame's update check. Without the frame or the
// update check every member does nothing and answers false.
#pragma once

#include <QByteArray>

class QX_Middle_Auto_Update_Proxy {
 public:
  // Hands the update answer to the update check.
  static bool LoadAppupdateFile(const QByteArray& answer);
  static bool CheckIfNeedUpdate();
  // The user asked: the check then reports even "no newer version".
  static void RequestUpdateFileImmediate();
};
