#include "platform/dos_state.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <vector>

#include "platform/change_journal.h"
#include "platform/cp437.h"
#include "platform/dos_names.h"

namespace platform::dos_detail {

DosState& State() {
  static DosState state = [] {
    DosState s;
    s.root = WorkingFolder();
    s.poolBytes = 400 * 1024;
    return s;
  }();
  return state;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && AsciiUpperCase(a) == AsciiUpperCase(b);
}

// The entry of `dir` named `name` without regard to case; the name itself when none is.
std::string FindEntry(const std::string& dir, const std::string& name) {
  if (StatPath(dir + "/" + name, false)) return name;
  std::optional<std::vector<std::string>> names = ListPath(dir);
  if (!names) return name;
  for (const std::string& n : *names)
    if (SameNameIgnoringCase(n, name)) return n;
  return name;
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
  std::optional<EntryInfo> info = StatPath(path, true);
  return info && info->kind == EntryKind::kDirectory;
}

bool Exists(const std::string& path) {
  return StatPath(path, true).has_value();
}

// DOS's read-only attribute is the owner's missing write permission.
bool ReadOnly(const std::string& path) {
  std::optional<EntryInfo> info = StatPath(path, true);
  return info && !info->ownerWritable;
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
  int year = std::clamp(tm.tm_year + 1900, 1980, 2107);
  uint32_t date = ((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday;
  uint32_t time = (tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2);
  return (date << 16) | time;
}

time_t FromDosTime(uint32_t packed) {
  uint32_t date = packed >> 16, time = packed & 0xFFFF;
  struct tm tm = {};
  tm.tm_year = static_cast<int>((date >> 9) & 0x7F) + 80;
  tm.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
  tm.tm_mday = static_cast<int>(date & 0x1F);
  tm.tm_hour = static_cast<int>((time >> 11) & 0x1F);
  tm.tm_min = static_cast<int>((time >> 5) & 0x3F);
  tm.tm_sec = static_cast<int>((time & 0x1F) * 2);
  tm.tm_isdst = -1;
  return mktime(&tm);
}

// Pending times are applied when the file is closed, as DOS does.
std::map<std::FILE*, uint32_t>& PendingTimes() {
  static std::map<std::FILE*, uint32_t> times;
  return times;
}

uint8_t AttributesOf(const EntryInfo& entry) {
  if (entry.kind == EntryKind::kDirectory) return kAttrDirectory;
  uint8_t a = kAttrArchive;
  if (!entry.ownerWritable) a |= kAttrReadOnly;
  return a;
}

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
      out[at + o] = AsciiUpper(part[i]);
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
  for (std::string& n : it->second)
    if (n == name) n.clear();
}

void SortAsDirectory(const std::string& dir, std::vector<std::string>& names) {
  std::vector<std::string> slots;
  if (auto it = DirectorySlots().find(dir); it != DirectorySlots().end()) slots = it->second;
  auto slotOf = [&](const std::string& n) {
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i] == n) return static_cast<long>(i);
    return -1L;
  };
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    long sa = slotOf(a), sb = slotOf(b);
    if (sa != sb) return sa < sb;
    return AsciiUpperCase(a) < AsciiUpperCase(b);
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
  std::string prefix = root.empty() || root.back() == '/' ? root : root + "/";
  return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

// The folder a host path is written through and its name relative to that folder: drive
// C:'s, the deepest folder named by AddWriteRoot, or else the folder the path names.
WriteTarget TargetOf(const std::string& path) {
  DosState& s = State();
  WriteTarget t;
  std::string best;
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

}  // namespace platform::dos_detail
