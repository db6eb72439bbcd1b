// DOS as the magazine sees it: files with record sizes and DOS error codes, directory search
// with wildcards and attribute masks, file times, deletion, memory blocks, program
// parameters and path expansion. Child programs are platform/command.h's.
//
// Names: backslash and slash both separate; a drive prefix is dropped. Drive C: is the
// folder the program was started in (its root and current directory), so a DOS program sees
// "C:\" as its current directory; nothing outside it is reached by a DOS name. zunzip turns
// host paths on (AllowHostPaths), where a name starting with "/" is a host path.
// Each component is found without regard to case.
#pragma once
#if !ZEPHYR_LINKS_ZDOS
#error "platform/dos.h is zdos's: link zdos to include it"
#endif
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/fs.h"

namespace platform {

// DOS error codes the magazine meets.
constexpr int kErrFileNotFound = 2;
constexpr int kErrPathNotFound = 3;
constexpr int kErrTooManyOpenFiles = 4;
constexpr int kErrAccessDenied = 5;
constexpr int kErrInvalidHandle = 6;
constexpr int kErrNotEnoughMemory = 8;
constexpr int kErrDiskRead = 100;   // short record read
constexpr int kErrDiskWrite = 101;  // short write (disk full)
constexpr int kErrFileNotOpen = 103;

// Attributes.
constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;
constexpr uint8_t kAttrAny = 0x3F;

// The program-wide open mode of the file layer (FileMode): 0x40 read/deny none, 0x42
// read-write/deny none, 2 (the run-time's default) read-write.
void SetFileMode(uint8_t mode);
uint8_t FileMode();

struct DosFile {
  std::FILE* handle = nullptr;
  std::string hostPath;
  uint32_t recordSize = 1;
  bool writable = false;
  std::shared_ptr<OutputFile> output;  // a file made by CreateFile, put in place at its close
  FileIdentity identity;               // of a file opened by OpenFile, while it is open
};

// Each returns 0 or a DOS error code.
int OpenFile(DosFile& file, const std::string& dosName, uint32_t recordSize);    // Reset
int CreateFile(DosFile& file, const std::string& dosName, uint32_t recordSize);  // Rewrite
// Reads `records` whole records; fewer than asked gives 100 (what was read is in `got`).
int ReadRecords(DosFile& file, void* buffer, uint32_t records, uint32_t* got = nullptr);
// BlockRead with a count result: a short read is no error.
int ReadBlock(DosFile& file, void* buffer, uint32_t bytes, uint32_t* got);
// BlockWrite: writing fewer bytes than asked gives 101 when `written` is not taken.
int WriteBlock(DosFile& file, const void* buffer, uint32_t bytes, uint32_t* written = nullptr);
int SeekFile(DosFile& file, int64_t record);
int FilePosition(DosFile& file, int64_t* record);
int FileSize(DosFile& file, int64_t* records);
int CloseFile(DosFile& file);
// Packed DOS time: date in the high 16 bits, time in the low 16 bits.
int SetFileTime(DosFile& file, uint32_t packed);
int GetFileTime(DosFile& file, uint32_t* packed);
int DeleteFile(const std::string& dosName);

struct SearchRecord {
  std::string name;  // 8.3, upper case as DOS shows it
  uint8_t attributes = 0;
  uint32_t time = 0;
  int64_t size = 0;
  // search state
  std::shared_ptr<std::vector<SearchRecord>> pending;  // what FindNext gives out next
};
// FindFirst/FindNext: 0, or 18 when no (further) entry is found, 3 for a missing path.
// Normal files are always found; hidden, system and directory entries only when the mask
// asks for them. A name without wildcards is looked up as it stands.
int FindFirst(const std::string& dosPattern, uint8_t attributes, SearchRecord& record);
int FindNext(SearchRecord& record);
void FindClose(SearchRecord& record);
constexpr int kErrNoMoreFiles = 18;

// DOS wildcard match of an 8.3 name against an 8.3 mask ("*.ANS", "FILE?.TXT").
bool DosNameMatches(const std::string& mask, const std::string& name);

// The host path a DOS name stands for (resolving each component without regard to case);
// empty when the name leaves the folder of drive C: ("..", beyond the root).
std::string ResolveDosName(const std::string& dosName);
// The full host path that a DOS name of drive C: stands for, for messages on standard error.
std::string FullHostPath(const std::string& dosName);
void AllowHostPaths(bool on);
// Drive C:'s folder: the working directory at start-up, or this one.
void SetDriveFolder(const std::string& hostFolder);
// Every file is created, replaced and deleted through the file-system interface, below the
// folder it belongs to: drive C:'s, or a host folder named here (zunzip's output folder),
// never through a symbolic link on the way. With host paths off, names are shortened to
// 8.3 as DOS stores them, and a name DOS cannot store is refused (Path Not Found). A file the
// program holds open is never replaced (Access Denied), whatever name it is given.
Folder* DriveFolder();
// With host paths on (zunzip), an output folder the user named: a link to it is followed (the
// user's choice), none below it. Without host paths every file stays on drive C:.
void AddWriteRoot(const std::string& hostFolder);

// Memory blocks from DOS's free memory (a fixed pool, 400 KiB unless the host sets another
// size). Returns 0 or 8.
int AllocateMemory(uint32_t bytes, void** block);
void FreeMemory(void* block);
uint32_t FreeMemoryBytes();
void SetDosMemoryBytes(uint32_t bytes);  // before the first block is taken

// Program parameters: ParamStr(0) is the program, 1.. the arguments.
void SetProgramParameters(int argc, char** argv);
int ParamCount();
std::string ParamStr(int index);

// FExpand: the full DOS path of a name against drive C: and its current directory "\":
// drive letter upper-cased, "." and ".." components folded, letters upper-cased; a slash is
// an ordinary character here.
std::string ExpandPath(const std::string& name);
char CurrentDrive();                 // 'C'
std::string CurrentDirectory(char);  // "\" for every drive

}  // namespace platform
