// The DOS layer's own state and the helpers its parts share (paths, files, directory
// search, memory, process): not for the rest of the program, which has platform/dos.h.
#pragma once
#if !ZEPHYR_LINKS_ZDOS
#error "platform/dos_state.h is zdos's: link zdos to include it"
#endif
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/fs.h"

namespace platform::dos_detail {

struct DosState {
  uint8_t fileMode = 2;
  std::string root;  // the host folder that is drive C:
  bool hostPaths = false;
  int openFiles = 0;
  uint32_t poolBytes = 0;
  uint32_t usedBytes = 0;
  std::map<void*, uint32_t> blocks;
  std::vector<std::string> params;
  std::unique_ptr<Folder> drive;                         // drive C:'s folder, opened once
  std::map<std::string, std::unique_ptr<Folder>> roots;  // other folders written into
  std::multiset<std::pair<uint64_t, uint64_t>> held;     // files open for reading
};

constexpr int kMaxOpenFiles = 15;  // FILES=20 less the five standard handles

struct WriteTarget {
  Folder* folder = nullptr;
  std::string name;
  bool drive = false;
  std::unique_ptr<Folder> own;  // a folder opened for this one operation
};

DosState& State();

bool SameNameIgnoringCase(const std::string& a, const std::string& b);

// The entry of `dir` named `name` without regard to case; the name itself when none is.
std::string FindEntry(const std::string& dir, const std::string& name);

int ErrnoToDos(int e);

bool IsDirectory(const std::string& path);

bool Exists(const std::string& path);

// DOS's read-only attribute is the owner's missing write permission.
bool ReadOnly(const std::string& path);

std::string ParentOf(const std::string& path);

uint32_t ToDosTime(time_t t);

time_t FromDosTime(uint32_t packed);

// Pending times are applied when the file is closed, as DOS does.
std::map<std::FILE*, uint32_t>& PendingTimes();

uint8_t AttributesOf(const EntryInfo& entry);

bool Valid83(const std::string& name);

// The name as the eleven characters of a directory entry; '*' fills with '?'.
std::string To11(const std::string& name);

// DOS lists a directory in the order of its entries: what was there first, then the files
// created since, each in the first free slot. The host's own order is arbitrary, so the slots
// of the files this run created are kept here, per folder; files found there before are
// listed first, by name.
std::map<std::string, std::vector<std::string>>& DirectorySlots();

void NoteCreated(const std::string& path);

void NoteDeleted(const std::string& path);

void SortAsDirectory(const std::string& dir, std::vector<std::string>& names);

int FsToDos(FsStatus status);

bool Inside(const std::string& path, const std::string& root);

WriteTarget TargetOf(const std::string& path);

bool HeldOpen(const FileIdentity& id);

bool HasWildcards(const std::string& s);

}  // namespace platform::dos_detail
