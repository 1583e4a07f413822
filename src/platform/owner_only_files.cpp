#include "platform/owner_only_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "kit/vz_trace.h"

namespace {

constexpr mode_t kOwnerFolder = 0700;
constexpr mode_t kOwnerFileBits = 0600;
constexpr mode_t kPermissionBits = 07777;

// The mode an entry should have; its own when it is neither a folder nor a file.
mode_t OwnerOnlyMode(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return kOwnerFolder;
  if (S_ISREG(st.st_mode)) return st.st_mode & kOwnerFileBits;
  return st.st_mode & kPermissionBits;
}

// 1 when the entry's mode changed.
int Narrow(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode) || st.st_uid != ::geteuid()) return 0;
  const mode_t wanted = OwnerOnlyMode(st);
  if ((st.st_mode & kPermissionBits) == wanted) return 0;
  return ::chmod(path.c_str(), wanted) == 0 ? 1 : 0;
}

}  // namespace

void VZCreateFilesOwnerOnly() {
  ::umask(077);
}

int VZNarrowToOwner(const std::string& folder) {
  if (folder.empty()) return 0;
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, ec))) return 0;
  int changed = Narrow(folder);
  // A folder is narrowed before it is entered, so nothing below it is readable meanwhile.
  std::filesystem::recursive_directory_iterator it(
      folder, std::filesystem::directory_options::skip_permission_denied, ec);
  for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    changed += Narrow(it->path());
  if (changed > 0) Fun_Vz_Trace_ToFile("narrowed %d entries of the app's folders to their owner", changed);
  return changed;
}
