/*
 * Reads, writes, copies and removes files, mostly by names relative to the document folder, with
 * the package folder as a fallback for reads and copy sources. CVZFile wraps one stdio stream,
 * which Open must set up before the stream calls can do anything; the buffer loaders all end in
 * AppendRange. Whole-file writes and copies fill a sibling temporary file and rename it over the
 * target, so the target is not seen half-written. Running atomic writes list their temporary files
 * in a set under one mutex, which the sweeps hold while they delete leftovers.
 */
#include "kit/vz_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>

#include "kit/app_paths.h"
#include "kit/owner_files.h"
#include "kit/smart_buffer.h"
#include "kit/vz_trace.h"

namespace {

const char* StreamMode(VZOpenFlags mode) {
  switch (mode) {
    case VZ_OPEN_READ:
      return "rb";
    case VZ_OPEN_WRITE:
      return "wb";
    case VZ_OPEN_READWRITE_CREATE:
      return "w+b";
    case VZ_OPEN_READWRITE:
      return "r+b";
  }
  // A value outside the enum gives null, which Open reports as failure.
  return nullptr;
}

// A name may reach into subfolders but never out of the folder it is resolved against.
bool ClimbsOut(const std::string& name) {
  // Only a whole component equal to ".." counts: "a/../b" is refused, "a..b" passes. The bound
  // includes the size so that an empty last component is looked at too, after which start lies
  // past the end and the loop stops.
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

std::string PathIn(const std::string& folder, const char* name) {
  if (folder.empty() || !name || !*name) return std::string();
  std::string relative(name);
  if (ClimbsOut(relative)) {
    VZ_ASSERT_FAIL();
    return std::string();
  }
  // The folder is put in front even of a name that begins with a slash, so such a name does not
  // become an absolute path.
  return folder + "/" + relative;
}

bool FileIsRegularFile(const std::string& path) {
  std::error_code ec;
  // With an error code the check does not throw; a path that cannot be examined counts as no
  // regular file.
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

int WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    // A write may take only part of the data, so the loop goes on from where it stopped. An
    // interrupted call is repeated, while a result of zero counts as failure so the loop cannot
    // spin.
    ssize_t done = ::write(fd, data, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return 0;
    data += done;
    n -= static_cast<size_t>(done);
  }
  return 1;
}

// The bits a replacement gets: the given mode, else those of the file it replaces, else owner-only.
mode_t ReplacementMode(const std::string& path, int mode) {
  if (mode != kVZKeepFileMode) return static_cast<mode_t>(mode) & 07777;
  struct stat st;
  // The mask drops the file type and keeps the permission bits: 0100644 becomes 0644.
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  return 0600;
}

// What CopyFile names its partial copy: the target's name and this.
constexpr std::string_view kCopySuffix = ".vzcopy";

// The temporary files this process is writing right now, which a sweep must leave alone.
std::mutex g_tempMutex;
// Holds full paths compared as text, so a sweep must name the folder the way the writer did to
// recognise them.
std::set<std::string> g_tempsInFlight;

// A name mkstemp gave for the file: "." + name + "." + six letters or digits.
bool IsTempNameOf(const std::string& entry, const std::string& name) {
  // For "a.txt" the prefix ".a.txt." has 7 characters, so only names of 13 can match, such as
  // ".a.txt.Ab12Cd".
  const std::string prefix = "." + name + ".";
  if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(entry.begin() + static_cast<long>(prefix.size()), entry.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

int VZRemoveStaleTempFiles(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 >= path.size()) return 0;
  const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
  const std::string name = path.substr(slash + 1);
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return 0;
  int removed = 0;
  // Held for the whole sweep, so no writer in this process can create a file between the check and
  // the removal. The mutex is not recursive: callers must not hold it.
  std::lock_guard<std::mutex> lock(g_tempMutex);
  for (const auto& entry : it) {
    std::string leaf = entry.path().filename().string();
    if (!IsTempNameOf(leaf, name) || g_tempsInFlight.count(entry.path().string())) continue;
    std::error_code removeError;
    if (entry.is_regular_file(removeError) && std::filesystem::remove(entry.path(), removeError)) {
      Fun_Vz_Trace_ToFile("removed the stale temporary file %s", leaf.c_str());
      ++removed;
    }
  }
  return removed;
}

int VZRemoveStaleTempFilesIn(const std::string& folder) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec || folder.empty()) return 0;
  int removed = 0;
  std::lock_guard<std::mutex> lock(g_tempMutex);
  for (const auto& entry : it) {
    const std::string leaf = entry.path().filename().string();
    // ".<name>.XXXXXX" for a name of at least one character, or a copy's "<name>.vzcopy".
    const size_t dot = leaf.rfind('.');
    // The random part has no dot, so the last dot ends the name: in ".a.txt.Ab12Cd" it is at 6 and
    // the name is the 5 characters from 1, "a.txt".
    const bool temp =
        leaf.size() > 1 && dot != std::string::npos && dot > 1 && IsTempNameOf(leaf, leaf.substr(1, dot - 1));
    const bool copy = leaf.size() > kCopySuffix.size() &&
                      leaf.compare(leaf.size() - kCopySuffix.size(), kCopySuffix.size(), kCopySuffix) == 0;
    if ((!temp && !copy) || g_tempsInFlight.count(entry.path().string())) continue;
    std::error_code removeError;
    if (entry.is_regular_file(removeError) && std::filesystem::remove(entry.path(), removeError)) {
      Fun_Vz_Trace_ToFile("removed the stale temporary file %s", leaf.c_str());
      ++removed;
    }
  }
  return removed;
}

int VZWriteFileAtomically(const std::string& path, const char* data, size_t n, int mode) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 >= path.size() || (n > 0 && !data)) return 0;
  std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
  // The temporary file sits in the target's own folder because a rename cannot cross file systems.
  std::string temp = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".XXXXXX";
  // A kill between the temporary file and the rename leaves one behind; the next write clears it.
  VZRemoveStaleTempFiles(path);
  int fd = -1;
  {
    std::lock_guard<std::mutex> lock(g_tempMutex);
    // mkstemp writes the chosen name into temp. Creating and registering under one lock keeps a
    // sweep from finding the file before it is listed.
    fd = ::mkstemp(temp.data());
    if (fd >= 0) g_tempsInFlight.insert(temp);
  }
  if (fd < 0) return 0;
  // Takes the name off the list on every way out, after the rename or the unlink. It refers to
  // temp, which must therefore stay unchanged and outlive it.
  struct InFlight {
    const std::string& name;
    ~InFlight() {
      std::lock_guard<std::mutex> lock(g_tempMutex);
      g_tempsInFlight.erase(name);
    }
  } inFlight{temp};
  // Set before any data is written, so the content is never under the target's name with the wrong
  // bits. Unlike a mode given at creation, fchmod is not cut by the umask.
  int ok = ::fchmod(fd, ReplacementMode(path, mode)) == 0;
  if (ok && n > 0) ok = WriteAll(fd, data, n);
  // The data must reach the disk before the rename; otherwise a crash could leave the new name on
  // incomplete content.
  if (ok && ::fsync(fd) != 0) ok = 0;
  // Closes on failure as well, and a late write error reported here still stops the rename.
  if (::close(fd) != 0) ok = 0;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return 0;
  }
  // The rename itself becomes durable with the folder.
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened does not undo the success: the new content is already in place.
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return 1;
}

std::optional<VZFileStamp> VZRegularFileStamp(const char* path) {
  struct stat file {};
  // Times are joined into nanoseconds, so 2 s and 5 ns give 2000000005 and changes within one
  // second can still differ.
  if (!path || ::stat(path, &file) != 0 || !S_ISREG(file.st_mode)) return std::nullopt;
  return VZFileStamp{static_cast<int64_t>(file.st_size),
                     static_cast<int64_t>(file.st_mtim.tv_sec) * 1000000000 + file.st_mtim.tv_nsec};
}

std::string GetDocumentPathWithFile(const char* name) {
  return PathIn(g_strDocumentPath, name);
}

std::string GetAppPathWithFile(const char* name) {
  return PathIn(g_strPackagePath, name);
}

CVZFile::~CVZFile() {
  if (m_pFile) std::fclose(m_pFile);
}

long CVZFile::GetPosition() const {
  if (!m_pFile) return 0;
  long position = std::ftell(m_pFile);
  return position < 0 ? 0 : position;
}

int CVZFile::Open(const char* name, VZOpenFlags mode) {
  // The former stream goes first, so a failed Open leaves the object closed rather than on its old
  // file.
  Close();
  const char* streamMode = StreamMode(mode);
  if (!streamMode) return 0;
  std::string path = GetDocumentPathWithFile(name);
  std::FILE* file = path.empty() ? nullptr : VZOpenOwnerFile(path, streamMode);
  // The bundle is read-only to the app: only reads fall back to it.
  if (!file && mode == VZ_OPEN_READ) {
    std::string fallback = GetAppPathWithFile(name);
    if (!fallback.empty()) file = std::fopen(fallback.c_str(), streamMode);
  }
  if (!file) return 0;
  if (mode == VZ_OPEN_READWRITE) std::fseek(file, 0, SEEK_SET);
  m_pFile = file;
  m_nOpenFlags = mode;
  return 1;
}

int CVZFile::Seek(long offset, VZSeekPosition from) {
  if (!m_pFile) return 0;
  int whence = from == VZ_SEEK_CURRENT ? SEEK_CUR : from == VZ_SEEK_END ? SEEK_END : SEEK_SET;
  return std::fseek(m_pFile, offset, whence) == 0 ? 1 : 0;
}

long CVZFile::GetLength() {
  if (!m_pFile) return 0;
  long position = std::ftell(m_pFile);
  if (position < 0 || std::fseek(m_pFile, 0, SEEK_END) != 0) return 0;
  long length = std::ftell(m_pFile);
  // AppendRange asks for the length in the middle of reading and continues from this position.
  std::fseek(m_pFile, position, SEEK_SET);
  return length < 0 ? 0 : length;
}

int CVZFile::Read(void* buf, unsigned int n) {
  if (!m_pFile) {
    VZ_ASSERT_FAIL();
    return 0;
  }
  if (!buf || n == 0) return 0;
  // The count comes back as an int, so a larger request is cut. A short count means the end of the
  // file or an error, which look the same here.
  if (n > INT_MAX) n = INT_MAX;
  return static_cast<int>(std::fread(buf, 1, n, m_pFile));
}

int CVZFile::Write(const void* p, unsigned int n) {
  if (!m_pFile || !p || n == 0) return 0;
  // The block is written as a single item, so a partial write gives 0, not a byte count.
  return std::fwrite(p, n, 1, m_pFile) == 1 ? 1 : 0;
}

int CVZFile::Flush() {
  if (!m_pFile) return 0;
  return std::fflush(m_pFile) == 0 ? 1 : 0;
}

void CVZFile::Close() {
  if (!m_pFile) return;
  std::fclose(m_pFile);
  // Makes a second Close, and the destructor, do nothing.
  m_pFile = nullptr;
}

int CVZFile::Create(const char* name) {
  return Open(name, VZ_OPEN_READWRITE_CREATE);
}

// A file that is already missing counts as removed; a refused name gives 0. The device argument is
// not used.
int CVZFile::Remove(const char* name, CVZDeviceInfo*) {
  std::string path = GetDocumentPathWithFile(name);
  if (path.empty()) return 0;
  // unlink, not remove: a folder of that name is not a file to delete.
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return 1;
  return 0;
}

// Appends up to len bytes from the current position and returns how many, or -1 when the buffer
// refuses a chunk; chunks appended before that stay in it. The caller must have checked that the
// stream is open.
long CVZFile::AppendRange(long len, CVZSmartBuffer& buf) {
  // Size the buffer once for what the file can still give, rather than growing it chunk by chunk.
  long position = std::ftell(m_pFile);
  long length = GetLength();
  if (position >= 0 && length > position) {
    long wanted = std::min(len, length - position);
    long room = static_cast<long>(buf.GetMaxLen()) - buf.GetBufferLen();
    // Only the shortfall is requested: with 10000 bytes left and room for 4000, the argument is
    // 6000.
    if (wanted > room && wanted - room <= INT_MAX) buf.ReAllocBuffer(static_cast<int>(wanted - room));
  }
  char chunk[kVZFileReadChunk];
  long total = 0;
  while (total < len) {
    long want = std::min<long>(len - total, kVZFileReadChunk);
    int got = Read(chunk, static_cast<unsigned int>(want));
    // The measured length only sizes the buffer; the reads themselves decide where the data ends.
    if (got <= 0) break;
    if (!buf.Append(chunk, got)) return -1;
    total += got;
  }
  return total;
}

CVZSmartBuffer* CVZFile::CreateBufFromFile(const char* name) {
  if (!name) return nullptr;
  CVZFile file;
  if (!file.Open(name, VZ_OPEN_READ)) return nullptr;
  // The largest int stands for "to the end", since AppendRange stops there and sizes the buffer by
  // what is left.
  CVZSmartBuffer* buffer = file.CreateBufFromFile(0, INT_MAX);
  file.Close();
  return buffer;
}

CVZSmartBuffer* CVZFile::CreateBufFromFile(const char* name, int offset, int len) {
  if (!name) return nullptr;
  CVZFile file;
  if (!file.Open(name, VZ_OPEN_READ)) return nullptr;
  CVZSmartBuffer* buffer = file.CreateBufFromFile(offset, len);
  file.Close();
  return buffer;
}

CVZSmartBuffer* CVZFile::CreateBufFromFile(int offset, int len) {
  if (!m_pFile || len <= 0) return nullptr;
  // The offset counts from the current position, which equals the start of the file only on a
  // freshly opened stream, as in the overloads that take a name.
  if (!Seek(offset, VZ_SEEK_CURRENT)) return nullptr;
  auto buffer = std::make_unique<CVZSmartBuffer>(kVZSmartBufferMinStep);
  // An empty range gives null, just as a failure does, and the buffer is freed. Otherwise the
  // caller owns the result.
  if (AppendRange(len, *buffer) <= 0) return nullptr;
  return buffer.release();
}

int CVZFile::ReadFromFileAppendToBuf(int offset, int len, CVZSmartBuffer& buf) {
  if (!m_pFile) return 0;
  if (!Seek(offset, VZ_SEEK_CURRENT)) return 0;
  // Reaching the end without any bytes is a success here, unlike in CreateBufFromFile, and a
  // length of zero or less just moves the position.
  if (len > 0 && AppendRange(len, buf) < 0) return 0;
  return 1;
}

int CVZFile::WriteToFile(const char* name, const CVZSmartBuffer* buf) {
  if (!name || !buf) return 0;
  std::string path = GetDocumentPathWithFile(name);
  if (path.empty()) return 0;
  int n = buf->GetBufferLen();
  // An empty buffer replaces the target with an empty file.
  return VZWriteFileAtomically(path, buf->GetBuffer(), n > 0 ? static_cast<size_t>(n) : 0);
}

int CVZFile::CopyFile(const char* src, const char* dst) {
  std::string source = GetDocumentPathWithFile(src);
  // The document folder's file wins over one of the same name in the package.
  if (!FileIsRegularFile(source)) source = GetAppPathWithFile(src);
  if (!FileIsRegularFile(source)) return 0;
  std::string target = GetDocumentPathWithFile(dst);
  if (target.empty()) return 0;
  std::error_code ec;
  // Removing dst first would delete the very file to copy.
  if (std::filesystem::equivalent(source, target, ec)) return 0;
  std::string partial = target + std::string(kCopySuffix);
  // The comparison may leave an error, for instance when the target does not exist yet, which is
  // no reason to fail the copy.
  ec.clear();
  // Overwriting lets a partial copy left by an interrupted run be replaced.
  std::filesystem::copy_file(source, partial, std::filesystem::copy_options::overwrite_existing, ec);
  // The copy would take the source's bits (the bundle's are readable by all); the app's copy is private.
  if (!ec)
    std::filesystem::permissions(partial,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
  // Each step runs only if the one before succeeded, so an existing target is replaced only by a
  // complete copy with its final bits.
  if (!ec) std::filesystem::rename(partial, target, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    return 0;
  }
  return 1;
}
