// DOS files: open, create, records and blocks, positions, sizes, times and deletion, each
// giving back DOS's error code.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <vector>

#include "platform/change_journal.h"
#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/dos_state.h"

namespace platform {
using namespace dos_detail;

// Carries out DOS file calls on C streams and turns host results into DOS error codes. OpenFile
// and CreateFile resolve a name, fill in a DosFile and take one of a limited number of slots in
// the shared DosState; the read, write, seek and size calls then work on that stream until
// CloseFile gives the slot back. A file from CreateFile goes through an OutputFile that is
// finished only at the close, so CloseFile can still report a failure. File times set meanwhile
// also wait for the close.
void SetFileMode(uint8_t mode) {
  State().fileMode = mode;
}

uint8_t FileMode() {
  return State().fileMode;
}

int OpenFile(DosFile& file, const std::string& dosName, uint32_t recordSize) {
  DosState& s = State();
  std::string path = ResolveDosName(dosName);
  if (path.empty()) return kErrPathNotFound;
  if (s.openFiles >= kMaxOpenFiles) return kErrTooManyOpenFiles;
  // The parent folder decides the code for a missing file: 2 when the folder is there, 3 when it
  // is not.
  if (!Exists(path)) return IsDirectory(ParentOf(path)) ? kErrFileNotFound : kErrPathNotFound;
  if (IsDirectory(path)) return kErrAccessDenied;
  // The low three bits hold the access, the higher ones the sharing: 0x40 gives 0 and opens "rb",
  // 0x42 gives 2 and opens "r+b".
  uint8_t access = s.fileMode & 0x07;
  bool writable = access != 0;
  if (writable && ReadOnly(path))
    return kErrAccessDenied;  // the read-only attribute, even for root
  std::FILE* f = std::fopen(path.c_str(), writable ? "r+b" : "rb");
  if (!f) return ErrnoToDos(errno);
  std::setvbuf(f, nullptr, _IONBF, 0);  // DOS reports a failed write at the write
  file.handle = f;
  file.output.reset();
  // Remembered by device and inode rather than by name, so CreateFile recognises the open file
  // under another name too.
  if (std::optional<FileIdentity> id = IdentityOfStream(f)) {
    file.identity = *id;
    s.held.insert({id->device, id->inode});
  }
  file.hostPath = path;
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
  // Only kNotFound counts as a free name; another failure ends the call before anything is
  // touched.
  FsStatus st = target.folder->Stat(target.name, &entry);
  bool existed = st == FsStatus::kOk;
  if (!existed && st != FsStatus::kNotFound) return FsToDos(st);
  // The archive being read, or any file open here, keeps its name and its content.
  if (existed && HeldOpen(entry.identity)) return kErrAccessDenied;
  CreateMode mode = CreateMode::kReplace;
  // The journal must have its turn before the create, and its failure stops the call with the old
  // file not yet replaced here. After it the name is created with kNew instead of kReplace.
  if (target.drive && ChangeJournalActive()) {
    if (FsStatus j = JournalBeforeCreate(*target.folder, target.name); j != FsStatus::kOk)
      return FsToDos(j);
    mode = CreateMode::kNew;
  }
  std::unique_ptr<OutputFile> output;
  if (FsStatus c = target.folder->Create(target.name, mode, &output); c != FsStatus::kOk)
    return FsToDos(c);
  std::FILE* f = output->Stream();
  std::setvbuf(f, nullptr, _IONBF, 0);
  if (!existed) NoteCreated(path);
  file.output = std::move(output);
  // This file is not entered in the held set, so it carries no identity for CloseFile to look up.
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
  // fread counts whole records only: asking 3 records of 128 bytes from a 300-byte file gives 2,
  // and so error 100.
  size_t n = std::fread(buffer, file.recordSize, records, file.handle);
  if (got) *got = static_cast<uint32_t>(n);
  if (std::ferror(file.handle)) return kErrDiskRead;
  return n < records ? kErrDiskRead : 0;
}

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
  // A caller that takes the count must compare it with `bytes` itself, as a short write then
  // returns 0.
  if (written) {
    *written = static_cast<uint32_t>(n);
    return 0;
  }
  return n < bytes ? kErrDiskWrite : 0;
}

int SeekFile(DosFile& file, int64_t record) {
  if (!file.handle) return kErrFileNotOpen;
  if (record < 0) return 131;  // the run-time's "disk seek error"
  // Records count from 0, so record 3 of 128 bytes starts at byte 384.
  return SeekStream(file.handle, record * file.recordSize) ? 0 : 131;
}

int FilePosition(DosFile& file, int64_t* record) {
  if (!file.handle) return kErrFileNotOpen;
  int64_t at = StreamPosition(file.handle);
  if (at < 0) return kErrDiskRead;
  *record = at / file.recordSize;
  return 0;
}

// The division drops an incomplete last record: 300 bytes at 128 a record count as 2.
int FileSize(DosFile& file, int64_t* records) {
  if (!file.handle) return kErrFileNotOpen;
  std::fflush(file.handle);
  std::optional<EntryInfo> info = StatStream(file.handle);
  if (!info) return kErrDiskRead;
  *records = static_cast<int64_t>(info->size / file.recordSize);
  return 0;
}

int CloseFile(DosFile& file) {
  if (!file.handle) return kErrFileNotOpen;
  auto& pending = PendingTimes();
  auto it = pending.find(file.handle);
  bool setTime = it != pending.end();
  uint32_t packed = setTime ? it->second : 0;
  // Erased before the stream closes, because a later fopen may return the same pointer and would
  // inherit this time.
  if (setTime) pending.erase(it);
  DosState& s = State();
  // The OutputFile owns the stream, so the handle is cleared without fclose. The slot is freed
  // even when Finish fails.
  if (file.output) {
    if (setTime) file.output->SetModified(FromDosTime(packed));
    int rc = FsToDos(file.output->Finish());
    file.output.reset();
    file.handle = nullptr;
    --s.openFiles;
    return rc;
  }
  if (auto it = s.held.find({file.identity.device, file.identity.inode}); it != s.held.end())
    s.held.erase(it);
  file.identity = {};
  if (setTime) {
    // On the open file itself: its name may have become a link meanwhile.
    std::fflush(file.handle);
    SetStreamModified(file.handle, FromDosTime(packed));
  }
  int rc = std::fclose(file.handle) == 0 ? 0 : kErrDiskWrite;
  file.handle = nullptr;
  --s.openFiles;
  return rc;
}

// Only notes the time under the stream; CloseFile applies it, so that later writes do not
// overwrite it. Until then GetFileTime still reports the host's time.
int SetFileTime(DosFile& file, uint32_t packed) {
  if (!file.handle) return kErrFileNotOpen;
  std::fflush(file.handle);
  PendingTimes()[file.handle] = packed;
  return 0;
}

int GetFileTime(DosFile& file, uint32_t* packed) {
  if (!file.handle) return kErrFileNotOpen;
  std::optional<EntryInfo> info = StatStream(file.handle);
  if (!info) return kErrInvalidHandle;
  *packed = ToDosTime(static_cast<time_t>(info->modified));
  return 0;
}

int DeleteFile(const std::string& dosName) {
  std::string path = ResolveDosName(dosName);
  if (path.empty()) return kErrPathNotFound;
  if (!Exists(path)) return IsDirectory(ParentOf(path)) ? kErrFileNotFound : kErrPathNotFound;
  if (IsDirectory(path)) return kErrAccessDenied;
  WriteTarget target = TargetOf(path);
  if (!target.folder) return kErrPathNotFound;
  // Only names on drive C: go through the journal, and only while it is active; others are removed
  // directly.
  FsStatus st = target.drive && ChangeJournalActive() ? JournalRemove(*target.folder, target.name)
                                                      : target.folder->Remove(target.name);
  if (st != FsStatus::kOk) return FsToDos(st);
  NoteDeleted(path);
  return 0;
}

}  // namespace platform
