// Where the export goes: the folder the user named, filled only at the very end. Everything
// is written into a staging folder beside it and renamed into place when complete, so a
// stopped or failed export never leaves a folder that looks finished.
#pragma once
#include <string>

namespace exporter {

// Checks the target: it may be missing or an empty folder; a folder with files in it only
// with `force` (it is then replaced whole). Never a symbolic link, the file-system root, or a
// folder that holds the working directory or `keep` (the magazine's disk).
bool CheckTarget(const std::string& target, bool force, const std::string& keep,
                 std::string& error);

// A new empty folder beside the target ("TARGET.partial-XXXXXX").
bool MakeStagingFolder(const std::string& target, std::string& staging, std::string& error);

// A new empty scratch folder under the system's temporary folder.
bool MakeScratchFolder(std::string& scratch, std::string& error);

// Moves the staging folder to the target, replacing what was there.
bool Publish(const std::string& staging, const std::string& target, std::string& error);

// Removes a folder made above, quietly.
void RemoveFolder(const std::string& folder);

}  // namespace exporter
