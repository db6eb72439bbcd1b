// DOS directory search: FindFirst and FindNext in directory order, wildcard masks.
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
#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/dos_state.h"

namespace platform {
using namespace dos_detail;

bool DosNameMatches(const std::string& mask, const std::string& name) {
  std::string m = To11(mask), n = To11(name);
  for (int i = 0; i < 11; ++i)
    if (m[i] != '?' && m[i] != n[i]) return false;
  return true;
}

int FindFirst(const std::string& dosPattern, uint8_t attributes, SearchRecord& record) {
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
    dirPart = pattern.substr(0, slash + 1);
    mask = pattern.substr(slash + 1);
  }
  if (dirPart.empty()) dirPart.assign(1, '.');  // (not = ".": GCC 12 then warns wrongly)
  std::string dir = ResolveDosName(dirPart);
  if (dir.empty() || !IsDirectory(dir)) return kErrPathNotFound;
  auto wanted = [&](uint8_t a) {
    // Hidden, system and directory entries only when the mask asks for them.
    return (a & (kAttrHidden | kAttrSystem | kAttrDirectory) & ~attributes) == 0;
  };
  auto found = std::make_shared<std::vector<SearchRecord>>();
  auto add = [&](const std::string& hostName) {
    std::string full = dir + "/" + hostName;
    // A link whose target is missing is still an entry of the folder.
    std::optional<EntryInfo> info = StatPath(full, true);
    if (!info) info = StatPath(full, false);
    if (!info) return;
    SearchRecord r;
    r.name = AsciiUpperCase(hostName);
    r.attributes = AttributesOf(*info);
    r.time = ToDosTime(static_cast<time_t>(info->modified));
    r.size = static_cast<int64_t>(info->size);
    if (wanted(r.attributes)) found->push_back(r);
  };
  if (!HasWildcards(mask)) {
    if (!mask.empty()) {
      // As DOS reads it: a name DOS cannot store finds nothing.
      std::string entry = State().hostPaths ? mask : ShortDosName(mask).value_or("");
      if (!entry.empty()) entry = FindEntry(dir, entry);
      if (!entry.empty() && StatPath(dir + "/" + entry, false)) add(entry);
    }
  } else {
    std::vector<std::string> entries = ListPath(dir).value_or(std::vector<std::string>{});
    std::vector<std::string> names;
    for (const std::string& n : entries)
      if (Valid83(n) && DosNameMatches(mask, n)) names.push_back(n);
    SortAsDirectory(dir, names);
    // A link whose target is missing is found by its name only: a search lists files.
    for (const std::string& n : names)
      if (StatPath(dir + "/" + n, true)) add(n);
  }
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
  record.name = next.name;
  record.attributes = next.attributes;
  record.time = next.time;
  record.size = next.size;
  return 0;
}

void FindClose(SearchRecord& record) {
  record.pending.reset();
}

}  // namespace platform
