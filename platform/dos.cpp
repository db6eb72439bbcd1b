/*
 * Provides DOS-style calls for files, directories, memory and paths on top of a host folder that
 * stands for drive C:. A DOS name first becomes a host path in ResolveDosName. Opening for reading
 * or updating then uses that path directly, while creating and deleting go through TargetOf to a
 * Folder and, on the drive while a change journal is active, through the journal first. Host
 * failures come back as DOS error codes. All calls share one state, so the drive folder and the
 * host-path setting have to be in place before the names that depend on them are resolved.
 */
#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <vector>

#include "platform/change_journal.h"
#include "platform/dos_names.h"

namespace platform {
namespace {

struct DosState {
  uint8_t fileMode = 2;
  std::string root;  // the host folder that is drive C:
  bool hostPaths = false;
  // Raised by each successful OpenFile or CreateFile and lowered once by CloseFile; both openers
  // compare it with kMaxOpenFiles.
  int openFiles = 0;
  uint32_t poolBytes = 0;
  uint32_t usedBytes = 0;
  // What each live block was charged, so that FreeMemory can give back the same amount and
  // recognise pointers that did not come from AllocateMemory.
  std::map<void*, uint32_t> blocks;
  std::vector<std::string> params;
  int lastChildError = 0;
  bool commandInterpreter = true;
  std::unique_ptr<Folder> drive;                         // drive C:'s folder, opened once
  // Keyed by host path without trailing slashes, except "/" itself.
  std::map<std::string, std::unique_ptr<Folder>> roots;  // other folders written into
  // Device and inode rather than a name, so another spelling or a hard link is recognised too. A
  // multiset, because one file may be open twice and stays held until its last close.
  std::multiset<std::pair<uint64_t, uint64_t>> held;     // files open for reading
};

DosState& State() {
  static DosState state = [] {
    DosState s;
    char cwd[4096];
    s.root = getcwd(cwd, sizeof cwd) ? cwd : ".";
    s.poolBytes = 400 * 1024;
    return s;
  }();
  return state;
}

constexpr int kMaxOpenFiles = 15;  // FILES=20 less the five standard handles

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

std::string UpperCase(std::string s) {
  for (char& c : s) c = Upper(c);
  return s;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

// The entry of `dir` named `name` without regard to case; the name itself when none is.
std::string FindEntry(const std::string& dir, const std::string& name) {
  struct stat st;
  // An exact spelling wins over one that differs in case. lstat makes a link count as an entry
  // even when its target is missing.
  if (::lstat((dir + "/" + name).c_str(), &st) == 0) return name;
  DIR* d = opendir(dir.c_str());
  // A folder that cannot be read gives the name back unchanged, so the caller finds out at its own
  // check of the path.
  if (!d) return name;
  std::string found = name;
  while (dirent* e = readdir(d)) {
    if (SameNameIgnoringCase(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

int ErrnoToDos(int e) {
  switch (e) {
    case ENOENT:
      return kErrFileNotFound;
    case ENOTDIR:
      return kErrPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrTooManyOpenFiles;
    case ENOSPC:
      return kErrDiskWrite;
    default:
      return kErrAccessDenied;
  }
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// DOS's read-only attribute is the owner's missing write permission.
bool ReadOnly(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR);
}

std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

uint32_t ToDosTime(time_t t) {
  struct tm tm;
  localtime_r(&t, &tm);
  // The year has seven bits counted from 1980, so 1980 + 127 = 2107 is the last one that fits.
  int year = std::clamp(tm.tm_year + 1900, 1980, 2107);
  // Example: 5 March 2000, 14:30:20 gives date (20 << 9) | (3 << 5) | 5 = 0x2865 and time (14 <<
  // 11) | (30 << 5) | 10 = 0x73CA, packed as 0x286573CA. Seconds are stored halved, so 21 reads
  // back as 20.
  uint32_t date = ((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday;
  uint32_t time = (tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2);
  return (date << 16) | time;
}

time_t FromDosTime(uint32_t packed) {
  uint32_t date = packed >> 16, time = packed & 0xFFFF;
  struct tm tm = {};
  // struct tm counts years from 1900 and DOS from 1980, hence 80: a stored 20 becomes 100, the
  // year 2000.
  tm.tm_year = static_cast<int>((date >> 9) & 0x7F) + 80;
  tm.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
  tm.tm_mday = static_cast<int>(date & 0x1F);
  tm.tm_hour = static_cast<int>((time >> 11) & 0x1F);
  tm.tm_min = static_cast<int>((time >> 5) & 0x3F);
  tm.tm_sec = static_cast<int>((time & 0x1F) * 2);
  // Lets mktime work out whether daylight saving applied on that date; a fixed 0 would shift
  // summer times by an hour.
  tm.tm_isdst = -1;
  return mktime(&tm);
}

// Pending times are applied when the file is closed, as DOS does.
std::map<std::FILE*, uint32_t>& PendingTimes() {
  static std::map<std::FILE*, uint32_t> times;
  return times;
}

uint8_t AttributesOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return kAttrDirectory;
  uint8_t a = kAttrArchive;
  if (!(st.st_mode & S_IWUSR)) a |= kAttrReadOnly;
  return a;
}

// Filters host entries during a wildcard search: names that do not fit eight plus three
// characters, and those starting with a dot, are left out of the listing.
bool Valid83(const std::string& name) {
  if (name.empty() || name[0] == '.' || name.size() > 12) return false;
  if (std::count(name.begin(), name.end(), '.') > 1) return false;
  size_t dot = name.find('.');
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  for (char c : name)
    if (c == ' ' || c == '*' || c == '?' || static_cast<unsigned char>(c) < 32) return false;
  return true;
}

// The name as the eleven characters of a directory entry; '*' fills with '?'.
std::string To11(const std::string& name) {
  std::string out(11, ' ');
  size_t dot = name.rfind('.');
  // The dots of these two names are the name itself and do not separate an extension.
  if (name == "." || name == "..") dot = std::string::npos;
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  auto fill = [&](const std::string& part, size_t at, size_t len) {
    for (size_t i = 0, o = 0; o < len; ++i, ++o) {
      if (i >= part.size()) break;
      if (part[i] == '*') {
        for (; o < len; ++o) out[at + o] = '?';
        break;
      }
      out[at + o] = Upper(part[i]);
    }
  };
  fill(base, 0, 8);
  fill(ext, 8, 3);
  return out;
}

// DOS lists a directory in the order of its entries: what was there first, then the files
// created since, each in the first free slot. The host's own order is arbitrary, so the slots
// of the files this run created are kept here, per folder; files found there before are
// listed first, by name.
std::map<std::string, std::vector<std::string>>& DirectorySlots() {
  static std::map<std::string, std::vector<std::string>> slots;
  return slots;
}

// Takes the first slot that NoteDeleted emptied, or a new one at the end: with A, B, C created and
// B deleted, a new D gives A, D, C. A name that already has a slot keeps it.
void NoteCreated(const std::string& path) {
  std::vector<std::string>& slots = DirectorySlots()[ParentOf(path)];
  std::string name = path.substr(path.find_last_of('/') + 1);
  for (const std::string& n : slots)
    if (n == name) return;
  for (std::string& n : slots)
    if (n.empty()) {
      n = name;
      return;
    }
  slots.push_back(name);
}

void NoteDeleted(const std::string& path) {
  auto it = DirectorySlots().find(ParentOf(path));
  if (it == DirectorySlots().end()) return;
  std::string name = path.substr(path.find_last_of('/') + 1);
  // The slot is emptied, not erased, so the files after it keep their places and the next new file
  // can fill the gap.
  for (std::string& n : it->second)
    if (n == name) n.clear();
}

void SortAsDirectory(const std::string& dir, std::vector<std::string>& names) {
  std::vector<std::string> slots;
  if (auto it = DirectorySlots().find(dir); it != DirectorySlots().end()) slots = it->second;
  auto slotOf = [&](const std::string& n) {
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i] == n) return static_cast<long>(i);
    // Files without a slot get -1 and so sort ahead of those this run created; among themselves
    // they fall back to the name comparison.
    return -1L;
  };
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    long sa = slotOf(a), sb = slotOf(b);
    if (sa != sb) return sa < sb;
    return UpperCase(a) < UpperCase(b);
  });
}

int FsToDos(FsStatus status) {
  switch (status) {
    case FsStatus::kOk:
      return 0;
    case FsStatus::kNotFound:
      return kErrFileNotFound;
    case FsStatus::kPathNotFound:
    case FsStatus::kNotDirectory:
    case FsStatus::kUnsafeName:
      return kErrPathNotFound;
    case FsStatus::kNoSpace:
      return kErrDiskWrite;
    case FsStatus::kTooManyOpen:
      return kErrTooManyOpenFiles;
    default:  // a link on the way, a folder, a file held open: DOS's answer is "no access"
      return kErrAccessDenied;
  }
}

bool Inside(const std::string& path, const std::string& root) {
  // The closing slash keeps "/data/ab" from counting as inside "/data/a". The root itself is not
  // inside either, since the path must be longer than the prefix.
  std::string prefix = root.empty() || root.back() == '/' ? root : root + "/";
  return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

// The folder a host path is written through and its name relative to that folder: drive
// C:'s, the deepest folder named by AddWriteRoot, or else the folder the path names.
struct WriteTarget {
  // Points to the drive's folder, to one kept in the state's roots, or to `own` below, and is null
  // when the folder could not be opened; callers check that before use.
  Folder* folder = nullptr;
  std::string name;
  bool drive = false;
  std::unique_ptr<Folder> own;  // a folder opened for this one operation
};

WriteTarget TargetOf(const std::string& path) {
  DosState& s = State();
  WriteTarget t;
  std::string best;
  // The longest matching root wins, and the drive wins a tie. With the drive at "/g" and a root
  // "/g/out", "/g/out/a.txt" is written through the root as "a.txt" and `drive` stays false, so
  // the journal is not asked.
  for (const auto& [root, folder] : s.roots)
    if (Inside(path, root) && root.size() > best.size()) best = root;
  if (Inside(path, s.root) && s.root.size() >= best.size()) {
    t.folder = DriveFolder();
    t.name = path.substr(s.root.size() + (s.root.back() == '/' ? 0 : 1));
    t.drive = true;
  } else if (!best.empty()) {
    t.folder = s.roots[best].get();
    t.name = path.substr(best.size() + (best.back() == '/' ? 0 : 1));
  } else {
    // Opened afresh each time, never kept as a root: what one write opened must not decide
    // where a later one may go.
    t.own = OpenFolder(ParentOf(path));
    t.folder = t.own.get();
    t.name = path.substr(path.find_last_of('/') + 1);
  }
  return t;
}

bool HeldOpen(const FileIdentity& id) {
  return State().held.count({id.device, id.inode}) > 0;
}

bool HasWildcards(const std::string& s) {
  return s.find_first_of("*?") != std::string::npos;
}

}  // namespace

void SetFileMode(uint8_t mode) {
  State().fileMode = mode;
}
uint8_t FileMode() {
  return State().fileMode;
}
void AllowHostPaths(bool on) {
  State().hostPaths = on;
}
void SetDriveFolder(const std::string& hostFolder) {
  State().root = hostFolder;
  // Dropping the open folder makes the next DriveFolder call open the new one.
  State().drive.reset();
}

Folder* DriveFolder() {
  DosState& s = State();
  // A failed open leaves the pointer null, so the next call tries again and this one returns null.
  if (!s.drive) s.drive = OpenFolder(s.root);
  return s.drive.get();
}

void AddWriteRoot(const std::string& hostFolder) {
  // Drive C: is the magazine's only folder; a folder below it keeps the drive's journal.
  if (!State().hostPaths) return;
  std::string root = hostFolder;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  auto& roots = State().roots;
  // A folder that cannot be opened is not added; paths below it are then handled by TargetOf's
  // other cases.
  if (!roots.count(root))
    if (auto folder = OpenFolder(root)) roots[root] = std::move(folder);
}

// Splits the name into parts, settles "." and ".." on the text alone, then matches each remaining
// part to the host folder's entries. Returns an empty string for a name that climbs above the
// drive or that DOS cannot store, which callers report as path not found.
std::string ResolveDosName(const std::string& dosName) {
  DosState& s = State();
  std::string name = dosName;
  for (char& c : name)
    if (c == '\\') c = '/';
  std::string base = s.root;
  if (s.hostPaths && !name.empty() && name[0] == '/') {
    base = "";
  } else if (name.size() >= 2 && name[1] == ':') {
    // The drive letter is dropped whatever it is, and a leading slash only yields an empty part,
    // so "C:\X", "C:X" and "X" all start at the drive's folder.
    name = name.substr(2);
  }
  std::vector<std::string> parts;
  size_t start = 0;
  // The bound is inclusive so that an empty name makes one pass with an empty part and resolves to
  // the base folder; `start` passes the size after the last part, which ends the loop.
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    std::string part = name.substr(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) {
        if (base.empty() && s.hostPaths) continue;  // "/.." is "/"
        return "";                                  // above drive C:'s folder
      }
      parts.pop_back();
      continue;
    }
    if (!s.hostPaths) {
      std::string shortened;
      if (!ShortDosName(part, &shortened)) return "";  // a name DOS cannot store
      part = shortened;
    }
    parts.push_back(part);
  }
  std::string path = base;
  // Each part is looked up in the folder found so far: with host paths allowed, "/data/art"
  // becomes "/data/Art" when only that spelling is there. A missing part stays as given, so the
  // path of a file yet to be created comes out too.
  for (const std::string& part : parts) {
    std::string dir = path.empty() ? "/" : path;
    path += '/';
    path += FindEntry(dir, part);
  }
  // Reached when a host path had no parts left, as with "/" or "/..".
  if (path.empty()) path = "/";
  return path;
}

int OpenFile(DosFile& file, const std::string& dosName, uint32_t recordSize) {
  DosState& s = State();
  std::string path = ResolveDosName(dosName);
  if (path.empty()) return kErrPathNotFound;
  if (s.openFiles >= kMaxOpenFiles) return kErrTooManyOpenFiles;
  // DOS tells a missing file from a missing folder, so the parent decides which code is returned.
  if (!Exists(path)) return IsDirectory(ParentOf(path)) ? kErrFileNotFound : kErrPathNotFound;
  if (IsDirectory(path)) return kErrAccessDenied;
  // Only the low three access bits count: 0x40, which the TYPE command sets, gives 0 and opens for
  // reading, while the default 2 opens for reading and writing.
  uint8_t access = s.fileMode & 0x07;
  bool writable = access != 0;
  if (writable && ReadOnly(path))
    return kErrAccessDenied;  // the read-only attribute, even for root
  // "r+b" neither creates nor truncates, so opening for writing leaves the content as it was.
  std::FILE* f = std::fopen(path.c_str(), writable ? "r+b" : "rb");
  if (!f) return ErrnoToDos(errno);
  std::setvbuf(f, nullptr, _IONBF, 0);  // DOS reports a failed write at the write
  file.handle = f;
  // CloseFile tells an opened file from a created one by whether `output` is set.
  file.output.reset();
  if (IdentityOfStream(f, &file.identity))
    s.held.insert({file.identity.device, file.identity.inode});
  file.hostPath = path;
  // A record size of 0 stands for the run-time's default of 128 bytes.
  file.recordSize = recordSize ? recordSize : 128;
  file.writable = writable;
  ++s.openFiles;
  return 0;
}

int CreateFile(DosFile& file, const std::string& dosName, uint32_t recordSize) {
  DosState& s = State();
  std::string path = ResolveDosName(dosName);
  if (path.empty()) return kErrPathNotFound;
  if (s.openFiles >= kMaxOpenFiles) return kErrTooManyOpenFiles;
  if (!IsDirectory(ParentOf(path))) return kErrPathNotFound;
  if (IsDirectory(path) || (Exists(path) && ReadOnly(path))) return kErrAccessDenied;
  WriteTarget target = TargetOf(path);
  if (!target.folder) return kErrPathNotFound;
  EntryInfo entry;
  FsStatus st = target.folder->Stat(target.name, &entry);
  // Taken before the journal runs, because that may move the old entry aside and the name would
  // then look new.
  bool existed = st == FsStatus::kOk;
  if (!existed && st != FsStatus::kNotFound) return FsToDos(st);
  // The archive being read, or any file open here, keeps its name and its content.
  if (existed && HeldOpen(entry.identity)) return kErrAccessDenied;
  CreateMode mode = CreateMode::kReplace;
  if (target.drive && ChangeJournalActive()) {
    if (FsStatus j = JournalBeforeCreate(*target.folder, target.name); j != FsStatus::kOk)
      return FsToDos(j);
    // Once the journal has set the old entry aside or removed it, the name is vacant, so there is
    // nothing left to replace.
    mode = CreateMode::kNew;
  }
  std::unique_ptr<OutputFile> output;
  if (FsStatus c = target.folder->Create(target.name, mode, &output); c != FsStatus::kOk)
    return FsToDos(c);
  // The stream belongs to `output`: CloseFile ends it through Finish and does not call fclose on
  // it.
  std::FILE* f = output->Stream();
  std::setvbuf(f, nullptr, _IONBF, 0);
  // A replaced file keeps its place in the directory order, so only a new name takes a slot.
  if (!existed) NoteCreated(path);
  file.output = std::move(output);
  file.identity = {};
  file.handle = f;
  file.hostPath = path;
  file.recordSize = recordSize ? recordSize : 128;
  file.writable = true;
  ++s.openFiles;
  return 0;
}

int ReadRecords(DosFile& file, void* buffer, uint32_t records, uint32_t* got) {
  if (!file.handle) return kErrFileNotOpen;
  size_t n = std::fread(buffer, file.recordSize, records, file.handle);
  if (got) *got = static_cast<uint32_t>(n);
  if (std::ferror(file.handle)) return kErrDiskRead;
  // Fewer records than asked for is an error here, even at the end of the file; ReadBlock instead
  // returns 0 and leaves the caller to look at the count.
  return n < records ? kErrDiskRead : 0;
}

// The end of the file is no error: the call returns 0 with a count of 0, which is what read loops
// stop on. `got` must not be null.
int ReadBlock(DosFile& file, void* buffer, uint32_t bytes, uint32_t* got) {
  if (!file.handle) return kErrFileNotOpen;
  size_t n = std::fread(buffer, 1, bytes, file.handle);
  *got = static_cast<uint32_t>(n);
  return std::ferror(file.handle) ? kErrDiskRead : 0;
}

int WriteBlock(DosFile& file, const void* buffer, uint32_t bytes, uint32_t* written) {
  if (!file.handle) return kErrFileNotOpen;
  if (!file.writable) return kErrAccessDenied;
  size_t n = std::fwrite(buffer, 1, bytes, file.handle);
  // A caller that asks for the count gets 0 even after a short write and has to compare the count
  // itself; without `written`, a short write is reported as a disk write error.
  if (written) {
    *written = static_cast<uint32_t>(n);
    return 0;
  }
  return n < bytes ? kErrDiskWrite : 0;
}

int SeekFile(DosFile& file, int64_t record) {
  if (!file.handle) return kErrFileNotOpen;
  if (record < 0) return 131;  // the run-time's "disk seek error"
  return fseeko(file.handle, static_cast<off_t>(record * file.recordSize), SEEK_SET) == 0 ? 0 : 131;
}

int FilePosition(DosFile& file, int64_t* record) {
  if (!file.handle) return kErrFileNotOpen;
  // The position is rounded down to whole records: byte 300 with 128-byte records is record 2.
  off_t at = ftello(file.handle);
  if (at < 0) return kErrDiskRead;
  *record = at / file.recordSize;
  return 0;
}

int FileSize(DosFile& file, int64_t* records) {
  if (!file.handle) return kErrFileNotOpen;
  // fstat counts only what has reached the host, so buffered bytes go out first. A partial record
  // at the end is not counted: 300 bytes hold two records of 128.
  std::fflush(file.handle);
  struct stat st;
  if (fstat(fileno(file.handle), &st) != 0) return kErrDiskRead;
  *records = st.st_size / file.recordSize;
  return 0;
}

int CloseFile(DosFile& file) {
  if (!file.handle) return kErrFileNotOpen;
  auto& pending = PendingTimes();
  auto it = pending.find(file.handle);
  bool setTime = it != pending.end();
  uint32_t packed = setTime ? it->second : 0;
  // Removed before the stream closes, because a later fopen may return the same pointer and would
  // inherit this file's time.
  if (setTime) pending.erase(it);
  DosState& s = State();
  if (file.output) {
    // The time has to be handed over while the output still exists; Finish ends the file, and its
    // result is what the caller gets.
    if (setTime) file.output->SetModified(FromDosTime(packed));
    int rc = FsToDos(file.output->Finish());
    file.output.reset();
    file.handle = nullptr;
    --s.openFiles;
    return rc;
  }
  // Erasing by iterator removes a single entry. Erasing by value would also drop the hold of
  // another handle open on the same file.
  if (auto it = s.held.find({file.identity.device, file.identity.inode}); it != s.held.end())
    s.held.erase(it);
  file.identity = {};
  if (setTime) {
    // On the open file itself: its name may have become a link meanwhile.
    std::fflush(file.handle);
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = FromDosTime(packed);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    futimens(fileno(file.handle), times);
  }
  int rc = std::fclose(file.handle) == 0 ? 0 : kErrDiskWrite;
  // Cleared, and the count lowered, even when fclose failed, so a second close returns
  // kErrFileNotOpen and does not lower the count twice.
  file.handle = nullptr;
  --s.openFiles;
  return rc;
}

int SetFileTime(DosFile& file, uint32_t packed) {
  if (!file.handle) return kErrFileNotOpen;
  std::fflush(file.handle);
  // Only remembered here, since a later write would change the time on disk again; the last call
  // before CloseFile wins.
  PendingTimes()[file.handle] = packed;
  return 0;
}

int GetFileTime(DosFile& file, uint32_t* packed) {
  if (!file.handle) return kErrFileNotOpen;
  // Reads the time on disk, so one set with SetFileTime shows only after the file has been closed.
  struct stat st;
  if (fstat(fileno(file.handle), &st) != 0) return kErrInvalidHandle;
  *packed = ToDosTime(st.st_mtime);
  return 0;
}

int DeleteFile(const std::string& dosName) {
  std::string path = ResolveDosName(dosName);
  if (path.empty()) return kErrPathNotFound;
  if (!Exists(path)) return IsDirectory(ParentOf(path)) ? kErrFileNotFound : kErrPathNotFound;
  if (IsDirectory(path)) return kErrAccessDenied;
  WriteTarget target = TargetOf(path);
  if (!target.folder) return kErrPathNotFound;
  FsStatus st = target.drive && ChangeJournalActive() ? JournalRemove(*target.folder, target.name)
                                                      : target.folder->Remove(target.name);
  if (st != FsStatus::kOk) return FsToDos(st);
  // Done only after the removal succeeded, so a refused delete leaves the directory order as it
  // was.
  NoteDeleted(path);
  return 0;
}

bool DosNameMatches(const std::string& mask, const std::string& name) {
  // Both sides are padded to eleven characters, so a '?' also matches the blank padding: "A?.TXT"
  // finds "A.TXT". "*.*" matches every name, but "*" leaves the extension blank and finds only
  // names without one.
  std::string m = To11(mask), n = To11(name);
  for (int i = 0; i < 11; ++i)
    if (m[i] != '?' && m[i] != n[i]) return false;
  return true;
}

int FindFirst(const std::string& dosPattern, uint8_t attributes, SearchRecord& record) {
  // The whole result is gathered here and handed out by FindNext, so files created or deleted
  // during a search do not change what it returns. A search still pending in the record is dropped
  // first.
  FindClose(record);
  std::string pattern = dosPattern;
  for (char& c : pattern)
    if (c == '\\') c = '/';
  size_t slash = pattern.find_last_of('/');
  std::string dirPart, mask;
  if (slash == std::string::npos) {
    if (pattern.size() >= 2 && pattern[1] == ':') {
      dirPart = pattern.substr(0, 2);
      mask = pattern.substr(2);
    } else {
      mask = pattern;
    }
  } else {
    // The slash stays with the folder part, so a pattern directly below "/" still names "/" and
    // not an empty folder.
    dirPart = pattern.substr(0, slash + 1);
    mask = pattern.substr(slash + 1);
  }
  if (dirPart.empty()) dirPart = ".";
  std::string dir = ResolveDosName(dirPart);
  if (dir.empty() || !IsDirectory(dir)) return kErrPathNotFound;
  // Read-only and archive never exclude an entry; with `attributes` 0 a folder is skipped, and
  // with kAttrDirectory it is returned along with the plain files.
  auto wanted = [&](uint8_t a) {
    // Hidden, system and directory entries only when the mask asks for them.
    return (a & (kAttrHidden | kAttrSystem | kAttrDirectory) & ~attributes) == 0;
  };
  auto found = std::make_shared<std::vector<SearchRecord>>();
  auto add = [&](const std::string& hostName) {
    struct stat st;
    std::string full = dir + "/" + hostName;
    // A link whose target is missing is still an entry of the folder.
    if (::stat(full.c_str(), &st) != 0 && ::lstat(full.c_str(), &st) != 0) return;
    SearchRecord r;
    r.name = UpperCase(hostName);
    r.attributes = AttributesOf(st);
    r.time = ToDosTime(st.st_mtime);
    r.size = st.st_size;
    if (wanted(r.attributes)) found->push_back(r);
  };
  if (!HasWildcards(mask)) {
    if (!mask.empty()) {
      std::string entry = mask;
      if (!State().hostPaths && !ShortDosName(mask, &entry)) entry.clear();  // as DOS reads it
      if (!entry.empty()) entry = FindEntry(dir, entry);
      struct stat st;
      // FindEntry returns the name even when nothing matches, so the entry has to be checked
      // before it is added.
      if (!entry.empty() && ::lstat((dir + "/" + entry).c_str(), &st) == 0) add(entry);
    }
  } else {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        if (Valid83(n) && DosNameMatches(mask, n)) names.push_back(n);
      }
      closedir(d);
    }
    SortAsDirectory(dir, names);
    // A link whose target is missing is found by its name only: a search lists files.
    struct stat st;
    for (const std::string& n : names)
      if (::stat((dir + "/" + n).c_str(), &st) == 0) add(n);
  }
  // FindNext takes from the back of the list, so reversing it delivers the entries in directory
  // order.
  std::reverse(found->begin(), found->end());
  record.pending = found;
  return FindNext(record);
}

int FindNext(SearchRecord& record) {
  if (!record.pending || record.pending->empty()) {
    FindClose(record);
    return kErrNoMoreFiles;
  }
  SearchRecord next = record.pending->back();
  record.pending->pop_back();
  // The fields are copied one by one because assigning `next` whole would also overwrite `pending`
  // and end the search after this entry.
  record.name = next.name;
  record.attributes = next.attributes;
  record.time = next.time;
  record.size = next.size;
  return 0;
}

void FindClose(SearchRecord& record) {
  record.pending.reset();
}

int AllocateMemory(uint32_t bytes, void** block) {
  DosState& s = State();
  // Each block costs its whole paragraphs plus one where the size is already a multiple of 16: 100
  // bytes cost 112, 16 cost 32 and 0 cost 16.
  uint32_t paragraphs = bytes / 16 + 1;
  uint32_t cost = paragraphs * 16;
  *block = nullptr;
  // Compares with what is left and does not add to usedBytes, so a large request cannot wrap the
  // sum.
  if (cost > s.poolBytes - s.usedBytes) return kErrNotEnoughMemory;
  void* p = std::calloc(1, cost);
  if (!p) return kErrNotEnoughMemory;
  s.usedBytes += cost;
  s.blocks[p] = cost;
  *block = p;
  return 0;
}

void FreeMemory(void* block) {
  if (!block) return;
  DosState& s = State();
  auto it = s.blocks.find(block);
  // A pointer that is not in the table, such as one already freed, is ignored.
  if (it == s.blocks.end()) return;
  s.usedBytes -= it->second;
  s.blocks.erase(it);
  std::free(block);
}

uint32_t FreeMemoryBytes() {
  return State().poolBytes - State().usedBytes;
}

void SetProgramParameters(int argc, char** argv) {
  auto& p = State().params;
  p.assign(argv, argv + argc);
}

int ParamCount() {
  auto& p = State().params;
  // The first entry is the program's own name and is not counted; ParamStr(0) returns it.
  return p.empty() ? 0 : static_cast<int>(p.size()) - 1;
}

std::string ParamStr(int index) {
  auto& p = State().params;
  if (index < 0 || index >= static_cast<int>(p.size())) return "";
  return p[index];
}

char CurrentDrive() {
  return 'C';
}
std::string CurrentDirectory(char) {
  return "\\";
}

// Works on the text alone and never looks at the disk: "c:art\..\logo.ans" gives "C:\LOGO.ANS".
// Unlike ResolveDosName, it drops a ".." at the root and carries on.
std::string ExpandPath(const std::string& name) {
  std::string n = name;
  char drive = CurrentDrive();
  if (n.size() >= 2 && n[1] == ':') {
    drive = Upper(n[0]);
    n = n.substr(2);
  }
  if (n.empty() || n[0] != '\\') n = CurrentDirectory(drive) + n;
  std::vector<std::string> parts;
  size_t start = 1;
  // Remembered because the loop drops empty parts: "c:\art\" has to come back as "C:\ART\".
  bool trailing = n.size() > 1 && n.back() == '\\';
  while (start <= n.size()) {
    size_t bs = n.find('\\', start);
    if (bs == std::string::npos) bs = n.size();
    std::string part = n.substr(start, bs - start);
    start = bs + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out(1, drive);
  out += ":\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    out += parts[i];
    if (i + 1 < parts.size() || trailing) out += '\\';
  }
  return UpperCase(out);
}

bool CommandInterpreterPresent() {
  return State().commandInterpreter;
}
void SetCommandInterpreterPresent(bool present) {
  State().commandInterpreter = present;
}
void SetDosMemoryBytes(uint32_t bytes) {
  State().poolBytes = bytes;
}

int RunCommandInterpreter(const std::string& tail);  // command.cpp

int RunChild(const std::string& path, const std::string& tail) {
  DosState& s = State();
  std::string expanded = ExpandPath(path);
  // The path is compared after expansion, so "command.com" and "\COMMAND.COM" are accepted as
  // well.
  if (expanded != "C:\\COMMAND.COM" || !CommandInterpreterPresent()) {
    s.lastChildError = kErrFileNotFound;
  } else if (FreeMemoryBytes() < 4096) {
    s.lastChildError = kErrNotEnoughMemory;
  } else {
    RunCommandInterpreter(tail);
    // The code tells only whether the program could be started. A command that failed inside the
    // interpreter shows its own message and still counts as 0.
    s.lastChildError = 0;
  }
  return s.lastChildError;
}

int LastChildError() {
  return State().lastChildError;
}

}  // namespace platform
