// The app's files are its user's alone: what the app writes in its document folder and beside it (user
// defaults, databases, plists, logs, the web engine's profile) holds account numbers and branches, so no
// other local user may read it, whatever umask the app was started with.
#pragma once

#include <string>

// From now on this process creates files 0600 and folders 0700 (its umask becomes 077).
void VZCreateFilesOwnerOnly();
// Narrows a folder of the app's own and everything below it that its user owns: folders to 0700, files to
// their owner's read and write bits. Symbolic links are neither followed nor changed. The number of
// entries changed; 0 when the folder is missing.
int VZNarrowToOwner(const std::string& folder);
