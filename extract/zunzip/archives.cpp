/*
 * Turns the archive operand into file paths, and an archive path into a folder name. Only the part
 * after the last slash is treated as a pattern or a name; the folder before it is taken literally
 * and put back in front of what is found.
 */
#include "extract/zunzip/archives.h"

#include <algorithm>

#include "extract/zunzip/mask.h"
#include "platform/fs.h"

namespace zunzip {

namespace {

// Folds only s, so suffix must be given in lower case.
bool EndsWithNoCase(const std::string& s, const char* suffix) {
  size_t n = std::char_traits<char>::length(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char a = s[s.size() - n + i], b = suffix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

bool HasWildcard(const std::string& operand) {
  size_t slash = operand.rfind('/');
  std::string leaf = slash == std::string::npos ? operand : operand.substr(slash + 1);
  return leaf.find_first_of("*?") != std::string::npos;
}

std::vector<std::string> ExpandArchiveWildcard(const std::string& operand) {
  size_t slash = operand.rfind('/');
  // For "in/a*.zip" the folder opened is "in/", which also heads each result; without a slash "."
  // is opened but the results stay bare names. Keeping the slash makes "/a*" open "/" and not an
  // empty name.
  std::string folder = slash == std::string::npos ? "." : operand.substr(0, slash + 1);
  std::string prefix = slash == std::string::npos ? "" : folder;
  std::string pattern = slash == std::string::npos ? operand : operand.substr(slash + 1);
  std::vector<std::string> found;
  std::unique_ptr<platform::Folder> f = platform::OpenFolder(folder);
  std::vector<std::string> names;
  if (!f || f->List("", &names) != platform::FsStatus::kOk) return found;
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    if (n.empty() || (n[0] == '.' && pattern[0] != '.')) continue;  // as the shell does
    if (!MaskMatches(pattern, n, /*fold_case=*/false)) continue;
    platform::EntryInfo info;
    if (f->Stat(n, &info) != platform::FsStatus::kOk) continue;
    if (info.kind == platform::EntryKind::kDirectory) continue;
    found.push_back(prefix + n);
  }
  return found;
}

std::vector<std::string> ArchiveCandidates(const std::string& operand) {
  return {operand, operand + ".zip", operand + ".ZIP"};
}

std::string EachFolderName(const std::string& archive_path) {
  size_t slash = archive_path.rfind('/');
  std::string leaf = slash == std::string::npos ? archive_path : archive_path.substr(slash + 1);
  // A name that is only ".zip" keeps it, or the folder would have no name.
  if ((EndsWithNoCase(leaf, ".zip") || EndsWithNoCase(leaf, ".exe")) && leaf.size() > 4)
    leaf.resize(leaf.size() - 4);
  return leaf;
}

}  // namespace zunzip
