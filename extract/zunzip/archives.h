// The archive operand: a name (tried as given, then with ".zip" and ".ZIP" added, as unzip
// does), or a wildcard in its last component that selects several archives of a folder.
#pragma once
#include <string>
#include <vector>

namespace zunzip {

bool HasWildcard(const std::string& operand);

// The archives a wildcard selects, in name order; empty when none matches or the folder
// cannot be read.
std::vector<std::string> ExpandArchiveWildcard(const std::string& operand);

// The names to try for a plain operand, in order.
std::vector<std::string> ArchiveCandidates(const std::string& operand);

// The folder name --each gives an archive: its file name without ".zip" (or ".exe").
std::string EachFolderName(const std::string& archive_path);

}  // namespace zunzip
