// Files and folders only their owner may read: the app's files hold accounts, branches and logs.
#pragma once

#include <cstdio>
#include <string>

// Opens a stream as fopen does; a file the mode creates ("w", "a", with or without "+" and "b") is created
// with mode 0600 whatever the process's umask. Null on failure.
std::FILE* VZOpenOwnerFile(const std::string& path, const char* streamMode);
// From now on every file and folder this process creates is its owner's alone (umask 077), whatever umask
// it was started with.
void VZKeepNewFilesPrivate();
// Narrows what lies under folder, the folder included, to its owner: folders to 0700, files lose their
// group and other bits. Links are neither followed nor changed. The number of entries narrowed.
int VZNarrowToOwner(const std::string& folder);
