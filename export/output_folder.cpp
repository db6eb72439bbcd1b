/*
 * Checks, creates and swaps the folders of an export. The order is CheckTarget, then
 * MakeStagingFolder and MakeScratchFolder, then the work, then Publish; RemoveFolder clears up
 * after a failed run. Nothing is held between calls: the caller keeps the paths handed back in the
 * string arguments.
 */
#include "export/output_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace exporter {
namespace fs = std::filesystem;
namespace {

// Compares whole path parts, so /a/b holds /a/b/c and itself but not /a/bc. Both paths must be in
// canonical form.
bool Contains(const fs::path& outer, const fs::path& inner) {
  auto o = outer.begin(), i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // a trailing separator
    if (i == inner.end() || *o != *i) return false;
  }
  return true;
}

bool MakeUnique(const std::string& pattern, std::string& made, std::string& error) {
  // mkdtemp replaces the six X in place, so buffer then holds the real name.
  std::string buffer = pattern + "XXXXXX";
  if (!mkdtemp(buffer.data())) {
    error = "cannot make a folder " + buffer;
    return false;
  }
  made = buffer;
  return true;
}

}  // namespace

bool CheckTarget(const std::string& target, bool force, const std::string& keep,
                 std::string& error) {
  std::error_code ec;
  fs::file_status status = fs::symlink_status(target, ec);
  if (fs::is_symlink(status)) {
    error = target + " is a symbolic link; name a real folder";
    return false;
  }
  if (!fs::exists(status)) return true;
  if (!fs::is_directory(status)) {
    error = target + " exists and is not a folder";
    return false;
  }
  fs::path full = fs::weakly_canonical(target, ec);
  if (ec || full == full.root_path() ||
      Contains(full, fs::weakly_canonical(fs::current_path(ec))) ||
      (!keep.empty() && Contains(full, fs::weakly_canonical(keep, ec)))) {
    error = target + " holds the working folder or the magazine's disk; name another folder";
    return false;
  }
  // is_empty gives false on an error, so a folder that cannot be listed counts as not empty and
  // needs force.
  if (!fs::is_empty(target, ec) && !force) {
    error = target + " exists and is not empty (--force replaces it)";
    return false;
  }
  return true;
}

bool MakeStagingFolder(const std::string& target, std::string& staging, std::string& error) {
  fs::path t = fs::path(target).lexically_normal();
  // A path such as /a/out/ has an empty last part. Without this step the staging folder would land
  // inside the target, not beside it, and could not be renamed onto it.
  if (t.has_filename() == false) t = t.parent_path();
  std::error_code ec;
  if (!t.parent_path().empty()) fs::create_directories(t.parent_path(), ec);
  return MakeUnique(t.string() + ".partial-", staging, error);
}

bool MakeScratchFolder(std::string& scratch, std::string& error) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  return MakeUnique((base / "zephyr-export-").string(), scratch, error);
}

bool Publish(const std::string& staging, const std::string& target, std::string& error) {
  std::error_code ec;
  fs::path t = fs::path(target).lexically_normal();
  if (!t.has_filename()) t = t.parent_path();
  std::string old;
  if (fs::exists(fs::symlink_status(t, ec))) {
    if (!MakeUnique(t.string() + ".old-", old, error)) return false;
    // Only the unused name is wanted; the empty folder makes way for the rename.
    fs::remove(old, ec);
    fs::rename(t, old, ec);
    if (ec) {
      error = "cannot move the old " + t.string() + " aside: " + ec.message();
      return false;
    }
  }
  fs::rename(staging, t, ec);
  if (ec) {
    error = "cannot rename " + staging + " to " + t.string() + ": " + ec.message();
    // Tries to put the old folder back under its name; it is deleted only once the new one stands.
    if (!old.empty()) fs::rename(old, t, ec);
    return false;
  }
  if (!old.empty()) fs::remove_all(old, ec);
  return true;
}

void RemoveFolder(const std::string& folder) {
  std::error_code ec;
  if (!folder.empty()) fs::remove_all(folder, ec);
}

}  // namespace exporter
