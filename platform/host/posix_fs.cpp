// The file-system interface on POSIX: every folder below the root is opened with openat and
// O_NOFOLLOW, one component at a time, so a symbolic link planted anywhere on the way stops
// the operation instead of leading it elsewhere; new files are made with O_CREAT|O_EXCL, and
// replacements are written under a temporary name and renamed over the old entry.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/fs.h"

namespace host {
namespace {

using platform::CreateMode;
using platform::EntryInfo;
using platform::EntryKind;
using platform::FileIdentity;
using platform::FsStatus;

// Folds the host's many error numbers into the few answers callers act on. Pass errno straight
// after the failing call, or a saved copy of it, since a later call may overwrite it. ELOOP means
// a link because the opens here use O_NOFOLLOW.
FsStatus FromErrno(int e) {
  switch (e) {
    case 0:
      return FsStatus::kOk;
    case ENOENT:
      return FsStatus::kNotFound;
    case EEXIST:
      return FsStatus::kExists;
    case ELOOP:
      return FsStatus::kLink;
    case ENOTDIR:
      return FsStatus::kNotDirectory;
    case EISDIR:
      return FsStatus::kIsDirectory;
    case ENOTEMPTY:
      return FsStatus::kNotEmpty;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case ETXTBSY:
      return FsStatus::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FsStatus::kNoSpace;
    case EMFILE:
    case ENFILE:
      return FsStatus::kTooManyOpen;
    case ENAMETOOLONG:
      return FsStatus::kUnsafeName;
    default:
      return FsStatus::kIoError;
  }
}

// A descriptor that closes itself.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  // The source is left at -1, so exactly one object closes the descriptor.
  Fd(Fd&& o) noexcept : fd_(o.release()) {}
  // Releasing before resetting makes self-assignment harmless: the descriptor is taken out, reset
  // finds -1 and closes nothing, then stores it back.
  Fd& operator=(Fd&& o) noexcept {
    reset(o.release());
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// Describes whatever the stat call looked at: kLink can appear only when the caller did not follow
// links. Device and inode together form the identity, as an inode number is unique only within one
// device.
EntryInfo InfoOf(const struct stat& st) {
  EntryInfo info;
  if (S_ISREG(st.st_mode))
    info.kind = EntryKind::kFile;
  else if (S_ISDIR(st.st_mode))
    info.kind = EntryKind::kDirectory;
  else if (S_ISLNK(st.st_mode))
    info.kind = EntryKind::kLink;
  else
    info.kind = EntryKind::kOther;
  info.identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  info.size = static_cast<uint64_t>(st.st_size);
  info.modified = st.st_mtime;
  info.ownerWritable = (st.st_mode & S_IWUSR) != 0;
  info.links = static_cast<uint32_t>(st.st_nlink);
  return info;
}

// The names of an open folder in the host's order, without "." and ".."; closes it.
void ReadNamesAndClose(DIR* d, std::vector<std::string>* names) {
  names->clear();
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names->push_back(n);
  }
  ::closedir(d);
}

// A relative name split into its components; false for a name that could leave the root.
bool SplitName(const std::string& name, std::vector<std::string>& parts) {
  parts.clear();
  // A NUL byte would end the name early in c_str(), so the system would open a different name from
  // the one checked here.
  if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
  size_t start = 0;
  // The bound includes name.size() so that a trailing slash is caught: "a/" leaves start at 2,
  // equal to the size, and yields an empty part, which is refused. "a/b" gives "a", then "b", and
  // start ends at 4, past the size of 3.
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    std::string part = name.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    parts.push_back(part);
    start = slash + 1;
  }
  return !parts.empty();
}

// Shared by all folders of the process; together with the process id it keeps temporary names
// apart between threads and between programs.
std::atomic<unsigned> temporaryCounter{0};

class PosixOutputFile : public platform::OutputFile {
 public:
  // Takes ownership of the stream and of the parent folder's descriptor. Holding the folder open
  // lets Finish rename within that same folder, even if its path has changed meanwhile.
  PosixOutputFile(Fd parent, std::FILE* stream, std::string leaf, std::string temporary)
      : parent_(std::move(parent)),
        stream_(stream),
        leaf_(std::move(leaf)),
        temporary_(std::move(temporary)) {
    // Read once, while the file is open. A rename keeps the inode, so the identity still holds
    // after Finish.
    struct stat st;
    if (::fstat(fileno(stream_), &st) == 0)
      identity_ = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  }
  // Dropping the object also completes the file, renaming included, but the status is then lost; a
  // caller that needs it calls Finish first.
  ~PosixOutputFile() override { Finish(); }

  std::FILE* Stream() override { return stream_; }
  // Only remembered here, since later writes to the stream would move the time again; Finish
  // applies it.
  void SetModified(int64_t seconds) override {
    modified_ = seconds;
    haveTime_ = true;
  }
  void SetPermissions(uint32_t mode) override {
    // Keeps the nine permission bits and drops set-user-ID, set-group-ID and sticky: 04755 becomes
    // 0755.
    mode_ = mode & 0777;
    haveMode_ = true;
  }
  FileIdentity Identity() const override { return identity_; }

  FsStatus Finish() override {
    // A second call, such as the destructor's, does no work and repeats the first result.
    if (!stream_) return status_;
    int e = 0;
    // Buffered bytes must reach the file before its time is set, or writing them at fclose would
    // change the time again.
    if (std::fflush(stream_) != 0) e = errno;
    if (haveTime_) {
      struct timespec times[2];
      times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(modified_);
      times[0].tv_nsec = times[1].tv_nsec = 0;
      ::futimens(fileno(stream_), times);
    }
    // fchmod ignores the umask, unlike the 0666 given when the file was created, so the mode
    // arrives exactly as asked.
    if (haveMode_) ::fchmod(fileno(stream_), static_cast<mode_t>(mode_));
    if (std::fclose(stream_) != 0 && e == 0) e = errno;
    stream_ = nullptr;
    if (!temporary_.empty()) {
      // The old entry goes only now, in one step: a link to it is replaced, never followed.
      if (::renameat(parent_.get(), temporary_.c_str(), parent_.get(), leaf_.c_str()) != 0) {
        // An earlier write error is kept, being the first cause.
        if (e == 0) e = errno;
        ::unlinkat(parent_.get(), temporary_.c_str(), 0);
      }
    }
    // The folder can be closed only now, because the rename and the unlink above work relative to
    // it.
    parent_.reset();
    status_ = FromErrno(e);
    return status_;
  }

 private:
  Fd parent_;
  std::FILE* stream_;
  std::string leaf_;
  std::string temporary_;  // empty for a new file
  FileIdentity identity_;
  int64_t modified_ = 0;
  bool haveTime_ = false;
  uint32_t mode_ = 0;
  bool haveMode_ = false;
  FsStatus status_ = FsStatus::kOk;
};

class PosixFileLock : public platform::FileLock {
 public:
  explicit PosixFileLock(Fd fd) : fd_(std::move(fd)) {}

 private:
  Fd fd_;  // flock's lock goes when the descriptor is closed, or its process ends
};

// Keeps the root folder open and resolves each name from that descriptor, so the root's path is
// not looked up again. path_ only answers HostPath and takes no part in opening anything.
class PosixFolder : public platform::Folder {
 public:
  PosixFolder(Fd root, std::string path) : root_(std::move(root)), path_(std::move(path)) {}

  const std::string& HostPath() const override { return path_; }

  // Tries the plain name first. If an entry already stands there, kNew reports kExists, while
  // another mode writes to a temporary file beside it that Finish renames over it. On failure
  // *file is left as it was.
  FsStatus Create(const std::string& name, CreateMode mode,
                  std::unique_ptr<platform::OutputFile>* file) override {
    std::string leaf;
    Fd parent;
    if (FsStatus s = OpenParent(name, parent, leaf); s != FsStatus::kOk) return s;
    std::string temporary;
    int fd = -1;
    // The second round is for an entry that existed at openat but had gone by fstatat; other
    // outcomes leave the loop.
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
      // O_EXCL makes the check and the creation one step, and it also refuses a link standing at
      // the name, even a dangling one.
      fd = ::openat(parent.get(), leaf.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0666);
      if (fd >= 0 || errno != EEXIST || mode == CreateMode::kNew) break;
      struct stat st;
      if (::fstatat(parent.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) continue;  // it went meanwhile: try a new file again
        return FromErrno(errno);
      }
      // A file cannot be renamed over a folder, so this is refused now rather than in Finish,
      // after the data has been written.
      if (S_ISDIR(st.st_mode)) return FsStatus::kIsDirectory;
      for (int tries = 0; tries < 100 && fd < 0; ++tries) {
        // For "MUSIC.mod" in process 4242 with the counter at 7 this gives ".~MUSIC.mod.4242.7".
        // Cutting the leaf at 40 bytes keeps a long name from growing past the file system's
        // limit.
        temporary = ".~" + leaf.substr(0, 40) + "." + std::to_string(::getpid()) + "." +
                    std::to_string(temporaryCounter++);
        fd = ::openat(parent.get(), temporary.c_str(),
                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try; other errors would come back each time.
        if (fd < 0 && errno != EEXIST) break;
      }
      break;
    }
    if (fd < 0) return FromErrno(errno);
    std::FILE* stream = ::fdopen(fd, "w+b");
    if (!stream) {
      // Saved first, because close and unlinkat may overwrite errno.
      int e = errno;
      ::close(fd);
      ::unlinkat(parent.get(), temporary.empty() ? leaf.c_str() : temporary.c_str(), 0);
      return FromErrno(e);
    }
    // From here the stream owns fd, and the fclose in Finish closes it.
    file->reset(new PosixOutputFile(std::move(parent), stream, leaf, temporary));
    return FsStatus::kOk;
  }

  // Makes the last component only; a missing folder before it gives kPathNotFound.
  FsStatus MakeDirectory(const std::string& name) override {
    std::string leaf;
    Fd parent;
    if (FsStatus s = OpenParent(name, parent, leaf); s != FsStatus::kOk) return s;
    return ::mkdirat(parent.get(), leaf.c_str(), 0777) == 0 ? FsStatus::kOk : FromErrno(errno);
  }

  FsStatus Remove(const std::string& name) override {
    std::string leaf;
    Fd parent;
    if (FsStatus s = OpenParent(name, parent, leaf); s != FsStatus::kOk) return s;
    struct stat st;
    // Looks at the entry itself, so a link to a folder is removed as a link and its target stays.
    if (::fstatat(parent.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return FromErrno(errno);
    int flags = S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0;
    if (::unlinkat(parent.get(), leaf.c_str(), flags) == 0) return FsStatus::kOk;
    // POSIX lets the removal of a filled folder fail with either EEXIST or ENOTEMPTY; FromErrno
    // would turn the first into kExists.
    return errno == EEXIST ? FsStatus::kNotEmpty : FromErrno(errno);
  }

  FsStatus Rename(const std::string& from, const std::string& to) override {
    std::string fromLeaf, toLeaf;
    Fd fromParent, toParent;
    if (FsStatus s = OpenParent(from, fromParent, fromLeaf); s != FsStatus::kOk) return s;
    if (FsStatus s = OpenParent(to, toParent, toLeaf); s != FsStatus::kOk) return s;
    struct stat st;
    // renameat would let a folder replace an empty folder, so any folder at the target is refused
    // beforehand. An existing file or link there is replaced in one step.
    if (::fstatat(toParent.get(), toLeaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(st.st_mode))
      return FsStatus::kIsDirectory;
    if (::renameat(fromParent.get(), fromLeaf.c_str(), toParent.get(), toLeaf.c_str()) == 0)
      return FsStatus::kOk;
    return FromErrno(errno);
  }

  FsStatus Stat(const std::string& name, EntryInfo* info) override {
    std::string leaf;
    Fd parent;
    if (FsStatus s = OpenParent(name, parent, leaf); s != FsStatus::kOk) return s;
    struct stat st;
    if (::fstatat(parent.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return FromErrno(errno);
    *info = InfoOf(st);
    return FsStatus::kOk;
  }

  FsStatus List(const std::string& name, std::vector<std::string>* names) override {
    Fd dir;
    // The empty name stands for the root itself, which SplitName would refuse.
    if (name.empty()) {
      // fdopendir takes over its descriptor, so it gets a duplicate. A duplicate shares its read
      // position with root_, which is why the listing is rewound before reading; without that a
      // second listing could come out empty.
      dir.reset(::dup(root_.get()));
      if (dir.get() < 0) return FromErrno(errno);
    } else {
      std::vector<std::string> parts;
      if (!SplitName(name, parts)) return FsStatus::kUnsafeName;
      if (FsStatus s = Walk(parts, parts.size(), dir); s != FsStatus::kOk) return s;
    }
    DIR* d = ::fdopendir(dir.get());
    if (!d) return FromErrno(errno);
    // The DIR now owns the descriptor and closedir closes it; keeping it in dir as well would
    // close it twice.
    dir.release();
    ::rewinddir(d);
    ReadNamesAndClose(d, names);
    return FsStatus::kOk;
  }

  // Adds to the end, creating the file if needed, and reports success only once fsync has accepted
  // the data. After a failure part of the bytes may already be in the file.
  FsStatus Append(const std::string& name, const std::string& bytes) override {
    std::string leaf;
    Fd parent;
    if (FsStatus s = OpenParent(name, parent, leaf); s != FsStatus::kOk) return s;
    Fd fd(::openat(parent.get(), leaf.c_str(),
                   O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.get() < 0) return FromErrno(errno);
    struct stat st;
    // Checks the open descriptor rather than the name, so the file checked is the one written.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return FsStatus::kAccessDenied;
    size_t done = 0;
    while (done < bytes.size()) {
      // write may take fewer bytes than offered: if 4096 of 10000 go out, the next round offers
      // the remaining 5904.
      ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return n < 0 ? FromErrno(errno) : FsStatus::kNoSpace;
      done += static_cast<size_t>(n);
    }
    if (::fsync(fd.get()) != 0) return FromErrno(errno);
    ::fsync(parent.get());  // the new entry itself survives a power loss
    return FsStatus::kOk;
  }

  FsStatus ReadWhole(const std::string& name, std::string* bytes) override {
    std::string leaf;
    Fd parent;
    if (FsStatus s = OpenParent(name, parent, leaf); s != FsStatus::kOk) return s;
    Fd fd(::openat(parent.get(), leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) return FromErrno(errno);
    // Cleared only after the open succeeded, so a missing file leaves the caller's string alone; a
    // read error later leaves what was read so far.
    bytes->clear();
    char buffer[4096];
    for (;;) {
      ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return FromErrno(errno);
      if (n == 0) break;
      bytes->append(buffer, static_cast<size_t>(n));
    }
    return FsStatus::kOk;
  }

  FsStatus MakeLink(const std::string& name, const std::string& target) override {
    std::string leaf;
    Fd parent;
    if (FsStatus s = OpenParent(name, parent, leaf); s != FsStatus::kOk) return s;
    // The target is stored as plain text, neither resolved nor held to the root. Walk refuses to
    // pass through such a link afterwards.
    if (target.empty() || target.find('\0') != std::string::npos) return FsStatus::kUnsafeName;
    return ::symlinkat(target.c_str(), parent.get(), leaf.c_str()) == 0 ? FsStatus::kOk
                                                                        : FromErrno(errno);
  }

  FsStatus SetModified(const std::string& name, int64_t seconds) override {
    std::string leaf;
    Fd parent;
    if (FsStatus s = OpenParent(name, parent, leaf); s != FsStatus::kOk) return s;
    struct timespec times[2];
    // Sets the access time along with the modification time.
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    if (::utimensat(parent.get(), leaf.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0)
      return FsStatus::kOk;
    return FromErrno(errno);
  }

  // The file must already exist. LOCK_NB makes the call return at once, with kAccessDenied when
  // the lock is held elsewhere. flock ties the lock to this one open, so a second Lock on the same
  // file is refused within the same process too.
  FsStatus Lock(const std::string& name, std::unique_ptr<platform::FileLock>* lock) override {
    std::string leaf;
    Fd parent;
    if (FsStatus s = OpenParent(name, parent, leaf); s != FsStatus::kOk) return s;
    Fd fd(::openat(parent.get(), leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) return FromErrno(errno);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return FsStatus::kAccessDenied;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
      return errno == EWOULDBLOCK ? FsStatus::kAccessDenied : FromErrno(errno);
    lock->reset(new PosixFileLock(std::move(fd)));
    return FsStatus::kOk;
  }

 private:
  // Opens the first `count` components as folders, none of them through a link.
  FsStatus Walk(const std::vector<std::string>& parts, size_t count, Fd& out) {
    // Works on a duplicate because each step closes the folder it came from, and root_ must stay
    // open. With a count of 0 the duplicate of the root is the result.
    Fd dir(::dup(root_.get()));
    if (dir.get() < 0) return FromErrno(errno);
    for (size_t i = 0; i < count; ++i) {
      int fd =
          ::openat(dir.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) {
        int e = errno;
        struct stat st;
        // With O_DIRECTORY and O_NOFOLLOW together, a link may be reported as ENOTDIR, so the
        // entry is examined to tell a link from a plain file.
        bool isLink = ::fstatat(dir.get(), parts[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISLNK(st.st_mode);
        if (isLink || e == ELOOP) return FsStatus::kLink;
        // Kept apart from kNotFound, which is for the last component: here a folder on the way is
        // missing.
        if (e == ENOENT) return FsStatus::kPathNotFound;
        return FromErrno(e);
      }
      dir.reset(fd);
    }
    out = std::move(dir);
    return FsStatus::kOk;
  }

  // Splits off the last component and opens the folder holding it: "a/b/c" walks "a" and "b" and
  // leaves "c" in leaf, while "c" alone stays at the root. The leaf itself is not examined, so
  // each caller must use a call that does not follow links.
  FsStatus OpenParent(const std::string& name, Fd& parent, std::string& leaf) {
    std::vector<std::string> parts;
    if (!SplitName(name, parts)) return FsStatus::kUnsafeName;
    leaf = parts.back();
    return Walk(parts, parts.size() - 1, parent);
  }

  Fd root_;
  std::string path_;
};

}  // namespace
}  // namespace host

namespace platform {

// Returns string literals, so the pointer stays valid and is never null; a value outside the list
// also gets the last text.
const char* FsStatusText(FsStatus status) {
  switch (status) {
    case FsStatus::kOk:
      return "done";
    case FsStatus::kNotFound:
      return "not found";
    case FsStatus::kPathNotFound:
      return "a folder on its way is missing";
    case FsStatus::kExists:
      return "already exists";
    case FsStatus::kLink:
      return "leads through a symbolic link";
    case FsStatus::kNotDirectory:
      return "a file stands where a folder is needed";
    case FsStatus::kIsDirectory:
      return "is a folder";
    case FsStatus::kNotEmpty:
      return "the folder is not empty";
    case FsStatus::kUnsafeName:
      return "the name leads outside the folder";
    case FsStatus::kAccessDenied:
      return "access denied";
    case FsStatus::kNoSpace:
      return "the disk is full";
    case FsStatus::kTooManyOpen:
      return "too many open files";
    case FsStatus::kIoError:
      break;
  }
  return "input/output error";
}

// The root itself may be reached through a link, since O_NOFOLLOW is absent here; the refusal of
// links starts below it. An empty path means the working directory, and status may be null.
std::unique_ptr<Folder> OpenFolder(const std::string& hostFolder, FsStatus* status) {
  host::Fd root(
      ::open(hostFolder.empty() ? "." : hostFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.get() < 0) {
    if (status) *status = host::FromErrno(errno);
    return nullptr;
  }
  if (status) *status = FsStatus::kOk;
  return std::make_unique<host::PosixFolder>(std::move(root), hostFolder);
}

std::optional<FileIdentity> IdentityOfStream(std::FILE* stream) {
  struct stat st;
  if (!stream || ::fstat(fileno(stream), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

std::string WorkingFolder() {
  char cwd[4096];
  // Falls back to "." when the folder is gone or its path does not fit the buffer.
  return ::getcwd(cwd, sizeof cwd) ? cwd : ".";
}

// Takes an ordinary host path, without the folder class's link checks. For a dangling link,
// following gives nullopt, and not following describes the link.
std::optional<EntryInfo> StatPath(const std::string& hostPath, bool followLink) {
  struct stat st;
  int rc = followLink ? ::stat(hostPath.c_str(), &st) : ::lstat(hostPath.c_str(), &st);
  if (rc != 0) return std::nullopt;
  return host::InfoOf(st);
}

// An empty list means an empty folder; nullopt means it could not be opened.
std::optional<std::vector<std::string>> ListPath(const std::string& hostPath) {
  DIR* d = ::opendir(hostPath.c_str());
  if (!d) return std::nullopt;
  std::vector<std::string> names;
  host::ReadNamesAndClose(d, &names);
  return names;
}

// The size is what the system has received; bytes still in the stream's buffer are not counted.
std::optional<EntryInfo> StatStream(std::FILE* stream) {
  struct stat st;
  if (!stream || ::fstat(fileno(stream), &st) != 0) return std::nullopt;
  return host::InfoOf(st);
}

// Flush the stream before calling this, or bytes still buffered will change the time when they are
// written.
bool SetStreamModified(std::FILE* stream, int64_t seconds) {
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  return stream && ::futimens(fileno(stream), times) == 0;
}

bool SeekStream(std::FILE* stream, int64_t offset) {
  return ::fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}

// Gives -1 when the stream has no position, as a pipe has none.
int64_t StreamPosition(std::FILE* stream) {
  return static_cast<int64_t>(::ftello(stream));
}

}  // namespace platform
