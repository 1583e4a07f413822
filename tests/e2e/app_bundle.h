// What end-to-end runs of the real program need: the build's assembled bundle copied with every server port
// of commu.dat (UTF-16LE) set to the simulator's.
#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace vztest {

// False when commu.dat could not be read or written.
bool CopyBundlePointedAt(const QString& from, const QString& to, int port);

// This process's environment with the home and XDG folders inside home, so nothing of a run reaches the
// real home folder.
QProcessEnvironment EnvironmentWithHomeIn(const QString& home);

}  // namespace vztest
