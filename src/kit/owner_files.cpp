/*
 * Creates files that only their owner can read, sets the process umask to the same effect, and
 * narrows the modes of a folder tree that already exists. The open mode and the umask act on new
 * entries only, so older ones need VZNarrowToOwner.
 */
#include "kit/owner_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

std::FILE* VZOpenOwnerFile(const std::string& path, const char* streamMode) {
  if (path.empty() || !streamMode || !streamMode[0]) return nullptr;
  const bool update = std::strchr(streamMode, '+') != nullptr;
  int flags = O_CLOEXEC;
  switch (streamMode[0]) {
    case 'w':
      flags |= O_CREAT | O_TRUNC | (update ? O_RDWR : O_WRONLY);
      break;
    case 'a':
      flags |= O_CREAT | O_APPEND | (update ? O_RDWR : O_WRONLY);
      break;
    default:
      // Modes such as "r" and "r+" create nothing, so there are no permissions to set.
      return std::fopen(path.c_str(), streamMode);
  }
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, streamMode);
  // A successful fdopen hands the descriptor to the stream; after a failure it must be closed
  // here.
  if (!file) ::close(fd);
  return file;
}

void VZKeepNewFilesPrivate() {
  ::umask(077);
}

int VZNarrowToOwner(const std::string& folder) {
  namespace fs = std::filesystem;
  int narrowed = 0;
  auto narrow = [&narrowed](const fs::path& path, fs::file_type type) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return;
    const mode_t bits = st.st_mode & 07777;
    mode_t wanted = bits;
    if (type == fs::file_type::directory)
      wanted = 0700;
    else if (type == fs::file_type::regular)
      wanted = bits & ~mode_t{077};
    // A file at 0755 becomes 0700; links and special files keep their bits and stop here.
    if (wanted == bits) return;
    if (::chmod(path.c_str(), wanted) == 0) ++narrowed;
  };
  std::error_code ec;
  const fs::file_status top = fs::symlink_status(folder, ec);
  if (ec || top.type() != fs::file_type::directory) return 0;
  // The iterator does not yield the folder itself. Setting 0700 first also lets it be opened if
  // the owner's own bits were missing.
  narrow(folder, top.type());
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    const fs::file_status status = it->symlink_status(ec);
    // An entry removed meanwhile (the cache is cleared on its own thread) is passed over.
    if (ec) {
      ec.clear();
      continue;
    }
    narrow(it->path(), status.type());
  }
  return narrowed;
}
