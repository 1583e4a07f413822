// CVZFile: the kit's file object over a C stdio stream. Names are relative to the document folder
// (g_strDocumentPath); reads fall back to the read-only app bundle (g_strPackagePath), so a file the app
// writes shadows the bundle's copy and removing it brings the bundle's copy back. Writes never touch the
// bundle.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

class CVZSmartBuffer;
class CVZDeviceInfo;

// Stream modes of Open. Only VZ_OPEN_READ falls back to the bundle.
enum VZOpenFlags : int32_t {
  VZ_OPEN_READ = 0,              // "rb"
  VZ_OPEN_WRITE = 1,             // "wb": created or truncated
  VZ_OPEN_READWRITE_CREATE = 2,  // "w+": created or truncated
  VZ_OPEN_READWRITE = 3,         // "r+": an existing document file, positioned at the start
};

enum VZSeekPosition : int32_t {
  VZ_SEEK_BEGIN = 0,
  VZ_SEEK_CURRENT = 1,
  VZ_SEEK_END = 2,
};

// Whole-file and ranged reads go in chunks of this many bytes.
constexpr int kVZFileReadChunk = 1024;

// "<document folder>/<name>"; empty when the document folder is not set, name is null or empty, or name
// climbs out of the folder through a ".." component.
std::string GetDocumentPathWithFile(const char* name);
// "<bundle folder>/<name>"; empty under the same conditions for the bundle folder.
std::string GetAppPathWithFile(const char* name);

// A plain file's size and modification time: what a cache of the file's contents compares to know it is
// unchanged, in one stat (a time as a local date would look up the time zone on every check).
struct VZFileStamp {
  int64_t size = -1;
  int64_t modifiedNs = 0;
  bool operator==(const VZFileStamp&) const = default;
};
// The stamp of the regular file at path, or nullopt when there is none.
std::optional<VZFileStamp> VZRegularFileStamp(const char* path);

// Permission bits of VZWriteFileAtomically: those of the file it replaces, owner-only for a new file.
constexpr int kVZKeepFileMode = -1;
// Replaces the file at path by the n bytes: a temporary file beside it is written and synced, then renamed
// over it, so a crash or a kill at any moment leaves the old file or the new one, never a part. mode gives
// the new file's permission bits (kVZKeepFileMode: see above). 1 on success; 0 with the old file untouched
// and no temporary file left.
int VZWriteFileAtomically(const std::string& path, const char* data, size_t n, int mode = kVZKeepFileMode);
// Removes the temporary files VZWriteFileAtomically leaves beside path when the process dies between
// writing one and renaming it (".<name>.XXXXXX"), except those being written right now. The number removed.
int VZRemoveStaleTempFiles(const std::string& path);
// The same for every file of the folder (not its subfolders): the temporary files of VZWriteFileAtomically
// and the partial copies of CVZFile::CopyFile ("<name>.vzcopy") a killed process left, except those being
// written right now. Run once at start over the folders the stores write in. The number removed.
int VZRemoveStaleTempFilesIn(const std::string& folder);

class CVZFile {
 public:
  CVZFile() = default;
  CVZFile(const CVZFile&) = delete;
  CVZFile& operator=(const CVZFile&) = delete;
  // Owners call Close; a stream still open here is closed so that no handle leaks.
  virtual ~CVZFile();

  // Current position; 0 without a stream.
  virtual long GetPosition() const;
  // Closes an open stream, then opens the document file in the mode's stream mode; for VZ_OPEN_READ only,
  // the bundle file when the document file cannot be opened. 1 when a stream is open, else 0.
  virtual int Open(const char* name, VZOpenFlags mode);
  // 1 when the position moved, 0 when the seek failed or no stream is open.
  virtual int Seek(long offset, VZSeekPosition from);
  // Size of the open file, the position kept; 0 without a stream.
  virtual long GetLength();
  // Reads up to n bytes; the number read. Without a stream 0, logged.
  virtual int Read(void* buf, unsigned int n);
  // Writes the n bytes as one block: 1 when written, 0 without a stream, for a null p, n == 0 or a failed
  // write.
  virtual int Write(const void* p, unsigned int n);
  // 1 when the buffered bytes reached the file, 0 on failure or without a stream.
  virtual int Flush();
  virtual void Close();

  // Open(name, VZ_OPEN_READWRITE_CREATE).
  int Create(const char* name);
  int SeekToBegin() { return Seek(0, VZ_SEEK_BEGIN); }
  int SeekToEnd() { return Seek(0, VZ_SEEK_END); }
  int IsOpen() const { return m_pFile != nullptr; }
  VZOpenFlags GetOpenMode() const { return m_nOpenFlags; }

  // Deletes the document file of that name (never a bundle file); the device argument plays no part.
  // 1 when no such document file is left (a missing file is no error); 0 for a null name, no document
  // folder, or a deletion that failed.
  static int Remove(const char* name, CVZDeviceInfo* device = nullptr);

  // The whole file (document folder, then bundle) in a new buffer the caller deletes; null when name is
  // null, the file cannot be opened or it is empty.
  static CVZSmartBuffer* CreateBufFromFile(const char* name);
  // Up to len bytes from byte offset of the file (opened for reading as above); the caller deletes the
  // buffer. Null when name is null, the file cannot be opened or nothing was read.
  static CVZSmartBuffer* CreateBufFromFile(const char* name, int offset, int len);
  // On the open stream: seeks offset bytes from the current position, then reads up to len bytes into a
  // new buffer the caller deletes. Null without a stream, when the seek fails or nothing was read.
  CVZSmartBuffer* CreateBufFromFile(int offset, int len);
  // As the previous operation but appends to buf. 0 without a stream, when the seek fails or buf cannot
  // grow; else 1 (also when nothing was left to read).
  int ReadFromFileAppendToBuf(int offset, int len, CVZSmartBuffer& buf);

  // Replaces the document file with the buffer's bytes (an empty buffer gives an empty file) through
  // VZWriteFileAtomically, so an interrupted save leaves the old file. 1 when the file was written; 0 for a
  // null argument, no document folder, or a failed write.
  static int WriteToFile(const char* name, const CVZSmartBuffer* buf);
  // Copies src (the document file, else the bundle file) over the document file dst. The copy is made
  // beside dst and renamed over it, so a failed copy leaves dst as it was. 1 when a copy was made; 0 when
  // neither folder holds src, src and dst are the same document file, or the copy failed.
  static int CopyFile(const char* src, const char* dst);

 private:
  // Appends up to len bytes from the current position to buf; the number appended, -1 when buf could
  // not grow.
  long AppendRange(long len, CVZSmartBuffer& buf);

  VZOpenFlags m_nOpenFlags = VZ_OPEN_READ;
  std::FILE* m_pFile = nullptr;
};
