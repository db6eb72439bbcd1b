// DOS names and paths: drive C:'s folder, the host path a DOS name stands for, FExpand.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "platform/change_journal.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/dos_state.h"

namespace platform {
using namespace dos_detail;

// Turns DOS names into host paths below the drive's root folder or, with hostPaths on, also into
// absolute host paths. ResolveDosName folds the components first and then matches each against the
// entries on disk; FullHostPath makes that result absolute. ExpandPath works on text alone and
// never looks at the disk. The flag and the opened folders live in the shared state, so the flag
// must be on before AddWriteRoot has any effect.
void AllowHostPaths(bool on) {
  State().hostPaths = on;
}

void SetDriveFolder(const std::string& hostFolder) {
  State().root = hostFolder;
  // The cached folder belongs to the old root. Dropping it makes DriveFolder open the new one on
  // its next call and ends the life of pointers it returned earlier.
  State().drive.reset();
}

Folder* DriveFolder() {
  DosState& s = State();
  if (!s.drive) s.drive = OpenFolder(s.root);
  return s.drive.get();
}

void AddWriteRoot(const std::string& hostFolder) {
  // Drive C: is the magazine's only folder; a folder below it keeps the drive's journal.
  if (!State().hostPaths) return;
  // Trailing slashes go, so "/art/" and "/art" share one key; a lone "/" stays.
  std::string root = hostFolder;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  auto& roots = State().roots;
  if (!roots.count(root))
    if (auto folder = OpenFolder(root)) roots[root] = std::move(folder);
}

std::string ResolveDosName(const std::string& dosName) {
  DosState& s = State();
  std::string name = dosName;
  for (char& c : name)
    if (c == '\\') c = '/';
  std::string base = s.root;
  if (s.hostPaths && !name.empty() && name[0] == '/') {
    base = "";
  } else if (name.size() >= 2 && name[1] == ':') {
    // The letter is not looked at, and "C:/X" stays below the root even with hostPaths on.
    name = name.substr(2);
  }
  std::vector<std::string> parts;
  size_t start = 0;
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
      std::optional<std::string> shortened = ShortDosName(part);
      if (!shortened) return "";  // a name DOS cannot store
      part = *shortened;
    }
    parts.push_back(part);
  }
  std::string path = base;
  // Each lookup runs in the folder matched so far, so the spelling found on disk carries into the
  // next one; a component without an entry keeps its own.
  for (const std::string& part : parts) {
    std::string dir = path.empty() ? "/" : path;
    path += '/';
    path += FindEntry(dir, part);
  }
  if (path.empty()) path = "/";
  return path;
}

std::string FullHostPath(const std::string& dosName) {
  std::string path = ResolveDosName(dosName);
  if (path.empty()) return dosName;
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

char CurrentDrive() {
  return 'C';
}

std::string CurrentDirectory(char) {
  return "\\";
}

// For example, "c:art\..\x.ans" becomes "\art\..\x.ans", loses "art" to the "..", and comes out as
// "C:\X.ANS".
std::string ExpandPath(const std::string& name) {
  std::string n = name;
  char drive = CurrentDrive();
  if (n.size() >= 2 && n[1] == ':') {
    drive = AsciiUpper(n[0]);
    n = n.substr(2);
  }
  if (n.empty() || n[0] != '\\') n = CurrentDirectory(drive) + n;
  std::vector<std::string> parts;
  size_t start = 1;
  bool trailing = n.size() > 1 && n.back() == '\\';
  while (start <= n.size()) {
    size_t bs = n.find('\\', start);
    if (bs == std::string::npos) bs = n.size();
    std::string part = n.substr(start, bs - start);
    start = bs + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root ".." is dropped, where ResolveDosName refuses the name.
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
  return AsciiUpperCase(out);
}

}  // namespace platform
