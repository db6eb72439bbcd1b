// The one way the programs write to the disk. A Folder is a host folder opened once as the
// root; below it every name is a relative path with '/' between its components
// ("ART/ZEPHYR.ANS"). Nothing is ever written outside the root:
//  - absolute names, "." and ".." components, empty components and NUL bytes are refused;
//  - every folder on the way is opened without following a symbolic link, one component at
//    a time from the root, and the entry itself is never followed either;
//  - replacing a file replaces its directory entry: the new content is written under a
//    temporary name in the same folder and renamed over the old entry when the file is
//    finished, so another hard link to the old file keeps its content and a symbolic link is
//    replaced, never written through.
// The root itself may be a link: it is the folder the user chose.
#pragma once
#if !ZEPHYR_LINKS_ZFS
#error "platform/fs.h is zfs's: link zfs to include it"
#endif
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class FsStatus {
  kOk,
  kNotFound,      // no entry of that name
  kPathNotFound,  // a folder on the way is missing
  kExists,        // a new entry was asked for where one is
  kLink,          // a symbolic link on the way, or as the entry itself where none may be
  kNotDirectory,  // a component on the way is not a folder
  kIsDirectory,   // a file operation on a folder
  kNotEmpty,      // a folder to remove still holds entries
  kUnsafeName,    // absolute, "..", ".", empty component or NUL
  kAccessDenied,
  kNoSpace,
  kTooManyOpen,
  kIoError,
};
// A short English phrase for a status ("leads through a symbolic link").
const char* FsStatusText(FsStatus status);

// What identifies a file on the host whatever its names: device and inode.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

enum class EntryKind { kNone, kFile, kDirectory, kLink, kOther };

struct EntryInfo {
  EntryKind kind = EntryKind::kNone;
  FileIdentity identity;
  uint64_t size = 0;
  int64_t modified = 0;  // seconds since 1970
  bool ownerWritable = true;
  uint32_t links = 0;
};

// A file being written. Its stream is open for reading and writing; Finish puts the file in
// place (a replacement is renamed over the old entry then) and closes it. A file destroyed
// unfinished is finished the same way, as DOS closes what a program left open.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual std::FILE* Stream() = 0;
  // The modification time the file gets when it is finished (seconds since 1970).
  virtual void SetModified(int64_t seconds) = 0;
  // The permission bits (0777) the file gets when it is finished; without a call it keeps
  // what the process's umask gave it.
  virtual void SetPermissions(uint32_t mode) { (void)mode; }
  virtual FileIdentity Identity() const = 0;
  virtual FsStatus Finish() = 0;
};

enum class CreateMode {
  kNew,      // fails with kExists when any entry (a dangling link too) has the name
  kReplace,  // a new file, or the replacement of the entry of that name (not a folder)
};

// A lock on a file of the programs' own, held until the object goes. It goes with its process
// too, however that ends, so a lock nobody holds marks a file that a killed run left.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

class Folder {
 public:
  virtual ~Folder() = default;
  virtual const std::string& HostPath() const = 0;
  virtual FsStatus Create(const std::string& name, CreateMode mode,
                          std::unique_ptr<OutputFile>* file) = 0;
  virtual FsStatus MakeDirectory(const std::string& name) = 0;
  // Removes a file, a link (never what it points to) or an empty folder.
  virtual FsStatus Remove(const std::string& name) = 0;
  // Moves an entry within the root, replacing whatever non-folder entry `to` names.
  virtual FsStatus Rename(const std::string& from, const std::string& to) = 0;
  // The entry itself: a link is reported as a link.
  virtual FsStatus Stat(const std::string& name, EntryInfo* info) = 0;
  // The names in a folder of the root ("" for the root itself), without "." and "..".
  virtual FsStatus List(const std::string& name, std::vector<std::string>* names) = 0;
  // Small files kept by the programs themselves (a journal): appended to and read whole,
  // never through a link. Append creates the file and makes the data durable before it returns.
  virtual FsStatus Append(const std::string& name, const std::string& bytes) = 0;
  virtual FsStatus ReadWhole(const std::string& name, std::string* bytes) = 0;
  // Locks such a file against every other holder (another run of the program): kAccessDenied
  // while one holds it.
  virtual FsStatus Lock(const std::string& name, std::unique_ptr<FileLock>* lock) = 0;
  // A new symbolic link `name` that holds `target` as given (kExists when any entry has the
  // name). Nothing here follows it; what the target may be is the caller's to decide.
  virtual FsStatus MakeLink(const std::string& name, const std::string& target) = 0;
  // The modification time of the entry itself (a folder's, say), never through a link.
  virtual FsStatus SetModified(const std::string& name, int64_t seconds) = 0;
};

// Opens `hostFolder` as a root (following a link there: that is the user's choice).
std::unique_ptr<Folder> OpenFolder(const std::string& hostFolder, FsStatus* status = nullptr);
// The identity of a file the program holds open for reading; nothing when it cannot be told.
std::optional<FileIdentity> IdentityOfStream(std::FILE* stream);

// Looking, by host path, at what the DOS layer reads and searches. Nothing is written this way:
// writes go through a Folder.
// The process's working directory ("." when it cannot be told).
std::string WorkingFolder();
// The entry a host path names: what a link leads to (`followLink`), or the link itself.
// Nothing when there is none.
std::optional<EntryInfo> StatPath(const std::string& hostPath, bool followLink);
// The names in a host folder in the host's own order, without "." and "..". Nothing when the
// folder cannot be read.
std::optional<std::vector<std::string>> ListPath(const std::string& hostPath);
// The file behind an open stream as it is now (its size, its time); nothing when it cannot
// be looked at.
std::optional<EntryInfo> StatStream(std::FILE* stream);
// Sets the access and modification times of the file behind an open stream (seconds since 1970).
bool SetStreamModified(std::FILE* stream, int64_t seconds);
// A stream's position in bytes from the start, with 64 bits on every host: set (false when it
// cannot be) and told (-1 when it cannot be).
bool SeekStream(std::FILE* stream, int64_t offset);
int64_t StreamPosition(std::FILE* stream);

}  // namespace platform
