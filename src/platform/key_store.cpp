#include "platform/key_store.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>

#include "kit/security.h"
#include "kit/vz_file.h"
#include "kit/vz_trace.h"

namespace {

constexpr char kStoreFileName[] = "keystore";
constexpr char kStoreHeader[] = "vzkeystore 1";
constexpr char kAtRestKeyName[] = "at-rest-key";
constexpr char kAppFolderName[] = "vzclient";
constexpr size_t kMaxNameLength = 64;
// A store far beyond a few keys is not ours; it is refused instead of parsed.
constexpr off_t kMaxStoreFileSize = 1 << 20;

using SecretMap = std::map<std::string, std::string>;

void Wipe(std::string& s) {
  if (!s.empty()) explicit_bzero(s.data(), s.size());
  s.clear();
}

void Wipe(SecretMap& map) {
  for (auto& entry : map) Wipe(entry.second);
  map.clear();
}

bool IsValidName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool FromHex(const std::string& hex, std::string& out) {
  if (hex.size() % 2 != 0) return false;
  out.clear();
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexValue(hex[i]);
    int lo = HexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<char>((hi << 4) | lo));
  }
  return true;
}

// Parses "header\n" then "name hex\n" lines. Malformed lines are logged (without content) and skipped.
bool ParseStore(std::string& text, SecretMap& map) {
  size_t pos = 0;
  bool first = true;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (first) {
      first = false;
      if (line != kStoreHeader) {
        Wipe(line);
        return false;
      }
      continue;
    }
    if (line.empty()) continue;
    size_t space = line.find(' ');
    std::string value;
    if (space == std::string::npos || !IsValidName(line.substr(0, space)) ||
        !FromHex(line.substr(space + 1), value)) {
      Fun_Vz_Trace_ToFile("key store: a malformed entry was skipped");
      Wipe(line);
      continue;
    }
    map[line.substr(0, space)] = value;
    Wipe(value);
    Wipe(line);
  }
  return !first;
}

// Creates every missing folder of an absolute path with mode 0700.
int MakeFolders(const std::string& path) {
  if (path.empty() || path[0] != '/') return 0;
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '/') continue;
    std::string part = path.substr(0, i);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return 0;
  }
  struct stat st;
  return (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? 1 : 0;
}

std::string HomeFolder() {
  const char* home = ::getenv("HOME");
  if (home && home[0] == '/') return home;
  struct passwd pw;
  struct passwd* found = nullptr;
  char scratch[4096];
  if (::getpwuid_r(::getuid(), &pw, scratch, sizeof scratch, &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return std::string();
}

}  // namespace

CVZFileKeyStore::CVZFileKeyStore(std::string folder) : m_strFolder(std::move(folder)) {}

std::string CVZFileKeyStore::GetFilePath() const {
  if (m_strFolder.empty()) return std::string();
  return m_strFolder + "/" + kStoreFileName;
}

std::string CVZFileKeyStore::DefaultFolder() {
  const char* xdg = ::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + kAppFolderName;
  std::string home = HomeFolder();
  if (home.empty()) return std::string();
  return home + "/.config/" + kAppFolderName;
}

namespace {

// Reads the store file. A missing file is an empty store (1, exists false); an unreadable or foreign file
// gives 0 so that nothing is written over it.
int LoadStore(const std::string& path, SecretMap& map, bool& exists) {
  // What a kill between the temporary file and its rename left goes with the next read.
  VZRemoveStaleTempFiles(path);
  map.clear();
  exists = false;
  if (path.empty()) return 0;
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return 1;
    Fun_Vz_Trace_ToFile("key store: cannot open the store file (errno %d)", errno);
    return 0;
  }
  exists = true;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
      st.st_size > kMaxStoreFileSize) {
    Fun_Vz_Trace_ToFile("key store: the store file is not a private regular file of this user");
    ::close(fd);
    return 0;
  }
  if ((st.st_mode & 077) != 0) {
    // Someone widened it; only its owner may read it.
    if (::fchmod(fd, 0600) != 0) {
      ::close(fd);
      return 0;
    }
    Fun_Vz_Trace_ToFile("key store: permissions of the store file narrowed to 0600");
  }
  std::string text(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < text.size()) {
    ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  text.resize(got);
  bool ok = ParseStore(text, map);
  Wipe(text);
  if (!ok) {
    Fun_Vz_Trace_ToFile("key store: the store file has an unknown format");
    Wipe(map);
    return 0;
  }
  return 1;
}

// Replaces the store file atomically; the new file is created with mode 0600 and never widened.
int SaveStore(const std::string& folder, const std::string& path, const SecretMap& map) {
  if (!MakeFolders(folder)) {
    Fun_Vz_Trace_ToFile("key store: cannot create its folder");
    return 0;
  }
  std::string text = std::string(kStoreHeader) + "\n";
  for (const auto& entry : map) {
    std::string hex = ToHex(entry.second);
    text += entry.first + " " + hex + "\n";
    Wipe(hex);
  }
  int ok = VZWriteFileAtomically(path, text.data(), text.size(), 0600);
  Wipe(text);
  if (!ok) {
    Fun_Vz_Trace_ToFile("key store: writing the store file failed");
    return 0;
  }
  return 1;
}

}  // namespace

int CVZFileKeyStore::GetAtRestKey(std::string& key) {
  Wipe(key);
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_strCachedKey.empty()) {
    key = m_strCachedKey;
    return 1;
  }
  SecretMap map;
  bool exists = false;
  if (!LoadStore(GetFilePath(), map, exists)) return 0;
  auto found = map.find(kAtRestKeyName);
  if (found != map.end()) {
    int ok = found->second.size() == static_cast<size_t>(kVZAtRestKeySize);
    if (ok)
      m_strCachedKey = found->second;
    else
      Fun_Vz_Trace_ToFile("key store: the stored at-rest key has a wrong length");
    Wipe(map);
    if (ok) key = m_strCachedKey;
    return ok;
  }
  std::string fresh(kVZAtRestKeySize, '\0');
  if (!VZRandomBytes(fresh.data(), kVZAtRestKeySize)) {
    Wipe(map);
    return 0;
  }
  map[kAtRestKeyName] = fresh;
  int ok = SaveStore(m_strFolder, GetFilePath(), map);
  Wipe(map);
  if (ok) {
    m_strCachedKey = fresh;
    key = fresh;
  }
  Wipe(fresh);
  return ok;
}

int CVZFileKeyStore::ReadSecret(const std::string& name, std::string& value) {
  if (!IsValidName(name) || name == kAtRestKeyName) return 0;
  std::lock_guard<std::mutex> lock(m_mutex);
  SecretMap map;
  bool exists = false;
  if (!LoadStore(GetFilePath(), map, exists)) return 0;
  auto found = map.find(name);
  int ok = found != map.end();
  if (ok) {
    Wipe(value);
    value = found->second;
  }
  Wipe(map);
  return ok;
}

int CVZFileKeyStore::WriteSecret(const std::string& name, const std::string& value) {
  if (!IsValidName(name) || name == kAtRestKeyName) return 0;
  std::lock_guard<std::mutex> lock(m_mutex);
  SecretMap map;
  bool exists = false;
  if (!LoadStore(GetFilePath(), map, exists)) return 0;
  if (value.empty()) {
    if (map.erase(name) == 0) {
      Wipe(map);
      return 1;
    }
  } else {
    map[name] = value;
  }
  int ok = SaveStore(m_strFolder, GetFilePath(), map);
  Wipe(map);
  return ok;
}

namespace {

std::atomic<IVZKeyStore*> g_pInstalledKeyStore{nullptr};

IVZKeyStore* DefaultKeyStore() {
  static CVZFileKeyStore store(CVZFileKeyStore::DefaultFolder());
  return &store;
}

}  // namespace

IVZKeyStore* VZGetKeyStore() {
  IVZKeyStore* installed = g_pInstalledKeyStore.load();
  return installed ? installed : DefaultKeyStore();
}

IVZKeyStore* VZSetKeyStore(IVZKeyStore* store) {
  return g_pInstalledKeyStore.exchange(store);
}
